#!/usr/bin/env bash
# Leg "default": x86-64 Linux, the system compiler (gcc), Release, warnings as errors, with the
# peer oracle tests. This is the README's test command, in build/ as there, plus
# -DCIPHERKIT_WERROR=ON.
CI_LEG=default
source "$(dirname "$0")/common.sh"
# groff and man-db (lexgrog) for the manual page's check.
ci_need g++ cmake make libgtest-dev groff-base man-db
ci_need_peers

ci_readme_tests build
