#!/usr/bin/env bash
# Builds and runs the whole test suite twice: a normal build (build/) and a
# build with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
# No test writes a file anywhere near 2 GB: a test that runs away writing
# its log stops at this size instead of filling the disk.
ulimit -f 2097152

"$top/scripts/setup.sh" build
ctest --test-dir "$top/build" -j"$jobs" --output-on-failure --timeout 300

"$top/scripts/setup.sh" build-asan -DKALMIC_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$top/build-asan" -j"$jobs" --output-on-failure --timeout 600
