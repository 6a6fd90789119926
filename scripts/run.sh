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
# xvfb-run chooses a free display number and ends the server with the program.
exec xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" bash -c '
  cat >&2 <<MESSAGE
No display found, so Shadebox runs on the virtual X server $DISPLAY (Xvfb),
which no screen shows. Other programs reach it with DISPLAY=$DISPLAY, for example
  DISPLAY=$DISPLAY xwd -root -silent -out shadebox.xwd   (a picture of the screen)
  DISPLAY=$DISPLAY xdotool search --name Shadebox       (its windows)
Press Ctrl+C here to quit Shadebox; the virtual server ends with it.
To see the window, run this command in a desktop session, or over ssh -X.
MESSAGE
  exec "$0" "$@"' ./build/shadebox "$@"
