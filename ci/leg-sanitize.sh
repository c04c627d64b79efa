#!/usr/bin/env bash
# Leg "sanitize": clang with AddressSanitizer + UndefinedBehaviorSanitizer over the whole suite
# (any report aborts the test: no recovery), then a ThreadSanitizer build running the
# concurrency tests. The exports check is left to the uninstrumented legs: UBSan's function-type
# checks add typeinfo symbols for the routine types to the library's exports.
CI_LEG=sanitize
source "$(dirname "$0")/common.sh"
ci_need clang-14 libclang-rt-14-dev ninja-build cmake libgtest-dev
ci_need_peers

common=(-G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo
  -DCIPHERKIT_WERROR=ON)

asan="$CI_BUILD/asan"
cmake -S . -B "$asan" "${common[@]}" \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build "$asan" -j"$JOBS"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ci_ctest "$asan" -E '^ExportsOnlyTheClass$'

tsan="$CI_BUILD/tsan"
cmake -S . -B "$tsan" "${common[@]}" \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread"
cmake --build "$tsan" -j"$JOBS" --target cipherkit_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ci_ctest "$tsan" -R '^Concurrency'
# The MD5 lanes' choice of path at first use, and the many-files digester's threads.
cmake --build "$tsan" -j"$JOBS" --target cipherkit_md5_many_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ci_ctest "$tsan" -R '^(Md5LanesConcurrency|Md5Many)'
