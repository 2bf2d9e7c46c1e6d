#!/usr/bin/env bash
# Measures the plug-in as a user sees it in a real host: the LV2 with its own editor in
# jalv.gtk3 (UI updates at 60 Hz), on a JACK server without audio hardware on a private
# Xvfb display, with two sines playing into it. From the moment the editor appears (it
# opens switched on, so the switch-on animation plays first) it counts for 20 s the frames
# the editor's window really draws, from outside through the X DAMAGE extension, and the
# host process's CPU time (user + system, all threads) from /proc. Three runs; prints each
# and the medians.
# Usage: jalv_frames.sh <folder holding the .lv2 bundle> <plug-in URI> <frame_counter> [seconds] [runs]
set -euo pipefail

lv2_folder="$(cd "$1" && pwd)"
uri="$2"
frame_counter="$3"
seconds="${4:-20}"
runs="${5:-3}"

source "$(dirname "${BASH_SOURCE[0]}")/../../tests/support/xvfb.sh"
start_xvfb 1280x1024x24

fail() { echo "FAILED: $*"; cat "$work"/*.log 2>/dev/null || true; exit 1; }

source "$(dirname "${BASH_SOURCE[0]}")/../../tests/support/jack.sh" vantorelle-bench
sine_pid=""
trap 'kill $sine_pid 2>/dev/null || true; stop_jack; cleanup' EXIT
start_jack || fail "the JACK server did not start"

# jack_simple_client plays a sine on each of its two outputs, at different pitches.
jack_simple_client >"$work/sine.log" 2>&1 &
sine_pid=$!

ticks_per_second="$(getconf CLK_TCK)"
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

fps_values=()
lowest_values=()
cpu_values=()
for run in $(seq "$runs"); do
    HOME="$work" LV2_PATH="$lv2_folder" jalv.gtk3 -r 60 --jack-name vantorelle "$uri" >"$work/jalv.log" 2>&1 &
    app_pid=$!

    # The editor is the 684 x 612 window the host embeds.
    editor=""
    for _ in $(seq 300); do
        top="$(xdotool search --name '^VANTORELLE$' 2>/dev/null | head -1 || true)"
        if [[ -n "$top" ]]; then
            editor="$(xwininfo -tree -id "$top" 2>/dev/null | awk '/ 684x612\+/ {id = $1} END {print id}')"
            [[ -n "$editor" ]] && break
        fi
        kill -0 "$app_pid" 2>/dev/null || fail "jalv exited"
        sleep 0.05
    done
    [[ -n "$editor" ]] || fail "jalv showed no editor"

    # Two sines into the plug-in's two inputs.
    inputs=($(jack_lsp vantorelle: | grep -i in | head -2))
    (( ${#inputs[@]} == 2 )) || fail "the plug-in has no two inputs in JACK: $(jack_lsp)"
    jack_connect jack_simple_client:output1 "${inputs[0]}"
    jack_connect jack_simple_client:output2 "${inputs[1]}"

    before="$(cpu_ticks "$app_pid")"
    counted="$("$frame_counter" "$editor" "$seconds")"
    after="$(cpu_ticks "$app_pid")"
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    app_pid=""

    frames="$(echo "$counted" | awk '/^frames/ {print $2}')"
    lowest="$(echo "$counted" | head -1 | tr ' ' '\n' | sort -n | head -1)"
    fps="$(awk -v f="$frames" -v s="$seconds" 'BEGIN { printf "%.1f", f / s }')"
    cpu="$(awk -v t="$((after - before))" -v hz="$ticks_per_second" -v s="$seconds" 'BEGIN { printf "%.1f", 100 * t / hz / s }')"
    echo "run $run: $fps frames/s (the slowest second $lowest), $cpu % of one core; frames in each second: $(echo "$counted" | head -1)"
    fps_values+=("$fps")
    lowest_values+=("$lowest")
    cpu_values+=("$cpu")
done

echo "median: $(printf '%s\n' "${fps_values[@]}" | median) frames/s (the slowest second $(printf '%s\n' "${lowest_values[@]}" | median)), $(printf '%s\n' "${cpu_values[@]}" | median) % of one core"
