#!/usr/bin/env bash
# Smoke check of the benchmarks, for CI: builds cipherkit_bench, cipherkit_bench_md5_many,
# cipherkit_bench_md5_lanes, cipherkit_bench_modes and the tool timings, and runs each once briefly. Every library
# is checked on published vectors (and on md5sum's output for many files) and every row runs a
# few calls; the exit status is non-zero when a check fails, a row reports an error or anything
# crashes. No timing is asserted.
#   bench/smoke.sh [build-dir]    (default: build-bench)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-bench}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCIPHERKIT_BUILD_BENCH=ON \
  -DCIPHERKIT_BUILD_TESTS=OFF -DCIPHERKIT_BUILD_TOOLS=ON >/dev/null
cmake --build "$build" -j4 --target cipherkit_bench cipherkit_bench_md5_many
"$build/bench/cipherkit_bench" --smoke --json="$build/bench-smoke.json"
"$build/bench/cipherkit_bench_md5_many" --smoke
# The MD5 lane kernels: each must give the scalar core's chaining values.
cmake --build "$build" -j4 --target cipherkit_bench_md5_lanes
"$build/bench/cipherkit_bench_md5_lanes" --smoke
# The modes: every library on every row, and every peer's whole-process program, must give our
# output (a small message, a 1 MiB file).
cmake --build "$build" -j4 --target cipherkit_bench_modes
"$build/bench/cipherkit_bench_modes" --smoke
# The tool's whole runs (one build here; a before and after gives two).
cmake --build "$build" -j4 --target cipherkit_tool
python3 "$root/bench/tool_timings.py" "tool=$build/tools/cipherkit" --smoke >/dev/null
