"""The README's "From Python" example prints what the README says, and the package's version and
help are what a user sees."""

import os
import pydoc
import re
import subprocess
import sys

import pytest

import cipherkit
from conftest import ROOT


def readme_example():
    with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
        text = f.read()
    section = text.split("\n## From Python\n", 1)[1].split("\n## ", 1)[0]
    code = re.search(r"```python\n(.*?)```", section, re.S).group(1)
    output = re.search(r"which prints\n\n```text\n(.*?)```", section, re.S).group(1)
    return code, output


def test_the_readme_example_prints_what_the_readme_says(tmp_path):
    code, output = readme_example()
    (tmp_path / "example.py").write_text(code)
    package = os.path.dirname(os.path.dirname(cipherkit.__file__))
    environment = dict(os.environ, TMPDIR=str(tmp_path),
                       PYTHONPATH=os.pathsep.join([package] + sys.path[1:]))
    done = subprocess.run([sys.executable, "example.py"], cwd=str(tmp_path), env=environment,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    assert done.stderr == "" and done.returncode == 0
    assert done.stdout == output


def test_version_is_the_projects():
    expected = os.environ.get("CIPHERKIT_VERSION")
    if not expected:
        pytest.skip("CIPHERKIT_VERSION is not set (ctest sets it to the project's version)")
    assert cipherkit.__version__ == expected
    assert cipherkit.library_version == expected


def test_help_shows_the_signatures_and_documentation():
    text = pydoc.render_doc(cipherkit, renderer=pydoc.plaintext)
    assert "Cipher(name: 'str', key: 'Buffer', *, iv: 'Optional[Buffer]' = None" in text
    assert "md5_files(paths: 'Iterable[PathLike]', jobs: 'Optional[int]' = None)" in text
    assert "A Cipher with an IV encrypts one message only" in " ".join(text.replace("|", " ").split())
