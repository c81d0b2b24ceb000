#!/bin/bash
# Runs sheetout and the writers a user would otherwise pick side by side on this machine,
# all writing the same cells, and prints time and peak memory with their ratios.
#
#   bench/compare/run.sh [--runs N] [--sizes "10000 100000"] [--modes "layout cell"]
#                        [--scaling "10000 100000 1000000"] [--check-up-to N]
#                        [--build DIR] [--work DIR] [--cpu C|free]
#
# For every mode and size: sheetout_job_report writes the report and dumps the cells it
# produced; the dump becomes a cell list that xlwt (python3-xlwt) and
# Spreadsheet::WriteExcel (libspreadsheet-writeexcel-perl) write; xlrd then checks that
# all three files hold the dump's cells (up to --check-up-to objects); then the three run
# in rounds. The other writers are also run reading their input only, and their figures
# net of that are given as "-net" rows (startup, imports and input subtracted). Finally
# sheetout alone runs at the --scaling sizes: its time per object should stay flat.
# Timed runs are kept on one CPU, the last one unless --cpu says which (measure.py tells
# why); --cpu free leaves them to the scheduler.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
runs=5
sizes="10000 100000"
modes="layout cell"
scaling="10000 100000 1000000"
check_up_to=100000
build="$root/build"
cpu=$(( $(nproc) - 1 ))
work=$(mktemp -d /tmp/sheetout-compare.XXXXXX)
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --sizes) sizes=$2; shift 2 ;;
    --modes) modes=$2; shift 2 ;;
    --scaling) scaling=$2; shift 2 ;;
    --check-up-to) check_up_to=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --work) work=$2; mkdir -p "$work"; shift 2 ;;
    --cpu) cpu=$2; shift 2 ;;
    *) sed -n '2,18p' "$0"; exit 2 ;;
  esac
done

py=/usr/bin/python3
job="$build/bench/sheetout_job_report"
[ -x "$job" ] || { echo "build first: $job is missing" >&2; exit 1; }

echo "== machine"
date -u '+%Y-%m-%d %H:%M UTC'
uname -srm
grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'
echo "$(nproc) cores, $(free -g | awk '/^Mem:/ {print $2}') GiB, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "xlwt $($py -c 'import xlwt; print(xlwt.__VERSION__)'), Spreadsheet::WriteExcel" \
     "$(perl -MSpreadsheet::WriteExcel -e 'print $Spreadsheet::WriteExcel::VERSION')," \
     "$($py --version), perl $(perl -e 'print $^V')"
echo "work directory $work"
pin=()
if [ "$cpu" = free ]; then
  echo "timed runs: on any CPU"
else
  pin=(--cpu "$cpu")
  echo "timed runs: on CPU $cpu"
fi

for mode in $modes; do
  for n in $sizes; do
    d="$work/$mode-$n"
    mkdir -p "$d"
    echo
    echo "== $mode mode, $n objects"
    "$job" --mode "$mode" --objects "$n" --out "$d/sheetout.xls" --dump-cells "$d/cells.json" \
      --quiet
    $py "$here/cells_to_tsv.py" "$d/cells.json" "$d/cells.tsv"
    $py "$here/write_xlwt.py" "$d/cells.tsv" "$d/xlwt.xls"
    perl "$here/write_writeexcel.pl" "$d/cells.tsv" "$d/writeexcel.xls"
    ls -l "$d"/*.xls | awk '{printf "%-12s %10d bytes\n", $NF, $5}' | sed "s|$d/||"
    if [ "$n" -le "$check_up_to" ]; then
      $py "$here/check_same.py" "$d/cells.json" "$d/sheetout.xls" "$d/xlwt.xls" \
        "$d/writeexcel.xls" --pixel-widths || echo "(the files differ: see above)"
    fi
    $py "$here/measure.py" --runs "$runs" --json "$d/measure.json" "${pin[@]}" \
      --net xlwt=xlwt-input --net writeexcel=writeexcel-input \
      "sheetout=$job --mode $mode --objects $n --out $d/sheetout.xls --quiet" \
      "xlwt=$py $here/write_xlwt.py $d/cells.tsv $d/xlwt.xls" \
      "xlwt-input=$py $here/write_xlwt.py $d/cells.tsv $d/xlwt.xls --parse-only" \
      "writeexcel=perl $here/write_writeexcel.pl $d/cells.tsv $d/writeexcel.xls" \
      "writeexcel-input=perl $here/write_writeexcel.pl $d/cells.tsv $d/writeexcel.xls --parse-only"
    $py - "$d/measure.json" <<'PY'
import json, sys
rows = json.load(open(sys.argv[1]))["rows"]
s = rows["sheetout"]
r = s["result"]
print("sheetout job: %d objects, %d texts; %.0f ns/object in the job, peak %.1f MiB "
      "(%.1f MiB before save)" % (r["objects"], r["texts"], r["wall"] * 1e9 / r["objects"],
                                  r["peak_kib"] / 1024, r["peak_before_save_kib"] / 1024))
for other in ("xlwt", "writeexcel"):
    for key in (other, other + "-net"):
        o = rows[key]
        print("  %-15s %6.1fx the time (cpu %6.1fx), %5.2fx the peak memory of sheetout"
              % (key, o["wall"] / s["wall"], o["cpu"] / s["cpu"], o["peak_mib"] / s["peak_mib"]))
PY
  done
done

for mode in $modes; do
  echo
  echo "== scaling, $mode mode: sheetout alone"
  commands=()
  for n in $scaling; do
    commands+=("n$n=$job --mode $mode --objects $n --out $work/scaling-$mode-$n.xls --quiet")
  done
  $py "$here/measure.py" --runs "$runs" --json "$work/scaling-$mode.json" "${pin[@]}" \
    "${commands[@]}"
  $py - "$work/scaling-$mode.json" <<'PY'
import json, sys
rows = json.load(open(sys.argv[1]))["rows"]
per = {}
for name, row in rows.items():
    r = row["result"]
    per[name] = r["wall"] * 1e9 / r["objects"]
    print("  %-10s %8.0f ns/object in the job, %8.0f ns/object whole process, peak %7.1f MiB"
          % (name, per[name], row["wall"] * 1e9 / r["objects"], row["peak_mib"]))
names = list(per)
print("  time per object, %s / %s: %.2f" % (names[-1], names[0], per[names[-1]] / per[names[0]]))
PY
done
