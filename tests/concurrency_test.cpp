// Many threads share one CEncrypt and one key-schedule record per cipher, with no locks: block
// operations only read their records, so every thread must see exactly the single-threaded
// results. Run under ThreadSanitizer this also shows that no operation writes shared memory.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "cipherkit.h"
#include "support/test_support.h"

namespace {

using cipherkit_client::Block;
using cipherkit_client::Bytes;
using cipherkit_client::Rng;

constexpr int kThreads = 8;
constexpr int kRounds = 40;
constexpr std::size_t kBlocks = 16;

// Everything the threads share, filled before they start and only read afterwards.
struct Shared {
  CEncrypt object;
  // Zeroed, as the threads' own records are, since a schedule may leave words it does not use.
  DES_ks des{}, k1{}, k2{}, k3{};
  rc5_key_st rc5{};
  idea_key_st idea_enc{}, idea_dec{};
  cast_key_st cast{};
  Bytes des_key, k1_key, k2_key, k3_key, rc5_key, idea_key, cast_key;
  std::vector<Block> plain;
  std::string text;
  std::string path;
};

// Every result one pass computes from the shared state, in a fixed order.
struct Results {
  std::vector<std::uint32_t> words;
  std::vector<std::string> digests;
  bool operator==(const Results& o) const { return words == o.words && digests == o.digests; }
};

void zero_records(DES_ks& des, rc5_key_st& rc5, idea_key_st& idea_enc, idea_key_st& idea_dec,
                  cast_key_st& cast) {
  std::memset(&des, 0, sizeof des);
  std::memset(&rc5, 0, sizeof rc5);
  std::memset(&idea_enc, 0, sizeof idea_enc);
  std::memset(&idea_dec, 0, sizeof idea_dec);
  std::memset(&cast, 0, sizeof cast);
}

void put(Results& r, const Block& b) {
  r.words.push_back(b.word[0]);
  r.words.push_back(b.word[1]);
}

// One pass over every operation. The thread's own records are set from the shared key bytes and
// must match the shared records; the blocks and digest buffers are the thread's own.
Results run_pass(Shared& s) {
  IEncrypt& c = s.object;
  Results r;
  for (const Block& p : s.plain) {
    Block b = p;
    c.DES_encrypt1(b.bytes(), &s.des, 1);
    put(r, b);
    c.DES_encrypt1(b.bytes(), &s.des, 0);
    put(r, b);
    b = p;
    c.DES_encrypt3(b.bytes(), &s.k1, &s.k2, &s.k3);
    put(r, b);
    c.DES_decrypt3(b.bytes(), &s.k1, &s.k2, &s.k3);
    put(r, b);
    b = p;
    c.RC5_32_encrypt(b.bytes(), &s.rc5);
    put(r, b);
    c.RC5_32_decrypt(b.bytes(), &s.rc5);
    put(r, b);
    b = p;
    c.idea_encrypt(b.word, &s.idea_enc);
    put(r, b);
    c.idea_encrypt(b.word, &s.idea_dec);
    put(r, b);
    b = p;
    c.CAST_encrypt(b.bytes(), &s.cast);
    put(r, b);
    c.CAST_decrypt(b.bytes(), &s.cast);
    put(r, b);
  }

  // Key schedules written concurrently into records of the thread's own.
  DES_ks des;
  rc5_key_st rc5;
  idea_key_st idea_enc, idea_dec;
  cast_key_st cast;
  zero_records(des, rc5, idea_enc, idea_dec, cast);
  c.DES_set_key(s.des_key.data(), &des);
  c.RC5_32_set_key(&rc5, s.rc5_key.data());
  c.idea_set_encrypt_key(s.idea_key.data(), &idea_enc);
  c.idea_set_decrypt_key(&s.idea_enc, &idea_dec);
  c.CAST_set_key(&cast, s.cast_key.data());
  r.words.push_back(std::memcmp(&des, &s.des, sizeof des) == 0);
  r.words.push_back(std::memcmp(&rc5, &s.rc5, sizeof rc5) == 0);
  r.words.push_back(std::memcmp(&idea_enc, &s.idea_enc, sizeof idea_enc) == 0);
  r.words.push_back(std::memcmp(&idea_dec, &s.idea_dec, sizeof idea_dec) == 0);
  r.words.push_back(std::memcmp(&cast, &s.cast, sizeof cast) == 0);

  unsigned char out[33];
  std::memset(out, '?', sizeof out);
  s.object.MD5_FromData(s.text.data(), static_cast<unsigned int>(s.text.size()), out);
  r.digests.emplace_back(reinterpret_cast<char*>(out), sizeof out);
  std::memset(out, '?', sizeof out);
  s.object.MD5_FromString(s.text.c_str(), out);
  r.digests.emplace_back(reinterpret_cast<char*>(out), sizeof out);
  std::memset(out, '?', sizeof out);
  r.words.push_back(s.object.MD5_FromFile(s.path.c_str(), out));
  r.digests.emplace_back(reinterpret_cast<char*>(out), sizeof out);
  return r;
}

class ConcurrencyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Rng rng(0x5EEDC0DEu);
    IEncrypt& c = s_.object;
    s_.des_key = rng.bytes(8);
    s_.k1_key = rng.bytes(8);
    s_.k2_key = rng.bytes(8);
    s_.k3_key = rng.bytes(8);
    s_.rc5_key = rng.bytes(16);
    s_.idea_key = rng.bytes(16);
    s_.cast_key = rng.bytes(8);
    c.DES_set_key(s_.des_key.data(), &s_.des);
    c.DES_set_key(s_.k1_key.data(), &s_.k1);
    c.DES_set_key(s_.k2_key.data(), &s_.k2);
    c.DES_set_key(s_.k3_key.data(), &s_.k3);
    c.RC5_32_set_key(&s_.rc5, s_.rc5_key.data());
    c.idea_set_encrypt_key(s_.idea_key.data(), &s_.idea_enc);
    c.idea_set_decrypt_key(&s_.idea_enc, &s_.idea_dec);
    c.CAST_set_key(&s_.cast, s_.cast_key.data());
    for (std::size_t i = 0; i < kBlocks; ++i)
      s_.plain.push_back(cipherkit_client::block_le(rng.bytes(8)));
    // Longer than the file routine's 4096-byte chunk, and free of NUL bytes.
    for (int i = 0; i < 5000; ++i) s_.text += static_cast<char>('a' + rng.next() % 26);

    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    s_.path = ::testing::TempDir() + "cipherkit_concurrency_" + std::to_string(stamp) + ".txt";
    std::FILE* f = std::fopen(s_.path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << s_.path;
    ASSERT_EQ(std::fwrite(s_.text.data(), 1, s_.text.size(), f), s_.text.size());
    ASSERT_EQ(std::fclose(f), 0);
  }
  void TearDown() override { std::remove(s_.path.c_str()); }

  Shared s_;
};

TEST_F(ConcurrencyTest, SharedObjectAndRecordsGiveSingleThreadedResults) {
  const Results expected = run_pass(s_);
  const Shared before = s_;

  std::atomic<bool> go{false};
  std::vector<int> mismatches(kThreads, 0);  // one slot per thread, read after join
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();  // start together for maximum overlap
      for (int round = 0; round < kRounds; ++round)
        if (!(run_pass(s_) == expected)) ++mismatches[t];
    });
  }
  go = true;
  for (auto& th : threads) th.join();

  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
  // The block operations only read the shared records.
  EXPECT_EQ(std::memcmp(&before.des, &s_.des, sizeof s_.des), 0);
  EXPECT_EQ(std::memcmp(&before.k3, &s_.k3, sizeof s_.k3), 0);
  EXPECT_EQ(std::memcmp(&before.rc5, &s_.rc5, sizeof s_.rc5), 0);
  EXPECT_EQ(std::memcmp(&before.idea_dec, &s_.idea_dec, sizeof s_.idea_dec), 0);
  EXPECT_EQ(std::memcmp(&before.cast, &s_.cast, sizeof s_.cast), 0);
}

}  // namespace
