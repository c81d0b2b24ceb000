"""Reads a workbook with xlrd (formatting_info=True) and prints what it found as JSON."""
import json
import sys

import xlrd


def main(path):
    book = xlrd.open_workbook(path, formatting_info=True)
    out = {"user_name": book.user_name, "sheets": []}
    for sheet in book.sheets():
        cells = []
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    continue
                cells.append([r, c, xlrd.sheet.ctype_text[cell.ctype], cell.value])
        blanks = sum(1 for r in range(sheet.nrows) for c in range(sheet.ncols)
                     if sheet.cell_type(r, c) == xlrd.XL_CELL_BLANK)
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
