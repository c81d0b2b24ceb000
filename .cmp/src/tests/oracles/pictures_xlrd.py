"""Opens a workbook with xlrd and prints its sheet names and the size of each sheet.

usage: pictures_xlrd.py FILE
"""
import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
for sheet in book.sheets():
    print(sheet.name, sheet.nrows, sheet.ncols)
