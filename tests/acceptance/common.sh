# Shared by the end-to-end scripts: a private home with a folder "Alpha" and a
# file "beta.txt", a virtual display of our own, and the steps that drive the
# program on it. The sourcing script's arguments are the program and the
# reader of the data file.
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
# No session bus: without an address, the D-Bus library forks a launcher of
# its own, and a child forked from the sanitized program can stay spinning on
# a lock another thread held at the fork, the program never showing its window.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/no-bus
echo hello > "$HOME/beta.txt"
unset QT_QPA_PLATFORM
LOG=$WORK/program.log
XVFB_PID=
APP_PID=
OTHER_PID=
WM_PID=

cleanup() {
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null
    [ -n "$OTHER_PID" ] && kill "$OTHER_PID" 2>/dev/null
    [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    echo "--- program output"
    cat "$LOG" 2>/dev/null
    local shot=${TMPDIR:-/tmp}/$(basename "$0" .sh)_failure.xwd
    xwd -root -display "$DISPLAY" -out "$shot" 2>/dev/null && echo "screenshot: $shot"
    echo "--- files in home"
    ls -la "$HOME"
    exit 1
}

# A display of our own. The server takes the first free number and writes it
# once it takes connections, so that scripts run side by side never share a
# number, and a loaded machine never starts the program before its display.
# Two servers started at the same moment may both take one number, and the
# one that loses it ends: the display is started again until one answers. A
# script that sets SCREEN_SIZE ("1280x1000") before sourcing gets a screen of
# that size. The server never resets: by default it starts over each time its
# last client leaves, as the check that it answers does, and on a loaded
# machine the next client (the window manager, the program) came while it
# did and was refused.
start_display() {
    : >"$WORK/display"
    Xvfb -displayfd 3 -screen 0 "${SCREEN_SIZE:-1280x1024}x24" -nolisten tcp -noreset 3>"$WORK/display" >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 1 300); do
        [ -s "$WORK/display" ] && break
        kill -0 "$XVFB_PID" 2>/dev/null || break
        sleep 0.1
    done
    n=$(head -n 1 "$WORK/display" 2>/dev/null)
    [ -n "$n" ] && kill -0 "$XVFB_PID" 2>/dev/null && xdpyinfo -display ":$n" >/dev/null 2>&1
}
for _ in 1 2 3; do
    start_display && break
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
    n=
done
[ -n "$n" ] || fail "no display"
export DISPLAY=:$n

# A window manager on the display, for the scripts where stacking, frames and
# minimising are the point; the program is started once it manages windows.
start_window_manager() {
    openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
    WM_PID=$!
    for _ in $(seq 1 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        kill -0 "$WM_PID" 2>/dev/null || break
        sleep 0.1
    done
    fail "no window manager: $(cat "$WORK/openbox.log")"
}

# The id of the program's shown window whose title matches $1, empty when none.
# Only a top-level window has its title in WM_NAME: the search also finds the
# windows inside it, and others by their class.
window_of() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$APP_PID" --name "$1" 2>/dev/null); do
        xprop -id "$id" WM_NAME 2>/dev/null | sed -n 's/^WM_NAME([A-Z0-9_]*) = "\(.*\)"$/\1/p' | grep -qE "$1" &&
            echo "$id"
    done | tail -1
}

# Waits for a window of the program whose title matches $1 and focuses it.
focus() {
    local id
    for _ in $(seq 1 100); do
        id=$(window_of "$1")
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

# Waits for the program to end by itself: within 20 s, or within the seconds
# given after what asked it to ("await_end 10 Ctrl+Q").
await_end() {
    local seconds=${1:-20}
    for _ in $(seq 1 $((seconds * 10))); do
        kill -0 "$APP_PID" 2>/dev/null || { wait "$APP_PID"; APP_PID=; return 0; }
        sleep 0.1
    done
    fail "the program did not quit${2:+ within $seconds s of $2}"
}

# The items named in $ALL that are hidden on disk, by name.
hidden() {
    local name
    for name in $ALL; do
        [ -e "$HOME/.$name" ] && echo "$name"
    done
}

keys() {
    xdotool key --clearmodifiers --delay 150 "$@"
    sleep 0.5
}

# Adds both items through the chooser.
add_both() {
    keys ctrl+shift+n
    focus 'Select items'
    # The chooser opens at home, where Alpha and beta.txt are all there is.
    keys ctrl+a Return
    focus '^Shadebox$'
}

# Adds both items and hides them with the menu command.
add_both_and_hide() {
    add_both
    keys ctrl+shift+h
}

# Reads the looks the data file keeps into LOOKS, one item a line (title,
# path, status, picture), and prints them.
read_looks() {
    LOOKS=$(QT_QPA_PLATFORM=offscreen "$READER" --looks "$@") || fail "the data file cannot be read: $LOOKS"
    echo "$LOOKS"
}

# Another program's window, to take the focus from the main window and give it
# back: each activation of the main window starts a watch pass.
away_and_back() {
    if [ -z "$OTHER_PID" ]; then
        xlogo >/dev/null 2>&1 &
        OTHER_PID=$!
    fi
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
