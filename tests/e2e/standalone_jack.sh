#!/usr/bin/env bash
# The real standalone app on a JACK server without audio hardware (JACK's dummy back end),
# on a private Xvfb display, set up as a user leaves it: JACK chosen in its audio settings
# and its input unmuted. Checks that
#   - it joins the server as a client named after the app, with its ports connected to
#     the server's (dummy) hardware ports, and without the no-device notice;
#   - a known signal played into its inputs comes back from its outputs bit for bit
#     (jack-passthrough, a JACK client of the test's own, plays and records);
#   - the signal shows on the tube: a screenshot while it plays differs from one of
#     silence by far more than two screenshots of silence differ.
# Usage: standalone_jack.sh <standalone> <jack-passthrough> <screenshot folder>
set -euo pipefail

app="$1"
passthrough="$2"
shots="$3"
mkdir -p "$shots"

here="$(dirname "${BASH_SOURCE[0]}")"
source "$here/../support/xvfb.sh"
source "$here/no_device_notice.sh"
source "$here/../support/jack.sh" vantorelle-standalone-test
start_xvfb 1280x1024x24

fail() {
    echo "FAILED: $*"
    for f in jack.log app.log passthrough.log; do
        [[ -s "$work/$f" ]] && { echo "--- $f"; cat "$work/$f"; }
    done
    exit 1
}

# The server runs synchronously, waiting for every client to finish each period before
# the next (for up to 10 s): on a busy machine, a late client then delays the dummy back
# end instead of losing a period of the signal.
start_jack --sync --timeout 10000 || fail "the JACK server did not start"

# The settings a user leaves after choosing JACK and its "system" device in the app's
# audio settings and unticking "Mute audio input" (JUCE's standalone keeps them in
# ~/.config/<plug-in name>.settings).
home="$work/home"
mkdir -p "$home/.config"
cat >"$home/.config/VANTORELLE.settings" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"/>
  </VALUE>
  <VALUE name="shouldMuteInput" val="0"/>
</PROPERTIES>
EOF

HOME="$home" "$app" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for_window VANTORELLE || fail "the app showed no window"

# Its ports, named after the app, each connected to the server's hardware port.
wait_for_port Vantorelle:out_2 || true
ports="$(jack_lsp 2>/dev/null | grep -v '^system:' || true)"
echo "the app's ports:" $ports
[[ "$ports" == $'Vantorelle:in_1\nVantorelle:in_2\nVantorelle:out_1\nVantorelle:out_2' ]] \
    || fail "expected the ports Vantorelle:in_1, in_2, out_1 and out_2, found: $ports"
for pair in in_1:system:capture_1 in_2:system:capture_2 out_1:system:playback_1 out_2:system:playback_2; do
    port="Vantorelle:${pair%%:*}"
    other="${pair#*:}"
    jack_lsp -c "$port" 2>/dev/null | grep -qx "   $other" || fail "$port is not connected to $other"
done
grep -q "no audio device" "$work/app.log" && fail "the app says it has no audio device"

sleep 2 # past the switch-on
import -display "$DISPLAY" -window "$window" "$shots/standalone_jack_silence.png"
sleep 0.5
import -display "$DISPLAY" -window "$window" "$work/silence2.png"
read -r pixels _ <<<"$(notice_box "$shots/standalone_jack_silence.png")"
(( pixels == 0 )) || fail "the window shows the no-device notice"

"$passthrough" Vantorelle 8 "$work/playing" >"$work/passthrough.log" 2>&1 &
passthrough_pid=$!
for _ in $(seq 150); do
    [[ -e "$work/playing" ]] && break
    kill -0 "$passthrough_pid" 2>/dev/null || break
    sleep 0.1
done
[[ -e "$work/playing" ]] || fail "the signal did not start playing"
sleep 3 # let the trace build up
import -display "$DISPLAY" -window "$window" "$shots/standalone_jack_signal.png"

passthrough_status=0
wait "$passthrough_pid" || passthrough_status=$?
cat "$work/passthrough.log"
(( passthrough_status == 0 )) || fail "the app did not pass the signal through"
kill -0 "$app_pid" 2>/dev/null || fail "the app died"

# Pixels that changed by more than a fifth of the full scale.
changed() { compare -metric AE -fuzz 20% "$1" "$2" null: 2>&1 || true; }
noise="$(changed "$shots/standalone_jack_silence.png" "$work/silence2.png")"
signal="$(changed "$shots/standalone_jack_silence.png" "$shots/standalone_jack_signal.png")"
echo "pixels changed: $noise between two pictures of silence, $signal with the signal playing"
awk -v s="$signal" -v n="$noise" 'BEGIN { exit !(s >= 2000 && s >= 20 * (n + 1)) }' \
    || fail "the signal does not show on the tube"
echo "screenshots: $shots/standalone_jack_silence.png, $shots/standalone_jack_signal.png"
