#!/usr/bin/env bash
# Renders examples/invoice.json, prints it to PDF with LibreOffice and makes docs/invoice.png
# of its first page, the picture in the README.
# Usage: scripts/render-readme-picture.sh   (after building into build/)
set -euo pipefail
cd "$(dirname "$0")/.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

build/tools/sheetout render examples/invoice.json "$work/invoice.xls"
soffice "-env:UserInstallation=file://$work/profile" --headless \
  --convert-to pdf --outdir "$work" "$work/invoice.xls" >/dev/null
pdftoppm -png -r 60 -f 1 -l 1 -singlefile "$work/invoice.pdf" "$work/invoice"
mkdir -p docs
cp "$work/invoice.png" docs/invoice.png
echo "written: docs/invoice.png"
