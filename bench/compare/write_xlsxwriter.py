#!/usr/bin/python3
"""Writes the cells of a cell list (see cells_to_tsv.py) with XlsxWriter in its
constant-memory mode, the way a Python user would: one Format per style, ws.write per
cell, rows written in order (a merged area's value and formatted blanks on its rows, the
merge registered), row heights as each row is reached, column widths and page breaks.

usage: write_xlsxwriter.py CELLS.tsv OUT.xlsx [--parse-only]
  --parse-only  reads and splits the input but writes nothing (the input's own cost)
"""
import sys

from write_xlwt import unescape

EDGES = ("left", "top", "right", "bottom", "diagdown", "diagup")
HORIZONTAL = [None, "left", "center", "right", "fill", "justify", "center_across"]
VERTICAL = ["top", "vcenter", "bottom", "vjustify"]


def rgb(color):
    return "#%02X%02X%02X" % (color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF)


def make_format(workbook, f):
    p = {"font_name": unescape(f[1]), "font_size": int(f[2]), "font_color": rgb(int(f[3])),
         "bold": f[5] == "1", "italic": f[6] == "1", "underline": 1 if f[7] == "1" else 0,
         "font_strikeout": f[8] == "1", "valign": VERTICAL[int(f[10]) if int(f[10]) < 4 else 2],
         "text_wrap": f[11] == "1"}
    if HORIZONTAL[int(f[9]) % 7]:
        p["align"] = HORIZONTAL[int(f[9]) % 7]
    rotation = int(f[12])
    if rotation:
        p["rotation"] = 270 if rotation == 255 else rotation if rotation <= 90 else 90 - rotation
    if f[13]:
        p["num_format"] = unescape(f[13])
    if int(f[14]):
        # For a solid fill XlsxWriter takes the cell colour from bg_color and swaps the two.
        fore, back = rgb(int(f[15])), rgb(int(f[16]))
        if int(f[14]) == 1:
            fore, back = back, fore
        p.update(pattern=int(f[14]), fg_color=fore, bg_color=back)
    edges = {edge: (int(f[17 + 2 * k]), int(f[18 + 2 * k])) for k, edge in enumerate(EDGES)}
    for edge in ("left", "top", "right", "bottom"):
        line, color = edges[edge]
        if line:
            p[edge], p[edge + "_color"] = line, rgb(color)
    down, up = edges["diagdown"], edges["diagup"]
    if down[0] or up[0]:
        line, color = up if up[0] else down
        p.update(diag_type=(1 if up[0] else 0) + (2 if down[0] else 0), diag_border=line,
                 diag_color=rgb(color))
    return workbook.add_format(p)


def main(cells_path, out_path, parse_only):
    import xlsxwriter
    workbook = xlsxwriter.Workbook(out_path, {"constant_memory": True})
    formats = {}
    state = {"sheet": None}
    heights, pending = {}, {}  # row -> height; row -> blanks of merged areas [(col, fmt)]
    next_row = [0]

    def reach(row):
        """Row heights and pending merged blanks of the rows up to row, in order."""
        ws = state["sheet"]
        while next_row[0] <= row:
            r = next_row[0]
            if r in heights:
                ws.set_row(r, heights.pop(r) / 20)
            for col, fmt in pending.pop(r, ()):
                ws.write_blank(r, col, None, fmt)
            next_row[0] += 1
            if not heights and not pending and next_row[0] <= row:
                next_row[0] = row

    breaks = []

    def finish():
        if state["sheet"] is not None:
            last = max(list(heights) + list(pending) + [next_row[0]])
            reach(last)
            state["sheet"].set_h_pagebreaks(breaks[:1023])  # the format's limit
            breaks.clear()

    with open(cells_path, encoding="utf-8") as cells:
        for line in cells:
            f = line.rstrip("\n").split("\t")
            if parse_only:
                continue
            tag = f[0]
            ws = state["sheet"]
            if tag == "V":
                kind, row, col, fmt = f[1], int(f[2]), int(f[3]), formats[f[4]]
                reach(row)
                if kind == "s":
                    ws.write_string(row, col, unescape(f[5]), fmt)
                elif kind == "n":
                    ws.write_number(row, col, float(f[5]), fmt)
                else:
                    ws.write_blank(row, col, None, fmt)
            elif tag == "M":
                kind, top, left, bottom, right, fmt = (f[1], int(f[2]), int(f[3]), int(f[4]),
                                                       int(f[5]), formats[f[6]])
                reach(top)
                if kind == "s":
                    ws.write_string(top, left, unescape(f[7]), fmt)
                elif kind == "n":
                    ws.write_number(top, left, float(f[7]), fmt)
                else:
                    ws.write_blank(top, left, None, fmt)
                for c in range(left + 1, right + 1):
                    ws.write_blank(top, c, None, fmt)
                for r in range(top + 1, bottom + 1):
                    pending.setdefault(r, []).extend((c, fmt) for c in range(left, right + 1))
                ws.merge.append([top, left, bottom, right])
            elif tag == "R":
                heights[int(f[1])] = int(f[2])
            elif tag == "C":
                # The width as the file stores it: pixels of 7 per character, padding included.
                ws.set_column_pixels(int(f[1]), int(f[1]), round(int(f[2]) * 7 / 256))
            elif tag == "B":
                breaks.append(int(f[1]))
            elif tag == "S":
                finish()
                state["sheet"] = workbook.add_worksheet(unescape(f[1])[:31])
                state["sheet"].set_paper(9)
                state["sheet"].set_margins(0, 0, 0, 0)
                next_row[0] = 0
            elif tag == "X":
                formats[f[1]] = make_format(workbook, f[1:])
    if parse_only:
        return
    finish()
    workbook.close()


if __name__ == "__main__":
    args = [a for a in sys.argv[1:] if a != "--parse-only"]
    if len(args) != 2:
        sys.exit(__doc__)
    sys.path.insert(0, __import__("os").path.dirname(__file__))
    main(args[0], args[1], "--parse-only" in sys.argv[1:])
