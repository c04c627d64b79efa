// MD5 (RFC 1321) in SSE2 lanes, four to a vector. Compiled with -msse2; md5_lanes.cpp calls it
// only where the processor has SSE2.
// SPDX-License-Identifier: MIT
#include "md5/md5_lanes.h"

#ifdef CIPHERKIT_X86_SIMD
#include <emmintrin.h>

#include "md5/md5_lanes_kernel.h"

namespace {

struct Sse2 : WordVectors<16> {
  static __m128i m(V v) { return (__m128i)v; }
  static V row(const unsigned char* const* lane, unsigned offset) { return load(lane[0] + offset); }
  static V unpack_lo32(V x, V y) { return (V)_mm_unpacklo_epi32(m(x), m(y)); }
  static V unpack_hi32(V x, V y) { return (V)_mm_unpackhi_epi32(m(x), m(y)); }
  static V unpack_lo64(V x, V y) { return (V)_mm_unpacklo_epi64(m(x), m(y)); }
  static V unpack_hi64(V x, V y) { return (V)_mm_unpackhi_epi64(m(x), m(y)); }
};

}  // namespace

void md5_lanes_kernel_sse2_4(Md5Lanes* set, const unsigned* lanes, unsigned count,
                             std::size_t blocks) {
  LaneKernel<Sse2>::compress(set, lanes, count, blocks);
}

void md5_lanes_kernel_sse2_8(Md5Lanes* set, const unsigned* lanes, unsigned count,
                             std::size_t blocks) {
  LaneKernel<Twice<Sse2>>::compress(set, lanes, count, blocks);
}
#endif
