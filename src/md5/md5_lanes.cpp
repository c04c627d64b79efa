// MD5 (RFC 1321) lane sets, the portable path, and the kernel mix of each processor path.
// SPDX-License-Identifier: MIT
#include "md5/md5_lanes.h"

#include "cpu/cpu.h"
#include "md5/md5.h"

using cipherkit::cpu_path;
using cipherkit::CpuPath;

namespace {

// md5_absorb's length is 32 bits.
constexpr std::size_t kMostBlocksAtOnce = 0xffffffffu / 64;

// The lane's length so far is a whole number of blocks, so nothing is pending in the buffer.
Md5Context context_of(const Md5Lanes* set, unsigned lane) {
  Md5Context ctx;
  for (unsigned w = 0; w < 4; ++w) ctx.state[w] = set->state[w][lane];
  const std::uint64_t bits = set->bytes[lane] << 3;  // mod 2^64 (RFC 1321 section 3.2)
  ctx.count[0] = static_cast<std::uint32_t>(bits);
  ctx.count[1] = static_cast<std::uint32_t>(bits >> 32);
  return ctx;
}

// One lane after another through the scalar core. Absorbing whole blocks into a context with
// nothing pending compresses them where they lie.
void kernel_scalar(Md5Lanes* set, const unsigned* lanes, unsigned count, std::size_t blocks) {
  for (unsigned j = 0; j < count; ++j) {
    Md5Context ctx = context_of(set, lanes[j]);
    const unsigned char* data = set->data[lanes[j]];
    for (std::size_t left = blocks; left != 0;) {
      const std::size_t now = left < kMostBlocksAtOnce ? left : kMostBlocksAtOnce;
      md5_absorb(&ctx, data, static_cast<std::uint32_t>(now * 64));
      data += now * 64;
      left -= now;
    }
    for (unsigned w = 0; w < 4; ++w) set->state[w][lanes[j]] = ctx.state[w];
  }
}

struct Kernel {
  unsigned width;
  // The time one call takes per block, in hundredths of the scalar core's time for a block. A
  // vector kernel takes as long however few of its lanes are busy, so a few busy lanes may go
  // faster through a narrower kernel.
  unsigned cost;
  Md5LanesKernel* compress;
};

constexpr Kernel kScalarKernel = {1, 100, kernel_scalar};

// Kernels are listed widest first, the scalar one last, and a kernel no faster per lane than two
// calls of a narrower one is left out. The SSE2 and AVX2 costs were measured on an AMD EPYC
// (Zen 3) with 1 MiB in each lane, gcc 12; clang's builds come within a few percent. The AVX-512
// costs were measured on a Skylake-SP Xeon by cipherkit_bench_md5_lanes (16 KiB in each lane,
// best of 60 interleaved rounds, gcc 12). On that Xeon two AVX-512 vectors side by side give 1.2
// to 1.3 times the lanes per second of one, and two SSE2 or AVX2 vectors 1.0 to 1.4 times two
// calls of one, varying with the load of the other processors (bench/README.md).
struct Routine {
  CpuPath path;
  Kernel kernels[5];
  unsigned count;
};

// Widest path first, so that the first that can run is the default.
constexpr Routine kRoutines[] = {
#if defined(CIPHERKIT_X86_SIMD) && (defined(__x86_64__) || defined(_M_X64))
    // 16 vector registers hold the chaining values of two SSE2 or AVX2 vectors, and 32 those of
    // two AVX-512 ones.
    {CpuPath::kAvx512,
     {{32, 279, md5_lanes_kernel_avx512_32},
      {16, 180, md5_lanes_kernel_avx512_16},
      {8, 144, md5_lanes_kernel_avx2_8},
      {4, 125, md5_lanes_kernel_sse2_4},
      kScalarKernel},
     5},
    {CpuPath::kAvx2,
     {{16, 232, md5_lanes_kernel_avx2_16},
      {8, 154, md5_lanes_kernel_avx2_8},
      {4, 143, md5_lanes_kernel_sse2_4},
      kScalarKernel},
     4},
    {CpuPath::kSse2,
     {{8, 167, md5_lanes_kernel_sse2_8}, {4, 143, md5_lanes_kernel_sse2_4}, kScalarKernel},
     3},
#elif defined(CIPHERKIT_X86_SIMD)
    // 32-bit x86 has 8 vector registers, which hold one vector's values only. The AVX-512 cost
    // is the 64-bit build's.
    {CpuPath::kAvx512,
     {{16, 180, md5_lanes_kernel_avx512_16}, {8, 145, md5_lanes_kernel_avx2_8}, kScalarKernel},
     3},
    {CpuPath::kAvx2, {{8, 145, md5_lanes_kernel_avx2_8}, kScalarKernel}, 2},
    {CpuPath::kSse2, {{4, 146, md5_lanes_kernel_sse2_4}, kScalarKernel}, 2},
#endif
    {CpuPath::kPortable, {kScalarKernel}, 1},
};

// Returns the first kernel of the cheapest mix for `busy` lanes, found by dynamic programming
// over 1, 2, ... lanes.
const Kernel& cheapest(const Routine& r, unsigned busy) {
  unsigned total[kMd5LanesMax + 1] = {0};
  unsigned first[kMd5LanesMax + 1] = {0};
  for (unsigned n = 1; n <= busy; ++n) {
    total[n] = ~0u;
    for (unsigned k = 0; k < r.count; ++k) {
      const unsigned rest = n > r.kernels[k].width ? n - r.kernels[k].width : 0;
      const unsigned cost = r.kernels[k].cost + total[rest];
      if (cost < total[n]) {
        total[n] = cost;
        first[n] = k;
      }
    }
  }
  return r.kernels[first[busy]];
}

// Every path that can run has a routine.
const Routine* current() {
  const CpuPath path = cpu_path();
  for (const Routine& r : kRoutines) {
    if (r.path == path) return &r;
  }
  return &kRoutines[sizeof kRoutines / sizeof kRoutines[0] - 1];
}

}  // namespace

