#!/usr/bin/env bash
# Bad command lines: each gets one line naming the option, and exit code 2; nothing is
# written. Only --help and an empty command line show the usage.
source "$(dirname "$0")/common.sh" "$@"

# exit | message | arguments
cases=(
    "2|--size takes a whole step from 0 to 8, not \"2.5\"|--size 2.5 --out x.png"
    "2|--size takes a whole step from 0 to 8, not \"9\"|--size 9 --out x.png"
    "2|--channel takes 1 to 6 or U, not \"7\"|--channel 7 --out x.png"
    "2|--display takes wave, x-y or lab, not \"scope\"|--display scope --out x.png"
    "2|--set 1:size=9: size takes a whole step from 0 to 8, not \"9\"|--set 1:size=9 --out x.png"
    "2|--set 1:colour=3: no parameter \"colour\"|--set 1:colour=3 --out x.png"
    "2|--set 1-channel=3: expected T:name=value|--set 1-channel=3 --out x.png"
    "2|--set -1:channel=3: the time must be from 0 to 36000 seconds|--set -1:channel=3 --out x.png"
    "2|--set 1:hold=maybe: hold takes on or off, not \"maybe\"|--set 1:hold=maybe --out x.png"
    "2|--seconds takes a number more than 0 and up to 36000, not \"1e308\"|--seconds 1e308 --out x.png"
    "2|--seconds takes a number more than 0 and up to 36000, not \"nan\"|--seconds nan --out x.png"
    "2|--seconds takes a number more than 0 and up to 36000, not \"0\"|--seconds 0 --out x.png"
    "2|--fps takes a number more than 0 and up to 60, not \"1e9\"|--fps 1e9 --out x.png"
    "2|--fps takes a number more than 0 and up to 60, not \"0\"|--fps 0 --out x.png"
    "2|--rate takes a number from 1000 to 384000, not \"1e12\"|--rate 1e12 --out x.png"
    "2|--start takes a number from 0 to 36000, not \"-1\"|--start -1 --out x.png"
    "2|--level takes a number from 0 to 1, not \"2\"|--level 2 --out x.png"
    "2|--frequency must be below half the sample rate (4000 Hz)|--rate 8000 --frequency 5000 --out x.png"
    "2|--every takes a whole number from 1 to 1000000, not \"2.5\"|--every 2.5 --out-dir frames"
    "2|--every takes a whole number from 1 to 1000000, not \"99999999999\"|--every 99999999999 --out-dir frames"
    "2|--seed takes a whole number, not \"1.5\"|--seed 1.5 --out x.png"
    "2|--out-dir needs --every N|--out-dir frames"
    "2|--every needs --out-dir DIR|--every 2"
    "2|--frame takes WxH with even sides from 320 up to 3840x2160 (or 2160x3840), or 720p, 1080p, 4k, vertical or square, not \"1280x721\"|--frame 1280x721 --out x.png"
    "2|not \"318x240\"|--frame 318x240 --out x.png"
    "2|not \"3842x2160\"|--frame 3842x2160 --out x.png"
    "2|not \"2400x2400\"|--frame 2400x2400 --out x.png"
    "2|not \"8k\"|--frame 8k --out x.png"
    "2|--quality takes draft, standard or high, not \"best\"|--quality best --video x.mp4"
    "2|--quality is the video's; give --video FILE.mp4 too|--quality high --out x.png"
    "2|--out $PWD/clip.mp4: the name must end in .png (for a video, use --video)|--out clip.mp4"
    "2|--out $PWD/still.jpg: the name must end in .png|--seconds 1 --out still.jpg"
    "2|--signal: only for a generated signal, not with --input|--input song.wav --signal two-tone --out x.png"
    "2|--frequency, --level, --rate: only for a generated signal, not with --input|--frequency 440 --input song.wav --level 0.2 --rate 44100 --out x.png"
    "2|--set 100:size=2: comes after the run ends, 1.00 s in|--set 100:size=2 --seconds 1 --out x.png"
    "2|--readout 2.5:HELLO: comes after the run ends, 2.00 s in|--readout 2.5:HELLO --out x.png"
    "2|--readout 1:café: the screen's lettering has no \"é\" (it has A-Z, 0-9, space and . , ' - + / : ! ?)|--readout 1:café --out x.png"
    "2|--readout 1:50%: the screen's lettering has no \"%\"|--readout 1:50% --out x.png"
    "2|--view takes tube or set, not \"room\"|--view room --out x.png"
    "2|the name must end in .mp4, .mov or .mkv|--video x.avi"
    "2|--fps with --video takes 30 or 60, not 25|--video x.mp4 --fps 25"
    "2|--zoom 3 makes the set larger than the 1280x720 frame|--video x.mp4 --zoom 3"
    "2|--signal takes sine, two-tone or silence, not \"noise\"|--signal noise --out x.png"
    "2|say where the picture goes|--seconds 1"
    "2|unknown option \"--colour\"|--colour red --out x.png"
    "2|--size needs a value|--out x.png --size"
)

expect_each "${cases[@]}"

# Nothing above may have written anything.
leftovers="$(find . -mindepth 1 ! -name out.txt ! -name err.txt)"
[[ -z "$leftovers" ]] || fail "bad command lines left files behind: $leftovers"

# The usage: on stdout for --help, on stderr for an empty command line.
"$tool" --help > help.txt 2>&1 && grep -q "^usage: vantorelle-picture" help.txt || fail "--help does not show the usage"
"$tool" > out.txt 2> err.txt
code=$?
((code == 2)) && grep -q "^usage: vantorelle-picture" err.txt || fail "an empty command line gives exit $code without the usage"

finish
