#!/usr/bin/env bash
# Builds sheetout.dll, sheetout.exe and the tests for 32- and 64-bit Windows with Debian's
# mingw-w64 into build-win32/ and build-win64/, and runs the tests under Wine. Installs what
# a fresh Debian machine lacks (mingw-w64, Wine with its 32-bit part, the GoogleTest sources,
# zlib for mingw). The comparison with the Linux build needs build/ (scripts/setup.sh).
# Usage: scripts/build-windows.sh [win32|win64]...   (default: both)
set -euo pipefail
cd "$(dirname "$0")/.."

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "adding the i386 architecture (32-bit Wine)"
  $SUDO dpkg --add-architecture i386
  $SUDO apt-get update -qq
fi
packages=(mingw-w64 g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix googletest
          libz-mingw-w64-dev wine wine64 wine32:i386)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

jobs=${WINDOWS_JOBS:-$(nproc)}
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(win32 win64)
failed=()
for t in "${targets[@]}"; do
  case "$t" in
    win32) triple=i686-w64-mingw32 ;;
    win64) triple=x86_64-w64-mingw32 ;;
    *) echo "unknown target: $t (win32 or win64)" >&2; exit 2 ;;
  esac
  echo "== $t (build-$t/)"
  cmake -S . -B "build-$t" -DCMAKE_TOOLCHAIN_FILE="cmake/toolchains/$triple.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DSHEETOUT_BUILD_BENCH=OFF >/dev/null
  cmake --build "build-$t" -j"$jobs"
  (cd "build-$t" && ctest --output-on-failure -j"$jobs" --timeout 900) || failed+=("$t")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Windows builds whose tests failed: ${failed[*]}" >&2
  exit 1
fi
