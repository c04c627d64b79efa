// Many threads share one CEncrypt and one key-schedule record per cipher description, with no
// locks: block operations only read their records, so every thread must see exactly the
// single-threaded results. Run under ThreadSanitizer this also shows that no operation writes
// shared memory.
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
#include "client/ciphers.h"
#include "support/test_support.h"

namespace {

using cipherkit_client::Bytes;
using cipherkit_client::kCiphers;
using cipherkit_client::Schedule;
using cipherkit_test::Block;
using cipherkit_test::Rng;

constexpr int kThreads = 8;
constexpr int kRounds = 40;
constexpr std::size_t kBlocks = 16;
constexpr std::size_t kCipherCount = sizeof kCiphers / sizeof kCiphers[0];

// A zeroed record, as every record here starts, since a schedule may leave words it does not use.
Schedule zeroed() {
  Schedule schedule;
  std::memset(&schedule, 0, sizeof schedule);
  return schedule;
}

// Everything the threads share, filled before they start and only read afterwards: one object,
// and one key and record per cipher description.
struct Shared {
  CEncrypt object;
  Bytes keys[kCipherCount];
  Schedule records[kCipherCount];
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
    for (std::size_t i = 0; i < kCipherCount; ++i) {
      Block b = p;
      kCiphers[i].encrypt(c, s.records[i], b.bytes());
      put(r, b);
      kCiphers[i].decrypt(c, s.records[i], b.bytes());
      put(r, b);
    }
  }

  // Key schedules written concurrently into records of the thread's own.
  for (std::size_t i = 0; i < kCipherCount; ++i) {
    Schedule own = zeroed();
    cipherkit_client::key_both_ways(kCiphers[i], c, s.keys[i].data(), s.keys[i].size(), own);
    r.words.push_back(std::memcmp(&own, &s.records[i], sizeof own) == 0);
  }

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
    for (std::size_t i = 0; i < kCipherCount; ++i) {
      s_.keys[i] = rng.bytes(kCiphers[i].default_key_size);
      s_.records[i] = zeroed();
      cipherkit_client::key_both_ways(kCiphers[i], s_.object, s_.keys[i].data(), s_.keys[i].size(),
                                      s_.records[i]);
    }
    for (std::size_t i = 0; i < kBlocks; ++i)
      s_.plain.push_back(cipherkit_test::block_le(rng.bytes(8)));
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
  for (std::size_t i = 0; i < kCipherCount; ++i) {
    EXPECT_EQ(std::memcmp(&before.records[i], &s_.records[i], sizeof s_.records[i]), 0)
        << kCiphers[i].name;
  }
}

}  // namespace
