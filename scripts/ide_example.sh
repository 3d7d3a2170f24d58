#!/usr/bin/env bash
# The IDE's part of the main job: examples/airport is copied to
# build/examples-run/ide and kmappl starts there.
#
# With DISPLAY set, kmappl opens on that display and this script ends when
# the user quits it.  Without a display (a fresh machine, SSH, CI) kmappl
# runs on a virtual display of its own (Xvfb) through a short tour that
# xdotool clicks and types as a user would: File > Open... Airport.KMP,
# the Show/Hide switch opens the messages, Project > Make of the entry
# "Update" (both modules through the master command file), File > Exit.
# Each step's screen is saved in build/examples-run/ide/screens/, and the
# names of those screens and of the files Make wrote are printed.
#
#   scripts/ide_example.sh            (after the build, from anywhere)
#   scripts/ide_example.sh --tour     (the tour even when DISPLAY is set)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin="$top/build/bin"
run="$top/build/examples-run/ide"

tour=0
[ "${1:-}" = "--tour" ] && tour=1
[ -z "${DISPLAY:-}" ] && tour=1

rm -rf "$run"
mkdir -p "$run"
cp -r "$top/examples/airport/." "$run/"
# The file dialogs show the drives' folders: drive C: is the project's
# folder, so File > Open... starts in it and lists Airport.KMP.
export KALMIC_DRIVE_C="$run"
cd "$run"

if [ "$tour" = 0 ]; then
  echo "kmappl opens on $DISPLAY in build/examples-run/ide: File > Open... lists Airport.KMP; open it."
  echo "Choose a module in the tool bar's pull-down (Update translates both modules)."
  echo "Project > Make translates it; the Show/Hide switch at the window's left shows the messages."
  echo "File > Exit ends kmappl and this job."
  exec "$bin/kmappl"
fi

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "ide_example: $tool is not installed (scripts/packages.txt)" >&2; exit 1; }
done
grab="$bin/x11-grab"
screens="$run/screens"
mkdir -p "$screens"
# The tour's own instance lock, home and debugger folder: a kmappl that
# the user runs elsewhere is no previous instance of this one.
export XDG_RUNTIME_DIR="$run/.runtime" HOME="$run/.home"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$HOME"
unset KALMIC_HEADLESS

xvfb_pid=""
ide_pid=""
cleanup() {
  [ -n "$ide_pid" ] && kill "$ide_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT

n=90
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
[ -e "/tmp/.X11-unix/X$n" ] || { echo "ide_example: Xvfb did not start on :$n" >&2; exit 1; }
export DISPLAY=":$n"

fail() {
  echo "ide_example: $*" >&2
  [ -f "$run/dbgout.txt" ] && sed 's/^/  dbgout: /' "$run/dbgout.txt" | tail -20 >&2
  exit 1
}
# Waits up to $2 tenths of a second for a visible window of exactly that
# title.
wait_title() {
  for _ in $(seq "$2"); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}
title="Kalmic Compiler"
step=0
# Saves the screen of the IDE's window as screens/<n>-<name>.png.
shot() {
  step=$((step + 1))
  local png="$screens/$step-$1.png"
  "$grab" --title "$title" "$png" || fail "the screen of step $step ($1) could not be saved"
  shots+=("screens/${png##*/}")
}
click() { xdotool mousemove "$1" "$2" click 1; sleep 0.6; }
shots=()

"$bin/kmappl" >"$run/kmappl.out" 2>&1 &
ide_pid=$!
wait_title "$title" 200 || fail "kmappl did not open its window"
sleep 0.5
shot start

# The main window lies at (30, 50): the menu bar's titles at y 82 (File at
# x 44, Project at x 150), File's items 18 rows apart from y 101.
click 44 82
click 54 119
sleep 1
xdotool type --delay 30 Airport.KMP
xdotool key Return
title="Kalmic Compiler - Airport.KMP"
wait_title "$title" 100 || fail "File > Open... did not open Airport.KMP"
sleep 0.5
shot open

# The Show/Hide switch at the window's left under the tool bar.
click 47 133
sleep 0.5
shot messages

# Project > Make of the entry the project names, "Update".
before="$run/.before-make"
touch "$before"
sleep 1
click 150 82
click 160 101
for _ in $(seq 300); do
  [ -e "$run/kalmsym.7" ] && break
  sleep 0.1
done
[ -e "$run/kalmsym.7" ] || fail "Project > Make wrote no kalmsym.7"
sleep 1
shot make

# File > Exit: the open menu is the last screen.
click 44 82
shot exit
click 54 137
for _ in $(seq 100); do
  kill -0 "$ide_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$ide_pid" 2>/dev/null; then fail "File > Exit did not end kmappl"; fi
rc=0
wait "$ide_pid" || rc=$?
ide_pid=""
[ "$rc" = 0 ] || fail "kmappl ended with $rc"

echo "kmappl's tour on a virtual display (build/examples-run/ide):"
for s in "${shots[@]}"; do echo "  $s"; done
echo "The files Project > Make wrote:"
find . -maxdepth 1 -type f -newer "$before" ! -name '.*' ! -name dbgout.txt ! -name Airport.KMP -printf '  %f\n' | sort
