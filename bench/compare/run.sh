#!/bin/bash
# Measures sheetout against the writers a user would otherwise pick and against the floor,
# all writing the same cells, and prints the tables of bench/RESULTS.md in Markdown.
#
#   bench/compare/run.sh [--quick] [--resume] [--pins "CPU free"] [--big N|none]
#                        [--net-up-to N] [--writeexcel-up-to N] [--poi-repeat N]
#                        [options of common.sh]
#
# For every mode and size (in texts): sheetout_job_report writes the report and dumps the
# cells it produced; the dump becomes a cell list that xlwt (python3-xlwt),
# Spreadsheet::WriteExcel (libspreadsheet-writeexcel-perl), Apache POI HSSF
# (libapache-poi-java) and the floor (write_floor: the records written straight, no model)
# write; xlrd checks that every file holds the dump's cells (jobs up to --check-up-to
# texts). Then all run in rounds, once pinned to one CPU and once left free (--pins):
# POI as a whole process and warmed (the job --poi-repeat times in one JVM, the second
# half's median). Up to --net-up-to texts the others also run reading their input only
# ("-net": their start and input subtracted, pair by pair). sheetout alone then runs at
# the --scaling sizes, and once at --big texts (as many sheets as needed).
# WriteExcel writes files of at most 7 MB without OLE::Storage_Lite (Debian
# libole-storage-lite-perl): without it, it runs up to --writeexcel-up-to texts only.
# --quick: 2 rounds, no warm-up, no -net runs, free only, no --big job: a few minutes.
# --resume: with --work of an earlier run, measures only what it has not measured.
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/common.sh"

runs=5
warmup=1
sizes="100000 1000000"
modes="layout cell"
scaling="100000 1000000"
pins="$(( $(nproc) - 1 )) free"
big=10000000
net_up_to=100000
poi_repeat=6
writeexcel_up_to=100000
perl -MOLE::Storage_Lite -e 1 2>/dev/null && writeexcel_up_to=999999999
resume=0
usage() { sed -n '2,24p' "$0"; }
own_option() {
  case "$1" in
    --quick) runs=2; warmup=0; net_up_to=0; pins=free; big=none; poi_repeat=4; return 1 ;;
    --pins) pins=$2; return 2 ;;
    --big) big=$2; return 2 ;;
    --net-up-to) net_up_to=$2; return 2 ;;
    --poi-repeat) poi_repeat=$2; return 2 ;;
    --writeexcel-up-to) writeexcel_up_to=$2; return 2 ;;
    --resume) resume=1; return 1 ;;
  esac
  return 0
}
parse_options "$@"

floor="$build/bench/write_floor"
require "$job" "$floor" "$build/bench/run_timed"
poi_jars=/usr/share/java/poi.jar:/usr/share/java/commons-collections4.jar
poi_jars+=:/usr/share/java/commons-math3.jar:/usr/share/java/commons-codec.jar
mkdir -p "$work/poi"
javac -d "$work/poi" -cp "$poi_jars" "$here/WritePoi.java"
poi="java -cp $poi_jars:$work/poi WritePoi"

print_machine
echo "xlwt $($py -c 'import xlwt; print(xlwt.__VERSION__)'), Spreadsheet::WriteExcel" \
     "$(perl -MSpreadsheet::WriteExcel -e 'print $Spreadsheet::WriteExcel::VERSION')," \
     "Apache POI $(dpkg-query -W -f '${Version}' libapache-poi-java)," \
     "$(java -version 2>&1 | head -1), $($py --version), perl $(perl -e 'print $^V')"
echo "rounds $runs after $warmup warm-up, pins: $pins"

