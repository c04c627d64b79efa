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

// Indices are std::size_t so that a byte taken from a word needs no further widening before it
// addresses the table.
inline std::uint32_t s1(std::size_t i) { return cast_sboxes[0][i]; }
inline std::uint32_t s2(std::size_t i) { return cast_sboxes[1][i]; }
inline std::uint32_t s3(std::size_t i) { return cast_sboxes[2][i]; }
inline std::uint32_t s4(std::size_t i) { return cast_sboxes[3][i]; }
inline std::uint32_t s5(std::size_t i) { return cast_sboxes[4][i]; }
inline std::uint32_t s6(std::size_t i) { return cast_sboxes[5][i]; }
inline std::uint32_t s7(std::size_t i) { return cast_sboxes[6][i]; }
inline std::uint32_t s8(std::size_t i) { return cast_sboxes[7][i]; }

// The record stores a rotation Kr as (Kr + 16) mod 32, which is (K - 16) mod 32 of the full
// subkey word.
inline std::uint32_t stored_rotation(std::uint32_t k) { return (k - 16) & 31; }

// The round functions of RFC 2144 section 2.2 on the masked value x. The stored rotation leaves I
// with its 16-bit halves exchanged, Ia, Ib, Ic, Id at bits 8-15, 0-7, 24-31 and 16-23, so that Ia
// and Ib come out of the low half without a shift.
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

inline std::uint32_t f1(std::uint32_t d, const RoundKey& k) {
  return g1(k.mask_key + d, k.rotate_amount);
}

inline std::uint32_t f3(std::uint32_t d, const RoundKey& k) {
  return g3(k.mask_key - d, k.rotate_amount);
}

// Finishes a round whose F value is f and which changes h, then runs the following type-2 round,
// which changes o. That round masks h ^ f with Km ^ h, which is ready before f, so the two XORs do
// not both lie on the path from one round to the next.
inline void then_type2(std::uint32_t& h, std::uint32_t& o, std::uint32_t f, const RoundKey& next) {
  const std::uint32_t masked_h = next.mask_key ^ h;
  h ^= f;
  o ^= g2(masked_h ^ f, next.rotate_amount);
}

// The bytes x0..xF or z0..zF of RFC 2144 section 2.4, as four groups x0x1x2x3 .. xCxDxExF with
// the first byte most significant.
struct Groups {
  std::uint32_t g[4];
  std::size_t b(unsigned n) const { return (g[n / 4] >> (24 - 8 * (n % 4))) & 0xff; }
};

// The two four-line blocks of section 2.4, each group using the ones just computed.
CIPHERKIT_FORCE_INLINE void z_from_x(const Groups& x, Groups& z) {
  z.g[0] =
      (x.g[0] ^ s7(x.b(0x8))) ^ ((s5(x.b(0xD)) ^ s6(x.b(0xF))) ^ (s7(x.b(0xC)) ^ s8(x.b(0xE))));
  z.g[1] =
      (x.g[2] ^ s8(x.b(0xA))) ^ ((s5(z.b(0x0)) ^ s6(z.b(0x2))) ^ (s7(z.b(0x1)) ^ s8(z.b(0x3))));
  z.g[2] =
      (x.g[3] ^ s5(x.b(0x9))) ^ ((s5(z.b(0x7)) ^ s6(z.b(0x6))) ^ (s7(z.b(0x5)) ^ s8(z.b(0x4))));
  z.g[3] =
      (x.g[1] ^ s6(x.b(0xB))) ^ ((s5(z.b(0xA)) ^ s6(z.b(0x9))) ^ (s7(z.b(0xB)) ^ s8(z.b(0x8))));
}

CIPHERKIT_FORCE_INLINE void x_from_z(const Groups& z, Groups& x) {
  x.g[0] =
      (z.g[2] ^ s7(z.b(0x0))) ^ ((s5(z.b(0x5)) ^ s6(z.b(0x7))) ^ (s7(z.b(0x4)) ^ s8(z.b(0x6))));
  x.g[1] =
      (z.g[0] ^ s8(z.b(0x2))) ^ ((s5(x.b(0x0)) ^ s6(x.b(0x2))) ^ (s7(x.b(0x1)) ^ s8(x.b(0x3))));
  x.g[2] =
      (z.g[1] ^ s5(z.b(0x1))) ^ ((s5(x.b(0x7)) ^ s6(x.b(0x6))) ^ (s7(x.b(0x5)) ^ s8(x.b(0x4))));
  x.g[3] =
      (z.g[3] ^ s6(z.b(0x3))) ^ ((s5(x.b(0xA)) ^ s6(x.b(0x9))) ^ (s7(x.b(0xB)) ^ s8(x.b(0x8))));
}

