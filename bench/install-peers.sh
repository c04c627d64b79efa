#!/usr/bin/env bash
# Installs what the benchmark needs beyond a C++ toolchain and CMake, on Debian or Ubuntu: the
# five independent peer libraries, Google Benchmark and pkg-config (which finds the peers).
set -euo pipefail
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq \
  libcrypto++-dev libbotan-2-dev nettle-dev libgcrypt20-dev libtomcrypt-dev \
  libbenchmark-dev pkg-config
