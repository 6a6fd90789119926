#!/usr/bin/env bash
# Hides a folder and a file through the program's menus, quits, relaunches,
# shows them again and quits: the names on disk and the data file must follow.
# Then, while the program runs, the file is moved to another folder: the next
# watch pass must show it missing, in the icon view and in the list.
# Usage: hide_restart.sh PROGRAM READER
set -u
. "$(dirname "$0")/common.sh"

# First run: add both items through the chooser, hide them, quit.
launch
add_both_and_hide
keys ctrl+q
await_end
[ -e "$HOME/.Alpha" ] && [ -e "$HOME/.beta.txt" ] || fail "the items were not hidden"
[ ! -e "$HOME/Alpha" ] && [ ! -e "$HOME/beta.txt" ] || fail "plain names remain after hiding"

# Second run: the items come back from the data file; show them, quit.
launch
keys ctrl+a
keys ctrl+shift+s
keys ctrl+q
await_end
[ -d "$HOME/Alpha" ] && [ -f "$HOME/beta.txt" ] || fail "the items were not shown again"
[ ! -e "$HOME/.Alpha" ] && [ ! -e "$HOME/.beta.txt" ] || fail "hidden names remain after showing"

ITEMS=$(QT_QPA_PLATFORM=offscreen "$READER") || fail "the data file cannot be read: $ITEMS"
echo "$ITEMS"
echo "$ITEMS" | grep -q "$HOME/Alpha\$" || fail "the data file lacks the folder"
echo "$ITEMS" | grep -q "$HOME/beta.txt\$" || fail "the data file lacks the file"

# Third run: what the launch set up is saved after the first pass; the file then goes
# to another folder, and the next pass finds it missing. The list view is
# shown, and quitting saves the look the program gave the item.
launch
away_and_back
mkdir -p "$HOME/Elsewhere"
mv "$HOME/beta.txt" "$HOME/Elsewhere/beta.txt"
away_and_back
keys ctrl+2
keys ctrl+q
await_end
read_looks
echo "$LOOKS" | grep -q "^beta.txt	.*	Missing	missing-picture\$" || fail "the moved file is not shown missing"
echo "$LOOKS" | grep -q "^Alpha	$HOME/Alpha	Visible	item-picture\$" || fail "the folder in place is not shown as it is"
echo "PASS"
