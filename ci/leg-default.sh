#!/usr/bin/env bash
# Leg "default": x86-64 Linux, the system compiler (gcc), Release, warnings as errors under CI,
# with the peer oracle tests. This is exactly the README's test command.
CI_LEG=default
source "$(dirname "$0")/common.sh"
ci_need g++ cmake make libgtest-dev
ci_need_peers

cmake -S . -B build && cmake --build build -j && ctest --test-dir build --output-on-failure
