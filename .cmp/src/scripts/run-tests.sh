#!/usr/bin/env bash
# Sets up, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cd build
# A test that fails is run once more: the reader programs (a JVM, LibreOffice) can stumble
# when the machine is loaded; a real fault fails twice.
ctest --output-on-failure -j"$(nproc)" --timeout 900 --repeat until-pass:2
