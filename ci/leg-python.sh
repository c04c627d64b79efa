#!/usr/bin/env bash
# Leg "python": the Python package (python/) with Debian's python3. Builds the library and the
# tool, runs the package's tests through ctest (label python; they must run, not be left out),
# installs the package with pip into a virtual environment, offline (--no-build-isolation,
# Debian's setuptools and wheel), and runs the same tests (the README's example among them)
# against that installed copy; then the md5_files benchmark once briefly (no timing asserted).
CI_LEG=python
source "$(dirname "$0")/common.sh"
ci_need g++ cmake ninja-build libgtest-dev python3 python3-pytest python3-pycryptodome \
  python3-setuptools python3-wheel python3-pip python3-venv
python=/usr/bin/python3
build="$CI_BUILD/python"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S . -B "$build" -G Ninja -DCIPHERKIT_WERROR=ON -DCIPHERKIT_PYTHON="$python" >/dev/null
cmake --build "$build" -j"$JOBS" --target cipherkit cipherkit_tool
ci_ctest "$build" -L '^python$'

ci_log "pip install ./python into a virtual environment"
"$python" -m venv --system-site-packages "$work/venv"
"$work/venv/bin/pip" install --quiet --no-build-isolation --no-index "$CI_ROOT/python"
export CIPHERKIT_LIBRARY="$build/libcipherkit.so.1" CIPHERKIT_TOOL="$build/tools/cipherkit"
CIPHERKIT_VERSION=$(sed -n 's/^project(cipherkit VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
export CIPHERKIT_VERSION
# The installed copy, not the source tree's, from a directory outside the repository.
(cd "$work" && CIPHERKIT_TEST_INSTALLED=1 PYTHONDONTWRITEBYTECODE=1 \
  "$work/venv/bin/python" -m pytest -q -p no:cacheprovider "$CI_ROOT/tests/python")
found=$(cd "$work" && "$work/venv/bin/python" -c 'import cipherkit; print(cipherkit.__file__)')
case $found in "$work/venv/"*) ;; *) ci_fail "the tests imported $found, not pip's copy" ;; esac

ci_log "bench/md5_files_bench.py --smoke"
"$python" bench/md5_files_bench.py --smoke
echo "python leg: ok"
