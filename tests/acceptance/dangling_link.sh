#!/usr/bin/env bash
# A folder and a file without an extension are listed, each with a symbolic
# link to it whose name has no extension either, beside a file; hiding them
# all leaves the links leading nowhere, and the list view shows them. The
# program must stay idle (its CPU time barely grows) and end promptly at
# Ctrl+Q; launched again with the links still dangling, it must stay idle
# again and end promptly at SIGTERM. Each time the data file keeps the five
# items, hidden, and the names on disk stay hidden.
# Usage: dangling_link.sh PROGRAM READER
set -u
. "$(dirname "$0")/common.sh"

# Relative, as a user makes them: once their targets are hidden they lead
# nowhere.
echo "plain words" >"$HOME/notes"
ln -s Alpha "$HOME/Alpha link"
ln -s notes "$HOME/notes link"
TICKS=$(getconf CLK_TCK)

# The CPU time the program has used so far, in clock ticks (user + system).
cpu_ticks() {
    awk '{ print $14 + $15 }' "/proc/$APP_PID/stat" 2>/dev/null
}

# The program settles (saves, passes) and then uses less than a fifth of one
# core over three seconds: a loop that asks again and again takes a whole one.
expect_idle() {
    sleep 2
    kill -0 "$APP_PID" 2>/dev/null || fail "the program ended by itself ($1)"
    local before after
    before=$(cpu_ticks)
    sleep 3
    after=$(cpu_ticks)
    [ -n "$before" ] && [ -n "$after" ] || fail "the program's CPU time cannot be read ($1)"
    echo "CPU over 3 s ($1): $((after - before)) ticks of $TICKS a second"
    [ $((after - before)) -lt $((3 * TICKS / 5)) ] || fail "the program is busy while idle ($1): $((after - before)) ticks"
}

expect_hidden_on_disk() {
    [ -d "$HOME/.Alpha" ] && [ -f "$HOME/.beta.txt" ] && [ -f "$HOME/.notes" ] && [ -L "$HOME/.Alpha link" ] &&
        [ -L "$HOME/.notes link" ] || fail "the items are not hidden on disk ($1): $(ls -A "$HOME" | tr '\n' ' ')"
    for name in 'Alpha' 'Alpha link' 'beta.txt' 'notes' 'notes link'; do
        [ ! -L "$HOME/$name" ] && [ ! -e "$HOME/$name" ] || fail "'$name' remains ($1)"
    done
}

expect_listed_hidden() {
    read_looks
    for title in 'Alpha' 'Alpha link' 'beta.txt' 'notes' 'notes link'; do
        echo "$LOOKS" | grep -q "^$title	[^	]*	Invisible	" || fail "'$title' is not listed hidden ($1)"
    done
    [ "$(echo "$LOOKS" | wc -l)" -eq 5 ] || fail "the list does not hold the five items ($1)"
}

# First run: the five items added, all hidden, the list view shown.
launch
add_both
keys ctrl+a
keys ctrl+shift+h
keys ctrl+2
expect_hidden_on_disk "after hiding"
expect_idle "after hiding, in the list view"
focus '^Shadebox$'
keys ctrl+q
await_end 10 "Ctrl+Q"
expect_hidden_on_disk "after the first run"
expect_listed_hidden "after the first run"

# Second run: the link still leads nowhere as the list is read back.
launch
expect_idle "after a launch"
kill -TERM "$APP_PID"
await_end 10 "SIGTERM"
expect_hidden_on_disk "after the second run"
expect_listed_hidden "after the second run"
echo "PASS"
