#!/usr/bin/env bash
# Time from launching the station to its console being painted, against a bare
# Qt window of the console's size painted on the same virtual display, the two
# started in turns in one run. The station restores a last session each time
# (its first, untimed start leaves one).
# Usage: bench/startup.sh [path/to/kelvora] [runs] [path/to/bench_bare_window]
set -euo pipefail
BIN=${1:-build-release/bin/kelvora}
RUNS=${2:-10}
BARE=${3:-$(dirname "$BIN")/bench_bare_window}
DISP=${KELVORA_BENCH_DISPLAY:-:93}
Xvfb $DISP -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
HOME_DIR=$(mktemp -d)
trap 'kill $XVFB 2>/dev/null || true; rm -rf "$HOME_DIR"' EXIT
for _ in $(seq 100); do
  [ -S "/tmp/.X11-unix/X${DISP#:}" ] && break
  sleep 0.1
done
# The restore tests the camera; without one it would stop at a notice.
export DISPLAY=$DISP KELVORA_HOME=$HOME_DIR KELVORA_STARTUP_PROBE=1
export KELVORA_CAMERA=${KELVORA_CAMERA:-synthetic}

# Milliseconds from launching the program to the line it prints on its first
# paint; the program's own shutdown after that is not counted.
launch_to_paint() {
  local start end
  start=$(date +%s%N)
  end=$("$@" | { grep -q -m1 'shown'; date +%s%N; cat >/dev/null; })
  echo $(((end - start) / 1000000))
}

"$BIN" >/dev/null
if [ ! -f "$HOME_DIR/data/LastSession.ini" ]; then
  echo "no last session was left to restore" >&2
  exit 1
fi

station=()
bare=()
for _ in $(seq "$RUNS"); do
  station+=("$(launch_to_paint "$BIN")")
  bare+=("$(launch_to_paint "$BARE")")
done

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
range() { printf '%s\n' "$@" | sort -n | sed -n '1p;$p' | paste -sd- -; }
s=$(median "${station[@]}")
b=$(median "${bare[@]}")
echo "launch to painted window over $RUNS runs each, in turns (ms):"
echo "  station, last session restored: median $s (range $(range "${station[@]}"))"
echo "  bare window of the same size:   median $b (range $(range "${bare[@]}"))"
awk -v s="$s" -v b="$b" 'BEGIN { printf "  ratio %.2f (goal: at most 1.30)\n", s / b }'
