#!/usr/bin/env bash
# A click changes the window's state, and the next activation must still look
# at the disk: after one activation an item renamed outside the program is
# listed under its new name and an item moved away is drawn missing, and the
# data file saved after that pass says so, in the icon view and then in the list.
# Usage: watch_after_click.sh PROGRAM READER
set -u
. "$(dirname "$0")/common.sh"

launch
add_both
away_and_back   # saves the items added

# Alpha renamed and beta.txt moved while the selection changes: the pass of
# the next activation finds an unsaved state and the items changed on disk.
keys ctrl+a
mv "$HOME/Alpha" "$HOME/Alpha renamed"
mkdir -p "$HOME/Elsewhere"
mv "$HOME/beta.txt" "$HOME/Elsewhere/beta.txt"
away_and_back

looks() {
    QT_QPA_PLATFORM=offscreen "$READER" --looks --stored
}
expect_looks() {
    local got
    for _ in $(seq 1 25); do
        got=$(looks) && echo "$got" | grep -q "^Alpha renamed	$HOME/Alpha renamed	Visible	item-picture	$HOME/Alpha renamed\$" &&
            echo "$got" | grep -q "^beta.txt	.*	Missing	missing-picture	" && { echo "$got"; return 0; }
        sleep 0.2
    done
    echo "$got"
    fail "$1"
}
expect_looks "one activation did not show the renamed item and the missing one"

# The list view shows and saves the same.
keys ctrl+2
away_and_back
expect_looks "the list view lost what the pass found"
keys ctrl+q
await_end
echo "PASS"
