// RC5-32 in AVX2 lanes: eight blocks to a 256-bit vector, two vectors side by side. AVX2 has
// per-lane shifts (vpsllvd, vpsrlvd) but no rotate: each is two shifts and an or. Compiled with
// -mavx2; rc5_blocks.cpp calls it only where the processor has AVX2.
// SPDX-License-Identifier: MIT
#include "rc5/rc5.h"

#ifdef CIPHERKIT_X86_SIMD
#include <immintrin.h>

#include "rc5/rc5_lanes.h"

namespace {

struct Avx2 {
  using V = __m256i;
  static constexpr std::size_t kLanes = 8;
  // x86 is little-endian: each 32-bit word loaded is the standard's four bytes, least
  // significant first, as RC5 reads them. Blocks 0-1 and 4-5 go to the lower halves, 2-3 and
  // 6-7 to the upper (vshufps works within 128-bit halves); store's unpacking puts them back.
  static void load(const unsigned char* p, V& a, V& b) {
    const __m256 x = _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const V*>(p)));
    const __m256 y = _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const V*>(p + 32)));
    a = _mm256_castps_si256(_mm256_shuffle_ps(x, y, _MM_SHUFFLE(2, 0, 2, 0)));
    b = _mm256_castps_si256(_mm256_shuffle_ps(x, y, _MM_SHUFFLE(3, 1, 3, 1)));
  }
  static void store(unsigned char* p, V a, V b) {
    const __m256 x = _mm256_castsi256_ps(a);
    const __m256 y = _mm256_castsi256_ps(b);
    _mm256_storeu_si256(reinterpret_cast<V*>(p), _mm256_castps_si256(_mm256_unpacklo_ps(x, y)));
    _mm256_storeu_si256(reinterpret_cast<V*>(p + 32),
                        _mm256_castps_si256(_mm256_unpackhi_ps(x, y)));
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
