// IDEA in SSE2 lanes, eight blocks to a vector. Compiled with -msse2; idea_blocks.cpp calls it
// only where the processor has SSE2.
// SPDX-License-Identifier: MIT
#include "idea/idea.h"

#ifdef CIPHERKIT_X86_SIMD
#include <emmintrin.h>

#include "idea/idea_lanes.h"

namespace {

struct Sse2 {
  using V = __m128i;
  static constexpr std::size_t kLanes = 8;
  // Sub-blocks are big-endian 16-bit numbers; x86 loads them byte-reversed.
  static V swap_bytes(V v) { return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8)); }
  // A transposition of 16-bit words: x[i] gets sub-block i + 1 of blocks 0..7 in order.
  static void load(const unsigned char* p, V* x) {
    V v[4];
    for (int i = 0; i < 4; ++i) {
      v[i] = swap_bytes(_mm_loadu_si128(reinterpret_cast<const V*>(p + 16 * i)));
    }
    const V t0 = _mm_unpacklo_epi16(v[0], v[1]);  // blocks 0, 2
    const V t1 = _mm_unpackhi_epi16(v[0], v[1]);  // blocks 1, 3
    const V t2 = _mm_unpacklo_epi16(v[2], v[3]);  // blocks 4, 6
    const V t3 = _mm_unpackhi_epi16(v[2], v[3]);  // blocks 5, 7
    const V u0 = _mm_unpacklo_epi16(t0, t1);      // X1, X2 of blocks 0..3
    const V u1 = _mm_unpackhi_epi16(t0, t1);      // X3, X4 of blocks 0..3
    const V u2 = _mm_unpacklo_epi16(t2, t3);      // X1, X2 of blocks 4..7
    const V u3 = _mm_unpackhi_epi16(t2, t3);      // X3, X4 of blocks 4..7
    x[0] = _mm_unpacklo_epi64(u0, u2);
    x[1] = _mm_unpackhi_epi64(u0, u2);
    x[2] = _mm_unpacklo_epi64(u1, u3);
    x[3] = _mm_unpackhi_epi64(u1, u3);
  }
  static void store(unsigned char* p, const V* x) {
    const V u0 = _mm_unpacklo_epi16(x[0], x[1]);  // X1, X2 of blocks 0..3, block by block
    const V u1 = _mm_unpacklo_epi16(x[2], x[3]);  // X3, X4 of blocks 0..3
    const V u2 = _mm_unpackhi_epi16(x[0], x[1]);  // X1, X2 of blocks 4..7
    const V u3 = _mm_unpackhi_epi16(x[2], x[3]);  // X3, X4 of blocks 4..7
    const V v[4] = {_mm_unpacklo_epi32(u0, u1), _mm_unpackhi_epi32(u0, u1),
                    _mm_unpacklo_epi32(u2, u3), _mm_unpackhi_epi32(u2, u3)};
    for (int i = 0; i < 4; ++i) {
      _mm_storeu_si128(reinterpret_cast<V*>(p + 16 * i), swap_bytes(v[i]));
    }
  }
  static V key(const std::uint32_t* p) { return _mm_set1_epi32(static_cast<int>(*p)); }
  static V add(V x, V y) { return _mm_add_epi16(x, y); }
  static V xor_(V x, V y) { return _mm_xor_si128(x, y); }
  // SSE2 has no unsigned 16-bit comparison, but hi - lo saturated at 0 is 0 exactly when
  // lo >= hi, so lo - hi + 1 takes the 1 back off in those lanes.
  static V mul(V x, V k, V one_minus_k) {
    const V lo = _mm_mullo_epi16(x, k);
    const V hi = _mm_mulhi_epu16(x, k);
    const V no_borrow = _mm_cmpeq_epi16(_mm_subs_epu16(hi, lo), _mm_setzero_si128());
    const V r = _mm_add_epi16(_mm_sub_epi16(lo, _mm_sub_epi16(hi, _mm_set1_epi16(1))), no_borrow);
    const V zero_product = _mm_cmpeq_epi16(lo, hi);
    return _mm_or_si128(r, _mm_and_si128(zero_product, _mm_sub_epi16(one_minus_k, x)));
  }
};

}  // namespace

void idea_blocks_sse2_16(const idea_key_st* schedule, const unsigned char* in, unsigned char* out,
                         std::size_t n, bool) {
  IdeaLanes<Sse2, 2>::run(schedule, in, out, n);
}
#endif
