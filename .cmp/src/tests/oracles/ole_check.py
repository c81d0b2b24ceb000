"""Reads a compound file with olefile and checks it against the expected streams.

usage: ole_check.py FILE [NAME EXPECTED_BYTES_FILE]...

The root storage must hold exactly the named streams, each with exactly the bytes of its
file. The directory must be a valid red-black tree in the format's name order. Prints "ok"
and exits 0, or prints what is wrong and exits 1.
"""
import os
import sys

import olefile


def name_key(name):
    # The format's order: shorter names first, then by upper-case code units.
    units = name.encode("utf-16-le")
    upper = "".join(c.upper() if len(c.upper()) == 1 else c for c in name).encode("utf-16-le")
    return (len(units), [int.from_bytes(upper[i:i + 2], "little") for i in range(0, len(upper), 2)])


def check_tree(ole, problems):
    entries = ole.direntries
    nostream = olefile.NOSTREAM

    def walk(sid, depth):
        """Returns (black height, in-order names) of the subtree at sid."""
        if sid == nostream:
            return 1, []
        if depth > 64:
            problems.append("directory tree too deep or cyclic")
            return 1, []
        e = entries[sid]
        for child in (e.sid_left, e.sid_right):
            if e.color == 0 and child != nostream and entries[child].color == 0:
                problems.append("red entry %r has a red child" % e.name)
        lh, lnames = walk(e.sid_left, depth + 1)
        rh, rnames = walk(e.sid_right, depth + 1)
        if lh != rh:
            problems.append("unequal black heights under %r" % e.name)
        return lh + (1 if e.color == 1 else 0), lnames + [e.name] + rnames

    root = entries[0]
    top = root.sid_child
    if top != nostream and entries[top].color != 1:
        problems.append("tree root is not black")
    _, names = walk(top, 0)
    if names != sorted(names, key=name_key):
        problems.append("directory tree out of order: %r" % names)


def main():
    path = sys.argv[1]
    expected = dict(zip(sys.argv[2::2], sys.argv[3::2]))
    problems = []
    if os.path.getsize(path) % 512 != 0:
        problems.append("file size %d is not a whole number of sectors" % os.path.getsize(path))
    ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)
    found = ["/".join(p) for p in ole.listdir(streams=True, storages=True)]
    if sorted(found) != sorted(expected):
        problems.append("streams %r, expected %r" % (sorted(found), sorted(expected)))
    for name, expected_path in expected.items():
        if name not in found:
            continue
        with open(expected_path, "rb") as f:
            want = f.read()
        got = ole.openstream(name).read()
        if ole.get_size(name) != len(want):
            problems.append("%s: directory size %d, expected %d" % (name, ole.get_size(name), len(want)))
        if got != want:
            first = next((i for i in range(min(len(got), len(want))) if got[i] != want[i]), None)
            problems.append("%s: %d bytes differ from the expected %d (first difference at %r)"
                            % (name, len(got), len(want), first))
    check_tree(ole, problems)
    ole.close()
    print("\n".join(problems) if problems else "ok")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
