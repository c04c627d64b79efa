// cipherkit_bench_modes: our rows, on each processor path this machine runs.
#ifndef CIPHERKIT_BENCH_MODES_OURS_H
#define CIPHERKIT_BENCH_MODES_OURS_H

#include <cstddef>
#include <vector>

#include "client/ciphers.h"
#include "client/measure.h"
#include "cpu/cpu.h"
#include "modes_bench.h"

namespace cipherkit_bench {

// The benchmarks are clients of the client layer and use its names as their own.
using namespace cipherkit_client;

// Ours is fed in pieces of this size, as the tool feeds it (and as `cipherkit speed` times it).
constexpr std::size_t kOursPiece = kModeMessageBytes;

// The processor paths this build has and this machine runs, narrowest first.
std::vector<cipherkit::CpuPath> runnable_paths();

// Our row of a cipher on a path: cpu_use(path), then the message through a ModeCipher over
// make_library_cipher, in pieces of kOursPiece. The path stays in use after the call.
Crypt ours_row(const CipherDescription& cipher, const ModeRow& row, cipherkit::CpuPath path);

}  // namespace cipherkit_bench

#endif  // CIPHERKIT_BENCH_MODES_OURS_H
