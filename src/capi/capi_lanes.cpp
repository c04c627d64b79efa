// The C interface's many-message digests: lane sets over the multi-lane MD5 core, and whole
// messages digested a lane set at a time.
// SPDX-License-Identifier: MIT
#include <cstdlib>
#include <cstring>

#include "bits.h"
#include "cipherkit_c.h"
#include "md5/md5.h"
#include "md5/md5_lanes.h"

// Computes several MD5 digests side by side, either under the caller's control or for a whole list
// of messages. With a lane set, the caller starts a lane, feeds it whole 64-byte blocks,
// compresses until none are waiting, and finishes with the remaining bytes. The set holds each
// lane's data pointer and count of waiting blocks, and those counts decide when a lane may finish.
// The list function follows the same steps on a set of its own, refilling lanes as messages end.
struct cipherkit_md5_lanes {
  Md5Lanes set;
};

// Lane indexes are checked against the core's constant, so the limit published to callers has to
// be the same number.
static_assert(CIPHERKIT_MD5_LANES_MAX == kMd5LanesMax, "the C interface's lane count");

namespace {

// Joins the null and range tests; callers test set again to choose between the two error codes.
bool bad_lane(const cipherkit_md5_lanes* set, unsigned lane) {
  return set == nullptr || lane >= kMd5LanesMax;
}

// Ends a lane's message with its last size bytes, 32 bits of length at a time.
void finish_lane(const Md5Lanes* set, unsigned lane, const unsigned char* tail, std::size_t size,
                 unsigned char digest[16]) {
  // Beyond this limit the cast would drop high bits: 0x100000005 bytes would be taken as 5.
  if (size <= 0xffffffffu) {
    md5_lanes_finish(set, lane, tail, static_cast<std::uint32_t>(size), digest);
    return;
  }
  // Only a caller that hands its whole message as the tail gets here, so the scalar core takes
  // it.
  Md5Lanes copy = *set;
  // Working on a copy keeps the caller's set unchanged, and clearing the counts keeps blocks
  // waiting in other lanes from being compressed here.
  for (std::size_t& blocks : copy.blocks) blocks = 0;
  // Splits off the part below one block: 0x100000005 bytes give 67108864 blocks and a tail of 5
  // bytes.
  const std::size_t whole = size / 64 * 64;
  copy.data[lane] = tail;
  copy.blocks[lane] = whole / 64;
  // One call need not use up all the blocks, so this repeats until a call reports none compressed.
  // The count is lane + 1 so that this lane is included.
  while (md5_lanes_compress(&copy, lane + 1) != 0) {
  }
  md5_lanes_finish(&copy, lane, tail + whole, static_cast<std::uint32_t>(size - whole), digest);
}

}  // namespace