for mode in $modes; do
  for n in $sizes; do
    d="$work/$mode-$n"
    todo=0
    for pin in $pins; do [ "$resume" = 1 ] && [ -f "$d/measure-$pin.json" ] || todo=1; done
    [ "$todo" = 1 ] || continue
    echo
    echo "== $mode mode, $n texts"
    we=0
    [ "$n" -le "$writeexcel_up_to" ] && we=1
    prepare_cells "$mode" --texts "$n" "$d" xls
    $py "$here/write_xlwt.py" "$d/cells.tsv" "$d/xlwt.xls"
    if [ "$we" = 1 ]; then
      perl "$here/write_writeexcel.pl" "$d/cells.tsv" "$d/writeexcel.xls"
    else
      echo "(WriteExcel left out: its file would pass 7 MB, see above)"
    fi
    $poi "$d/cells.tsv" "$d/poi.xls"
    "$floor" "$d/cells.tsv" "$d/floor.xls" >/dev/null
    ls -l "$d"/*.xls | awk '{printf "%-16s %10d bytes\n", $NF, $5}' | sed "s|$d/||"
    if [ "$n" -le "$check_up_to" ]; then
      files=("$d/sheetout.xls" "$d/xlwt.xls" "$d/poi.xls" "$d/floor.xls")
      [ "$we" = 1 ] && files+=("$d/writeexcel.xls" --pixel-widths)
      $py "$here/check_same.py" "$d/cells.json" "${files[@]}" || echo "(the files differ: see above)"
    fi
    commands=(
      "sheetout=$job --mode $mode --texts $n --out $d/sheetout.xls --quiet"
      "floor=$floor $d/cells.tsv $d/floor.xls"
      "xlwt=$py $here/write_xlwt.py $d/cells.tsv $d/xlwt.xls"
      "poi=$poi $d/cells.tsv $d/poi.xls"
      "poi-warm=$poi $d/cells.tsv $d/poi.xls --repeat $poi_repeat")
    [ "$we" = 1 ] &&
      commands+=("writeexcel=perl $here/write_writeexcel.pl $d/cells.tsv $d/writeexcel.xls")
    nets=()
    if [ "$n" -le "$net_up_to" ]; then
      commands+=(
        "floor-input=$floor $d/cells.tsv $d/floor.xls --parse-only"
        "xlwt-input=$py $here/write_xlwt.py $d/cells.tsv $d/xlwt.xls --parse-only"
        "poi-input=$poi $d/cells.tsv $d/poi.xls --parse-only")
      nets=(--net floor=floor-input --net xlwt=xlwt-input --net poi=poi-input)
      if [ "$we" = 1 ]; then
        commands+=("writeexcel-input=perl $here/write_writeexcel.pl $d/cells.tsv $d/writeexcel.xls --parse-only")
        nets+=(--net writeexcel=writeexcel-input)
      fi
    fi
    for pin in $pins; do
      [ "$resume" = 1 ] && [ -f "$d/measure-$pin.json" ] && continue
      echo "-- timed runs on CPU: $pin"
      # shellcheck disable=SC2046
      $py "$here/measure.py" --runs "$runs" --warmup "$warmup" --json "$d/measure-$pin.json" \
        $(measure_args "$pin") --time-from poi-warm=warm "${nets[@]}" "${commands[@]}"
    done
  done
done

for mode in $modes; do
  echo
  echo "== scaling, $mode mode: sheetout alone"
  run_scaling "$mode" --texts xls "$work/scaling-$mode.json" "${pins%% *}"
done

if [ "$big" != none ]; then
  for mode in $modes; do
    echo
    echo "== $big texts, $mode mode: sheetout alone, once"
    "$job" --mode "$mode" --texts "$big" --out "$work/big-$mode.xls" --quiet |
      tee "$work/big-$mode.txt"
    ls -l "$work/big-$mode.xls" | awk '{print $5 " bytes"}'
    rm -f "$work/big-$mode.xls"
  done
fi

echo
echo "== tables (Markdown)"
$py "$here/tables.py" "$work" --modes "$modes" --sizes "$sizes" --pins "$pins" \
  --scaling "$scaling" --big "$big"
