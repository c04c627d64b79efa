// Bitsliced DES in SSE2 registers, 128 blocks at once. Compiled with -msse2; des_blocks.cpp calls
// it only where the processor has SSE2.
// SPDX-License-Identifier: MIT
#include "des/des_bitslice.h"

#ifdef CIPHERKIT_X86_SIMD
#include <immintrin.h>

namespace cipherkit {
namespace des_bs {
namespace {

struct Sse2 {
  using V = __m128i;
  static constexpr std::size_t kLanes = 2;
  static V band(V x, V y) { return _mm_and_si128(x, y); }
  static V bor(V x, V y) { return _mm_or_si128(x, y); }
  static V bxor(V x, V y) { return _mm_xor_si128(x, y); }
  static V bnot(V x) { return _mm_xor_si128(x, _mm_set1_epi32(-1)); }
  // The intrinsic complements its first operand, so the arguments are swapped to give x & ~y.
  static V and_not(V x, V y) { return _mm_andnot_si128(y, x); }
  // Masks are stored as one 64-bit word whatever the plane width, so the word is copied to both
  // elements.
  static V splat(const std::uint64_t* p) { return _mm_set1_epi64x(static_cast<long long>(*p)); }
  static V load(const unsigned char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
  static void store(unsigned char* p, V v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
  template <unsigned n>
  static CIPHERKIT_FORCE_INLINE void exchange(V& a, V& b, std::uint64_t m) {
    // t marks the bit pairs that differ, and XOR flips both sides. With n = 4, m = 0x0F, a = 0xAB
    // and b = 0xCD, t is 0x07, leaving b = 0xCA and a = 0xDB.
    const V t = _mm_and_si128(_mm_xor_si128(_mm_srli_epi64(a, n), b),
                              _mm_set1_epi64x(static_cast<long long>(m)));
    b = _mm_xor_si128(b, t);
    a = _mm_xor_si128(a, _mm_slli_epi64(t, n));
  }
};

}  // namespace

void crypt_sse2(const std::uint64_t* masks, unsigned passes, const unsigned char* in,
                unsigned char* out, std::size_t blocks) {
  // False selects the gates circuits, since Sse2 defines no lut.
  Bitslice<Sse2, false>::crypt(masks, passes, in, out, blocks);
}

}  // namespace des_bs
}  // namespace cipherkit
#endif
