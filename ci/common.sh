# Shared by the ci/leg-*.sh scripts (sourced, not run). Each leg works from the repository root
# and builds in build-ci/<leg>, so legs never share a build tree with the README's build/.
set -euo pipefail

CI_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$CI_ROOT"
CI_BUILD="$CI_ROOT/build-ci"
JOBS=$(nproc)
export DEBIAN_FRONTEND=noninteractive
# Wait for a dpkg lock held by another apt run instead of failing at once.
APT=(apt-get -o DPkg::Lock::Timeout=600)
mkdir -p "$CI_BUILD"

ci_log() { printf '[%s] %s\n' "${CI_LEG:-ci}" "$*"; }
ci_fail() {
  printf '[%s] FAILED: %s\n' "${CI_LEG:-ci}" "$*" >&2
  exit 1
}

# ci_need_arch ARCH: enables a foreign dpkg architecture (i386 for Wine and valgrind's -m32 use).
ci_need_arch() {
  if ! dpkg --print-foreign-architectures | grep -qx "$1"; then
    [ "$(id -u)" = 0 ] || ci_fail "dpkg architecture $1 is not enabled; run: dpkg --add-architecture $1"
    dpkg --add-architecture "$1"
    CI_APT_UPDATED=
  fi
}

# ci_need PACKAGE...: makes sure the packages are installed. Under CI (CI=true) it always asks
# apt-get, so a package that cannot be had fails the leg loudly; elsewhere it installs only what
# is missing, and without root it stops and names the missing packages rather than skip anything.
ci_need() {
  local missing=() p
  for p in "$@"; do
    if [ "${CI:-}" = true ] ||
      ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" != 0 ]; then
    ci_fail "missing packages (install them as root): ${missing[*]}"
  fi
  if [ -z "${CI_APT_UPDATED:-}" ]; then
    ci_log "apt-get update"
    "${APT[@]}" update -qq || ci_fail "apt-get update"
    CI_APT_UPDATED=1
    export CI_APT_UPDATED
  fi
  ci_log "apt-get install ${missing[*]}"
  "${APT[@]}" install -y -qq "${missing[@]}" >/dev/null ||
    ci_fail "apt-get install ${missing[*]}"
}

# ci_need_peers [--arch=ARCH] [NAME...]: the named peer libraries (the test oracles; all of them
# without a NAME), for dpkg architecture ARCH if given, and pkg-config, which finds them. The
# peers and their packages are listed once, in cmake/peers.txt.
ci_need_peers() {
  local suffix="" packages
  case ${1:-} in --arch=*) suffix=":${1#--arch=}" && shift ;; esac
  packages=$(awk -v names=" $* " -v suffix="$suffix" '
    !/^#/ && NF && (names == "  " || index(names, " " $1 " ")) { print $3 suffix }' \
    "$CI_ROOT/cmake/peers.txt")
  [ $# -eq 0 ] || [ "$(wc -l <<<"$packages")" -eq $# ] || ci_fail "unknown peer among: $*"
  # shellcheck disable=SC2086 # one package name per word
  ci_need $packages pkg-config
}

# ci_dpkg ARGS...: dpkg, waiting (up to 10 minutes) while another package run holds dpkg's lock,
# as apt-get does with DPkg::Lock::Timeout; any other failure fails at once.
ci_dpkg() {
  local waited=0 out
  while ! out=$(dpkg "$@" 2>&1); do
    if ! grep -q 'lock' <<<"$out" || [ $waited -ge 600 ]; then
      printf '%s\n' "$out" >&2
      return 1
    fi
    sleep 5
    waited=$((waited + 5))
  done
}

# ci_gtest NAME TOOLCHAIN: builds GoogleTest from /usr/src/googletest for a non-host target once
# (build-ci/gtest-NAME/install) and prints the GTest_DIR to pass on. Passing GTest_DIR explicitly
# keeps find_package from picking up the host's 64-bit copy.
ci_gtest() {
  local name=$1 toolchain=$2 dir="$CI_BUILD/gtest-$1"
  ci_need googletest >&2
  if [ ! -f "$dir/install/lib/cmake/GTest/GTestConfig.cmake" ]; then
    rm -rf "$dir"
    cmake -S /usr/src/googletest -B "$dir/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$dir/install" \
      -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON >"$dir.log" 2>&1 &&
      cmake --build "$dir/build" -j"$JOBS" >>"$dir.log" 2>&1 &&
      cmake --install "$dir/build" >>"$dir.log" 2>&1 ||
      {
        cat "$dir.log" >&2
        ci_fail "building GoogleTest for $name"
      }
  fi
  echo "$dir/install/lib/cmake/GTest"
}

# ci_wine_start: starts Wine for a leg that runs Windows programs, before the first one runs: a
# fresh prefix, removed with its server when the leg ends. The server and the prefix come up
# first because otherwise Wine's services inherit the caller's output pipe (ctest then waits
# forever) or every test pays the prefix start-up. "err+module" keeps the "DLL not found"
# messages that plain -all hides. The test programs read the known answers through drive Z:,
# which Wine maps to the Unix root.
ci_wine_start() {
  WINEPREFIX=$(mktemp -d)
  export WINEPREFIX WINEDEBUG=-all,err+module
  unset DISPLAY
  trap 'wineserver -k || true; rm -rf "$WINEPREFIX"' EXIT
  wineserver -p
  wineboot -i </dev/null >/dev/null 2>&1
  export CIPHERKIT_TEST_VECTORS_DIR="Z:$CI_ROOT/tests/vectors"
  # Wine 8.0 now and then kills a test process at start-up with a segmentation fault when many
  # run at once (seen on random tests, on code that had passed before, never again on a rerun).
  # Under Wine a failed test is run up to twice more; a deterministic fault still fails the leg.
  CI_CTEST_RETRY=(--repeat until-pass:3)
}

# ci_readme_tests BUILD_DIR [CMAKE_ARGS...]: the README's test command (configure, build, the whole
# suite) in BUILD_DIR, with warnings as errors and any further configure arguments.
ci_readme_tests() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -DCIPHERKIT_WERROR=ON "$@" && cmake --build "$dir" -j &&
    ctest --test-dir "$dir" --output-on-failure
}

# ci_cross_suite NAME TOOLCHAIN PATTERN: builds the whole project for a non-host target, with a
# GoogleTest of its own, in build-ci/NAME; checks that the test runner really is a binary of that
# target (`file` prints PATTERN for it) and runs the suite.
ci_cross_suite() {
  local name=$1 toolchain=$2 pattern=$3 gtest_dir build="$CI_BUILD/$1"
  gtest_dir=$(ci_gtest "$name" "$toolchain")
  cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DGTest_DIR="$gtest_dir" \
    -DCMAKE_BUILD_TYPE=Release -DCIPHERKIT_WERROR=ON
  cmake --build "$build" -j"$JOBS"
  file -L "$build"/tests/cipherkit_tests | grep -q "$pattern" || ci_fail "not a $name binary"
  ci_ctest "$build"
}

# ci_ctest BUILD_DIR [ARGS...]: the suite, failing when no test ran at all.
ci_ctest() {
  local dir=$1
  shift
  ctest --test-dir "$dir" --output-on-failure --no-tests=error -j"$JOBS" \
    ${CI_CTEST_RETRY[@]+"${CI_CTEST_RETRY[@]}"} "$@"
}
