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
# signals it once a file matching the pattern has been written to. The file must be this
# run's own: a shell's background job starts with SIGINT ignored until the tool sets up
# its handler, so a signal sent on a file left by an earlier run could be lost.
stop_midway()
{
    local signal="$1" written="$2"
    shift 2
    [[ -z "$(find . -path "$written")" ]] || fail "$*: $written is there before the run"
    "$tool" --quiet "$@" &
    local pid=$!
    for _ in $(seq 100); do
        [[ -n "$(find . -path "$written" -size +0)" ]] && break
        sleep 0.1
    done
    [[ -n "$(find . -path "$written")" ]] || fail "$*: never began writing"
    kill -s "$signal" "$pid"
    # A run that misses the signal would go on for ten minutes: say so and end it.
    for _ in $(seq 300); do
        kill -0 "$pid" 2> /dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2> /dev/null; then
        fail "$* went on for 30 s after SIG$signal"
        kill -s KILL "$pid"
    fi
    wait "$pid"
    local code=$?
    local expected=$((128 + $(kill -l "$signal")))
    ((code == expected)) || fail "$* stopped by SIG$signal: exit $code, expected $expected"
}

for signal in TERM INT; do
    stop_midway "$signal" './.clip.partial-*' --seconds 600 --video clip.mp4
    stop_midway "$signal" "./frames-$signal/frame-00010.png" --seconds 600 --every 1 --out-dir "frames-$signal"
done

leftovers="$(find . -name '.*partial*'; find "$TMPDIR" -mindepth 1)"
[[ -z "$leftovers" ]] || fail "stopped runs left behind: $leftovers"
[[ "$(sha256sum clip.mp4 still.png)" == "$before" ]] || fail "a stopped run changed the earlier outputs"

finish
