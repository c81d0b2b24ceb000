"""Prints xlrd's BIFF8 default palette (colour indexes 8 to 63), one "r g b" per line."""
from xlrd.formatting import excel_default_palette_b8

for r, g, b in excel_default_palette_b8:
    print(r, g, b)
