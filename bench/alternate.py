"""Runs benchmarks of one Google Benchmark program in alternating rounds, so that a machine
that slows down or speeds up mid-run weighs on both sides alike: each round runs every
filter once, in turn. Prints, for each filter and counter asked, "<filter> <counter>:
<median> <lowest> <highest>" over the rounds.

    python3 alternate.py PROGRAM ROUNDS NAME[,NAME...] COUNTER[,COUNTER...] [SETUP] [-- ARGS]

SETUP names a benchmark run before each one (a program whose later benchmarks rely on the
state its first one leaves), whose figures are not kept.

A counter is a user counter of the benchmark, or real_time (in its time unit) or
bytes_per_second.
"""
import json, os, statistics, subprocess, sys, tempfile

program, rounds, filters, counters = sys.argv[1], int(sys.argv[2]), sys.argv[3].split(","), sys.argv[4].split(",")
extra = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
setup = sys.argv[5] if len(sys.argv) > 5 and sys.argv[5] != "--" else None
values = {(f, c): [] for f in filters for c in counters}
with tempfile.TemporaryDirectory() as work:
    out = os.path.join(work, "round.json")
    for _ in range(rounds):
        for name in filters:
            subprocess.run([program, "--benchmark_filter=^(" + "|".join(filter(None, (setup, name))) + ")$", f"--benchmark_out={out}",
                            "--benchmark_out_format=json", *extra], check=True, stdout=subprocess.DEVNULL)
            for run in json.load(open(out))["benchmarks"]:
                if run.get("error_occurred") or run["name"] != name:
                    continue
                for counter in counters:
                    if counter in run:
                        values[(name, counter)].append(run[counter])
for (name, counter), found in values.items():
    if found:
        print(f"{name} {counter}: {statistics.median(found):.6g} {min(found):.6g} {max(found):.6g}")
