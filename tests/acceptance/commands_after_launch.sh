#!/usr/bin/env bash
# Right after a launch, before any click, the keyboard focus lies on no view
# (with more items than the view shows, on its scroll bar): Select All
# (Ctrl+A) and View > Clean Up still act on the icon view shown. A first run
# adds thirty items (placed diagonally, off the grid, past the view's edge)
# and clears the selection with a click on the empty view; the second run
# selects all and cleans up without a click in the view. The data file it
# saves at quit has every item selected (the status line's "30 of 30
# selected") and each one moved onto the grid. With "openbox" as third
# argument, under a window manager.
# Usage: commands_after_launch.sh PROGRAM READER [openbox]
set -u
. "$(dirname "$0")/common.sh"
[ "${3:-}" = openbox ] && start_window_manager
for i in $(seq 10 37); do
    echo "$i" > "$HOME/item $i.txt"
done
COUNT=30

places() {
    QT_QPA_PLATFORM=offscreen "$READER" --places | sort
}
# Clicks at a place of the main window, from its top left corner (inside the
# window manager's frame, where there is one).
click_at() {
    xdotool mousemove --sync --window "$(window_of '^Shadebox$')" "$1" "$2" click 1
    sleep 0.5
}

# First run: the items are added selected; a click on the view's empty lower
# left clears the selection before the quit saves it.
launch
keys ctrl+shift+n
focus 'Select items'
keys ctrl+a Return
focus '^Shadebox$'
click_at 40 300
keys ctrl+q
await_end
BEFORE=$(places) || fail "the data file cannot be read: $BEFORE"
echo "$BEFORE"
[ "$(echo "$BEFORE" | wc -l)" -eq $COUNT ] || fail "the first run did not store $COUNT items"
echo "$BEFORE" | grep -q 'selected$' && fail "the first run left items selected"

# Second run: nothing is clicked. The View menu is reached from the menu bar
# by the keyboard: the application menu's title, then three menus to the
# right, where Clean Up is the third item.
launch
keys ctrl+a
click_at 20 10
keys Right Right Right Down Down Return
keys ctrl+q
await_end
AFTER=$(places) || fail "the data file cannot be read: $AFTER"
echo "$AFTER"
[ "$(echo "$AFTER" | grep -c '	selected$')" -eq $COUNT ] || fail "Select All did not select every item"
while IFS='	' read -r title left top _; do
    old=$(echo "$BEFORE" | grep "^$title	" | cut -f2,3)
    [ "$old" != "$left	$top" ] || fail "Clean Up left $title at $left,$top"
done <<<"$AFTER"
echo "PASS"
