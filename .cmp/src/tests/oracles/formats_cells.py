"""Prints the formatting of every non-empty cell of a workbook as xlrd reads it.

One line per cell, fields separated by '|':
  sheet row col|font name|height|weight|italic underline struck|font colour|number format|
  horizontal vertical wrap rotation|left|right|top|bottom|diagonal down up|fill pattern|
  pattern colour|background colour|merged
Colours are "index:RRGGBB" through the workbook's palette ("index:-" for a system colour);
borders are "style:colour". A final line "palette RRGGBB..." lists colour indexes 8 to 63.
"""
import sys

import xlrd


def colour(book, index):
    rgb = book.colour_map.get(index)
    if rgb is None:
        return "%d:-" % index
    return "%d:%02X%02X%02X" % ((index,) + tuple(rgb))


def main(path):
    book = xlrd.open_workbook(path, formatting_info=True)
    for s in range(book.nsheets):
        sheet = book.sheet_by_index(s)
        merged = {(r0, c0): "%d-%d/%d-%d" % (r0, r1 - 1, c0, c1 - 1)
                  for r0, r1, c0, c1 in sheet.merged_cells}
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                xf = book.xf_list[cell.xf_index]
                font = book.font_list[xf.font_index]
                b, a, bg = xf.border, xf.alignment, xf.background
                fields = [
                    "%d %d %d" % (s, r, c),
                    font.name,
                    str(font.height),
                    str(font.weight),
                    "%d %d %d" % (font.italic, font.underline_type, font.struck_out),
                    colour(book, font.colour_index),
                    book.format_map[xf.format_key].format_str,
                    "%d %d %d %d" % (a.hor_align, a.vert_align, a.text_wrapped, a.rotation),
                    "%d:%s" % (b.left_line_style, colour(book, b.left_colour_index)),
                    "%d:%s" % (b.right_line_style, colour(book, b.right_colour_index)),
                    "%d:%s" % (b.top_line_style, colour(book, b.top_colour_index)),
                    "%d:%s" % (b.bottom_line_style, colour(book, b.bottom_colour_index)),
                    "%d %d %d:%s" % (b.diag_down, b.diag_up, b.diag_line_style,
                                     colour(book, b.diag_colour_index)),
                    str(bg.fill_pattern),
                    colour(book, bg.pattern_colour_index),
                    colour(book, bg.background_colour_index),
                    merged.get((r, c), "-"),
                ]
                print("|".join(fields))
    print("palette " + " ".join("%02X%02X%02X" % tuple(book.colour_map[i]) for i in range(8, 64)))


if __name__ == "__main__":
    main(sys.argv[1])
