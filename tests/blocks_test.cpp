// The n-block routines against the one-block routines: every run length from 0 to 255 blocks,
// every misalignment of input and output, in place and not, on every processor path this machine
// runs (each test forces one).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cast/cast.h"
#include "client/ciphers.h"
#include "client/vectors.h"
#include "des/des.h"
#include "idea/idea.h"
#include "rc5/rc5.h"
#include "support/cpu_path_test.h"
#include "support/test_support.h"

namespace {

using cipherkit_client::Bytes;
using cipherkit_test::Rng;

// One cipher direction, keyed: the n-block routine, and one block through the one-block routine
// on the block pair built from the standard's bytes.
struct Keyed {
  std::string name;
  std::function<void(const unsigned char*, unsigned char*, std::size_t)> blocks;
  std::function<Bytes(const Bytes&)> one;
};

// The pair mapping of cipherkit.h, applied around a one-block routine.
Bytes through_pair(const Bytes& block, bool big_endian,
                   const std::function<void(unsigned char*)>& routine) {
  cipherkit_test::Block pair =
      big_endian ? cipherkit_test::block_be(block) : cipherkit_test::block_le(block);
  routine(pair.bytes());
  return big_endian ? cipherkit_test::bytes_be(pair) : cipherkit_test::bytes_le(pair);
}

struct Schedules {
  DES_ks des[3];
  rc5_key_st rc5[3];
  idea_key_st idea_encrypt, idea_decrypt;
  cast_key_st cast[2];
};

const char* way(bool encrypt) { return encrypt ? " encrypt" : " decrypt"; }

// DES and triple DES under three random keys.
void add_des(std::vector<Keyed>& all, Schedules& s, Rng& rng) {
  for (DES_ks& ks : s.des) des_make_schedule(rng.bytes(8).data(), &ks);
  for (bool encrypt : {true, false}) {
    all.push_back({std::string("des") + way(encrypt),
                   [&s, encrypt](const unsigned char* in, unsigned char* out, std::size_t n) {
                     des_crypt_blocks(&s.des[0], in, out, n, encrypt);
                   },
                   [&s, encrypt](const Bytes& b) {
                     return through_pair(b, false, [&](unsigned char* p) {
                       des_crypt_block(p, &s.des[0], des_sp_table, encrypt ? 1 : 0);
                     });
                   }});
    all.push_back({std::string("3des") + way(encrypt),
                   [&s, encrypt](const unsigned char* in, unsigned char* out, std::size_t n) {
                     des_ede3_crypt_blocks(&s.des[0], &s.des[1], &s.des[2], in, out, n, encrypt);
                   },
                   [&s, encrypt](const Bytes& b) {
                     return through_pair(b, false, [&](unsigned char* p) {
                       if (encrypt) {
                         des_ede3_encrypt_block(p, &s.des[0], &s.des[1], &s.des[2], des_sp_table);
                       } else {
                         des_ede3_decrypt_block(p, &s.des[0], &s.des[1], &s.des[2], des_sp_table);
                       }
                     });
                   }});
  }
}

// RC5-32 at each round count, under random keys of 1 to 32 bytes.
void add_rc5(std::vector<Keyed>& all, Schedules& s, Rng& rng) {
  const int rounds[3] = {8, 12, 16};
  for (int i = 0; i < 3; ++i) {
    const Bytes key = rng.bytes(1 + rng.next() % 32);
    rc5_make_schedule(&s.rc5[i], static_cast<int>(key.size()), key.data(), rounds[i]);
    for (bool encrypt : {true, false}) {
      const rc5_key_st* ks = &s.rc5[i];
      all.push_back({"rc5/" + std::to_string(rounds[i]) + way(encrypt),
                     [ks, encrypt](const unsigned char* in, unsigned char* out, std::size_t n) {
                       rc5_crypt_blocks(ks, in, out, n, encrypt);
                     },
                     [ks, encrypt](const Bytes& b) {
                       return through_pair(b, false, [&](unsigned char* p) {
                         encrypt ? rc5_encrypt_block(p, ks) : rc5_decrypt_block(p, ks);
                       });
                     }});
    }
  }
}

// IDEA: one routine, run with the encryption and the decryption schedule of a random key.
void add_idea(std::vector<Keyed>& all, Schedules& s, Rng& rng) {
  idea_make_encrypt_schedule(rng.bytes(16).data(), &s.idea_encrypt);
  idea_make_decrypt_schedule(&s.idea_encrypt, &s.idea_decrypt);
  for (const idea_key_st* ks : {&s.idea_encrypt, &s.idea_decrypt}) {
    all.push_back({std::string("idea") + way(ks == &s.idea_encrypt),
                   [ks](const unsigned char* in, unsigned char* out, std::size_t n) {
                     idea_crypt_blocks(ks, in, out, n);
                   },
                   [ks](const Bytes& b) {
                     cipherkit_test::Block pair = cipherkit_test::block_be(b);
                     idea_crypt_block(pair.word, ks);
                     return cipherkit_test::bytes_be(pair);
                   }});
  }
}

// CAST-128 with 12 rounds (80-bit key) and 16 rounds (128-bit key).
void add_cast(std::vector<Keyed>& all, Schedules& s, Rng& rng) {
  cast_make_schedule(&s.cast[0], 10, rng.bytes(10).data());
  cast_make_schedule(&s.cast[1], 16, rng.bytes(16).data());
  for (const cast_key_st& ks : s.cast) {
    for (bool encrypt : {true, false}) {
      const cast_key_st* k = &ks;
      all.push_back({std::string(ks.twelve_rounds ? "cast/12" : "cast/16") + way(encrypt),
                     [k, encrypt](const unsigned char* in, unsigned char* out, std::size_t n) {
                       cast_crypt_blocks(k, in, out, n, encrypt);
                     },
                     [k, encrypt](const Bytes& b) {
                       return through_pair(b, true, [&](unsigned char* p) {
                         encrypt ? cast_encrypt_block(p, k) : cast_decrypt_block(p, k);
                       });
                     }});
    }
  }
}

// Every cipher direction, keyed from rng into the schedules s (which must outlive the result).
std::vector<Keyed> keyed_ciphers(Schedules& s, Rng& rng) {
  std::vector<Keyed> all;
  add_des(all, s, rng);
  add_rc5(all, s, rng);
  add_idea(all, s, rng);
  add_cast(all, s, rng);
  return all;
}

class BlocksPathTest : public cipherkit_test::CpuPathTest {};

TEST_P(BlocksPathTest, RunsOfEveryLengthAtEveryOffsetMatchOneBlockAtATime) {
  Rng rng(0x5eed0b10c5u);
  Schedules schedules;
  const std::vector<Keyed> ciphers = keyed_ciphers(schedules, rng);
  constexpr std::size_t kMost = 255;
  const Bytes message = rng.bytes(kMost * 8);
  for (const Keyed& c : ciphers) {
    SCOPED_TRACE(c.name);
    Bytes expected(message.size());
    for (std::size_t i = 0; i < kMost; ++i) {
      const Bytes one = c.one(Bytes(message.begin() + 8 * i, message.begin() + 8 * i + 8));
      std::memcpy(expected.data() + 8 * i, one.data(), 8);
    }
    for (std::size_t n = 0; n <= kMost; ++n) {
      const std::size_t in_offset = n % 8, out_offset = (n * 3 + 1) % 8;
      Bytes in(8 * n + 16, 0xA5), out(8 * n + 16, 0x5A);
      std::memcpy(in.data() + in_offset, message.data(), 8 * n);
      c.blocks(in.data() + in_offset, out.data() + out_offset, n);
      ASSERT_EQ(0, std::memcmp(out.data() + out_offset, expected.data(), 8 * n)) << n << " blocks";
      // Nothing outside the output is written.
      for (std::size_t i = 0; i < out.size(); ++i) {
        if (i < out_offset || i >= out_offset + 8 * n) {
          ASSERT_EQ(out[i], 0x5A) << n << " blocks";
        }
      }
      c.blocks(in.data() + in_offset, in.data() + in_offset, n);  // in place
      ASSERT_EQ(0, std::memcmp(in.data() + in_offset, expected.data(), 8 * n))
          << n << " blocks in place";
    }
  }
}

// The published and cross-checked known answers of RC5, IDEA and CAST-128 in every position of
// a run longer than twice the widest routine, through the n-block routines both ways: every
// key length and round count of the vector files, on the path under test.
TEST_P(BlocksPathTest, KnownAnswersInEveryPositionOfARun) {
  constexpr std::size_t kRun = 150;
  for (const char* name : {"rc5", "idea", "cast"}) {
    const cipherkit_client::CipherDescription& cipher = *cipherkit_client::find_cipher(name);
    int checked = 0;
    for (const auto& line : cipherkit_test::read_vectors(cipher.known_answers.file)) {
      const auto v = cipherkit_client::cipher_vector(cipher, line.fields);
      if (!v) continue;
      SCOPED_TRACE(line.where);
      const int length = static_cast<int>(v->key.size());
      rc5_key_st rc5;
      idea_key_st idea[2];
      cast_key_st cast;
      std::function<void(const unsigned char*, unsigned char*, std::size_t, bool)> blocks;
      if (std::string(name) == "rc5") {
        rc5_make_schedule(&rc5, length, v->key.data(), v->rounds);
        blocks = [&](const unsigned char* in, unsigned char* out, std::size_t n, bool encrypt) {
          rc5_crypt_blocks(&rc5, in, out, n, encrypt);
        };
      } else if (std::string(name) == "idea") {
        idea_make_encrypt_schedule(v->key.data(), &idea[0]);
        idea_make_decrypt_schedule(&idea[0], &idea[1]);
        blocks = [&](const unsigned char* in, unsigned char* out, std::size_t n, bool encrypt) {
          idea_crypt_blocks(&idea[encrypt ? 0 : 1], in, out, n);
        };
      } else {
        cast_make_schedule(&cast, length, v->key.data());
        blocks = [&](const unsigned char* in, unsigned char* out, std::size_t n, bool encrypt) {
          cast_crypt_blocks(&cast, in, out, n, encrypt);
        };
      }
      Bytes plain, expected;
      for (std::size_t j = 0; j < kRun; ++j) {
        plain.insert(plain.end(), v->plain.begin(), v->plain.end());
        expected.insert(expected.end(), v->cipher.begin(), v->cipher.end());
      }
      Bytes out(plain.size());
      blocks(plain.data(), out.data(), kRun, true);
      EXPECT_EQ(cipherkit_client::to_hex(out), cipherkit_client::to_hex(expected));
      blocks(out.data(), out.data(), kRun, false);
      EXPECT_EQ(cipherkit_client::to_hex(out), cipherkit_client::to_hex(plain));
      ++checked;
    }
    EXPECT_GT(checked, 0) << name;
  }
}

// The 16-bit lanes' multiplication modulo 65537 in its rare cases, which random blocks almost
// never reach: an operand 0 (standing for 65536) on either side, in every multiplication of a
// round. Blocks cycle through four kinds: X1 = X4 = 0 (round 1's first two multiplications);
// X1, X3 and a tuned subkey Z3 making A = C, so that the MA structure's first multiplication
// meets 0, and X2 chosen so that its second meets 0 too; the zero block; a random one. With
// the all-zero key every subkey is 65536 instead.
TEST_P(BlocksPathTest, IdeaMultiplicationsMeetingZeroMatchOneBlockAtATime) {
  Rng rng(0x1dea0000u);
  idea_key_st random_key, zero_key;
  idea_make_encrypt_schedule(rng.bytes(16).data(), &random_key);
  idea_make_encrypt_schedule(Bytes(16, 0).data(), &zero_key);
  const auto word = [&rng] { return static_cast<std::uint32_t>(rng.next() >> 48); };
  const std::uint32_t x1 = word(), x3 = word();
  std::uint32_t(*z)[6] = random_key.subkeys;
  z[0][2] = (idea_mul(x1, z[0][0]) - x3) & 0xFFFF;  // C = X3 + Z3 = A
  const std::uint32_t e = idea_mul(0, z[0][4]);
  constexpr std::size_t kRun = 160;  // over twice the widest routine's blocks
  Bytes message;
  for (std::size_t j = 0; j < kRun; ++j) {
    std::uint32_t x[4] = {word(), word(), word(), word()};
    if (j % 4 == 0) x[0] = x[3] = 0;
    if (j % 4 == 1) {
      // B ^ D = -E, so that (B ^ D) + E = 0 meets the MA structure's second multiplication.
      const std::uint32_t b = ((0u - e) & 0xFFFF) ^ idea_mul(x[3], z[0][3]);
      x[0] = x1;
      x[1] = (b - z[0][1]) & 0xFFFF;
      x[2] = x3;
    }
    if (j % 4 == 2) x[0] = x[1] = x[2] = x[3] = 0;
    for (std::uint32_t v : x) {
      message.push_back(static_cast<unsigned char>(v >> 8));
      message.push_back(static_cast<unsigned char>(v));
    }
  }
  idea_key_st zero_decrypt;
  idea_make_decrypt_schedule(&zero_key, &zero_decrypt);
  for (const idea_key_st* ks : {&random_key, &zero_key, &zero_decrypt}) {
    Bytes expected;
    for (std::size_t j = 0; j < kRun; ++j) {
      cipherkit_test::Block pair =
          cipherkit_test::block_be(Bytes(message.begin() + 8 * j, message.begin() + 8 * j + 8));
      idea_crypt_block(pair.word, ks);
      const Bytes one = cipherkit_test::bytes_be(pair);
      expected.insert(expected.end(), one.begin(), one.end());
    }
    Bytes out(message.size());
    idea_crypt_blocks(ks, message.data(), out.data(), kRun);
    EXPECT_EQ(cipherkit_client::to_hex(out), cipherkit_client::to_hex(expected))
        << (ks == &random_key ? "tuned key"
            : ks == &zero_key ? "zero key"
                              : "zero key, decrypt");
  }
}

CIPHERKIT_INSTANTIATE_CPU_PATHS(BlocksPathTest);

}  // namespace
