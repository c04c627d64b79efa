// IDEA key schedules and block transform, after X. Lai and J. Massey's description of the
// cipher.
// SPDX-License-Identifier: MIT
#include "idea/idea.h"

#include "bits.h"

namespace {

constexpr std::uint32_t kLow16 = 0xFFFFu;

// The sub-blocks are meaningful in their low 16 bits only.
CIPHERKIT_FORCE_INLINE void idea_round(std::uint32_t& x1, std::uint32_t& x2, std::uint32_t& x3,
                                       std::uint32_t& x4, const std::uint32_t* k) {
  // Critical path first: X1 feeds three multiplications in a row, X4 only one.
  const std::uint32_t a = idea_mul_low16(x1 & kLow16, k[0]);
  const std::uint32_t c = x3 + k[2];
  const std::uint32_t b = x2 + k[1];
  const std::uint32_t d = idea_mul_low16(x4 & kLow16, k[3]);
  const IdeaProductSum e = idea_mul_add_low16((a ^ c) & kLow16, k[4], b ^ d);  // E, (B ^ D) + E
  const std::uint32_t f = idea_mul_low16(e.sum & kLow16, k[5]);
  const std::uint32_t g = e.product + f;
  x1 = a ^ f;
  x2 = c ^ f;  // the middle sub-blocks change places
  x3 = b ^ g;
  x4 = d ^ g;
}

// Words I..53 of the encryption schedule, I >= 8. Each group of eight words is the previous
// group, as a 128-bit number, rotated left by 25 bits. The spare words fill out the seventh
// group. With constant indices the compiler keeps the words just written in registers instead of
// reloading them.
template <unsigned I>
CIPHERKIT_FORCE_INLINE void expand_key_from(idea_key_st* s) {
  constexpr unsigned previous = I - I % 8 - 8;
  constexpr unsigned high = previous + (I + 1) % 8;
  constexpr unsigned low = previous + (I + 2) % 8;
  s->subkeys[I / 6][I % 6] =
      ((s->subkeys[high / 6][high % 6] << 9) | (s->subkeys[low / 6][low % 6] >> 7)) & kLow16;
  if constexpr (I < 53) expand_key_from<I + 1>(s);
}

}  // namespace

std::uint32_t idea_mul_inverse(std::uint32_t x) {
  x &= kLow16;
  if (x == 0) return 0;
  // Invariant: c1 * x = u1 and c2 * x = u2 (mod 65537).
  std::int32_t u1 = 65537;
  std::int32_t u2 = static_cast<std::int32_t>(x);
  std::int32_t c1 = 0;
  std::int32_t c2 = 1;
  for (;;) {
    const std::int32_t q = u1 / u2;
    const std::int32_t r = u1 - q * u2;
    if (r == 0) break;  // u2 == gcd == 1
    u1 = u2;
    u2 = r;
    const std::int32_t c = c1 - q * c2;
    c1 = c2;
    c2 = c;
  }
  if (c2 < 0) c2 += 65537;
  return static_cast<std::uint32_t>(c2);
}

