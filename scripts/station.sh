#!/usr/bin/env bash
# Builds the station and starts it. Without a display it runs on a virtual one.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build build-release -j"$(nproc)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting the station on a virtual display :97."
  Xvfb :97 -screen 0 1600x1000x24 -nolisten tcp &
  XVFB=$!
  trap 'kill $XVFB 2>/dev/null || true' EXIT
  export DISPLAY=:97
  sleep 1
fi
# Without a camera the station shows the synthetic test picture instead.
export KELVORA_CAMERA=${KELVORA_CAMERA:-auto}
exec_status=0
./build-release/bin/kelvora || exec_status=$?
exit $exec_status
