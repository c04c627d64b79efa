#!/usr/bin/env bash
# Leg "package": installs the library into a scratch prefix and builds the consumer in
# tests/package against it with find_package and with pkg-config, for the shared and the static
# library, then removes the install with the uninstall target; builds the Debian packages, checks
# them with lintian (any error fails the leg), installs them with dpkg, builds the consumer
# against the system copy, runs the installed tool's selftest on the installed known-answer files,
# imports the installed Python package with Debian's python3 and removes the packages again.
CI_LEG=package
source "$(dirname "$0")/common.sh"
ci_need g++ cmake make pkg-config dpkg-dev file lintian
src=$CI_ROOT
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
jobs=$JOBS

# CAST-128 with RFC 2144's 128-bit key in CBC: what `cipherkit encrypt cast5-cbc --key
# 0123456712345678234567893456789A --iv 1234567890ABCDEF` writes for "Attack at dawn".
printf '\x01\x23\x45\x67\x12\x34\x56\x78\x23\x45\x67\x89\x34\x56\x78\x9a' >"$work/cast.key"
printf '\x12\x34\x56\x78\x90\xab\xcd\xef' >"$work/cast.iv"
cast_cbc=06c34861ce181e58f076380cd600ec95
crypt_check() {  # crypt_check DIR: the C and C++ consumers in DIR encrypt and decrypt it
  local dir=$1 program got
  for program in "$dir/crypt/c_crypt" "$dir/crypt/cpp_crypt"; do
    got=$(printf 'Attack at dawn' | "$program" encrypt cast5-cbc "$work/cast.key" "$work/cast.iv" |
      od -An -tx1 | tr -d ' \n')
    [ "$got" = "$cast_cbc" ] || ci_fail "$program encrypt gave $got, expected $cast_cbc"
    got=$(printf 'Attack at dawn' | "$program" encrypt cast5-cbc "$work/cast.key" "$work/cast.iv" |
      "$program" decrypt cast5-cbc "$work/cast.key" "$work/cast.iv")
    [ "$got" = "Attack at dawn" ] || ci_fail "$program decrypt gave '$got'"
  done
}

consumer() {  # consumer NAME PREFIX [cmake args...]: build and run tests/package both ways
  local name=$1 prefix=$2
  shift 2
  cmake -S "$src/tests/package" -B "$work/consumer-$name-cmake" -DCMAKE_PREFIX_PATH="$prefix" \
    "$@" >/dev/null
  cmake --build "$work/consumer-$name-cmake" >/dev/null
  "$work/consumer-$name-cmake/consumer"
  crypt_check "$work/consumer-$name-cmake"
  local pcdir
  pcdir=$(dirname "$(find "$prefix" -name cipherkit.pc | head -n 1)")
  PKG_CONFIG_PATH="$pcdir" cmake -S "$src/tests/package" -B "$work/consumer-$name-pc" \
    -DCONSUMER_USE_PKGCONFIG=ON "$@" >/dev/null
  PKG_CONFIG_PATH="$pcdir" cmake --build "$work/consumer-$name-pc" >/dev/null
  # pkg-config gives no run path: point the loader at the library folder.
  LD_LIBRARY_PATH="$(dirname "$pcdir")" "$work/consumer-$name-pc/consumer"
  LD_LIBRARY_PATH="$(dirname "$pcdir")" crypt_check "$work/consumer-$name-pc"
  # The README's pkg-config line, with the run path it says a --prefix install needs.
  PKG_CONFIG_PATH="$pcdir" sh -c 'c++ -std=c++17 "$1" -o "$2" $(pkg-config --cflags --libs cipherkit) \
    -Wl,-rpath,"$(pkg-config --variable=libdir cipherkit)"' sh "$src/tests/package/consumer.cpp" \
    "$work/consumer-$name-readme"
  "$work/consumer-$name-readme"
}

