// IDEA: known answers through IEncrypt, the arithmetic at its edges, the layout of both key
// schedules, and round trips.
#include "idea/idea.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "cipherkit.h"
#include "support/test_support.h"

namespace {

using namespace cipherkit_test;

// (.) straight from its definition: multiplication modulo 65537 with 0 standing for 65536.
std::uint32_t reference_mul(std::uint32_t a, std::uint32_t b) {
  // The product needs 64 bits: 0 (.) 0 is 65536 * 65536 = 2^32, which would wrap to 0 in 32 bits
  // instead of leaving remainder 1.
  const std::uint64_t x = a ? a : 65536, y = b ? b : 65536;
  // The mask turns a remainder of 65536 back into its stored form 0, as for 0 (.) 1.
  return static_cast<std::uint32_t>(x * y % 65537) & 0xFFFF;
}

// Words are numbered row by row, six to a row: 51 is [8][3], the last subkey used, while 52 and 53
// are the spare words [8][4] and [8][5].
std::uint32_t flat(const idea_key_st& record, int i) { return record.subkeys[i / 6][i % 6]; }

// Calls go through the IEncrypt reference, so the tests use the interface rather than the concrete
// class. The helpers take records by value: a test can pass a const record although the cipher
// calls are given a non-const pointer, and its own copy cannot change.
class IdeaTest : public ::testing::Test {
 protected:
  CEncrypt object_;
  IEncrypt& cipher_ = object_;

  idea_key_st encrypt_key(const Bytes& key) {
    idea_key_st record;
    // A known fill makes a word that key setup fails to write visible, instead of leaving it to
    // whatever the stack held.
    std::memset(&record, 0xA5, sizeof record);
    cipher_.idea_set_encrypt_key(key.data(), &record);
    return record;
  }
  idea_key_st decrypt_key(idea_key_st encrypt) {
    idea_key_st record;
    // The derivation does not write the two spare words, so they come back as 0x5A5A5A5A;
    // comparisons of records made here must stop at word 51.
    std::memset(&record, 0x5A, sizeof record);
    cipher_.idea_set_decrypt_key(&encrypt, &record);
    return record;
  }
  Bytes crypt(idea_key_st record, const Bytes& block) {
    Block pair = block_be(block);
    // There is no direction flag: the record alone decides whether this encrypts or decrypts.
    cipher_.idea_encrypt(pair.word, &record);
    return bytes_be(pair);
  }
};

TEST_F(IdeaTest, KnownAnswersAndDecryptionBack) {
  const auto lines = cipherkit_test::read_known_answers("idea.txt");
  ASSERT_GE(lines.size(), 20u);
  for (const cipherkit_test::KnownAnswer& line : lines) {
    SCOPED_TRACE(line.where);
    const idea_key_st enc = encrypt_key(line.key);
    const idea_key_st dec = decrypt_key(enc);
    EXPECT_EQ(to_hex(crypt(enc, line.plain)), to_hex(line.cipher));
    EXPECT_EQ(to_hex(crypt(dec, line.cipher)), to_hex(line.plain));
  }
}

TEST_F(IdeaTest, BlockPairHoldsSubBlocksAsNumbers) {
  // The example of Lai and Massey: key words 1..8, sub-blocks 0, 1, 2, 3.
  idea_key_st enc = encrypt_key(hex("00010002000300040005000600070008"));
  // Each word holds two sub-blocks, the first in the upper half: 0x00020003 is 2 and then 3.
  std::uint32_t pair[2] = {0x00000001u, 0x00020003u};
  cipher_.idea_encrypt(pair, &enc);
  EXPECT_EQ(pair[0], 0x11FBED2Bu);
  EXPECT_EQ(pair[1], 0x01986DE5u);
}

TEST(IdeaArithmetic, MultiplicationEdges) {
  struct Case {
    std::uint32_t a, b, product;
  };
  // Since 65536 is -1 modulo 65537, the edges can be checked by hand: 0 (.) 2 is -2, or 65535, and
  // 65535 (.) 65535 is (-2) * (-2) = 4.
  const Case cases[] = {{0, 0, 1},     {0, 1, 0},     {1, 0, 0},         {0, 2, 65535},
                        {2, 0, 65535}, {1, 1, 1},     {65535, 65535, 4}, {32768, 2, 0},
                        {2, 32768, 0}, {0, 65535, 2}, {65535, 0, 2},     {1, 65535, 65535},
                        {256, 256, 0}};  // 65536 is stored as 0
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " (.) " + std::to_string(c.b));
    EXPECT_EQ(idea_mul(c.a, c.b), c.product);
    // Only the low 16 bits are compared for this form, whereas idea_mul must return a fully
    // reduced value.
    EXPECT_EQ(idea_mul_low16(c.a, c.b) & 0xFFFF, c.product);
  }
}

