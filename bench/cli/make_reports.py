"""Writes the JSON reports that time the command line's passes.

usage: /usr/bin/python3 bench/cli/make_reports.py OUTDIR
  long.json    200 pages x 50 rows x 10 bordered texts and a line per row (layout mode)
  cells.json   20 pages x 500 rows x 10 numbers in German notation (cell mode)
  stacked.json 20000 texts on one spot (every one but the last is dropped: the overlap check)
"""
import json
import os
import sys

out = sys.argv[1]
os.makedirs(out, exist_ok=True)

pages = []
for p in range(200):
    objects = []
    for r in range(50):
        y = 10000 + r * 5000
        for c in range(10):
            x = 10000 + c * 18000
            objects.append({"type": "text", "rect": [x, y, x + 18000, y + 5000],
                            "text": "cell %d %d %d" % (p, r, c),
                            "borders": {"bottom": {"style": 1}}})
        objects.append({"type": "line", "from": [10000, y], "to": [190000, y]})
    pages.append(objects)
with open(os.path.join(out, "long.json"), "w") as f:
    json.dump({"sheets": [{"name": "Long", "pages": pages}]}, f)

pages = [[{"type": "text", "cell": [c, p * 500 + r], "text": "%d,%02d" % (r * c, c)}
          for r in range(500) for c in range(10)] for p in range(20)]
with open(os.path.join(out, "cells.json"), "w") as f:
    json.dump({"sheets": [{"name": "Cells", "mode": "cell", "pages": pages}]}, f)

stacked = [{"type": "text", "rect": [0, 0, 50000, 5000], "text": "x%d" % i} for i in range(20000)]
with open(os.path.join(out, "stacked.json"), "w") as f:
    json.dump({"sheets": [{"pages": [stacked]}]}, f)
