#!/usr/bin/env bash
# Sets up, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cd build
# Every test runs once: a test that fails only sometimes is a fault to find, not to retry.
ctest --output-on-failure -j"$(nproc)" --timeout 900
