#!/usr/bin/env bash
# The folder that holds the listed items is moved away and a symbolic link to
# another folder, holding items of the same names, is left in its place: after
# one activation of the window, Select All and Hide rename nothing in the other
# folder, nor the listed items moved away with their folder, and the items are
# drawn missing.
# Usage: folder_swapped_for_link.sh PROGRAM READER
set -u
. "$(dirname "$0")/common.sh"

launch
add_both
away_and_back   # saves the items added

OTHER=$WORK/other
mkdir -p "$OTHER/Alpha"
echo another > "$OTHER/beta.txt"
mv "$HOME" "$WORK/home moved"
ln -s "$OTHER" "$HOME"
away_and_back
keys ctrl+a
keys ctrl+shift+h
sleep 1

names() {
    ls -A "$1" | tr '\n' ' '
}
[ "$(names "$OTHER")" = "Alpha beta.txt " ] || fail "the other folder's items were renamed: $(names "$OTHER")"
[ "$(names "$WORK/home moved")" = "Alpha beta.txt " ] ||
    fail "the listed items moved away were renamed: $(names "$WORK/home moved")"

# What the hide met is told in a message over the window, closed with Return.
for _ in $(seq 1 10); do
    [ "$(xdotool search --onlyvisible --pid "$APP_PID" --name '^Shadebox$' 2>/dev/null | wc -l)" -gt 1 ] || break
    focus '^Shadebox$'
    keys Return
done
focus '^Shadebox$'
keys ctrl+q
await_end
read_looks
echo "$LOOKS" | grep -q "^beta.txt	.*	Missing	missing-picture\$" || fail "the file is not shown missing"
echo "$LOOKS" | grep -q "^Alpha	.*	Missing	missing-picture\$" || fail "the folder is not shown missing"
[ "$(names "$OTHER")" = "Alpha beta.txt " ] || fail "the other folder's items were renamed at the end"
echo "PASS"
