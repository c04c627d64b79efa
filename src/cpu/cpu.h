// The processor paths: which SIMD instruction sets this build has and this machine runs, the path
// every multi-block and multi-lane routine uses, and the hook that lets tests force one.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_SRC_CPU_CPU_H
#define CIPHERKIT_SRC_CPU_CPU_H

namespace cipherkit {

// From narrowest to widest. kPortable runs anywhere and is built on every host; the others are
// x86 extensions, built only where CIPHERKIT_X86_SIMD is defined (GNU or Clang on x86) and run
// only when the processor and the operating system's saving of the registers support them.
// kAvx512 means AVX-512 F, BW and VL together.
enum class CpuPath { kPortable, kSse2, kAvx2, kAvx512 };
constexpr CpuPath kCpuPaths[] = {CpuPath::kPortable, CpuPath::kSse2, CpuPath::kAvx2,
                                 CpuPath::kAvx512};

// Whether this build has the path and this machine can run it.
bool cpu_can_run(CpuPath path);
// The path in use: the widest that can run, unless cpu_use chose another.
CpuPath cpu_path();
// "portable", "sse2", "avx2", "avx512".
const char* cpu_path_name(CpuPath path);
// Test and benchmark hook: makes path the one in use, for every thread and every routine, from
// the next call on, if it can run here; returns false (and changes nothing) when it cannot.
bool cpu_use(CpuPath path);

}  // namespace cipherkit

#endif  // CIPHERKIT_SRC_CPU_CPU_H
