#!/usr/bin/env bash
# Runs Shadebox on a virtual X server of its own (Xvfb), for a machine without a
# display, and says how other programs reach that server: its display and the
# key that lets them in (the server admits only those that hold it, through the
# file XAUTHORITY names). Ctrl+C ends the program and the server with it.
#   headless.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
# xvfb-run chooses a free display number, makes the key and ends the server
# with the program.
exec xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" bash -c '
  cat >&2 <<MESSAGE
No display found, so Shadebox runs on the virtual X server $DISPLAY (Xvfb),
which no screen shows. Other programs reach it with its display and its key, for example
  XAUTHORITY=$XAUTHORITY DISPLAY=$DISPLAY xwd -root -silent -out shadebox.xwd   (a picture of the screen)
  XAUTHORITY=$XAUTHORITY DISPLAY=$DISPLAY xdotool search --name Shadebox   (its windows)
Press Ctrl+C here to quit Shadebox; the virtual server ends with it.
To see the window, run this command in a desktop session, or over ssh -X.
MESSAGE
  exec "$0" "$@"' "$@"
