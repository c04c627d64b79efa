#!/usr/bin/env bash
# Leg "i686": 32-bit x86 Linux (-m32 with gcc multilib), the whole suite including the oracle
# tests against the peers available for i386 (Crypto++, nettle, libtomcrypt), run natively.
CI_LEG=i686
source "$(dirname "$0")/common.sh"
ci_need g++-multilib ninja-build cmake googletest file pkg-config
# The peers that Debian ships for i386 alongside the host's, so the oracle tests run in 32 bits.
ci_need_arch i386
ci_need_peers --arch=i386 cryptopp nettle tomcrypt

toolchain="$CI_ROOT/cmake/toolchains/i686-linux-gnu.cmake"
gtest_dir=$(ci_gtest i686 "$toolchain")
build="$CI_BUILD/i686"
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DGTest_DIR="$gtest_dir" \
  -DCMAKE_BUILD_TYPE=Release -DCIPHERKIT_WERROR=ON
cmake --build "$build" -j"$JOBS"
# The binaries really are 32-bit.
file -L "$build"/tests/cipherkit_tests | grep -q 'ELF 32-bit LSB' || ci_fail "not an i686 binary"
ci_ctest "$build"
