#!/usr/bin/env bash
# The tube runs on its own clock of 60 pictures a second whatever the frame rate: a frame
# written at a lower rate is the picture the 60-a-second run shows at the same moment,
# through a channel change (an animation) and its snow. And --no-intro starts a run as
# if the set had been on, playing the same audio, all along.
source "$(dirname "$0")/common.sh" "$@"

run=(--seed 3 --seconds 1.5 --set 0.5:channel=3 --signal two-tone --frequency 220)
for fps in 60 24 10; do
    "$tool" "${run[@]}" --fps "$fps" --every 1 --out-dir "fps$fps" || fail "the run at $fps fps failed"
done

frame() { printf 'fps%s/frame-%05d.png' "$1" "$2"; }

# At 10 fps frame k is at k/10 s, the 60 fps frame 6k; at 24 fps, frame floor(2.5k).
for k in $(seq 1 15); do
    cmp -s "$(frame 10 "$k")" "$(frame 60 $((k * 6)))" || fail "frame $k at 10 fps differs from frame $((k * 6)) at 60 fps"
done
for k in $(seq 1 36); do
    cmp -s "$(frame 24 "$k")" "$(frame 60 $((k * 5 / 2)))" || fail "frame $k at 24 fps differs from frame $((k * 5 / 2)) at 60 fps"
done

# The frames do change: the channel change is under way 0.1 s after it began, over at 1.5 s.
cmp -s "$(frame 10 5)" "$(frame 10 6)" && fail "the picture does not change during the channel change"
cmp -s "$(frame 10 6)" "$(frame 10 15)" && fail "the picture does not change after the channel change"

# The last picture does not depend on the frame rate either.
"$tool" "${run[@]}" --seconds 1.55 --fps 7 --out last-7.png
"$tool" "${run[@]}" --seconds 1.55 --out last-60.png
cmp -s last-7.png last-60.png || fail "the last picture at 7 fps differs from the one at 60 fps"

# --no-intro with --start 2.5 ends on the picture of a run from the file's start.
make_audio song.wav 3
"$tool" --input song.wav --seed 4 --seconds 3 --out from-start.png
"$tool" --input song.wav --seed 4 --start 2.5 --seconds 0.5 --no-intro --out without-intro.png
cmp -s from-start.png without-intro.png || fail "--no-intro --start 2.5 differs from a run of 3 s from the start"
"$tool" --input song.wav --seed 4 --start 2.5 --seconds 0.5 --out with-intro.png
cmp -s with-intro.png without-intro.png && fail "--no-intro makes no difference"

finish
