// cipherkit_bench_modes: `cipherkit decrypt` of a file in the page cache as a whole process,
// against a program of ours around a peer's mode (decrypt_peer.cpp) doing the same.
#ifndef CIPHERKIT_BENCH_MODES_PROCESS_H
#define CIPHERKIT_BENCH_MODES_PROCESS_H

#include <cstddef>
#include <string>
#include <vector>

#include "modes_report.h"

namespace cipherkit_bench {

// The benchmarks are clients of the client layer and use its names as their own.
using namespace cipherkit_client;

// One cipher and direction, and the peers whose programs it runs against (id and label).
struct ProcessJob {
  std::string cipher;
  ModeRow row;
  std::string key_hex, iv_hex;
  std::vector<std::pair<std::string, std::string>> peers;
  double library_mbps;
};

// Writes a file of file_bytes to a tmpfs (/dev/shm where there is one), checks that every
// program gives the tool's output, byte for byte, then times each in `rounds` interleaved rounds.
// The result holds the fastest peer of each job. Throws when a program fails or differs.
std::vector<ProcessResult> run_processes(const std::vector<ProcessJob>& jobs,
                                         std::size_t file_bytes, int rounds);

}  // namespace cipherkit_bench

#endif  // CIPHERKIT_BENCH_MODES_PROCESS_H
