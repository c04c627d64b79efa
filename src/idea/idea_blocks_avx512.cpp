// IDEA in AVX-512 lanes, thirty-two blocks to a vector. Compiled with -mavx512f -mavx512bw;
// idea_blocks.cpp calls it only where the processor has AVX-512 and the operating system saves
// its registers.
// SPDX-License-Identifier: MIT
#include "idea/idea.h"

#ifdef CIPHERKIT_X86_SIMD
#include <immintrin.h>

#include "idea/idea_lanes.h"

namespace {

// Several AVX-512 intrinsics take their pass-through operand from _mm512_undefined_*(), which
// gcc 12 reports as used uninitialized; the masked forms with every element selected avoid that.
constexpr __mmask32 kAll = 0xffffffffu;
constexpr __mmask16 kAll32 = 0xffff;
constexpr __mmask8 kAll64 = 0xff;

struct Avx512 {
  using V = __m512i;
  static constexpr std::size_t kLanes = 32;
  // Sub-blocks are big-endian 16-bit numbers; x86 loads them byte-reversed.
  static V swap_bytes(V v) {
    const V order = _mm512_set4_epi32(0x0e0f0c0d, 0x0a0b0809, 0x06070405, 0x02030001);
    return _mm512_mask_shuffle_epi8(v, ~__mmask64{0}, v, order);
  }
  // The SSE2 routine's transposition, in each 128-bit quarter.
  static void load(const unsigned char* p, V* x) {
    V v[4];
    for (int i = 0; i < 4; ++i) v[i] = swap_bytes(_mm512_loadu_si512(p + 64 * i));
    const V t0 = _mm512_mask_unpacklo_epi16(v[0], kAll, v[0], v[1]);
    const V t1 = _mm512_mask_unpackhi_epi16(v[0], kAll, v[0], v[1]);
    const V t2 = _mm512_mask_unpacklo_epi16(v[2], kAll, v[2], v[3]);
    const V t3 = _mm512_mask_unpackhi_epi16(v[2], kAll, v[2], v[3]);
    const V u0 = _mm512_mask_unpacklo_epi16(t0, kAll, t0, t1);
    const V u1 = _mm512_mask_unpackhi_epi16(t0, kAll, t0, t1);
    const V u2 = _mm512_mask_unpacklo_epi16(t2, kAll, t2, t3);
    const V u3 = _mm512_mask_unpackhi_epi16(t2, kAll, t2, t3);
    x[0] = _mm512_mask_unpacklo_epi64(u0, kAll64, u0, u2);
    x[1] = _mm512_mask_unpackhi_epi64(u0, kAll64, u0, u2);
    x[2] = _mm512_mask_unpacklo_epi64(u1, kAll64, u1, u3);
    x[3] = _mm512_mask_unpackhi_epi64(u1, kAll64, u1, u3);
  }
  static void store(unsigned char* p, const V* x) {
    const V u0 = _mm512_mask_unpacklo_epi16(x[0], kAll, x[0], x[1]);
    const V u1 = _mm512_mask_unpacklo_epi16(x[2], kAll, x[2], x[3]);
    const V u2 = _mm512_mask_unpackhi_epi16(x[0], kAll, x[0], x[1]);
    const V u3 = _mm512_mask_unpackhi_epi16(x[2], kAll, x[2], x[3]);
    const V v[4] = {_mm512_mask_unpacklo_epi32(u0, kAll32, u0, u1),
                    _mm512_mask_unpackhi_epi32(u0, kAll32, u0, u1),
                    _mm512_mask_unpacklo_epi32(u2, kAll32, u2, u3),
                    _mm512_mask_unpackhi_epi32(u2, kAll32, u2, u3)};
    for (int i = 0; i < 4; ++i) _mm512_storeu_si512(p + 64 * i, swap_bytes(v[i]));
  }
  static V key(const std::uint32_t* p) { return _mm512_set1_epi32(static_cast<int>(*p)); }
  static V add(V x, V y) { return _mm512_add_epi16(x, y); }
  static V xor_(V x, V y) { return _mm512_xor_si512(x, y); }
  // The borrow and the zero product become masks, each applied by one masked instruction.
  static V mul(V x, V k, V one_minus_k) {
    const V lo = _mm512_mask_mullo_epi16(x, kAll, x, k);
    const V hi = _mm512_mask_mulhi_epu16(x, kAll, x, k);
    const __mmask32 borrow = _mm512_cmplt_epu16_mask(lo, hi);
    const __mmask32 zero_product = _mm512_cmpeq_epi16_mask(lo, hi);
    V r = _mm512_sub_epi16(lo, hi);
    r = _mm512_mask_add_epi16(r, borrow, r, _mm512_set1_epi16(1));
    return _mm512_mask_sub_epi16(r, zero_product, one_minus_k, x);
  }
};

}  // namespace

void idea_blocks_avx512_64(const idea_key_st* schedule, const unsigned char* in, unsigned char* out,
                           std::size_t n, bool) {
  IdeaLanes<Avx512, 2>::run(schedule, in, out, n);
}
#endif