TEST(IdeaArithmetic, MultiplicationMatchesDefinition) {
  // Every a against operands that reach each branch of the reduction, plus random ones.
  Rng rng(5);
  // The eleven listed values lie around 0, 2^8, 2^15 and 2^16; the remaining 21 slots start as
  // zero and are filled by the loop below.
  std::uint32_t others[32] = {0, 1, 2, 255, 256, 257, 32767, 32768, 32769, 65534, 65535};
  for (int i = 11; i < 32; ++i) others[i] = static_cast<std::uint32_t>(rng.next() >> 48);
  for (std::uint32_t a = 0; a < 65536; ++a) {
    for (std::uint32_t b : others) {
      ASSERT_EQ(idea_mul(a, b), reference_mul(a, b)) << a << " (.) " << b;
    }
  }
}

TEST(IdeaArithmetic, MultiplicationWithAddendMatchesDefinition) {
  // The product-and-sum form used in the block transform, against the definition, with addends
  // that carry beyond 16 bits.
  Rng rng(6);
  std::uint32_t others[32] = {0, 1, 2, 255, 256, 257, 32767, 32768, 32769, 65534, 65535};
  for (int i = 11; i < 32; ++i) others[i] = static_cast<std::uint32_t>(rng.next() >> 48);
  // 0x1FFFE is the sum of two words of 0xFFFF. With a product of 3 the total is 0x20001, and its
  // low half, 1, is what the sum must show.
  const std::uint32_t addends[4] = {0, 1, 0xFFFF, 0x1FFFE};
  for (std::uint32_t a = 0; a < 65536; ++a) {
    for (std::uint32_t b : others) {
      const std::uint32_t product = reference_mul(a, b);
      for (std::uint32_t addend : addends) {
        const IdeaProductSum r = idea_mul_add_low16(a, b, addend);
        ASSERT_EQ(r.product & 0xFFFF, product) << a << " (.) " << b;
        ASSERT_EQ(r.sum & 0xFFFF, (addend + product) & 0xFFFF)
            << a << " (.) " << b << " + " << addend;
      }
    }
  }
}

TEST(IdeaArithmetic, Inverses) {
  EXPECT_EQ(idea_mul_inverse(0), 0u);
  EXPECT_EQ(idea_mul_inverse(1), 1u);
  // 2 * 32769 is 65538, which is 1 modulo 65537.
  EXPECT_EQ(idea_mul_inverse(2), 32769u);
  EXPECT_EQ(idea_mul_inverse(65535), 32768u);
  EXPECT_EQ(idea_mul_inverse(32768), 65535u);
  EXPECT_EQ(idea_add_inverse(0), 0u);
  EXPECT_EQ(idea_add_inverse(1), 65535u);
  EXPECT_EQ(idea_add_inverse(65535), 1u);
  // 65537 is prime, so each of the 65536 values, with 0 read as 65536, has an inverse and none
  // needs to be skipped.
  for (std::uint32_t x = 0; x < 65536; ++x) {
    const std::uint32_t inverse = idea_mul_inverse(x);
    ASSERT_LT(inverse, 65536u) << x;
    ASSERT_EQ(idea_mul(x, inverse), 1u) << x;
  }
}

// Bit n (0 = most significant) of the 128-bit key.
unsigned key_bit(const Bytes& key, unsigned n) { return key[n / 8] >> (7 - n % 8) & 1; }

