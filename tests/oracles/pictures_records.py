"""Reads the drawing records of a workbook with olefile, as a reader of the file does, and
checks that they hold together.

usage: pictures_records.py FILE

Prints, in file order:
  dgg SPIDMAX CLUSTERS+1 SHAPES DRAWINGS CLUSTER...   (CLUSTER: drawing id:shape ids used)
  blip INDEX TYPE REFERENCES MD5                       (MD5 of the image, inflated for metafiles)
  sheet NAME-INDEX drawing DGID SHAPES LASTSPID
  group SPID
  shape SPID blip=INDEX line=0|1 anchor C1 DX1 R1 DY1 C2 DX2 R2 DY2
  obj TYPE ID
Exits with 1 and a message when a length, an id or a record boundary is wrong.
"""
import hashlib
import struct
import sys
import zlib

import olefile

MSODRAWINGGROUP, MSODRAWING, OBJ, CONTINUE, BOF, EOF = 0xEB, 0xEC, 0x5D, 0x3C, 0x809, 0x0A


def fail(message):
    print("error", message)
    sys.exit(1)


def records(data):
    pos = 0
    while pos + 4 <= len(data):
        rtype, size = struct.unpack_from("<HH", data, pos)
        yield rtype, data[pos + 4:pos + 4 + size]
        pos += 4 + size


def escher(data, pos, end):
    """The records of one container body: (version, instance, type, body start, body end)."""
    out = []
    while pos < end:
        if pos + 8 > end:
            fail("record header beyond its container at %d" % pos)
        verinst, rtype, length = struct.unpack_from("<HHI", data, pos)
        if pos + 8 + length > end:
            fail("record 0x%X of %d bytes beyond its container" % (rtype, length))
        out.append((verinst & 0xF, verinst >> 4, rtype, pos + 8, pos + 8 + length))
        pos += 8 + length
    return out


def only(children, rtype):
    found = [c for c in children if c[2] == rtype]
    if len(found) != 1:
        fail("expected one 0x%X, found %d" % (rtype, len(found)))
    return found[0]


def drawing_group(blob):
    top = escher(blob, 0, len(blob))
    if len(top) != 1 or top[0][2] != 0xF000 or top[0][4] != len(blob):
        fail("the drawing group is not one container filling the records")
    children = escher(blob, top[0][3], top[0][4])
    dgg = only(children, 0xF006)
    spid_max, cidcl, saved, drawings = struct.unpack_from("<4I", blob, dgg[3])
    clusters = [struct.unpack_from("<II", blob, dgg[3] + 16 + 8 * i) for i in range(cidcl - 1)]
    if dgg[4] - dgg[3] != 16 + 8 * len(clusters):
        fail("drawing group record length")
    print("dgg", spid_max, cidcl, saved, drawings, *["%d:%d" % c for c in clusters])
    store = only(children, 0xF001)
    blips = []
    for i, (ver, inst, rtype, start, end) in enumerate(escher(blob, store[3], store[4])):
        if rtype != 0xF007 or ver != 2:
            fail("blip store entry 0x%X" % rtype)
        win, mac = blob[start], blob[start + 1]
        size, refs, delay = struct.unpack_from("<III", blob, start + 20)
        inner = escher(blob, start + 36, end)
        if win != inst or mac != win or len(inner) != 1 or inner[0][4] - inner[0][3] + 8 != size:
            fail("blip store entry %d does not match its blip" % (i + 1))
        _, binst, btype, bstart, bend = inner[0]
        if blob[start + 2:start + 18] != blob[bstart:bstart + 16]:
            fail("blip %d: ids differ" % (i + 1))
        if btype == 0xF01A:  # EMF: metafile header, deflated data
            raw_size, = struct.unpack_from("<I", blob, bstart + 16)
            saved_size, = struct.unpack_from("<I", blob, bstart + 44)
            body = bytes(blob[bstart + 50:bend])
            if len(body) != saved_size or blob[bstart + 48] != 0:
                fail("blip %d: compressed size" % (i + 1))
            image = zlib.decompress(body)
            if len(image) != raw_size:
                fail("blip %d: uncompressed size" % (i + 1))
        else:
            image = bytes(blob[bstart + 17:bend])
        kind = {0xF01A: "emf", 0xF01D: "jpeg", 0xF01E: "png", 0xF01F: "dib"}.get(btype, hex(btype))
        blips.append(refs)
        print("blip", i + 1, kind, refs, hashlib.md5(image).hexdigest())
    return spid_max, clusters, saved, drawings, blips


