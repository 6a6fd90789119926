#!/usr/bin/env bash
# Builds Shadebox and starts it. Without a display it runs on a virtual X server
# (Xvfb) and says so.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Shadebox on a virtual X server (Xvfb)."
  exec xvfb-run -a -s "-screen 0 1280x800x24" ./build/shadebox "$@"
fi
exec ./build/shadebox "$@"
