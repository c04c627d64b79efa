// IDEA in AVX2 lanes, sixteen blocks to a vector. Compiled with -mavx2; idea_blocks.cpp calls it
// only where the processor has AVX2.
// SPDX-License-Identifier: MIT
#include "idea/idea.h"

#ifdef CIPHERKIT_X86_SIMD
#include <immintrin.h>

#include "idea/idea_lanes.h"

namespace {

struct Avx2 {
  using V = __m256i;
  static constexpr std::size_t kLanes = 16;
  // Sub-blocks are big-endian 16-bit numbers; x86 loads them byte-reversed.
  static V swap_bytes(V v) {
    const V order = _mm256_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14, 1, 0, 3,
                                     2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
    return _mm256_shuffle_epi8(v, order);
  }
  // The SSE2 routine's transposition in each 128-bit half, since the unpacks work within
  // halves; store's unpacking puts every block back where it came from.
  static void load(const unsigned char* p, V* x) {
    V v[4];
    for (int i = 0; i < 4; ++i) {
      v[i] = swap_bytes(_mm256_loadu_si256(reinterpret_cast<const V*>(p + 32 * i)));
    }
    const V t0 = _mm256_unpacklo_epi16(v[0], v[1]);
    const V t1 = _mm256_unpackhi_epi16(v[0], v[1]);
    const V t2 = _mm256_unpacklo_epi16(v[2], v[3]);
    const V t3 = _mm256_unpackhi_epi16(v[2], v[3]);
    const V u0 = _mm256_unpacklo_epi16(t0, t1);
    const V u1 = _mm256_unpackhi_epi16(t0, t1);
    const V u2 = _mm256_unpacklo_epi16(t2, t3);
    const V u3 = _mm256_unpackhi_epi16(t2, t3);
    x[0] = _mm256_unpacklo_epi64(u0, u2);
    x[1] = _mm256_unpackhi_epi64(u0, u2);
    x[2] = _mm256_unpacklo_epi64(u1, u3);
    x[3] = _mm256_unpackhi_epi64(u1, u3);
  }
  static void store(unsigned char* p, const V* x) {
    const V u0 = _mm256_unpacklo_epi16(x[0], x[1]);
    const V u1 = _mm256_unpacklo_epi16(x[2], x[3]);
    const V u2 = _mm256_unpackhi_epi16(x[0], x[1]);
    const V u3 = _mm256_unpackhi_epi16(x[2], x[3]);
    const V v[4] = {_mm256_unpacklo_epi32(u0, u1), _mm256_unpackhi_epi32(u0, u1),
                    _mm256_unpacklo_epi32(u2, u3), _mm256_unpackhi_epi32(u2, u3)};
    for (int i = 0; i < 4; ++i) {
      _mm256_storeu_si256(reinterpret_cast<V*>(p + 32 * i), swap_bytes(v[i]));
    }
  }
  static V key(const std::uint32_t* p) { return _mm256_set1_epi32(static_cast<int>(*p)); }
  static V add(V x, V y) { return _mm256_add_epi16(x, y); }
  static V xor_(V x, V y) { return _mm256_xor_si256(x, y); }
  // AVX2 has no unsigned 16-bit comparison either, so this is the SSE2 routine's.
  static V mul(V x, V k, V one_minus_k) {
    const V lo = _mm256_mullo_epi16(x, k);
    const V hi = _mm256_mulhi_epu16(x, k);
    const V no_borrow = _mm256_cmpeq_epi16(_mm256_subs_epu16(hi, lo), _mm256_setzero_si256());
    const V r = _mm256_add_epi16(_mm256_sub_epi16(lo, _mm256_sub_epi16(hi, _mm256_set1_epi16(1))),
                                 no_borrow);
    const V zero_product = _mm256_cmpeq_epi16(lo, hi);
    return _mm256_or_si256(r, _mm256_and_si256(zero_product, _mm256_sub_epi16(one_minus_k, x)));
  }
};

}  // namespace

void idea_blocks_avx2_32(const idea_key_st* schedule, const unsigned char* in, unsigned char* out,
                         std::size_t n, bool) {
  IdeaLanes<Avx2, 2>::run(schedule, in, out, n);
}
#endif
