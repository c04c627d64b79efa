#!/usr/bin/env bash
# Leg "sanitize": AddressSanitizer + UndefinedBehaviorSanitizer over the whole suite, built once
# with clang and once with GCC, whose sanitizers differ in what they check and in what they let
# the compiler fold (any report aborts the test: no recovery); then a ThreadSanitizer build
# running the concurrency tests. The exports check is left to the uninstrumented legs: UBSan's
# function-type checks add typeinfo symbols for the routine types to the library's exports.
CI_LEG=sanitize
source "$(dirname "$0")/common.sh"
ci_need clang-14 libclang-rt-14-dev g++ ninja-build cmake libgtest-dev
ci_need_peers

common=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCIPHERKIT_WERROR=ON)
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

# asan_suite DIR COMPILER CXX_FLAGS: builds everything with both sanitizers and runs the suite.
asan_suite() {
  local dir=$1 compiler=$2 flags=$3
  cmake -S . -B "$dir" "${common[@]}" -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
  cmake --build "$dir" -j"$JOBS"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ci_ctest "$dir" -E '^ExportsOnlyTheClass$'
}

asan_suite "$CI_BUILD/asan" clang++-14 "$sanitize"
# GCC 12 with AddressSanitizer warns -Wmaybe-uninitialized inside libstdc++'s <regex> (the move
# of a std::function in the pattern's automaton, inlined into the tests that match output); that
# one warning is off in this build, every other one stays an error.
asan_suite "$CI_BUILD/asan-gcc" g++ "$sanitize -Wno-maybe-uninitialized"

tsan="$CI_BUILD/tsan"
cmake -S . -B "$tsan" "${common[@]}" -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread"
cmake --build "$tsan" -j"$JOBS" --target cipherkit_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ci_ctest "$tsan" -R '^Concurrency'
# The MD5 lanes' choice of path at first use, the many-files digester's threads, and the tool's
# md5 command on many files at every -j (the tool itself built with the thread sanitizer).
cmake --build "$tsan" -j"$JOBS" --target cipherkit_md5_many_tests cipherkit_cli_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ci_ctest "$tsan" -R '^(Md5LanesConcurrency|Md5Many|CliMd5Many)'
