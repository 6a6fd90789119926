#!/usr/bin/env bash
# In the icon view, where the program starts, a key acts on the item it
# reaches: after Add Items (which selects every item added) or Select All, a
# typed name or an arrow leaves that item alone selected, so that Hide hides
# it alone and Delete takes it alone out of the list.
# Usage: key_after_select_all.sh PROGRAM READER
set -u
. "$(dirname "$0")/common.sh"

mkdir -p "$HOME/Charlie" "$HOME/Delta"
echo echo >"$HOME/echo.txt"
ALL="Alpha beta.txt Charlie Delta echo.txt"

# The titles the data file holds, one a line, sorted.
listed() {
    QT_QPA_PLATFORM=offscreen "$READER" | cut -f 1 | sort
}

launch
add_both   # the chooser's Select All takes every item of the home folder
xdotool type --delay 30 ch
sleep 1.5
keys ctrl+shift+h
[ "$(hidden)" = "Charlie" ] || fail "typed after Add Items, Hide hid: $(hidden | tr '\n' ' ')"

# Charlie, still selected alone, is shown again: each item now can be hidden.
keys ctrl+shift+s
[ -z "$(hidden)" ] || fail "Show left hidden: $(hidden | tr '\n' ' ')"
keys ctrl+a Right
keys ctrl+shift+h
[ "$(hidden | wc -l)" -eq 1 ] || fail "an arrow after Select All, then Hide, hid: $(hidden | tr '\n' ' ')"

keys ctrl+a
xdotool type --delay 30 de
keys Delete
sleep 1
LISTED=$(listed)
[ "$(echo "$LISTED" | wc -l)" -eq 4 ] && ! echo "$LISTED" | grep -qx Delta ||
    fail "Delete after Select All and a typed name left: $(echo "$LISTED" | tr '\n' ' ')"

keys ctrl+a End Delete
sleep 1
[ "$(listed | wc -l)" -eq 3 ] || fail "End after Select All, then Delete, left: $(listed | tr '\n' ' ')"

keys ctrl+q
await_end
echo "PASS"
