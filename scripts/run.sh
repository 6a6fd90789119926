#!/usr/bin/env bash
# Builds Shadebox (the program alone) and starts it. On a machine without a
# display it starts it on a virtual X server (Xvfb), says which display that is,
# how to look at it and how to stop it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# Answers that open no window need no display.
for arg in "$@"; do
  case "$arg" in -h | --help | -v | --version) exec ./build/shadebox "$@" ;; esac
done
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/shadebox "$@"
fi
exec bash scripts/headless.sh ./build/shadebox "$@"
