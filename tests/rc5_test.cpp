// RC5-32: the paper's known answers through the cipher object, the key expansion against a plain
// reference written from the paper, round-count mapping, and the block routines' memory contract.
#include "rc5/rc5.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cipherkit.h"
#include "support/test_support.h"

namespace {

using cipherkit_client::Bytes;
using cipherkit_client::to_hex;
using cipherkit_test::Block;
using cipherkit_test::block_le;
using cipherkit_test::bytes_le;
using cipherkit_test::hex;
using cipherkit_test::read_vectors;
using cipherkit_test::Rng;

// ---------------------------------------------------------------------------------------------
// Reference RC5-32, written straight from the paper's pseudocode (key bytes into L by shifting
// from the last byte down, S from P32 and Q32, indices wrapped by remainder, n rounds).

std::uint32_t ref_rotl(std::uint32_t x, std::uint32_t n) {
  n %= 32;
  return n == 0 ? x : (x << n) | (x >> (32 - n));
}

std::uint32_t ref_rotr(std::uint32_t x, std::uint32_t n) { return ref_rotl(x, 32 - n % 32); }

std::vector<std::uint32_t> reference_table(const Bytes& key, int rounds) {
  const std::size_t b = key.size();
  const std::size_t c = b == 0 ? 1 : (b + 3) / 4;
  std::vector<std::uint32_t> L(c, 0);
  for (std::size_t i = b; i-- > 0;) L[i / 4] = (L[i / 4] << 8) + key[i];
  const std::size_t t = 2 * static_cast<std::size_t>(rounds) + 2;
  std::vector<std::uint32_t> S(t);
  S[0] = 0xB7E15163u;
  for (std::size_t i = 1; i < t; ++i) S[i] = S[i - 1] + 0x9E3779B9u;
  std::uint32_t A = 0, B = 0;
  std::size_t i = 0, j = 0;
  for (std::size_t k = 0; k < 3 * (t > c ? t : c); ++k) {
    A = S[i] = ref_rotl(S[i] + A + B, 3);
    B = L[j] = ref_rotl(L[j] + A + B, A + B);
    i = (i + 1) % t;
    j = (j + 1) % c;
  }
  return S;
}

Block reference_encrypt(Block in, const std::uint32_t* S, int rounds) {
  std::uint32_t A = in.word[0] + S[0], B = in.word[1] + S[1];
  for (int i = 1; i <= rounds; ++i) {
    A = ref_rotl(A ^ B, B) + S[2 * i];
    B = ref_rotl(B ^ A, A) + S[2 * i + 1];
  }
  return Block{{A, B}};
}

Block reference_decrypt(Block in, const std::uint32_t* S, int rounds) {
  std::uint32_t A = in.word[0], B = in.word[1];
  for (int i = rounds; i >= 1; --i) {
    B = ref_rotr(B - S[2 * i + 1], A) ^ A;
    A = ref_rotr(A - S[2 * i], B) ^ B;
  }
  return Block{{A - S[0], B - S[1]}};
}

// A record whose every word holds a marker, to see what a schedule leaves alone.
rc5_key_st marked_record(std::uint32_t marker) {
  rc5_key_st ks;
  ks.round_count = static_cast<std::int32_t>(marker);
  for (auto& e : ks.expanded_key) e = marker;
  return ks;
}

// Checks entries [0, t) against the reference and [t, 34) against the marker.
void expect_table(const rc5_key_st& ks, const std::vector<std::uint32_t>& expected,
                  std::uint32_t marker) {
  for (std::size_t i = 0; i < 34; ++i) {
    SCOPED_TRACE("entry " + std::to_string(i));
    EXPECT_EQ(ks.expanded_key[i], i < expected.size() ? expected[i] : marker);
  }
}

// ---------------------------------------------------------------------------------------------
// Known answers.

TEST(Rc5Vectors, PaperExamplesThroughTheObjectBothWays) {
  CEncrypt object;
  IEncrypt& cipher = object;
  Bytes previous_ciphertext = hex("0000000000000000");
  int cases = 0;
  for (const auto& v : read_vectors("rc5_32_12_16.txt")) {
    if (v.fields[0].rfind("rivest-", 0) != 0) continue;
    SCOPED_TRACE(v.where);
    ASSERT_EQ(v.fields.size(), 5u);
    ASSERT_EQ(v.fields[1], "12");
    const Bytes key = hex(v.fields[2]), plain = hex(v.fields[3]), cipher_bytes = hex(v.fields[4]);
    ASSERT_EQ(key.size(), 16u);
    EXPECT_EQ(plain, previous_ciphertext) << "the paper's examples are chained";
    previous_ciphertext = cipher_bytes;

    // The key sits in a longer buffer: the operation reads 16 bytes. The record starts out
    // holding an 8-round count and markers; it ends up a 12-round schedule with 26..33 kept.
    Bytes key_buffer = key;
    key_buffer.resize(24, 0xEE);
    rc5_key_st ks = marked_record(8);
    cipher.RC5_32_set_key(&ks, key_buffer.data());
    EXPECT_EQ(ks.round_count, 12);
    expect_table(ks, reference_table(key, 12), 8);

    Block block = block_le(plain);
    cipher.RC5_32_encrypt(block.bytes(), &ks);
    EXPECT_EQ(to_hex(bytes_le(block)), to_hex(cipher_bytes));
    cipher.RC5_32_decrypt(block.bytes(), &ks);
    EXPECT_EQ(to_hex(bytes_le(block)), to_hex(plain));
    ++cases;
  }
  EXPECT_EQ(cases, 5);
}

TEST(Rc5Vectors, ComputedRowsForRoundsAndKeyLengths) {
  int cases = 0;
  for (const auto& v : read_vectors("rc5_32_12_16.txt")) {
    if (v.fields[0].rfind("computed-", 0) != 0) continue;
    SCOPED_TRACE(v.where);
    ASSERT_EQ(v.fields.size(), 5u);
    const int rounds = std::stoi(v.fields[1]);
    const Bytes key = hex(v.fields[2]), plain = hex(v.fields[3]), cipher_bytes = hex(v.fields[4]);

    rc5_key_st ks;
    rc5_make_schedule(&ks, static_cast<int>(key.size()), key.data(), rounds);
    EXPECT_EQ(ks.round_count, rounds);
    Block block = block_le(plain);
    rc5_encrypt_block(block.bytes(), &ks);
    EXPECT_EQ(to_hex(bytes_le(block)), to_hex(cipher_bytes));
    rc5_decrypt_block(block.bytes(), &ks);
    EXPECT_EQ(to_hex(bytes_le(block)), to_hex(plain));
    ++cases;
  }
  EXPECT_EQ(cases, 17);
}

// ---------------------------------------------------------------------------------------------
// Key expansion.

TEST(Rc5Schedule, RequestedRoundCountsMapToEightTwelveOrSixteen) {
  const Bytes key = hex("0102030405060708090A0B0C0D0E0F10");
  const struct {
    int requested;
    int stored;
  } cases[] = {{8, 8},   {12, 12}, {16, 16},      {0, 16},       {10, 16},
               {20, 16}, {-1, 16}, {INT_MIN, 16}, {INT_MAX, 16}, {9, 16}};
  const std::uint32_t marker = 0xA5A5A5A5u;
  for (const auto& c : cases) {
    SCOPED_TRACE("requested " + std::to_string(c.requested));
    rc5_key_st ks = marked_record(marker);
    rc5_make_schedule(&ks, 16, key.data(), c.requested);
    EXPECT_EQ(ks.round_count, c.stored);
    // Entries 0..2r+1 are the standard's table for r rounds; the ones above keep the marker
    // (12 rounds: 26..33, 8 rounds: 18..33).
    expect_table(ks, reference_table(key, c.stored), marker);
  }
}

TEST(Rc5Schedule, EveryKeyLengthMatchesTheReferenceAndIgnoresBytesPastIt) {
  Rng rng(0x5C5EED);
  const int lengths[] = {0,  1,  2,  3,  4,  5,  6,   7,   8,   9,   12,  15,  16,  17, 24,
                         31, 32, 33, 64, 72, 73, 100, 128, 135, 136, 137, 200, 255, 256};
  for (int length : lengths) {
    for (int rounds : {8, 12, 16}) {
      SCOPED_TRACE("length " + std::to_string(length) + ", rounds " + std::to_string(rounds));
      // The key is followed by bytes that must not matter: two schedules with different
      // trailing bytes are identical.
      Bytes buffer = rng.bytes(static_cast<std::size_t>(length) + 8);
      const Bytes key(buffer.begin(), buffer.begin() + length);
      const std::vector<std::uint32_t> expected = reference_table(key, rounds);

      rc5_key_st first = marked_record(0x5A5A5A5Au);
      rc5_make_schedule(&first, length, buffer.data(), rounds);
      EXPECT_EQ(first.round_count, rounds);
      expect_table(first, expected, 0x5A5A5A5Au);

      for (std::size_t i = static_cast<std::size_t>(length); i < buffer.size(); ++i)
        buffer[i] = static_cast<unsigned char>(~buffer[i]);
      rc5_key_st second = marked_record(0x5A5A5A5Au);
      rc5_make_schedule(&second, length, buffer.data(), rounds);
      EXPECT_EQ(std::memcmp(&first, &second, sizeof first), 0);
    }
  }
}

TEST(Rc5Schedule, OutOfRangeLengthsAreClamped) {
  // Below 0 counts as the empty key: no key byte is read (the key pointer may be null).
  const std::vector<std::uint32_t> empty = reference_table(Bytes(), 12);
  for (int length : {-1, -5, INT_MIN}) {
    SCOPED_TRACE("length " + std::to_string(length));
    rc5_key_st ks = marked_record(1);
    rc5_make_schedule(&ks, length, nullptr, 12);
    EXPECT_EQ(ks.round_count, 12);
    expect_table(ks, empty, 1);
  }
  // Above 256 counts as 256: the key buffer is exactly 256 bytes long, so a sanitizer or a
  // guard page would see any byte read past it.
  Rng rng(256);
  const Bytes key = rng.bytes(256);
  const std::vector<std::uint32_t> longest = reference_table(key, 16);
  for (int length : {257, 300, INT_MAX}) {
    SCOPED_TRACE("length " + std::to_string(length));
    std::vector<unsigned char> exact(key.begin(), key.end());
    rc5_key_st ks = marked_record(2);
    rc5_make_schedule(&ks, length, exact.data(), 16);
    EXPECT_EQ(ks.round_count, 16);
    expect_table(ks, longest, 2);
  }
}

// ---------------------------------------------------------------------------------------------
// Block routines.

// A 16-round schedule fills all 34 entries; the block routines are then handed copies with other
// round counts and with the entries above the ones they may read overwritten.
TEST(Rc5Block, RoundCountInTheRecordChoosesEightTwelveOrSixteenRounds) {
  const Bytes key = hex("000102030405060708090A0B0C0D0E0F1011121314151617");
  rc5_key_st full;
  rc5_make_schedule(&full, static_cast<int>(key.size()), key.data(), 16);
  const struct {
    std::int32_t round_count;
    int rounds_run;
  } cases[] = {{0, 8},       {8, 8},       {10, 8},  {20, 8}, {-1, 8},
               {INT_MIN, 8}, {INT_MAX, 8}, {12, 12}, {16, 16}};
  Rng rng(0xB10C);
  for (const auto& c : cases) {
    SCOPED_TRACE("round_count " + std::to_string(c.round_count));
    const int used = 2 * c.rounds_run + 2;
    const Block plain = block_le(rng.bytes(8));
    const Block expected = reference_encrypt(plain, full.expanded_key, c.rounds_run);

    for (std::uint32_t filler : {0x00000000u, 0xFFFFFFFFu, 0x13579BDFu}) {
      rc5_key_st ks = full;
      ks.round_count = c.round_count;
      for (int i = used; i < 34; ++i) ks.expanded_key[i] = filler + static_cast<std::uint32_t>(i);
      const rc5_key_st before = ks;

      Block block = plain;
      rc5_encrypt_block(block.bytes(), &ks);
      EXPECT_EQ(block.word[0], expected.word[0]);
      EXPECT_EQ(block.word[1], expected.word[1]);
      rc5_decrypt_block(block.bytes(), &ks);
      EXPECT_EQ(block.word[0], plain.word[0]);
      EXPECT_EQ(block.word[1], plain.word[1]);
      EXPECT_EQ(std::memcmp(&before, &ks, sizeof ks), 0) << "block routines only read the record";
    }
  }
}

TEST(Rc5Block, RandomKeysAndBlocksMatchTheReferenceBothWays) {
  Rng rng(0xC0FFEE);
  for (int n = 0; n < 300; ++n) {
    const int rounds = (n % 3 == 0) ? 8 : (n % 3 == 1) ? 12 : 16;
    const Bytes key = rng.bytes(static_cast<std::size_t>(rng.next() % 40));
    SCOPED_TRACE("case " + std::to_string(n) + ", key " + to_hex(key));
    const std::vector<std::uint32_t> S = reference_table(key, rounds);
    rc5_key_st ks;
    rc5_make_schedule(&ks, static_cast<int>(key.size()), key.data(), rounds);

    const Block plain = block_le(rng.bytes(8));
    Block block = plain;
    rc5_encrypt_block(block.bytes(), &ks);
    const Block expected = reference_encrypt(plain, S.data(), rounds);
    EXPECT_EQ(block.word[0], expected.word[0]);
    EXPECT_EQ(block.word[1], expected.word[1]);
    rc5_decrypt_block(block.bytes(), &ks);
    EXPECT_EQ(block.word[0], plain.word[0]);
    EXPECT_EQ(block.word[1], plain.word[1]);

    // Decryption of an arbitrary block agrees with the reference too, not only as an inverse.
    Block other = block_le(rng.bytes(8));
    const Block other_expected = reference_decrypt(other, S.data(), rounds);
    rc5_decrypt_block(other.bytes(), &ks);
    EXPECT_EQ(other.word[0], other_expected.word[0]);
    EXPECT_EQ(other.word[1], other_expected.word[1]);
  }
}

}  // namespace
