#!/usr/bin/env bash
# Stopped by SIGTERM or SIGINT in the middle of a video or of a run of frames, the tool
# ends by that signal and leaves nothing behind: no partial file, no temporary sound, and
# the output that was there before untouched.
source "$(dirname "$0")/common.sh" "$@"

export TMPDIR="$PWD/tmp"
mkdir "$TMPDIR"

"$tool" --seconds 0.5 --video clip.mp4 --quiet
"$tool" --seconds 0.1 --out still.png --quiet
before="$(sha256sum clip.mp4 still.png)"

# stop_midway <signal> <a file name pattern> <arguments>...: starts a long run and
# signals it once a file matching the pattern has been written to.
stop_midway()
{
    local signal="$1" written="$2"
    shift 2
    "$tool" --quiet "$@" &
    local pid=$!
    for _ in $(seq 100); do
        [[ -n "$(find . -path "$written" -size +0)" ]] && break
        sleep 0.1
    done
    [[ -n "$(find . -path "$written")" ]] || fail "$*: never began writing"
    kill -s "$signal" "$pid"
    wait "$pid"
    local code=$?
    local expected=$((128 + $(kill -l "$signal")))
    ((code == expected)) || fail "$* stopped by SIG$signal: exit $code, expected $expected"
}

for signal in TERM INT; do
    stop_midway "$signal" './.clip.partial-*' --seconds 600 --video clip.mp4
    stop_midway "$signal" './frames/frame-00010.png' --seconds 600 --every 1 --out-dir frames
done

leftovers="$(find . -name '.*partial*'; find "$TMPDIR" -mindepth 1)"
[[ -z "$leftovers" ]] || fail "stopped runs left behind: $leftovers"
[[ "$(sha256sum clip.mp4 still.png)" == "$before" ]] || fail "a stopped run changed the earlier outputs"

finish
