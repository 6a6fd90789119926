#!/usr/bin/env bash
# With a listener on the accessibility bus, subscribed as a screen reader
# subscribes, an add of 10,000 items to the icon view keeps every block of
# the window under 100 ms, and the view tells the add as one change of its
# children, not one event for each item.
# Usage: listened_add.sh DRIVER (tests/acceptance/ListenedAdd.cpp)
set -u
DRIVER=$(readlink -f "$1")
. "$(dirname "$0")/common.sh" "$DRIVER" ""
. "$(dirname "$0")/../support/atspi_session.sh"
# The listener goes before its bus.
trap '[ -n "$OTHER_PID" ] && kill "$OTHER_PID" 2>/dev/null && wait "$OTHER_PID"; OTHER_PID=; atspi_session_stop; cleanup' EXIT
atspi_session_start || fail "no accessibility bus"

"$(dirname "$0")/../support/atspi_listener.py" --print --app Shadebox >"$WORK/events" &
OTHER_PID=$!
for _ in $(seq 1 100); do
    grep -qx ready "$WORK/events" && break
    sleep 0.1
done
grep -qx ready "$WORK/events" || fail "the listener did not register"

cd "$WORK" || fail "no work folder"
QT_QPA_PLATFORM=xcb "$PROGRAM" 10000 100 >"$LOG" 2>&1
status=$?
[ $status -ne 2 ] || fail "the program was not reached on the bus"
[ $status -eq 0 ] || fail "a block of 100 ms or more with a listener on: $(grep 'longest block' "$LOG")"
sleep 1
kill "$OTHER_PID" 2>/dev/null
wait "$OTHER_PID" 2>/dev/null
OTHER_PID=
# The icon view is the list of the window; its children are its items. Each
# of the two adds (the first, small one and the measured one) is told once.
told=$(grep -c '^object:children-changed[^|]*|list|' "$WORK/events")
[ "$told" -le 2 ] || fail "the add was told as $told changes of the icon view's children"
echo "$(grep 'longest block' "$LOG"); the icon view's children told changed $told times"
