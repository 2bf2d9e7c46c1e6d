#!/usr/bin/env bash
# The real standalone app where it finds no audio device: no JACK server under the name it
# looks for, and an empty ALSA configuration, so that ALSA lists nothing even on a machine
# with a sound card. On a private Xvfb display, checks that
#   - the app does not need libjack to start (JUCE loads it when it looks for devices);
#   - the app says on standard error what to do, and shows its "No audio device..."
#     notice in the title bar;
#   - clicking the notice explains, and the explanation's first button (Return) opens
#     the audio settings;
#   - following the advice works: with a JACK server started, choosing JACK and its
#     "system" device in those settings opens the device, the app's ports appear named
#     after it, and the notice goes.
# Screenshots of each step are kept to look at.
# Usage: standalone_no_device.sh <standalone> <screenshot folder>
set -euo pipefail

app="$1"
shots="$2"
mkdir -p "$shots"

here="$(dirname "${BASH_SOURCE[0]}")"
source "$here/../support/xvfb.sh"
source "$here/no_device_notice.sh"
source "$here/../support/jack.sh" vantorelle-no-device-test
start_xvfb 1280x1024x24

fail() {
    echo "FAILED: $*"
    import -display "$DISPLAY" -window root "$shots/standalone_no_device_failed.png" 2>/dev/null || true
    for f in app.log jack.log; do
        [[ -s "$work/$f" ]] && { echo "--- $f"; cat "$work/$f"; }
    done
    exit 1
}

# wait_for_named NAME: the id of the window named NAME, within 10 s.
wait_for_named() {
    local id _
    for _ in $(seq 100); do
        id="$(xdotool search --name "^$1\$" 2>/dev/null | head -1 || true)"
        [[ -n "$id" ]] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# click_in WINDOW X Y: a click at a point of a window.
click_in() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove $((X + $2)) $((Y + $3)) click 1
    sleep 0.7
}

needed="$(readelf --dynamic "$app" | grep NEEDED || true)"
grep -q libjack <<<"$needed" && fail "the app is linked to libjack, so it cannot start without JACK installed"

: >"$work/alsa.conf"
export ALSA_CONFIG_PATH="$work/alsa.conf"
[[ "$(jack_wait --check 2>/dev/null)" == "not running" ]] || fail "a JACK server named $JACK_DEFAULT_SERVER is already running"

HOME="$work" "$app" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for_window VANTORELLE || fail "the app showed no window"
main="$window"

for _ in $(seq 50); do grep -q "^VANTORELLE: no audio device found" "$work/app.log" && break; sleep 0.1; done
hint="$(grep "^VANTORELLE: no audio device found" "$work/app.log")" || fail "no hint on standard error"
echo "standard error: $hint"
grep -q "Start JACK" <<<"$hint" && grep -q "aplay -l" <<<"$hint" || fail "the hint does not say what to do"

sleep 1
import -display "$DISPLAY" -window "$main" "$shots/standalone_no_device.png"
read -r pixels left top right bottom <<<"$(notice_box "$shots/standalone_no_device.png")"
echo "the notice's amber: $pixels pixels in ($left,$top)-($right,$bottom)"
(( pixels > 300 )) || fail "no notice in the title bar"

click_in "$main" $(( (left + right) / 2 )) $(( (top + bottom) / 2 ))
explanation="$(wait_for_named "No audio device")" || fail "clicking the notice showed no explanation"
import -display "$DISPLAY" -window root "$shots/standalone_no_device_explained.png"
xdotool key Return
settings="$(wait_for_named "Audio/MIDI Settings")" || fail "the explanation's button did not open the audio settings"
xdotool search --name "^No audio device\$" >/dev/null 2>&1 && fail "the explanation stayed open"

# Now a JACK server starts, and the user chooses it in the settings, where JUCE's dialog
# lists the device types, and then JACK's devices, in drop-down lists.
start_jack || fail "the JACK server did not start"

click_in "$settings" 300 60   # "Audio device type"
click_in "$settings" 300 110  # its second entry, JACK
click_in "$settings" 280 104  # "Output"
click_in "$settings" 220 130  # its first entry, JACK's "system"
import -display "$DISPLAY" -window root "$shots/standalone_no_device_settings.png"

wait_for_port Vantorelle:out_2 || true
ports="$(jack_lsp 2>/dev/null | grep '^Vantorelle:' || true)"
echo "the app's ports:" $ports
[[ "$ports" == $'Vantorelle:out_1\nVantorelle:out_2' ]] || fail "expected the ports Vantorelle:out_1 and out_2, found: $ports"

sleep 1 # the notice looks at the device twice a second
import -display "$DISPLAY" -window root "$shots/standalone_device_chosen.png"
import -display "$DISPLAY" -window "$main" "$work/chosen.png"
read -r pixels _ <<<"$(notice_box "$work/chosen.png")"
(( pixels == 0 )) || fail "the notice stayed with a device open"
kill -0 "$app_pid" 2>/dev/null || fail "the app died"
echo "screenshots: $shots/standalone_no_device*.png, $shots/standalone_device_chosen.png"
