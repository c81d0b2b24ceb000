#!/usr/bin/python3
"""Times whole processes side by side: every command runs once per round, round after
round (A B C A B C ...), so that a change in the machine's load touches them all alike.
Every command starts through a small launcher: run_timed (--launcher; built beside the
benchmarks) times the child with a monotonic clock from its fork to its reaping and reads
its CPU time and maximum resident set from the kernel (wait4), so that the launcher's own
start is not counted. Without it, /usr/bin/time reports the peak and the clock runs
around the launcher as well (about 1-2 ms more per command here). A child forked straight
from Python would start from the interpreter's own resident set, which the kernel keeps as
the child's peak across exec: hence a launcher. Medians over the rounds are printed.

usage: measure.py [--runs N] [--warmup W] [--json FILE] [--net NAME=BASE ...] [--cpu C]
                  [--launcher RUN_TIMED] [--time-from NAME=FIELD ...]
                  NAME=COMMAND [NAME=COMMAND ...]
  COMMAND       split as a shell splits words, run without a shell, stdin empty
  --net A=B     also reports A minus B, pair by pair (B: the cost of A's input alone)
  --time-from A=F  A's time is the field F of the RESULT line it prints (a job timed
                inside its process, e.g. after the process has warmed up)
  --cpu C       runs every command on CPU C only. Left free, a process that starts while
                the machine is busy is often put on a CPU that was idle, and its first tens
                of milliseconds run slower there: a 50 ms run pays for it, a 700 ms one
                hardly notices.
Ratios are given against the first command: the median of the ratios of the same round
("pair x"), which holds when the machine's speed drifts between rounds. A line "RESULT k=v ..." that a command prints
is kept: its numeric fields are reported as medians too (the job's own figures).
"""
import json
import os
import shlex
import statistics
import subprocess
import sys
import tempfile
import time


TIME = "/usr/bin/time"


def run_once(argv, run_timed):
    with tempfile.TemporaryFile(mode="w+") as out, \
            tempfile.NamedTemporaryFile(mode="r") as report:
        if run_timed:
            launcher = [run_timed, report.name]
        elif os.path.exists(TIME):
            launcher = [TIME, "-f", "%M", "-o", report.name]
        else:
            launcher = []
        start = time.monotonic()
        child = subprocess.Popen(launcher + argv, stdin=subprocess.DEVNULL, stdout=out,
                                 stderr=subprocess.STDOUT)
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.monotonic() - start
        cpu = usage.ru_utime + usage.ru_stime
        returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        text = out.read()
        peak_kib = usage.ru_maxrss
        if run_timed:
            fields = report.read().split()
            wall, cpu, peak_kib = float(fields[0]), float(fields[1]), int(fields[2])
            returncode = int(fields[3]) if returncode == 0 else returncode
        elif launcher:
            peak_kib = int(report.read().split()[-1])
    if returncode != 0:
        sys.exit("command failed (%d): %s\n%s" % (returncode, " ".join(argv), text[-2000:]))
    result = {}
    for line in text.splitlines():
        if line.startswith("RESULT "):
            for field in line.split()[1:]:
                key, _, value = field.partition("=")
                try:
                    result[key] = float(value)
                except ValueError:
                    pass
    return {"wall": wall, "cpu": cpu,
            "peak_mib": peak_kib / 1024.0, "result": result}


def main(argv):
    runs, warmup, json_path, nets, commands, cpu, run_timed = 5, 1, None, [], [], None, None
    time_from = {}
    i = 0
    while i < len(argv):
        a = argv[i]
        if a in ("--runs", "--warmup", "--json", "--net", "--cpu", "--time-from", "--launcher") \
                and i + 1 < len(argv):
            value = argv[i + 1]
            if a == "--time-from":
                name, _, field = value.partition("=")
                time_from[name] = field
            elif a == "--cpu":
                cpu = int(value)
            elif a == "--launcher":
                run_timed = value
            elif a == "--runs":
                runs = int(value)
            elif a == "--warmup":
                warmup = int(value)
            elif a == "--json":
                json_path = value
            else:
                nets.append(value.split("=", 1))
            i += 2
            continue
        name, sep, command = a.partition("=")
        if not sep:
            sys.exit(__doc__)
        commands.append((name, shlex.split(command)))
        i += 1
    if not commands:
        sys.exit(__doc__)
    if cpu is not None:
        os.sched_setaffinity(0, {cpu})  # inherited by every command

    samples = {name: [] for name, _ in commands}
    for round_ in range(warmup + runs):
        for name, command in commands:
            sample = run_once(command, run_timed)
            if name in time_from:
                sample["wall"] = sample["cpu"] = sample["result"][time_from[name]]
            if round_ >= warmup:
                samples[name].append(sample)

    rows = {}
    for name, _ in commands:
        s = samples[name]
        rows[name] = {key: statistics.median(x[key] for x in s)
                      for key in ("wall", "cpu", "peak_mib")}
        rows[name]["wall_min"] = min(x["wall"] for x in s)
        rows[name]["wall_max"] = max(x["wall"] for x in s)
        fields = set().union(*(x["result"].keys() for x in s))
        rows[name]["result"] = {k: statistics.median(x["result"].get(k, 0) for x in s)
                                for k in sorted(fields)}
    for name, base in nets:
        a, b = samples[name], samples[base]
        rows[name + "-net"] = {
            key: statistics.median(x[key] - y[key] for x, y in zip(a, b))
            for key in ("wall", "cpu", "peak_mib")}

    first = samples[commands[0][0]]
    for name in list(rows):
        own = samples.get(name)
        if own is None:  # a -net row: its pairs are the differences
            a, b = samples[name[:-4]], samples[dict(nets)[name[:-4]]]
            own = [{k: x[k] - y[k] for k in ("wall", "cpu", "peak_mib")} for x, y in zip(a, b)]
        for key in ("wall", "cpu", "peak_mib"):
            rows[name][key + "_pair"] = statistics.median(
                x[key] / r[key] for x, r in zip(own, first) if r[key] > 0)

    print("%-22s %10s %10s %10s %10s %10s %10s" % (
        "command", "wall s", "(min-max)", "cpu s", "peak MiB", "pair x", "peak x"))
    for name, row in rows.items():
        spread = ("%.2f-%.2f" % (row["wall_min"], row["wall_max"])) if "wall_min" in row else ""
        print("%-22s %10.3f %10s %10.3f %10.1f %10.2f %10.2f" % (
            name, row["wall"], spread, row["cpu"], row["peak_mib"],
            row["wall_pair"], row["peak_mib_pair"]))
        if row.get("result"):
            print("%-22s %s" % ("", " ".join("%s=%g" % kv for kv in row["result"].items())))
    if json_path:
        with open(json_path, "w") as f:
            json.dump({"runs": runs, "cpu": cpu, "rows": rows}, f, indent=1)


if __name__ == "__main__":
    main(sys.argv[1:])
