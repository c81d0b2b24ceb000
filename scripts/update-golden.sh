#!/usr/bin/env bash
# Writes the golden files of tests/golden/ anew from the current build, for a change of the
# written bytes made on purpose. Commit them with a line in the message that says why.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build -j"$(nproc)" --target sheetout_tests
SHEETOUT_UPDATE_GOLDEN=1 build/tests/sheetout_tests --gtest_filter='Golden/GoldenFile.*' >/dev/null
build/tests/sheetout_tests --gtest_filter='Golden*'
git status --short tests/golden
echo "Commit the changed references with a line in the message that says why their bytes changed."
