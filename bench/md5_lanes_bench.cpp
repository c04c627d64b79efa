// cipherkit_bench_md5_lanes: the MD5 lane kernels (src/md5/md5_lanes.h) one by one, against the
// scalar core, on every processor path this machine runs: the figures behind the kernel cost
// table in src/md5/md5_lanes.cpp.
//
// Every kernel compresses 16 KiB in each of its lanes per call (the buffers of all lanes stay
// in the core's own caches, as the many-files digester's do); the scalar row compresses 16 KiB
// of one message. First each kernel's chaining values are checked against the scalar core's;
// then the rows, and a calibration that times a chain of dependent additions, run in a new
// random order in each of the passes, and each keeps its best time. The table gives core
// cycles per call and block, the cost in the table's unit (hundredths of a scalar block) and
// the lanes' bytes per second.
//
// Options: --smoke (one short pass: a check, not a measurement), --passes=N (default 15),
// --markdown=PATH (also write the table there).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench.h"
#include "cpu/cpu.h"
#include "md5/md5.h"
#include "md5/md5_lanes.h"

namespace cipherkit_bench {
namespace {

using cipherkit::CpuPath;

constexpr std::size_t kBlocks = 256;  // per lane and call: 16 KiB

struct KernelRow {
  const char* name;
  CpuPath path;  // the processor support it needs
  unsigned width;
  Md5LanesKernel* kernel;  // nullptr: the scalar core (md5_absorb)
  double best = 1e300;     // seconds per call
};

std::vector<KernelRow> kernel_rows() {
  std::vector<KernelRow> rows = {{"scalar core", CpuPath::kPortable, 1, nullptr}};
#if defined(__i386__) || defined(__x86_64__)
  const KernelRow simd[] = {
      {"sse2, one vector", CpuPath::kSse2, 4, md5_lanes_kernel_sse2_4},
      {"sse2, two vectors", CpuPath::kSse2, 8, md5_lanes_kernel_sse2_8},
      {"avx2, one vector", CpuPath::kAvx2, 8, md5_lanes_kernel_avx2_8},
      {"avx2, two vectors", CpuPath::kAvx2, 16, md5_lanes_kernel_avx2_16},
      {"avx512, one vector", CpuPath::kAvx512, 16, md5_lanes_kernel_avx512_16},
      {"avx512, two vectors", CpuPath::kAvx512, 32, md5_lanes_kernel_avx512_32},
  };
  for (const KernelRow& row : simd) {
    if (cipherkit::cpu_can_run(row.path)) rows.push_back(row);
  }
#endif
  return rows;
}

// Lane j's message: kBlocks blocks of its own bytes. The lanes lie a block more than their
// length apart, as the digester's buffers do: at a multiple of 4 KiB apart, the same block of
// every lane would fall into the same set of the level-1 cache, and more lanes than its ways
// would keep evicting each other.
constexpr std::size_t kStride = (kBlocks + 1) * 64;

struct Lanes {
  std::vector<unsigned char> bytes;
  Md5Lanes set;
  unsigned list[kMd5LanesMax];

