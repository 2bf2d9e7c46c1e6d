#!/usr/bin/env bash
# --video: ffprobe reads the file as H.264 (yuv420p) with AAC sound, of the asked frame
# size, rate and length, and its picture is the one the tool renders as PNG.
source "$(dirname "$0")/common.sh" "$@"

# probe <file> <stream> <entries>: the values, one a line
probe()
{
    ffprobe -v error -select_streams "$2" -count_frames -show_entries "$3" -of default=noprint_wrappers=1:nokey=1 "$1"
}

# near <value> <expected> <tolerance>
near() { awk -v v="$1" -v e="$2" -v t="$3" 'BEGIN { exit !(v >= e - t && v <= e + t) }'; }

# name | arguments | width x height | rate | frames | seconds
videos=(
    "set-720.mp4|--signal two-tone --display x-y --seconds 2 --no-intro|1280x720|60/1|120|2"
    "tube-1080.mkv|--seconds 1 --view tube --frame 1920x1080 --fps 30|1920x1080|30/1|30|1"
    "set-1080.mov|--input song.wav --start 0.5 --frame 1920x1080 --zoom 1.2|1920x1080|60/1|150|2.5"
)

make_audio song.wav 3
for entry in "${videos[@]}"; do
    IFS='|' read -r name arguments size rate frames seconds <<< "$entry"
    read -r -a args <<< "$arguments"
    expect_run 0 "" "${args[@]}" --video "$name" --quiet
    [[ -s "$name" ]] || { fail "$name was not written"; continue; }

    video="$(probe "$name" v:0 stream=codec_name,pix_fmt,width,height,r_frame_rate,nb_read_frames | tr '\n' ' ')"
    expected="h264 ${size%x*} ${size#*x} yuv420p $rate $frames "
    [[ "$video" == "$expected" ]] || fail "$name: video stream is \"$video\", expected \"$expected\""

    audio="$(probe "$name" a:0 stream=codec_name,channels | tr '\n' ' ')"
    [[ "$audio" == "aac 2 " ]] || fail "$name: audio stream is \"$audio\", expected \"aac 2 \""

    length="$(ffprobe -v error -show_entries format=duration -of default=noprint_wrappers=1:nokey=1 "$name")"
    near "$length" "$seconds" 0.05 || fail "$name lasts $length s, expected $seconds s"
done

# The video's last frame is the picture --out writes for the same run, up to the loss of
# H.264 (about 38 dB); with red and blue swapped it scores about 30 dB, shifted by two
# pixels about 26 dB.
"$tool" --signal two-tone --display x-y --seconds 2 --no-intro --frame 1280x720 --view set --out set-720.png
ffmpeg -v error -i set-720.mp4 -vf "select=eq(n\,119)" -frames:v 1 -y set-720-last.png
psnr="$(compare -metric PSNR set-720.png set-720-last.png null: 2>&1)"
awk -v p="${psnr%% *}" 'BEGIN { exit !(p >= 34) }' || fail "the video's last frame is not the rendered picture (PSNR $psnr dB)"

# A change made with --set turns its control on the panel, as a host's automation does
# in the editor: the panel ends as it does when the run starts there.
panel() { convert "$1" -crop 696x70+32+598 +repage rgba:- | sha256sum; }
"$tool" --view set --seconds 1 --set 0.5:size=5 --out turned.png
"$tool" --view set --seconds 1 --size 5 --out started.png
"$tool" --view set --seconds 1 --out untouched.png
[[ "$(panel turned.png)" == "$(panel started.png)" ]] || fail "--set 0.5:size=5 did not turn the size knob on the panel"
[[ "$(panel turned.png)" != "$(panel untouched.png)" ]] || fail "the size knob looks the same at steps 2 and 5"

finish
