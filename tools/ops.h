// The library's operations as measurable units, shared by the benchmarks (bench/) and the
// `cipherkit speed` subcommand so that both time exactly the same work.
#ifndef CIPHERKIT_TOOLS_OPS_H
#define CIPHERKIT_TOOLS_OPS_H

#include <cstddef>
#include <cstdint>

namespace cipherkit_ops {

enum class Kind {
  kBlock,        // one call transforms one 8-byte block
  kKeySchedule,  // one call makes one key schedule
  kDigest,       // one call digests `bytes` bytes (hex text included)
};

struct Operation {
  const char* algorithm;  // "des", "3des", "rc5", "idea", "cast" or "md5"
  const char* name;       // a short row label, e.g. "des encrypt, 4 KiB of blocks"
  Kind kind;
  std::size_t bytes;  // bytes processed per call: 8 for a block, the message size for a digest,
                      // 0 for a key schedule
  // Runs `calls` calls and returns a value that depends on every result, so that no call can be
  // optimised away. Operations reach the library through IEncrypt&, as callers do.
  std::uint64_t (*run)(std::size_t calls);
};

// All operations, in a fixed order.
std::size_t operation_count();
const Operation& operation(std::size_t index);

}  // namespace cipherkit_ops

#endif  // CIPHERKIT_TOOLS_OPS_H
