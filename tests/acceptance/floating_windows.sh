#!/usr/bin/env bash
# Under a window manager (openbox): the Info window and the View Options
# palette belong to the main window. They stay above it when the user clicks
# in it, go with it when it is minimised and come back with it. Ctrl+I and
# Ctrl+J close a floating window the user sees, and bring forward one that
# another program's window hides, instead of closing it.
# Usage: floating_windows.sh PROGRAM READER
set -u
. "$(dirname "$0")/common.sh"
start_window_manager

hex() { printf '0x%x' "$1"; }
# The position of a window in the window manager's stacking order, bottom 0.
stack_position() {
    xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g' | tr ' ' '\n' | grep -nx "$(hex "$1")" |
        cut -d: -f1
}
above() { [ "$(stack_position "$1")" -gt "$(stack_position "$2")" ]; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
await() {
    for _ in $(seq 1 50); do
        eval "$1" && return 0
        sleep 0.1
    done
    fail "$2"
}
click_in() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
    sleep 0.5
}

launch
MAIN=$(window_of '^Shadebox$')

for palette in 'Info:ctrl+i' 'View Options:ctrl+j'; do
    title=${palette%%:*}
    key=${palette##*:}
    keys "$key"
    await '[ -n "$(window_of "^$title\$")" ]' "$key opened no $title window"
    W=$(window_of "^$title\$")
    xprop -id "$W" WM_TRANSIENT_FOR | grep -q "window id # $(hex "$MAIN")\$" ||
        fail "$title is not transient for the main window: $(xprop -id "$W" WM_TRANSIENT_FOR)"
    # A click in the main window leaves the palette above it.
    click_in "$MAIN"
    above "$W" "$MAIN" || fail "$title fell behind the main window"

    # In sight: the key closes it.
    focus '^Shadebox$'
    keys "$key"
    await '! viewable "$W"' "$key did not close the $title window in sight"

    # Hidden by another program's window: the key brings it forward.
    keys "$key"
    await '[ -n "$(window_of "^$title\$")" ]' "$key did not open the $title window again"
    W=$(window_of "^$title\$")
    eval "$(xdotool getwindowgeometry --shell "$W")"
    xlogo -geometry "$((WIDTH + 80))x$((HEIGHT + 80))+$((X - 40))+$((Y - 60))" >/dev/null 2>&1 &
    OTHER_PID=$!
    await '[ -n "$(xdotool search --onlyvisible --name "^xlogo\$" 2>/dev/null)" ]' "no other window"
    OTHER=$(xdotool search --onlyvisible --name '^xlogo$' | tail -1)
    xdotool windowraise "$OTHER"
    sleep 0.3
    above "$OTHER" "$W" || fail "the other window is not above $title"
    # The main window takes the keys without coming forward.
    xdotool windowfocus --sync "$MAIN"
    sleep 0.3
    keys "$key"
    viewable "$W" || fail "$key closed the $title window the user could not see"
    above "$W" "$OTHER" || fail "$key did not bring the hidden $title window forward"
    kill "$OTHER_PID"
    wait "$OTHER_PID" 2>/dev/null
    OTHER_PID=
done

# Both palettes are open: they go with the main window and come back with it.
INFO=$(window_of '^Info$')
OPTIONS=$(window_of '^View Options$')
xdotool windowminimize --sync "$MAIN"
await '! viewable "$INFO" && ! viewable "$OPTIONS"' "the palettes stayed when the main window was minimised"
xdotool windowactivate --sync "$MAIN" 2>/dev/null || xdotool windowmap --sync "$MAIN"
await 'viewable "$INFO" && viewable "$OPTIONS"' "the palettes did not come back with the main window"
above "$INFO" "$MAIN" && above "$OPTIONS" "$MAIN" || fail "the palettes came back behind the main window"

focus '^Shadebox$'
keys ctrl+q
await_end
echo "PASS"
