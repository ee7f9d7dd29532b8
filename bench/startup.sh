#!/usr/bin/env bash
# Time from launching the station to its console being painted, against a bare
# Qt window of the console's size painted on the same virtual display, all
# started in turns in one run. The station restores a last session each time
# (its first, untimed start leaves one). The bare window with the console's
# captions is timed as well: the floor Qt alone sets for a console of Chinese
# texts (the bare window lays out no text, so Qt never fills its font
# database).
# Usage: bench/startup.sh [path/to/kelvora] [runs] [path/to/bench_bare_window]
set -euo pipefail
BIN=${1:-build-release/bin/kelvora}
RUNS=${2:-10}
BARE=${3:-$(dirname "$BIN")/bench_bare_window}
DISP=${KELVORA_BENCH_DISPLAY:-:93}
Xvfb $DISP -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
HOME_DIR=$(mktemp -d)
trap 'kill $XVFB 2>/dev/null && wait $XVFB; rm -rf "$HOME_DIR"' EXIT
for _ in $(seq 100); do
  xdpyinfo -display $DISP >/dev/null 2>&1 && break
  kill -0 $XVFB 2>/dev/null || { echo "the virtual display $DISP did not start" >&2; exit 1; }
  sleep 0.1
done
# The restore tests the camera; without one it would stop at a notice.
export DISPLAY=$DISP KELVORA_HOME=$HOME_DIR KELVORA_STARTUP_PROBE=1
export KELVORA_CAMERA=${KELVORA_CAMERA:-synthetic}

# Milliseconds from launching the program to the line it prints on its first
# paint (the program's own shutdown after that is not counted), and the
# processor time it had used by then, which other load on the machine
# disturbs less.
launch_to_paint() {
  local start out end line
  start=$(date +%s%N)
  out=$("$@" | { IFS= read -r line; date +%s%N; echo "$line"; cat >/dev/null; })
  end=${out%%$'\n'*}
  line=${out#*$'\n'}
  echo "$(((end - start) / 1000000)) $(sed -n 's/.*, \([0-9]*\) ms of processor time/\1/p' <<<"$line")"
}

"$BIN" >/dev/null
if [ ! -f "$HOME_DIR/data/LastSession.ini" ]; then
  echo "no last session was left to restore" >&2
  exit 1
fi

station=() station_cpu=() bare=() bare_cpu=() texts=() texts_cpu=()
for _ in $(seq "$RUNS"); do
  read -r wall cpu <<<"$(launch_to_paint "$BIN")"
  station+=("$wall") station_cpu+=("$cpu")
  read -r wall cpu <<<"$(launch_to_paint "$BARE")"
  bare+=("$wall") bare_cpu+=("$cpu")
  read -r wall cpu <<<"$(launch_to_paint "$BARE" --captions)"
  texts+=("$wall") texts_cpu+=("$cpu")
done

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
range() { printf '%s\n' "$@" | sort -n | sed -n '1p;$p' | paste -sd- -; }
s=$(median "${station[@]}")
b=$(median "${bare[@]}")
sc=$(median "${station_cpu[@]}")
bc=$(median "${bare_cpu[@]}")
t=$(median "${texts[@]}")
tc=$(median "${texts_cpu[@]}")
echo "launch to painted window over $RUNS runs each, in turns (ms):"
echo "  station, last session restored: median $s (range $(range "${station[@]}")), processor time $sc"
echo "  bare window of the same size:   median $b (range $(range "${bare[@]}")), processor time $bc"
echo "  the same with the console's captions: median $t (range $(range "${texts[@]}")), processor time $tc"
awk -v s="$s" -v b="$b" -v sc="$sc" -v bc="$bc" -v t="$t" -v tc="$tc" 'BEGIN {
  printf "  ratio %.2f (goal: at most 1.30); of processor time %.2f\n", s / b, sc / bc
  printf "  to the window with captions: %.2f; of processor time %.2f\n", s / t, sc / tc }'
