#!/usr/bin/python3
"""Writes the cells of a cell list (see cells_to_tsv.py) with xlwt, the way a Python user
would: one XFStyle per style, ws.write / ws.write_merge per cell, column widths, row
heights and page breaks set through the sheet. The input is streamed, one line at a time.

usage: write_xlwt.py CELLS.tsv OUT.xls [--parse-only]
  --parse-only  reads and splits the input but writes nothing (the input's own cost)
"""
import sys

EDGES = ("left", "top", "right", "bottom", "diagdown", "diagup")


def unescape(text):
    if "\\" not in text:
        return text
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            i += 1
            c = {"t": "\t", "n": "\n"}.get(text[i], text[i])
        out.append(c)
        i += 1
    return "".join(out)


class Palette:
    """Custom palette entries 8..63, one per distinct colour, in order of first use."""

    def __init__(self, workbook):
        self.workbook, self.index = workbook, {}

    def __call__(self, color):
        if color not in self.index:
            i = 8 + len(self.index)
            if i > 63:
                raise SystemExit("more than 56 distinct colours")
            self.index[color] = i
            self.workbook.set_colour_RGB(i, color & 0xFF, (color >> 8) & 0xFF,
                                         (color >> 16) & 0xFF)
        return self.index[color]


def make_style(xlwt, palette, f):
    style = xlwt.XFStyle()
    font = xlwt.Font()
    font.name = unescape(f[1])
    font.height = int(f[2]) * 20
    font.colour_index = palette(int(f[3]))
    font.charset = int(f[4])
    font.bold = f[5] == "1"
    font.italic = f[6] == "1"
    font.underline = xlwt.Font.UNDERLINE_SINGLE if f[7] == "1" else xlwt.Font.UNDERLINE_NONE
    font.struck_out = f[8] == "1"
    style.font = font
    al = xlwt.Alignment()
    al.horz, al.vert, al.wrap, al.rota = int(f[9]), int(f[10]), int(f[11]), int(f[12])
    style.alignment = al
    style.num_format_str = unescape(f[13]) or "General"
    pattern = xlwt.Pattern()
    pattern.pattern = int(f[14])
    if pattern.pattern:
        pattern.pattern_fore_colour = palette(int(f[15]))
        pattern.pattern_back_colour = palette(int(f[16]))
    style.pattern = pattern
    borders = xlwt.Borders()
    edges = {}
    for k, edge in enumerate(EDGES):
        edges[edge] = (int(f[17 + 2 * k]), int(f[18 + 2 * k]))
    for edge in ("left", "top", "right", "bottom"):
        line, color = edges[edge]
        setattr(borders, edge, line)
        if line:
            setattr(borders, edge + "_colour", palette(color))
    down, up = edges["diagdown"], edges["diagup"]
    if down[0] or up[0]:
        line, color = down if down[0] else up
        borders.diag, borders.diag_colour = line, palette(color)
        borders.need_diag1, borders.need_diag2 = int(down[0] != 0), int(up[0] != 0)
    style.borders = borders
    return style


def main(cells_path, out_path, parse_only):
    import xlwt
    workbook = xlwt.Workbook(encoding="utf-8")
    palette = Palette(workbook)
    styles = {}
    sheet = None
    breaks = []
    blank = ""

    def finish_sheet():
        if sheet is not None:
            sheet.horz_page_breaks = [(row, 0, 255) for row in breaks]

    with open(cells_path, encoding="utf-8") as cells:
        for line in cells:
            f = line.rstrip("\n").split("\t")
            if parse_only:
                continue
            tag = f[0]
            if tag == "V":
                kind, row, col, style = f[1], int(f[2]), int(f[3]), styles[f[4]]
                if kind == "s":
                    sheet.write(row, col, unescape(f[5]), style)
                elif kind == "n":
                    sheet.write(row, col, float(f[5]), style)
                else:
                    sheet.write(row, col, blank, style)
            elif tag == "M":
                kind, style = f[1], styles[f[6]]
                value = unescape(f[7]) if kind == "s" else float(f[7]) if kind == "n" else blank
                sheet.write_merge(int(f[2]), int(f[4]), int(f[3]), int(f[5]), value, style)
            elif tag == "R":
                row = sheet.row(int(f[1]))
                row.height = int(f[2])
                row.height_mismatch = True
            elif tag == "C":
                sheet.col(int(f[1])).width = int(f[2])
            elif tag == "B":
                breaks.append(int(f[1]))
            elif tag == "S":
                finish_sheet()
                breaks = []
                sheet = workbook.add_sheet(unescape(f[1]))
                sheet.paper_size_code = 9
                sheet.print_scaling = 100
                sheet.portrait = 1
                sheet.left_margin = sheet.right_margin = 0
                sheet.top_margin = sheet.bottom_margin = 0
                sheet.header_margin = sheet.footer_margin = 0
            elif tag == "X":
                styles[f[1]] = make_style(xlwt, palette, f[1:])
    if parse_only:
        return
    finish_sheet()
    workbook.save(out_path)


if __name__ == "__main__":
    args = [a for a in sys.argv[1:] if a != "--parse-only"]
    if len(args) != 2:
        sys.exit(__doc__)
    main(args[0], args[1], "--parse-only" in sys.argv[1:])
