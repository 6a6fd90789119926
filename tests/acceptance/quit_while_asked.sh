#!/usr/bin/env bash
# A request to end the program ends it within 2 s whatever it waits for: an
# alert of an item command (Open finds no application for the items), the
# chooser, a wait for an opener that keeps running. SIGTERM, SIGINT and
# SIGHUP, and Ctrl+Q pressed in the alert or the chooser: each closes what is
# open as by its cancel answer, and the program quits as usual, its list
# saved as it was.
# Usage: quit_while_asked.sh PROGRAM READER
set -u
. "$(dirname "$0")/common.sh"

# The desktop's opener, first on PATH: it finds no application for any item
# and says so at once (xdg-open's status 3), or, once KEEP_RUNNING is there,
# keeps running as an application opened in its place would.
mkdir -p "$WORK/bin"
cat >"$WORK/bin/xdg-open" <<EOF
#!/bin/sh
[ -e "$WORK/keep-running" ] && exec sleep 60
exit 3
EOF
chmod +x "$WORK/bin/xdg-open"
export PATH="$WORK/bin:$PATH"

# The program's shown top-level windows: the main window, and an alert or a
# chooser over it.
shown_windows() {
    local id count=0
    for id in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null); do
        xprop -id "$id" WM_NAME 2>/dev/null | grep -q '^WM_NAME([A-Z0-9_]*) = ' && count=$((count + 1))
    done
    echo "$count"
}

await_alert() {
    for _ in $(seq 1 100); do
        [ "$(shown_windows)" -ge 2 ] && return 0
        kill -0 "$APP_PID" 2>/dev/null || fail "the program ended before its alert ($1)"
        sleep 0.2
    done
    fail "no alert over the main window ($1)"
}

# Ends the program with $1 (a signal's name, or ctrl+q typed), and checks it
# went within 2 s with its list as it was.
end_with() {
    if [ "$1" = ctrl+q ]; then
        xdotool key --clearmodifiers ctrl+q
    else
        kill -"$1" "$APP_PID"
    fi
    await_end 2 "$1 ($2)"
    read_looks >/dev/null
    [ "$LOOKS" = "$LISTED" ] || fail "the list changed ($1, $2): $LOOKS"
}

# The list: both items, saved by a quit.
launch
add_both
keys ctrl+q
await_end 20 "Ctrl+Q"
read_looks
LISTED=$LOOKS
[ "$(echo "$LISTED" | wc -l)" -eq 2 ] || fail "the list does not hold both items"

# Open's failure told in an alert, the command waiting on it.
for request in TERM INT HUP ctrl+q; do
    launch
    keys ctrl+a ctrl+shift+o
    await_alert "Open, then $request"
    end_with "$request" "an alert of Open"
done

# The chooser, its sheet over the main window.
for request in TERM ctrl+q; do
    launch
    keys ctrl+shift+n
    focus 'Select items'
    end_with "$request" "the chooser open"
done

# Open waiting for an opener that keeps running.
touch "$WORK/keep-running"
launch
xdotool key --clearmodifiers ctrl+a ctrl+shift+o
sleep 0.3
end_with TERM "a wait for the opener"
echo "PASS"
