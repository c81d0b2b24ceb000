#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs them.
#
#   fuzz/run.sh TARGET SECONDS    one target (fuzz_formula, formula, ...)
#   fuzz/run.sh all SECONDS       every fuzz/fuzz_*.cpp, SECONDS each,
#                                 FUZZ_PARALLEL at a time (default 1)
#
# Seeds come from fuzz/corpus/<name>/ (also its first word, or the format of a picture
# target: fuzz/corpus/png/ for fuzz_picture_png) and fuzz/regressions/<name>/;
# the grown corpus stays in build-fuzz/corpus/<name>/, findings land in
# build-fuzz/findings/<name>/. A finding, once fixed, is copied to fuzz/regressions/<name>/,
# which the ordinary test suite replays. FUZZ_FLAGS adds libFuzzer options (-max_len=...).
# Exits non-zero when a target found something.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -ne 2 ]; then
  echo "usage: fuzz/run.sh TARGET|all SECONDS" >&2
  exit 2
fi
target=$1
seconds=$2

mkdir -p build-fuzz
flock build-fuzz/.build-lock cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSHEETOUT_BUILD_FUZZ=ON -DSHEETOUT_BUILD_TESTS=OFF \
  -DSHEETOUT_BUILD_BENCH=OFF >/dev/null

run_one() {  # NAME SECONDS
  local name=${1#fuzz_} secs=$2
  # Runs started side by side take turns building.
  flock build-fuzz/.build-lock cmake --build build-fuzz -j"${FUZZ_BUILD_JOBS:-4}" --target "fuzz_$name" >/dev/null
  local grown=build-fuzz/corpus/$name findings=build-fuzz/findings/$name
  mkdir -p "$grown" "$findings"
  local seeds=()
  for dir in "fuzz/corpus/$name" "fuzz/corpus/${name%%_*}" "fuzz/corpus/${name#picture_}" \
             "fuzz/regressions/$name"; do
    if [ -d "$dir" ] && [[ ! " ${seeds[*]} " == *" $dir "* ]]; then seeds+=("$dir"); fi
  done
  echo "== fuzz_$name for ${secs}s (log: build-fuzz/fuzz_$name.log)"
  if build-fuzz/fuzz/"fuzz_$name" -max_total_time="$secs" -timeout=30 -rss_limit_mb=2560 \
      -print_final_stats=1 -artifact_prefix="$findings/" ${FUZZ_FLAGS:-} "$grown" "${seeds[@]}" \
      >"build-fuzz/fuzz_$name.log" 2>&1; then
    echo "   fuzz_$name: nothing found ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' \
      "build-fuzz/fuzz_$name.log" | grep -o '[0-9]*$') runs)"
  else
    echo "   fuzz_$name: FOUND something, see $findings/ and build-fuzz/fuzz_$name.log"
    return 1
  fi
}

if [ "$target" = all ]; then
  targets=$(ls fuzz/fuzz_*.cpp | xargs -n1 basename | sed 's/\.cpp$//')
  # Build every target first so the parallel runs do not build at the same time (only the
  # targets: the shared library cannot link with the fuzzer instrumentation).
  # shellcheck disable=SC2086
  flock build-fuzz/.build-lock cmake --build build-fuzz -j"${FUZZ_BUILD_JOBS:-4}" --target $targets >/dev/null
  export -f run_one
  echo "$targets" | xargs -P "${FUZZ_PARALLEL:-1}" -I{} bash -c "run_one {} $seconds"
else
  run_one "$target" "$seconds"
fi
