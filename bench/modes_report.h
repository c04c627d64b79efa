// cipherkit_bench_modes: the results of a run and their two renderings, the Markdown table
// (modes_table.cpp) and the JSON that bench/modes_chart.py draws (modes_json.cpp).
#ifndef CIPHERKIT_BENCH_MODES_REPORT_H
#define CIPHERKIT_BENCH_MODES_REPORT_H

#include <cstddef>
#include <string>
#include <vector>

#include "modes_bench.h"

namespace cipherkit_bench {

// The benchmarks are clients of the client layer and use its names as their own.
using namespace cipherkit_client;

// One in-memory row's best rate. Ours has one per processor path.
struct MemoryResult {
  std::string cipher;  // "des", ...
  ModeRow row;
  std::string library;  // "cipherkit" or a peer's label
  std::string path;     // ours: "portable", "sse2", "avx2", "avx512"; empty for a peer
  double mbps;          // 10^6 bytes per second
};

// `cipherkit decrypt` of a file as a whole process against a peer's program doing the same.
struct ProcessResult {
  std::string cipher;
  ModeRow row;
  double tool_mbps;
  std::string peer;  // the peer's label
  double peer_mbps;
  double library_mbps;  // ours in memory, default path, for CLI / library
};

struct ModesReport {
  std::string cpu;   // the processor's model name
  std::string date;  // UTC, ISO 8601
  int passes;
  std::size_t message_bytes, file_bytes;
  std::vector<std::string> paths;  // ours, narrowest first
  std::vector<std::string> peers;  // labels, in column order
  std::vector<MemoryResult> memory;
  std::vector<ProcessResult> process;
};

std::string markdown_table(const ModesReport& report);
std::string json_text(const ModesReport& report);

}  // namespace cipherkit_bench

#endif  // CIPHERKIT_BENCH_MODES_REPORT_H