TEST_F(IdeaTest, EncryptionScheduleIsTheRotatedKey) {
  // Group g of eight words is the key rotated left by 25 * g bits; words 52 and 53 (the spare
  // words) are words 4 and 5 of the key rotated by 150 bits.
  Rng rng(55);
  for (int trial = 0; trial < 20; ++trial) {
    const Bytes key = trial == 0 ? hex("0123456789ABCDEFFEDCBA9876543210") : rng.bytes(16);
    const idea_key_st enc = encrypt_key(key);
    for (unsigned i = 0; i < 54; ++i) {
      // Word 9 is in group 1: rotation 25, first bit 25 + 16 = 41. Word 52 starts at 150 + 64 =
      // 214, which the modulo below wraps to bit 86.
      const unsigned rotation = 25 * (i / 8), first_bit = rotation + 16 * (i % 8);
      std::uint32_t expected = 0;
      for (unsigned t = 0; t < 16; ++t)
        expected = expected << 1 | key_bit(key, (first_bit + t) % 128);
      ASSERT_EQ(flat(enc, static_cast<int>(i)), expected) << "word " << i << " key " << to_hex(key);
    }
  }
}

TEST_F(IdeaTest, DecryptionScheduleLayout) {
  const idea_key_st enc = encrypt_key(hex("2BB5335F090E4CAC1E0E234653FB9E4B"));
  const idea_key_st dec = decrypt_key(enc);
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    // Decryption runs the rounds backwards, so row i is derived from encryption row 8 - i.
    const std::uint32_t* e = enc.subkeys[8 - i];
    const std::uint32_t* d = dec.subkeys[i];
    EXPECT_EQ(d[0], idea_mul_inverse(e[0]));
    EXPECT_EQ(d[3], idea_mul_inverse(e[3]));
    if (i == 0 || i == 8) {  // next to the output transformation: addends in their own columns
      EXPECT_EQ(d[1], idea_add_inverse(e[1]));
      EXPECT_EQ(d[2], idea_add_inverse(e[2]));
    } else {
      // The middle two sub-blocks change places between rounds, so in the inner rows the additive
      // subkeys change columns too.
      EXPECT_EQ(d[1], idea_add_inverse(e[2]));
      EXPECT_EQ(d[2], idea_add_inverse(e[1]));
    }
    // Columns 4 and 5 are copied without inversion, and from one row earlier than the others: row
    // 0 takes them from encryption row 7. Row 8 has no such subkeys, only the spare words.
    if (i < 8) {
      EXPECT_EQ(d[4], enc.subkeys[7 - i][4]);
      EXPECT_EQ(d[5], enc.subkeys[7 - i][5]);
    }
  }
}

TEST_F(IdeaTest, AllZeroKey) {
  idea_key_st enc = encrypt_key(Bytes(16, 0));
  idea_key_st dec;
  std::memset(&dec, 0x77, sizeof dec);
  cipher_.idea_set_decrypt_key(&enc, &dec);
  for (int i = 0; i < 54; ++i) EXPECT_EQ(flat(enc, i), 0u) << "encryption word " << i;
  // Stops at 52 because the spare words still hold the 0x77 fill.
  for (int i = 0; i < 52; ++i) EXPECT_EQ(flat(dec, i), 0u) << "decryption word " << i;
  // Every subkey 0 is its own inverse, so the cipher is an involution under this key.
  Rng rng(0);
  for (int i = 0; i < 16; ++i) {
    const Bytes block = rng.bytes(8);
    EXPECT_EQ(to_hex(crypt(enc, crypt(enc, block))), to_hex(block));
  }
}

