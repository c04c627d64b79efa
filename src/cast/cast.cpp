// CAST-128 key schedule and block transforms (RFC 2144).
// SPDX-License-Identifier: MIT
#include "cast/cast.h"

#include "bits.h"

namespace {

using cipherkit::load_u32_be;
using cipherkit::load_u32_host;
using cipherkit::rotl32;
using cipherkit::secure_wipe;
using cipherkit::store_u32_host;

// RFC 2144 names the boxes S1..S8.
inline std::uint32_t s1(unsigned i) { return cast_sboxes[0][i]; }
inline std::uint32_t s2(unsigned i) { return cast_sboxes[1][i]; }
inline std::uint32_t s3(unsigned i) { return cast_sboxes[2][i]; }
inline std::uint32_t s4(unsigned i) { return cast_sboxes[3][i]; }
inline std::uint32_t s5(unsigned i) { return cast_sboxes[4][i]; }
inline std::uint32_t s6(unsigned i) { return cast_sboxes[5][i]; }
inline std::uint32_t s7(unsigned i) { return cast_sboxes[6][i]; }
inline std::uint32_t s8(unsigned i) { return cast_sboxes[7][i]; }

// Splits a group such as z0z1z2z3 into its bytes, first byte most significant, so that each byte
// serves directly as an S-box index.
inline void split(std::uint32_t group, unsigned& b0, unsigned& b1, unsigned& b2, unsigned& b3) {
  b0 = group >> 24;
  b1 = (group >> 16) & 0xff;
  b2 = (group >> 8) & 0xff;
  b3 = group & 0xff;
}

// A rotation Kr (the low five bits of K17..K32) as the record stores it: (Kr + 16) mod 32, which is
// (K - 16) mod 32 of the full subkey word.
inline std::uint32_t stored_rotation(std::uint32_t k) { return (k - 16) & 31; }

// The three round functions of RFC 2144 section 2.2. The record stores Kr + 16 (mod 32), so the
// rotation leaves I with its 16-bit halves exchanged: the standard's bytes Ia, Ib, Ic, Id (most
// significant first) sit at bits 8-15, 0-7, 24-31 and 16-23. Ia and Ib come out of the low half
// without a shift.
using RoundKey = cast_key_st::round_key_st;

inline std::uint32_t f1(std::uint32_t d, const RoundKey& k) {
  const std::uint32_t i = rotl32(k.mask_key + d, k.rotate_amount);
  return ((s1((i >> 8) & 0xff) ^ s2(i & 0xff)) - s3(i >> 24)) + s4((i >> 16) & 0xff);
}

inline std::uint32_t f2(std::uint32_t d, const RoundKey& k) {
  const std::uint32_t i = rotl32(k.mask_key ^ d, k.rotate_amount);
  return ((s1((i >> 8) & 0xff) - s2(i & 0xff)) + s3(i >> 24)) ^ s4((i >> 16) & 0xff);
}

inline std::uint32_t f3(std::uint32_t d, const RoundKey& k) {
  const std::uint32_t i = rotl32(k.mask_key - d, k.rotate_amount);
  return ((s1((i >> 8) & 0xff) + s2(i & 0xff)) ^ s3(i >> 24)) - s4((i >> 16) & 0xff);
}

}  // namespace

