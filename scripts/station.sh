#!/usr/bin/env bash
# Builds the station and starts it. Without a display it runs on a virtual one.
# With --dashboard the coordinator's web page is served beside it on
# http://127.0.0.1:8470/ (from the roster of the station's last session).
set -euo pipefail
cd "$(dirname "$0")/.."
DASHBOARD=0
[ "${1:-}" = "--dashboard" ] && DASHBOARD=1
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build build-release -j"$(nproc)"
PIDS=()
trap 'for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done' EXIT
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting the station on a virtual display :97."
  Xvfb :97 -screen 0 1600x1000x24 -nolisten tcp &
  PIDS+=($!)
  export DISPLAY=:97
  sleep 1
fi
if [ "$DASHBOARD" = 1 ]; then
  ./build-release/bin/kelvora-dashboard &
  PIDS+=($!)
fi
# Without a camera the station shows the synthetic test picture instead.
export KELVORA_CAMERA=${KELVORA_CAMERA:-auto}
exec_status=0
./build-release/bin/kelvora || exec_status=$?
exit $exec_status
