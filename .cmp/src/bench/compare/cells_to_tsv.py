#!/usr/bin/python3
"""Turns a cell dump (JSON, from sheetout_job_report --dump-cells) into the line format that
the comparison writers stream: one tab-separated record per line, so that reading the
input costs them next to nothing and holds nothing in memory.

  X id font size color charset bold italic underline strike horz vert wrap rotation
    format pattern fill back  then style,color for left top right bottom diagdown diagup
  S name                                 a new worksheet
  C col width                            column width in 1/256 of a character
  R row height                           row height in twips
  B row                                  horizontal page break before the row
  V kind row col style value             one cell; kind s text, n number, e blank
  M kind top left bottom right style value   a merged range, its value in the top-left cell

Colours are 0x00BBGGRR as in the C interface. The dump keeps the host's fill pattern
numbers; the cell list carries the file's fill codes that sheetout writes for them. Cells come row by row, left to right.
Texts have backslash, tab and newline escaped as \\\\, \\t, \\n.

usage: cells_to_tsv.py DUMP.json OUT.tsv
"""
import json
import sys

EDGES = ("left", "top", "right", "bottom", "diagdown", "diagup")

# The file's fill code for each host fill pattern 0..19 (0 = no fill).
FILL_CODES = (0, 1, 9, 16, 7, 18, 17, 4, 2, 3, 15, 5, 13, 11, 14, 12, 10, 1, 8, 6)


def fill_code(pattern):
    return FILL_CODES[pattern] if pattern < len(FILL_CODES) else 0


def escape(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


def value_text(kind, value):
    if kind == "s":
        return escape(value)
    if kind == "n":
        return repr(float(value))
    return ""


def main(dump_path, out_path):
    with open(dump_path, encoding="utf-8") as f:
        dump = json.load(f)
    with open(out_path, "w", encoding="utf-8", newline="\n") as out:
        for i, s in enumerate(dump["styles"]):
            fields = [i, escape(s["font"]), s["size"], s["color"], s["charset"], s["bold"],
                      s["italic"], s["underline"], s["strike"], s["horz"], s["vert"],
                      s["wrap"], s["rotation"], escape(s["format"]),
                      fill_code(s["pattern"]), s["fill"], s["back"]]
            for edge in EDGES:
                fields += s["borders"][edge]
            out.write("X\t" + "\t".join(str(v) for v in fields) + "\n")
        for sheet in dump["sheets"]:
            out.write("S\t%s\n" % escape(sheet["name"]))
            for col, width in sheet["cols"]:
                out.write("C\t%d\t%d\n" % (col, width))
            for row, height in sheet["rows"]:
                out.write("R\t%d\t%d\n" % (row, height))
            for row in sheet["breaks"]:
                out.write("B\t%d\n" % row)
            ranges = sorted(sheet["ranges"], key=lambda r: (r[1], r[0]))
            for left, top, right, bottom, style, kind, value in ranges:
                kind = kind or "e"
                if left == right and top == bottom:
                    out.write("V\t%s\t%d\t%d\t%d\t%s\n"
                              % (kind, top, left, style, value_text(kind, value)))
                else:
                    out.write("M\t%s\t%d\t%d\t%d\t%d\t%d\t%s\n"
                              % (kind, top, left, bottom, right, style,
                                 value_text(kind, value)))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
