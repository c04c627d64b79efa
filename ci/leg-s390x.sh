#!/usr/bin/env bash
# Leg "s390x": a big-endian host. clang cross-compiles against Debian's s390x sysroot packages
# and the whole suite runs under qemu-user. The tests build block words numerically from the
# standard's bytes, so the same expectations hold here; a routine that assumes a byte order
# instead of using host-order words fails this leg.
CI_LEG=s390x
source "$(dirname "$0")/common.sh"
ci_need clang-14 lld-14 qemu-user libstdc++-12-dev-s390x-cross libgcc-12-dev-s390x-cross \
  libc6-dev-s390x-cross binutils-s390x-linux-gnu ninja-build cmake googletest file

ci_cross_suite s390x "$CI_ROOT/cmake/toolchains/s390x-linux-gnu-clang.cmake" 'ELF 64-bit MSB.*S/390'