extern "C" {

unsigned cipherkit_md5_lanes_width(void) { return md5_lanes_width(); }

int cipherkit_md5_lanes_new(cipherkit_md5_lanes** set) {
  if (set == nullptr) return CIPHERKIT_ERROR_NULL_POINTER;
  *set = static_cast<cipherkit_md5_lanes*>(std::malloc(sizeof(cipherkit_md5_lanes)));
  if (*set == nullptr) return CIPHERKIT_ERROR_NO_MEMORY;
  md5_lanes_init(&(*set)->set);
  return CIPHERKIT_OK;
}

void cipherkit_md5_lanes_free(cipherkit_md5_lanes* set) {
  if (set == nullptr) return;
  // The set holds digest states and pointers to the caller's data, so it is zeroed before being
  // released.
  cipherkit::secure_wipe(set, sizeof *set);
  std::free(set);
}

int cipherkit_md5_lanes_start(cipherkit_md5_lanes* set, unsigned lane) {
  if (bad_lane(set, lane))
    return set == nullptr ? CIPHERKIT_ERROR_NULL_POINTER : CIPHERKIT_ERROR_LANE;
  md5_lanes_begin(&set->set, lane);
  return CIPHERKIT_OK;
}

int cipherkit_md5_lanes_feed(cipherkit_md5_lanes* set, unsigned lane, const void* data,
                             size_t blocks) {
  if (bad_lane(set, lane))
    return set == nullptr ? CIPHERKIT_ERROR_NULL_POINTER : CIPHERKIT_ERROR_LANE;
  if (data == nullptr && blocks != 0) return CIPHERKIT_ERROR_NULL_POINTER;
  // Only the pointer is stored, so the data must stay valid and unchanged until its blocks are
  // compressed. A new feed replaces the lane's pointer and count instead of queueing behind them.
  set->set.data[lane] = static_cast<const unsigned char*>(data);
  set->set.blocks[lane] = blocks;
  return CIPHERKIT_OK;
}

size_t cipherkit_md5_lanes_ready(const cipherkit_md5_lanes* set, unsigned lane) {
  // An invalid lane or null set reads as 0, the same as a lane with nothing waiting.
  return bad_lane(set, lane) ? 0 : set->set.blocks[lane];
}

int cipherkit_md5_lanes_compress(cipherkit_md5_lanes* set, unsigned lanes, size_t* compressed) {
  if (set == nullptr) return CIPHERKIT_ERROR_NULL_POINTER;
  if (lanes > kMd5LanesMax) return CIPHERKIT_ERROR_LANE;
  const std::size_t done = md5_lanes_compress(&set->set, lanes);
  // The count is optional; a caller may pass null and ask cipherkit_md5_lanes_ready instead.
  if (compressed != nullptr) *compressed = done;
  return CIPHERKIT_OK;
}

int cipherkit_md5_lanes_finish(cipherkit_md5_lanes* set, unsigned lane, const void* tail,
                               size_t size, uint8_t digest[16]) {
  if (bad_lane(set, lane))
    return set == nullptr ? CIPHERKIT_ERROR_NULL_POINTER : CIPHERKIT_ERROR_LANE;
  if (digest == nullptr || (tail == nullptr && size != 0)) return CIPHERKIT_ERROR_NULL_POINTER;
  // Blocks still waiting would be missing from the digest, so they must be compressed first.
  if (set->set.blocks[lane] != 0) return CIPHERKIT_ERROR_LANE;
  finish_lane(&set->set, lane, static_cast<const unsigned char*>(tail), size, digest);
  return CIPHERKIT_OK;
}

int cipherkit_md5_many(size_t count, const void* const* data, const size_t* sizes,
                       uint8_t* digests) {
  if (count == 0) return CIPHERKIT_OK;
  if (data == nullptr || sizes == nullptr || digests == nullptr) {
    return CIPHERKIT_ERROR_NULL_POINTER;
  }
  // All pointers are checked before any work, so this error leaves digests untouched.
  for (std::size_t i = 0; i < count; ++i) {
    if (data[i] == nullptr && sizes[i] != 0) return CIPHERKIT_ERROR_NULL_POINTER;
  }
  // The messages go through the lanes in turn: a lane whose message has been compressed to its
  // last partial block is finished and takes the next message.
  Md5Lanes set;
  md5_lanes_init(&set);
  const unsigned width = md5_lanes_width();
  std::size_t message[kMd5LanesMax];
  bool busy[kMd5LanesMax] = {false};
  // next is the first message not yet given to a lane; left counts those without a digest. With
  // five messages and four lanes, the fifth waits for the first lane to come free.
  std::size_t next = 0, left = count;
  const auto* const* bytes = reinterpret_cast<const unsigned char* const*>(data);
  while (left != 0) {
    for (unsigned lane = 0; lane < width; ++lane) {
      if (!busy[lane] && next < count) {
        md5_lanes_begin(&set, lane);
        set.data[lane] = bytes[next];
        // A message under 64 bytes gets 0 blocks and is finished later in this same turn.
        set.blocks[lane] = sizes[next] / 64;
        message[lane] = next++;
        busy[lane] = true;
      }
    }
    md5_lanes_compress(&set, width);
    for (unsigned lane = 0; lane < width; ++lane) {
      // Lanes with blocks left stay busy for the next turn, so long and short messages can share
      // the set.
      if (!busy[lane] || set.blocks[lane] != 0) continue;
      const std::size_t i = message[lane];
      const std::size_t whole = sizes[i] / 64 * 64;
      // The remainder is at most 63 bytes, so the cast is exact: 150 bytes leave 22 after offset
      // 128. The output place follows the message's index, not the order of finishing.
      md5_lanes_finish(&set, lane, bytes[i] + whole, static_cast<std::uint32_t>(sizes[i] - whole),
                       digests + 16 * i);
      busy[lane] = false;
      --left;
    }
  }
  cipherkit::secure_wipe(&set, sizeof set);
  return CIPHERKIT_OK;
}

}  // extern "C"
