#!/usr/bin/env bash
# Builds and runs the tests under the sanitizers:
#   build-asan/  AddressSanitizer (with LeakSanitizer) and UndefinedBehaviorSanitizer, whole suite
#   build-tsan/  ThreadSanitizer, the concurrency tests
# Tests whose time goes to LibreOffice (not our code) are left out under the
# sanitizers, and so is the installed-host test (a host built without AddressSanitizer
# cannot load an instrumented library); the normal run (scripts/run-tests.sh) has them.
# Usage: scripts/run-sanitized-tests.sh [asan|tsan]...   (default: both)
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${SANITIZE_JOBS:-$(nproc)}
passes=("$@")
[ ${#passes[@]} -gt 0 ] || passes=(asan tsan)

# Overridable, so a slow peer-heavy test can be added without editing the script.
ASAN_EXCLUDE=${ASAN_EXCLUDE:-'LibreOffice|Soffice|InstalledLibraryBuildsAHost'}
TSAN_FILTER=${TSAN_FILTER:-'Concurren'}

configure() {  # DIR SANITIZERS
  cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSHEETOUT_SANITIZE="$2" \
    -DSHEETOUT_BUILD_BENCH=OFF -DSHEETOUT_BUILD_FUZZ=OFF >/dev/null
}

failed=()
for pass in "${passes[@]}"; do
  case "$pass" in
    asan)
      echo "== AddressSanitizer + UndefinedBehaviorSanitizer (build-asan/)"
      configure build-asan address,undefined
      cmake --build build-asan -j"$jobs"
      (cd build-asan &&
        ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --output-on-failure -j"$jobs" --timeout 900 -E "$ASAN_EXCLUDE") || failed+=(asan)
      ;;
    tsan)
      echo "== ThreadSanitizer (build-tsan/)"
      configure build-tsan thread
      cmake --build build-tsan -j"$jobs" --target sheetout_tests sheetout_abi_tests
      # setarch -R: ThreadSanitizer needs the classic address-space layout on newer kernels.
      (cd build-tsan &&
        TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
        setarch "$(uname -m)" -R ctest --output-on-failure -j"$jobs" --timeout 900 -R "$TSAN_FILTER") ||
        failed+=(tsan)
      ;;
    *) echo "unknown pass: $pass (asan or tsan)" >&2; exit 2 ;;
  esac
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "sanitizer passes that failed: ${failed[*]}" >&2
  exit 1
fi
