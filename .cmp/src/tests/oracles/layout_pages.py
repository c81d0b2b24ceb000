"""Prints a workbook as LibreOffice does (PDF) and prints the text of every page.

usage: layout_pages.py FILE.xls
Output: "pages N", then for each page "page I: TEXT" with the page's text on one line.
"""
import os
import subprocess
import sys
import tempfile

path = sys.argv[1]
with tempfile.TemporaryDirectory() as out:
    profile = "file://" + os.path.join(out, "profile")
    subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless",
                    "--convert-to", "pdf", "--outdir", out, path],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=240)
    pdf = os.path.join(out, os.path.splitext(os.path.basename(path))[0] + ".pdf")
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], check=True,
                          capture_output=True, text=True).stdout
pages = text.split("\f")
if pages and not pages[-1].strip():
    pages.pop()
print("pages %d" % len(pages))
for i, page in enumerate(pages, 1):
    print("page %d: %s" % (i, " ".join(page.split())))
