// DES internals shared by single and triple DES: the exchange step, IP and FP on a block pair,
// and the sixteen-round pass on the working form (FIPS 46-3).
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_SRC_DES_DES_PASS_H
#define CIPHERKIT_SRC_DES_DES_PASS_H

#include <cstddef>
#include <cstdint>

#include "bits.h"

namespace cipherkit {
namespace des {

// Swaps the bits of b selected by m with the bits of a that lie n positions higher. Its own
// inverse.
inline void exchange(std::uint32_t& a, std::uint32_t& b, unsigned n, std::uint32_t m) {
  const std::uint32_t t = ((a >> n) ^ b) & m;
  b ^= t;
  a ^= t << n;
}

// IP: from the block pair (word 0 = block bytes 0..3, least significant first; word 1 = bytes
// 4..7) to working form, word 0 = R0 and word 1 = L0 with half-block bit k at word bit k - 1.
inline void initial_permutation(std::uint32_t& w0, std::uint32_t& w1) {
  exchange(w1, w0, 4, 0x0F0F0F0F);
  exchange(w0, w1, 16, 0x0000FFFF);
  exchange(w1, w0, 2, 0x33333333);
  exchange(w0, w1, 8, 0x00FF00FF);
  exchange(w1, w0, 1, 0x55555555);
}

// FP = IP^-1: the same steps in reverse order, applied to the preoutput (word 0 = L16, word 1 =
// R16).
inline void final_permutation(std::uint32_t& w0, std::uint32_t& w1) {
  exchange(w1, w0, 1, 0x55555555);
  exchange(w0, w1, 8, 0x00FF00FF);
  exchange(w1, w0, 2, 0x33333333);
  exchange(w0, w1, 16, 0x0000FFFF);
  exchange(w1, w0, 4, 0x0F0F0F0F);
}

// The round below leans on the optimiser barrier of src/bits.h in two ways. opaque() keeps the
// compiler from re-associating the round's XORs into one serial chain: the eight table reads
// complete close together, and the order in which their results are combined sets the latency
// of a round; on a table index it keeps the table offset in the load's displacement instead of
// letting it be added to the index first. order_point() fixes the order of independent work:
// the processor picks among ready operations oldest first, so the order of the code decides
// which of the operations that become ready together with a round's result goes first. The
// subkey loads and XORs that need nothing from the round are placed before it, and the next
// half, which no table read of the next round waits for, after it.

// The round function of a half X held rotated left by 3, XOR'd into y: returns y ^ f(X, Kn),
// given u = X ^ A and w = X ^ B for the round's record entry (A, B) and the SP table's bytes at
// sp. Bits 2..7, 10..15, 18..23 and 26..31 of u are the expansion windows of S1, S3, S5 and S7
// with their subkey groups applied (first bit lowest); those of S2, S4, S6 and S8 lie four bits
// higher in w (6..11, 14..19, 22..27, and 30..3 wrapping round), which is where the record's
// second word keeps their groups, so E costs nothing. A window at bits 8n + 2 .. 8n + 7 masked in
// place is its entry's byte offset (index times 4): each odd S-box input is one shift and one
// mask (the top one a single shift), each even one a shift by 4, 12 or 20 (a left rotation by 4
// for the wrapping window) and a mask, with no rotation of the half on the way to the loads.
// The XORs are grouped in the order in which the loads complete: y and the two single-operation
// windows first, the even S-boxes last.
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

// A round in keyed form. The state is the half x = X(n) that feeds round n, the half xp =
// X(n-1) that receives its result, and u = x ^ A(n), w = x ^ B(n) for round n's record entry.
// Rather than X(n+1) = xp ^ f and then X(n+1) ^ A(n+1), the round folds the next round's first
// subkey word into the XOR tree, u' = (xp ^ A(n+1)) ^ f, so the next round's odd-S-box loads
// wait for one XOR less; w' = u' ^ (A ^ B)(n+1) comes one XOR later, in time for the even
// S-boxes, whose loads follow those of the odd ones. kn is the next round's record entry.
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

// The sixteen rounds on a pair in working form (w0 = R, w1 = L); leaves the preoutput (w0 =
// L16, w1 = R16). Encrypt walks the record's entries 0..15, decrypt 15..0. The halves stay in
// place and alternate roles, so the standard's swaps, including the final one, cost nothing
// until the end. Rounds 1 to 15 run in keyed form; round 16 has no next subkey to fold in and
// XORs f into its half directly.
template <bool Encrypt>
CIPHERKIT_FORCE_INLINE void sixteen_rounds(std::uint32_t& w0, std::uint32_t& w1,
                                           const unsigned char* record, const unsigned char* sp) {
  constexpr std::ptrdiff_t step = Encrypt ? 8 : -8;  // bytes from one record entry to the next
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
