#!/bin/sh
# Fails unless every symbol that the library LIB defines and exports belongs to CEncrypt
# or IEncrypt (members, virtual tables, type information) or to a short list of symbols that the
# toolchain adds. Internal routines and tables must not leak.
#   usage: check-exports.sh LIB
set -eu
lib=$1
case $lib in
  *.a) listing=$(nm -g --defined-only "$lib" | grep -v -e '^$' -e ':$') ;;  # static archive
  *) listing=$(nm -D --defined-only "$lib") ;;  # shared object: its dynamic symbols
esac
symbols=$(printf '%s\n' "$listing" | awk '{ $1 = ""; $2 = ""; sub(/^  /, ""); print }' | c++filt)
if [ -z "$symbols" ]; then
  echo "check-exports: $lib exports nothing" >&2
  exit 1
fi
leaks=$(printf '%s\n' "$symbols" | grep -v -E \
  -e '^CEncrypt::' \
  -e '^(vtable|typeinfo|typeinfo name) for (CEncrypt|IEncrypt)$' \
  -e '^(_init|_fini|_edata|_end|__bss_start)$' || true)
if [ -n "$leaks" ]; then
  echo "check-exports: $lib exports symbols outside CEncrypt and IEncrypt:" >&2
  printf '  %s\n' "$leaks" >&2
  exit 1
fi
echo "check-exports: $lib exports only CEncrypt and IEncrypt ($(printf '%s\n' "$symbols" | wc -l) symbols)"