TEST_F(IdeaTest, SpareWordsAreNeitherReadNorWrittenByDerivation) {
  const Bytes key = hex("3A984E2000195DB32EE501C8C47CEA60"), block = hex("0102030405060708");
  idea_key_st enc = encrypt_key(key);
  const idea_key_st enc_before = enc;
  idea_key_st dec;
  std::memset(&dec, 0xC3, sizeof dec);
  cipher_.idea_set_decrypt_key(&enc, &dec);
  EXPECT_EQ(std::memcmp(&enc, &enc_before, sizeof enc), 0) << "encryption record changed";
  // The fill surviving here shows that the derivation did not write the spare words.
  EXPECT_EQ(dec.subkeys[8][4], 0xC3C3C3C3u);
  EXPECT_EQ(dec.subkeys[8][5], 0xC3C3C3C3u);

  const Bytes cipher = crypt(enc, block);
  idea_key_st enc_spare = enc, dec_spare = dec;
  // Both records get spare values unlike their present ones; if the transform read them, the
  // results below would differ.
  enc_spare.subkeys[8][4] = dec_spare.subkeys[8][4] = 0xFFFFFFFFu;
  enc_spare.subkeys[8][5] = dec_spare.subkeys[8][5] = 0x12345678u;
  EXPECT_EQ(to_hex(crypt(enc_spare, block)), to_hex(cipher));
  EXPECT_EQ(to_hex(crypt(dec_spare, cipher)), to_hex(block));
  // The derivation reads no spare word either.
  idea_key_st dec_from_spare;
  // The same fill as for dec is required, because the comparison covers the whole record, spare
  // words included.
  std::memset(&dec_from_spare, 0xC3, sizeof dec_from_spare);
  cipher_.idea_set_decrypt_key(&enc_spare, &dec_from_spare);
  EXPECT_EQ(std::memcmp(&dec_from_spare, &dec, sizeof dec), 0);
}

// Both inversions undo themselves, as do the row reversal and the column swap: encryption row 2
// goes to row 6 and back to row 2.
TEST_F(IdeaTest, DerivingTwiceGivesTheEncryptionSubkeysBack) {
  Rng rng(21);
  for (int trial = 0; trial < 50; ++trial) {
    idea_key_st enc = encrypt_key(rng.bytes(16));
    idea_key_st dec = decrypt_key(enc);
    idea_key_st again = decrypt_key(dec);
    for (int i = 0; i < 52; ++i) ASSERT_EQ(flat(again, i), flat(enc, i)) << "word " << i;
  }
}

TEST_F(IdeaTest, DerivationInPlaceEqualsDerivationIntoAnotherRecord) {
  Rng rng(8);
  for (int trial = 0; trial < 50; ++trial) {
    idea_key_st record = encrypt_key(rng.bytes(16));
    // Must be derived before the in-place call overwrites its source; decrypt_key works on a copy,
    // so record still holds the encryption subkeys afterwards.
    const idea_key_st separate = decrypt_key(record);
    const std::uint32_t spare[2] = {record.subkeys[8][4], record.subkeys[8][5]};
    // Source and destination overlap completely. Row 0 is made from row 8 and row 8 from row 0, so
    // a plain row-by-row write would destroy subkeys still to be read.
    cipher_.idea_set_decrypt_key(&record, &record);
    // The spare words are left out because separate holds the fixture's fill there, while record
    // keeps its encryption values, checked below.
    for (int i = 0; i < 52; ++i) ASSERT_EQ(flat(record, i), flat(separate, i)) << "word " << i;
    EXPECT_EQ(record.subkeys[8][4], spare[0]);
    EXPECT_EQ(record.subkeys[8][5], spare[1]);
  }
}

TEST_F(IdeaTest, SeededSweepRoundTrips) {
  const std::uint64_t seed = 0x1DEA;
  Rng rng(seed);
  for (int trial = 0; trial < 500; ++trial) {
    const Bytes key = rng.bytes(16);
    const idea_key_st enc = encrypt_key(key);
    const idea_key_st dec = decrypt_key(enc);
    // Sub-blocks all 0 and all 65535 first, then random blocks.
    for (int b = 0; b < 6; ++b) {
      // Two fixed blocks and four random ones for each key make 3000 round trips in all.
      const Bytes block = b == 0 ? Bytes(8, 0x00) : b == 1 ? Bytes(8, 0xFF) : rng.bytes(8);
      const Bytes cipher = crypt(enc, block);
      ASSERT_EQ(to_hex(crypt(dec, cipher)), to_hex(block))
          << "seed " << seed << " key " << to_hex(key) << " cipher " << to_hex(cipher);
    }
  }
}

}  // namespace
