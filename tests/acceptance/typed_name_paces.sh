#!/usr/bin/env bash
# A name typed one key at a time at an ordinary pace, 150 ms and 300 ms a
# key, right after Select All, selects its item alone in either view: Hide
# then hides that item alone. Each letter searches the name typed so far; a
# second of quiet, not a fixed time after the first letter, ends the name.
# With "openbox" as third argument, under a window manager.
# Usage: typed_name_paces.sh PROGRAM READER [openbox]
set -u
. "$(dirname "$0")/common.sh"
[ "${3:-}" = openbox ] && start_window_manager

# Names that share their first letters with others, so that a name cut short
# or split in two reaches another item.
mkdir -p "$HOME/Charlie" "$HOME/Charter" "$HOME/Delta"
echo echo >"$HOME/echo.txt"
ALL="Alpha beta.txt Charlie Charter Delta echo.txt"

launch
add_both   # the chooser's Select All takes every item of the home folder
for view in 1 2; do
    keys "ctrl+$view"
    for delay in 150 300; do
        keys ctrl+a
        xdotool type --delay "$delay" charlie
        keys ctrl+shift+h
        [ "$(hidden)" = "Charlie" ] ||
            fail "view $view, $delay ms a key: Hide after the typed name hid: $(hidden | tr '\n' ' ')"
        # Charlie, still selected alone, is shown again.
        keys ctrl+shift+s
        [ -z "$(hidden)" ] || fail "Show left hidden: $(hidden | tr '\n' ' ')"
    done
done

keys ctrl+q
await_end
echo "PASS"
