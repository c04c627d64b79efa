// The keyed block ciphers of cipherkit_block.h: published vectors given as the standards print
// them, so the header's block mapping is checked on every host, plus prepared schedules,
// in-place and multi-block use, and blocks as block pairs.
#include <cipherkit_block.h>
#include <gtest/gtest.h>

#include <memory>

#include "cast/cast.h"
#include "rc5/rc5.h"
#include "support/test_support.h"

namespace {

using cipherkit_client::Bytes;
using cipherkit_client::hex;
using cipherkit_client::to_hex;

struct Case {
  const char* name;
  const char* plaintext;
  const char* ciphertext;
  std::unique_ptr<cipherkit::BlockCipher> (*make)(IEncrypt&, const Bytes& key);
  const char* key;
};

std::unique_ptr<cipherkit::BlockCipher> make_des(IEncrypt& e, const Bytes& k) {
  return std::make_unique<cipherkit::Des>(e, k.data());
}
std::unique_ptr<cipherkit::BlockCipher> make_tdes(IEncrypt& e, const Bytes& k) {
  return std::make_unique<cipherkit::TripleDes>(e, k.data(), k.data() + 8, k.data() + 16);
}
std::unique_ptr<cipherkit::BlockCipher> make_rc5(IEncrypt& e, const Bytes& k) {
  return std::make_unique<cipherkit::Rc5>(e, k.data());
}
std::unique_ptr<cipherkit::BlockCipher> make_idea(IEncrypt& e, const Bytes& k) {
  return std::make_unique<cipherkit::Idea>(e, k.data());
}
std::unique_ptr<cipherkit::BlockCipher> make_cast(IEncrypt& e, const Bytes& k) {
  return std::make_unique<cipherkit::Cast128>(e, k.data());
}
// RFC 2144's longer keys go through a schedule prepared by the internal routine.
std::unique_ptr<cipherkit::BlockCipher> make_cast_any(IEncrypt& e, const Bytes& k) {
  cast_key_st ks;
  cast_make_schedule(&ks, static_cast<int>(k.size()), k.data());
  return std::make_unique<cipherkit::Cast128>(e, ks);
}
std::unique_ptr<cipherkit::BlockCipher> make_rc5_16_rounds(IEncrypt& e, const Bytes& k) {
  rc5_key_st ks;
  rc5_make_schedule(&ks, static_cast<int>(k.size()), k.data(), 16);
  return std::make_unique<cipherkit::Rc5>(e, ks);
}

const Case kCases[] = {
    {"des FIPS 46 example", "0123456789ABCDEF", "85E813540F0AB405", make_des, "133457799BBCDFF1"},
    {"3des SP 800-67", "5468652071756663", "A826FD8CE53B855F", make_tdes,
     "0123456789ABCDEF23456789ABCDEF01456789ABCDEF0123"},
    {"rc5 Rivest 2", "21A5DBEE154B8F6D", "F7C013AC5B2B8952", make_rc5,
     "915F4619BE41B2516355A50110A9CE91"},
    {"idea Lai-Massey", "0000000100020003", "11FBED2B01986DE5", make_idea,
     "00010002000300040005000600070008"},
    {"cast 40-bit, zero-padded", "0123456789ABCDEF", "7AC816D16E9B302E", make_cast,
     "0123456712000000"},
    {"cast 128-bit schedule", "0123456789ABCDEF", "238B4FE5847E44B2", make_cast_any,
     "0123456712345678234567893456789A"},
    {"cast 80-bit schedule", "0123456789ABCDEF", "EB6A711A2C02271B", make_cast_any,
     "01234567123456782345"},
};

TEST(BlockCipher, PublishedVectorsBothWays) {
  CEncrypt object;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto cipher = c.make(object, hex(c.key));
    const Bytes plain = hex(c.plaintext);
    Bytes out(8);
    cipher->encrypt(plain.data(), out.data(), 1);
    EXPECT_EQ(to_hex(out), c.ciphertext);
    cipher->decrypt(out.data(), out.data(), 1);  // in place
    EXPECT_EQ(to_hex(out), c.plaintext);
    // The same block as a block pair.
    cipherkit::BlockPair pair = cipherkit::to_block_pair(plain.data(), cipher->word_order());
    cipher->encrypt_pair(pair);
    cipherkit::from_block_pair(pair, cipher->word_order(), out.data());
    EXPECT_EQ(to_hex(out), c.ciphertext);
    cipher->decrypt_pair(pair);
    cipherkit::from_block_pair(pair, cipher->word_order(), out.data());
    EXPECT_EQ(to_hex(out), c.plaintext);
  }
}

TEST(BlockCipher, ManyBlocksEqualOneAtATime) {
  CEncrypt object;
  cipherkit_client::Rng rng(7);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto cipher = c.make(object, hex(c.key));
    const Bytes plain = rng.bytes(8 * 37);
    Bytes all(plain.size());
    cipher->encrypt(plain.data(), all.data(), 37);
    for (std::size_t i = 0; i < 37; ++i) {
      Bytes one(8);
      cipher->encrypt(plain.data() + 8 * i, one.data(), 1);
      ASSERT_EQ(one, Bytes(all.begin() + 8 * i, all.begin() + 8 * i + 8)) << "block " << i;
    }
    cipher->decrypt(all.data(), all.data(), 37);
    EXPECT_EQ(all, plain);
  }
}

TEST(BlockCipher, Rc5ScheduleKeepsItsRounds) {
  // 16 rounds differ from the 12 that the 16-byte constructor gives, and still invert.
  CEncrypt object;
  const Bytes key = hex("915F4619BE41B2516355A50110A9CE91");
  const Bytes plain = hex("21A5DBEE154B8F6D");
  Bytes twelve(8), sixteen(8);
  make_rc5(object, key)->encrypt(plain.data(), twelve.data(), 1);
  const auto rc5_16 = make_rc5_16_rounds(object, key);
  rc5_16->encrypt(plain.data(), sixteen.data(), 1);
  EXPECT_NE(twelve, sixteen);
  rc5_16->decrypt(sixteen.data(), sixteen.data(), 1);
  EXPECT_EQ(sixteen, plain);
}

TEST(BlockPair, MappingFromBytes) {
  const unsigned char b[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  const cipherkit::BlockPair le = cipherkit::to_block_pair(b, cipherkit::WordOrder::little_endian);
  const cipherkit::BlockPair be = cipherkit::to_block_pair(b, cipherkit::WordOrder::big_endian);
  EXPECT_EQ(le.word[0], 0x67452301u);
  EXPECT_EQ(le.word[1], 0xEFCDAB89u);
  EXPECT_EQ(be.word[0], 0x01234567u);
  EXPECT_EQ(be.word[1], 0x89ABCDEFu);
  unsigned char back[8];
  for (const auto order : {cipherkit::WordOrder::little_endian, cipherkit::WordOrder::big_endian}) {
    cipherkit::from_block_pair(cipherkit::to_block_pair(b, order), order, back);
    EXPECT_EQ(Bytes(back, back + 8), Bytes(b, b + 8));
  }
}

}  // namespace
