#!/usr/bin/env bash
# Builds the system into build/ and runs the main job.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

"$top/scripts/setup.sh" build
echo "Built:"
for f in "$top"/build/lib/*.a "$top"/build/bin/*; do
  [ -e "$f" ] && echo "  ${f#$top/}"
done

# The main job: the shapes example is translated with kalm through its
# command file, the generated C compiled with gcc against kalmic.h and the
# runtime, and the program run (its output compared with expected.txt).
echo
echo "Translating, compiling and running examples/shapes:"
ctest --test-dir "$top/build" -R '^examples\.' --output-on-failure
echo "Its output (build/examples-run/shapes/output.txt):"
cat "$top/build/examples-run/shapes/output.txt"
