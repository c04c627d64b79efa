// MD5 lane sets (RFC 1321 on several messages at once) against the scalar core, on every path
// this machine can run. Input: a lane count, a message count, then two bytes per message for
// its length (up to 4096 bytes and eight blocks more) and two for the sizes of the pieces it is
// handed over in, then the bytes the messages are cut from, one after another (the last ones
// get what is left).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "cpu/cpu.h"
#include "fuzz_common.h"
#include "md5/md5.h"
#include "md5/md5_lanes.h"

using namespace cipherkit_fuzz;

namespace {

struct Message {
  const std::uint8_t* bytes;
  std::size_t length;
  unsigned piece_seed;  // the sizes (in blocks) of the pieces it is handed over in
  std::uint8_t digest[16];
};

// Feeds the messages through a set of `lanes` lanes, each lane taking the next message when its
// own ends, and checks every digest.
void run(std::vector<Message>& messages, unsigned lanes) {
  Md5Lanes set;
  md5_lanes_init(&set);
  std::size_t next = 0;
  std::vector<std::size_t> of(lanes, 0);      // the lane's message, valid while busy
  std::vector<std::size_t> handed(lanes, 0);  // its whole blocks handed over so far
  std::vector<unsigned> seed(lanes, 0);
  std::vector<bool> busy(lanes, false);
  // Gives lane j blocks, finishing messages (and starting the next) while it has none to give.
  const auto refill = [&](unsigned j) {
    for (;;) {
      if (!busy[j]) {
        if (next == messages.size()) return;
        md5_lanes_begin(&set, j);
        of[j] = next++;
        handed[j] = 0;
        seed[j] = messages[of[j]].piece_seed;
        busy[j] = true;
      }
      const Message& m = messages[of[j]];
      const std::size_t whole = m.length / 64;
      if (handed[j] < whole) {
        seed[j] = seed[j] * 1103515245u + 12345u;
        const std::size_t piece = 1 + (seed[j] >> 16) % 9;
        set.data[j] = m.bytes + 64 * handed[j];
        set.blocks[j] = piece < whole - handed[j] ? piece : whole - handed[j];
        handed[j] += set.blocks[j];
        return;
      }
      std::uint8_t digest[16];
      md5_lanes_finish(&set, j, m.bytes + 64 * whole, static_cast<std::uint32_t>(m.length % 64),
                       digest);
      check(std::memcmp(digest, m.digest, 16) == 0, "a lane's digest differs from the core's");
      busy[j] = false;
    }
  };
  for (unsigned j = 0; j < lanes; ++j) refill(j);
  while (md5_lanes_compress(&set, lanes) != 0) {
    for (unsigned j = 0; j < lanes; ++j) {
      if (set.blocks[j] == 0) refill(j);
    }
  }
  for (unsigned j = 0; j < lanes; ++j) check(!busy[j], "a lane was left with work");
  check(next == messages.size(), "messages were left");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const unsigned lanes = 1 + data[0] % kMd5LanesMax;
  const std::size_t count = 1 + data[1] % 40;
  std::size_t at = 2;
  std::vector<Message> messages(count);
  std::vector<std::size_t> wanted(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (at + 4 > size) return 0;
    wanted[i] = (std::size_t{data[at]} | std::size_t{data[at + 1]} << 8) % (4096 + 8 * 64 + 1);
    messages[i].piece_seed = unsigned{data[at + 2]} | unsigned{data[at + 3]} << 8;
    at += 4;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t left = size - at;
    Message& m = messages[i];
    m.bytes = data + at;
    m.length = wanted[i] < left ? wanted[i] : left;
    at += m.length;
    Md5Context ctx;
    md5_begin(&ctx);
    md5_absorb(&ctx, m.bytes, static_cast<std::uint32_t>(m.length));
    md5_finish(&ctx, m.digest);
  }
  const cipherkit::CpuPath chosen = cipherkit::cpu_path();
  for (cipherkit::CpuPath path : cipherkit::kCpuPaths) {
    if (cipherkit::cpu_use(path)) run(messages, lanes);
  }
  cipherkit::cpu_use(chosen);
  return 0;
}
