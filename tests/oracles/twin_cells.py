"""Reads a workbook with xlrd (.xls) or openpyxl (.xlsx) and prints one JSON form of what
both formats carry, so that a test can compare a workbook written both ways: sheets, cells
with their formats, merges, sizes and page breaks (xlrd reads nothing of the page setup; the
POI twin reader compares it). Formula cells are marked,
not valued (the .xls caches no result)."""
import json
import sys

PATTERNS = ["none", "solid", "mediumGray", "darkGray", "lightGray", "darkHorizontal",
            "darkVertical", "darkDown", "darkUp", "darkGrid", "darkTrellis", "lightHorizontal",
            "lightVertical", "lightDown", "lightUp", "lightGrid", "lightTrellis", "gray125",
            "gray0625"]
LINES = [None, "thin", "medium", "dashed", "dotted", "thick", "double", "hair", "mediumDashed",
         "dashDot", "mediumDashDot", "dashDotDot", "mediumDashDotDot", "slantDashDot"]
HORIZONTAL = ["general", "left", "center", "right", "fill", "justify", "centerContinuous"]
VERTICAL = ["top", "center", "bottom", "justify"]


def rgb_of_index(book, index):
    rgb = book.colour_map.get(index)
    return None if rgb is None else "%02X%02X%02X" % rgb


def read_xls(path):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    sheets = []
    for sh in book.sheets():
        cells = {}
        for r in range(sh.nrows):
            for c in range(sh.ncols):
                cell = sh.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                xf = book.xf_list[cell.xf_index]
                font = book.font_list[xf.font_index]
                bg = xf.background
                b = xf.border
                edges = {}
                for name in ("left", "right", "top", "bottom"):
                    style = getattr(b, name + "_line_style")
                    if style:
                        edges[name] = [LINES[style], rgb_of_index(book, getattr(b, name + "_colour_index"))]
                if b.diag_line_style and (b.diag_down or b.diag_up):
                    edges["diagonal"] = [LINES[b.diag_line_style], rgb_of_index(book, b.diag_colour_index),
                                         bool(b.diag_up), bool(b.diag_down)]
                kind = {xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number",
                        xlrd.XL_CELL_DATE: "number", xlrd.XL_CELL_BLANK: "blank"}.get(cell.ctype, "other")
                value = cell.value if kind in ("text", "number") else None
                cells["%d,%d" % (r, c)] = {
                    "kind": kind, "value": value,
                    "font": [font.name, font.height / 20, font.weight >= 700, bool(font.italic),
                             font.underline_type != 0, bool(font.struck_out),
                             rgb_of_index(book, font.colour_index)],
                    "fill": None if bg.fill_pattern == 0 else
                            [PATTERNS[bg.fill_pattern], rgb_of_index(book, bg.pattern_colour_index),
                             rgb_of_index(book, bg.background_colour_index)],
                    "border": edges,
                    "align": [HORIZONTAL[xf.alignment.hor_align], VERTICAL[xf.alignment.vert_align],
                              xf.alignment.rotation, bool(xf.alignment.text_wrapped)],
                    "format": book.format_map[xf.format_key].format_str,
                }
        merged = sorted([rlo, rhi - 1, clo, chi - 1] for rlo, rhi, clo, chi in sh.merged_cells)
        widths = {str(c): info.width for c, info in sh.colinfo_map.items()}
        heights = {str(r): info.height for r, info in sh.rowinfo_map.items() if info.height_mismatch}
        sheets.append({
            "name": sh.name, "cells": cells, "merged": merged, "widths": widths, "heights": heights,
            "breaks": sorted(b[0] for b in sh.horizontal_page_breaks),
        })
    return {"sheets": sheets}


def argb(color):
    if color is None or color.type != "rgb" or not isinstance(color.rgb, str):
        return None
    return color.rgb[-6:].upper()


def read_xlsx(path):
    import openpyxl
    from openpyxl.utils.datetime import to_excel
    book = openpyxl.load_workbook(path)
    sheets = []
    for ws in book.worksheets:
        cells = {}
        for row in ws.iter_rows():
            for cell in row:
                if cell.value is None and not cell.has_style:
                    continue
                f = cell.font
                fill = cell.fill
                edges = {}
                for name in ("left", "right", "top", "bottom"):
                    side = getattr(cell.border, name)
                    if side is not None and side.style:
                        edges[name] = [side.style, argb(side.color)]
                d = cell.border.diagonal
                if d is not None and d.style and (cell.border.diagonalUp or cell.border.diagonalDown):
                    edges["diagonal"] = [d.style, argb(d.color), bool(cell.border.diagonalUp),
                                         bool(cell.border.diagonalDown)]
                if cell.data_type == "f":
                    kind, value = "formula", None
                elif cell.value is None:
                    kind, value = "blank", None
                elif isinstance(cell.value, str):
                    kind, value = "text", cell.value
                elif cell.is_date:
                    kind, value = "number", float(to_excel(cell.value))
                else:
                    kind, value = "number", float(cell.value)
                a = cell.alignment
                cells["%d,%d" % (cell.row - 1, cell.column - 1)] = {
                    "kind": kind, "value": value,
                    "font": [f.name, float(f.sz), bool(f.b), bool(f.i), bool(f.u), bool(f.strike),
                             argb(f.color)],
                    "fill": None if fill.patternType in (None, "none") else
                            [fill.patternType, argb(fill.fgColor), argb(fill.bgColor)],
                    "border": edges,
                    "align": [a.horizontal or "general", a.vertical or "bottom", int(a.textRotation or 0),
                              bool(a.wrapText)],
                    "format": cell.number_format,
                }
        merged = sorted([m.min_row - 1, m.max_row - 1, m.min_col - 1, m.max_col - 1]
                        for m in ws.merged_cells.ranges)
        widths = {}
        for key, dim in ws.column_dimensions.items():
            if dim.customWidth or dim.hidden:
                for c in range(dim.min, dim.max + 1):
                    widths[str(c - 1)] = round((dim.width or 0) * 256)
        heights = {str(r - 1): round(dim.height * 20) for r, dim in ws.row_dimensions.items()
                   if dim.customHeight}
        sheets.append({
            "name": ws.title, "cells": cells, "merged": merged, "widths": widths, "heights": heights,
            "breaks": sorted(b.id for b in ws.row_breaks.brk),
        })
    return {"sheets": sheets}


def without_merged_cells(book):
    """Leaves out the cells that merges cover besides their first: openpyxl keeps only their
    borders (the POI twin reader compares those)."""
    for sheet in book["sheets"]:
        for top, bottom, left, right in sheet["merged"]:
            for r in range(top, bottom + 1):
                for c in range(left, right + 1):
                    if (r, c) != (top, left):
                        sheet["cells"].pop("%d,%d" % (r, c), None)
    return book


if __name__ == "__main__":
    path = sys.argv[1]
    print(json.dumps(without_merged_cells(read_xlsx(path) if path.lower().endswith(".xlsx")
                                          else read_xls(path))))
