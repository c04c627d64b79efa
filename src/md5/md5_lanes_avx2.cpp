// MD5 (RFC 1321) in AVX2 lanes, eight to a vector. Compiled with -mavx2; md5_lanes.cpp calls it
// only where the processor has AVX2 and the operating system saves its registers.
// SPDX-License-Identifier: MIT
#include "md5/md5_lanes.h"

#ifdef CIPHERKIT_X86_SIMD
#include <immintrin.h>

#include "md5/md5_lanes_kernel.h"

namespace {

struct Avx2 : WordVectors<32> {
  static __m256i m(V v) { return (__m256i)v; }
  // Lanes j and j + 4 go in the low and high halves.
  static V row(const unsigned char* const* lane, unsigned offset) {
    const __m128i low = (__m128i)WordVectors<16>::load(lane[0] + offset);
    const __m128i high = (__m128i)WordVectors<16>::load(lane[4] + offset);
    return (V)_mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
  }
  static V unpack_lo32(V x, V y) { return (V)_mm256_unpacklo_epi32(m(x), m(y)); }
  static V unpack_hi32(V x, V y) { return (V)_mm256_unpackhi_epi32(m(x), m(y)); }
  static V unpack_lo64(V x, V y) { return (V)_mm256_unpacklo_epi64(m(x), m(y)); }
  static V unpack_hi64(V x, V y) { return (V)_mm256_unpackhi_epi64(m(x), m(y)); }
};

}  // namespace

void md5_lanes_kernel_avx2_8(Md5Lanes* set, const unsigned* lanes, unsigned count,
                             std::size_t blocks) {
  LaneKernel<Avx2>::compress(set, lanes, count, blocks);
}

void md5_lanes_kernel_avx2_16(Md5Lanes* set, const unsigned* lanes, unsigned count,
                              std::size_t blocks) {
  LaneKernel<Twice<Avx2>>::compress(set, lanes, count, blocks);
}
#endif
