#!/usr/bin/env bash
# Time from launching the station to its console being painted, on a virtual
# display. Usage: bench/startup.sh [path/to/kelvora] [runs]
set -euo pipefail
BIN=${1:-build-release/bin/kelvora}
RUNS=${2:-10}
DISP=:93
Xvfb $DISP -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
HOME_DIR=$(mktemp -d)
trap 'kill $XVFB 2>/dev/null || true; rm -rf "$HOME_DIR"' EXIT
sleep 1
export DISPLAY=$DISP KELVORA_HOME=$HOME_DIR KELVORA_STARTUP_PROBE=1
times=()
for i in $(seq "$RUNS"); do
  start=$(date +%s%N)
  "$BIN" | grep -q 'console shown'
  end=$(date +%s%N)
  times+=($(( (end - start) / 1000000 )))
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "launch to painted console over $RUNS runs (ms): min ${sorted[0]}, median ${sorted[$((RUNS / 2))]}, max ${sorted[$((RUNS - 1))]}"
echo "goal: under 500 ms"