void cast_make_schedule(cast_key_st* schedule, int length, const unsigned char* key) {
  // Keys longer than 16 bytes count as 16; a length of 0 or below reads nothing. The key is
  // zero-padded on the right to 16 bytes (RFC 2144 section 2.5).
  const int n = length > 16 ? 16 : (length > 0 ? length : 0);
  unsigned char x[16] = {};
  for (int i = 0; i < n; ++i) x[i] = key[i];

  // Working key x0..xF as four groups and as sixteen separate bytes.
  std::uint32_t X0 = load_u32_be(x);
  std::uint32_t X4 = load_u32_be(x + 4);
  std::uint32_t X8 = load_u32_be(x + 8);
  std::uint32_t XC = load_u32_be(x + 12);
  // Every key byte has been read: from here on the record may be written, even if the key lies
  // inside it. The copy of the key in memory is cleared at once; the schedule runs on registers.
  secure_wipe(x, sizeof x);
  schedule->twelve_rounds = n <= 10 ? 1 : 0;  // keys of up to 80 bits run 12 rounds

  unsigned x0, x1, x2, x3, x4, x5, x6, x7, x8, x9, xA, xB, xC, xD, xE, xF;
  unsigned z0, z1, z2, z3, z4, z5, z6, z7, z8, z9, zA, zB, zC, zD, zE, zF;
  std::uint32_t Z0, Z4, Z8, ZC;
  split(X0, x0, x1, x2, x3);
  split(X4, x4, x5, x6, x7);
  split(X8, x8, x9, xA, xB);
  split(XC, xC, xD, xE, xF);

  // The subkeys of RFC 2144 section 2.4. K1..K16 are the masking keys; the low five bits of
  // K17..K32 are the rotations, stored 16 greater (mod 32) for the round functions above. Each
  // subkey goes straight into the record, so no copy of the subkeys is left behind.
  cast_key_st::round_key_st* const rk = schedule->round_keys;

  // K1..K4
  Z0 = X0 ^ s5(xD) ^ s6(xF) ^ s7(xC) ^ s8(xE) ^ s7(x8);
  split(Z0, z0, z1, z2, z3);
  Z4 = X8 ^ s5(z0) ^ s6(z2) ^ s7(z1) ^ s8(z3) ^ s8(xA);
  split(Z4, z4, z5, z6, z7);
  Z8 = XC ^ s5(z7) ^ s6(z6) ^ s7(z5) ^ s8(z4) ^ s5(x9);
  split(Z8, z8, z9, zA, zB);
  ZC = X4 ^ s5(zA) ^ s6(z9) ^ s7(zB) ^ s8(z8) ^ s6(xB);
  split(ZC, zC, zD, zE, zF);
  rk[0].mask_key = s5(z8) ^ s6(z9) ^ s7(z7) ^ s8(z6) ^ s5(z2);
  rk[1].mask_key = s5(zA) ^ s6(zB) ^ s7(z5) ^ s8(z4) ^ s6(z6);
  rk[2].mask_key = s5(zC) ^ s6(zD) ^ s7(z3) ^ s8(z2) ^ s7(z9);
  rk[3].mask_key = s5(zE) ^ s6(zF) ^ s7(z1) ^ s8(z0) ^ s8(zC);

  // K5..K8
  X0 = Z8 ^ s5(z5) ^ s6(z7) ^ s7(z4) ^ s8(z6) ^ s7(z0);
  split(X0, x0, x1, x2, x3);
  X4 = Z0 ^ s5(x0) ^ s6(x2) ^ s7(x1) ^ s8(x3) ^ s8(z2);
  split(X4, x4, x5, x6, x7);
  X8 = Z4 ^ s5(x7) ^ s6(x6) ^ s7(x5) ^ s8(x4) ^ s5(z1);
  split(X8, x8, x9, xA, xB);
  XC = ZC ^ s5(xA) ^ s6(x9) ^ s7(xB) ^ s8(x8) ^ s6(z3);
  split(XC, xC, xD, xE, xF);
  rk[4].mask_key = s5(x3) ^ s6(x2) ^ s7(xC) ^ s8(xD) ^ s5(x8);
  rk[5].mask_key = s5(x1) ^ s6(x0) ^ s7(xE) ^ s8(xF) ^ s6(xD);
  rk[6].mask_key = s5(x7) ^ s6(x6) ^ s7(x8) ^ s8(x9) ^ s7(x3);
  rk[7].mask_key = s5(x5) ^ s6(x4) ^ s7(xA) ^ s8(xB) ^ s8(x7);

  // K9..K12
  Z0 = X0 ^ s5(xD) ^ s6(xF) ^ s7(xC) ^ s8(xE) ^ s7(x8);
  split(Z0, z0, z1, z2, z3);
  Z4 = X8 ^ s5(z0) ^ s6(z2) ^ s7(z1) ^ s8(z3) ^ s8(xA);
  split(Z4, z4, z5, z6, z7);
  Z8 = XC ^ s5(z7) ^ s6(z6) ^ s7(z5) ^ s8(z4) ^ s5(x9);
  split(Z8, z8, z9, zA, zB);
  ZC = X4 ^ s5(zA) ^ s6(z9) ^ s7(zB) ^ s8(z8) ^ s6(xB);
  split(ZC, zC, zD, zE, zF);
  rk[8].mask_key = s5(z3) ^ s6(z2) ^ s7(zC) ^ s8(zD) ^ s5(z9);
  rk[9].mask_key = s5(z1) ^ s6(z0) ^ s7(zE) ^ s8(zF) ^ s6(zC);
  rk[10].mask_key = s5(z7) ^ s6(z6) ^ s7(z8) ^ s8(z9) ^ s7(z2);
  rk[11].mask_key = s5(z5) ^ s6(z4) ^ s7(zA) ^ s8(zB) ^ s8(z6);

  // K13..K16
  X0 = Z8 ^ s5(z5) ^ s6(z7) ^ s7(z4) ^ s8(z6) ^ s7(z0);
  split(X0, x0, x1, x2, x3);
  X4 = Z0 ^ s5(x0) ^ s6(x2) ^ s7(x1) ^ s8(x3) ^ s8(z2);
  split(X4, x4, x5, x6, x7);
  X8 = Z4 ^ s5(x7) ^ s6(x6) ^ s7(x5) ^ s8(x4) ^ s5(z1);
  split(X8, x8, x9, xA, xB);
  XC = ZC ^ s5(xA) ^ s6(x9) ^ s7(xB) ^ s8(x8) ^ s6(z3);
  split(XC, xC, xD, xE, xF);
  rk[12].mask_key = s5(x8) ^ s6(x9) ^ s7(x7) ^ s8(x6) ^ s5(x3);
  rk[13].mask_key = s5(xA) ^ s6(xB) ^ s7(x5) ^ s8(x4) ^ s6(x7);
  rk[14].mask_key = s5(xC) ^ s6(xD) ^ s7(x3) ^ s8(x2) ^ s7(x8);
  rk[15].mask_key = s5(xE) ^ s6(xF) ^ s7(x1) ^ s8(x0) ^ s8(xD);

  // K17..K32 repeat the same steps, carrying on from the x0..xF left above.
  // K17..K20
  Z0 = X0 ^ s5(xD) ^ s6(xF) ^ s7(xC) ^ s8(xE) ^ s7(x8);
  split(Z0, z0, z1, z2, z3);
  Z4 = X8 ^ s5(z0) ^ s6(z2) ^ s7(z1) ^ s8(z3) ^ s8(xA);
  split(Z4, z4, z5, z6, z7);
  Z8 = XC ^ s5(z7) ^ s6(z6) ^ s7(z5) ^ s8(z4) ^ s5(x9);
  split(Z8, z8, z9, zA, zB);
  ZC = X4 ^ s5(zA) ^ s6(z9) ^ s7(zB) ^ s8(z8) ^ s6(xB);
  split(ZC, zC, zD, zE, zF);
  rk[0].rotate_amount = stored_rotation(s5(z8) ^ s6(z9) ^ s7(z7) ^ s8(z6) ^ s5(z2));
  rk[1].rotate_amount = stored_rotation(s5(zA) ^ s6(zB) ^ s7(z5) ^ s8(z4) ^ s6(z6));
  rk[2].rotate_amount = stored_rotation(s5(zC) ^ s6(zD) ^ s7(z3) ^ s8(z2) ^ s7(z9));
  rk[3].rotate_amount = stored_rotation(s5(zE) ^ s6(zF) ^ s7(z1) ^ s8(z0) ^ s8(zC));

  // K21..K24
  X0 = Z8 ^ s5(z5) ^ s6(z7) ^ s7(z4) ^ s8(z6) ^ s7(z0);
  split(X0, x0, x1, x2, x3);
  X4 = Z0 ^ s5(x0) ^ s6(x2) ^ s7(x1) ^ s8(x3) ^ s8(z2);
  split(X4, x4, x5, x6, x7);
  X8 = Z4 ^ s5(x7) ^ s6(x6) ^ s7(x5) ^ s8(x4) ^ s5(z1);
  split(X8, x8, x9, xA, xB);
  XC = ZC ^ s5(xA) ^ s6(x9) ^ s7(xB) ^ s8(x8) ^ s6(z3);
  split(XC, xC, xD, xE, xF);
  rk[4].rotate_amount = stored_rotation(s5(x3) ^ s6(x2) ^ s7(xC) ^ s8(xD) ^ s5(x8));
  rk[5].rotate_amount = stored_rotation(s5(x1) ^ s6(x0) ^ s7(xE) ^ s8(xF) ^ s6(xD));
  rk[6].rotate_amount = stored_rotation(s5(x7) ^ s6(x6) ^ s7(x8) ^ s8(x9) ^ s7(x3));
  rk[7].rotate_amount = stored_rotation(s5(x5) ^ s6(x4) ^ s7(xA) ^ s8(xB) ^ s8(x7));

  // K25..K28
  Z0 = X0 ^ s5(xD) ^ s6(xF) ^ s7(xC) ^ s8(xE) ^ s7(x8);
  split(Z0, z0, z1, z2, z3);
  Z4 = X8 ^ s5(z0) ^ s6(z2) ^ s7(z1) ^ s8(z3) ^ s8(xA);
  split(Z4, z4, z5, z6, z7);
  Z8 = XC ^ s5(z7) ^ s6(z6) ^ s7(z5) ^ s8(z4) ^ s5(x9);
  split(Z8, z8, z9, zA, zB);
  ZC = X4 ^ s5(zA) ^ s6(z9) ^ s7(zB) ^ s8(z8) ^ s6(xB);
  split(ZC, zC, zD, zE, zF);
  rk[8].rotate_amount = stored_rotation(s5(z3) ^ s6(z2) ^ s7(zC) ^ s8(zD) ^ s5(z9));
  rk[9].rotate_amount = stored_rotation(s5(z1) ^ s6(z0) ^ s7(zE) ^ s8(zF) ^ s6(zC));
  rk[10].rotate_amount = stored_rotation(s5(z7) ^ s6(z6) ^ s7(z8) ^ s8(z9) ^ s7(z2));
  rk[11].rotate_amount = stored_rotation(s5(z5) ^ s6(z4) ^ s7(zA) ^ s8(zB) ^ s8(z6));

  // K29..K32
  X0 = Z8 ^ s5(z5) ^ s6(z7) ^ s7(z4) ^ s8(z6) ^ s7(z0);
  split(X0, x0, x1, x2, x3);
  X4 = Z0 ^ s5(x0) ^ s6(x2) ^ s7(x1) ^ s8(x3) ^ s8(z2);
  split(X4, x4, x5, x6, x7);
  X8 = Z4 ^ s5(x7) ^ s6(x6) ^ s7(x5) ^ s8(x4) ^ s5(z1);
  split(X8, x8, x9, xA, xB);
  XC = ZC ^ s5(xA) ^ s6(x9) ^ s7(xB) ^ s8(x8) ^ s6(z3);
  split(XC, xC, xD, xE, xF);
  rk[12].rotate_amount = stored_rotation(s5(x8) ^ s6(x9) ^ s7(x7) ^ s8(x6) ^ s5(x3));
  rk[13].rotate_amount = stored_rotation(s5(xA) ^ s6(xB) ^ s7(x5) ^ s8(x4) ^ s6(x7));
  rk[14].rotate_amount = stored_rotation(s5(xC) ^ s6(xD) ^ s7(x3) ^ s8(x2) ^ s7(x8));
  rk[15].rotate_amount = stored_rotation(s5(xE) ^ s6(xF) ^ s7(x1) ^ s8(x0) ^ s8(xD));
}

