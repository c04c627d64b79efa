// CAST-128 (RFC 2144): known answers, key-length rules, the record's contract and the block
// mapping, through the internal routines and through IEncrypt.
#include "cast/cast.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "cipherkit.h"
#include "client/cast_maintenance.h"
#include "support/test_support.h"

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#include <unistd.h>
#define CAST_TEST_GUARD_PAGES 1
#endif

namespace {

using namespace cipherkit_client;
using namespace cipherkit_test;

cast_key_st schedule_of(const Bytes& key, int length) {
  cast_key_st ks;
  std::memset(&ks, 0xA5, sizeof ks);
  cast_make_schedule(&ks, length, key.data());
  return ks;
}

cast_key_st schedule_of(const Bytes& key) { return schedule_of(key, static_cast<int>(key.size())); }

bool same_record(const cast_key_st& a, const cast_key_st& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool same_round_keys(const cast_key_st& a, const cast_key_st& b) {
  return std::memcmp(a.round_keys, b.round_keys, sizeof a.round_keys) == 0;
}

Bytes encrypt(const cast_key_st& ks, const Bytes& plain) {
  Block b = block_be(plain);
  cast_encrypt_block(b.bytes(), &ks);
  return bytes_be(b);
}

Bytes decrypt(const cast_key_st& ks, const Bytes& cipher) {
  Block b = block_be(cipher);
  cast_decrypt_block(b.bytes(), &ks);
  return bytes_be(b);
}

Bytes zeros(std::size_t n) { return Bytes(n, 0); }

Bytes concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

#if defined(CAST_TEST_GUARD_PAGES)
// A readable page followed by an inaccessible one: a key placed at the end of the first page
// faults on any read past its last byte, and the second page faults on any read at all.
class GuardedPages {
 public:
  GuardedPages() : size_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
    void* p = mmap(nullptr, 2 * size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return;
    base_ = static_cast<unsigned char*>(p);
    if (mprotect(base_ + size_, size_, PROT_NONE) != 0) {
      munmap(base_, 2 * size_);
      base_ = nullptr;
    }
  }
  ~GuardedPages() {
    if (base_) munmap(base_, 2 * size_);
  }
  GuardedPages(const GuardedPages&) = delete;
  GuardedPages& operator=(const GuardedPages&) = delete;

  bool ok() const { return base_ != nullptr; }
  // Copies bytes to the end of the readable page and returns where they start.
  const unsigned char* place_before_guard(const Bytes& bytes) {
    unsigned char* p = base_ + size_ - bytes.size();
    std::memcpy(p, bytes.data(), bytes.size());
    return p;
  }
  const unsigned char* guard() const { return base_ + size_; }

 private:
  std::size_t size_;
  unsigned char* base_ = nullptr;
};
#endif

// RFC 2144 Appendix B.1 and the computed rows: every key with its own length (5 to 16 bytes,
// hence 12 and 16 rounds), both directions.
TEST(CastVectors, KnownAnswersThroughTheRoutines) {
  std::vector<KnownAnswer> rows = read_known_answers("cast128_rfc2144.txt", "rfc2144-b1");
  const std::vector<KnownAnswer> computed = read_known_answers("cast128_rfc2144.txt", "computed");
  rows.insert(rows.end(), computed.begin(), computed.end());
  EXPECT_EQ(rows.size(), 15u);
  for (const KnownAnswer& row : rows) {
    SCOPED_TRACE(row.where);
    const cast_key_st ks = schedule_of(row.key);
    EXPECT_EQ(ks.twelve_rounds, row.key.size() <= 10 ? 1 : 0);
    EXPECT_EQ(to_hex(encrypt(ks, row.plain)), to_hex(row.cipher));
    EXPECT_EQ(to_hex(decrypt(ks, row.cipher)), to_hex(row.plain));
  }
}

// RFC 2144 Appendix B.2: a and b are each two blocks, and the 16 bytes of one key the encryption
// of the other's halves. Run forwards to the expected a and b, then backwards with decryption to
// the start. The million-iteration published row is in the slow suite.
TEST(CastVectors, MaintenanceCheckpoints) {
  int rows = 0;
  for (const auto& line : read_vectors("cast128_rfc2144.txt")) {
    if (line.fields[0] != "maintenance" || std::stol(line.fields[1]) > 1000) continue;
    SCOPED_TRACE(line.where);
    ASSERT_EQ(line.fields.size(), 6u);
    const long iterations = std::stol(line.fields[1]);
    Bytes a = hex(line.fields[2]), b = hex(line.fields[3]);
    cipherkit_client::cast_maintenance_forward(iterations, a, b);
    EXPECT_EQ(to_hex(a), line.fields[4]);
    EXPECT_EQ(to_hex(b), line.fields[5]);
    cipherkit_client::cast_maintenance_backward(iterations, a, b);
    EXPECT_EQ(to_hex(a), line.fields[2]);
    EXPECT_EQ(to_hex(b), line.fields[3]);
    ++rows;
  }
  EXPECT_EQ(rows, 2);
}

// The exported operation always takes 8 key bytes: the 8-byte rows, among them the B.1 40-bit key
// zero-padded to 8 bytes, which must give the B.1 ciphertext.
TEST(CastObject, EightByteKeysThroughIEncrypt) {
  CEncrypt object;
  IEncrypt& cipher = object;
  const std::vector<KnownAnswer> rows = read_known_answers("cast128_rfc2144.txt", "computed-k8");
  EXPECT_EQ(rows.size(), 8u);
  for (const KnownAnswer& row : rows) {
    SCOPED_TRACE(row.where);
    ASSERT_EQ(row.key.size(), 8u);
    cast_key_st ks;
    std::memset(&ks, 0xA5, sizeof ks);
    cipher.CAST_set_key(&ks, row.key.data());
    EXPECT_EQ(ks.twelve_rounds, 1);
    Block b = block_be(row.plain);
    cipher.CAST_encrypt(b.bytes(), &ks);
    EXPECT_EQ(to_hex(bytes_be(b)), to_hex(row.cipher));
    cipher.CAST_decrypt(b.bytes(), &ks);
    EXPECT_EQ(to_hex(bytes_be(b)), to_hex(row.plain));
  }
}

#if defined(CAST_TEST_GUARD_PAGES)
TEST(CastObject, SetKeyReadsExactlyEightBytes) {
  GuardedPages pages;
  ASSERT_TRUE(pages.ok());
  const Bytes key = hex("0123456712000000");
  CEncrypt object;
  IEncrypt& cipher = object;
  cast_key_st ks;
  cipher.CAST_set_key(&ks, pages.place_before_guard(key));  // a ninth byte would fault
  EXPECT_TRUE(same_record(ks, schedule_of(key, 8)));
}
#endif

// Lengths above 16 use the first 16 bytes and read no further.
TEST(CastSchedule, LengthsAboveSixteenCountAsSixteen) {
  Rng rng(17);
  const Bytes key = rng.bytes(16);
  const cast_key_st reference = schedule_of(key, 16);
  const Bytes longer = concat(key, rng.bytes(16));
  for (int length : {17, 24, 32}) {
    SCOPED_TRACE(length);
    EXPECT_TRUE(same_record(schedule_of(longer, length), reference));
  }
#if defined(CAST_TEST_GUARD_PAGES)
  GuardedPages pages;
  ASSERT_TRUE(pages.ok());
  const unsigned char* at_edge = pages.place_before_guard(key);
  for (int length : {17, 24, 1000, INT_MAX}) {
    SCOPED_TRACE(length);
    cast_key_st ks;
    cast_make_schedule(&ks, length, at_edge);
    EXPECT_TRUE(same_record(ks, reference));
  }
#endif
}

// Lengths of 0 and below read no key byte and give the all-zero key with 12 rounds: the 16-byte
// zero key's subkeys, which also equal those of a 5-byte zero key (zero padding).
TEST(CastSchedule, LengthsOfZeroAndBelowReadNothing) {
  cast_key_st zero_key = schedule_of(zeros(16), 16);
  EXPECT_EQ(zero_key.twelve_rounds, 0);
  zero_key.twelve_rounds = 1;
  EXPECT_TRUE(same_record(zero_key, schedule_of(zeros(5), 5)));
  std::vector<const unsigned char*> keys = {nullptr};
#if defined(CAST_TEST_GUARD_PAGES)
  GuardedPages pages;
  ASSERT_TRUE(pages.ok());
  keys.push_back(pages.guard());  // any read faults
#endif
  for (const unsigned char* key : keys) {
    for (int length : {0, -1, -16, INT_MIN}) {
      SCOPED_TRACE(length);
      cast_key_st ks;
      std::memset(&ks, 0xA5, sizeof ks);
      cast_make_schedule(&ks, length, key);
      EXPECT_TRUE(same_record(ks, zero_key));
    }
  }
  // The 5-byte zero key's known answer, now from a key of length 0.
  cast_key_st ks;
  cast_make_schedule(&ks, 0, nullptr);
  EXPECT_EQ(to_hex(encrypt(ks, zeros(8))), "8B2B053959A9C865");
}

// Short keys are zero-padded to 16 bytes: every length gives the subkeys of its zero-padded
// 16-byte form, and up to 10 bytes select 12 rounds (so 10 gives 12 and 11 gives 16). An 8-byte
// key and the same bytes plus two zeros at length 10 give the same record.
TEST(CastSchedule, ShortKeysEqualTheirZeroPaddedForms) {
  Rng rng(8);
  for (int trial = 0; trial < 4; ++trial) {
    const Bytes key = rng.bytes(16);
    for (std::size_t n = 1; n <= 16; ++n) {
      const Bytes part(key.begin(), key.begin() + static_cast<std::ptrdiff_t>(n));
      SCOPED_TRACE(to_hex(part));
      const cast_key_st short_form = schedule_of(part);
      EXPECT_TRUE(same_round_keys(short_form, schedule_of(concat(part, zeros(16 - n)), 16)));
      EXPECT_EQ(short_form.twelve_rounds, n <= 10 ? 1 : 0);
    }
    const Bytes k8(key.begin(), key.begin() + 8);
    EXPECT_TRUE(same_record(schedule_of(k8), schedule_of(concat(k8, zeros(2)))));
  }
}

// The stored rotation is (Kr + 16) mod 32, a five-bit value; over many keys every value occurs.
TEST(CastSchedule, RotateAmountsAreFiveBitValues) {
  Rng rng(32);
  std::set<std::uint32_t> seen;
  for (int trial = 0; trial < 64; ++trial) {
    const cast_key_st ks = schedule_of(rng.bytes(16));
    for (const auto& rk : ks.round_keys) {
      EXPECT_LE(rk.rotate_amount, 31u);
      seen.insert(rk.rotate_amount);
    }
  }
  EXPECT_EQ(seen.size(), 32u);
}

// Every key byte is read before the record is written, so the key may lie anywhere in it,
// including over twelve_rounds.
TEST(CastSchedule, KeyInsideTheRecord) {
  Rng rng(132);
  for (int length : {16, 11, 10, 5}) {
    const Bytes key = rng.bytes(static_cast<std::size_t>(length));
    const cast_key_st reference = schedule_of(key);
    for (std::size_t offset :
         {std::size_t{0}, std::size_t{3}, std::size_t{60}, sizeof(cast_key_st) - key.size()}) {
      SCOPED_TRACE(std::to_string(length) + " bytes at offset " + std::to_string(offset));
      cast_key_st ks;
      std::memset(&ks, 0xA5, sizeof ks);
      unsigned char* inside = reinterpret_cast<unsigned char*>(&ks) + offset;
      std::memcpy(inside, key.data(), key.size());
      cast_make_schedule(&ks, length, inside);
      EXPECT_TRUE(same_record(ks, reference));
    }
  }
}

// Word 0 holds the left half as a number, first byte most significant. On a little-endian host
// the standard's 8 bytes copied as they are do not give the standard's ciphertext.
TEST(CastBlock, WordsHoldTheHalvesAsNumbers) {
  const cast_key_st ks = schedule_of(hex("0123456712345678234567893456789A"));
  const Bytes plain = hex("0123456789ABCDEF"), cipher = hex("238B4FE5847E44B2");

  Block b = block_be(plain);
  EXPECT_EQ(b.word[0], 0x01234567u);
  EXPECT_EQ(b.word[1], 0x89ABCDEFu);
  cast_encrypt_block(b.bytes(), &ks);
  EXPECT_EQ(b.word[0], 0x238B4FE5u);
  EXPECT_EQ(b.word[1], 0x847E44B2u);

  const std::uint32_t one = 1;
  unsigned char first;
  std::memcpy(&first, &one, 1);
  const bool little_endian = first == 1;
  unsigned char raw[8];
  std::memcpy(raw, plain.data(), 8);
  cast_encrypt_block(raw, &ks);
  EXPECT_EQ(std::memcmp(raw, cipher.data(), 8) == 0, !little_endian);
}

// Any non-zero flag means 12 rounds, and 12 rounds never read entries 13 to 16; a zero flag runs
// all 16 (the 80-bit B.1 key is 12 rounds, the 128-bit one 16).
TEST(CastBlock, RoundCountFollowsTheFlag) {
  const Bytes plain = hex("0123456789ABCDEF");
  cast_key_st ks = schedule_of(hex("01234567123456782345"));
  const Bytes twelve = hex("EB6A711A2C02271B");
  for (int i = 12; i < 16; ++i) ks.round_keys[i] = {0xDEADBEEF, 0xDEADBEEF};  // never read
  for (std::int32_t flag : {1, 2, -1, INT_MIN}) {
    SCOPED_TRACE(flag);
    ks.twelve_rounds = flag;
    EXPECT_EQ(to_hex(encrypt(ks, plain)), to_hex(twelve));
    EXPECT_EQ(to_hex(decrypt(ks, twelve)), to_hex(plain));
  }
  cast_key_st ks16 = schedule_of(hex("0123456712345678234567893456789A"));
  ks16.twelve_rounds = 0;
  EXPECT_EQ(to_hex(encrypt(ks16, plain)), "238B4FE5847E44B2");
  ks16.twelve_rounds = 1;  // the same subkeys cut to 12 rounds give another result
  EXPECT_NE(to_hex(encrypt(ks16, plain)), "238B4FE5847E44B2");
  EXPECT_EQ(to_hex(decrypt(ks16, encrypt(ks16, plain))), to_hex(plain));
}

}  // namespace
