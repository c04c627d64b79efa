#!/usr/bin/env bash
# Installs what the benchmark and the peer tests need beyond a C++ toolchain and CMake, on Debian
# or Ubuntu: the independent peer libraries (listed once, in cmake/peers.txt), Google Benchmark,
# nlohmann-json (the benchmark's --report reads its JSON with it) and pkg-config (which finds the
# peers).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mapfile -t peers < <(awk '!/^#/ && NF { print $3 }' "$root/cmake/peers.txt")
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${peers[@]}" libbenchmark-dev nlohmann-json3-dev pkg-config
