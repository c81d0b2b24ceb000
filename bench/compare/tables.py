#!/usr/bin/python3
"""Prints the tables of a run.sh run in Markdown, from the measures it left in WORK.

usage: tables.py WORK --modes "layout cell" --sizes "100000 1000000" --pins "14 free"
                 --scaling "100000 1000000" --big N|none
Ratios are medians of the ratios of the same round (see measure.py): "12.3x" means the
other writer took 12.3 times sheetout's time.
"""
import json
import os
import sys

TARGETS = {"xlwt": 20, "writeexcel": 30, "poi-warm": 4}  # layout mode, at least
FLOOR_TARGET = 2.5            # sheetout / floor, at most
BYTES_PER_TEXT = {"layout": 100, "cell": 60}  # at 1,000,000 texts, at most
SCALING_TARGET = 1.2          # time per text, 1,000,000 / 100,000, at most
BIG_LIMIT_KIB = 1.5 * 1024 * 1024


def load(path):
    if not os.path.exists(path):
        return None
    with open(path) as f:
        return json.load(f)["rows"]


def pin_name(pin):
    return "not pinned" if pin == "free" else "pinned to CPU %s" % pin


def main(argv):
    work = argv[0]
    opts = dict(zip(argv[1::2], argv[2::2]))
    modes, sizes = opts["--modes"].split(), [int(n) for n in opts["--sizes"].split()]
    pins, scaling = opts["--pins"].split(), opts["--scaling"].split()
    big = opts.get("--big", "none")
    measures = {(m, n, p): load(os.path.join(work, "%s-%d" % (m, n), "measure-%s.json" % p))
                for m in modes for n in sizes for p in pins}

    for pin in pins:
        print("\nTime, whole processes, %s (sheetout's time; the others as a multiple of it;"
              " floor: sheetout as a multiple of the floor):\n" % pin_name(pin))
        print("| texts, mode | sheetout | floor | xlwt | WriteExcel | POI warmed | POI process |")
        print("|---|---|---|---|---|---|---|")
        for n in sizes:
            for m in modes:
                rows = measures[(m, n, pin)]
                if not rows:
                    continue
                s = rows["sheetout"]
                floor = "%.2fx (%.3f s)" % (1 / rows["floor"]["wall_pair"], rows["floor"]["wall"])
                if "floor-net" in rows:
                    floor += ", net %.2fx" % (1 / rows["floor-net"]["wall_pair"])
                cells = ["%.3f s" % s["wall"], floor]
                for key in ("xlwt", "writeexcel", "poi-warm", "poi"):
                    if key not in rows:
                        cells.append("not run")
                        continue
                    text = "**%.1fx** (%.2f s)" % (rows[key]["wall_pair"], rows[key]["wall"])
                    if key + "-net" in rows:
                        text += ", net %.1fx" % rows[key + "-net"]["wall_pair"]
                    cells.append(text)
                print("| %s %s | %s |" % ("{:,}".format(n), m, " | ".join(cells)))

    pin = pins[-1]
    print("\nPeak memory (maximum resident set), %s:\n" % pin_name(pin))
    print("| texts, mode | sheetout | per text | floor | xlwt | WriteExcel | POI process |")
    print("|---|---|---|---|---|---|---|")
    for n in sizes:
        for m in modes:
            rows = measures[(m, n, pin)]
            if not rows:
                continue
            s = rows["sheetout"]
            per = s["result"]["peak_kib"] * 1024 / s["result"]["texts"]
            others = ["%.1f MiB" % rows[k]["peak_mib"] if k in rows else "not run"
                      for k in ("floor", "xlwt", "writeexcel", "poi")]
            print("| %s %s | %.1f MiB | %.0f bytes | %s |" % (
                "{:,}".format(n), m, s["result"]["peak_kib"] / 1024, per, " | ".join(others)))

    print("\nsheetout's phases inside the job, %s (the rest of the process: start, exit):\n"
          % pin_name(pin))
    print("| texts, mode | job | add | lay out (finalize sheets) | save | close, rest |")
    print("|---|---|---|---|---|---|")
    for n in sizes:
        for m in modes:
            rows = measures[(m, n, pin)]
            if not rows:
                continue
            r = rows["sheetout"]["result"]
            rest = r["wall"] - r["add"] - r["finalize"] - r["save"]
            print("| %s %s | %.3f s | %s | %s | %s | %s |" % (
                "{:,}".format(n), m, r["wall"], *("%.0f %%" % (100 * x / r["wall"])
                                                 for x in (r["add"], r["finalize"], r["save"],
                                                           rest))))

    print("\nScaling, sheetout alone (time per text inside the job; whole process in brackets):\n")
    print("| mode | " + " | ".join("{:,}".format(int(n)) for n in scaling) + " | last / first |")
    print("|---|" + "---|" * (len(scaling) + 1))
    scaling_ratio = {}
    for m in modes:
        rows = load(os.path.join(work, "scaling-%s.json" % m))
        if not rows:
            continue
        cells, per = [], []
        for n in scaling:
            row = rows["n" + n]
            texts = row["result"]["texts"]
            per.append((row["result"]["wall"] / texts, row["wall"] / texts, texts))
            cells.append("%.0f ns (%.0f)" % (per[-1][0] * 1e9, per[-1][1] * 1e9))
        first, last = per[0], per[-1]
        pair = rows["n" + scaling[-1]]["wall_pair"] * first[2] / last[2]
        scaling_ratio[m] = last[0] / first[0]
        cells.append("%.2f (whole process, pair by pair: %.2f)" % (scaling_ratio[m], pair))
        print("| %s | %s |" % (m, " | ".join(cells)))

    bigs = {}
    if big != "none":
        print("\n%s texts, sheetout alone, once:\n" % "{:,}".format(int(big)))
        print("| mode | time | peak | sheets |")
        print("|---|---|---|---|")
        for m in modes:
            path = os.path.join(work, "big-%s.txt" % m)
            if not os.path.exists(path):
                continue
            fields = {}
            for line in open(path):
                if line.startswith("RESULT "):
                    fields = dict(f.split("=", 1) for f in line.split()[1:])
            bigs[m] = float(fields.get("peak_kib", "nan"))
            print("| %s | %.2f s | %.0f MiB | %s |" % (m, float(fields.get("wall", "nan")),
                                                       bigs[m] / 1024, fields.get("sheets", "?")))

    print("\nTargets (time: not pinned; pinned in brackets):\n")
    print("| target | figures | status |")
    print("|---|---|---|")

    def status(ok):
        return "**met**" if ok else "**not met**"

    def ratio_figures(key, invert=False, mode="layout"):
        figures, ok = [], True
        for n in sizes:
            parts = []
            for p in reversed(pins):  # free first
                rows = measures.get((mode, n, p))
                if not rows or key not in rows:
                    continue
                if invert and key + "-net" in rows:
                    key_used = key + "-net"  # the floor without reading its input
                else:
                    key_used = key
                r = rows[key_used]["wall_pair"]
                r = 1 / r if invert else r
                parts.append(r)
            if not parts:
                continue
            figures.append("%s: %.1fx%s" % ("{:,}".format(n), parts[0],
                                            "" if len(parts) == 1 else " (%.1fx)" % parts[1]))
            ok = ok and (parts[0] <= FLOOR_TARGET if invert else parts[0] >= TARGETS[key])
        return ", ".join(figures), ok

    for key, name in (("xlwt", "xlwt"), ("writeexcel", "WriteExcel"), ("poi-warm", "POI warmed")):
        if "layout" in modes:
            figures, ok = ratio_figures(key)
            print("| layout mode: >= %dx %s | %s | %s |" % (TARGETS[key], name, figures, status(ok)))
    for m in modes:
        figures, ok = ratio_figures("floor", invert=True, mode=m)
        print("| %s mode: <= %.1fx the floor (net of its input where measured) | %s | %s |"
              % (m, FLOOR_TARGET, figures, status(ok)))
    top = max(sizes)
    for m in modes:
        rows = measures.get((m, top, pins[-1]))
        if rows:
            s = rows["sheetout"]["result"]
            per = s["peak_kib"] * 1024 / s["texts"]
            print("| %s mode: <= %d bytes per text at %s | %.0f | %s |" % (
                m, BYTES_PER_TEXT[m], "{:,}".format(top), per, status(per <= BYTES_PER_TEXT[m])))
    for m, r in scaling_ratio.items():
        print("| %s mode: time per text %s / %s <= %.1f | %.2f | %s |" % (
            m, "{:,}".format(int(scaling[-1])), "{:,}".format(int(scaling[0])), SCALING_TARGET, r,
            status(r <= SCALING_TARGET)))
    for m, kib in bigs.items():
        print("| %s mode: %s texts within 1.5 GB | %.0f MiB | %s |" % (
            m, "{:,}".format(int(big)), kib / 1024, status(kib <= BIG_LIMIT_KIB)))


if __name__ == "__main__":
    main(sys.argv[1:])
