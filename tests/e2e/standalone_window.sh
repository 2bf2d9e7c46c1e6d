#!/usr/bin/env bash
# Starts the standalone app on a private Xvfb display, waits for its window, checks the
# window is mapped with a sensible size, and saves a screenshot of the window.
# Usage: standalone_window.sh <standalone binary> <screenshot.png>
set -euo pipefail

app="$1"
shot="$2"
mkdir -p "$(dirname "$shot")"

source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb.sh"
start_xvfb 1280x1024x24

# A private HOME keeps the app's settings away from the user's.
HOME="$work" "$app" >"$work/app.log" 2>&1 &
app_pid=$!

wait_for_window VANTORELLE || { cat "$work/app.log"; exit 1; }

sleep 2 # let it paint a few frames
info="$(xwininfo -id "$window")"
echo "$info" | grep -q "Map State: IsViewable" || { echo "window is not viewable"; echo "$info"; exit 1; }
width="$(echo "$info" | awk '/Width:/ {print $2}')"
height="$(echo "$info" | awk '/Height:/ {print $2}')"
echo "window $window is ${width}x${height}"
(( width >= 200 && height >= 150 )) || { echo "window is too small"; exit 1; }

import -display "$DISPLAY" -window "$window" "$shot"
kill -0 "$app_pid" || { echo "the app died while showing"; exit 1; }
echo "screenshot: $shot"
