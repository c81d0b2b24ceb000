# What run.sh and run_xlsx.sh share: their options, the machine's description, the cell
# list that every writer reads, and sheetout alone at growing sizes. Sourced, not run.
#
# Options every script takes (a script sets its defaults before it calls parse_options):
#   --runs N        measured rounds (every command once per round, in turn)
#   --warmup W      rounds run first and not counted
#   --sizes "..."   job sizes, in texts (run.sh) or objects (run_xlsx.sh)
#   --modes "..."   layout, cell or both
#   --scaling "..." sizes at which sheetout runs alone (its time per text should stay flat)
#   --check-up-to N the files of jobs up to N are compared cell by cell before timing
#   --build DIR     the build to measure (default build/)
#   --work DIR      where the files go (default a new folder in /tmp)
#   --cpu C|free    timed runs on CPU C only, or left to the scheduler

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
py=/usr/bin/python3
build="$root/build"
cpu=$(( $(nproc) - 1 ))
work=""
check_up_to=100000

# Parses the shared options; the rest are handed to the script's own handler
# ("own_option ARG..." returns how many arguments it took, 0 for an unknown one).
parse_options() {
  while [ $# -gt 0 ]; do
    case "$1" in
      --runs) runs=$2; shift 2 ;;
      --warmup) warmup=$2; shift 2 ;;
      --sizes) sizes=$2; shift 2 ;;
      --modes) modes=$2; shift 2 ;;
      --scaling) scaling=$2; shift 2 ;;
      --check-up-to) check_up_to=$2; shift 2 ;;
      --build) build=$2; shift 2 ;;
      --work) work=$2; shift 2 ;;
      --cpu) cpu=$2; shift 2 ;;
      *)
        local took=0
        if declare -F own_option >/dev/null; then own_option "$@" || took=$?; fi
        if [ "$took" -eq 0 ]; then usage; exit 2; fi
        shift "$took" ;;
    esac
  done
  [ -n "$work" ] || work=$(mktemp -d /tmp/sheetout-compare.XXXXXX)
  mkdir -p "$work"
  job="$build/bench/sheetout_job_report"
}

# measure.py's options for a pinning (a CPU number, or "free" for none): the CPU and the
# launcher that times each command from its fork to its end (built with the benchmarks).
measure_args() {
  echo "--launcher $build/bench/run_timed"
  if [ "$1" != free ]; then echo "--cpu $1"; fi
}

require() {
  local exe
  for exe in "$@"; do
    [ -x "$exe" ] || { echo "build first: $exe is missing" >&2; exit 1; }
  done
}

print_machine() {
  echo "== machine"
  date -u '+%Y-%m-%d %H:%M UTC'
  uname -srm
  grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'
  echo "$(nproc --all) cores ($(nproc) in this process's set), $(free -g | awk '/^Mem:/ {print $2}') GiB, load $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "sheetout at $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo '?'), build $build"
  echo "work directory $work"
}

# sheetout writes the job (SIZE_FLAG N: --texts N or --objects N) in MODE to DIR/sheetout.EXT
# and dumps its cells; the dump becomes DIR/cells.tsv, the list the other writers read.
prepare_cells() {
  local mode=$1 size_flag=$2 n=$3 d=$4 ext=$5
  mkdir -p "$d"
  "$job" --mode "$mode" "$size_flag" "$n" --out "$d/sheetout.$ext" --dump-cells "$d/cells.json" \
    --quiet >/dev/null
  $py "$here/cells_to_tsv.py" "$d/cells.json" "$d/cells.tsv"
}

# sheetout alone at the sizes of $scaling in MODE (SIZE_FLAG as above), writing EXT; its
# measure goes to JSON. Prints the time per unit at each size and the last against the first.
run_scaling() {
  local mode=$1 size_flag=$2 ext=$3 json=$4 pin=$5
  local commands=() n
  for n in $scaling; do
    commands+=("n$n=$job --mode $mode $size_flag $n --out $work/scaling-$mode-$n.$ext --quiet")
  done
  # shellcheck disable=SC2046
  $py "$here/measure.py" --runs "$runs" --warmup "$warmup" --json "$json" $(measure_args "$pin") \
    "${commands[@]}" >/dev/null
  $py - "$json" "$size_flag" <<'PY'
import json, sys
rows = json.load(open(sys.argv[1]))["rows"]
unit = "text" if sys.argv[2] == "--texts" else "object"
per, first = {}, None
for name, row in rows.items():
    r = row["result"]
    count = r["texts"] if unit == "text" else r["objects"]
    per[name] = r["wall"] * 1e9 / count
    first = first or (name, count)
    print("  %-10s %8.0f ns/%s in the job, %8.0f ns/%s whole process, peak %7.1f MiB"
          % (name, per[name], unit, row["wall"] * 1e9 / count, unit, row["peak_mib"]))
names = list(per)
print("  time per %s, %s / %s: %.2f in the job" % (unit, names[-1], names[0],
                                                  per[names[-1]] / per[names[0]]))
PY
}
