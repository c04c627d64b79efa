// RC5-32 (Rivest, "The RC5 Encryption Algorithm") on several blocks at once, written once for
// every multi-block routine: rc5_blocks.cpp includes it with plain words, rc5_blocks_avx2.cpp and
// rc5_blocks_avx512.cpp with vectors.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_SRC_RC5_RC5_LANES_H
#define CIPHERKIT_SRC_RC5_RC5_LANES_H

#include <cstddef>
#include <cstdint>

#include "rc5/rc5.h"

// Internal linkage on purpose. Each including file compiles this for its own instruction set,
// and a definition the linker shared between files could run one file's instructions where only
// another's are allowed.
namespace {

// Ops provides
//   V, kLanes                   a vector of kLanes 32-bit words
//   load(p, a, b), store(p, a, b)
//                               kLanes blocks at p (any address) to and from A and B, in any
//                               lane order that store undoes
//   set1, add, sub, xor_        word by word
//   rotl(x, n), rotr(x, n)      each word of x rotated by the low five bits of that word of n
// A round's steps depend on each other, so one vector leaves most of the execution units idle,
// and kGroups vectors go through each step side by side.
template <typename Ops, unsigned kGroups>
struct Rc5Lanes {
  using V = typename Ops::V;
  static constexpr std::size_t kBlocks = kGroups * Ops::kLanes;

  template <int kRounds>
  static void encrypt_rounds(const std::uint32_t* s, const unsigned char* in, unsigned char* out,
                             std::size_t n) {
    for (; n != 0; n -= kBlocks, in += 8 * kBlocks, out += 8 * kBlocks) {
      V a[kGroups], b[kGroups];
      for (unsigned g = 0; g < kGroups; ++g) {
        Ops::load(in + 8 * Ops::kLanes * g, a[g], b[g]);
        a[g] = Ops::add(a[g], Ops::set1(s[0]));
        b[g] = Ops::add(b[g], Ops::set1(s[1]));
      }
      for (int k = 1; k <= kRounds; ++k) {
        const V s_a = Ops::set1(s[2 * k]);
        const V s_b = Ops::set1(s[2 * k + 1]);
        for (unsigned g = 0; g < kGroups; ++g) {
          a[g] = Ops::add(Ops::rotl(Ops::xor_(a[g], b[g]), b[g]), s_a);
        }
        for (unsigned g = 0; g < kGroups; ++g) {
          b[g] = Ops::add(Ops::rotl(Ops::xor_(b[g], a[g]), a[g]), s_b);
        }
      }
      for (unsigned g = 0; g < kGroups; ++g) Ops::store(out + 8 * Ops::kLanes * g, a[g], b[g]);
    }
  }

  template <int kRounds>
  static void decrypt_rounds(const std::uint32_t* s, const unsigned char* in, unsigned char* out,
                             std::size_t n) {
    for (; n != 0; n -= kBlocks, in += 8 * kBlocks, out += 8 * kBlocks) {
      V a[kGroups], b[kGroups];
      for (unsigned g = 0; g < kGroups; ++g) Ops::load(in + 8 * Ops::kLanes * g, a[g], b[g]);
      for (int k = kRounds; k >= 1; --k) {
        const V s_a = Ops::set1(s[2 * k]);
        const V s_b = Ops::set1(s[2 * k + 1]);
        for (unsigned g = 0; g < kGroups; ++g) {
          b[g] = Ops::xor_(Ops::rotr(Ops::sub(b[g], s_b), a[g]), a[g]);
        }
        for (unsigned g = 0; g < kGroups; ++g) {
          a[g] = Ops::xor_(Ops::rotr(Ops::sub(a[g], s_a), b[g]), b[g]);
        }
      }
      for (unsigned g = 0; g < kGroups; ++g) {
        Ops::store(out + 8 * Ops::kLanes * g, Ops::sub(a[g], Ops::set1(s[0])),
                   Ops::sub(b[g], Ops::set1(s[1])));
      }
    }
  }

  // 8 rounds unless the record says exactly 12 or 16, as in the one-block routines.
  static void run(const rc5_key_st* schedule, const unsigned char* in, unsigned char* out,
                  std::size_t n, bool encrypt) {
    const std::uint32_t* s = schedule->expanded_key;
    switch (schedule->round_count) {
      case 16:
        encrypt ? encrypt_rounds<16>(s, in, out, n) : decrypt_rounds<16>(s, in, out, n);
        break;
      case 12:
        encrypt ? encrypt_rounds<12>(s, in, out, n) : decrypt_rounds<12>(s, in, out, n);
        break;
      default:
        encrypt ? encrypt_rounds<8>(s, in, out, n) : decrypt_rounds<8>(s, in, out, n);
        break;
    }
  }
};

}  // namespace

#endif  // CIPHERKIT_SRC_RC5_RC5_LANES_H
