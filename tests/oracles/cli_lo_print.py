"""Prints a workbook to PDF with LibreOffice and checks the text of the printout (poppler).

usage: cli_lo_print.py FILE.xls TEXT [TEXT ...]
Each TEXT must occur in the printed text, and no cell may print as "###" (a number too wide
for its column). Prints what is wrong and exits 1, or prints OK.
"""
import os
import subprocess
import sys
import tempfile

path, texts = sys.argv[1], sys.argv[2:]
with tempfile.TemporaryDirectory() as out:
    profile = "file://" + os.path.join(out, "profile")
    subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless",
                    "--convert-to", "pdf", "--outdir", out, path],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=240)
    pdf = os.path.join(out, os.path.splitext(os.path.basename(path))[0] + ".pdf")
    printed = subprocess.run(["pdftotext", "-layout", pdf, "-"], check=True,
                             capture_output=True, timeout=60).stdout.decode("utf-8")
problems = ["missing in the printout: %r" % t for t in texts if t not in printed]
if "###" in printed:
    problems.append("a cell prints as ###")
if problems:
    print("\n".join(problems) + "\n--- printed text ---\n" + printed)
    sys.exit(1)
print("OK")
