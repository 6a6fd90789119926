#!/usr/bin/env bash
# A command given right after a name was typed acts on the item typed, not on
# the one selected before: the letters and the command's shortcut go in one
# burst, well within the second of quiet that ends a burst by itself. In the
# list view, then in the icon view.
# Usage: typed_then_command.sh PROGRAM READER
set -u
. "$(dirname "$0")/common.sh"

# Letters, then at once a shortcut (a second call: type takes every word
# after it as text).
type_then() {
    xdotool type --delay 30 "$1"
    xdotool key "$2"
    sleep 1
}

launch
add_both   # both items are selected
keys ctrl+2
type_then al ctrl+shift+h
[ -e "$HOME/.Alpha" ] && [ -f "$HOME/beta.txt" ] || fail "the list view's Hide did not take the folder typed alone"

keys ctrl+1 ctrl+a ctrl+shift+h
[ -e "$HOME/.Alpha" ] && [ -e "$HOME/.beta.txt" ] || fail "the items were not both hidden"
# A click on empty space selects nothing; the file typed is then selected
# alone, and its burst left to end by itself.
xdotool mousemove --window "$(window_of '^Shadebox$')" 400 300 click 1
sleep 0.5
xdotool type --delay 30 be
sleep 1.5
type_then al ctrl+shift+s
[ -d "$HOME/Alpha" ] && [ -e "$HOME/.beta.txt" ] || fail "the icon view's Show did not take the folder typed alone"

keys ctrl+q
await_end
echo "PASS"
