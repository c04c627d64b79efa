#!/usr/bin/env bash
# Packaging leg: installs the library into a scratch prefix and builds the consumer in
# tests/package against it with find_package and with pkg-config, for the shared and the static
# library; then builds the Debian packages, installs them with dpkg, builds the consumer against
# the system copy and removes the packages again.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
jobs=$(nproc)

consumer() {  # consumer NAME PREFIX [cmake args...]: build and run tests/package both ways
  local name=$1 prefix=$2
  shift 2
  cmake -S "$src/tests/package" -B "$work/consumer-$name-cmake" -DCMAKE_PREFIX_PATH="$prefix" \
    "$@" >/dev/null
  cmake --build "$work/consumer-$name-cmake" >/dev/null
  "$work/consumer-$name-cmake/consumer"
  local pcdir
  pcdir=$(dirname "$(find "$prefix" -name cipherkit.pc | head -n 1)")
  PKG_CONFIG_PATH="$pcdir" cmake -S "$src/tests/package" -B "$work/consumer-$name-pc" \
    -DCONSUMER_USE_PKGCONFIG=ON "$@" >/dev/null
  PKG_CONFIG_PATH="$pcdir" cmake --build "$work/consumer-$name-pc" >/dev/null
  # pkg-config gives no run path: point the loader at the library folder.
  LD_LIBRARY_PATH="$(dirname "$pcdir")" "$work/consumer-$name-pc/consumer"
}

for kind in shared static; do
  shared=ON
  [ "$kind" = static ] && shared=OFF
  echo "== $kind library: install and build the consumers"
  cmake -S "$src" -B "$work/build-$kind" -DBUILD_SHARED_LIBS=$shared -DCIPHERKIT_WERROR=ON \
    -DCIPHERKIT_BUILD_TESTS=OFF -DCIPHERKIT_BUILD_TOOLS=OFF >/dev/null
  cmake --build "$work/build-$kind" -j "$jobs" >/dev/null
  cmake --install "$work/build-$kind" --prefix "$work/prefix-$kind" >/dev/null
  consumer "$kind" "$work/prefix-$kind"
done

echo "== Debian packages"
cmake -S "$src" -B "$work/build-deb" -DCMAKE_INSTALL_PREFIX=/usr -DCIPHERKIT_WERROR=ON \
  -DCIPHERKIT_BUILD_TESTS=OFF >/dev/null
cmake --build "$work/build-deb" -j "$jobs" >/dev/null
(cd "$work/build-deb" && cpack -G DEB >/dev/null)
for deb in "$work"/build-deb/*.deb; do
  echo "-- $(basename "$deb")"
  dpkg-deb -f "$deb" Package Version Depends | sed 's/^/   /'
  dpkg-deb -c "$deb" | awk '{print "     " $6 ($7 ? " " $7 " " $8 : "")}' | grep -v '/$' || true
done
if [ "$(id -u)" -ne 0 ]; then
  echo "not root: dpkg -i of the packages left out" >&2
  [ "${CI:-}" = true ] && exit 1
  exit 0
fi
packages=$(for deb in "$work"/build-deb/*.deb; do dpkg-deb -f "$deb" Package; done)
trap 'dpkg -r $packages >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
dpkg -i "$work"/build-deb/*.deb >/dev/null
consumer system /usr
dpkg -r $packages >/dev/null
echo "package leg: ok"
