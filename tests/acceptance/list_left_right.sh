#!/usr/bin/env bash
# Left and Right in the list view move no selection, as in Qt's own lists:
# right after Add Items (which selects every item added) and after Select All
# in a list already in use, Left and Right then Hide hide the same items, all
# of them. With "openbox" as third argument, under a window manager.
# Usage: list_left_right.sh PROGRAM READER [openbox]
set -u
. "$(dirname "$0")/common.sh"
[ "${3:-}" = openbox ] && start_window_manager

mkdir -p "$HOME/Charlie" "$HOME/Delta"
echo echo >"$HOME/echo.txt"
ALL="Alpha beta.txt Charlie Delta echo.txt"

launch
keys ctrl+2
add_both   # the chooser's Select All takes every item of the home folder
keys Left Right ctrl+shift+h
AFTER_ADD=$(hidden | tr '\n' ' ')
keys ctrl+shift+s
[ -z "$(hidden)" ] || fail "Show left hidden: $(hidden | tr '\n' ' ')"

# The list in use: an item typed, hidden and shown again.
xdotool type --delay 100 delta
keys ctrl+shift+h ctrl+shift+s
[ -z "$(hidden)" ] || fail "Show left hidden: $(hidden | tr '\n' ' ')"
keys ctrl+a Left Right ctrl+shift+h
AFTER_SELECT_ALL=$(hidden | tr '\n' ' ')

[ "$AFTER_ADD" = "$AFTER_SELECT_ALL" ] ||
    fail "Left and Right then Hide hid \"$AFTER_ADD\" after Add Items, \"$AFTER_SELECT_ALL\" after Select All"
[ "$AFTER_ADD" = "Alpha beta.txt Charlie Delta echo.txt " ] || fail "Left and Right moved the selection: Hide hid $AFTER_ADD"

keys ctrl+q
await_end
echo "PASS"
