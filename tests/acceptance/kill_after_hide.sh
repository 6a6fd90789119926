#!/usr/bin/env bash
# Hides a folder and a file through the program's menus and kills the program
# (SIGKILL) 1.5 s later, as a crash or an abrupt logout would: the data file
# must already record both items under their hidden names.
# Usage: kill_after_hide.sh PROGRAM READER
set -u
. "$(dirname "$0")/common.sh"

launch
add_both_and_hide
[ -e "$HOME/.Alpha" ] && [ -e "$HOME/.beta.txt" ] || fail "the items were not hidden"
sleep 1   # keys has waited half a second after the command already
kill -KILL "$APP_PID"
wait "$APP_PID" 2>/dev/null
APP_PID=

ITEMS=$(QT_QPA_PLATFORM=offscreen "$READER" --stored) || fail "the data file cannot be read: $ITEMS"
echo "$ITEMS"
STORED=$(echo "$ITEMS" | cut -f3)
echo "$STORED" | grep -qxF "$HOME/.Alpha" || fail "the data file does not record the folder hidden"
echo "$STORED" | grep -qxF "$HOME/.beta.txt" || fail "the data file does not record the file hidden"
echo "PASS"
