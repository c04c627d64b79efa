#!/usr/bin/env bash
# Leg "format": every C++ source and header of the repository reads exactly as clang-format 14
# writes it with the repository's .clang-format. A file that does not fails the leg with the
# difference; `clang-format-14 -i FILE` fixes it.
CI_LEG=format
source "$(dirname "$0")/common.sh"
ci_need clang-format-14 git

# The tracked files (a clone, as CI has); the shim headers of the MSVC-ABI build have no suffix.
mapfile -t files < <(git ls-files -- '*.cpp' '*.h' 'cmake/msvc-shim/*')
[ ${#files[@]} -gt 0 ] || ci_fail "no C++ files found (is this a git clone?)"
unformatted=()
for f in "${files[@]}"; do
  clang-format-14 --style=file "$f" | diff -u --label "$f" --label "$f, formatted" "$f" - ||
    unformatted+=("$f")
done
[ ${#unformatted[@]} -eq 0 ] ||
  ci_fail "${#unformatted[@]} of ${#files[@]} files differ from clang-format-14: ${unformatted[*]}"
ci_log "all ${#files[@]} C++ files are formatted"