// Round i maps (L, R) to (R, L ^ F(i, R)). The halves stay in l and r and the rounds update them
// in turn, so no swap is needed: after an even number of rounds l holds L and r holds R.
void cast_encrypt_block(unsigned char* block, const cast_key_st* schedule) {
  const RoundKey* const k = schedule->round_keys;
  std::uint32_t l = load_u32_host(block);
  std::uint32_t r = load_u32_host(block + 4);
  l ^= f1(r, k[0]);
  r ^= f2(l, k[1]);
  l ^= f3(r, k[2]);
  r ^= f1(l, k[3]);
  l ^= f2(r, k[4]);
  r ^= f3(l, k[5]);
  l ^= f1(r, k[6]);
  r ^= f2(l, k[7]);
  l ^= f3(r, k[8]);
  r ^= f1(l, k[9]);
  l ^= f2(r, k[10]);
  r ^= f3(l, k[11]);
  if (schedule->twelve_rounds == 0) {
    l ^= f1(r, k[12]);
    r ^= f2(l, k[13]);
    l ^= f3(r, k[14]);
    r ^= f1(l, k[15]);
  }
  // The output is (R, L): the final halves exchanged.
  store_u32_host(block, r);
  store_u32_host(block + 4, l);
}

// The same network with the rounds in reverse order.
void cast_decrypt_block(unsigned char* block, const cast_key_st* schedule) {
  const RoundKey* const k = schedule->round_keys;
  std::uint32_t l = load_u32_host(block);
  std::uint32_t r = load_u32_host(block + 4);
  if (schedule->twelve_rounds == 0) {
    l ^= f1(r, k[15]);
    r ^= f3(l, k[14]);
    l ^= f2(r, k[13]);
    r ^= f1(l, k[12]);
  }
  l ^= f3(r, k[11]);
  r ^= f2(l, k[10]);
  l ^= f1(r, k[9]);
  r ^= f3(l, k[8]);
  l ^= f2(r, k[7]);
  r ^= f1(l, k[6]);
  l ^= f3(r, k[5]);
  r ^= f2(l, k[4]);
  l ^= f1(r, k[3]);
  r ^= f3(l, k[2]);
  l ^= f2(r, k[1]);
  r ^= f1(l, k[0]);
  store_u32_host(block, r);
  store_u32_host(block + 4, l);
}
