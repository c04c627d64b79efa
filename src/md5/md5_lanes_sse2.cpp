// MD5 (RFC 1321) in SSE2 lanes: the kernel of md5_lanes_kernel.h on 128-bit vectors, four lanes
// to a vector, two vectors side by side on x86-64 (kMd5LanesSideBySide). Compiled with -msse2;
// md5_lanes.cpp calls it only where the processor has SSE2. SPDX-License-Identifier: MIT
#include "md5/md5_lanes.h"

#ifdef CIPHERKIT_MD5_LANES_X86
#include <emmintrin.h>

#include "md5/md5_lanes_kernel.h"

namespace {

// 128-bit vectors: the words of WordVectors, with SSE2's loads and unpacks.
struct Sse2 : WordVectors<16> {
  static __m128i m(V v) { return (__m128i)v; }
  static V load(const std::uint32_t* p) {
    return (V)_mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
  static void store(std::uint32_t* p, V v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), m(v));
  }
  static V row(const unsigned char* const* lane, unsigned offset) {
    return (V)_mm_loadu_si128(reinterpret_cast<const __m128i*>(lane[0] + offset));
  }
  static V unpack_lo32(V x, V y) { return (V)_mm_unpacklo_epi32(m(x), m(y)); }
  static V unpack_hi32(V x, V y) { return (V)_mm_unpackhi_epi32(m(x), m(y)); }
  static V unpack_lo64(V x, V y) { return (V)_mm_unpacklo_epi64(m(x), m(y)); }
  static V unpack_hi64(V x, V y) { return (V)_mm_unpackhi_epi64(m(x), m(y)); }
};

}  // namespace

void md5_lanes_kernel_sse2(Md5Lanes* set, unsigned first, unsigned active, std::size_t blocks) {
  compress_lanes<Sse2, kMd5LanesWidthSse2>(set, first, active, blocks);
}
#endif
