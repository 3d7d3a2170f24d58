#!/usr/bin/env bash
# Translates a sample project with kalm through its command file
# "cmdfile.1", compiles the generated C with gcc against kalmic.h, links it
# with the runtime, runs it and compares its output with expected.txt.
#   run_example.sh <kalm> <project folder> <work folder> <kalmic.h folder> <library folder> [cflags]
set -euo pipefail
kalm=$1 src=$2 work=$3 inc=$4 lib=$5 cflags=${6:-}
rm -rf "$work"
mkdir -p "$work"
cp "$src"/* "$work"/
cd "$work"
"$kalm" -ecmdfile.1
# shellcheck disable=SC2086
gcc -std=gnu11 -Wall -I. -I"$inc" $cflags -o program ./*.c "$lib/libkalmrt.a" "$lib/libkalmbase.a" -lstdc++ -lm
./program > output.txt
diff -u expected.txt output.txt
echo "$(basename "$src"): translated, compiled and run; output as expected"
