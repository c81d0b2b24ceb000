"""Converts a workbook to CSV with LibreOffice and checks that texts appear in it.

usage: cli_lo_text.py FILE.xls TEXT [TEXT ...]
Each TEXT must occur in the CSV of the first sheet. Prints the missing ones and exits 1,
or prints OK.
"""
import os
import subprocess
import sys
import tempfile

path, texts = sys.argv[1], sys.argv[2:]
with tempfile.TemporaryDirectory() as out:
    profile = "file://" + os.path.join(out, "profile")
    subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless",
                    "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", out, path],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=240)
    name = os.path.splitext(os.path.basename(path))[0] + ".csv"
    with open(os.path.join(out, name), encoding="utf-8") as f:
        csv = f.read()
missing = [t for t in texts if t not in csv]
if missing:
    print("missing in the LibreOffice CSV: %r\n--- CSV ---\n%s" % (missing, csv))
    sys.exit(1)
print("OK")