  Lanes() : bytes(kMd5LanesMax * kStride) {
    std::uint32_t x = 0x9e3779b9u;
    for (unsigned char& b : bytes) {
      x = x * 1664525u + 1013904223u;
      b = static_cast<unsigned char>(x >> 24);
    }
    md5_lanes_init(&set);
    for (unsigned j = 0; j < kMd5LanesMax; ++j) {
      set.data[j] = lane(j);
      list[j] = j;
    }
  }
  const unsigned char* lane(unsigned j) const { return bytes.data() + j * kStride; }
};

// One call of the row: the kernel over all its lanes, or the scalar core over lane 0. The
// kernel leaves data as it was, so every call compresses the same bytes.
void call(const KernelRow& row, Lanes& lanes, Md5Context* scalar) {
  if (row.kernel == nullptr) {
    md5_begin(scalar);
    md5_absorb(scalar, lanes.lane(0), static_cast<std::uint32_t>(kBlocks * 64));
  } else {
    row.kernel(&lanes.set, lanes.list, row.width, kBlocks);
  }
}

// Each lane's chaining values after one call from the initial ones, against the scalar core's.
bool check(const KernelRow& row, Lanes& lanes) {
  md5_lanes_init(&lanes.set);
  for (unsigned j = 0; j < kMd5LanesMax; ++j) lanes.set.data[j] = lanes.lane(j);
  Md5Context scalar;
  call(row, lanes, &scalar);
  bool same = true;
  for (unsigned j = 0; row.kernel != nullptr && j < row.width; ++j) {
    Md5Context ctx;
    md5_begin(&ctx);
    md5_absorb(&ctx, lanes.lane(j), static_cast<std::uint32_t>(kBlocks * 64));
    for (unsigned w = 0; w < 4; ++w) same = same && lanes.set.state[w][j] == ctx.state[w];
  }
  return same;
}

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Calls the row for at least `seconds` and returns the time per call.
double time_row(const KernelRow& row, Lanes& lanes, double seconds) {
  Md5Context scalar;
  std::size_t calls = 0;
  const double start = now();
  double elapsed = 0;
  do {
    call(row, lanes, &scalar);
    ++calls;
    elapsed = now() - start;
  } while (elapsed < seconds);
  return elapsed / double(calls);
}

// Core cycles per second: the fastest of a few chains of dependent additions (0 where there is
// no such chain).
double core_hz(int tries) {
  constexpr std::uint64_t kSteps = 4'000'000;
  double best = 0;
  for (int i = 0; i < tries; ++i) {
    const double start = now();
    if (!add_chain(kSteps)) return 0;
    best = std::max(best, double(kSteps) / (now() - start));
  }
  return best;
}

std::string table_of(const std::vector<KernelRow>& rows, double hz, int passes) {
  const double scalar = rows[0].best / kBlocks;  // seconds per block
  std::ostringstream table;
  table << "| Kernel | Lanes | Core cycles per call and block | Cost (scalar block = 100) | "
           "GB/s of all lanes |\n|---|---:|---:|---:|---:|\n";
  for (const KernelRow& row : rows) {
    const double per_block = row.best / kBlocks;
    char line[256];
    std::snprintf(line, sizeof line, "| %s | %u | %.0f | %.0f | %.2f |\n", row.name, row.width,
                  per_block * hz, 100 * per_block / scalar, row.width * 64 / per_block / 1e9);
    table << line;
  }
  char note[200];
  std::snprintf(note, sizeof note, "\nBest of %d interleaved passes; core clock %.2f GHz.\n",
                passes, hz / 1e9);
  table << note;
  return table.str();
}

int run(int argc, char** argv) {
  PassOptions options;
  if (!parse_pass_options(argc, argv, "cipherkit_bench_md5_lanes", 15, 1, &options)) return 2;
  const int passes = options.passes;
  const double seconds = options.smoke ? 0.001 : 0.005;
  std::vector<KernelRow> rows = kernel_rows();
  Lanes lanes;
  for (const KernelRow& row : rows) {
    if (!check(row, lanes)) {
      std::cerr << row.name << ": not the scalar core's chaining values\n";
      return 1;
    }
  }
  // The calibration is row rows.size() of the order.
  std::vector<std::size_t> order(rows.size() + 1);
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::mt19937 shuffle(12345);
  double hz = 0;
  for (int pass = 0; pass < passes; ++pass) {
    std::shuffle(order.begin(), order.end(), shuffle);
    for (std::size_t i : order) {
      if (i == rows.size()) {
        hz = std::max(hz, core_hz(3));
      } else {
        rows[i].best = std::min(rows[i].best, time_row(rows[i], lanes, seconds));
      }
    }
  }
  write_table(table_of(rows, hz, passes), options.markdown);
  return 0;
}

}  // namespace
}  // namespace cipherkit_bench

int main(int argc, char** argv) {
  return cipherkit_bench::pass_main("cipherkit_bench_md5_lanes", cipherkit_bench::run, argc, argv);
}
