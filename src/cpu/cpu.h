// The processor paths: the SIMD instruction sets that this build has and this machine runs.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_SRC_CPU_CPU_H
#define CIPHERKIT_SRC_CPU_CPU_H

namespace cipherkit {

// From narrowest to widest. The x86 paths are built only where CIPHERKIT_X86_SIMD is defined, and
// run only where the processor has them and the operating system saves their registers. kAvx512
// means AVX-512 F, BW and VL together.
enum class CpuPath { kPortable, kSse2, kAvx2, kAvx512 };
constexpr CpuPath kCpuPaths[] = {CpuPath::kPortable, CpuPath::kSse2, CpuPath::kAvx2,
                                 CpuPath::kAvx512};

bool cpu_can_run(CpuPath path);
// The widest path that can run, unless cpu_use chose another.
CpuPath cpu_path();
const char* cpu_path_name(CpuPath path);
// A hook for tests and benchmarks: makes path the one in use for every thread from the next call
// on. Returns false, changing nothing, when the path cannot run here.
bool cpu_use(CpuPath path);

}  // namespace cipherkit

#endif  // CIPHERKIT_SRC_CPU_CPU_H
