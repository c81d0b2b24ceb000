"""Reads a workbook with xlrd and olefile and prints what it holds, one line per item.

usage: read_back.py FILE

  streams NAME...            the streams of the compound file (olefile)
  sheets N
  sheet INDEX NAME_REPR rows R cols C
  cell SHEET ROW COL TYPE LENGTH VALUE_REPR   (at most 40 cells per sheet, values cut to 60)

Exits 1 with the reader's message when either reader refuses the file.
"""
import sys

import olefile
import xlrd


def main(path):
    try:
        ole = olefile.OleFileIO(path)
        print("streams", " ".join("/".join(e) for e in ole.listdir()))
        ole.close()
        book = xlrd.open_workbook(path, formatting_info=True, ragged_rows=True)
    except Exception as e:  # the message is the finding
        print("refused", type(e).__name__, e)
        return 1
    print("sheets", book.nsheets)
    for i, sheet in enumerate(book.sheets()):
        print("sheet", i, repr(sheet.name), "rows", sheet.nrows, "cols", sheet.ncols)
        shown = 0
        for r in range(sheet.nrows):
            for c in range(sheet.row_len(r)):  # ragged rows: a sparse sheet reads fast
                cell = sheet.cell(r, c)
                if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK) or shown >= 40:
                    continue
                shown += 1
                value = cell.value
                length = len(value) if isinstance(value, str) else 0
                print("cell", i, r, c, cell.ctype, length, repr(value)[:60])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
