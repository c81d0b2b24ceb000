"""Reads the picture records of every worksheet with olefile, as a reader of the file does.

usage: pictures_records.py FILE

Prints one line per OBJ: "obj COUNT NUMBER LEFTCOL TOPROW RIGHTCOL BOTTOMROW", and one per
IMDATA (with its CONTINUE records): "imdata FORMAT LENGTH OK" where OK says whether the
data is the 8-byte metafile header and a complete enhanced metafile of that length.
"""
import struct
import sys

import olefile

data = olefile.OleFileIO(sys.argv[1]).openstream("Workbook").read()
records = []
pos = 0
while pos + 4 <= len(data):
    rtype, size = struct.unpack_from("<HH", data, pos)
    body = data[pos + 4:pos + 4 + size]
    pos += 4 + size
    if rtype == 0x3C and records and records[-1][0] == 0x7F:
        records[-1][1].extend(body)
    else:
        records.append((rtype, bytearray(body)))

for rtype, body in records:
    if rtype == 0x5D:
        count, kind, number = struct.unpack_from("<IHH", body, 0)
        lc, _, tr, _, rc, _, br, _ = struct.unpack_from("<8H", body, 10)
        print("obj", count, number, lc, tr, rc, br)
    elif rtype == 0x7F:
        fmt, env, length = struct.unpack_from("<HHI", body, 0)
        emf = bytes(body[16:])
        ok = (length == len(body) - 8 and struct.unpack_from("<H", body, 8)[0] == 8 and
              len(emf) >= 108 and struct.unpack_from("<I", emf, 0)[0] == 1 and
              struct.unpack_from("<I", emf, 40)[0] == 0x464D4520 and
              struct.unpack_from("<I", emf, 48)[0] == len(emf))
        print("imdata", fmt, length, "ok" if ok else "bad")
