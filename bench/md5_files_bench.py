#!/usr/bin/python3
"""md5_files of the Python package over 1,000 files of 64 KiB in the page cache, against
pycryptodome's MD5 file by file (the Python way without this package), and against the
package's own MD5 object file by file (one lane, one thread).

Every row's digests are first checked against pycryptodome's. Then the rows run in a new
random order in each pass and each keeps its best time. The package is imported from the
source tree's python/ and finds the library as it always does (CIPHERKIT_LIBRARY, beside the
package, or the system's). Usage:

    CIPHERKIT_LIBRARY=build/libcipherkit.so.1 bench/md5_files_bench.py [--smoke]
        [--passes N] [--jobs N] [--markdown PATH]

--smoke: 20 files and one pass, a check that everything works, not a measurement.
"""

import argparse
import os
import random
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "python"))

import cipherkit  # noqa: E402
from cipherkit._files import DEFAULT_MOST_JOBS  # noqa: E402
from Cryptodome.Hash import MD5  # noqa: E402

READ = 64 * 1024


def pycryptodome_file_by_file(paths):
    out = []
    for path in paths:
        digest = MD5.new()
        with open(path, "rb") as f:
            for piece in iter(lambda: f.read(READ), b""):
                digest.update(piece)
        out.append(digest.hexdigest())
    return out


def package_md5_file_by_file(paths):
    out = []
    for path in paths:
        with cipherkit.MD5() as digest, open(path, "rb") as f:
            for piece in iter(lambda: f.read(READ), b""):
                digest.update(piece)
            out.append(digest.hexdigest())
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--smoke", action="store_true")
    parser.add_argument("--passes", type=int, default=7)
    parser.add_argument("--jobs", type=int, default=None,
                        help="threads of the last row (default: one per CPU)")
    parser.add_argument("--markdown")
    args = parser.parse_args()
    count, passes = (20, 1) if args.smoke else (1000, args.passes)
    jobs = args.jobs or len(os.sched_getaffinity(0))
    base = "/dev/shm" if os.path.isdir("/dev/shm") else None
    folder = tempfile.mkdtemp(prefix="cipherkit-md5-files-", dir=base)
    try:
        rng = random.Random(64)
        paths = []
        for i in range(count):
            path = os.path.join(folder, "%04d" % i)
            with open(path, "wb") as f:
                f.write(rng.randbytes(READ))
            paths.append(path)
        rows = [
            ("pycryptodome MD5, file after file", pycryptodome_file_by_file),
            ("cipherkit.MD5, file after file", package_md5_file_by_file),
            ("cipherkit.md5_files, jobs=1", lambda p: cipherkit.md5_files(p, jobs=1)),
            ("cipherkit.md5_files, default jobs (%d)" % min(jobs, DEFAULT_MOST_JOBS),
             cipherkit.md5_files),
            ("cipherkit.md5_files, jobs=%d" % jobs, lambda p: cipherkit.md5_files(p, jobs=jobs)),
        ]
        expected = pycryptodome_file_by_file(paths)
        for name, run in rows:
            if run(paths) != expected:
                print("FAILED: %s gives other digests than pycryptodome" % name, file=sys.stderr)
                return 1
        best = {name: float("inf") for name, _ in rows}
        for _ in range(passes):
            order = list(rows)
            rng.shuffle(order)
            for name, run in order:
                start = time.perf_counter()
                run(paths)
                best[name] = min(best[name], time.perf_counter() - start)
        total = count * READ
        base_time = best[rows[0][0]]
        lines = ["| Files | Row | GB/s | x pycryptodome |", "|---|---|---:|---:|"]
        for name, _ in rows:
            lines.append("| %s files of 64 KiB | %s | %.2f | %.2f |" % (
                "{:,}".format(count), name, total / best[name] / 1e9, base_time / best[name]))
        table = "\n".join(lines)
        print("cipherkit %s, library path %s, %d CPUs, best of %d interleaved pass(es)"
              % (cipherkit.library_version, cipherkit.cpu_path(), jobs, passes))
        print(table)
        print("(load average %.1f)" % os.getloadavg()[0])
        if args.markdown:
            with open(args.markdown, "w") as f:
                f.write(table + "\n")
    finally:
        shutil.rmtree(folder)
    return 0


if __name__ == "__main__":
    sys.exit(main())
