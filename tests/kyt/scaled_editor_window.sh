#!/usr/bin/env bash
# Opens the scaled editor in a real X window on a private Xvfb display at 0.6x, 0.9x and
# 1.6x: checks the window's size and the zoom written to the settings file, resizes it by
# dragging its corner, and saves a screenshot of each state.
# Usage: scaled_editor_window.sh <ScaledEditorWindow binary> <screenshot folder>
set -euo pipefail

app="$1"
shots="$2"
mkdir -p "$shots"

source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb.sh"
# Tall enough for the largest zoom (1216 x 1088).
start_xvfb 1600x1200x24

fail() { echo "FAILED: $*"; [[ -n "${log:-}" && -f "$log" ]] && cat "$log"; exit 1; }

# The zoom the app stored in the settings file under the given home folder.
stored_zoom() {
    sed -n 's/.*name="zoom\.ScaledEditorWindow" val="\([^"]*\)".*/\1/p' "$1/kytworks/Window.settings" 2>/dev/null || true
}

window_size() { xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }

# Starts the app with a private HOME whose settings file holds the given zoom (none when
# empty), and waits until it reports its window ready.
start_app() {
    local stored="$1" name="$2"
    home="$work/home-$name"
    log="$work/$name.log"
    mkdir -p "$home"

    if [[ -n "$stored" ]]; then
        mkdir -p "$home/kytworks"
        printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="zoom.ScaledEditorWindow" val="%s"/>\n</PROPERTIES>\n' \
            "$stored" >"$home/kytworks/Window.settings"
    fi

    HOME="$home" "$app" >"$log" 2>&1 &
    app_pid=$!

    for _ in $(seq 100); do
        grep -q '^ready' "$log" && break
        kill -0 "$app_pid" 2>/dev/null || fail "the app exited early ($name)"
        sleep 0.1
    done
    grep -q '^ready' "$log" || fail "the app never got ready ($name)"
    grep '^ok:' "$log" | sed "s/^/  [$name] /"

    window="$(xdotool search --name '^Scaled editor$' | head -1)"
    [[ -n "$window" ]] || fail "no window named 'Scaled editor' ($name)"
}

stop_app() {
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
}

# Opening at a stored zoom: the window's size, the zoom it stores, and a screenshot.
check_opening() {
    local stored="$1" expected_size="$2" expected_zoom="$3" name="$4"
    start_app "$stored" "$name"

    local size
    size="$(window_size "$window")"
    [[ "$size" == "$expected_size" ]] || fail "$name: window is $size, expected $expected_size"
    [[ "$(stored_zoom "$home")" == "$expected_zoom" ]] || fail "$name: stored zoom '$(stored_zoom "$home")', expected $expected_zoom"
    sleep 0.5
    import -display "$DISPLAY" -window root -crop "${size}+40+30" "$shots/scaled_editor_$name.png"
    echo "$name: ${size}, zoom $expected_zoom stored, screenshot $shots/scaled_editor_$name.png"
}

check_opening 0.6 456x408 0.6 zoom_0.6
stop_app
check_opening 1.6 1216x1088 1.6 zoom_1.6
stop_app
check_opening "" 684x612 0.9 zoom_0.9

# Dragging the corner resizer grows the window at the design's aspect ratio and stores
# the new zoom, rounded to hundredths.
corner_x=$((40 + 684 - 5))
corner_y=$((30 + 612 - 5))
xdotool mousemove "$corner_x" "$corner_y" mousedown 1
for step in 1 2 3 4 5 6; do
    xdotool mousemove "$((corner_x + 25 * step))" "$((corner_y + 15 * step))"
    sleep 0.05
done
xdotool mouseup 1
sleep 0.5

size="$(window_size "$window")"
width="${size%x*}"
height="${size#*x}"
zoom="$(stored_zoom "$home")"
echo "after dragging the corner: ${size}, zoom $zoom stored"
(( width > 684 )) || fail "dragging the corner did not widen the window ($size)"
awk -v w="$width" -v h="$height" -v z="$zoom" 'BEGIN {
    aspect_ok = (h - w * 680 / 760) ^ 2 <= 1
    zoom_ok = (z - w / 760) ^ 2 <= 0.005 ^ 2 + 1e-9
    exit !(aspect_ok && zoom_ok)
}' || fail "resized to $size with zoom '$zoom': aspect ratio or stored zoom is off"
import -display "$DISPLAY" -window root -crop "${size}+40+30" "$shots/scaled_editor_dragged.png"
kill -0 "$app_pid" || fail "the app died while showing"
stop_app
