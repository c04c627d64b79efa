"""md5_files against `cipherkit md5` on a few hundred files, unreadable ones among them."""

import os
import pathlib
import random
import shlex

import pytest

import cipherkit

# Sizes around the block and buffer edges, and a few files larger than a read.
SIZES = [0, 1, 55, 56, 63, 64, 65, 127, 128, 4095, 4096, 4097, 65535, 65536, 65537,
         300 * 1024 + 5, 1024 * 1024 + 63]


@pytest.fixture(scope="module")
def tree(tmp_path_factory):
    """About 300 files of many sizes, with paths that cannot be read interleaved: missing
    files, a directory, a path through a file, a dangling link and a link loop (and, when not
    root, a file without read permission)."""
    root = tmp_path_factory.mktemp("files")
    rng = random.Random(5)
    paths = []
    for i in range(300):
        size = SIZES[i % len(SIZES)] if i < 3 * len(SIZES) else rng.randrange(9000)
        path = root / ("file %03d.bin" % i)
        path.write_bytes(rng.randbytes(size))
        paths.append(str(path))
    (root / "a directory").mkdir()
    os.symlink(root / "nowhere", root / "dangling")
    os.symlink(root / "loop", root / "loop")
    bad = [root / "missing", root / "a directory", root / "file 000.bin" / "below",
           root / "dangling", root / "loop"]
    if os.geteuid() != 0:
        locked = root / "locked"
        locked.write_bytes(b"secret")
        locked.chmod(0)
        bad.append(locked)
    for n, path in enumerate(bad):
        paths.insert(7 + 41 * n, str(path))
    return paths


def tool_digests(tool, paths):
    """{path: digest} for the files the tool could read and {path: message} for the others."""
    done = tool("md5", *paths, check=False)
    assert done.returncode == (1 if len(done.stderr) else 0)
    digests, errors = {}, {}
    for line in done.stdout.decode().splitlines():
        digest, name = line.split("  ", 1)
        digests[name] = digest
    for line in done.stderr.decode().splitlines():
        # As md5sum, a name with a space in a message is quoted as a shell would read it.
        _, name, message = line.rsplit(": ", 2)
        errors[shlex.split(name)[0]] = message
    return digests, errors


@pytest.mark.parametrize("jobs", [None, 1, 3])
def test_the_tools_digests_and_errors_in_the_paths_order(tool, tree, jobs):
    digests, errors = tool_digests(tool, tree)
    assert len(errors) >= 5
    results = cipherkit.md5_files(tree, jobs=jobs)
    assert len(results) == len(tree)
    for path, result in zip(tree, results):
        if path in errors:
            assert isinstance(result, OSError), path
            assert result.filename == path and result.strerror == errors[path]
        else:
            assert result == digests[path], path


def test_path_types_and_repeats(tree):
    first = cipherkit.md5_files(tree[:3])
    as_bytes = [os.fsencode(p) for p in tree[:3]]
    as_paths = [pathlib.Path(p) for p in tree[:3]]
    assert cipherkit.md5_files(as_bytes + as_paths + tree[:3], jobs=2) == first * 3
    assert cipherkit.md5_files([]) == []


def test_digests_match_md5_of_the_bytes(tree):
    some = [p for p in tree if os.path.isfile(p)][:40]
    expected = []
    for path in some:
        with open(path, "rb") as f:
            expected.append(cipherkit.MD5(f.read()).hexdigest())
    assert cipherkit.md5_files(some, jobs=4) == expected


@pytest.mark.parametrize("jobs,error", [(0, ValueError), (-1, ValueError), (1.5, ValueError),
                                        (True, ValueError)])
def test_jobs_must_be_a_positive_int(jobs, error):
    with pytest.raises(error, match="jobs must be a positive int"):
        cipherkit.md5_files(["x"], jobs=jobs)


def test_a_path_of_the_wrong_type_is_a_type_error():
    with pytest.raises(TypeError):
        cipherkit.md5_files([3.5])
