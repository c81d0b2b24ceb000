"""Checks a workbook written by `sheetout render` against a JSON list of expectations.

usage: cli_xlrd.py FILE.xls EXPECTED.json

The cells are read with xlrd (formatting_info=True); page setup, pictures and formulas, which
xlrd does not expose, are read from the raw records of the "Workbook" stream (olefile).
EXPECTED is an object with any of:
  "sheets":  ["Name", ...]                                  the sheet names, in order
  "cells":   [{"sheet": 0, "ref": "B2" | "text": "...", checks...}, ...]
             a cell found by its reference, or by its text (layout mode decides positions);
             checks: "value" (string or number), "type" ("text" | "number" | "blank"),
             "format", "bold", "italic", "underline", "fontSize", "fontName", "fontColor",
             "hAlign", "vAlign", "wrap", "rotation", "fill" ("#RRGGBB"), "merged" ([rows, cols]),
             "border" ({"top": style, ...})
  "colWidths": [{"sheet": 0, "col": 0, "width": 3200}]      1/256 characters
  "rowHeights": [{"sheet": 0, "row": 0, "height": 360}]     twips
  "pageBreaks": [{"sheet": 0, "rows": [39]}]                rows that start a page
  "pageBreakCount": [{"sheet": 0, "count": 1}]
  "author": "name"                                          the user name of the file
  "pictures": [{"sheet": 0, "count": 1}]                    OBJ picture records with IMDATA
  "formulas": [{"sheet": 0, "ref": "D2"}]                   a FORMULA record in that cell
  "setup": [{"sheet": 0, "header": "&C...", "footer": "...", "gridlines": true,
             "leftMargin": 0.75, "landscape": false, "paperSize": 9}]
Prints the failures and exits 1, or prints OK.
"""
import json
import struct
import sys

import olefile
import xlrd

failures = []


def fail(msg):
    failures.append(msg)


def col_index(letters):
    n = 0
    for ch in letters:
        n = n * 26 + ord(ch.upper()) - 64
    return n - 1


def parse_ref(ref):
    i = 0
    while ref[i].isalpha():
        i += 1
    return int(ref[i:]) - 1, col_index(ref[:i])


def rgb_hex(rgb):
    return "#%02X%02X%02X" % rgb if rgb else None


def records(data):
    pos = 0
    while pos + 4 <= len(data):
        rid, size = struct.unpack_from("<HH", data, pos)
        yield rid, data[pos + 4:pos + 4 + size]
        pos += 4 + size


def sheet_records(data):
    """The records of each worksheet substream, in order."""
    sheets, current, depth = [], None, 0
    for rid, body in records(data):
        if rid == 0x0809:
            depth += 1
            kind = struct.unpack_from("<H", body, 2)[0]
            if kind == 0x0010 and depth == 1:
                current = []
                sheets.append(current)
            continue
        if rid == 0x000A:
            depth -= 1
            if depth == 0:
                current = None
            continue
        if current is not None:
            current.append((rid, body))
    return sheets


def biff_string(body, pos=0):
    """A BIFF8 unicode string with a 16-bit length."""
    n, flags = struct.unpack_from("<HB", body, pos)
    pos += 3
    if flags & 1:
        return body[pos:pos + 2 * n].decode("utf-16-le")
    return body[pos:pos + n].decode("latin-1")


def find_cells(book, sheet, expected):
    sh = book.sheet_by_index(sheet)
    if "ref" in expected:
        return [parse_ref(expected["ref"])]
    found = []
    for r in range(sh.nrows):
        for c in range(sh.ncols):
            v = sh.cell_value(r, c)
            if isinstance(v, str) and v == expected["text"]:
                found.append((r, c))
    return found


def check_cell(book, expected):
    sheet = expected.get("sheet", 0)
    sh = book.sheet_by_index(sheet)
    where = "sheet %d %s" % (sheet, expected.get("ref") or repr(expected.get("text")))
    cells = find_cells(book, sheet, expected)
    if not cells:
        fail(where + ": not found")
        return
    r, c = cells[0]
    if r >= sh.nrows or c >= sh.ncols:
        fail(where + ": outside the used area")
        return
    cell = sh.cell(r, c)
    xf = book.xf_list[cell.xf_index]
    font = book.font_list[xf.font_index]
    fmt = book.format_map[xf.format_key].format_str
    kinds = {xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number", xlrd.XL_CELL_BLANK: "blank",
             xlrd.XL_CELL_EMPTY: "blank"}
    actual = {
        "type": kinds.get(cell.ctype, str(cell.ctype)),
        "format": fmt,
        "bold": bool(font.bold) and font.weight == 700,  # the bold bit and the weight agree
        "italic": font.italic == 1,
        "underline": font.underline_type != 0,
        "fontSize": font.height / 20,
        "fontName": font.name,
        "fontColor": rgb_hex(book.colour_map.get(font.colour_index)),
        "hAlign": xf.alignment.hor_align,
        "vAlign": xf.alignment.vert_align,
        "wrap": xf.alignment.text_wrapped == 1,
        "rotation": xf.alignment.rotation,
        "fill": rgb_hex(book.colour_map.get(xf.background.pattern_colour_index))
        if xf.background.fill_pattern else None,
    }
    for key, want in expected.items():
        if key in ("sheet", "ref", "text"):
            continue
        if key == "value":
            got = cell.value
            ok = abs(got - want) < 1e-9 if isinstance(want, (int, float)) and isinstance(got, float) \
                else got == want
        elif key == "merged":
            span = None
            for rlo, rhi, clo, chi in sh.merged_cells:
                if rlo == r and clo == c:
                    span = [rhi - rlo, chi - clo]
            got, ok = span, span == want
        elif key == "border":
            b = xf.border
            styles = {"left": b.left_line_style, "right": b.right_line_style,
                      "top": b.top_line_style, "bottom": b.bottom_line_style}
            got = {k: styles[k] for k in want}
            ok = got == want
        else:
            got = actual[key]
            ok = got == want
        if not ok:
            fail("%s (row %d, col %d): %s is %r, expected %r" % (where, r, c, key, got, want))


