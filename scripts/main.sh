#!/usr/bin/env bash
# Builds the system into build/ and runs the main job.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

"$top/scripts/setup.sh" build
echo "Built:"
for f in "$top"/build/lib/*.a "$top"/build/bin/*; do
  [ -e "$f" ] && echo "  ${f#$top/}"
done

# The main job: the example projects are translated with kalm through
# their command files (airport's two modules through its master command
# file), the generated C compiled with gcc against kalmic.h and the
# runtime, and each program run (its output compared with expected.txt).
echo
echo "Translating, compiling and running examples/shapes and examples/airport:"
ctest --test-dir "$top/build" -R '^examples\.' --output-on-failure
for project in shapes airport; do
  echo "The output of $project (build/examples-run/$project/output.txt):"
  cat "$top/build/examples-run/$project/output.txt"
done

# The IDE on the same example: kmappl in build/examples-run/ide, on the
# user's display, or through a short tour on a virtual one.
echo
"$top/scripts/ide_example.sh"
