#!/usr/bin/env bash
# The run on a machine without a display: scripts/headless.sh starts the
# program on a virtual X server and prints how other programs reach it. Each
# printed command is run as printed, from a shell that knows no display: the
# picture must be taken and the program's window found. Ctrl+C (SIGINT to the
# run's process group, as a terminal sends it) must end the program and the
# server.
# Usage: headless_commands.sh PROGRAM
set -u
PROGRAM=$1
SCRIPT=$(cd "$(dirname "$0")/../../scripts" && pwd)/headless.sh
WORK=$(mktemp -d)
RUN_PID=
cleanup() {
    [ -n "$RUN_PID" ] && kill -KILL -- "-$RUN_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    echo "--- what the run printed"
    cat "$WORK/printed" 2>/dev/null
    exit 1
}

export HOME=$WORK/home XDG_DATA_HOME=$WORK/xdg/data XDG_CONFIG_HOME=$WORK/xdg/config
export XDG_CACHE_HOME=$WORK/xdg/cache XDG_RUNTIME_DIR=$WORK/xdg/runtime
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM XAUTHORITY

# Its own process group, as a command typed in a terminal has; started from
# a subshell, so that it is not left a zombie of ours when it ends.
(setsid bash "$SCRIPT" "$PROGRAM" >"$WORK/printed" 2>&1 </dev/null & echo $! >"$WORK/pid")
RUN_PID=$(cat "$WORK/pid")
for _ in $(seq 1 150); do
    grep -q '^Press Ctrl+C' "$WORK/printed" 2>/dev/null && break
    sleep 0.2
done
grep -q '^Press Ctrl+C' "$WORK/printed" || fail "no message"

# The example lines, without their notes in brackets.
mapfile -t commands < <(sed -n 's/^  \(.*[^ ]\) *  (.*)$/\1/p' "$WORK/printed")
[ "${#commands[@]}" -eq 2 ] || fail "expected two example commands"
mkdir -p "$WORK/shell"
cd "$WORK/shell"
run_printed() { env -u DISPLAY -u XAUTHORITY bash -c "$1"; }
for command in "${commands[@]}"; do
    case "$command" in
    *xwd*)
        run_printed "$command" || fail "'$command' failed"
        [ -s shadebox.xwd ] || fail "'$command' took no picture"
        ;;
    *xdotool*)
        found=
        for _ in $(seq 1 100); do
            found=$(run_printed "$command" 2>/dev/null) && [ -n "$found" ] && break
            kill -0 "$RUN_PID" 2>/dev/null || fail "the run ended"
            sleep 0.2
        done
        [ -n "$found" ] || fail "'$command' found no window"
        ;;
    *) fail "unexpected command '$command'" ;;
    esac
done

# Ctrl+C ends the program and the server; the key goes with them.
key=$(sed -n 's/^  XAUTHORITY=\([^ ]*\) .*/\1/p' "$WORK/printed" | head -n 1)
display=$(sed -n 's/^  XAUTHORITY=[^ ]* DISPLAY=\([^ ]*\) .*/\1/p' "$WORK/printed" | head -n 1)
kill -INT -- "-$RUN_PID"
for _ in $(seq 1 100); do
    kill -0 "$RUN_PID" 2>/dev/null || break
    sleep 0.2
done
kill -0 "$RUN_PID" 2>/dev/null && fail "Ctrl+C did not end the run"
RUN_PID=
[ ! -e "/tmp/.X11-unix/X${display#:}" ] || fail "the server of $display is still there"
[ ! -e "$key" ] || fail "the key $key is left behind"
echo "PASS"
