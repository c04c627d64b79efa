#!/usr/bin/env python3
"""Draws the modes benchmark's table as an SVG chart, from the JSON that
`cipherkit_bench_modes --json=PATH` writes.

    bench/modes_chart.py RESULTS.json OUT.svg

One group of bars per row (cipher and direction): ours on each processor path, then each peer
that has the row, in MB/s on a logarithmic axis; then the whole-process rows. The SVG is
written directly, so nothing beyond Python 3 is needed.
"""
import json
import math
import sys

BAR, GAP, LEFT, RIGHT, TOP = 9, 8, 150, 250, 40
COLOURS = ["#1b5e20", "#388e3c", "#66bb6a", "#a5d6a7",  # ours, widest path darkest
           "#1565c0", "#ef6c00", "#6a1b9a", "#c62828", "#00838f", "#5d4037"]


def groups(results):
    """[(label, [(series, mbps)])] in the table's order, and the series in legend order."""
    series, rows = [], {}
    for r in results["memory"]:
        name = "cipherkit " + r["path"] if r["path"] else r["library"]
        if name not in series:
            series.append(name)
        rows.setdefault(r["cipher"] + " " + r["row"], []).append((name, r["mbps"]))
    for r in results["process"]:
        label = "process: " + r["cipher"] + " " + r["row"]
        rows[label] = [("cipherkit decrypt (process)", r["tool_mbps"]),
                       (r["peer"] + " (process)", r["peer_mbps"])]
        for name, _ in rows[label]:
            if name not in series:
                series.append(name)
    return list(rows.items()), series


def colour(series, name):
    ours = [s for s in series if s.startswith("cipherkit ") and "(process)" not in s]
    if name in ours:
        return COLOURS[len(ours) - 1 - ours.index(name)]
    if name == "cipherkit decrypt (process)":
        return COLOURS[0]
    others = [s for s in series if s not in ours and s != "cipherkit decrypt (process)"]
    peer = name.replace(" (process)", "")
    peers = []
    for s in others:
        base = s.replace(" (process)", "")
        if base not in peers:
            peers.append(base)
    return COLOURS[4 + peers.index(peer) % (len(COLOURS) - 4)]


def svg(results):
    rows, series = groups(results)
    values = [v for _, bars in rows for _, v in bars if v > 0]
    low = 10 ** math.floor(math.log10(min(values)))
    high = 10 ** math.ceil(math.log10(max(values)))
    width = 900
    plot = width - LEFT - RIGHT

    def x(v):
        return LEFT + plot * (math.log10(v) - math.log10(low)) / (math.log10(high) - math.log10(low))

    height = TOP + sum(len(b) * BAR + GAP for _, b in rows) + 30
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
           'font-family="sans-serif" font-size="10">' % (width, height),
           '<rect width="100%" height="100%" fill="white"/>',
           '<text x="%d" y="16" font-size="12">MB/s (log scale), %s, %s</text>'
           % (LEFT, results["cpu"], results["date"])]
    decade = low
    while decade <= high:
        out.append('<line x1="%.1f" y1="%d" x2="%.1f" y2="%d" stroke="#ddd"/>'
                   % (x(decade), TOP - 5, x(decade), height - 25))
        out.append('<text x="%.1f" y="%d" text-anchor="middle">%g</text>'
                   % (x(decade), height - 12, decade))
        decade *= 10
    y = TOP
    for label, bars in rows:
        out.append('<text x="%d" y="%.1f" text-anchor="end">%s</text>'
                   % (LEFT - 6, y + len(bars) * BAR / 2 + 3, label))
        for name, v in bars:
            if v > 0:
                out.append('<rect x="%d" y="%d" width="%.1f" height="%d" fill="%s">'
                           '<title>%s: %.1f MB/s</title></rect>'
                           % (LEFT, y, x(v) - LEFT, BAR - 1, colour(series, name), name, v))
            y += BAR
        y += GAP
    for i, name in enumerate(series):
        out.append('<rect x="%d" y="%d" width="10" height="10" fill="%s"/>'
                   % (width - RIGHT + 15, TOP + 16 * i, colour(series, name)))
        out.append('<text x="%d" y="%d">%s</text>' % (width - RIGHT + 30, TOP + 16 * i + 9, name))
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: modes_chart.py RESULTS.json OUT.svg")
    with open(sys.argv[1]) as f:
        results = json.load(f)
    with open(sys.argv[2], "w") as f:
        f.write(svg(results))


if __name__ == "__main__":
    main()
