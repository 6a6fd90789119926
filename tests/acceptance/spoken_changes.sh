#!/usr/bin/env bash
# What the user must hear reaches a screen reader as it happens, as an event
# of a kind a screen reader speaks (a notification that shows) carrying the
# words: the step to enter a new password again and a mismatch, the status
# line after Hide and Show, Info's facts as it opens, and a refused launch
# password. The program runs on a private accessibility bus with a listener
# subscribed as a screen reader subscribes.
# Usage: spoken_changes.sh PROGRAM READER
set -u
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/../support/atspi_session.sh"
LISTENER_PID=
EVENTS=$WORK/events.txt
trap 'stop_listening; atspi_session_stop; cleanup' EXIT
# Ended from outside (a test's time out), it still ends the buses it started.
trap 'exit 143' TERM INT

atspi_session_start || fail "no accessibility bus"

start_listening() {
    "$(dirname "$0")/../support/atspi_listener.py" --print --app Shadebox >"$EVENTS" 2>"$WORK/listener.log" &
    LISTENER_PID=$!
    for _ in $(seq 1 100); do
        grep -q '^ready$' "$EVENTS" && return 0
        kill -0 "$LISTENER_PID" 2>/dev/null || break
        sleep 0.1
    done
    fail "the listener did not start: $(cat "$WORK/listener.log")"
}

stop_listening() {
    [ -n "$LISTENER_PID" ] && kill "$LISTENER_PID" 2>/dev/null && wait "$LISTENER_PID" 2>/dev/null
    LISTENER_PID=
}

# The events since line $1 of the record.
since() {
    tail -n +"$(($1 + 1))" "$EVENTS"
}

# Waits until, after line $1 of the record, a notification shows whose text
# is $2 exactly (a regular expression for grep -E); $3 says what it is for.
expect_heard() {
    local from=$1 text=$2 what=$3
    for _ in $(seq 1 50); do
        since "$from" | grep -qE "^object:state-changed:showing\|notification\|$text\|1\|" && return 0
        sleep 0.1
    done
    echo "--- events since"
    since "$from"
    fail "not heard: $what"
}

mark() {
    wc -l <"$EVENTS"
}

start_listening
launch

# File > Require Password (the menu opens on Show Info, its first item enabled
# with nothing selected; the next one): the sheet asks for the new password,
# then for it again.
keys alt+f Down Return
focus 'Please enter the new password'
at=$(mark)
xdotool type --delay 40 secret
keys Return
expect_heard "$at" 'Please re-enter the password:' "the step to enter the password again"
at=$(mark)
xdotool type --delay 40 other
keys Return
expect_heard "$at" 'The passwords do not match\. Please try again\.' "a mismatch"
xdotool type --delay 40 secret
keys Return
focus '^Shadebox$'

add_both
at=$(mark)
keys ctrl+shift+h
[ -e "$HOME/.Alpha" ] && [ -e "$HOME/.beta.txt" ] || fail "Hide did not hide both items"
expect_heard "$at" '2 of 2 selected' "the status line after Hide"
at=$(mark)
keys ctrl+shift+s
[ -d "$HOME/Alpha" ] && [ -e "$HOME/beta.txt" ] || fail "Show did not show both items"
expect_heard "$at" '2 of 2 selected' "the status line after Show"

at=$(mark)
keys ctrl+i
expect_heard "$at" '2 items selected\. Hidden: 0' "Info's facts as it opens"
focus '^Shadebox$'
keys ctrl+q
await_end

# The next launch asks for the password set above.
at=$(mark)
launch
xdotool type --delay 40 wrong
keys Return
expect_heard "$at" 'Sorry, the password you entered is incorrect\.' "a refused launch password"
xdotool type --delay 40 secret
keys Return
sleep 1
focus '^Shadebox$'
keys ctrl+q
await_end
echo "PASS"
