// MD5 (RFC 1321): the digest core and the hex text of MD5_FromData and MD5_FromString.
#include "md5/md5.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cipherkit.h"
#include "support/test_support.h"

namespace {

using cipherkit_client::Bytes;
using cipherkit_test::hex;

struct Md5Case {
  std::string where;
  Bytes message;
  std::string digest;  // 32 lowercase hex digits
};

// tests/vectors/md5_rfc1321.txt: label, message hex, repeat count, digest.
std::vector<Md5Case> known_answers() {
  std::vector<Md5Case> cases;
  for (const auto& line : cipherkit_test::read_vectors("md5_rfc1321.txt")) {
    if (line.fields.size() != 4) {
      ADD_FAILURE() << line.where << ": expected 4 fields";
      continue;
    }
    const Bytes unit = hex(line.fields[1]);
    Md5Case c{line.where, {}, line.fields[3]};
    for (unsigned long n = std::stoul(line.fields[2]); n != 0; --n)
      c.message.insert(c.message.end(), unit.begin(), unit.end());
    cases.push_back(c);
  }
  return cases;
}

std::string text_of(const unsigned char* output) {
  return std::string(reinterpret_cast<const char*>(output), 32);
}

// The core run over message cut at the given offsets (ascending, within the message).
std::string digest_in_pieces(const Bytes& message, const std::vector<std::size_t>& cuts) {
  Md5Context ctx;
  md5_begin(&ctx);
  std::size_t from = 0;
  for (std::size_t to : cuts) {
    md5_absorb(&ctx, message.data() + from, static_cast<std::uint32_t>(to - from));
    from = to;
  }
  md5_absorb(&ctx, message.data() + from, static_cast<std::uint32_t>(message.size() - from));
  unsigned char digest[16];
  unsigned char text[33];
  md5_finish(&ctx, digest);
  md5_to_hex(digest, text);
  return text_of(text);
}

TEST(Md5Core, KnownAnswersInOnePiece) {
  const auto cases = known_answers();
  ASSERT_GE(cases.size(), 7u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    EXPECT_EQ(digest_in_pieces(c.message, {}), c.digest);
  }
}

TEST(Md5Core, KnownAnswersByteByByte) {
  for (const auto& c : known_answers()) {
    if (c.message.size() > 10000) continue;  // the million "a" take too long one at a time
    SCOPED_TRACE(c.where);
    std::vector<std::size_t> cuts;
    for (std::size_t i = 1; i < c.message.size(); ++i) cuts.push_back(i);
    EXPECT_EQ(digest_in_pieces(c.message, cuts), c.digest);
  }
}

// Cuts that leave the buffer empty, one short of full, full, and that carry whole blocks past a
// partly filled buffer.
TEST(Md5Core, KnownAnswersAtSplitPoints) {
  const std::vector<std::vector<std::size_t>> splits = {
      {1}, {55}, {56}, {63}, {64}, {65}, {1, 65}, {63, 127}, {64, 128}, {3, 200, 201}};
  for (const auto& c : known_answers()) {
    SCOPED_TRACE(c.where);
    for (const auto& cuts : splits) {
      if (cuts.back() >= c.message.size()) continue;
      SCOPED_TRACE(::testing::PrintToString(cuts));
      EXPECT_EQ(digest_in_pieces(c.message, cuts), c.digest);
    }
  }
}

// Whole blocks are compressed where they lie in the input, so the input may sit at any address.
TEST(Md5Core, InputAtAnyAddress) {
  const Bytes message = cipherkit_test::Rng(5).bytes(1000);
  const std::string expected = digest_in_pieces(message, {});
  for (std::size_t shift = 1; shift < 8; ++shift) {
    Bytes shifted(shift, 0xEE);
    shifted.insert(shifted.end(), message.begin(), message.end());
    CEncrypt md5;
    unsigned char out[33];
    ASSERT_TRUE(md5.MD5_FromData(shifted.data() + shift, 1000, out));
    EXPECT_EQ(text_of(out), expected) << "shift " << shift;
  }
}

// RFC 1321 section 3.4 on one block, from first principles: the empty message padded by hand is
// 0x80, 55 zeros and a zero bit count.
TEST(Md5Core, CompressOnePaddedBlock) {
  unsigned char block[64] = {0x80};
  std::uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  md5_compress(state, block);
  // d41d8cd98f00b204e9800998ecf8427e, each word least significant byte first.
  EXPECT_EQ(state[0], 0xd98c1dd4u);
  EXPECT_EQ(state[1], 0x04b2008fu);
  EXPECT_EQ(state[2], 0x980980e9u);
  EXPECT_EQ(state[3], 0x7e42f8ecu);
}

TEST(Md5Core, BitCountCarriesIntoHighWord) {
  Md5Context ctx{};
  md5_begin(&ctx);
  EXPECT_EQ(ctx.state[0], 0x67452301u);
  EXPECT_EQ(ctx.count[0], 0u);
  EXPECT_EQ(ctx.count[1], 0u);
  // As if 2^29 - 8 bytes (a whole number of blocks) had been absorbed: 16 more bytes wrap the
  // low word of the bit count.
  ctx.count[0] = 0xffffffc0u;
  const unsigned char bytes[16] = {};
  md5_absorb(&ctx, bytes, 16);
  EXPECT_EQ(ctx.count[0], 0x40u);
  EXPECT_EQ(ctx.count[1], 1u);
  md5_absorb(&ctx, bytes, 0);
  EXPECT_EQ(ctx.count[0], 0x40u);
  EXPECT_EQ(ctx.count[1], 1u);
}

TEST(Md5Core, FinishWipesTheWholeContext) {
  Md5Context ctx;
  std::memset(&ctx, 0x5A, sizeof ctx);
  md5_begin(&ctx);
  const unsigned char message[] = "a message that leaves bytes in the buffer";
  md5_absorb(&ctx, message, sizeof message);
  unsigned char digest[16];
  md5_finish(&ctx, digest);
  const Md5Context zero{};
  EXPECT_EQ(std::memcmp(&ctx, &zero, sizeof ctx), 0);
}

TEST(Md5Hex, EveryNibbleLowercaseHighFirst) {
  const unsigned char digest[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef,
                                    0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10};
  unsigned char out[40];
  std::memset(out, 0xAA, sizeof out);
  md5_to_hex(digest, out);
  EXPECT_EQ(text_of(out), "0123456789abcdeffedcba9876543210");
  EXPECT_EQ(out[32], 0);
  for (std::size_t i = 33; i < sizeof out; ++i) EXPECT_EQ(out[i], 0xAA) << "byte " << i;
}

// Whatever the message, the operations write 32 lowercase hex digits, a NUL and nothing more.
TEST(Md5Hex, OutputFormat) {
  CEncrypt md5;
  cipherkit_test::Rng rng(33);
  for (int trial = 0; trial < 200; ++trial) {
    const Bytes message = rng.bytes(trial);
    unsigned char out[48];
    std::memset(out, 0xAA, sizeof out);
    ASSERT_TRUE(md5.MD5_FromData(message.data(), static_cast<unsigned>(message.size()), out));
    for (int i = 0; i < 32; ++i) {
      ASSERT_TRUE((out[i] >= '0' && out[i] <= '9') || (out[i] >= 'a' && out[i] <= 'f'))
          << "trial " << trial << " byte " << i << " is " << int{out[i]};
    }
    ASSERT_EQ(out[32], 0);
    for (std::size_t i = 33; i < sizeof out; ++i) ASSERT_EQ(out[i], 0xAA);
  }
}

TEST(Md5Hex, FromDataMatchesKnownAnswers) {
  CEncrypt md5;
  for (const auto& c : known_answers()) {
    SCOPED_TRACE(c.where);
    unsigned char out[33];
    ASSERT_TRUE(md5.MD5_FromData(c.message.data(), static_cast<unsigned>(c.message.size()), out));
    EXPECT_EQ(text_of(out), c.digest);
  }
}

TEST(Md5Hex, EmptyInputs) {
  const std::string empty = "d41d8cd98f00b204e9800998ecf8427e";
  CEncrypt md5;
  unsigned char out[33];
  const unsigned char none[1] = {0x61};
  ASSERT_TRUE(md5.MD5_FromData(none, 0, out));
  EXPECT_EQ(text_of(out), empty);
  ASSERT_TRUE(md5.MD5_FromData(nullptr, 0, out));
  EXPECT_EQ(text_of(out), empty);
  ASSERT_TRUE(md5.MD5_FromString("", out));
  EXPECT_EQ(text_of(out), empty);
}

TEST(Md5Hex, FromStringStopsAtFirstNul) {
  CEncrypt md5;
  unsigned char out[33];
  const char text[] = "message digest\0and what follows";
  ASSERT_TRUE(md5.MD5_FromString(text, out));
  EXPECT_EQ(text_of(out), "f96b697d7cb7938d525a2f31aaf161d0");  // RFC 1321 A.5
  const char longer[] =
      "12345678901234567890123456789012345678901234567890123456789012345678901234567890";
  ASSERT_TRUE(md5.MD5_FromString(longer, out));
  EXPECT_EQ(text_of(out), "57edf4a22be3c955ac49da2e2107b67a");  // RFC 1321 A.5
}

}  // namespace
