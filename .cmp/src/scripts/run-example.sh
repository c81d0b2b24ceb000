#!/usr/bin/env bash
# Sets up, builds and renders the example invoice into build/invoice.xls.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
if [ -f examples/invoice.json ]; then
  build/tools/sheetout render examples/invoice.json build/invoice.xls
else
  build/tools/example_host build/invoice.xls
fi
echo "written: build/invoice.xls"
