// MD5 lane sets (RFC 1321 on several messages at once) against the scalar core, on every path
// this machine can run: each test forces one path.
#include "md5/md5_lanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "md5/md5.h"
#include "support/cpu_path_test.h"
#include "support/test_support.h"

namespace {

using cipherkit_client::Bytes;
using cipherkit_test::Rng;

using Digest = std::vector<unsigned char>;

Digest scalar_digest(const unsigned char* data, std::size_t length) {
  Md5Context ctx;
  md5_begin(&ctx);
  md5_absorb(&ctx, data, static_cast<std::uint32_t>(length));
  Digest digest(16);
  md5_finish(&ctx, digest.data());
  return digest;
}

// The messages of one lane: the prefixes of a random buffer, each with its digest by the scalar
// core (all of them from one pass: a copy of the context is finished at each length).
struct LaneMessages {
  Bytes bytes;
  std::vector<Digest> digest;  // digest[n]: of the first n bytes

  LaneMessages(Rng& rng, std::size_t longest) : bytes(rng.bytes(longest)), digest(longest + 1) {
    Md5Context ctx;
    md5_begin(&ctx);
    for (std::size_t n = 0;; ++n) {
      Md5Context copy = ctx;
      digest[n].resize(16);
      md5_finish(&copy, digest[n].data());
      if (n == longest) break;
      md5_absorb(&ctx, &bytes[n], 1);
    }
  }
};

// Runs messages through a lane set of `lanes` lanes the way a reader of many files would: lane
// j takes the lengths first[j], first[j] + 1, ... (all `count` of them, wrapping around), so
// the lanes hold messages of different lengths that end at different steps; each message is
// handed over in pieces of 1 to 7 blocks; a lane whose piece is used up sometimes gets the
// next one only a few compressions later, waiting meanwhile with its message half done. Every
// digest is compared with the scalar core's; the first few mismatches are reported.
class LaneRun {
 public:
  LaneRun(const std::vector<LaneMessages>& messages, unsigned lanes,
          const std::vector<std::size_t>& first, std::size_t count, std::uint64_t seed)
      : messages_(messages), lanes_(lanes), first_(first), count_(count), lane_(lanes), rng_(seed) {
    md5_lanes_init(&set_);
  }

  // Runs every lane to its last message: the number of mismatches.
  int run() {
    for (unsigned j = 0; j < lanes_; ++j) {
      lane_[j].length = length_of(j, 0);
      refill(j);
    }
    for (;;) {
      // Lanes that wait with a message in progress must come through unchanged.
      bool any = false;
      for (unsigned j = 0; j < lanes_; ++j) any = any || set_.blocks[j] != 0;
      if (!any) {
        for (unsigned j = 0; j < lanes_; ++j) any = refill(j) || any;
        if (!any) break;
      }
      md5_lanes_compress(&set_, lanes_);
      for (unsigned j = 0; j < lanes_; ++j) {
        if (set_.blocks[j] == 0 && rng_.next() % 4 != 0) refill(j);
      }
    }
    for (unsigned j = 0; j < lanes_; ++j) {
      if (lane_[j].done != count_) ADD_FAILURE() << "lane " << j << " did " << lane_[j].done;
    }
    return mismatches_;
  }

 private:
  struct Lane {
    std::size_t done = 0;    // messages finished
    std::size_t length = 0;  // of the current message
    std::size_t handed = 0;  // whole blocks handed over so far
  };

  std::size_t length_of(unsigned j, std::size_t done) const {
    return (first_[j] + done) % (messages_[0].bytes.size() + 1);
  }

  // Hands lane j its next piece, or finishes its message and starts the next while there are
  // no whole blocks left to hand. False when the lane has done all its messages.
  bool refill(unsigned j) {
    Lane& l = lane_[j];
    while (l.done < count_) {
      const std::size_t whole = l.length / 64;
      if (l.handed < whole) {
        const std::size_t piece = std::min<std::size_t>(1 + rng_.next() % 7, whole - l.handed);
        set_.data[j] = messages_[j].bytes.data() + 64 * l.handed;
        set_.blocks[j] = piece;
        l.handed += piece;
        return true;
      }
      finish_message(j);
      ++l.done;
      md5_lanes_begin(&set_, j);
      l.length = l.done < count_ ? length_of(j, l.done) : 0;
      l.handed = 0;
    }
    return false;
  }

  // Finishes lane j's message with its last partial block and checks the digest.
  void finish_message(unsigned j) {
    const Lane& l = lane_[j];
    const LaneMessages& m = messages_[j];
    Digest digest(16);
    md5_lanes_finish(&set_, j, m.bytes.data() + 64 * (l.length / 64),
                     static_cast<std::uint32_t>(l.length % 64), digest.data());
    if (digest != m.digest[l.length] && ++mismatches_ <= 5) {
      ADD_FAILURE() << "lane " << j << " of " << lanes_ << ", message of " << l.length
                    << " bytes (its number " << l.done << ")";
    }
  }

