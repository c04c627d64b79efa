// RC5-32 in AVX2 lanes, eight blocks to a vector. AVX2 has per-lane shifts but no rotate, so
// each rotation is two shifts and an or. Compiled with -mavx2; rc5_blocks.cpp calls it only where
// the processor has AVX2.
// SPDX-License-Identifier: MIT
#include "rc5/rc5.h"

#ifdef CIPHERKIT_X86_SIMD
#include <immintrin.h>

#include "rc5/rc5_lanes.h"

namespace {

struct Avx2 {
  using V = __m256i;
  static constexpr std::size_t kLanes = 8;
  // RC5 reads words least significant byte first, as x86 loads them. Within each 128-bit half
  // the words go to A0 A1 B0 B1 order, and the 64-bit unpacking gathers the A and B pairs;
  // store's 32-bit unpacking puts every block back. The shuffles are integer ones because a
  // floating-point type makes the MSVC-ABI build reference the C runtime's __fltused, which the
  // DLL does not link.
  static void load(const unsigned char* p, V& a, V& b) {
    const V x = _mm256_shuffle_epi32(_mm256_loadu_si256(reinterpret_cast<const V*>(p)),
                                     _MM_SHUFFLE(3, 1, 2, 0));
    const V y = _mm256_shuffle_epi32(_mm256_loadu_si256(reinterpret_cast<const V*>(p + 32)),
                                     _MM_SHUFFLE(3, 1, 2, 0));
    a = _mm256_unpacklo_epi64(x, y);
    b = _mm256_unpackhi_epi64(x, y);
  }
  static void store(unsigned char* p, V a, V b) {
    _mm256_storeu_si256(reinterpret_cast<V*>(p), _mm256_unpacklo_epi32(a, b));
    _mm256_storeu_si256(reinterpret_cast<V*>(p + 32), _mm256_unpackhi_epi32(a, b));
  }
  static V set1(std::uint32_t x) { return _mm256_set1_epi32(static_cast<int>(x)); }
  static V add(V x, V y) { return _mm256_add_epi32(x, y); }
  static V sub(V x, V y) { return _mm256_sub_epi32(x, y); }
  static V xor_(V x, V y) { return _mm256_xor_si256(x, y); }
  // A count of 32 shifts every bit out, so a rotation by 0 is x | 0.
  static V rotl(V x, V n) {
    const V left = _mm256_and_si256(n, _mm256_set1_epi32(31));
    const V right = _mm256_sub_epi32(_mm256_set1_epi32(32), left);
    return _mm256_or_si256(_mm256_sllv_epi32(x, left), _mm256_srlv_epi32(x, right));
  }
  static V rotr(V x, V n) {
    const V right = _mm256_and_si256(n, _mm256_set1_epi32(31));
    const V left = _mm256_sub_epi32(_mm256_set1_epi32(32), right);
    return _mm256_or_si256(_mm256_sllv_epi32(x, left), _mm256_srlv_epi32(x, right));
  }
};

}  // namespace

void rc5_blocks_avx2_16(const rc5_key_st* schedule, const unsigned char* in, unsigned char* out,
                        std::size_t n, bool encrypt) {
  Rc5Lanes<Avx2, 2>::run(schedule, in, out, n, encrypt);
}
#endif
