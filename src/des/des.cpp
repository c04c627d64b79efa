// DES key schedule and single-block transform (FIPS 46-3).
// SPDX-License-Identifier: MIT
#include "des/des.h"

#include "bits.h"
#include "des/des_pass.h"

using cipherkit::bytes_of;
using cipherkit::load_u32_host;
using cipherkit::store_u32_host;
using cipherkit::des::exchange;

namespace {

// PC-2 for one round, leaving subkey bits 1-24 in s and 25-48 in t (layout in des_tables.cpp).
inline void select_subkey(std::uint32_t c, std::uint32_t d, std::uint32_t& s, std::uint32_t& t) {
  const std::uint32_t* kb = des_key_bit_table;
  s = kb[0 * 64 + std::size_t{c & 0x3F}] |
      kb[1 * 64 + std::size_t{((c >> 6) & 0x03) | ((c >> 7) & 0x3C)}] |
      kb[2 * 64 + std::size_t{((c >> 13) & 0x0F) | ((c >> 14) & 0x30)}] |
      kb[3 * 64 + std::size_t{((c >> 20) & 0x01) | ((c >> 21) & 0x06) | ((c >> 22) & 0x38)}];
  t = kb[4 * 64 + std::size_t{d & 0x3F}] |
      kb[5 * 64 + std::size_t{((d >> 7) & 0x03) | ((d >> 8) & 0x3C)}] |
      kb[6 * 64 + std::size_t{(d >> 15) & 0x3F}] |
      kb[7 * 64 + std::size_t{((d >> 21) & 0x0F) | ((d >> 22) & 0x30)}];
}

void make_schedule(const unsigned char* key, DES_ks* schedule) {
  std::uint32_t c = cipherkit::load_u32_le(key);
  std::uint32_t d = cipherkit::load_u32_le(key + 4);

  // PC-1 by exchange steps: c = C0 and d = D0 afterwards, as 28-bit values with register bit 1
  // at bit 0. The parity bits drop out.
  exchange(d, c, 4, 0x0F0F0F0F);
  std::uint32_t t = ((c << 18) ^ c) & 0xCCCC0000;
  c ^= t ^ (t >> 18);
  t = ((d << 18) ^ d) & 0xCCCC0000;
  d ^= t ^ (t >> 18);
  exchange(d, c, 1, 0x55555555);
  exchange(c, d, 8, 0x00FF00FF);
  exchange(d, c, 1, 0x55555555);
  d = ((d & 0x00FF0000) >> 16) | (d & 0x0000FF00) | ((d & 0x000000FF) << 16) |
      ((c & 0xF0000000) >> 4);
  c &= 0x0FFFFFFF;

  // The standard's left shift is a right rotation here, since register bit 1 is the least
  // significant. Each subkey is stored in the layout that f_xor (des_pass.h) indexes directly.
  unsigned char* out = bytes_of(schedule);
  for (int pass = 0; pass < 4; ++pass) {
    for (int r = 4 * pass; r < 4 * pass + 4; ++r) {
      const unsigned h = 1 + static_cast<unsigned>(des_shift_flags[r]);
      c = ((c >> h) | (c << (28 - h))) & 0x0FFFFFFF;
      d = ((d >> h) | (d << (28 - h))) & 0x0FFFFFFF;
      std::uint32_t s, u;
      select_subkey(c, d, s, u);
      store_u32_host(out + 8 * r, cipherkit::rotl32((u << 16) | (s & 0x0000FFFF), 2));
      store_u32_host(out + 8 * r + 4, cipherkit::rotl32((s >> 16) | (u & 0xFFFF0000), 6));
    }
  }
}

}  // namespace

// The key's working values must not stay on the stack (src/bits.h).
void des_make_schedule(const unsigned char* key, DES_ks* schedule) {
  cipherkit::without_stack_residue([=] { make_schedule(key, schedule); });
}

void des_crypt_block(unsigned char* block, const DES_ks* schedule, const std::uint32_t* sp,
                     int encrypt) {
  std::uint32_t w0 = load_u32_host(block);
  std::uint32_t w1 = load_u32_host(block + 4);
  cipherkit::des::initial_permutation(w0, w1);
  if (encrypt != 0)
    cipherkit::des::sixteen_rounds<true>(w0, w1, bytes_of(schedule), bytes_of(sp));
  else
    cipherkit::des::sixteen_rounds<false>(w0, w1, bytes_of(schedule), bytes_of(sp));
  cipherkit::des::final_permutation(w0, w1);
  store_u32_host(block, w0);
  store_u32_host(block + 4, w1);
}
