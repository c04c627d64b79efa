#!/usr/bin/python3
"""Whole runs of two or more builds of the cipherkit tool, timed side by side: a before and after
for a change to the tool. Each row is one command over files in a temporary folder (in /dev/shm
where there is one, so that the page cache and not a disk is read): md5 of one large file and of
many small ones, encrypt and decrypt in several modes through --out, and a start-up (list).

Every build's outputs are first checked to be the same bytes as the first build's. Then the
rows run in a new random order in each pass and each keeps its best time. Usage:

    bench/tool_timings.py NAME=PATH NAME=PATH... [--passes N] [--mib N] [--smoke]
        [--markdown PATH]

--smoke: small files and one pass, a check that everything works, not a measurement.
"""

import argparse
import filecmp
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

KEY16 = "000102030405060708090A0B0C0D0E0F"
IV = "0001020304050607"


def rows(mib):
    """(label, arguments with {big}, {many} and {out} to fill in, bytes processed)."""
    size = mib << 20
    many = 1000 * (64 << 10)
    return [
        ("md5, one file", ["md5", "{big}"], size),
        ("md5, 1,000 files of 64 KiB", ["md5", "{many}"], many),
        ("encrypt des-cbc", ["encrypt", "des-cbc", "--key", KEY16[:16], "--iv", IV,
                             "--in", "{big}", "--out", "{out}"], size),
        ("decrypt des-cbc", ["decrypt", "des-cbc", "--key", KEY16[:16], "--iv", IV,
                             "--no-padding", "--in", "{big}", "--out", "{out}"], size),
        ("encrypt 3des-ctr", ["encrypt", "3des-ctr", "--key", KEY16 + KEY16[:16], "--iv", IV,
                              "--in", "{big}", "--out", "{out}"], size),
        ("decrypt rc5-ecb", ["decrypt", "rc5-ecb", "--key", KEY16, "--no-padding",
                             "--in", "{big}", "--out", "{out}"], size),
        ("encrypt idea-ofb", ["encrypt", "idea-ofb", "--key", KEY16, "--iv", IV,
                              "--in", "{big}", "--out", "{out}"], size),
        ("decrypt cast-cfb", ["decrypt", "cast-cfb", "--key", KEY16, "--iv", IV,
                              "--in", "{big}", "--out", "{out}"], size),
        ("encrypt cast-cbc --hex", ["encrypt", "cast-cbc", "--key", KEY16, "--iv", IV, "--hex",
                                    "--in", "{hex}", "--out", "{out}"], size // 8),
        # Its text is not compared: a change may reword it.
        ("list (start-up)", ["list"], 0),
    ]


def make_files(folder, mib):
    big = os.path.join(folder, "big")
    with open(big, "wb") as f:
        f.write(random.Random(1).randbytes(mib << 20))
    many_dir = os.path.join(folder, "many")
    os.mkdir(many_dir)
    names = []
    for i in range(1000):
        name = os.path.join(many_dir, "%04d" % i)
        with open(name, "wb") as f:
            f.write(random.Random(i).randbytes(64 << 10))
        names.append(name)
    hex_file = os.path.join(folder, "hex")
    with open(hex_file, "w") as f:
        f.write(random.Random(2).randbytes((mib << 20) // 16).hex())
    return {"big": big, "many": names, "hex": hex_file}


def command(tool, args, files, out):
    words = [tool]
    for a in args:
        if a == "{many}":
            words += files["many"]
        else:
            words.append(a.format(big=files["big"], hex=files["hex"], out=out))
    return words


def run(words):
    """Seconds of one run, its standard output kept in a file beside the output."""
    start = time.perf_counter()
    done = subprocess.run(words, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    seconds = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit("%s: exit status %d: %s" % (" ".join(words[:3]), done.returncode,
                                              done.stderr.decode(errors="replace")))
    return seconds, done.stdout


def check_same(tools, table, files, folder):
    for label, args, _ in table:
        first_out, first_stdout = None, None
        for name, tool in tools:
            out = os.path.join(folder, "check-" + name)
            _, stdout = run(command(tool, args, files, out))
            has_out = os.path.exists(out)
            if first_stdout is None:
                first_out, first_stdout = (out if has_out else None), stdout
                continue
            same = (stdout == first_stdout or args[0] == "list") and (not has_out or filecmp.cmp(out, first_out, False))
            if not same:
                sys.exit("%s: %s gives other output than %s" % (label, name, tools[0][0]))
        for name, _ in tools:
            path = os.path.join(folder, "check-" + name)
            if os.path.exists(path):
                os.remove(path)
    print("every build gives the same output in every row", file=sys.stderr)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("tools", nargs="+", metavar="NAME=PATH")
    parser.add_argument("--passes", type=int, default=5)
    parser.add_argument("--mib", type=int, default=128)
    parser.add_argument("--smoke", action="store_true")
    parser.add_argument("--markdown")
    args = parser.parse_args()
    tools = [tuple(t.split("=", 1)) for t in args.tools]
    mib, passes = (1, 1) if args.smoke else (args.mib, args.passes)
    table = rows(mib)
    base = "/dev/shm" if os.path.isdir("/dev/shm") else None
    folder = tempfile.mkdtemp(prefix="cipherkit-tool-timings-", dir=base)
    try:
        files = make_files(folder, mib)
        check_same(tools, table, files, folder)
        cells = [(r, t) for r in range(len(table)) for t in range(len(tools))]
        best = {}
        order = random.Random(7)
        for p in range(passes):
            order.shuffle(cells)
            for r, t in cells:
                out = os.path.join(folder, "out")
                seconds, _ = run(command(tools[t][1], table[r][1], files, out))
                best[r, t] = min(best.get((r, t), seconds), seconds)
            print("pass %d of %d" % (p + 1, passes), file=sys.stderr)
    finally:
        shutil.rmtree(folder)
    head = "| row | " + " | ".join(n for n, _ in tools) + " | %s / %s |" % (tools[-1][0], tools[0][0])
    lines = [head, "|" + "---|" * (len(tools) + 2)]
    for r, (label, _, size) in enumerate(table):
        cells = []
        for t in range(len(tools)):
            s = best[r, t]
            cells.append("%.0f MB/s" % (size / s / 1e6) if size else "%.1f ms" % (s * 1e3))
        ratio = best[r, 0] / best[r, len(tools) - 1]
        lines.append("| %s | %s | %.2f× |" % (label, " | ".join(cells), ratio))
    text = "\n".join(lines) + "\n\nBest of %d interleaved passes, %d MiB files.\n" % (passes, mib)
    print(text)
    if args.markdown:
        with open(args.markdown, "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()
