// White-box checks of the DES tables and of the record layout against a bit-by-bit model of
// FIPS 46-3 written from the standard's own tables (E, S1..S8, P, IP, PC-1, PC-2, shifts).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "bits.h"
#include "cipherkit.h"
#include "client/fips46_tables.h"
#include "des/des.h"
#include "des/des_pass.h"
#include "support/test_support.h"

namespace {

using namespace cipherkit_client;
using namespace cipherkit_test;

// FIPS 46-3's tables, as printed in the standard (bit 1 = leftmost bit).
constexpr auto& kS = cipherkit_client::kDesS;
constexpr auto& kP = cipherkit_client::kDesP;
constexpr auto& kE = cipherkit_client::kDesE;
constexpr auto& kIP = cipherkit_client::kDesIP;
constexpr auto& kPC1 = cipherkit_client::kDesPC1;
constexpr auto& kPC2 = cipherkit_client::kDesPC2;
constexpr auto& kShifts = cipherkit_client::kDesShifts;

// Bit strings as vectors of 0/1, element 0 = the standard's bit 1.
using Bits = std::vector<int>;

Bits bits_of(const Bytes& bytes) {
  Bits out;
  for (unsigned char b : bytes)
    for (int i = 7; i >= 0; --i) out.push_back(b >> i & 1);
  return out;
}

Bytes bytes_of_bits(const Bits& bits) {
  Bytes out(bits.size() / 8);
  for (std::size_t i = 0; i < bits.size(); ++i)
    out[i / 8] = static_cast<unsigned char>(out[i / 8] | bits[i] << (7 - i % 8));
  return out;
}

template <std::size_t N>
Bits permute(const Bits& in, const int (&table)[N]) {
  Bits out(N);
  for (std::size_t i = 0; i < N; ++i) out[i] = in[table[i] - 1];
  return out;
}

// S-box j (0..7) on six bits b1..b6: four output bits, most significant first.
Bits sbox(int j, const int* b) {
  const int value = kS[j][2 * b[0] + b[5]][8 * b[1] + 4 * b[2] + 2 * b[3] + b[4]];
  return {value >> 3 & 1, value >> 2 & 1, value >> 1 & 1, value & 1};
}

// K1..K16 of a key, 48 bits each.
std::vector<Bits> reference_subkeys(const Bytes& key) {
  const Bits cd = permute(bits_of(key), kPC1);
  Bits c(cd.begin(), cd.begin() + 28), d(cd.begin() + 28, cd.end());
  std::vector<Bits> keys;
  for (int n = 0; n < 16; ++n) {
    for (int s = 0; s < kShifts[n]; ++s) {
      c.push_back(c.front());
      c.erase(c.begin());
      d.push_back(d.front());
      d.erase(d.begin());
    }
    Bits joined = c;
    joined.insert(joined.end(), d.begin(), d.end());
    keys.push_back(permute(joined, kPC2));
  }
  return keys;
}

Bits reference_f(const Bits& r, const Bits& k) {
  Bits x = permute(r, kE);
  for (int i = 0; i < 48; ++i) x[i] ^= k[i];
  Bits s;
  for (int j = 0; j < 8; ++j) {
    const Bits out = sbox(j, &x[6 * j]);
    s.insert(s.end(), out.begin(), out.end());
  }
  return permute(s, kP);
}

Bytes reference_des(const Bytes& key, const Bytes& block, bool encrypt) {
  const std::vector<Bits> keys = reference_subkeys(key);
  const Bits ip = permute(bits_of(block), kIP);
  Bits l(ip.begin(), ip.begin() + 32), r(ip.begin() + 32, ip.end());
  for (int n = 0; n < 16; ++n) {
    const Bits f = reference_f(r, keys[encrypt ? n : 15 - n]);
    for (int i = 0; i < 32; ++i) l[i] ^= f[i];
    std::swap(l, r);
  }
  Bits preoutput = r;  // R16 L16
  preoutput.insert(preoutput.end(), l.begin(), l.end());
  Bits out(64);
  for (int i = 0; i < 64; ++i) out[kIP[i] - 1] = preoutput[i];  // FP = IP^-1
  return bytes_of_bits(out);
}

std::uint32_t rotl(std::uint32_t x, int n) { return n == 0 ? x : (x << n) | (x >> (32 - n)); }

// A half block in working form: half-block bit k at word bit k - 1.
std::uint32_t working_word(const Bits& half) {
  std::uint32_t w = 0;
  for (int k = 0; k < 32; ++k) w |= std::uint32_t(half[k]) << k;
  return w;
}

// Subkey group g (1..8) as a number whose least significant bit is the group's first bit.
std::uint32_t group(const Bits& k, int g) {
  std::uint32_t v = 0;
  for (int i = 0; i < 6; ++i) v |= std::uint32_t(k[6 * (g - 1) + i]) << i;
  return v;
}

// The record entry for subkey k in the index-ready layout.
std::array<std::uint32_t, 2> index_ready(const Bits& k) {
  const std::uint32_t first =
      group(k, 1) << 2 | group(k, 3) << 10 | group(k, 5) << 18 | group(k, 7) << 26;
  const std::uint32_t second =
      rotl(group(k, 2) << 2 | group(k, 4) << 10 | group(k, 6) << 18 | group(k, 8) << 26, 4);
  return {first, second};
}

TEST(DesTables, SpTableIsTheSboxesThroughP) {
  for (int j = 0; j < 8; ++j) {
    for (int x = 0; x < 64; ++x) {
      const int b[6] = {x & 1, x >> 1 & 1, x >> 2 & 1, x >> 3 & 1, x >> 4 & 1, x >> 5 & 1};
      Bits s(32, 0);
      const Bits out = sbox(j, b);
      for (int i = 0; i < 4; ++i) s[4 * j + i] = out[i];
      const std::uint32_t expected = rotl(working_word(permute(s, kP)), 3);
      ASSERT_EQ(des_sp_table[64 * j + x], expected) << "sub-table " << j << " entry " << x;
    }
  }
}

TEST(DesTables, KeyBitTableIsPc2) {
  // Index bits of each sub-table: register bits with register bit 1 at 0.
  const int index_bits[8][6] = {{0, 1, 2, 3, 4, 5},       {6, 7, 9, 10, 11, 12},
                                {13, 14, 15, 16, 18, 19}, {20, 22, 23, 25, 26, 27},
                                {0, 1, 2, 3, 4, 5},       {7, 8, 10, 11, 12, 13},
                                {15, 16, 17, 18, 19, 20}, {21, 22, 23, 24, 26, 27}};
  // Byte of s (groups 1-4) or t (groups 5-8) that holds each subkey group.
  const int byte_of_group[8] = {0, 2, 1, 3, 0, 2, 1, 3};
  for (int table = 0; table < 8; ++table) {
    for (int y = 0; y < 64; ++y) {
      std::uint32_t expected = 0;
      for (int k = 0; k < 6; ++k) {
        if (!(y >> k & 1)) continue;
        const int register_bit = index_bits[table][k] + 1 + (table < 4 ? 0 : 28);
        int fed = 0;
        for (int i = 0; i < 48; ++i) {
          if (kPC2[i] != register_bit) continue;
          ++fed;
          expected |= std::uint32_t{1} << (8 * byte_of_group[i / 6] + i % 6);
        }
        ASSERT_EQ(fed, 1) << "register bit " << register_bit << " feeds one subkey bit";
      }
      ASSERT_EQ(des_key_bit_table[64 * table + y], expected) << "sub-table " << table << " y " << y;
    }
  }
}

TEST(DesTables, ShiftFlagsAreTheLeftShiftSchedule) {
  for (int n = 0; n < 16; ++n) EXPECT_EQ(des_shift_flags[n], kShifts[n] - 1) << "round " << n;
}

// The record's layout is a contract: every word is checked against the bit-level schedule.
TEST(DesSchedule, RecordIsIndexReadyForTheWorkedExampleAndRandomKeys) {
  Rng rng(0xDE5CEDu);
  std::vector<Bytes> keys = {hex("133457799BBCDFF1"), hex("0123456789ABCDEF")};
  for (int i = 0; i < 100; ++i) keys.push_back(rng.bytes(8));
  for (const Bytes& key : keys) {
    SCOPED_TRACE(cipherkit_client::to_hex(key));
    DES_ks record;
    des_make_schedule(key.data(), &record);
    const std::vector<Bits> subkeys = reference_subkeys(key);
    for (int n = 0; n < 16; ++n) {
      const std::array<std::uint32_t, 2> expected = index_ready(subkeys[n]);
      EXPECT_EQ(record.round_key[n][0], expected[0]) << "K" << n + 1 << " first word";
      EXPECT_EQ(record.round_key[n][1], expected[1]) << "K" << n + 1 << " second word";
    }
  }
  // The worked example's first subkey, written out: 000110 110000 001011 101111 111111 000111
  // 000001 110010.
  DES_ks record;
  des_make_schedule(hex("133457799BBCDFF1").data(), &record);
  EXPECT_EQ(record.round_key[0][0], 0x80FCD060u);
  EXPECT_EQ(record.round_key[0][1], 0xCE0F40C4u);
}

TEST(DesBlock, MatchesTheBitLevelModel) {
  CEncrypt object;
  IEncrypt& cipher = object;
  Rng rng(46);
  for (int i = 0; i < 200; ++i) {
    const Bytes key = rng.bytes(8), plain = rng.bytes(8);
    SCOPED_TRACE(cipherkit_client::to_hex(key) + " " + cipherkit_client::to_hex(plain));
    DES_ks record;
    cipher.DES_set_key(key.data(), &record);
    Block block = block_le(plain);
    cipher.DES_encrypt1(block.bytes(), &record, 1);
    EXPECT_EQ(bytes_le(block), reference_des(key, plain, true));
    block = block_le(plain);
    cipher.DES_encrypt1(block.bytes(), &record, 0);
    EXPECT_EQ(bytes_le(block), reference_des(key, plain, false));
  }
}

// The sixteen-round pass that triple DES runs between one IP and one FP works on the working
// form: IP's output (word 0 = R0, word 1 = L0) in, the preoutput (word 0 = L16, word 1 = R16)
// out, half-block bit k at word bit k - 1.
TEST(DesBlock, RoundsPassWorksOnTheWorkingForm) {
  Rng rng(47);
  for (int i = 0; i < 50; ++i) {
    const Bytes key = rng.bytes(8), plain = rng.bytes(8);
    DES_ks record;
    des_make_schedule(key.data(), &record);
    const unsigned char* subkeys = cipherkit::bytes_of(&record);
    const unsigned char* sp = cipherkit::bytes_of(des_sp_table);
    const Bits ip = permute(bits_of(plain), kIP);
    std::uint32_t w0 = working_word(Bits(ip.begin() + 32, ip.end()));
    std::uint32_t w1 = working_word(Bits(ip.begin(), ip.begin() + 32));
    cipherkit::des::sixteen_rounds<true>(w0, w1, subkeys, sp);
    // The expected preoutput is IP applied to the ciphertext.
    const Bits out = permute(bits_of(reference_des(key, plain, true)), kIP);
    EXPECT_EQ(w0, working_word(Bits(out.begin() + 32, out.end())));
    EXPECT_EQ(w1, working_word(Bits(out.begin(), out.begin() + 32)));
    cipherkit::des::sixteen_rounds<false>(w0, w1, subkeys, sp);
    EXPECT_EQ(w0, working_word(Bits(ip.begin() + 32, ip.end())));
    EXPECT_EQ(w1, working_word(Bits(ip.begin(), ip.begin() + 32)));
  }
}

}  // namespace
