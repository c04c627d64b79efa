// MD5 (RFC 1321) lane sets: starting, compressing and finishing lanes, the portable path, and
// the choice of path at run time from what the processor supports.
// SPDX-License-Identifier: MIT
#include "md5/md5_lanes.h"

#include "md5/md5.h"

#ifdef CIPHERKIT_MD5_LANES_X86
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace {

// The largest whole number of blocks md5_absorb takes at once (its length is 32 bits).
constexpr std::size_t kMostBlocksAtOnce = 0xffffffffu / 64;

// A scalar context holding the lane's chaining values and its length so far, which is a whole
// number of blocks: nothing is pending in its buffer.
Md5Context context_of(const Md5Lanes* set, unsigned lane) {
  Md5Context ctx;
  for (unsigned w = 0; w < 4; ++w) ctx.state[w] = set->state[w][lane];
  const std::uint64_t bits = set->bytes[lane] << 3;  // counted mod 2^64 (RFC 1321 section 3.2)
  ctx.count[0] = static_cast<std::uint32_t>(bits);
  ctx.count[1] = static_cast<std::uint32_t>(bits >> 32);
  return ctx;
}

// The portable kernel, one lane after another through the scalar core: absorbing whole blocks
// into a context with nothing pending compresses them where they lie.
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
  // The time one call takes per block, in hundredths of the time the scalar core takes for a
  // block. A vector kernel takes as long however few of its lanes are in use, so fewer busy
  // lanes than its width may go faster through a narrower kernel, or the scalar one.
  unsigned cost;
  Md5LanesKernel* compress;
};

constexpr Kernel kScalarKernel = {1, 100, kernel_scalar};

// A path and its kernels, widest first, the scalar one last. The costs were measured on an AMD
// EPYC (Zen 3), 1 MiB in each lane, built by gcc 12; clang's builds come out within a few
// percent. Where a kernel was no faster per lane than two calls of a narrower
// one, it is left out. There was no processor with AVX-512 to measure: its kernel is given the
// cost of an 8-lane AVX2 call and a scalar block, the most at which it serves whenever more
// than 8 lanes are busy (it should cost less: one instruction does the work of two AVX2 ones).
struct Routine {
  Md5LanesPath path;
  Kernel kernels[4];
  unsigned count;
};

// Widest path first: the first that can run is the default.
constexpr Routine kRoutines[] = {
#if defined(CIPHERKIT_MD5_LANES_X86) && (defined(__x86_64__) || defined(_M_X64))
    // 16 vector registers hold two vectors' chaining values: two side by side run faster.
    {Md5LanesPath::kAvx512,
     {{16, 154 + 100, md5_lanes_kernel_avx512_16},
      {8, 154, md5_lanes_kernel_avx2_8},
      {4, 143, md5_lanes_kernel_sse2_4},
      kScalarKernel},
     4},
    {Md5LanesPath::kAvx2,
     {{16, 232, md5_lanes_kernel_avx2_16},
      {8, 154, md5_lanes_kernel_avx2_8},
      {4, 143, md5_lanes_kernel_sse2_4},
      kScalarKernel},
     4},
    {Md5LanesPath::kSse2,
     {{8, 167, md5_lanes_kernel_sse2_8}, {4, 143, md5_lanes_kernel_sse2_4}, kScalarKernel},
     3},
#elif defined(CIPHERKIT_MD5_LANES_X86)
    // 32-bit x86 has 8 vector registers: one vector at a time.
    {Md5LanesPath::kAvx512,
     {{16, 145 + 100, md5_lanes_kernel_avx512_16},
      {8, 145, md5_lanes_kernel_avx2_8},
      kScalarKernel},
     3},
    {Md5LanesPath::kAvx2, {{8, 145, md5_lanes_kernel_avx2_8}, kScalarKernel}, 2},
    {Md5LanesPath::kSse2, {{4, 146, md5_lanes_kernel_sse2_4}, kScalarKernel}, 2},
#endif
    {Md5LanesPath::kScalar, {kScalarKernel}, 1},
};

// The kernel that starts the cheapest way to compress `busy` lanes with the routine's kernels,
// each call taking as many lanes as it can: the smallest total cost over all ways, found by
// building the best way for 1, 2, ... lanes in turn.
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

#ifdef CIPHERKIT_MD5_LANES_X86
// XCR0, the register states the operating system saves on a context switch. The function is
// compiled for XSAVE, and called only when CPUID says the system has enabled it.
__attribute__((target("xsave"))) unsigned long long saved_states() { return _xgetbv(0); }

// CPUID leaf 1 (EDX bit 26 SSE2, ECX bit 27 OSXSAVE), leaf 7 subleaf 0 (EBX bit 5 AVX2, bit 16
// AVX-512F) and XCR0 (bits 1-2: the XMM and YMM halves; bits 5-7: the opmask and ZMM states).
bool can_run(Md5LanesPath path) {
  if (path == Md5LanesPath::kScalar) return true;
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0) return false;
  if (path == Md5LanesPath::kSse2) return (d >> 26 & 1u) != 0;
  if ((c >> 27 & 1u) == 0 || __get_cpuid_max(0, nullptr) < 7) return false;
  const unsigned long long xcr0 = saved_states();
  __cpuid_count(7, 0, a, b, c, d);
  if (path == Md5LanesPath::kAvx2) return (b >> 5 & 1u) != 0 && (xcr0 & 0x06) == 0x06;
  return (b >> 16 & 1u) != 0 && (xcr0 & 0xe6) == 0xe6;
}
#else
bool can_run(Md5LanesPath path) { return path == Md5LanesPath::kScalar; }
#endif

const Routine* find(Md5LanesPath path) {
  for (const Routine& r : kRoutines) {
    if (r.path == path) return can_run(path) ? &r : nullptr;
  }
  return nullptr;
}

// The routine in use. Threads that meet it unset all compute the same one and store the same
// pointer; the atomic accesses keep that free of data races.
const Routine* chosen = nullptr;

const Routine* current() {
  const Routine* r = __atomic_load_n(&chosen, __ATOMIC_ACQUIRE);
  if (r != nullptr) return r;
  for (const Routine& candidate : kRoutines) {
    if (can_run(candidate.path)) {
      r = &candidate;
      break;
    }
  }
  __atomic_store_n(&chosen, r, __ATOMIC_RELEASE);
  return r;
}

}  // namespace

void md5_lanes_init(Md5Lanes* set) {
  for (unsigned lane = 0; lane < kMd5LanesMax; ++lane) md5_lanes_begin(set, lane);
}

void md5_lanes_begin(Md5Lanes* set, unsigned lane) {
  // RFC 1321 section 3.3, as md5_begin sets them.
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

Md5LanesPath md5_lanes_path() { return current()->path; }

unsigned md5_lanes_width() { return current()->kernels[0].width; }

const char* md5_lanes_path_name(Md5LanesPath path) {
  switch (path) {
    case Md5LanesPath::kScalar:
      return "scalar";
    case Md5LanesPath::kSse2:
      return "sse2";
    case Md5LanesPath::kAvx2:
      return "avx2";
    case Md5LanesPath::kAvx512:
      return "avx512";
  }
  return "?";
}

bool md5_lanes_use(Md5LanesPath path) {
  const Routine* r = find(path);
  if (r == nullptr) return false;
  __atomic_store_n(&chosen, r, __ATOMIC_RELEASE);
  return true;
}
