// MD5 (RFC 1321) in SSE2 lanes: the kernel of md5_lanes_kernel.h on 128-bit vectors, four lanes
// to a vector, two vectors side by side on x86-64 (kMd5LanesSideBySide). Compiled with -msse2;
// md5_lanes.cpp calls it only where the processor has SSE2. SPDX-License-Identifier: MIT
#include "md5/md5_lanes.h"

#ifdef CIPHERKIT_MD5_LANES_X86
#include <emmintrin.h>

#include "md5/md5_lanes_kernel.h"

namespace {

struct Sse2 {
  using V = __m128i;
  static constexpr unsigned kWidth = 4;
  static V load(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
  static void store(std::uint32_t* p, V v) { _mm_storeu_si128(reinterpret_cast<V*>(p), v); }
  static V row(const unsigned char* const* lane, unsigned offset) {
    return _mm_loadu_si128(reinterpret_cast<const V*>(lane[0] + offset));
  }
  static V unpack_lo32(V x, V y) { return _mm_unpacklo_epi32(x, y); }
  static V unpack_hi32(V x, V y) { return _mm_unpackhi_epi32(x, y); }
  static V unpack_lo64(V x, V y) { return _mm_unpacklo_epi64(x, y); }
  static V unpack_hi64(V x, V y) { return _mm_unpackhi_epi64(x, y); }
  static V set1(std::uint32_t x) { return _mm_set1_epi32(static_cast<int>(x)); }
  static V add(V x, V y) { return _mm_add_epi32(x, y); }
  static V and_(V x, V y) { return _mm_and_si128(x, y); }
  static V or_(V x, V y) { return _mm_or_si128(x, y); }
  static V xor_(V x, V y) { return _mm_xor_si128(x, y); }
  static V andnot(V x, V y) { return _mm_andnot_si128(x, y); }  // y and not x
  template <unsigned s>
  static V shl(V x) {
    return _mm_slli_epi32(x, s);
  }
  template <unsigned s>
  static V shr(V x) {
    return _mm_srli_epi32(x, s);
  }
};

}  // namespace

void md5_lanes_kernel_sse2(Md5Lanes* set, unsigned first, unsigned active, std::size_t blocks) {
  compress_lanes<BooleanRounds<Sse2>, kMd5LanesWidthSse2>(set, first, active, blocks);
}
#endif
