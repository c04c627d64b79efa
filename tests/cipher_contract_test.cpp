// The contract every cipher keeps, checked over the cipher descriptions (client/ciphers.h), for
// each key size IEncrypt takes and the extremes of the prepared schedules: a known answer through
// the record operations and through cipherkit_block.h, a block pair at any byte offset between
// guard bytes, records left unchanged by block operations, copies and assignments of the object
// giving the same answers, and a long round trip. The per-cipher files test what is specific to
// each standard.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "cast/cast.h"
#include "cipherkit.h"
#include "client/ciphers.h"
#include "client/vectors.h"
#include "rc5/rc5.h"
#include "support/test_support.h"

namespace {

void prepare(const cipherkit_client::CipherDescription& cipher, const cipherkit_client::Bytes& key,
             int rounds, cipherkit_client::Schedule& schedule) {
  if (cipher.library_id == CIPHERKIT_RC5) {
    rc5_make_schedule(&schedule.rc5, static_cast<int>(key.size()), key.data(), rounds);
  } else {
    cast_make_schedule(&schedule.cast, static_cast<int>(key.size()), key.data());
  }
}

using cipherkit::BlockPair;
using cipherkit_client::Bytes;
using cipherkit_client::CipherDescription;
using cipherkit_client::Schedule;
using cipherkit_client::to_hex;
using cipherkit_test::Rng;

// One cipher with one key size (and round count): through IEncrypt's set-key operation, or a
// key that only the C interface takes (prepared: its records made by the internal routine the
// C interface uses, its block cipher a LibraryCipher).
struct Variant {
  const CipherDescription* cipher;
  std::size_t key_size;
  int rounds;
  bool prepared;
};

std::vector<Variant> all_variants() {
  std::vector<Variant> variants;
  for (const CipherDescription& cipher : cipherkit_client::kCiphers) {
    for (std::size_t i = 0; i < cipher.key_sizes.count(); ++i) {
      variants.push_back({&cipher, cipher.key_sizes.size[i], cipher.default_rounds, false});
    }
    if (const cipherkit_client::PreparedKeys* prepared = cipher.prepared) {
      for (std::size_t size : {prepared->min_size, prepared->max_size}) {
        // A cipher without a round parameter lists no round counts: one variant per size.
        for (std::size_t i = 0; i < 3; ++i) {
          const int rounds = prepared->round_counts[i];
          if (rounds != 0 || (i == 0 && prepared->round_counts[0] == 0)) {
            variants.push_back({&cipher, size, rounds, true});
          }
        }
      }
    }
  }
  return variants;
}

std::string variant_name(const Variant& v) {
  std::string name;
  for (const char* c = v.cipher->name; *c != '\0'; ++c) {
    name += (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') ? *c : '_';
  }
  name += (v.prepared ? "_prepared_" : "_") + std::to_string(v.key_size) + "_bytes";
  if (v.rounds != 0) name += "_" + std::to_string(v.rounds) + "_rounds";
  return name;
}

void PrintTo(const Variant& v, std::ostream* out) { *out << variant_name(v); }

class CipherContract : public ::testing::TestWithParam<Variant> {
 protected:
  const CipherDescription& cipher() const { return *GetParam().cipher; }
  cipherkit::WordOrder order() const { return cipher().word_order; }

  // Records for the key through `library`, both directions; the rest of the union holds fill.
  Schedule keyed(IEncrypt& library, const Bytes& key, unsigned char fill = 0xA5) const {
    Schedule schedule;
    std::memset(&schedule, fill, sizeof schedule);
    const Variant& v = GetParam();
    if (v.prepared) {
      prepare(*v.cipher, key, v.rounds, schedule);
    } else {
      cipherkit_client::key_both_ways(cipher(), library, key.data(), key.size(), schedule);
    }
    return schedule;
  }
  std::unique_ptr<cipherkit::BlockCipher> block_cipher(const Bytes& key) {
    const Variant& v = GetParam();
    if (v.prepared) {
      return cipherkit_client::make_library_cipher(cipher(), key.data(), key.size(), v.rounds);
    }
    return cipher().make(object, key.data(), key.size());
  }
  Bytes random_key(Rng& rng) const { return rng.bytes(GetParam().key_size); }
  // One block, standard bytes in and out, through the record operations.
  Bytes crypt(IEncrypt& library, Schedule& schedule, const Bytes& block, bool encrypt) const {
    BlockPair pair = cipherkit::to_block_pair(block.data(), order());
    (encrypt ? cipher().encrypt : cipher().decrypt)(library, schedule, pair.bytes());
    Bytes out(8);
    cipherkit::from_block_pair(pair, order(), out.data());
    return out;
  }

  CEncrypt object;
  IEncrypt& library = object;
};

// The first row of the cipher's file with the variant's key size and rounds, through both paths.
TEST_P(CipherContract, KnownAnswerThroughRecordsAndBlockCipher) {
  for (const cipherkit_test::VectorLine& line :
       cipherkit_test::read_vectors(cipher().known_answers.file)) {
    const auto vector = cipherkit_client::cipher_vector(cipher(), line.fields);
    if (!vector || vector->key.size() != GetParam().key_size ||
        vector->rounds != GetParam().rounds) {
      continue;
    }
    SCOPED_TRACE(line.where);
    Schedule schedule = keyed(library, vector->key);
    EXPECT_EQ(to_hex(crypt(library, schedule, vector->plain, true)), to_hex(vector->cipher));
    EXPECT_EQ(to_hex(crypt(library, schedule, vector->cipher, false)), to_hex(vector->plain));
    const auto transform = block_cipher(vector->key);
    Bytes out(8);
    transform->encrypt(vector->plain.data(), out.data(), 1);
    EXPECT_EQ(to_hex(out), to_hex(vector->cipher));
    transform->decrypt(out.data(), out.data(), 1);
    EXPECT_EQ(to_hex(out), to_hex(vector->plain));
    return;
  }
  // Not every size has a row (triple DES's file writes each key as K1 K2 K3), but the default
  // key size must.
  EXPECT_TRUE(GetParam().prepared || GetParam().key_size != cipher().default_key_size)
      << "no known answer for the default key size in " << cipher().known_answers.file;
}

// The block pair may lie at any byte offset; nothing around it is read into the result or
// written, and the result is the aligned one.
TEST_P(CipherContract, BlockPairAtAnyOffsetBetweenGuardBytes) {
  Rng rng(0xB10C);
  const Bytes key = random_key(rng), plain = rng.bytes(8);
  Schedule schedule = keyed(library, key);
  const Bytes expected = crypt(library, schedule, plain, true);
  const BlockPair words = cipherkit::to_block_pair(plain.data(), order());
  for (std::size_t offset = 0; offset < 8; ++offset) {
    SCOPED_TRACE("offset " + std::to_string(offset));
    for (unsigned char guard : {0x00, 0xFF, 0x5C}) {
      std::vector<unsigned char> memory(8 + offset + 8 + 8, guard);
      unsigned char* at = memory.data() + 8 + offset;
      std::memcpy(at, words.word, 8);
      cipher().encrypt(library, schedule, at);
      BlockPair out;
      std::memcpy(out.word, at, 8);
      Bytes got(8);
      cipherkit::from_block_pair(out, order(), got.data());
      EXPECT_EQ(to_hex(got), to_hex(expected));
      cipher().decrypt(library, schedule, at);
      EXPECT_EQ(std::memcmp(at, words.word, 8), 0);
      for (std::size_t i = 0; i < memory.size(); ++i) {
        if (memory.data() + i >= at && memory.data() + i < at + 8) continue;
        ASSERT_EQ(memory[i], guard) << "byte " << i << " outside the block was written";
      }
    }
  }
}

TEST_P(CipherContract, BlockOperationsLeaveTheRecordsUnchanged) {
  Rng rng(0x5EC0);
  Schedule schedule = keyed(library, random_key(rng));
  Schedule before;
  std::memcpy(&before, &schedule, sizeof schedule);
  for (int i = 0; i < 50; ++i) {
    const Bytes block = rng.bytes(8);
    crypt(library, schedule, crypt(library, schedule, block, true), false);
    crypt(library, schedule, block, false);
  }
  EXPECT_EQ(std::memcmp(&before, &schedule, sizeof schedule), 0);
}

// A copied and an assigned object make the same records and the same blocks as the original.
TEST_P(CipherContract, CopiesAndAssignmentsGiveTheSameAnswers) {
  CEncrypt copy(object);
  CEncrypt assigned;
  assigned = object;
  Rng rng(0xC0B1);
  for (int trial = 0; trial < 10; ++trial) {
    const Bytes key = random_key(rng), block = rng.bytes(8);
    std::vector<Bytes> answers;
    for (CEncrypt* instance : {&object, &copy, &assigned}) {
      IEncrypt& each = *instance;
      Schedule schedule = keyed(each, key, 0);
      const Bytes encrypted = crypt(each, schedule, block, true);
      Bytes answer(reinterpret_cast<const unsigned char*>(&schedule),
                   reinterpret_cast<const unsigned char*>(&schedule) + sizeof schedule);
      answer.insert(answer.end(), encrypted.begin(), encrypted.end());
      const Bytes decrypted = crypt(each, schedule, block, false);
      answer.insert(answer.end(), decrypted.begin(), decrypted.end());
      answers.push_back(answer);
    }
    EXPECT_EQ(answers[1], answers[0]) << "copy, key " << to_hex(key);
    EXPECT_EQ(answers[2], answers[0]) << "assignment, key " << to_hex(key);
  }
}

// A thousand encryptions of one block, each of the last result, then a thousand decryptions give
// the block back; and cipherkit_block.h's multi-block path agrees with the record operations.
TEST_P(CipherContract, LongRoundTripAndBothPathsAgree) {
  const std::uint64_t seed = 0x7E57;
  Rng rng(seed);
  const Bytes key = random_key(rng), start = rng.bytes(8);
  SCOPED_TRACE("seed " + std::to_string(seed) + ", key " + to_hex(key));
  Schedule schedule = keyed(library, key);
  Bytes block = start;
  for (int i = 0; i < 1000; ++i) block = crypt(library, schedule, block, true);
  EXPECT_NE(block, start);
  for (int i = 0; i < 1000; ++i) block = crypt(library, schedule, block, false);
  EXPECT_EQ(to_hex(block), to_hex(start));

  constexpr std::size_t kBlocks = 64;
  const Bytes plain = rng.bytes(8 * kBlocks);
  Bytes all(plain.size());
  const auto transform = block_cipher(key);
  transform->encrypt(plain.data(), all.data(), kBlocks);
  for (std::size_t i = 0; i < kBlocks; ++i) {
    const Bytes one(plain.begin() + 8 * i, plain.begin() + 8 * i + 8);
    ASSERT_EQ(to_hex(crypt(library, schedule, one, true)),
              to_hex(Bytes(all.begin() + 8 * i, all.begin() + 8 * i + 8)))
        << "block " << i;
  }
  transform->decrypt(all.data(), all.data(), kBlocks);
  EXPECT_EQ(all, plain);
}

INSTANTIATE_TEST_SUITE_P(Ciphers, CipherContract, ::testing::ValuesIn(all_variants()),
                         [](const ::testing::TestParamInfo<Variant>& info) {
                           return variant_name(info.param);
                         });

}  // namespace
