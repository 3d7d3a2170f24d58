#!/usr/bin/env bash
# Builds the system into build/ and runs the main job.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

"$top/scripts/setup.sh" build
echo "Built:"
for f in "$top"/build/lib/*.a "$top"/build/bin/*; do
  [ -e "$f" ] && echo "  ${f#$top/}"
done