namespace {

void make_encrypt_schedule(const unsigned char* key, idea_key_st* schedule) {
  for (unsigned i = 0; i < 8; ++i) {
    schedule->subkeys[i / 6][i % 6] = cipherkit::load_u16_be(key + 2 * i);
  }
  expand_key_from<8>(schedule);
}

void make_decrypt_schedule(const idea_key_st* encrypt, idea_key_st* decrypt) {
  // Everything here is key material, since the first eight subkeys are the key itself, so it is
  // kept in one place and wiped once at the end.
  struct {
    std::uint32_t z[9][6];
    std::uint32_t prefix[18];
  } work;
  auto& z = work.z;
  auto& prefix = work.prefix;

  // All 52 subkeys are read before any is written, so that decrypt may equal encrypt.
  for (unsigned r = 0; r < 8; ++r) {
    for (unsigned c = 0; c < 6; ++c) z[r][c] = encrypt->subkeys[r][c];
  }
  for (unsigned c = 0; c < 4; ++c) z[8][c] = encrypt->subkeys[8][c];

  // m(2i) and m(2i + 1) are the multipliers of encryption row 8 - i, whose inverses go to
  // columns 0 and 3 of decryption row i. All 18 are inverted at the cost of one Euclidean
  // inversion (Montgomery's simultaneous inversion). Every 16-bit value, 0 included, is
  // invertible under (.), so no factor needs special treatment.
  const auto m = [&z](unsigned j) { return z[8 - j / 2][3 * (j % 2)]; };
  const auto inverse = [decrypt](unsigned j) -> std::uint32_t& {
    return decrypt->subkeys[j / 2][3 * (j % 2)];
  };
  prefix[0] = m(0);
  for (unsigned j = 1; j < 18; ++j) prefix[j] = idea_mul(prefix[j - 1], m(j));
  std::uint32_t t = idea_mul_inverse(prefix[17]);
  for (unsigned j = 17; j > 0; --j) {
    inverse(j) = idea_mul(t, prefix[j - 1]);
    t = idea_mul(t, m(j));
  }
  inverse(0) = t;

  // Decryption row i undoes encryption row 8 - i. The round exchanges the middle sub-blocks, so
  // rows 1..7 take the addends exchanged, while rows 0 and 8 meet the output transformation's
  // order. The MA structure is its own inverse, so its subkeys only move.
  for (unsigned i = 0; i < 9; ++i) {
    const std::uint32_t* e = z[8 - i];
    const bool exchange = i != 0 && i != 8;
    decrypt->subkeys[i][1] = idea_add_inverse(exchange ? e[2] : e[1]);
    decrypt->subkeys[i][2] = idea_add_inverse(exchange ? e[1] : e[2]);
    if (i < 8) {
      decrypt->subkeys[i][4] = z[7 - i][4];
      decrypt->subkeys[i][5] = z[7 - i][5];
    }
  }
  cipherkit::secure_wipe(&work, sizeof work);
}

}  // namespace

// The key's working values must not stay on the stack (src/bits.h).
void idea_make_encrypt_schedule(const unsigned char* key, idea_key_st* schedule) {
  cipherkit::without_stack_residue([=] { make_encrypt_schedule(key, schedule); });
}

void idea_make_decrypt_schedule(const idea_key_st* encrypt, idea_key_st* decrypt) {
  cipherkit::without_stack_residue([=] { make_decrypt_schedule(encrypt, decrypt); });
}

void idea_crypt_block(std::uint32_t* block, const idea_key_st* schedule) {
  // The pair is only ever accessed as bytes, so it may lie at any address.
  unsigned char* bytes = static_cast<unsigned char*>(static_cast<void*>(block));
  const std::uint32_t w0 = cipherkit::load_u32_host(bytes);
  const std::uint32_t w1 = cipherkit::load_u32_host(bytes + 4);
  std::uint32_t x1 = w0 >> 16;
  std::uint32_t x2 = w0;  // the higher bits are cut before use
  std::uint32_t x3 = w1 >> 16;
  std::uint32_t x4 = w1;

  const std::uint32_t(*row)[6] = schedule->subkeys;
  idea_round(x1, x2, x3, x4, *row++);
  idea_round(x1, x2, x3, x4, *row++);
  idea_round(x1, x2, x3, x4, *row++);
  idea_round(x1, x2, x3, x4, *row++);
  idea_round(x1, x2, x3, x4, *row++);
  idea_round(x1, x2, x3, x4, *row++);
  idea_round(x1, x2, x3, x4, *row++);
  idea_round(x1, x2, x3, x4, *row++);

  // Taking X3 before X2 in the output transformation undoes round 8's exchange.
  const std::uint32_t* k = *row;
  const std::uint32_t y1 = idea_mul_low16(x1 & kLow16, k[0]);
  const std::uint32_t y2 = x3 + k[1];
  const std::uint32_t y3 = x2 + k[2];
  const std::uint32_t y4 = idea_mul_low16(x4 & kLow16, k[3]);
  cipherkit::store_u32_host(bytes, (y1 << 16) | (y2 & kLow16));
  cipherkit::store_u32_host(bytes + 4, (y3 << 16) | (y4 & kLow16));
}
