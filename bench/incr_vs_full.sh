#!/bin/sh
# Incremental translation (-z1) against a full translation: a module of 200
# method files, one include file changes one class used by 5 of them.
# Builds the benchmark in build-bench (or the folder given) and prints the
# times and the ratios; the target is at most 10% of the full run.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-bench}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKALMIC_BENCH=ON >/dev/null
ninja -C "$build" incr_bench >/dev/null
json=$(mktemp)
"$build/bench/incr_bench" --benchmark_format=json >"$json"
python3 - "$json" <<'PY'
import json, sys
runs = {b["name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
full = runs["BM_FullTranslation/0/iterations:5"]
fullz = runs["BM_FullTranslation/1/iterations:5"]
inc = runs["BM_IncrementalOneClass/iterations:10"]
print("%-36s %10s %10s" % ("", "real ms", "cpu ms"))
for label, b in (("full translation (make clean)", full),
                 ("full translation (make clean, -z1)", fullz),
                 ("incremental, one class changed", inc)):
    print("%-36s %10.1f %10.1f" % (label, b["real_time"], b["cpu_time"]))
print("method files written by the incremental run: %d" % inc.get("c_files_written", -1))
ok = True
for key in ("real_time", "cpu_time"):
    r0 = inc[key] / full[key]
    r1 = inc[key] / fullz[key]
    print("%-9s incremental / full: %5.1f %%   incremental / full -z1: %5.1f %%"
          % (key, 100 * r0, 100 * r1))
    ok = ok and max(r0, r1) <= 0.10
print("target (at most 10%%): %s" % ("met" if ok else "NOT met"))
sys.exit(0 if ok else 1)
PY
rm -f "$json"
