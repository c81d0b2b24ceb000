"""Reads a workbook with xlrd (formatting_info=True) and prints what it found as JSON."""
import json
import sys

import xlrd


def main(path):
    book = xlrd.open_workbook(path, formatting_info=True, ragged_rows=True)
    out = {"user_name": book.user_name, "sheets": []}
    for sheet in book.sheets():
        cells = []
        blanks = 0
        for r in range(sheet.nrows):
            for c in range(sheet.row_len(r)):
                cell = sheet.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_BLANK:
                    blanks += 1
                elif cell.ctype != xlrd.XL_CELL_EMPTY:
                    cells.append([r, c, xlrd.sheet.ctype_text[cell.ctype], cell.value])
        out["sheets"].append({
            "name": sheet.name,
            "nrows": sheet.nrows,
            "ncols": sheet.ncols,
            "cells": cells,
            "blanks": blanks,
            "merged": sorted(list(m) for m in sheet.merged_cells),
            "col_widths": {str(c): info.width for c, info in sheet.colinfo_map.items()},
            "row_heights": {str(r): [info.height, bool(info.has_default_height)]
                            for r, info in sheet.rowinfo_map.items()},
            "page_breaks": [b[0] for b in sheet.horizontal_page_breaks],
        })
    print(json.dumps(out))


if __name__ == "__main__":
    main(sys.argv[1])
