"""Opens an .xls with xlrd and prints every non-empty cell as SHEET!COL ROW TYPE VALUE."""
import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1])
for sheet in book.sheets():
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            print("%s!%s %s %r" % (sheet.name, xlrd.cellname(r, c), cell.ctype, cell.value))
