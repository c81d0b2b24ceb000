#!/usr/bin/python3
"""Checks with xlrd that workbooks hold the cells of a cell dump: per cell its value and
type, font, alignment, number format, fill and borders (colours compared as RGB through
each file's own palette), the merged ranges, column widths and row heights, and the page
breaks. Every file is checked against the dump, so files that pass hold the same cells.

usage: check_same.py DUMP.json FILE.xls [--pixel-widths] [FILE.xls [--pixel-widths] ...]
  --pixel-widths  (after a file) column widths need only agree to the pixel: the writer
                  of that file cannot write finer widths
Exit status 0 when every file agrees on cells, merges, widths and heights.
"""
import json
import sys

import xlrd

from cells_to_tsv import fill_code

EDGES = ("diagdown", "diagup", "bottom", "left", "right", "top")
MAX_REPORTED = 8


def rgb(color):
    return (color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF)


def pixels(width):
    return int(width * 7 / 256 + 0.5)


class Checker:
    def __init__(self, path, pixel_widths):
        self.path, self.pixel_widths = path, pixel_widths
        self.book = xlrd.open_workbook(path, formatting_info=True, on_demand=True)
        self.problems = {}

    def problem(self, kind, text):
        found = self.problems.setdefault(kind, [])
        found.append(text)

    def color(self, index):
        return self.book.colour_map.get(index)

    def expected_style(self, style):
        """The style of the dump in the terms that xlrd reports."""
        edges = {}
        for edge in ("left", "top", "right", "bottom"):
            line, color = style["borders"][edge]
            edges[edge] = (line, rgb(color) if line else None)
        fill = fill_code(style["pattern"])
        return {
            "font": (style["font"], style["size"] * 20, bool(style["bold"]),
                     bool(style["italic"]), bool(style["underline"]), bool(style["strike"]),
                     rgb(style["color"])),
            "align": (style["horz"], style["vert"], style["wrap"], style["rotation"]),
            "format": style["format"] or "General",
            "fill": (fill, rgb(style["fill"]) if fill else None,
                     rgb(style["back"]) if fill else None),
            "borders": edges,
        }

    def actual_style(self, xf_index):
        book = self.book
        xf = book.xf_list[xf_index]
        font = book.font_list[xf.font_index]
        font_color = self.color(font.colour_index) or (0, 0, 0)  # automatic: black
        al, bd, bg = xf.alignment, xf.border, xf.background
        edges = {}
        for edge in ("left", "top", "right", "bottom"):
            line = getattr(bd, edge + "_line_style")
            edges[edge] = (line, self.color(getattr(bd, edge + "_colour_index")) if line else None)
        pattern = bg.fill_pattern
        return {
            "font": (font.name, font.height, font.weight >= 700, bool(font.italic),
                     font.underline_type > 0, bool(font.struck_out), font_color),
            "align": (al.hor_align, al.vert_align, al.text_wrapped, al.rotation),
            "format": book.format_map[xf.format_key].format_str,
            "fill": (pattern, self.color(bg.pattern_colour_index) if pattern else None,
                     self.color(bg.background_colour_index) if pattern else None),
            "borders": edges,
        }

    def check(self, dump):
        styles = [self.expected_style(s) for s in dump["styles"]]
        names = self.book.sheet_names()
        if len(names) != len(dump["sheets"]):
            self.problem("sheets", "%d sheets, expected %d" % (len(names), len(dump["sheets"])))
        xf_cache = {}
        for index, expected in enumerate(dump["sheets"][:len(names)]):
            sheet = self.book.sheet_by_index(index)
            if sheet.name != expected["name"]:
                self.problem("sheets", "name %r, expected %r" % (sheet.name, expected["name"]))
            self.check_sizes(sheet, expected)
            self.check_cells(sheet, expected, styles, xf_cache)
            self.book.unload_sheet(index)

    def check_sizes(self, sheet, expected):
        for col, width in expected["cols"]:
            info = sheet.colinfo_map.get(col)
            actual = info.width if info else None
            same = actual == width or (self.pixel_widths and actual is not None
                                       and pixels(actual) == pixels(width))
            if not same:
                self.problem("column widths", "%s col %d: %s, expected %d"
                             % (sheet.name, col, actual, width))
        for row, height in expected["rows"]:
            info = sheet.rowinfo_map.get(row)
            actual = info.height if info else None
            if actual != height:
                self.problem("row heights", "%s row %d: %s, expected %d"
                             % (sheet.name, row, actual, height))
        breaks = sorted(b[0] for b in sheet.horizontal_page_breaks)
        if breaks != sorted(expected["breaks"]):
            self.problem("page breaks (not a cell)", "%s: %d breaks, expected %d"
                         % (sheet.name, len(breaks), len(expected["breaks"])))

    def check_cells(self, sheet, expected, styles, xf_cache):
        merges = set()
        texts = numbers = 0
        for left, top, right, bottom, style, kind, value in expected["ranges"]:
            if (left, top) != (right, bottom):
                merges.add((top, bottom + 1, left, right + 1))
            want = styles[style]
            for row in range(top, bottom + 1):
                for col in range(left, right + 1):
                    where = "%s R%dC%d" % (sheet.name, row, col)
                    if row >= sheet.nrows or col >= sheet.ncols:
                        self.problem("cells", where + ": missing")
                        continue
                    cell = sheet.cell(row, col)
                    if (row, col) == (top, left) and kind == "s":
                        texts += 1
                        if cell.ctype != xlrd.XL_CELL_TEXT or cell.value != value:
                            self.problem("values", "%s: %r, expected text %r"
                                         % (where, cell.value, value))
                    elif (row, col) == (top, left) and kind == "n":
                        numbers += 1
                        if cell.ctype != xlrd.XL_CELL_NUMBER or cell.value != value:
                            self.problem("values", "%s: %r, expected number %r"
                                         % (where, cell.value, value))
                    elif cell.ctype not in (xlrd.XL_CELL_BLANK, xlrd.XL_CELL_EMPTY):
                        self.problem("values", "%s: %r, expected blank" % (where, cell.value))
                    if cell.xf_index not in xf_cache:
                        xf_cache[cell.xf_index] = self.actual_style(cell.xf_index)
                    got = xf_cache[cell.xf_index]
                    for part in want:
                        if got[part] != want[part]:
                            self.problem("style: " + part, "%s: %r, expected %r"
                                         % (where, got[part], want[part]))
        actual_merges = set(sheet.merged_cells)
        for m in sorted(merges - actual_merges):
            self.problem("merges", "%s: missing merge %r" % (sheet.name, m))
        for m in sorted(actual_merges - merges):
            self.problem("merges", "%s: unexpected merge %r" % (sheet.name, m))
        # Values outside the dump's ranges.
        expected_values = texts + numbers
        actual_values = sum(1 for r in range(sheet.nrows) for c in range(sheet.ncols)
                            if sheet.cell_type(r, c) in (xlrd.XL_CELL_TEXT, xlrd.XL_CELL_NUMBER))
        if actual_values != expected_values:
            self.problem("values", "%s: %d values, expected %d"
                         % (sheet.name, actual_values, expected_values))

    def report(self):
        cell_problems = [k for k in self.problems if not k.endswith("(not a cell)")]
        print("%s: %s" % (self.path, "same cells" if not cell_problems else "DIFFERENT"))
        for kind, found in sorted(self.problems.items()):
            print("  %s: %d" % (kind, len(found)))
            for text in found[:MAX_REPORTED]:
                print("    " + text)
        return not cell_problems


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    with open(argv[0], encoding="utf-8") as f:
        dump = json.load(f)
    files = []
    for arg in argv[1:]:
        if arg == "--pixel-widths" and files:
            files[-1][1] = True
        else:
            files.append([arg, False])
    ok = True
    for path, pixel_widths in files:
        checker = Checker(path, pixel_widths)
        checker.check(dump)
        ok = checker.report() and ok
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main(sys.argv[1:])