void md5_lanes_init(Md5Lanes* set) {
  for (unsigned lane = 0; lane < kMd5LanesMax; ++lane) md5_lanes_begin(set, lane);
}

void md5_lanes_begin(Md5Lanes* set, unsigned lane) {
  Md5Context ctx;
  md5_begin(&ctx);
  for (unsigned w = 0; w < 4; ++w) set->state[w][lane] = ctx.state[w];
  set->bytes[lane] = 0;
  set->data[lane] = nullptr;
  set->blocks[lane] = 0;
}

std::size_t md5_lanes_compress(Md5Lanes* set, unsigned lanes) {
  unsigned busy[kMd5LanesMax];
  unsigned busy_count = 0;
  std::size_t count = 0;
  for (unsigned j = 0; j < lanes; ++j) {
    const std::size_t ready = set->blocks[j];
    if (ready == 0) continue;
    busy[busy_count++] = j;
    if (count == 0 || ready < count) count = ready;
  }
  const Routine& r = *current();
  for (unsigned done = 0; done < busy_count;) {
    const Kernel& k = cheapest(r, busy_count - done);
    const unsigned now = busy_count - done < k.width ? busy_count - done : k.width;
    k.compress(set, busy + done, now, count);
    done += now;
  }
  for (unsigned i = 0; i < busy_count; ++i) {
    const unsigned j = busy[i];
    set->data[j] += count * 64;
    set->blocks[j] -= count;
    set->bytes[j] += std::uint64_t{count} * 64;
  }
  return count;
}

void md5_lanes_finish(const Md5Lanes* set, unsigned lane, const unsigned char* tail,
                      std::uint32_t length, unsigned char digest[16]) {
  Md5Context ctx = context_of(set, lane);
  md5_absorb(&ctx, tail, length);
  md5_finish(&ctx, digest);
}

unsigned md5_lanes_width() { return current()->kernels[0].width; }
