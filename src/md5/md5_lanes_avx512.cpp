// MD5 (RFC 1321) in AVX-512 lanes, sixteen to a vector, with vpternlogd for the round functions
// and vprold for the rotations. Compiled with -mavx512f; md5_lanes.cpp calls it only where the
// processor has AVX-512F and the operating system saves its registers.
// SPDX-License-Identifier: MIT
#include "md5/md5_lanes.h"

#ifdef CIPHERKIT_X86_SIMD
#include <immintrin.h>

#include "md5/md5_lanes_kernel.h"

namespace {

// vpternlogd's immediates, from the operands' own truth tables b = 0xf0, c = 0xcc, d = 0xaa:
//   F = (b and c) or (not b and d) = 0xca      G = (b and d) or (c and not d) = 0xe4
//   H = b xor c xor d              = 0x96      I = c xor (b or not d)         = 0x39
constexpr int kF = 0xca, kG = 0xe4, kH = 0x96, kI = 0x39;

// Several AVX-512 intrinsics take their pass-through operand from _mm512_undefined_epi32(), which
// gcc 12 reports as used uninitialized; the masked forms with every element selected avoid that.
constexpr __mmask16 kAll = 0xffff;
constexpr __mmask8 kAll64 = 0xff;

struct Avx512 {
  using V = __m512i;
  static constexpr unsigned kWidth = 16;
  static V load(const std::uint32_t* p) { return _mm512_loadu_si512(p); }
  static void store(std::uint32_t* p, V v) { _mm512_storeu_si512(p, v); }
  // Lanes j, j + 4, j + 8 and j + 12 go in the four 128-bit pieces.
  static V row(const unsigned char* const* lane, unsigned offset) {
    const auto piece = [lane, offset](int m) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(lane[4 * m] + offset));
    };
    const __m256i low = _mm256_inserti128_si256(_mm256_castsi128_si256(piece(0)), piece(1), 1);
    const __m256i high = _mm256_inserti128_si256(_mm256_castsi128_si256(piece(2)), piece(3), 1);
    const __m512i wide = _mm512_castsi256_si512(low);
    return _mm512_mask_inserti64x4(wide, kAll64, wide, high, 1);
  }
  static V unpack_lo32(V x, V y) { return _mm512_mask_unpacklo_epi32(x, kAll, x, y); }
  static V unpack_hi32(V x, V y) { return _mm512_mask_unpackhi_epi32(x, kAll, x, y); }
  static V unpack_lo64(V x, V y) { return _mm512_mask_unpacklo_epi64(x, kAll64, x, y); }
  static V unpack_hi64(V x, V y) { return _mm512_mask_unpackhi_epi64(x, kAll64, x, y); }
  static V set1(std::uint32_t x) { return _mm512_set1_epi32(static_cast<int>(x)); }
  static V add(V x, V y) { return _mm512_add_epi32(x, y); }
  static V add_f(V sum, V b, V c, V d) { return add(sum, _mm512_ternarylogic_epi32(b, c, d, kF)); }
  static V add_g(V sum, V b, V c, V d) { return add(sum, _mm512_ternarylogic_epi32(b, c, d, kG)); }
  static V add_h(V sum, V b, V c, V d) { return add(sum, _mm512_ternarylogic_epi32(b, c, d, kH)); }
  static V add_i(V sum, V b, V c, V d) { return add(sum, _mm512_ternarylogic_epi32(b, c, d, kI)); }
  template <unsigned s>
  static V rotl(V x) {
    return _mm512_mask_rol_epi32(x, kAll, x, s);
  }
};

}  // namespace

void md5_lanes_kernel_avx512_16(Md5Lanes* set, const unsigned* lanes, unsigned count,
                                std::size_t blocks) {
  LaneKernel<Avx512>::compress(set, lanes, count, blocks);
}

void md5_lanes_kernel_avx512_32(Md5Lanes* set, const unsigned* lanes, unsigned count,
                                std::size_t blocks) {
  LaneKernel<Twice<Avx512>>::compress(set, lanes, count, blocks);
}
#endif
