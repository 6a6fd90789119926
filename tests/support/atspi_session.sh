#!/bin/sh
# A private session bus with the accessibility bus on it, as a desktop
# session has, for a program whose accessibility Qt turns on over AT-SPI
# (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, QT_ACCESSIBILITY=1) and a listener
# (atspi_listener.py) beside it.
#
# Sourced:   . tests/support/atspi_session.sh
#            atspi_session_start   # exports the bus and the switches
#            ...
#            atspi_session_stop
# Wrapping:  tests/support/atspi_session.sh COMMAND [ARG...]
#            runs the command in such a session and ends the session after
#            it, with the command's exit status.

ATSPI_LAUNCHER=/usr/libexec/at-spi-bus-launcher

atspi_session_start() {
    ATSPI_SESSION_DIR=$(mktemp -d) || return 1
    dbus-daemon --session --fork --print-address=1 --print-pid=1 >"$ATSPI_SESSION_DIR/bus" || return 1
    DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p "$ATSPI_SESSION_DIR/bus")
    ATSPI_BUS_PID=$(sed -n 2p "$ATSPI_SESSION_DIR/bus")
    export DBUS_SESSION_BUS_ADDRESS
    "$ATSPI_LAUNCHER" --launch-immediately >/dev/null 2>&1 &
    ATSPI_LAUNCHER_PID=$!
    # The accessibility bus answers once the launcher has started it.
    for _ in $(seq 1 100); do
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
            >/dev/null 2>&1 && break
        sleep 0.1
    done
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null 2>&1 || return 1
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
}

atspi_session_stop() {
    [ -n "$ATSPI_LAUNCHER_PID" ] && kill "$ATSPI_LAUNCHER_PID" 2>/dev/null && wait "$ATSPI_LAUNCHER_PID" 2>/dev/null
    [ -n "$ATSPI_BUS_PID" ] && kill "$ATSPI_BUS_PID" 2>/dev/null
    [ -n "$ATSPI_SESSION_DIR" ] && rm -rf "$ATSPI_SESSION_DIR"
    ATSPI_LAUNCHER_PID= ATSPI_BUS_PID= ATSPI_SESSION_DIR=
}

case "$0" in
*atspi_session.sh)
    [ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARG...]" >&2; exit 2; }
    atspi_session_start || { echo "atspi_session: no accessibility bus" >&2; atspi_session_stop; exit 1; }
    "$@"
    status=$?
    atspi_session_stop
    exit $status
    ;;
esac
