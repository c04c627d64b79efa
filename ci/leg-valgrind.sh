#!/usr/bin/env bash
# Leg "valgrind": memcheck over every test of the unit and peer runners (the runner labelled
# "slow" is excluded, and so are the Python package's tests and the compile checks: memcheck of
# the interpreter and the compiler themselves).
# Any memcheck error or definite leak makes the test process exit non-zero, which fails the leg.
# Then the constant-time check of the bitsliced DES paths (label "constant-time"), which runs
# valgrind itself and must not be skipped here.
CI_LEG=valgrind
source "$(dirname "$0")/common.sh"
ci_need valgrind g++ ninja-build cmake libgtest-dev
ci_need_peers

build="$CI_BUILD/valgrind"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCIPHERKIT_WERROR=ON
cmake --build "$build" -j"$JOBS"
# CliMd5Streaming.StandardInputIsStreamedInFixedMemory limits the address space of a child it
# forks; under valgrind that child is still valgrind until it execs, and runs out of memory.
ci_ctest "$build" -LE '^(slow|python|constant-time|compile)$' -E '^CliMd5Streaming\.StandardInputIsStreamedInFixedMemory$' -T memcheck \
  --overwrite MemoryCheckCommand="$(command -v valgrind)" \
  --overwrite MemoryCheckCommandOptions="--error-exitcode=97 --leak-check=full --errors-for-leak-kinds=definite --track-origins=yes --num-callers=30"
ci_ctest "$build" -L '^constant-time$' --verbose | tee "$build/constant-time.log"
if grep -qi 'skipped' "$build/constant-time.log"; then ci_fail "the constant-time check was skipped"; fi
