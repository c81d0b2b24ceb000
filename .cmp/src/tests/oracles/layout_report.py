"""Reads a laid-out .xls with xlrd (formatting_info=True) and prints one fact per line:

  sheet NAME
  colwidth COL WIDTH              (1/256 of a character)
  rowheight ROW HEIGHT            (twips)
  pagebreak ROW
  merge TOP BOTTOM LEFT RIGHT     (inclusive)
  cell ROW COL TYPE VALUE         (TYPE: text or number)
  border ROW COL LEFT TOP RIGHT BOTTOM   (line styles of the cell's format)
  fill ROW COL PATTERN
"""
import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
for sheet in book.sheets():
    print("sheet %s" % sheet.name)
    for c, info in sorted(sheet.colinfo_map.items()):
        print("colwidth %d %d" % (c, info.width))
    for r, info in sorted(sheet.rowinfo_map.items()):
        print("rowheight %d %d" % (r, info.height))
    for brk in sheet.horizontal_page_breaks:
        print("pagebreak %d" % brk[0])
    for rlo, rhi, clo, chi in sheet.merged_cells:
        print("merge %d %d %d %d" % (rlo, rhi - 1, clo, chi - 1))
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_TEXT:
                print("cell %d %d text %s" % (r, c, cell.value.replace("\n", "\\n")))
            elif cell.ctype == xlrd.XL_CELL_NUMBER:
                print("cell %d %d number %r" % (r, c, cell.value))
            xf = book.xf_list[sheet.cell_xf_index(r, c)]
            b = xf.border
            print("border %d %d %d %d %d %d" % (r, c, b.left_line_style, b.top_line_style,
                                                 b.right_line_style, b.bottom_line_style))
            print("fill %d %d %d" % (r, c, xf.background.fill_pattern))
