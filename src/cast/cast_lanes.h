// CAST-128 (RFC 2144) on several independent blocks at once. A block's rounds are one chain of
// table lookups, so independent blocks fill the time each lookup waits. cast_blocks.cpp includes
// this with plain words, and cast_blocks_avx512.cpp with vectors.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_SRC_CAST_CAST_LANES_H
#define CIPHERKIT_SRC_CAST_CAST_LANES_H

#include <cstddef>
#include <cstdint>

#include "bits.h"
#include "cast/cast.h"

// Internal linkage on purpose. Each including file compiles this for its own instruction set,
// and a definition the linker shared between files could run one file's instructions where only
// another's are allowed.
namespace {

// Ops provides
//   V, kLanes                    kLanes 32-bit words
//   load(p, l, r), store(p, l, r)
//                                kLanes blocks at p (any address) to and from the halves L and
//                                R, in any lane order that store undoes
//   key(k)                       the word k in every lane
//   add, sub, xor_               word by word
//   rotl(x, rotation)            every word rotated left by rotation->left bits
//   lookup<box, shift>(i)        cast_sboxes[box][(i >> shift) & 0xff] word by word
template <typename Ops, unsigned kGroups>
struct CastLanes {
  using V = typename Ops::V;
  using Rotation = typename Ops::Rotation;
  static constexpr std::size_t kBlocks = kGroups * Ops::kLanes;

  // RFC 2144 section 2.2. The record stores Kr + 16 (mod 32), so the rotation leaves I with its
  // 16-bit halves exchanged: Ia, Ib, Ic, Id sit at bits 8-15, 0-7, 24-31 and 16-23.
  template <int kType>
  static CIPHERKIT_FORCE_INLINE V f(V d, V km, const Rotation& kr) {
    const V masked = kType == 1 ? Ops::add(km, d) : kType == 2 ? Ops::xor_(km, d) : Ops::sub(km, d);
    const V i = Ops::rotl(masked, kr);
    const V a = Ops::template lookup<0, 8>(i);
    const V b = Ops::template lookup<1, 0>(i);
    const V c = Ops::template lookup<2, 24>(i);
    const V e = Ops::template lookup<3, 16>(i);
    if (kType == 1) return Ops::add(Ops::sub(Ops::xor_(a, b), c), e);
    if (kType == 2) return Ops::xor_(Ops::add(Ops::sub(a, b), c), e);
    return Ops::sub(Ops::xor_(Ops::add(a, b), c), e);
  }

  // Step J is round J + 1 when encrypting and round kRounds - J when decrypting. Either way it
  // changes L when J is even and R when it is odd.
  template <int kRounds, bool kEncrypt, int J>
  static CIPHERKIT_FORCE_INLINE void steps(V (*h)[2], const V* km, const Rotation* kr) {
    if constexpr (J < kRounds) {
      constexpr int i = kEncrypt ? J : kRounds - 1 - J;
      constexpr int changed = J % 2;
      const V k = km[i];
      for (unsigned g = 0; g < kGroups; ++g) {
        h[g][changed] = Ops::xor_(h[g][changed], f<i % 3 + 1>(h[g][1 - changed], k, kr[i]));
      }
      steps<kRounds, kEncrypt, J + 1>(h, km, kr);
    }
  }

  template <int kRounds, bool kEncrypt>
  static void crypt(const cast_key_st* schedule, const unsigned char* in, unsigned char* out,
                    std::size_t n) {
    V km[16];
    Rotation kr[16];
    for (int i = 0; i < kRounds; ++i) {
      km[i] = Ops::key(schedule->round_keys[i].mask_key);
      kr[i] = Ops::rotation(schedule->round_keys[i].rotate_amount);
    }
    for (; n != 0; n -= kBlocks, in += 8 * kBlocks, out += 8 * kBlocks) {
      V h[kGroups][2];
      for (unsigned g = 0; g < kGroups; ++g) Ops::load(in + 8 * Ops::kLanes * g, h[g][0], h[g][1]);
      steps<kRounds, kEncrypt, 0>(h, km, kr);
      // The output is (R, L).
      for (unsigned g = 0; g < kGroups; ++g)
        Ops::store(out + 8 * Ops::kLanes * g, h[g][1], h[g][0]);
    }
    cipherkit::secure_wipe(km, sizeof km);
    cipherkit::secure_wipe(kr, sizeof kr);
  }

  static void run(const cast_key_st* schedule, const unsigned char* in, unsigned char* out,
                  std::size_t n, bool encrypt) {
    if (schedule->twelve_rounds != 0) {
      encrypt ? crypt<12, true>(schedule, in, out, n) : crypt<12, false>(schedule, in, out, n);
    } else {
      encrypt ? crypt<16, true>(schedule, in, out, n) : crypt<16, false>(schedule, in, out, n);
    }
  }
};

}  // namespace

#endif  // CIPHERKIT_SRC_CAST_CAST_LANES_H
