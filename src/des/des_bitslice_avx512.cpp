// Bitsliced DES in AVX-512 registers, 512 blocks at once, with the three-input lookup circuits on
// vpternlogq. Compiled with -mavx512f, BW and VL; des_blocks.cpp calls it only where the
// processor has them and the operating system saves their registers.
// SPDX-License-Identifier: MIT
#include "des/des_bitslice.h"

#ifdef CIPHERKIT_X86_SIMD
#include <immintrin.h>

namespace cipherkit {
namespace des_bs {
namespace {

// Several AVX-512 intrinsics take their pass-through operand from _mm512_undefined_epi32(), which
// gcc 12 reports as used uninitialized; the masked forms with every element selected avoid that.
constexpr __mmask8 kAll = 0xff;

// vpternlogq's table for "y ? z : x". The replaced operand comes first, as the instruction
// overwrites its first operand.
constexpr int kSelect = 0xb8;

struct Avx512 {
  using V = __m512i;
  static constexpr std::size_t kLanes = 8;
  static V band(V x, V y) { return _mm512_and_si512(x, y); }
  static V bor(V x, V y) { return _mm512_or_si512(x, y); }
  static V bxor(V x, V y) { return _mm512_xor_si512(x, y); }
  static V bnot(V x) { return _mm512_ternarylogic_epi64(x, x, x, 0x55); }
  static V and_not(V x, V y) { return _mm512_andnot_si512(y, x); }
  template <int imm>
  static V lut(V x, V y, V z) {
    return _mm512_ternarylogic_epi64(x, y, z, imm);
  }
  // A broadcast from memory folds into the instruction that uses it.
  static V splat(const std::uint64_t* p) { return _mm512_set1_epi64(static_cast<long long>(*p)); }
  static V load(const unsigned char* p) { return _mm512_loadu_si512(p); }
  static void store(unsigned char* p, V v) { _mm512_storeu_si512(p, v); }
  // Two selects: b takes a's bits n higher where m is set, and a takes b's bits n lower where
  // m << n is set.
  template <unsigned n>
  static CIPHERKIT_FORCE_INLINE void exchange(V& a, V& b, std::uint64_t m) {
    const V low = _mm512_set1_epi64(static_cast<long long>(m));
    const V high = _mm512_set1_epi64(static_cast<long long>(m << n));
    const V down = _mm512_mask_srli_epi64(a, kAll, a, n);
    const V up = _mm512_mask_slli_epi64(b, kAll, b, n);
    b = _mm512_ternarylogic_epi64(b, low, down, kSelect);
    a = _mm512_ternarylogic_epi64(a, high, up, kSelect);
  }
};

}  // namespace

// Eight masks at a time, by vptestmq against eight single-bit words.
void expand_avx512(const std::uint64_t* bits, std::size_t rounds, std::uint64_t* masks) {
  const __m512i first = _mm512_set_epi64(128, 64, 32, 16, 8, 4, 2, 1);
  const __m512i ones = _mm512_set1_epi64(-1);
  for (std::size_t r = 0; r < rounds; ++r, masks += kRoundMasks) {
    const __m512i b = _mm512_set1_epi64(static_cast<long long>(bits[r]));
    for (unsigned i = 0; i < kRoundMasks; i += 8) {
      const __m512i one = _mm512_mask_slli_epi64(first, kAll, first, i);
      const __mmask8 set = _mm512_test_epi64_mask(b, one);
      _mm512_storeu_si512(masks + i, _mm512_maskz_mov_epi64(set, ones));
    }
  }
}

void crypt_avx512(const std::uint64_t* masks, unsigned passes, const unsigned char* in,
                  unsigned char* out, std::size_t blocks) {
  Bitslice<Avx512, true>::crypt(masks, passes, in, out, blocks);
}

}  // namespace des_bs
}  // namespace cipherkit
#endif
