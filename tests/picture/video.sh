#!/usr/bin/env bash
# --video: ffprobe reads the file as H.264 (yuv420p, tagged BT.709 in limited range) with
# AAC sound, of the asked frame size, rate and length, an MP4 or MOV with its index up
# front, and its picture is the one the tool renders as PNG, in the same colours.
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
    "set-1080.mov|--input song.wav --start 0.5 --frame 1080p --zoom 1.2|1920x1080|60/1|150|2.5"
    "vertical.mp4|--seconds 0.5 --frame vertical --fps 30 --quality draft|1080x1920|30/1|15|0.5"
    "square.mp4|--seconds 0.5 --frame square --quality high|1080x1080|60/1|30|0.5"
    "4k.mkv|--seconds 0.25 --frame 4k --quality draft|3840x2160|60/1|15|0.25"
    "small.mp4|--seconds 0.5 --frame 322x480 --view tube|322x480|60/1|30|0.5"
)

# The order in which ffprobe meets an MP4 or MOV file's index (moov) and media (mdat).
boxes()
{
    ffprobe -v trace "$1" 2>&1 | grep -o "type:'\(moov\|mdat\)'" | sed "s/type:'\(.*\)'/\1/" | tr '\n' ' '
}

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

    colour="$(probe "$name" v:0 stream=color_range,color_space,color_transfer,color_primaries | tr '\n' ' ')"
    [[ "$colour" == "tv bt709 bt709 bt709 " ]] || fail "$name: colour tags are \"$colour\", expected BT.709 in limited range"

    if [[ "$name" != *.mkv ]]; then
        order="$(boxes "$name")"
        [[ "$order" == *moov*mdat* ]] || fail "$name: the index (moov) comes after the media (mdat): $order"
    fi
done

# The video's last frame is the picture --out writes for the same run, up to the loss of
# H.264 (about 38 dB); with red and blue swapped it scores about 30 dB, shifted by two
# pixels about 26 dB.
"$tool" --signal two-tone --display x-y --seconds 2 --no-intro --frame 1280x720 --view set --out set-720.png
ffmpeg -v error -i set-720.mp4 -vf "select=eq(n\,119)" -frames:v 1 -y set-720-last.png
psnr="$(compare -metric PSNR set-720.png set-720-last.png null: 2>&1)"
awk -v p="${psnr%% *}" 'BEGIN { exit !(p >= 34) }' || fail "the video's last frame is not the rendered picture (PSNR $psnr dB)"

# The colours a player shows, decoding by the tags, are the PNG's: the test card's green
# bar within 4 %. (A BT.601 conversion shown as BT.709 made it 12 % darker.)
mean_green() { convert "$1" -crop 40x30+585+55 -format "%[fx:mean.g]" info:; }
"$tool" --seed 7 --channel U --seconds 5.6 --no-intro --view tube --frame 720p --out card.png
"$tool" --seed 7 --channel U --seconds 5.6 --no-intro --view tube --frame 720p --video card.mp4 --quiet
ffmpeg -v error -sseof -0.02 -i card.mp4 -frames:v 1 -y card-played.png
png_green="$(mean_green card.png)" played_green="$(mean_green card-played.png)"
near "$played_green" "$png_green" "$(awk -v g="$png_green" 'BEGIN { print g * 0.04 }')" \
    || fail "the card's green bar plays at $played_green, the PNG's is $png_green"

# Every --quality stays close to the frames themselves, and high comes closest (SSIM of
# the video against the lossless frames of the same run, converted by the same matrix).
# draft trades file size for speed, so it may score above standard.
"$tool" --signal two-tone --seconds 1 --no-intro --frame 720p --view set --every 1 --out-dir frames --quiet
ssim_of()
{
    ffmpeg -v info -i "$1" -framerate 60 -i frames/frame-%05d.png -lavfi \
        "[1:v]scale=out_color_matrix=bt709:out_range=tv,format=yuv420p[ref];[0:v][ref]ssim" -f null - 2>&1 |
        sed -n 's/.*All:\([0-9.]*\).*/\1/p'
}
declare -A ssim
for quality in draft standard high; do
    "$tool" --signal two-tone --seconds 1 --no-intro --frame 720p --view set --video "$quality.mp4" --quality "$quality" --quiet
    ssim[$quality]="$(ssim_of "$quality.mp4")"
    echo "ok   --quality $quality: SSIM ${ssim[$quality]}, $(stat -c %s "$quality.mp4") bytes"
    awk -v s="${ssim[$quality]}" 'BEGIN { exit !(s > 0.98) }' || fail "--quality $quality: SSIM ${ssim[$quality]}"
done
awk -v h="${ssim[high]}" -v s="${ssim[standard]}" -v d="${ssim[draft]}" 'BEGIN { exit !(h > s && h > d) }' \
    || fail "--quality high (SSIM ${ssim[high]}) is not the closest to the frames"

# A change made with --set turns its control on the panel, as a host's automation does
# in the editor: the panel ends as it does when the run starts there.
panel() { convert "$1" -crop 696x70+32+598 +repage rgba:- | sha256sum; }
"$tool" --view set --seconds 1 --set 0.5:size=5 --out turned.png
"$tool" --view set --seconds 1 --size 5 --out started.png
"$tool" --view set --seconds 1 --out untouched.png
[[ "$(panel turned.png)" == "$(panel started.png)" ]] || fail "--set 0.5:size=5 did not turn the size knob on the panel"
[[ "$(panel turned.png)" != "$(panel untouched.png)" ]] || fail "the size knob looks the same at steps 2 and 5"

finish