// The subkey formulas of section 2.4 in the RFC's order: Ki = S5[a] ^ S6[b] ^ S7[c] ^ S8[d] ^
// S(box)[e] over bytes of z or x, as marked. The known answers of RFC 2144 Appendix B check every
// one.
struct SubkeyTerms {
  unsigned char a, b, c, d, box, e;
};
constexpr SubkeyTerms kSubkeyTerms[16] = {
    {0x8, 0x9, 0x7, 0x6, 5, 0x2}, {0xA, 0xB, 0x5, 0x4, 6, 0x6},  // K1, K2: z
    {0xC, 0xD, 0x3, 0x2, 7, 0x9}, {0xE, 0xF, 0x1, 0x0, 8, 0xC},  // K3, K4: z
    {0x3, 0x2, 0xC, 0xD, 5, 0x8}, {0x1, 0x0, 0xE, 0xF, 6, 0xD},  // K5, K6: x
    {0x7, 0x6, 0x8, 0x9, 7, 0x3}, {0x5, 0x4, 0xA, 0xB, 8, 0x7},  // K7, K8: x
    {0x3, 0x2, 0xC, 0xD, 5, 0x9}, {0x1, 0x0, 0xE, 0xF, 6, 0xC},  // K9, K10: z
    {0x7, 0x6, 0x8, 0x9, 7, 0x2}, {0x5, 0x4, 0xA, 0xB, 8, 0x6},  // K11, K12: z
    {0x8, 0x9, 0x7, 0x6, 5, 0x3}, {0xA, 0xB, 0x5, 0x4, 6, 0x7},  // K13, K14: x
    {0xC, 0xD, 0x3, 0x2, 7, 0x8}, {0xE, 0xF, 0x1, 0x0, 8, 0xD},  // K15, K16: x
};

// Unrolled at compile time, so that every index is a constant.
template <int I, int End, typename Put>
CIPHERKIT_FORCE_INLINE void subkeys(const Groups& g, Put& put) {
  if constexpr (I < End) {
    constexpr SubkeyTerms t = kSubkeyTerms[I];
    put(I, s5(g.b(t.a)) ^ s6(g.b(t.b)) ^ s7(g.b(t.c)) ^ s8(g.b(t.d)) ^
               cast_sboxes[t.box - 1][g.b(t.e)]);
    subkeys<I + 1, End>(g, put);
  }
}

// The step that section 2.4 applies twice: the first gives K1..K16 and the second, carrying on
// from the x the first leaves, K17..K32.
template <typename Put>
CIPHERKIT_FORCE_INLINE void schedule_step(Groups& x, Put put) {
  Groups z;
  z_from_x(x, z);
  subkeys<0, 4>(z, put);
  x_from_z(z, x);
  subkeys<4, 8>(x, put);
  z_from_x(x, z);
  subkeys<8, 12>(z, put);
  x_from_z(z, x);
  subkeys<12, 16>(x, put);
}

// The subkeys go straight into the record, so that no copy of them is left behind. Inlined into
// each caller, so that the compiler sees a working key's constant groups.
CIPHERKIT_FORCE_INLINE void schedule_from(Groups x, cast_key_st* schedule) {
  cast_key_st::round_key_st* const rk = schedule->round_keys;
  schedule_step(x, [rk](int i, std::uint32_t k) { rk[i].mask_key = k; });
  schedule_step(x, [rk](int i, std::uint32_t k) { rk[i].rotate_amount = stored_rotation(k); });
}

void make_schedule(cast_key_st* schedule, int length, const unsigned char* key) {
  // Zero padding and 12 rounds for keys of up to 80 bits follow RFC 2144 section 2.5.
  const int n = length > 16 ? 16 : (length > 0 ? length : 0);
  if (n == 8) {
    // The exported key operation's length. With x8..xF known to be zero, the first z0z1z2z3 is
    // x0x1x2x3 and a constant, and four more lookups read fixed entries, which shortens the
    // schedule's chain of lookups.
    const Groups x = {{load_u32_be(key), load_u32_be(key + 4), 0, 0}};
    schedule->twelve_rounds = 1;
    schedule_from(x, schedule);
    return;
  }
  Groups x;
  if (n == 16) {
    x = {{load_u32_be(key), load_u32_be(key + 4), load_u32_be(key + 8), load_u32_be(key + 12)}};
  } else {
    unsigned char padded[16] = {};
    for (int i = 0; i < n; ++i) padded[i] = key[i];
    x = {{load_u32_be(padded), load_u32_be(padded + 4), load_u32_be(padded + 8),
          load_u32_be(padded + 12)}};
    // This is the one array of key material; the rest are plain local values.
    secure_wipe(padded, sizeof padded);
  }
  schedule->twelve_rounds = n <= 10 ? 1 : 0;
  schedule_from(x, schedule);
}

}  // namespace

// The key's working values must not stay on the stack (src/bits.h).
void cast_make_schedule(cast_key_st* schedule, int length, const unsigned char* key) {
  cipherkit::without_stack_residue([=] { make_schedule(schedule, length, key); });
}

// The rounds update l and r in turn, so no swap is needed, and the output is (R, L).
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
  store_u32_host(block, r);
  store_u32_host(block + 4, l);
}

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
