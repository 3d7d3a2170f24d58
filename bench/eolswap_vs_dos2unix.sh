#!/usr/bin/env bash
# eolswap against dos2unix, in one run: builds eolswap and its benchmark
# (Release, -DKALMIC_BENCH=ON), converts a 200 MB DOS text in memory and as a
# whole file with eolswap (conversion "c") and with dos2unix on a copy of
# the same file, checks that both give the same bytes, and prints MB/s of
# each and the ratio.  dos2unix is needed only here:
#   apt-get install dos2unix
#   bench/eolswap_vs_dos2unix.sh [build-folder]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-bench}

command -v dos2unix >/dev/null || { echo "dos2unix is not installed (apt-get install dos2unix)" >&2; exit 1; }
cmake -S "$top" -B "$build" -G Ninja -DKALMIC_BENCH=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target eolswap eolswap_bench

work=$(mktemp -d "${TMPDIR:-/tmp}/eolswap-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
EOLSWAP_BENCH_DIR=$work "$build/bench/eolswap_bench" \
  --benchmark_out="$work/result.json" --benchmark_out_format=json

cmp -s "$work/eolswap.txt" "$work/dos2unix.txt" || { echo "eolswap and dos2unix disagree on the file" >&2; exit 1; }

python3 - "$work/result.json" <<'PY'
import json, sys
runs = {b["name"].split("/")[0] + ("/" + b["name"].split("/")[1] if b["name"].startswith("BM_convert") else ""): b
        for b in json.load(open(sys.argv[1]))["benchmarks"]}
mbs = lambda b: b["bytes_per_second"] / 1e6
print()
for n in range(4):
    b = runs["BM_convert/%d" % n]
    print("in memory, conversion %s: %8.0f MB/s" % ("abcd"[n], mbs(b)))
e, d = mbs(runs["BM_file_eolswap"]), mbs(runs["BM_file_dos2unix"])
print("whole 200 MB file, eolswap c: %8.0f MB/s" % e)
print("whole 200 MB file, dos2unix:  %8.0f MB/s" % d)
print("ratio eolswap / dos2unix:     %8.1f x" % (e / d))
PY
