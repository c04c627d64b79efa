// The keyed block ciphers of cipherkit_block.h: published vectors given as the standards print
// them, so the header's block mapping is checked on every host, the library-backed cipher with
// the longer keys, in-place and multi-block use, and blocks as block pairs.
#include <cipherkit_block.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "support/test_support.h"

namespace {

using cipherkit_client::Bytes;
using cipherkit_client::to_hex;
using cipherkit_test::hex;

// The header's classes take a bare key pointer without a length, so a key string in kCases has to
// decode to at least the bytes its class reads; 133457799BBCDFF1 gives the eight of DES.
std::unique_ptr<cipherkit::BlockCipher> make_des(IEncrypt& e, const Bytes& k) {
  return std::make_unique<cipherkit::Des>(e, k.data());
}
std::unique_ptr<cipherkit::BlockCipher> make_tdes(IEncrypt& e, const Bytes& k) {
  // The 24 key bytes are three DES keys in a row: in the SP 800-67 case they are 0123456789ABCDEF,
  // 23456789ABCDEF01 and 456789ABCDEF0123.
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
// RFC 2144's longer keys, and RC5's other round counts, through the C interface.
std::unique_ptr<cipherkit::BlockCipher> make_cast_any(IEncrypt&, const Bytes& k) {
  // The size goes along here and picks the schedule, so one maker serves both the 10-byte and the
  // 16-byte case. The IEncrypt argument is unused and stays so that the function fits Maker.
  return std::make_unique<cipherkit::LibraryCipher>("cast5", k.data(), k.size());
}
std::unique_ptr<cipherkit::BlockCipher> make_rc5_16_rounds(IEncrypt&, const Bytes& k) {
  return std::make_unique<cipherkit::LibraryCipher>(CIPHERKIT_RC5, k.data(), k.size(), 16);
}
std::unique_ptr<cipherkit::BlockCipher> make_library_des(IEncrypt&, const Bytes& k) {
  return std::make_unique<cipherkit::LibraryCipher>("DES", k.data(), k.size());
}
std::unique_ptr<cipherkit::BlockCipher> make_library_idea(IEncrypt&, const Bytes& k) {
  return std::make_unique<cipherkit::LibraryCipher>(CIPHERKIT_IDEA, k.data(), k.size());
}

using Maker = std::unique_ptr<cipherkit::BlockCipher> (*)(IEncrypt&, const Bytes& key);

// A published vector and the ciphers that must give it: the header's own class and, where the
// library is asked by name or id, the library-backed one.
struct Case {
  const char* name;
  const char* plaintext;
  // Upper-case hex, because the test compares it as text with what to_hex returns; plaintext is
  // compared the same way after decryption.
  const char* ciphertext;
  const char* key;
  Maker make;
  // Null where a case has no second cipher, which PublishedVectorsBothWays skips. make has to be
  // set, since ManyBlocksEqualOneAtATime calls it unchecked.
  Maker make_too;
};

const Case kCases[] = {
    {"des FIPS 46 example", "0123456789ABCDEF", "85E813540F0AB405", "133457799BBCDFF1", make_des,
     make_library_des},
    {"3des SP 800-67", "5468652071756663", "A826FD8CE53B855F",
     "0123456789ABCDEF23456789ABCDEF01456789ABCDEF0123", make_tdes, nullptr},
    {"rc5 Rivest 2", "21A5DBEE154B8F6D", "F7C013AC5B2B8952", "915F4619BE41B2516355A50110A9CE91",
     make_rc5, nullptr},
    {"idea Lai-Massey", "0000000100020003", "11FBED2B01986DE5", "00010002000300040005000600070008",
     make_idea, make_library_idea},
    {"cast 40-bit, zero-padded", "0123456789ABCDEF", "7AC816D16E9B302E", "0123456712000000",
     make_cast, nullptr},
    {"cast 128-bit schedule", "0123456789ABCDEF", "238B4FE5847E44B2",
     "0123456712345678234567893456789A", make_cast_any, nullptr},
    {"cast 80-bit schedule", "0123456789ABCDEF", "EB6A711A2C02271B", "01234567123456782345",
     make_cast_any, nullptr},
};

TEST(BlockCipher, PublishedVectorsBothWays) {
  CEncrypt object;
  for (const Case& c : kCases) {
    for (const Maker make : {c.make, c.make_too}) {
      if (make == nullptr) continue;
      // Both makers of a case share its name, so the suffix tells in a failure message which of
      // the two ciphers gave the wrong bytes.
      SCOPED_TRACE(std::string(c.name) + (make == c.make ? "" : ", library-backed"));
      const auto cipher = make(object, hex(c.key));
      const Bytes plain = hex(c.plaintext);
      Bytes out(8);
      cipher->encrypt(plain.data(), out.data(), 1);
      EXPECT_EQ(to_hex(out), c.ciphertext);
      cipher->decrypt(out.data(), out.data(), 1);  // in place
      EXPECT_EQ(to_hex(out), c.plaintext);
    }
  }
}

// A cipher the library cannot make says why, writes nothing, and can be moved.
TEST(LibraryCipher, RefusesKeysTheStandardDoesNotAllow) {
  // Seventeen bytes are one more than the longest CAST-128 key. The later ciphers take 16 or 8
  // bytes of the same buffer, so that the key size cannot be what refuses them.
  const Bytes key(17, 0x42);
  const cipherkit::LibraryCipher cast17("cast", key.data(), key.size());
  EXPECT_EQ(cast17.status(), CIPHERKIT_ERROR_KEY_SIZE);
  EXPECT_FALSE(cast17.ok());
  // A known fill makes a write visible: the eight 0x99 bytes have to come through the refused
  // cipher's encrypt unchanged.
  Bytes block(8, 0x99);
  cast17.encrypt(block.data(), block.data(), 1);
  EXPECT_EQ(block, Bytes(8, 0x99));
  EXPECT_EQ(cipherkit::LibraryCipher("aes", key.data(), 16).status(),
            CIPHERKIT_ERROR_UNKNOWN_CIPHER);
  EXPECT_EQ(cipherkit::LibraryCipher(CIPHERKIT_RC5, key.data(), 16, 10).status(),
            CIPHERKIT_ERROR_ROUNDS);
  cipherkit::LibraryCipher des(CIPHERKIT_DES, key.data(), 8);
  const cipherkit::LibraryCipher moved(std::move(des));
  EXPECT_TRUE(moved.ok());
  // The moved-from object is read on purpose: the move has to leave it reporting that it holds no
  // usable cipher.
  EXPECT_FALSE(des.ok());
  EXPECT_GE(moved.preferred_blocks(), 1u);
}

TEST(BlockCipher, ManyBlocksEqualOneAtATime) {
  CEncrypt object;
  cipherkit_test::Rng rng(7);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto cipher = c.make(object, hex(c.key));
    // 37 is no multiple of 16 or 32, the block counts of the RC5 vector routines, so a run that
    // goes through those ends in a remainder: 37 = 32 + 5.
    const Bytes plain = rng.bytes(8 * 37);
    Bytes all(plain.size());
    cipher->encrypt(plain.data(), all.data(), 37);
    for (std::size_t i = 0; i < 37; ++i) {
      Bytes one(8);
      cipher->encrypt(plain.data() + 8 * i, one.data(), 1);
      ASSERT_EQ(one, Bytes(all.begin() + 8 * i, all.begin() + 8 * i + 8)) << "block " << i;
    }
    // Decrypting over the ciphertext fails if a multi-block routine stores a result before it has
    // loaded the blocks which that store overwrites.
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
  // Little-endian order makes the first byte the lowest, so 01 23 45 67 becomes 0x67452301. The
  // order changes the bytes within a word and not the words: bytes 0 to 3 go to word[0] either
  // way.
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
