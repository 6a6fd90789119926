#!/usr/bin/env bash
# Under a window manager (openbox), on a 1280 x 1000 screen, across scales and
# font sizes: a run at 1x with the main window moved and resized, one at 2x
# (QT_SCALE_FACTOR=2) and one at 144 dpi (QT_FONT_DPI=144), where the main
# window, Preferences, Info and View Options, all reopened where the run before
# left them, must each stand with their title bar, borders and menu bar on the
# screen, as must the zoomed main window; and one at 1x again, which must put
# the main window back exactly where the first run left it. At every scale
# Info and View Options open apart, neither covering the other. The data file
# keeps the first run's frame through the other runs.
# Usage: placement_scales.sh PROGRAM READER
set -u
SCREEN_SIZE=1280x1000
. "$(dirname "$0")/common.sh"
start_window_manager
eval "$(xdotool getdisplaygeometry --shell)"   # WIDTH, HEIGHT of the screen
SCREEN_W=$WIDTH
SCREEN_H=$HEIGHT

# The client area of a window, as "x y width height", in the screen's pixels.
client_of() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /^  Width/ {w=$NF} /^  Height/ {h=$NF} END {print x, y, w, h}'
}
# Fails unless the window's frame, title bar and borders included, lies on
# the screen.
expect_on_screen() {
    local extents x y w h l r t b
    for _ in $(seq 1 30); do
        extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ,)
        [ -n "$extents" ] && break
        sleep 0.1
    done
    [ -n "$extents" ] || fail "$2 has no frame"
    sleep 0.5   # a window placed again once its frame is known has moved by now
    read -r x y w h <<<"$(client_of "$1")"
    read -r l r t b <<<"$extents"
    echo "$2: client $x $y ${w}x$h, frame $l $r $t $b"
    [ $((x - l)) -ge 0 ] && [ $((y - t)) -ge 0 ] && [ $((x + w + r)) -le "$SCREEN_W" ] &&
        [ $((y + h + b)) -le "$SCREEN_H" ] || fail "$2 is not wholly on the screen"
}
# The whole frame of a window, title bar and borders included, as
# "x y width height".
frame_of() {
    local x y w h l r t b
    read -r x y w h <<<"$(client_of "$1")"
    read -r l r t b <<<"$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ,)"
    echo $((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))
}
# Fails when the frames of Info and View Options overlap.
expect_palettes_apart() {
    local x1 y1 w1 h1 x2 y2 w2 h2
    read -r x1 y1 w1 h1 <<<"$(frame_of "$(window_of '^Info$')")"
    read -r x2 y2 w2 h2 <<<"$(frame_of "$(window_of '^View Options$')")"
    echo "$1: Info $x1 $y1 ${w1}x$h1, View Options $x2 $y2 ${w2}x$h2"
    [ $((x1 + w1)) -le "$x2" ] || [ $((x2 + w2)) -le "$x1" ] || [ $((y1 + h1)) -le "$y2" ] ||
        [ $((y2 + h2)) -le "$y1" ] || fail "Info and View Options overlap $1"
}
frame_stored() { QT_QPA_PLATFORM=offscreen "$READER" --frame; }
open_window() {
    keys "$1"
    for _ in $(seq 1 50); do
        [ -n "$(window_of "$2")" ] && return 0
        sleep 0.1
    done
    fail "$1 opened no window '$2'"
}

# 1x: the user moves the window to the right and makes it larger.
launch
MAIN=$(window_of '^Shadebox$')
xdotool windowsize --sync "$MAIN" 700 520
xdotool windowmove --sync "$MAIN" 500 100
sleep 0.5
FIRST_CLIENT=$(client_of "$MAIN")
expect_on_screen "$MAIN" "the main window at 1x"
# Too near the right edge for Info on the right: both palettes go left of it.
open_window ctrl+i '^Info$'
expect_on_screen "$(window_of '^Info$')" "Info at 1x"
focus '^Shadebox$'
open_window ctrl+j '^View Options$'
expect_on_screen "$(window_of '^View Options$')" "View Options at 1x"
expect_palettes_apart "at 1x"
# Preferences too, to be reopened where they were at the next run.
focus '^Shadebox$'
open_window ctrl+comma '^(General|Updates)$'
expect_on_screen "$(window_of '^(General|Updates)$')" "Preferences at 1x"
keys Escape
focus '^Shadebox$'
keys ctrl+q
await_end
FIRST=$(frame_stored) || fail "no frame stored: $FIRST"
echo "stored at 1x: $FIRST"

# Every window stands on the screen, reopened where the run before left it and
# zoomed: "$1" names the run. Info and View Options reopen at launch.
expect_all_on_screen() {
    launch
    expect_on_screen "$(window_of '^Shadebox$')" "the main window at $1"
    for _ in $(seq 1 50); do
        [ -n "$(window_of '^Info$')" ] && [ -n "$(window_of '^View Options$')" ] && break
        sleep 0.1
    done
    expect_on_screen "$(window_of '^Info$')" "Info at $1"
    expect_on_screen "$(window_of '^View Options$')" "View Options at $1"
    expect_palettes_apart "at $1"
    focus '^Shadebox$'
    open_window ctrl+comma '^(General|Updates)$'
    expect_on_screen "$(window_of '^(General|Updates)$')" "Preferences at $1"
    keys Escape
    focus '^Shadebox$'
    # Window > Zoom Window, the menu's first item.
    keys alt+w Return
    expect_on_screen "$(window_of '^Shadebox$')" "the zoomed main window at $1"
    keys alt+w Return
    focus '^Shadebox$'
    keys ctrl+q
    await_end
    STORED=$(frame_stored) || fail "no frame stored: $STORED"
    echo "stored at $1: $STORED"
    [ "$STORED" = "$FIRST" ] || fail "the run at $1 changed the stored frame from $FIRST to $STORED"
}

# 2x: the screen is too small for the frame.
export QT_SCALE_FACTOR=2
expect_all_on_screen 2x
unset QT_SCALE_FACTOR
# 144 dpi: a larger font, so a taller menu bar.
export QT_FONT_DPI=144
expect_all_on_screen "144 dpi"
unset QT_FONT_DPI

# 1x again: where the first run left it.
unset QT_SCALE_FACTOR
launch
MAIN=$(window_of '^Shadebox$')
expect_on_screen "$MAIN" "the main window at 1x again"
[ "$(client_of "$MAIN")" = "$FIRST_CLIENT" ] ||
    fail "the main window came back at $(client_of "$MAIN"), not at $FIRST_CLIENT"
keys ctrl+q
await_end
THIRD=$(frame_stored)
[ "$THIRD" = "$FIRST" ] || fail "the stored frame changed from $FIRST to $THIRD"
echo "PASS"
