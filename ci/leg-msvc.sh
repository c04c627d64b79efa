#!/usr/bin/env bash
# Leg "msvc": cipherkit.dll for callers built with Microsoft's C++ compiler, built here without
# Microsoft's SDK: clang's i686-pc-windows-msvc target and lld-link against mingw-w64's import
# libraries. Then, under Wine:
# - the export check: the DLL and cipherkit.lib export exactly tests/msvc/abi/expected-exports.txt;
# - two MSVC-ABI callers linked with cipherkit.lib (the caller of tests/windows/caller, and one
#   that derives from CEncrypt);
# - the test suite of the other legs, built with mingw-w64 and GoogleTest, with CEncrypt
#   forwarded to the DLL's decorated exports and virtual table, plus the DLL's own tests (no TLS
#   directory, thread notifications switched off by DllMain, none reaching an entry probe).
CI_LEG=msvc
source "$(dirname "$0")/common.sh"
ci_need_arch i386
ci_need clang-14 lld-14 llvm-14 g++-mingw-w64-i686 binutils-mingw-w64-i686 wine wine32 \
  ninja-build cmake googletest

msvc_toolchain="$CI_ROOT/cmake/toolchains/i686-pc-windows-msvc-clang.cmake"
mingw_toolchain="$CI_ROOT/cmake/toolchains/i686-w64-mingw32.cmake"
gtest_dir=$(ci_gtest mingw "$mingw_toolchain")
build="$CI_BUILD/msvc"
prefix="$CI_BUILD/msvc-prefix"
abi="$CI_BUILD/msvc-abi"
suite="$CI_BUILD/msvc-suite"

# The DLL and its import library, from the project's own build, installed as a user would.
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$msvc_toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DCIPHERKIT_WERROR=ON -DCIPHERKIT_BUILD_TESTS=OFF \
  -DCIPHERKIT_BUILD_TOOLS=OFF
cmake --build "$build" -j"$JOBS"
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix"
ls "$prefix"/bin/cipherkit.dll "$prefix"/lib/cipherkit.lib
# The export table, for the log; ctest checks it against tests/msvc/abi/expected-exports.txt.
objdump=$(command -v llvm-objdump-14 || command -v llvm-objdump)
"$objdump" -p "$prefix/bin/cipherkit.dll" | sed -n '/^Export Table:/,/^$/p'

# MSVC-ABI programs and probe DLLs, against the installed DLL.
rm -rf "$abi"
cmake -S tests/msvc/abi -B "$abi" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$msvc_toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix"
cmake --build "$abi" -j"$JOBS"

# The suite, built with mingw-w64, run on the installed DLL.
cmake -S tests/msvc/suite -B "$suite" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$mingw_toolchain" \
  -DGTest_DIR="$gtest_dir" -DCMAKE_BUILD_TYPE=Release -DCIPHERKIT_WERROR=ON \
  -DCIPHERKIT_MSVC_DLL="$prefix/bin/cipherkit.dll" -DCIPHERKIT_MSVC_PROBE_DIR="$abi/bin"
cmake --build "$suite" -j"$JOBS"

# Wine up before the first Windows program runs.
ci_wine_start
ci_ctest "$abi"
ci_ctest "$suite"
