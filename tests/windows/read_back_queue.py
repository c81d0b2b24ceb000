"""Reads the workbooks that the tests under Wine queued for the readers of the Linux side.

usage: read_back_queue.py QUEUE_FOLDER

Every NAME.xls goes through tests/hardening/read_back.py (xlrd and olefile); each string of
NAME.expect (a JSON list) must be in what it prints. Exits 1 when a file is refused, a string
is missing, or the queue is empty.
"""
import contextlib
import io
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "hardening"))
import read_back  # noqa: E402


def main(queue):
    names = sorted(f[:-4] for f in os.listdir(queue) if f.endswith(".xls")) if os.path.isdir(queue) else []
    if not names:
        print("nothing queued in", queue)
        return 1
    failed = 0
    for name in names:
        path = os.path.join(queue, name + ".xls")
        with open(os.path.join(queue, name + ".expect"), encoding="utf-8") as f:
            needles = json.load(f)
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            code = read_back.main(path)
        missing = [n for n in needles if n not in out.getvalue()]
        if code != 0 or missing:
            failed += 1
            print(name, "refused" if code else "lacks %r" % missing, out.getvalue()[:500])
    print(len(names), "files read back,", failed, "failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
