// Bitsliced DES in AVX2 registers, 256 blocks at once. Compiled with -mavx2; des_blocks.cpp calls
// it only where the processor has AVX2 and the operating system saves its registers.
// SPDX-License-Identifier: MIT
#include "des/des_bitslice.h"

#ifdef CIPHERKIT_X86_SIMD
#include <immintrin.h>

namespace cipherkit {
namespace des_bs {
namespace {

struct Avx2 {
  using V = __m256i;
  static constexpr std::size_t kLanes = 4;
  static V band(V x, V y) { return _mm256_and_si256(x, y); }
  static V bor(V x, V y) { return _mm256_or_si256(x, y); }
  static V bxor(V x, V y) { return _mm256_xor_si256(x, y); }
  static V bnot(V x) { return _mm256_xor_si256(x, _mm256_set1_epi32(-1)); }
  static V and_not(V x, V y) { return _mm256_andnot_si256(y, x); }
  static V splat(const std::uint64_t* p) { return _mm256_set1_epi64x(static_cast<long long>(*p)); }
  static V load(const unsigned char* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  static void store(unsigned char* p, V v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
  }
  template <unsigned n>
  static CIPHERKIT_FORCE_INLINE void exchange(V& a, V& b, std::uint64_t m) {
    const V t = _mm256_and_si256(_mm256_xor_si256(_mm256_srli_epi64(a, n), b),
                                 _mm256_set1_epi64x(static_cast<long long>(m)));
    b = _mm256_xor_si256(b, t);
    a = _mm256_xor_si256(a, _mm256_slli_epi64(t, n));
  }
};

}  // namespace

// Four masks at a time, by testing the round's bits against four single-bit words.
void expand_avx2(const std::uint64_t* bits, std::size_t rounds, std::uint64_t* masks) {
  const __m256i first = _mm256_set_epi64x(8, 4, 2, 1);
  for (std::size_t r = 0; r < rounds; ++r, masks += kRoundMasks) {
    const __m256i b = _mm256_set1_epi64x(static_cast<long long>(bits[r]));
    for (unsigned i = 0; i < kRoundMasks; i += 4) {
      const __m256i one = _mm256_slli_epi64(first, static_cast<int>(i));
      const __m256i m = _mm256_cmpeq_epi64(_mm256_and_si256(b, one), one);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(masks + i), m);
    }
  }
}

void crypt_avx2(const std::uint64_t* masks, unsigned passes, const unsigned char* in,
                unsigned char* out, std::size_t blocks) {
  Bitslice<Avx2, false>::crypt(masks, passes, in, out, blocks);
}

}  // namespace des_bs
}  // namespace cipherkit
#endif
