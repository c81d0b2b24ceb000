"""Prints the distinct texts of every cell of a workbook, one per line, sorted (xlrd).

usage: cli_texts.py FILE.xls
"""
import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1])
texts = set()
for sheet in book.sheets():
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            v = sheet.cell_value(r, c)
            if isinstance(v, str) and v.strip():
                texts.add(v)
for t in sorted(texts):
    print(t)
