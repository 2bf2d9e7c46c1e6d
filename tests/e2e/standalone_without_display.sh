#!/usr/bin/env bash
# The standalone app started with no display: it must print a clear message and exit
# with a failure, not crash.
# Usage: standalone_without_display.sh <standalone app>
set -uo pipefail

app="$1"
output="$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 "$app" 2>&1)"
status=$?

if (( status != 1 )); then
    echo "FAILED: exit status $status, expected 1; output: $output"
    exit 1
fi
if ! grep -q "no display" <<<"$output"; then
    echo "FAILED: no message about the display; output: $output"
    exit 1
fi
echo "exit status 1 with: $output"
