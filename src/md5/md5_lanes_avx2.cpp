// MD5 (RFC 1321) in AVX2 lanes: the kernel of md5_lanes_kernel.h on 256-bit vectors, eight lanes
// to a vector, two vectors side by side on x86-64 (kMd5LanesSideBySide). Compiled with -mavx2;
// md5_lanes.cpp calls it only where the processor has AVX2 and the operating system saves its
// registers. SPDX-License-Identifier: MIT
#include "md5/md5_lanes.h"

#ifdef CIPHERKIT_MD5_LANES_X86
#include <immintrin.h>

#include "md5/md5_lanes_kernel.h"

namespace {

// 256-bit vectors: the words of WordVectors, with AVX2's loads and unpacks.
struct Avx2 : WordVectors<32> {
  static __m256i m(V v) { return (__m256i)v; }
  static V load(const std::uint32_t* p) {
    return (V)_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  static void store(std::uint32_t* p, V v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), m(v));
  }
  // Lanes j and j + 4 in the low and high halves.
  static V row(const unsigned char* const* lane, unsigned offset) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lane[0] + offset));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lane[4] + offset));
    return (V)_mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
  }
  static V unpack_lo32(V x, V y) { return (V)_mm256_unpacklo_epi32(m(x), m(y)); }
  static V unpack_hi32(V x, V y) { return (V)_mm256_unpackhi_epi32(m(x), m(y)); }
  static V unpack_lo64(V x, V y) { return (V)_mm256_unpacklo_epi64(m(x), m(y)); }
  static V unpack_hi64(V x, V y) { return (V)_mm256_unpackhi_epi64(m(x), m(y)); }
};

}  // namespace

void md5_lanes_kernel_avx2(Md5Lanes* set, unsigned first, unsigned active, std::size_t blocks) {
  compress_lanes<Avx2, kMd5LanesWidthAvx2>(set, first, active, blocks);
}
#endif
