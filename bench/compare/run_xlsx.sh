#!/bin/bash
# The package format side by side: sheetout writing .xlsx (and .xls, for memory), beside
# libxlsxwriter (Debian libxlsxwriter-dev) and Python's XlsxWriter (python3-xlsxwriter),
# both in their constant-memory mode, all writing the same cells; then sheetout's .xlsx
# alone at the --scaling sizes, whose time per object should stay flat.
#
#   bench/compare/run_xlsx.sh [--runs N] [--warmup W] [--sizes "100000 1000000"] [--modes "layout cell"]
#                             [--scaling "10000 100000 1000000"] [--check-up-to N]
#                             [--build DIR] [--work DIR] [--cpu C|free]
#
# For every mode and size: sheetout_job_report writes the report and dumps its cells, the
# dump becomes the cell list that the other two writers read; openpyxl then checks that
# the three packages hold the same cells, merges, row heights and breaks (up to
# --check-up-to objects). The other writers also run reading their input only; their
# figures net of that are the "-net" rows. Ratios are medians of the ratios of each round.
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/common.sh"

runs=5
warmup=1
sizes="100000 1000000"
modes="layout cell"
scaling="10000 100000 1000000"
usage() { sed -n '2,16p' "$0"; }
parse_options "$@"

lxw="$build/bench/write_libxlsxwriter"
require "$job" "$lxw" "$build/bench/run_timed"
print_machine
echo "libxlsxwriter $(dpkg-query -W -f '${Version}' libxlsxwriter-dev)," \
     "XlsxWriter $($py -c 'import xlsxwriter; print(xlsxwriter.__version__)'), $($py --version)"

for mode in $modes; do
  for n in $sizes; do
    d="$work/$mode-$n"
    echo
    echo "== $mode mode, $n objects"
    prepare_cells "$mode" --objects "$n" "$d" xlsx
    "$lxw" "$d/cells.tsv" "$d/libxlsxwriter.xlsx"
    $py "$here/write_xlsxwriter.py" "$d/cells.tsv" "$d/xlsxwriter.xlsx"
    ls -l "$d"/*.xlsx | awk '{printf "%-20s %10d bytes\n", $NF, $5}' | sed "s|$d/||"
    if [ "$n" -le "$check_up_to" ]; then
      $py "$here/check_same_xlsx.py" "$d/sheetout.xlsx" "$d/libxlsxwriter.xlsx" "$d/xlsxwriter.xlsx" ||
        echo "(the files differ: see above)"
    fi
    # shellcheck disable=SC2046
    $py "$here/measure.py" --runs "$runs" --warmup "$warmup" --json "$d/measure.json" \
      $(measure_args "$cpu") \
      --net libxlsxwriter=libxlsxwriter-input --net xlsxwriter=xlsxwriter-input \
      "sheetout=$job --mode $mode --objects $n --out $d/sheetout.xlsx --quiet" \
      "sheetout-xls=$job --mode $mode --objects $n --out $d/sheetout.xls --quiet" \
      "libxlsxwriter=$lxw $d/cells.tsv $d/libxlsxwriter.xlsx" \
      "libxlsxwriter-input=$lxw $d/cells.tsv $d/libxlsxwriter.xlsx --parse-only" \
      "xlsxwriter=$py $here/write_xlsxwriter.py $d/cells.tsv $d/xlsxwriter.xlsx" \
      "xlsxwriter-input=$py $here/write_xlsxwriter.py $d/cells.tsv $d/xlsxwriter.xlsx --parse-only"
    $py - "$d/measure.json" <<'PY'
import json, sys
rows = json.load(open(sys.argv[1]))["rows"]
s = rows["sheetout"]
r = s["result"]
print("sheetout .xlsx job: %d objects; %.0f ns/object in the job, peak %.1f MiB; save %.3f s"
      % (r["objects"], r["wall"] * 1e9 / r["objects"], r["peak_kib"] / 1024, r["save"]))
x = rows["sheetout-xls"]
print("  sheetout .xls   %6.2fx the time, %5.2fx the peak memory of the .xlsx job"
      % (x["wall_pair"], x["peak_mib"] / s["peak_mib"]))
for other in ("libxlsxwriter", "xlsxwriter"):
    for key in (other, other + "-net"):
        o = rows[key]
        print("  %-18s %6.1fx the time (cpu %6.1fx), %5.2fx the peak memory of sheetout"
              % (key, o["wall_pair"], o["cpu_pair"], o["peak_mib"] / s["peak_mib"]))
PY
  done
done

for mode in $modes; do
  echo
  echo "== scaling, $mode mode: sheetout .xlsx alone"
  run_scaling "$mode" --objects xlsx "$work/scaling-$mode.json" "$cpu"
done
