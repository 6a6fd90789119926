#!/usr/bin/env bash
# Hides a folder and a file through the program's menus, quits, relaunches,
# shows them again and quits: the names on disk and the data file must follow.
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
echo "PASS"
