#!/usr/bin/env bash
# Opens the built LV2 with its own editor in a real LV2 host, jalv.gtk3, running on a
# JACK server without audio hardware on a private Xvfb display. Checks that the host
# embeds the whole panel at the first-time zoom (684 x 612), that it is our artwork
# that shows, and saves a screenshot of the host's window.
# Usage: jalv_window.sh <folder holding the .lv2 bundle> <plug-in URI> <screenshot.png>
set -euo pipefail

lv2_folder="$1"
uri="$2"
shot="$3"
mkdir -p "$(dirname "$shot")"

source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb.sh"
start_xvfb 1280x1024x24

fail() { echo "FAILED: $*"; cat "$work/jack.log" "$work/jalv.log" 2>/dev/null || true; exit 1; }

source "$(dirname "${BASH_SOURCE[0]}")/../support/jack.sh" vantorelle-test
start_jack || fail "the JACK server did not start"

# A private HOME holds no stored zoom, so the editor opens at 0.9x.
HOME="$work" LV2_PATH="$lv2_folder" jalv.gtk3 "$uri" >"$work/jalv.log" 2>&1 &
app_pid=$!

wait_for_window VANTORELLE || fail "jalv showed no window"
sleep 2 # let the editor open and paint

# The plug-in's own window is the innermost one the host embeds.
tree="$(xwininfo -tree -id "$window")"
echo "$tree" | grep -E '[0-9]+x[0-9]+\+' | sed 's/^/  /'
editor="$(echo "$tree" | awk '/ 684x612\+/ {id = $1} END {print id}')"
[[ -n "$editor" ]] || fail "no embedded window of 684x612 in the host's window"

import -display "$DISPLAY" -window "$window" "$shot"
panel="$work/panel.png"
import -display "$DISPLAY" -window "$editor" "$panel"

# The amber stripe along the panel's foot, at design (380, 667) scaled by 0.9.
stripe="$(convert "$panel" -format '%[hex:p{342,600}]' info:)"
echo "embedded editor $editor: the panel's stripe is #$stripe"
red=$((16#${stripe:0:2})); green=$((16#${stripe:2:2})); blue=$((16#${stripe:4:2}))
(( red > 180 && green > 100 && green < 170 && blue < 80 )) \
    || fail "the embedded window does not show the panel (stripe colour #$stripe)"
kill -0 "$app_pid" || fail "jalv died while showing the editor"
echo "screenshot: $shot"
