#!/usr/bin/env bash
# Works the front panel of the real standalone app through real X input at zoom 0.9 and
# 1.6: clicks the power lever, the channel dial and the display switch and drags the
# size knob with xdotool, then closes the window as a window manager would and checks
# the parameter values the app saved on quitting. Screenshots before and after each run
# are kept to look at.
# Usage: front_panel.sh <standalone> <close_window> <saved-parameters> <screenshot folder>
set -euo pipefail

app="$1"
close_window="$2"
saved_parameters="$3"
shots="$4"
mkdir -p "$shots"

source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb.sh"
start_xvfb 1600x1200x24

fail() { echo "FAILED: $*"; [[ -n "${log:-}" && -f "$log" ]] && cat "$log"; exit 1; }

# The screen point of a design point (x, y), given the editor's screen origin and zoom.
at() { awk -v x="$1" -v y="$2" -v ox="$origin_x" -v oy="$origin_y" -v z="$zoom" \
           'BEGIN { printf "%d %d\n", ox + x * z + 0.5, oy + y * z + 0.5 }'; }

run_at_zoom() {
    zoom="$1"
    local home="$work/home-$zoom"
    log="$work/app-$zoom.log"
    mkdir -p "$home/kytworks"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="zoom.Vantorelle" val="%s"/>\n</PROPERTIES>\n' \
        "$zoom" >"$home/kytworks/Window.settings"

    HOME="$home" "$app" >"$log" 2>&1 &
    app_pid=$!

    wait_for_window VANTORELLE || fail "zoom $zoom: the app showed no window"
    sleep 2 # past the switch-on

    # The editor fills the window inside its resizable border; what the app adds above it
    # (its title bar, a notice that its input is muted) pushes it down to the bottom.
    local info width height editor_width editor_height
    info="$(xwininfo -id "$window")"
    width="$(awk '/Width:/ {print $2}' <<<"$info")"
    height="$(awk '/Height:/ {print $2}' <<<"$info")"
    editor_width="$(awk -v z="$zoom" 'BEGIN { printf "%d", 760 * z + 0.5 }')"
    editor_height="$(awk -v z="$zoom" 'BEGIN { printf "%d", 680 * z + 0.5 }')"
    local border=$(( (width - editor_width) / 2 ))
    (( border >= 0 && border <= 8 && width == editor_width + 2 * border )) \
        || fail "zoom $zoom: window is $width wide, the editor should be $editor_width"
    origin_x="$(( $(awk '/Absolute upper-left X:/ {print $4}' <<<"$info") + border ))"
    origin_y="$(( $(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info") + height - border - editor_height ))"
    echo "zoom $zoom: window ${width}x${height}, editor at $origin_x,$origin_y"

    import -display "$DISPLAY" -window "$window" "$shots/front_panel_${zoom}_before.png"

    xdotool mousemove $(at 103 633) click 1 # power lever: off
    sleep 0.2
    xdotool mousemove $(at 575 632) click 1 # channel dial: 1 -> 2
    sleep 0.2
    xdotool mousemove $(at 674 633) click 1 # display switch: WAVE -> X-Y
    sleep 0.2

    # The size knob, 40 design units up: 2.3 of its steps of 17.5, so two steps.
    xdotool mousemove $(at 205 632) mousedown 1
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $(at 205 $((632 - 5 * step)))
        sleep 0.05
    done
    xdotool mouseup 1
    sleep 1

    import -display "$DISPLAY" -window "$window" "$shots/front_panel_${zoom}_after.png"

    # Up to 30 s: a loaded CI machine once took more than 10 s to see the app out.
    "$close_window" "$window" || fail "could not ask the window to close"
    for _ in $(seq 300); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$app_pid" 2>/dev/null && fail "the app did not quit when its window was closed"
    app_pid=""

    local saved
    saved="$("$saved_parameters" "$home/.config/VANTORELLE.settings")" || fail "no saved state"
    echo "$saved" | sed "s/^/  [zoom $zoom] /"
    local expected
    for expected in size=6 sweep=3 bright=4 focus=4 hold=0 channel=1 display=1 power=0; do
        local id="${expected%%=*}"
        local value
        value="$(sed -n "s/^$id=//p" <<<"$saved")"
        awk -v a="$value" -v b="${expected#*=}" 'BEGIN { exit !(a != "" && a + 0 == b + 0) }' \
            || fail "zoom $zoom: $id is '$value', expected ${expected#*=}"
    done
}

run_at_zoom 0.9
run_at_zoom 1.6
echo "every control did what it should at both zooms; screenshots in $shots"
