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

#if defined(__GNUC__)
#define CIPHERKIT_DES_INLINE inline __attribute__((always_inline))
#else
#define CIPHERKIT_DES_INLINE inline
#endif

// Returns x unchanged but hides it from the optimiser, so that it cannot re-associate the
// round's XORs into one serial chain: the eight table reads complete close together, and the
// order in which their results are combined sets the latency of a round.
CIPHERKIT_DES_INLINE std::uint32_t opaque(std::uint32_t x) {
#if defined(__GNUC__)
  __asm__("" : "+r"(x));
#endif
  return x;
}

// One round: y ^= f(x, Kn) for a half x held rotated left by 3, with the round's record entry at
// k (8 bytes) and the SP table's bytes at sp. Bits 2..7, 10..15, 18..23 and 26..31 of x are the
// expansion windows of S1, S3, S5 and S7 (first bit lowest), and the same bits of x rotated right
// by 4 are those of S2, S4, S6 and S8; the subkey groups sit in the same windows of the record's
// two words, so E costs nothing. A window at bits 8n + 2 .. 8n + 7 masked in place is its
// entry's byte offset (index times 4), so each S-box input is one shift and one mask, or a
// single shift for the top window.
CIPHERKIT_DES_INLINE void round(std::uint32_t x, std::uint32_t& y, const unsigned char* k,
                                const unsigned char* sp) {
  const std::uint32_t u = x ^ load_u32_host(k);
  const std::uint32_t v = rotr32(x ^ load_u32_host(k + 4), 4);
  const std::uint32_t s1 = load_u32_host(sp + 0 * 256 + std::size_t{u & 0xFC});
  const std::uint32_t s7 = load_u32_host(sp + 6 * 256 + std::size_t{u >> 26} * 4);
  const std::uint32_t s3 = load_u32_host(sp + 2 * 256 + std::size_t{(u >> 8) & 0xFC});
  const std::uint32_t s5 = load_u32_host(sp + 4 * 256 + std::size_t{(u >> 16) & 0xFC});
  const std::uint32_t s2 = load_u32_host(sp + 1 * 256 + std::size_t{v & 0xFC});
  const std::uint32_t s8 = load_u32_host(sp + 7 * 256 + std::size_t{v >> 26} * 4);
  const std::uint32_t s4 = load_u32_host(sp + 3 * 256 + std::size_t{(v >> 8) & 0xFC});
  const std::uint32_t s6 = load_u32_host(sp + 5 * 256 + std::size_t{(v >> 16) & 0xFC});
  std::uint32_t acc = opaque(y ^ s1 ^ s7);
  acc = opaque(acc ^ opaque(s3 ^ s5));
  acc = opaque(acc ^ opaque(s2 ^ s8));
  y = acc ^ opaque(s4 ^ s6);
}

// The sixteen rounds on a pair in working form (w0 = R, w1 = L); leaves the preoutput (w0 =
// L16, w1 = R16). Encrypt walks the record's entries 0..15, decrypt 15..0. The halves stay in
// place and alternate roles, so the standard's swaps, including the final one, cost nothing
// until the end.
template <bool Encrypt>
CIPHERKIT_DES_INLINE void sixteen_rounds(std::uint32_t& w0, std::uint32_t& w1,
                                         const unsigned char* record, const unsigned char* sp) {
  constexpr std::ptrdiff_t step = Encrypt ? 8 : -8;  // bytes from one record entry to the next
  std::uint32_t x0 = rotl32(w0, 3);
  std::uint32_t x1 = rotl32(w1, 3);
  for (std::ptrdiff_t pass = 0; pass < 4; ++pass) {
    const unsigned char* k = record + (Encrypt ? 0 : 15 * 8) + pass * 4 * step;
    round(x0, x1, k, sp);
    round(x1, x0, k + step, sp);
    round(x0, x1, k + 2 * step, sp);
    round(x1, x0, k + 3 * step, sp);
  }
  w0 = rotr32(x1, 3);
  w1 = rotr32(x0, 3);
}

}  // namespace des
}  // namespace cipherkit

#endif  // CIPHERKIT_SRC_DES_DES_PASS_H
