"""Shared by the Python package's tests: where the package, the library, the tool and the
known-answer files are.

ctest runs these tests with CIPHERKIT_LIBRARY (the built library) and CIPHERKIT_TOOL (the
built tool) set; the package is imported from the source tree's python/ unless
CIPHERKIT_TEST_INSTALLED=1, which tests the copy that `import cipherkit` finds (pip's or the
Debian package's)."""

import os
import subprocess
import sys

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
VECTORS = os.path.join(ROOT, "tests", "vectors")
if os.environ.get("CIPHERKIT_TEST_INSTALLED") != "1":
    sys.path.insert(0, os.path.join(ROOT, "python"))


def vector_rows(name):
    """The rows of a known-answer file of tests/vectors: lists of fields, comments dropped."""
    rows = []
    with open(os.path.join(VECTORS, name), encoding="ascii") as lines:
        for line in lines:
            fields = line.split("#", 1)[0].split()
            if fields:
                rows.append(fields)
    return rows


@pytest.fixture(scope="session")
def tool():
    """Runs the cipherkit tool: tool(*args, input=b"") -> CompletedProcess (bytes)."""
    path = os.environ.get("CIPHERKIT_TOOL")
    if not path:
        pytest.skip("CIPHERKIT_TOOL is not set (ctest sets it to the built tool)")

    def run(*args, input=b"", check=True):
        done = subprocess.run([path] + list(args), input=input, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE)
        if check and done.returncode != 0:
            raise AssertionError("cipherkit %s: exit %d: %s" % (
                " ".join(args), done.returncode, done.stderr.decode(errors="replace")))
        return done

    return run
