#!/bin/sh
# Fails unless the DLL's export table, and the __imp_ symbols of its import library when one is
# given, name exactly the symbols listed in EXPECTED (one a line, '#' comments).
#   usage: check-exports.sh EXPECTED DLL [IMPORT_LIBRARY]
set -eu
expected_file=$1
dll=$2
implib=${3:-}
tool() {
  for t in "$1-14" "$1"; do
    if command -v "$t" >/dev/null 2>&1; then
      echo "$t"
      return
    fi
  done
  echo "check-exports: $1 not found" >&2
  exit 2
}
readobj=$(tool llvm-readobj)
nm=$(tool llvm-nm)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
grep -v -e '^#' -e '^$' "$expected_file" | LC_ALL=C sort >"$tmp/expected"

# compare WHAT LISTING: LISTING (sorted) must equal the expected names.
compare() {
  if ! diff -u "$tmp/expected" "$2" >"$tmp/diff"; then
    echo "check-exports: $1 differs from $expected_file (- missing, + unexpected):" >&2
    tail -n +3 "$tmp/diff" | grep '^[-+]' >&2
    exit 1
  fi
}

# Named exports only: lld-link leaves ordinal 0 as an empty, unnamed slot.
"$readobj" --coff-exports "$dll" | sed -n 's/^ *Name: \(..*\)$/\1/p' | LC_ALL=C sort >"$tmp/dll"
compare "the export table of $dll" "$tmp/dll"
if [ -n "$implib" ]; then
  # A cdecl C function's import symbol carries the underscore of its decoration (__imp__name);
  # the export table names it without.
  "$nm" "$implib" | sed -n 's/^.* [A-Z] __imp_\(.*\)$/\1/p' | sed 's/^_\([^?]\)/\1/' |
    LC_ALL=C sort -u >"$tmp/lib"
  compare "the import library $implib" "$tmp/lib"
fi
echo "check-exports: $dll${implib:+ and $implib} export exactly the $(wc -l <"$tmp/expected") expected names"