def sheet_drawing(index, pieces, objs):
    """pieces: the MSODRAWING bodies of one sheet; each ends where an OBJ follows."""
    blob = b"".join(pieces)
    ends = []
    total = 0
    for piece in pieces:
        total += len(piece)
        ends.append(total)
    top = escher(blob, 0, len(blob))
    if len(top) != 1 or top[0][2] != 0xF002 or top[0][4] != len(blob):
        fail("sheet %d: the drawing is not one container filling its records" % index)
    children = escher(blob, top[0][3], top[0][4])
    dg = only(children, 0xF008)
    shapes, last = struct.unpack_from("<II", blob, dg[3])
    print("sheet", index, "drawing", dg[1], shapes, last)
    group = only(children, 0xF003)
    spids = []
    blips = []
    client_data_ends = []
    for k, (_, _, rtype, start, end) in enumerate(escher(blob, group[3], group[4])):
        if rtype != 0xF004:
            fail("sheet %d: 0x%X in the group" % (index, rtype))
        parts = escher(blob, start, end)
        sp = only(parts, 0xF00A)
        spid, flags = struct.unpack_from("<II", blob, sp[3])
        spids.append(spid)
        if k == 0:
            if flags != 5:
                fail("sheet %d: the first shape is not the group shape" % index)
            print("group", spid)
            continue
        opt = only(parts, 0xF00B)
        props = {}
        for p in range(opt[1]):
            pid, value = struct.unpack_from("<HI", blob, opt[3] + 6 * p)
            props[pid & 0x3FFF] = value
        anchor = only(parts, 0xF010)
        cells = struct.unpack_from("<8H", blob, anchor[3] + 2)
        client = only(parts, 0xF011)
        client_data_ends.append(client[4])
        blips.append(props.get(0x104, 0))
        line = 1 if props.get(0x1FF, 0x80008) & 8 else 0
        print("shape", spid, "blip=%d" % props.get(0x104, 0), "line=%d" % line, "anchor", *cells)
    if client_data_ends != ends:
        fail("sheet %d: the MSODRAWING records do not end at the shapes' client data" % index)
    if len(objs) != len(client_data_ends):
        fail("sheet %d: %d OBJ records for %d shapes" % (index, len(objs), len(client_data_ends)))
    if shapes != len(spids) or last != max(spids) or len(set(spids)) != len(spids):
        fail("sheet %d: shape count or last shape id" % index)
    return dg[1], spids, blips


def main():
    data = olefile.OleFileIO(sys.argv[1]).openstream("Workbook").read()
    group_blob = None
    sheets = []  # per worksheet: (pieces, objs)
    previous = None
    in_sheet = False
    for rtype, body in records(data):
        if rtype == BOF:
            in_sheet = struct.unpack_from("<H", body, 2)[0] == 0x10
            if in_sheet:
                sheets.append(([], []))
        elif rtype == MSODRAWINGGROUP:
            if group_blob is not None:
                fail("a second MSODRAWINGGROUP")
            group_blob = bytearray(body)
        elif rtype == CONTINUE:
            if previous not in (MSODRAWINGGROUP, CONTINUE) or group_blob is None or in_sheet:
                fail("CONTINUE after 0x%X" % previous)
            group_blob.extend(body)
        elif rtype == MSODRAWING:
            if not in_sheet or (sheets[-1][0] and previous != OBJ):
                fail("MSODRAWING out of place")
            sheets[-1][0].append(bytes(body))
        elif rtype == OBJ:
            if previous != MSODRAWING:
                fail("OBJ not after MSODRAWING")
            ot, oid = struct.unpack_from("<HH", body, 4)
            sheets[-1][1].append(oid)
            print("obj", ot, oid)
        if rtype != CONTINUE:
            previous = rtype
    if group_blob is None:
        if any(pieces for pieces, _ in sheets):
            fail("drawings without a drawing group")
        return
    spid_max, clusters, saved, drawings, refs = drawing_group(bytes(group_blob))
    seen_drawings = []
    all_spids = []
    used_blips = []
    for index, (pieces, objs) in enumerate(sheets):
        if not pieces:
            continue
        if objs != list(range(1, len(objs) + 1)):
            fail("sheet %d: object ids %s" % (index, objs))
        dgid, spids, blips = sheet_drawing(index, pieces, objs)
        used_blips.extend(blips)
        seen_drawings.append(dgid)
        all_spids.extend(spids)
        # Every shape id lies in a cluster of its drawing: cluster i holds 1024 (i + 1) ...
        for spid in spids:
            cluster = spid // 1024 - 1
            if cluster < 0 or cluster >= len(clusters) or clusters[cluster][0] != dgid:
                fail("shape %d outside the clusters of drawing %d" % (spid, dgid))
    if seen_drawings != list(range(1, len(seen_drawings) + 1)) or drawings != len(seen_drawings):
        fail("drawing ids %s, %d saved" % (seen_drawings, drawings))
    if saved != len(all_spids) or spid_max != max(all_spids) + 1:
        fail("shapes saved %d or highest id %d" % (saved, spid_max))
    for i, (dgid, used) in enumerate(clusters):
        inside = [s for s in all_spids if s // 1024 - 1 == i]
        if used != len(inside):
            fail("cluster %d counts %d ids, %d used" % (i, used, len(inside)))
    for i, count in enumerate(refs):
        if count != used_blips.count(i + 1):
            fail("blip %d counts %d references, %d shapes show it" % (i + 1, count, used_blips.count(i + 1)))
    if any(b < 1 or b > len(refs) for b in used_blips):
        fail("a shape names no blip of the store")
    print("consistent")


main()
