#!/usr/bin/env bash
# Hides a folder and a file through the program's menus, quits, relaunches,
# shows them again and quits: the names on disk and the data file must follow.
# Then, while the program runs, the file is moved to another folder: the next
# watch pass must show it missing, in the icon view and in the list.
# Usage: hide_restart.sh PROGRAM READER
set -u
PROGRAM=$1
READER=$2
WORK=$(mktemp -d)
export HOME=$WORK/home
export XDG_DATA_HOME=$WORK/xdg/data
export XDG_CONFIG_HOME=$WORK/xdg/config
export XDG_CACHE_HOME=$WORK/xdg/cache
export XDG_RUNTIME_DIR=$WORK/xdg/runtime
mkdir -p "$HOME/Alpha" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
echo hello > "$HOME/beta.txt"
unset QT_QPA_PLATFORM
LOG=$WORK/program.log
XVFB_PID=
APP_PID=
OTHER_PID=

cleanup() {
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null
    [ -n "$OTHER_PID" ] && kill "$OTHER_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    echo "--- program output"
    cat "$LOG" 2>/dev/null
    local shot=${TMPDIR:-/tmp}/hide_restart_failure.xwd
    xwd -root -display "$DISPLAY" -out "$shot" 2>/dev/null && echo "screenshot: $shot"
    echo "--- files in home"
    ls -la "$HOME"
    exit 1
}

# A display of our own.
for n in $(seq 90 130); do
    if [ ! -e /tmp/.X$n-lock ]; then
        Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
        XVFB_PID=$!
        export DISPLAY=:$n
        sleep 1
        if kill -0 "$XVFB_PID" 2>/dev/null; then break; fi
        XVFB_PID=
    fi
done
[ -n "$XVFB_PID" ] || fail "no display"

# Waits for a window of the program whose title matches $1 and focuses it.
focus() {
    local id
    for _ in $(seq 1 100); do
        id=$(xdotool search --onlyvisible --pid "$APP_PID" --name "$1" 2>/dev/null | tail -1)
        if [ -n "$id" ]; then
            xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id"
            sleep 0.5
            return 0
        fi
        kill -0 "$APP_PID" 2>/dev/null || fail "the program ended while waiting for '$1'"
        sleep 0.2
    done
    fail "no window '$1'"
}

launch() {
    "$PROGRAM" >>"$LOG" 2>&1 &
    APP_PID=$!
    focus '^Shadebox$'
}

# Waits for the program to end by itself.
await_end() {
    for _ in $(seq 1 100); do
        kill -0 "$APP_PID" 2>/dev/null || { wait "$APP_PID"; APP_PID=; return 0; }
        sleep 0.2
    done
    fail "the program did not quit"
}

keys() {
    xdotool key --clearmodifiers --delay 150 "$@"
    sleep 0.5
}

# First run: add both items through the chooser, hide them, quit.
launch
keys ctrl+shift+n
focus 'Select items'
keys Down shift+Down Return
focus '^Shadebox$'
keys ctrl+shift+h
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

# Another program's window, to take the focus from the main window and give it
# back: each activation of the main window starts a watch pass.
xlogo >/dev/null 2>&1 &
OTHER_PID=$!
away_and_back() {
    local other
    for _ in $(seq 1 50); do
        other=$(xdotool search --onlyvisible --name '^xlogo$' 2>/dev/null | tail -1)
        [ -n "$other" ] && break
        sleep 0.2
    done
    [ -n "$other" ] || fail "no other window to switch to"
    xdotool windowactivate --sync "$other" 2>/dev/null || xdotool windowfocus --sync "$other"
    sleep 0.5
    focus '^Shadebox$'
    sleep 1
}

# Third run: the first pass saves what the launch set up; the file then goes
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
LOOKS=$(QT_QPA_PLATFORM=offscreen "$READER" --looks) || fail "the data file cannot be read: $LOOKS"
echo "$LOOKS"
echo "$LOOKS" | grep -q "^beta.txt	.*	Missing	missing-picture\$" || fail "the moved file is not shown missing"
echo "$LOOKS" | grep -q "^Alpha	$HOME/Alpha	Visible	item-picture\$" || fail "the folder in place is not shown as it is"
echo "PASS"
