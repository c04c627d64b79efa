// The processor paths: detection from CPUID and XCR0, and the path in use.
// SPDX-License-Identifier: MIT
#include "cpu/cpu.h"

#ifdef CIPHERKIT_X86_SIMD
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace cipherkit {
namespace {

#ifdef CIPHERKIT_X86_SIMD
// XCR0 holds the register states the operating system saves on a context switch. This is called
// only when CPUID says the system has enabled XSAVE.
__attribute__((target("xsave"))) unsigned long long saved_states() { return _xgetbv(0); }

// CPUID leaf 1 (EDX bit 26 SSE2, ECX bit 27 OSXSAVE), leaf 7 subleaf 0 (EBX bit 5 AVX2, bit 16
// AVX-512F, bit 30 AVX-512BW, bit 31 AVX-512VL) and XCR0 (bits 1-2: the XMM and YMM halves;
// bits 5-7: the opmask and ZMM states).
bool machine_runs(CpuPath path) {
  if (path == CpuPath::kPortable) return true;
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0) return false;
  if (path == CpuPath::kSse2) return (d >> 26 & 1u) != 0;
  if ((c >> 27 & 1u) == 0 || __get_cpuid_max(0, nullptr) < 7) return false;
  const unsigned long long xcr0 = saved_states();
  __cpuid_count(7, 0, a, b, c, d);
  if (path == CpuPath::kAvx2) return (b >> 5 & 1u) != 0 && (xcr0 & 0x06) == 0x06;
  const unsigned avx512_fbwvl = 1u << 16 | 1u << 30 | 1u << 31;
  return (b & avx512_fbwvl) == avx512_fbwvl && (b >> 5 & 1u) != 0 && (xcr0 & 0xe6) == 0xe6;
}
#else
bool machine_runs(CpuPath path) { return path == CpuPath::kPortable; }
#endif

// The path in use plus one, or 0 while unset. Threads that meet it unset all compute and store
// the same value, and the atomic accesses keep that free of data races.
int chosen = 0;

}  // namespace

bool cpu_can_run(CpuPath path) { return machine_runs(path); }

CpuPath cpu_path() {
  const int c = __atomic_load_n(&chosen, __ATOMIC_ACQUIRE);
  if (c != 0) return static_cast<CpuPath>(c - 1);
  CpuPath widest = CpuPath::kPortable;
  for (CpuPath path : kCpuPaths) {
    if (machine_runs(path)) widest = path;
  }
  __atomic_store_n(&chosen, static_cast<int>(widest) + 1, __ATOMIC_RELEASE);
  return widest;
}

const char* cpu_path_name(CpuPath path) {
  switch (path) {
    case CpuPath::kPortable:
      return "portable";
    case CpuPath::kSse2:
      return "sse2";
    case CpuPath::kAvx2:
      return "avx2";
    case CpuPath::kAvx512:
      return "avx512";
  }
  return "?";
}

bool cpu_use(CpuPath path) {
  if (!machine_runs(path)) return false;
  __atomic_store_n(&chosen, static_cast<int>(path) + 1, __ATOMIC_RELEASE);
  return true;
}

}  // namespace cipherkit