for kind in shared static; do
  shared=ON
  [ "$kind" = static ] && shared=OFF
  echo "== $kind library: install and build the consumers"
  cmake -S "$src" -B "$work/build-$kind" -DBUILD_SHARED_LIBS=$shared -DCIPHERKIT_WERROR=ON \
    -DCIPHERKIT_BUILD_TESTS=OFF >/dev/null
  cmake --build "$work/build-$kind" -j "$jobs" >/dev/null
  cmake --install "$work/build-$kind" --prefix "$work/prefix-$kind" >/dev/null
  consumer "$kind" "$work/prefix-$kind"
  # Installed with --prefix, the tool finds its library and its known-answer files from its own
  # folder, as its manual page's example runs them.
  "$work/prefix-$kind/bin/cipherkit" selftest --installed-vectors >/dev/null ||
    ci_fail "$kind: the --prefix install's cipherkit selftest --installed-vectors failed"
  cmake --build "$work/build-$kind" --target uninstall >/dev/null
  left=$(find "$work/prefix-$kind" ! -type d)
  [ -z "$left" ] || ci_fail "the uninstall target left: $left"
done

echo "== Debian packages"
# -g: the debug information goes into the -dbgsym packages, the binaries are stripped.
cmake -S "$src" -B "$work/build-deb" -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_CXX_FLAGS=-g \
  -DCIPHERKIT_WERROR=ON -DCIPHERKIT_BUILD_TESTS=OFF >/dev/null
cmake --build "$work/build-deb" -j "$jobs" >/dev/null
(cd "$work/build-deb" && cpack -G DEB >/dev/null)
for deb in "$work"/build-deb/*.deb "$work"/build-deb/*.ddeb; do
  echo "-- $(basename "$deb")"
  dpkg-deb -f "$deb" Package Version Depends | sed 's/^/   /'
  dpkg-deb -c "$deb" | awk '{print "     " $6 ($7 ? " " $7 " " $8 : "")}' | grep -v '/$' || true
done
echo "== lintian"
status=0
lintian --fail-on error --display-info "$work"/build-deb/*.deb "$work"/build-deb/*.ddeb \
  >"$work/lintian.log" 2>&1 || status=$?
grep -v '^running with root privileges' "$work/lintian.log" || true
[ $status -eq 0 ] || ci_fail "lintian reports errors for the Debian packages"
if [ "$(id -u)" -ne 0 ]; then
  echo "not root: dpkg -i of the packages left out" >&2
  [ "${CI:-}" = true ] && exit 1
  exit 0
fi
packages=$(for deb in "$work"/build-deb/*.deb; do dpkg-deb -f "$deb" Package; done)
trap 'dpkg -r $packages >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
ci_dpkg -i "$work"/build-deb/*.deb
consumer system /usr
# The installed tool writes what the consumers built against the installed library read.
tool_cbc=$(printf 'Attack at dawn' | /usr/bin/cipherkit encrypt cast5-cbc \
  --key 0123456712345678234567893456789A --iv 1234567890ABCDEF | od -An -tx1 | tr -d ' \n')
[ "$tool_cbc" = "$cast_cbc" ] || ci_fail "the installed tool wrote $tool_cbc, expected $cast_cbc"
# The tools package carries the known-answer files where the tool finds them from its folder.
/usr/bin/cipherkit selftest --help | grep -qF "../share/cipherkit/vectors" ||
  ci_fail "cipherkit selftest --help does not name ../share/cipherkit/vectors"
/usr/bin/cipherkit selftest --installed-vectors >/dev/null ||
  ci_fail "cipherkit selftest --installed-vectors failed"
/usr/bin/cipherkit selftest --vectors /usr/share/cipherkit/vectors >/dev/null ||
  ci_fail "cipherkit selftest --vectors /usr/share/cipherkit/vectors failed"
# python3-cipherkit: Debian's python3 imports it from dist-packages and it finds the installed
# library by itself.
env -u CIPHERKIT_LIBRARY /usr/bin/python3 -c '
import cipherkit
assert cipherkit.__file__.startswith("/usr/lib/python3/dist-packages/cipherkit/"), cipherkit.__file__
assert cipherkit.MD5(b"abc").hexdigest() == "900150983cd24fb0d6963f7d28e17f72"
idea = cipherkit.Cipher("idea-ecb", bytes(range(0, 16, 1)), padding=False)
assert idea.decrypt(idea.encrypt(bytes(8))) == bytes(8)
' || ci_fail "the installed python3-cipherkit does not work"
ci_dpkg -r $packages
echo "package leg: ok"
