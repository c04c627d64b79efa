#!/bin/sh
# Fails unless the library LIB exports exactly: the members, virtual tables and type information
# of CEncrypt and IEncrypt, every function that HEADER (cipherkit_c.h) declares with
# CIPHERKIT_C_API, and a short list of symbols that the toolchain adds. Internal routines and
# tables must not leak, and no C function may be missing.
#   usage: check-exports.sh LIB HEADER
set -eu
lib=$1
header=$2
case $lib in
  *.a) listing=$(nm -g --defined-only "$lib" | grep -v -e '^$' -e ':$') ;;  # static archive
  *) listing=$(nm -D --defined-only "$lib") ;;  # shared object: its dynamic symbols
esac
symbols=$(printf '%s\n' "$listing" | awk '{ $1 = ""; $2 = ""; sub(/^  /, ""); print }' | c++filt)
if [ -z "$symbols" ]; then
  echo "check-exports: $lib exports nothing" >&2
  exit 1
fi
# The C functions the header declares: the name before the first '(' of each declaration.
declared=$(tr '\n' ' ' <"$header" | sed 's/;/;\n/g' | grep 'CIPHERKIT_C_API' |
  sed -n 's/.*[ *]\(cipherkit_[a-z0-9_]*\)(.*/\1/p' | sort -u)
leaks=$(printf '%s\n' "$symbols" | grep -v -E \
  -e '^CEncrypt::' \
  -e '^(vtable|typeinfo|typeinfo name) for (CEncrypt|IEncrypt)$' \
  -e '^(_init|_fini|_edata|_end|__bss_start)$' | grep -v -x -F "$declared" || true)
if [ -n "$leaks" ]; then
  echo "check-exports: $lib exports symbols outside CEncrypt, IEncrypt and $header:" >&2
  printf '  %s\n' "$leaks" >&2
  exit 1
fi
missing=$(printf '%s\n' "$declared" | grep -v -x -F "$symbols" || true)
if [ -n "$missing" ]; then
  echo "check-exports: $lib does not export these functions of $header:" >&2
  printf '  %s\n' "$missing" >&2
  exit 1
fi
echo "check-exports: $lib exports only CEncrypt, IEncrypt and the $(printf '%s\n' "$declared" | wc -l) C functions ($(printf '%s\n' "$symbols" | wc -l) symbols)"
