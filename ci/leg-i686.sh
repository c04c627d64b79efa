#!/usr/bin/env bash
# Leg "i686": 32-bit x86 Linux (-m32 with gcc multilib), the whole suite including the oracle
# tests against the peers available for i386 (Crypto++, nettle, libtomcrypt), run natively.
CI_LEG=i686
source "$(dirname "$0")/common.sh"
ci_need g++-multilib ninja-build cmake googletest file pkg-config
# The peers that Debian ships for i386 alongside the host's, so the oracle tests run in 32 bits.
ci_need_arch i386
ci_need_peers --arch=i386 cryptopp nettle tomcrypt

ci_cross_suite i686 "$CI_ROOT/cmake/toolchains/i686-linux-gnu.cmake" 'ELF 32-bit LSB'
