#!/bin/sh
# A private session bus with the accessibility bus on it, as a desktop session
# has, for a program and an accessibility listener run beside it; the user's
# own buses are never touched.
#
# Sourced: atspi_session_start starts both and exports DBUS_SESSION_BUS_ADDRESS
# (and the variables that make Qt talk to the bus whatever the desktop says);
# atspi_session_stop ends them. Run: "atspi_session.sh COMMAND ARGS..." runs
# the command inside such a session and exits with its status.
ATSPI_BUS_LAUNCHER=${ATSPI_BUS_LAUNCHER:-/usr/libexec/at-spi-bus-launcher}
ATSPI_SESSION_BUS_PID=
ATSPI_LAUNCHER_PID=

atspi_session_start() {
    local reply
    [ -x "$ATSPI_BUS_LAUNCHER" ] || { echo "no $ATSPI_BUS_LAUNCHER (at-spi2-core)" >&2; return 1; }
    reply=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || return 1
    DBUS_SESSION_BUS_ADDRESS=$(echo "$reply" | sed -n 1p)
    ATSPI_SESSION_BUS_PID=$(echo "$reply" | sed -n 2p)
    export DBUS_SESSION_BUS_ADDRESS
    "$ATSPI_BUS_LAUNCHER" --launch-immediately >/dev/null 2>&1 &
    ATSPI_LAUNCHER_PID=$!
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
    # Ready once the launcher answers with the address of the accessibility bus.
    for _ in $(seq 1 100); do
        dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null |
            grep -q 'unix:' && return 0
        kill -0 "$ATSPI_LAUNCHER_PID" 2>/dev/null || break
        sleep 0.1
    done
    echo "the accessibility bus did not start" >&2
    atspi_session_stop
    return 1
}

atspi_session_stop() {
    [ -n "$ATSPI_LAUNCHER_PID" ] && kill "$ATSPI_LAUNCHER_PID" 2>/dev/null
    [ -n "$ATSPI_SESSION_BUS_PID" ] && kill "$ATSPI_SESSION_BUS_PID" 2>/dev/null
    ATSPI_LAUNCHER_PID=
    ATSPI_SESSION_BUS_PID=
}

# Run rather than sourced: the running script is this one.
if [ "$(basename -- "$0")" = atspi_session.sh ]; then
    [ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }
    atspi_session_start || exit 1
    "$@"
    status=$?
    atspi_session_stop
    exit $status
fi
