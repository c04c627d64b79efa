// RC5-32 in AVX-512 lanes, sixteen blocks to a vector, with per-lane rotates that take the count
// modulo 32 as RC5 does. Compiled with -mavx512f; rc5_blocks.cpp calls it only where the
// processor has AVX-512 and the operating system saves its registers.
// SPDX-License-Identifier: MIT
#include "rc5/rc5.h"

#ifdef CIPHERKIT_X86_SIMD
#include <immintrin.h>

#include "rc5/rc5_lanes.h"

namespace {

// Several AVX-512 intrinsics take their pass-through operand from _mm512_undefined_*(), which
// gcc 12 reports as used uninitialized; the masked forms with every element selected avoid that.
constexpr __mmask16 kAll = 0xffff;
constexpr __mmask8 kAll64 = 0xff;

struct Avx512 {
  using V = __m512i;
  static constexpr std::size_t kLanes = 16;
  // The AVX2 routine's arrangement, in each 128-bit quarter.
  static void load(const unsigned char* p, V& a, V& b) {
    const V x = _mm512_mask_shuffle_epi32(_mm512_loadu_si512(p), kAll, _mm512_loadu_si512(p),
                                          _MM_PERM_DBCA);
    const V y = _mm512_mask_shuffle_epi32(_mm512_loadu_si512(p + 64), kAll,
                                          _mm512_loadu_si512(p + 64), _MM_PERM_DBCA);
    a = _mm512_mask_unpacklo_epi64(x, kAll64, x, y);
    b = _mm512_mask_unpackhi_epi64(x, kAll64, x, y);
  }
  static void store(unsigned char* p, V a, V b) {
    _mm512_storeu_si512(p, _mm512_mask_unpacklo_epi32(a, kAll, a, b));
    _mm512_storeu_si512(p + 64, _mm512_mask_unpackhi_epi32(a, kAll, a, b));
  }
  static V set1(std::uint32_t x) { return _mm512_set1_epi32(static_cast<int>(x)); }
  static V add(V x, V y) { return _mm512_add_epi32(x, y); }
  static V sub(V x, V y) { return _mm512_sub_epi32(x, y); }
  static V xor_(V x, V y) { return _mm512_xor_si512(x, y); }
  static V rotl(V x, V n) { return _mm512_mask_rolv_epi32(x, kAll, x, n); }
  static V rotr(V x, V n) { return _mm512_mask_rorv_epi32(x, kAll, x, n); }
};

}  // namespace

void rc5_blocks_avx512_32(const rc5_key_st* schedule, const unsigned char* in, unsigned char* out,
                          std::size_t n, bool encrypt) {
  Rc5Lanes<Avx512, 2>::run(schedule, in, out, n, encrypt);
}
#endif