  const std::vector<LaneMessages>& messages_;
  unsigned lanes_;
  const std::vector<std::size_t>& first_;
  std::size_t count_;
  std::vector<Lane> lane_;
  Rng rng_;
  Md5Lanes set_;
  int mismatches_ = 0;
};

class Md5LanesPathTest : public cipherkit_test::CpuPathTest {};

// Every length from 0 to three blocks past 4096 bytes, in each of the lanes a set holds.
TEST_P(Md5LanesPathTest, EveryLengthInEveryLaneMatchesTheScalarCore) {
  constexpr std::size_t kLongest = 4096 + 3 * 64;
  Rng rng(0x1a4e5u);
  std::vector<LaneMessages> messages;
  for (unsigned j = 0; j < kMd5LanesMax; ++j) messages.emplace_back(rng, kLongest);
  std::vector<std::size_t> first;
  for (unsigned j = 0; j < kMd5LanesMax; ++j) first.push_back(j * 269 % (kLongest + 1));
  EXPECT_EQ(LaneRun(messages, kMd5LanesMax, first, kLongest + 1, 7).run(), 0);
}

// Lane counts that leave a vector partly unused, or use a single lane, and so take every mix of
// the kernels of each path.
TEST_P(Md5LanesPathTest, AnyNumberOfLanesMatchesTheScalarCore) {
  constexpr std::size_t kLongest = 700;
  Rng rng(0x2b5f6u);
  std::vector<LaneMessages> messages;
  for (unsigned j = 0; j < kMd5LanesMax; ++j) messages.emplace_back(rng, kLongest);
  for (unsigned lanes : {1u, 3u, 5u, 9u, 15u, 17u, 26u, 31u}) {
    SCOPED_TRACE(std::to_string(lanes) + " lanes");
    std::vector<std::size_t> first;
    for (unsigned j = 0; j < lanes; ++j) first.push_back(j * 131 % (kLongest + 1));
    EXPECT_EQ(LaneRun(messages, lanes, first, kLongest + 1, lanes).run(), 0);
  }
}

// A call compresses the smallest count any lane has ready, in every lane that has blocks, and
// leaves the others alone.
TEST_P(Md5LanesPathTest, CompressesTheSmallestCountAndLeavesIdleLanesAlone) {
  Rng rng(0x3c607u);
  const Bytes data = rng.bytes(64 * 10);
  Md5Lanes set;
  md5_lanes_init(&set);
  set.data[2] = data.data();
  set.blocks[2] = 10;
  set.data[5] = data.data() + 64;
  set.blocks[5] = 3;
  const Md5Lanes before = set;
  EXPECT_EQ(md5_lanes_compress(&set, 6), 3u);
  for (unsigned j : {0u, 1u, 3u, 4u, 6u, 15u}) {
    SCOPED_TRACE("idle lane " + std::to_string(j));
    for (unsigned w = 0; w < 4; ++w) EXPECT_EQ(set.state[w][j], before.state[w][j]);
    EXPECT_EQ(set.bytes[j], 0u);
    EXPECT_EQ(set.blocks[j], 0u);
  }
  EXPECT_EQ(set.data[2], data.data() + 3 * 64);
  EXPECT_EQ(set.blocks[2], 7u);
  EXPECT_EQ(set.bytes[2], 3u * 64);
  EXPECT_EQ(set.blocks[5], 0u);
  Digest digest(16);
  md5_lanes_finish(&set, 5, nullptr, 0, digest.data());
  EXPECT_EQ(digest, scalar_digest(data.data() + 64, 3 * 64));
  EXPECT_EQ(md5_lanes_compress(&set, 6), 7u);
  md5_lanes_finish(&set, 2, data.data(), 5, digest.data());
  Bytes message(data);
  message.insert(message.end(), data.begin(), data.begin() + 5);
  EXPECT_EQ(digest, scalar_digest(message.data(), message.size()));
  EXPECT_EQ(md5_lanes_compress(&set, 6), 0u);
}

CIPHERKIT_INSTANTIATE_CPU_PATHS(Md5LanesPathTest);

// The path is chosen at first use; threads that all start at once must agree and get correct
// digests (and, under ThreadSanitizer, show no race on the choice).
TEST(Md5LanesConcurrency, FirstUseFromManyThreads) {
  Rng rng(0x4d718u);
  const Bytes data = rng.bytes(64 * 40 + 17);
  const Digest expected = scalar_digest(data.data(), data.size());
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      Md5Lanes set;
      md5_lanes_init(&set);
      for (unsigned j = 0; j < kMd5LanesMax; ++j) {
        set.data[j] = data.data();
        set.blocks[j] = data.size() / 64;
      }
      while (md5_lanes_compress(&set, kMd5LanesMax) != 0) {
      }
      for (unsigned j = 0; j < kMd5LanesMax; ++j) {
        Digest digest(16);
        md5_lanes_finish(&set, j, data.data() + data.size() / 64 * 64,
                         static_cast<std::uint32_t>(data.size() % 64), digest.data());
        if (digest != expected) ++wrong;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong, 0);
}

}  // namespace
