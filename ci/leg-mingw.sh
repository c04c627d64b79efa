#!/usr/bin/env bash
# Leg "mingw": 32-bit Windows. mingw-w64 builds cipherkit.dll with its import library and
# DllMain, and the whole suite runs under Wine through ctest, with the DLL loader test; then a
# caller built separately against the installed DLL runs under Wine as well.
CI_LEG=mingw
source "$(dirname "$0")/common.sh"
ci_need_arch i386
ci_need g++-mingw-w64-i686 binutils-mingw-w64-i686 wine wine32 ninja-build cmake googletest

toolchain="$CI_ROOT/cmake/toolchains/i686-w64-mingw32.cmake"
gtest_dir=$(ci_gtest mingw "$toolchain")
build="$CI_BUILD/mingw"
prefix="$CI_BUILD/mingw-prefix"
caller="$CI_BUILD/mingw-caller"

# Wine first: the build runs the tool to render its manual page, and ctest runs every test
# under Wine.
ci_wine_start

# All programs and the DLL in one directory, where the Windows loader finds the DLL.
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DGTest_DIR="$gtest_dir" \
  -DCMAKE_BUILD_TYPE=Release -DCIPHERKIT_WERROR=ON \
  -DCMAKE_RUNTIME_OUTPUT_DIRECTORY="$build/bin"
cmake --build "$build" -j"$JOBS"
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix"
ls "$prefix"/bin/*.dll "$prefix"/lib/*.dll.a

rm -rf "$caller"
cmake -S tests/windows/caller -B "$caller" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
cmake --build "$caller" -j"$JOBS"

ci_ctest "$build"
ci_ctest "$caller"
