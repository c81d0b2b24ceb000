"""Prints, as JSON, what readers beyond our own rely on in a workbook, as xlrd reads it:
the code page, every cell with its font, number format, rotation and fill colour (as RGB
through the palette), and the rows and columns with their sizes and hidden flags.
"""
import json
import sys

import xlrd


def rgb(book, index):
    return list(book.colour_map.get(index) or (0, 0, 0))


def main(path):
    book = xlrd.open_workbook(path, formatting_info=True)
    out = {"codepage": book.codepage, "encoding": book.encoding, "sheets": []}
    for sheet in book.sheets():
        cells = []
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype not in (xlrd.XL_CELL_TEXT, xlrd.XL_CELL_NUMBER):
                    continue
                xf = book.xf_list[cell.xf_index]
                font = book.font_list[xf.font_index]
                cells.append({
                    "row": r, "col": c, "value": cell.value,
                    "number": cell.ctype == xlrd.XL_CELL_NUMBER,
                    "bold": font.bold, "weight": font.weight, "height": font.height,
                    "format_key": xf.format_key,
                    "format": book.format_map[xf.format_key].format_str,
                    "rotation": xf.alignment.rotation,
                    "fill": rgb(book, xf.background.pattern_colour_index),
                })
        out["sheets"].append({
            "name": sheet.name,
            "cells": cells,
            "rows": {str(r): [i.height, bool(i.hidden)] for r, i in sheet.rowinfo_map.items()},
            "cols": {str(c): [i.width, bool(i.hidden)] for c, i in sheet.colinfo_map.items()},
        })
    print(json.dumps(out))


if __name__ == "__main__":
    main(sys.argv[1])
