// IDEA (X. Lai and J. Massey) on vectors of 16-bit lanes, written once for the x86 paths.
// Included only by idea_blocks_sse2.cpp, idea_blocks_avx2.cpp and idea_blocks_avx512.cpp, each
// with its own Ops.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_SRC_IDEA_IDEA_LANES_H
#define CIPHERKIT_SRC_IDEA_IDEA_LANES_H

#include <cstddef>
#include <cstdint>

#include "bits.h"
#include "idea/idea.h"

// Internal linkage on purpose. Each including file compiles this for its own instruction set,
// and a definition the linker shared between files could run one file's instructions where only
// another's are allowed.
namespace {

// Ops provides
//   V, kLanes                kLanes 16-bit words
//   load(p, x), store(p, x)  kLanes blocks at p (any address) to and from the sub-blocks
//                            x[0..3], in any lane order that store undoes
//   key(p)                   the 32-bit word at p in every pair of lanes
//   add, xor_                word by word, modulo 65536
//   mul(x, k, one_minus_k)   x (.) k word by word, k and 1 - k being the subkey in every lane
//
// mul follows idea_mul_low16 (idea.h) on the 16-bit halves lo and hi of x * k. Since 65537 is
// prime, the product is zero exactly when lo == hi, which the vectors test instead of the full
// product; the result is then 1 - k - x.
template <typename Ops, unsigned kGroups>
struct IdeaLanes {
  using V = typename Ops::V;
  static constexpr std::size_t kBlocks = kGroups * Ops::kLanes;

  // Each subkey, and 1 - subkey, in both halves of a 32-bit word, so that Ops::key broadcasts
  // it with a plain load on AVX2 and AVX-512. A table of words costs less to fill and wipe per
  // call than one of vectors.
  struct Keys {
    std::uint32_t k[9][6];
    std::uint32_t one_minus[9][6];
  };

  static CIPHERKIT_FORCE_INLINE V mul(V x, const Keys& keys, unsigned r, unsigned c) {
    return Ops::mul(x, Ops::key(&keys.k[r][c]), Ops::key(&keys.one_minus[r][c]));
  }
  static CIPHERKIT_FORCE_INLINE V add(V x, const Keys& keys, unsigned r, unsigned c) {
    return Ops::add(x, Ops::key(&keys.k[r][c]));
  }

  // idea.cpp's idea_round on every group at once.
  static CIPHERKIT_FORCE_INLINE void round(V (*x)[4], const Keys& keys, unsigned r) {
    for (unsigned g = 0; g < kGroups; ++g) {
      const V a = mul(x[g][0], keys, r, 0);
      const V b = add(x[g][1], keys, r, 1);
      const V c = add(x[g][2], keys, r, 2);
      const V d = mul(x[g][3], keys, r, 3);
      const V e = mul(Ops::xor_(a, c), keys, r, 4);
      const V f = mul(Ops::add(Ops::xor_(b, d), e), keys, r, 5);
      const V h = Ops::add(e, f);
      x[g][0] = Ops::xor_(a, f);
      x[g][1] = Ops::xor_(c, f);  // the middle sub-blocks change places
      x[g][2] = Ops::xor_(b, h);
      x[g][3] = Ops::xor_(d, h);
    }
  }

  static void run(const idea_key_st* schedule, const unsigned char* in, unsigned char* out,
                  std::size_t n) {
    Keys keys;
    for (unsigned r = 0; r < 9; ++r) {
      for (unsigned c = 0; c < 6; ++c) {
        const std::uint32_t k = schedule->subkeys[r][c] & 0xFFFFu;
        keys.k[r][c] = k * 0x10001u;
        keys.one_minus[r][c] = ((1u - k) & 0xFFFFu) * 0x10001u;
      }
    }
    for (; n != 0; n -= kBlocks, in += 8 * kBlocks, out += 8 * kBlocks) {
      V x[kGroups][4];
      for (unsigned g = 0; g < kGroups; ++g) Ops::load(in + 8 * Ops::kLanes * g, x[g]);
      for (unsigned r = 0; r < 8; ++r) round(x, keys, r);
      // The output transformation; taking X3 before X2 undoes round 8's exchange.
      for (unsigned g = 0; g < kGroups; ++g) {
        const V y[4] = {mul(x[g][0], keys, 8, 0), add(x[g][2], keys, 8, 1),
                        add(x[g][1], keys, 8, 2), mul(x[g][3], keys, 8, 3)};
        Ops::store(out + 8 * Ops::kLanes * g, y);
      }
    }
    cipherkit::secure_wipe(&keys, sizeof keys);
  }
};

}  // namespace

#endif  // CIPHERKIT_SRC_IDEA_IDEA_LANES_H
