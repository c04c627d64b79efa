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

// RFC 2144 names the boxes S1..S8. Indices are std::size_t so that a byte taken from a word needs
// no further widening before it addresses the table.
inline std::uint32_t s1(std::size_t i) { return cast_sboxes[0][i]; }
inline std::uint32_t s2(std::size_t i) { return cast_sboxes[1][i]; }
inline std::uint32_t s3(std::size_t i) { return cast_sboxes[2][i]; }
inline std::uint32_t s4(std::size_t i) { return cast_sboxes[3][i]; }
inline std::uint32_t s5(std::size_t i) { return cast_sboxes[4][i]; }
inline std::uint32_t s6(std::size_t i) { return cast_sboxes[5][i]; }
inline std::uint32_t s7(std::size_t i) { return cast_sboxes[6][i]; }
inline std::uint32_t s8(std::size_t i) { return cast_sboxes[7][i]; }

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

// The three round functions of RFC 2144 section 2.2, on the masked value x (Km + D, Km ^ D or
// Km - D). The record stores Kr + 16 (mod 32), so the rotation leaves I with its 16-bit halves
// exchanged: the standard's bytes Ia, Ib, Ic, Id (most significant first) sit at bits 8-15, 0-7,
// 24-31 and 16-23. Ia and Ib come out of the low half without a shift.
using RoundKey = cast_key_st::round_key_st;

inline std::uint32_t g1(std::uint32_t x, std::uint32_t r) {
  const std::size_t i = rotl32(x, r);
  return ((s1((i >> 8) & 0xff) ^ s2(i & 0xff)) - s3(i >> 24)) + s4((i >> 16) & 0xff);
}

inline std::uint32_t g2(std::uint32_t x, std::uint32_t r) {
  const std::size_t i = rotl32(x, r);
  return ((s1((i >> 8) & 0xff) - s2(i & 0xff)) + s3(i >> 24)) ^ s4((i >> 16) & 0xff);
}

inline std::uint32_t g3(std::uint32_t x, std::uint32_t r) {
  const std::size_t i = rotl32(x, r);
  return ((s1((i >> 8) & 0xff) + s2(i & 0xff)) ^ s3(i >> 24)) - s4((i >> 16) & 0xff);
}

// F(i, D) for rounds of type 1 and 3.
inline std::uint32_t f1(std::uint32_t d, const RoundKey& k) {
  return g1(k.mask_key + d, k.rotate_amount);
}

inline std::uint32_t f3(std::uint32_t d, const RoundKey& k) {
  return g3(k.mask_key - d, k.rotate_amount);
}

// Finishes a round whose F value is f, h being the half it changes, and runs the following round,
// which is of type 2 and changes o. That round masks h ^ f with Km ^ h, which is ready before f,
// so the two XORs do not both lie on the path from one round to the next.
inline void then_type2(std::uint32_t& h, std::uint32_t& o, std::uint32_t f, const RoundKey& next) {
  const std::uint32_t masked_h = next.mask_key ^ h;
  h ^= f;
  o ^= g2(masked_h ^ f, next.rotate_amount);
}

}  // namespace

void cast_make_schedule(cast_key_st* schedule, int length, const unsigned char* key) {
  // Keys longer than 16 bytes count as 16; a length of 0 or below reads nothing. The key is
  // zero-padded on the right to 16 bytes (RFC 2144 section 2.5).
  const int n = length > 16 ? 16 : (length > 0 ? length : 0);
  std::uint32_t X0, X4, X8, XC;  // the working key as the groups x0x1x2x3 .. xCxDxExF
  if (n == 16) {
    X0 = load_u32_be(key);
    X4 = load_u32_be(key + 4);
    X8 = load_u32_be(key + 8);
    XC = load_u32_be(key + 12);
  } else if (n == 8) {  // the exported key operation's length
    X0 = load_u32_be(key);
    X4 = load_u32_be(key + 4);
    X8 = 0;
    XC = 0;
  } else {
    unsigned char x[16] = {};
    for (int i = 0; i < n; ++i) x[i] = key[i];
    X0 = load_u32_be(x);
    X4 = load_u32_be(x + 4);
    X8 = load_u32_be(x + 8);
    XC = load_u32_be(x + 12);
    // The one array of key material: clear it. Below, the working key, z0..zF and the subkeys
    // are plain local values, and the subkeys go straight into the record.
    secure_wipe(x, sizeof x);
  }
  // Every key byte has been read: from here on the record may be written, even if the key lies
  // inside it.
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
  then_type2(l, r, f1(r, k[0]), k[1]);  // rounds 1 and 2
  l ^= f3(r, k[2]);
  then_type2(r, l, f1(l, k[3]), k[4]);  // rounds 4 and 5
  r ^= f3(l, k[5]);
  then_type2(l, r, f1(r, k[6]), k[7]);  // rounds 7 and 8
  l ^= f3(r, k[8]);
  then_type2(r, l, f1(l, k[9]), k[10]);  // rounds 10 and 11
  r ^= f3(l, k[11]);
  if (schedule->twelve_rounds == 0) {
    then_type2(l, r, f1(r, k[12]), k[13]);  // rounds 13 and 14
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
    then_type2(r, l, f3(l, k[14]), k[13]);  // rounds 15 and 14
    r ^= f1(l, k[12]);
  }
  then_type2(l, r, f3(r, k[11]), k[10]);  // rounds 12 and 11
  l ^= f1(r, k[9]);
  then_type2(r, l, f3(l, k[8]), k[7]);  // rounds 9 and 8
  r ^= f1(l, k[6]);
  then_type2(l, r, f3(r, k[5]), k[4]);  // rounds 6 and 5
  l ^= f1(r, k[3]);
  then_type2(r, l, f3(l, k[2]), k[1]);  // rounds 3 and 2
  r ^= f1(l, k[0]);
  store_u32_host(block, r);
  store_u32_host(block + 4, l);
}
