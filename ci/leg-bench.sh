#!/usr/bin/env bash
# Leg "bench": builds the benchmark against every peer and runs it once briefly (bench/smoke.sh).
# It checks that every library gives the published answers and that every row runs; it asserts
# no timing.
CI_LEG=bench
source "$(dirname "$0")/common.sh"
ci_need g++ cmake libbenchmark-dev nlohmann-json3-dev
ci_need_peers
# bench/smoke.sh configures the tree it is given; seeding its cache first adds warnings as errors.
cmake -S . -B "$CI_BUILD/bench" -DCIPHERKIT_WERROR=ON -DCIPHERKIT_BUILD_TESTS=OFF >/dev/null
bash bench/smoke.sh "$CI_BUILD/bench"
