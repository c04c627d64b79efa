// CAST-128 in AVX-512 lanes, sixteen blocks to a vector. Each S-box lookup is a choice among
// table words held in vectors, with no load from an address that depends on the data, so the
// timing depends on neither the key nor the blocks. Compiled with -mavx512f -mavx512bw;
// cast_blocks.cpp calls it only where the processor has AVX-512 and the operating system saves
// its registers.
// SPDX-License-Identifier: MIT
#include "cast/cast.h"

#ifdef CIPHERKIT_X86_SIMD
#include <immintrin.h>

#include "cast/cast_lanes.h"

namespace {

// Several AVX-512 intrinsics take their pass-through operand from _mm512_undefined_*(), which
// gcc 12 reports as used uninitialized; the masked forms with every element selected avoid that.
constexpr __mmask16 kAll = 0xffff;
constexpr __mmask8 kAll64 = 0xff;
constexpr __mmask64 kAllBytes = ~__mmask64{0};

struct Avx512 {
  using V = __m512i;
  using Rotation = __m512i;
  static constexpr std::size_t kLanes = 16;
  // The halves are big-endian numbers.
  static V swap_bytes(V v) {
    const V order = _mm512_set4_epi32(0x0c0d0e0f, 0x08090a0b, 0x04050607, 0x00010203);
    return _mm512_mask_shuffle_epi8(v, kAllBytes, v, order);
  }
  // Within each 128-bit quarter the words go to L0 L1 R0 R1 order, and the 64-bit unpacking
  // gathers the L and R pairs; store's 32-bit unpacking puts every block back. The shuffles are
  // integer ones because a floating-point type makes the MSVC-ABI build reference the C
  // runtime's __fltused, which the DLL does not link.
  static void load(const unsigned char* p, V& l, V& r) {
    const V x0 = swap_bytes(_mm512_loadu_si512(p));
    const V y0 = swap_bytes(_mm512_loadu_si512(p + 64));
    const V x = _mm512_mask_shuffle_epi32(x0, kAll, x0, _MM_PERM_DBCA);
    const V y = _mm512_mask_shuffle_epi32(y0, kAll, y0, _MM_PERM_DBCA);
    l = _mm512_mask_unpacklo_epi64(x, kAll64, x, y);
    r = _mm512_mask_unpackhi_epi64(x, kAll64, x, y);
  }
  static void store(unsigned char* p, V l, V r) {
    _mm512_storeu_si512(p, swap_bytes(_mm512_mask_unpacklo_epi32(l, kAll, l, r)));
    _mm512_storeu_si512(p + 64, swap_bytes(_mm512_mask_unpackhi_epi32(l, kAll, l, r)));
  }
  static V key(std::uint32_t k) { return _mm512_set1_epi32(static_cast<int>(k)); }
  static Rotation rotation(std::uint32_t n) { return key(n); }  // vprolvd takes it modulo 32
  static V add(V x, V y) { return _mm512_add_epi32(x, y); }
  static V sub(V x, V y) { return _mm512_sub_epi32(x, y); }
  static V xor_(V x, V y) { return _mm512_xor_si512(x, y); }
  static V rotl(V x, const Rotation& n) { return _mm512_mask_rolv_epi32(x, kAll, x, n); }
  // cast_sboxes[box][(i >> shift) & 0xff] without a lookup by address. vpermt2d picks a word
  // out of each pair of the box's sixteen vectors by the index's low five bits, and three rounds
  // of blends by bits 5, 6 and 7 keep the right one. The bits above the byte are never looked
  // at, so the byte needs no mask.
  template <int box, int shift>
  static V lookup(V i) {
    const V index = shift == 0 ? i : _mm512_mask_srli_epi32(i, kAll, i, shift);
    const std::uint32_t* table = cast_sboxes[box];
    V pick[8];
    for (int j = 0; j < 8; ++j) {
      pick[j] = _mm512_permutex2var_epi32(_mm512_loadu_si512(table + 32 * j), index,
                                          _mm512_loadu_si512(table + 32 * j + 16));
    }
    const __mmask16 bit5 = _mm512_test_epi32_mask(index, key(1u << 5));
    const __mmask16 bit6 = _mm512_test_epi32_mask(index, key(1u << 6));
    const __mmask16 bit7 = _mm512_test_epi32_mask(index, key(1u << 7));
    for (int j = 0; j < 4; ++j)
      pick[j] = _mm512_mask_blend_epi32(bit5, pick[2 * j], pick[2 * j + 1]);
    for (int j = 0; j < 2; ++j)
      pick[j] = _mm512_mask_blend_epi32(bit6, pick[2 * j], pick[2 * j + 1]);
    return _mm512_mask_blend_epi32(bit7, pick[0], pick[1]);
  }
};

}  // namespace

void cast_blocks_avx512_32(const cast_key_st* schedule, const unsigned char* in, unsigned char* out,
                           std::size_t n, bool encrypt) {
  CastLanes<Avx512, 2>::run(schedule, in, out, n, encrypt);
}
#endif