def main():
    path, spec_path = sys.argv[1], sys.argv[2]
    with open(spec_path, encoding="utf-8") as f:
        expected = json.load(f)
    book = xlrd.open_workbook(path, formatting_info=True)
    stream = olefile.OleFileIO(path).openstream("Workbook").read()
    raw = sheet_records(stream)

    if "sheets" in expected and book.sheet_names() != expected["sheets"]:
        fail("sheets are %r, expected %r" % (book.sheet_names(), expected["sheets"]))
    for c in expected.get("cells", []):
        check_cell(book, c)
    for w in expected.get("colWidths", []):
        info = book.sheet_by_index(w["sheet"]).colinfo_map.get(w["col"])
        got = info.width if info else None
        if got != w["width"]:
            fail("sheet %d column %d: width %r, expected %r" % (w["sheet"], w["col"], got, w["width"]))
    for h in expected.get("rowHeights", []):
        info = book.sheet_by_index(h["sheet"]).rowinfo_map.get(h["row"])
        got = info.height if info else None
        if got != h["height"]:
            fail("sheet %d row %d: height %r, expected %r" % (h["sheet"], h["row"], got, h["height"]))
    for p in expected.get("pageBreaks", []):
        got = [b[0] for b in book.sheet_by_index(p["sheet"]).horizontal_page_breaks]
        if got != p["rows"]:
            fail("sheet %d: page breaks %r, expected %r" % (p["sheet"], got, p["rows"]))
    for p in expected.get("pageBreakCount", []):
        got = len(book.sheet_by_index(p["sheet"]).horizontal_page_breaks)
        if got != p["count"]:
            fail("sheet %d: %d page breaks, expected %d" % (p["sheet"], got, p["count"]))
    if "author" in expected and book.user_name != expected["author"]:
        fail("author is %r, expected %r" % (book.user_name, expected["author"]))
    for p in expected.get("pictures", []):
        recs = raw[p["sheet"]]
        # OBJ records whose first sub-record (ftCmo) has object type 8, a picture.
        objs = sum(1 for rid, body in recs
                   if rid == 0x005D and len(body) >= 6 and struct.unpack_from("<HHH", body)[2] == 8)
        imdata = sum(1 for rid, _ in recs if rid == 0x007F)
        if objs != p["count"] or imdata != p["count"]:
            fail("sheet %d: %d picture objects and %d IMDATA, expected %d"
                 % (p["sheet"], objs, imdata, p["count"]))
    for p in expected.get("formulas", []):
        r, c = parse_ref(p["ref"])
        hits = [body for rid, body in raw[p["sheet"]]
                if rid == 0x0006 and struct.unpack_from("<HH", body) == (r, c)]
        if not hits:
            fail("sheet %d %s: no FORMULA record" % (p["sheet"], p["ref"]))
    for s in expected.get("setup", []):
        recs = raw[s["sheet"]]
        got = {}
        for rid, body in recs:
            if rid == 0x0014:
                got["header"] = biff_string(body) if body else ""
            elif rid == 0x0015:
                got["footer"] = biff_string(body) if body else ""
            elif rid == 0x002B:
                got["gridlines"] = struct.unpack_from("<H", body)[0] == 1
            elif rid == 0x0026:
                got["leftMargin"] = struct.unpack_from("<d", body)[0]
            elif rid == 0x0028:
                got["topMargin"] = struct.unpack_from("<d", body)[0]
            elif rid == 0x00A1:
                paper, scale = struct.unpack_from("<HH", body)
                flags = struct.unpack_from("<H", body, 10)[0]
                got["paperSize"] = paper
                got["scale"] = scale
                got["landscape"] = not (flags & 0x0002)
        for key, want in s.items():
            if key == "sheet":
                continue
            if got.get(key) != want:
                fail("sheet %d setup: %s is %r, expected %r" % (s["sheet"], key, got.get(key), want))

    if failures:
        print("\n".join(failures))
        sys.exit(1)
    print("OK")


main()
