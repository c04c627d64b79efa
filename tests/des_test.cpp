// DES through IEncrypt: known answers of NIST SP 800-17, the direction flag, parity, weak keys,
// the complement property, and what the operations may and may not touch in memory.
#include "des/des.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "cipherkit.h"
#include "support/des_fixture.h"
#include "support/test_support.h"

namespace {

using namespace cipherkit_client;
using namespace cipherkit_test;

// Exercises DES through the fixture's cipher object. crypt() is the path for the tests of cipher
// properties: it builds a fresh record from the key, loads the input into a Block, runs
// DES_encrypt1 on it in place and returns the block's bytes. Tests of memory effects instead call
// DES_set_key and DES_encrypt1 on records they place themselves. Random inputs come from an Rng
// with a fixed seed in each test.
class Des : public DesFixture {
 protected:
  Bytes crypt(const Bytes& key, const Bytes& in, int flag) {
    DES_ks record = schedule(key);
    Block block = block_le(in);
    cipher.DES_encrypt1(block.bytes(), &record, flag);
    return bytes_le(block);
  }
};

// The parameter is a copy, so the caller's bytes stay as they were. The cast drops the bits that
// integer promotion adds: 0x0F becomes 0xF0.
Bytes complement(Bytes b) {
  for (auto& x : b) x = static_cast<unsigned char>(~x);
  return b;
}

bool same_record(const DES_ks& a, const DES_ks& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(Des, KnownAnswersOfSp80017BothDirections) {
  const auto rows = read_known_answers("des_sp800_17.txt");
  // The exact count keeps a missing or shortened vector file from passing as an empty loop.
  ASSERT_EQ(rows.size(), 235u);
  for (const KnownAnswer& row : rows) {
    SCOPED_TRACE(row.where);
    EXPECT_EQ(to_hex(crypt(row.key, row.plain, 1)), to_hex(row.cipher));
    EXPECT_EQ(to_hex(crypt(row.key, row.cipher, 0)), to_hex(row.plain));
  }
}

TEST_F(Des, EveryNonZeroFlagEncryptsAndZeroDecrypts) {
  const Bytes key = hex("133457799BBCDFF1"), plain = hex("0123456789ABCDEF");
  const Bytes expected = hex("85E813540F0AB405");  // the FIPS 46-3 worked example
  // 2 and INT_MIN have a clear low bit and -1 and INT_MIN are negative, so neither a test of bit 0
  // nor a test for a positive flag would pass here.
  for (int flag : {1, 2, -1, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(flag);
    EXPECT_EQ(crypt(key, plain, flag), expected);
  }
  EXPECT_EQ(crypt(key, expected, 0), plain);
}

TEST_F(Des, ParityBitsDoNotReachTheRecord) {
  Rng rng(1);
  for (int i = 0; i < 50; ++i) {
    Bytes key = rng.bytes(8);
    const DES_ks reference = schedule(key);
    // Bit j of this byte decides whether the low bit of key byte j is flipped; 0x05 flips bytes 0
    // and 2. DES ignores that bit in each key byte.
    const unsigned char parity = static_cast<unsigned char>(rng.next());
    for (int j = 0; j < 8; ++j)
      if (parity >> j & 1) key[j] ^= 1;
    EXPECT_TRUE(same_record(schedule(key), reference)) << to_hex(key);
  }
}

TEST_F(Des, AllZeroKeyBitsGiveAnAllZeroRecord) {
  // The second key sets nothing but the eight parity bits, which the schedule drops.
  for (const char* key : {"0000000000000000", "0101010101010101"}) {
    const DES_ks record = schedule(hex(key));
    for (int n = 0; n < 16; ++n) {
      EXPECT_EQ(record.round_key[n][0], 0u) << key << " entry " << n;
      EXPECT_EQ(record.round_key[n][1], 0u) << key << " entry " << n;
    }
  }
}

// A weak key gives sixteen equal round keys, so encrypting twice restores the block. In a
// semi-weak pair one key's round keys are the other's in reverse order, so encrypting under one
// undoes the other.
TEST_F(Des, WeakKeysAreInvolutionsAndSemiWeakPairsInvertEachOther) {
  Rng rng(2);
  const char* weak[] = {"0101010101010101", "FEFEFEFEFEFEFEFE", "E0E0E0E0F1F1F1F1",
                        "1F1F1F1F0E0E0E0E"};
  const char* semi_weak[][2] = {
      {"01FE01FE01FE01FE", "FE01FE01FE01FE01"}, {"1FE01FE00EF10EF1", "E01FE01FF10EF10E"},
      {"01E001E001F101F1", "E001E001F101F101"}, {"1FFE1FFE0EFE0EFE", "FE1FFE1FFE0EFE0E"},
      {"011F011F010E010E", "1F011F010E010E01"}, {"E0FEE0FEF1FEF1FE", "FEE0FEE0FEF1FEF1"}};
  for (int i = 0; i < 20; ++i) {
    const Bytes plain = rng.bytes(8);
    for (const char* key : weak) {
      EXPECT_EQ(crypt(hex(key), crypt(hex(key), plain, 1), 1), plain) << key;
    }
    for (const auto& pair : semi_weak) {
      EXPECT_EQ(crypt(hex(pair[1]), crypt(hex(pair[0]), plain, 1), 1), plain) << pair[0];
      EXPECT_EQ(crypt(hex(pair[0]), crypt(hex(pair[1]), plain, 1), 1), plain) << pair[1];
    }
  }
}

TEST_F(Des, ComplementingKeyAndPlaintextComplementsTheCiphertext) {
  Rng rng(3);
  for (int i = 0; i < 100; ++i) {
    const Bytes key = rng.bytes(8), plain = rng.bytes(8);
    // Complementing both key and data cancels out in the XOR before the S-boxes, so the round
    // function's output is unchanged and the complement carries through to the ciphertext.
    EXPECT_EQ(crypt(complement(key), complement(plain), 1), complement(crypt(key, plain, 1)))
        << to_hex(key) << " " << to_hex(plain);
  }
}

// A record at an odd address, between guard bytes, whatever the memory held before.
TEST_F(Des, ScheduleWritesAllThirtyTwoWordsAndNothingBeside) {
  const Bytes key = hex("0123456789ABCDEF");
  const DES_ks reference = schedule(key);
  // Several fills are needed because a byte the schedule skipped could match the reference by
  // chance under one of them.
  for (unsigned char fill : {0x00, 0xFF, 0xA5}) {
    for (std::size_t offset : {0, 1, 3}) {
      // Sixteen guard bytes lie on each side, and the offset widens the front: at offset 3 the
      // record starts at byte 19.
      std::vector<unsigned char> memory(16 + offset + sizeof(DES_ks) + 16, fill);
      unsigned char* at = memory.data() + 16 + offset;
      cipher.DES_set_key(key.data(), reinterpret_cast<DES_ks*>(at));
      EXPECT_EQ(std::memcmp(at, &reference, sizeof reference), 0)
          << "fill " << int(fill) << " offset " << offset;
      for (std::size_t i = 0; i < memory.size(); ++i) {
        if (memory.data() + i >= at && memory.data() + i < at + sizeof(DES_ks)) continue;
        ASSERT_EQ(memory[i], fill) << "byte " << i << " outside the record was written";
      }
    }
  }
}

// DES reads its record as bytes, so the record too may lie at any address (blocks at any offset
// are part of every cipher's contract test).
TEST_F(Des, RecordsAtAnyAddress) {
  Rng rng(4);
  const Bytes key = rng.bytes(8), plain = rng.bytes(8);
  const Bytes expected = crypt(key, plain, 1);
  // Eight consecutive offsets cover every alignment relative to an 8-byte boundary.
  for (std::size_t offset = 0; offset < 8; ++offset) {
    SCOPED_TRACE(offset);
    std::vector<unsigned char> memory(8 + offset + sizeof(DES_ks) + 8, 0x5C);
    unsigned char* record = memory.data() + 8 + offset;
    cipher.DES_set_key(key.data(), reinterpret_cast<DES_ks*>(record));
    Block block = block_le(plain);
    cipher.DES_encrypt1(block.bytes(), reinterpret_cast<DES_ks*>(record), 1);
    EXPECT_EQ(bytes_le(block), expected);
    // Decrypts the ciphertext left in the same block, so the plaintext must come back in place.
    cipher.DES_encrypt1(block.bytes(), reinterpret_cast<DES_ks*>(record), 0);
    EXPECT_EQ(bytes_le(block), plain);
    // Scanned after key setup and both block calls, so a stray write by any of them shows up.
    for (std::size_t i = 0; i < memory.size(); ++i) {
      const unsigned char* p = memory.data() + i;
      if (p >= record && p < record + sizeof(DES_ks)) continue;
      ASSERT_EQ(memory[i], 0x5C) << "byte " << i << " outside the record was written";
    }
  }
}

TEST_F(Des, BlockCallsLeaveTheRecordAndTheSpTableUnchanged) {
  // Copied before the first cipher call, key setup included, so the final comparison covers
  // everything the test runs.
  std::vector<std::uint32_t> table(des_sp_table, des_sp_table + 512);
  Rng rng(5);
  DES_ks record = schedule(rng.bytes(8));
  const DES_ks before = record;
  Block block = block_le(rng.bytes(8));
  for (int i = 0; i < 10; ++i) {
    // Even i decrypts and odd i encrypts. The block's value is not checked; it only feeds the next
    // call.
    cipher.DES_encrypt1(block.bytes(), &record, i % 2);
    cipher.DES_encrypt3(block.bytes(), &record, &record, &record);
    cipher.DES_decrypt3(block.bytes(), &record, &record, &record);
  }
  EXPECT_TRUE(same_record(record, before));
  EXPECT_TRUE(std::equal(table.begin(), table.end(), des_sp_table));
}

}  // namespace
