// DES internals shared by single and triple DES: IP, FP and the sixteen rounds (FIPS 46-3).
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_SRC_DES_DES_PASS_H
#define CIPHERKIT_SRC_DES_DES_PASS_H

#include <cstddef>
#include <cstdint>

#include "bits.h"

namespace cipherkit {
namespace des {

// Swaps the bits of b selected by m with the bits of a that lie n positions higher. It is its
// own inverse.
inline void exchange(std::uint32_t& a, std::uint32_t& b, unsigned n, std::uint32_t m) {
  const std::uint32_t t = ((a >> n) ^ b) & m;
  b ^= t;
  a ^= t << n;
}

// IP takes words holding block bytes 0..3 and 4..7, least significant first, to the working
// form: word 0 = R0 and word 1 = L0, with half-block bit k at word bit k - 1.
inline void initial_permutation(std::uint32_t& w0, std::uint32_t& w1) {
  exchange(w1, w0, 4, 0x0F0F0F0F);
  exchange(w0, w1, 16, 0x0000FFFF);
  exchange(w1, w0, 2, 0x33333333);
  exchange(w0, w1, 8, 0x00FF00FF);
  exchange(w1, w0, 1, 0x55555555);
}

// FP is IP's steps in reverse order, applied to the preoutput (word 0 = L16, word 1 = R16).
inline void final_permutation(std::uint32_t& w0, std::uint32_t& w1) {
  exchange(w1, w0, 1, 0x55555555);
  exchange(w0, w1, 8, 0x00FF00FF);
  exchange(w1, w0, 2, 0x33333333);
  exchange(w0, w1, 16, 0x0000FFFF);
  exchange(w1, w0, 4, 0x0F0F0F0F);
}

// The rounds use the optimiser barriers of src/bits.h for latency. opaque() stops the compiler
// from re-associating the XORs into one serial chain, and keeps a table's offset in the load's
// displacement. order_point() fixes the order of independent work, because the processor runs
// ready operations oldest first: the subkey work goes before the round and the next half after.

// Returns y ^ f(X, Kn) for a half X held rotated left by 3, given u = X ^ A and w = X ^ B for the
// round's record entry (A, B). Bits 2..7, 10..15, 18..23 and 26..31 of u are the expansion
// windows of S1, S3, S5 and S7 with their subkey groups applied; those of S2, S4, S6 and S8 lie
// four bits higher in w, so E costs nothing. A window masked in place is already its entry's byte
// offset. The XORs are grouped in the order in which the loads complete.
CIPHERKIT_FORCE_INLINE std::uint32_t f_xor(std::uint32_t u, std::uint32_t w, std::uint32_t y,
                                           const unsigned char* sp) {
  const std::size_t t7 = opaque<std::size_t>(u >> 26);
  const std::uint32_t s1 = load_u32_host(sp + 0 * 256 + std::size_t{u & 0xFC});
  const std::uint32_t s7 = load_u32_host(sp + 6 * 256 + t7 * 4);
  const std::uint32_t s3 = load_u32_host(sp + 2 * 256 + std::size_t{(u >> 8) & 0xFC});
  const std::uint32_t s5 = load_u32_host(sp + 4 * 256 + std::size_t{(u >> 16) & 0xFC});
  const std::uint32_t s2 = load_u32_host(sp + 1 * 256 + std::size_t{(w >> 4) & 0xFC});
  const std::uint32_t s4 = load_u32_host(sp + 3 * 256 + std::size_t{(w >> 12) & 0xFC});
  const std::uint32_t s6 = load_u32_host(sp + 5 * 256 + std::size_t{(w >> 20) & 0xFC});
  const std::uint32_t s8 = load_u32_host(sp + 7 * 256 + std::size_t{rotl32(w, 4) & 0xFC});
  std::uint32_t acc = opaque(opaque(y ^ s1) ^ s7);
  acc = opaque(acc ^ opaque(s3 ^ s5));
  acc = opaque(acc ^ opaque(s2 ^ s4));
  return acc ^ opaque(s6 ^ s8);
}

// One round with the next round's subkey folded in. The state is x = X(n), xp = X(n-1), and
// u = x ^ A(n), w = x ^ B(n). Computing u' = (xp ^ A(n+1)) ^ f rather than X(n+1) ^ A(n+1) saves
// the next round's odd-S-box loads one XOR of latency; w' follows one XOR later, in time for the
// even S-boxes. kn is the next round's record entry.
CIPHERKIT_FORCE_INLINE void keyed_round(std::uint32_t& u, std::uint32_t& w, std::uint32_t& x,
                                        std::uint32_t& xp, const unsigned char* kn,
                                        const unsigned char* sp) {
  const std::uint32_t a = load_u32_host(kn);
  const std::uint32_t d = opaque(a ^ load_u32_host(kn + 4));
  const std::uint32_t pu = opaque(xp ^ a);
  order_point();
  const std::uint32_t un = f_xor(u, w, pu, sp);
  w = un ^ d;
  u = un;
  order_point();
  xp = x;
  x = un ^ a;
}

// Takes the working form (w0 = R, w1 = L) to the preoutput (w0 = L16, w1 = R16). The halves
// alternate roles in place, so the standard's swaps cost nothing. Round 16 has no next subkey to
// fold in.
template <bool Encrypt>
CIPHERKIT_FORCE_INLINE void sixteen_rounds(std::uint32_t& w0, std::uint32_t& w1,
                                           const unsigned char* record, const unsigned char* sp) {
  constexpr std::ptrdiff_t step = Encrypt ? 8 : -8;
  const unsigned char* k = record + (Encrypt ? 0 : 15 * 8);
  std::uint32_t xp = rotl32(w1, 3);
  std::uint32_t x = rotl32(w0, 3);
  std::uint32_t u = x ^ load_u32_host(k);
  std::uint32_t w = x ^ load_u32_host(k + 4);
  for (int pass = 0; pass < 4; ++pass, k += 4 * step) {
    keyed_round(u, w, x, xp, k + step, sp);
    keyed_round(u, w, x, xp, k + 2 * step, sp);
    keyed_round(u, w, x, xp, k + 3 * step, sp);
    if (pass < 3) {
      keyed_round(u, w, x, xp, k + 4 * step, sp);
    } else {
      const std::uint32_t last = f_xor(u, w, xp, sp);
      xp = x;
      x = last;
    }
  }
  w0 = rotr32(xp, 3);
  w1 = rotr32(x, 3);
}

}  // namespace des
}  // namespace cipherkit

#endif  // CIPHERKIT_SRC_DES_DES_PASS_H
