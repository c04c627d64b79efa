#!/usr/bin/env bash
# Leg "fuzz": libFuzzer with AddressSanitizer and UBSan. One target per cipher (arbitrary keys
# and blocks: decryption inverts encryption, results agree with Crypto++) and one for MD5 (the
# three operations and the streaming core against each other and nettle). Each target runs for
# CIPHERKIT_FUZZ_SECONDS (default 20) from a fresh corpus, all at once; any crash, sanitizer
# report or mismatch fails the leg and leaves the reproducer in build-ci/fuzz/artifacts.
# modes_block and modes_stream drive the modes of operation: whole, in pieces and in place agree,
# decryption inverts encryption, padding verdicts are right. des_blocks checks the DES and triple
# DES n-block calls and bitsliced kernels against the one-block routines on every path.
CI_LEG=fuzz
source "$(dirname "$0")/common.sh"
ci_need clang-14 libclang-rt-14-dev ninja-build cmake
ci_need_peers cryptopp nettle  # the fuzzers compare with these two

seconds=${CIPHERKIT_FUZZ_SECONDS:-20}
build="$CI_BUILD/fuzz"
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCIPHERKIT_WERROR=ON -DCIPHERKIT_BUILD_FUZZ=ON -DCIPHERKIT_BUILD_TESTS=OFF \
  -DCIPHERKIT_BUILD_TOOLS=OFF
cmake --build "$build" -j"$JOBS"

targets=(des tdes rc5 idea cast md5 modes_block modes_stream md5_lanes)
# The n-block routines against their one-block routines on every path: DES and triple DES; RC5,
# IDEA and CAST-128.
targets+=(des_blocks rc5_idea_cast_blocks)
mkdir -p "$build/artifacts"
pids=()
for t in "${targets[@]}"; do
  corpus="$build/corpus-$t"
  rm -rf "$corpus"
  mkdir -p "$corpus"
  extra=()
  if [ "$t" = md5 ]; then
    # Messages around the block size and the file routine's 4096-byte chunk, which libFuzzer's
    # slowly growing lengths would take long to reach (4 seed bytes come first).
    for n in 55 64 4095 4096 4097 8193; do
      head -c $((n + 4)) </dev/zero | tr '\0' k >"$corpus/seed-$n"
    done
    extra=(-max_len=9000)
  fi
  if [ "$t" = md5_lanes ]; then
    # The MD5 lane sets against the scalar core, on every path the machine runs: a start of
    # pseudo-random bytes with no zeros, which the target reads as a dozen messages of all sizes.
    seed='BEGIN { srand(19); for (i = 0; i < 30000; i++) printf "%c", 1 + int(rand() * 255) }'
    LC_ALL=C awk "$seed" >"$corpus/seed-mixed"
    extra=(-max_len=40000)
  fi
  if [ "$t" = des_blocks ]; then
    # Runs of up to 1600 blocks (27 bytes of keys, choices and count first).
    extra=(-max_len=13000)
  fi
  if [ "$t" = rc5_idea_cast_blocks ]; then
    # Runs of hundreds of blocks, past the widest routine's width and its tails, for each cipher
    # (the first byte chooses it; a 16-byte key follows the three header bytes).
    seed='BEGIN { srand(23); for (i = 0; i < 1600; i++) printf "%c", 1 + int(rand() * 255) }'
    for c in 0 1 2 4 5 6; do
      { printf "\\$(printf %o "$c")\\022\\020"; LC_ALL=C awk "$seed"; } >"$corpus/seed-$c"
    done
    extra=(-max_len=2100)
  fi
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz/cipherkit_fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    "${extra[@]}" \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$t-" "$corpus" \
    >"$build/fuzz-$t.log" 2>&1 &
  pids+=($!)
done
failed=()
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    ci_log "$t: ok, $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz-$t.log" |
      grep -o '[0-9]*$') runs in ${seconds}s"
  else
    ci_log "$t: FAILED; the end of its log:"
    tail -40 "$build/fuzz-$t.log"
    failed+=("$t")
  fi
done
[ ${#failed[@]} -eq 0 ] || ci_fail "fuzz targets: ${failed[*]}"
