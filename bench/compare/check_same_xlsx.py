#!/usr/bin/python3
"""Checks that packages hold the same cells: values, fonts, fills, borders, alignment,
number formats, merged areas, row heights and page breaks, as openpyxl reads them (column
widths apart: the other writers round them to pixels; XlsxWriter's constant-memory mode
drops the heights of rows without cells, which is reported).

usage: check_same_xlsx.py REFERENCE.xlsx OTHER.xlsx [OTHER.xlsx ...]
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "oracles"))
import twin_cells  # noqa: E402


def main(paths):
    def read(path):
        book = twin_cells.without_merged_cells(twin_cells.read_xlsx(path))
        for sheet in book["sheets"]:
            sheet.pop("widths")
        return book
    reference = read(paths[0])
    same = True
    for path in paths[1:]:
        other = read(path)
        for a, b in zip(reference["sheets"], other["sheets"]):
            for key in a:
                if a[key] != b[key]:
                    same = False
                    detail = ""
                    if key == "cells":
                        diff = [k for k in set(a[key]) | set(b[key]) if a[key].get(k) != b[key].get(k)]
                        detail = " (%d cells, e.g. %s: %s | %s)" % (
                            len(diff), diff[0], a[key].get(diff[0]), b[key].get(diff[0]))
                    print("%s: %s of sheet %s differs%s" % (os.path.basename(path), key, a["name"], detail))
    if same:
        print("same cells in all %d files" % len(paths))
    return 0 if same else 1


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1:]))
