#!/usr/bin/env bash
# Times vantorelle-picture making videos of a 60 s stereo track (the whole set at 60 fps,
# H.264 through ffmpeg), three runs each, and prints the medians of the wall-clock time
# and of the CPU time, the tool's own and the encoder's apart (ffmpeg runs through a
# wrapper on PATH that notes its CPU time); then the time a PNG frame takes. A tool that
# knows --quality also gets the other frame sizes and qualities, and the SSIM of each
# quality against the lossless frames of the same 10 s.
# Usage: render_video.sh <vantorelle-picture> [work folder] [extra cases as "label|arguments"]
set -euo pipefail

tool="$(realpath "$1")"
work="${2:-$(mktemp -d)}"
mkdir -p "$work"
cd "$work"
shift 2 || shift $#

# A track that keeps the picture busy: two tones a fifth apart, beating against a third.
ffmpeg -v error -f lavfi -i "aevalsrc=0.4*sin(2*PI*220*t)+0.2*sin(2*PI*221*t)|0.4*sin(2*PI*330*t)+0.2*sin(2*PI*110*t):s=48000:d=60" \
    -y track.wav

real_ffmpeg="$(command -v ffmpeg)"
mkdir -p wrapper
cat > wrapper/ffmpeg <<WRAPPER
#!/usr/bin/env bash
"$real_ffmpeg" "\$@"
code=\$?
times > "$work/encoder-times.last"
tail -1 "$work/encoder-times.last" >> "$work/encoder-times"
exit \$code
WRAPPER
chmod +x wrapper/ffmpeg

seconds_of() { awk '{ split($1, u, /[ms]/); split($2, s, /[ms]/); printf "%.2f", u[1] * 60 + u[2] + s[1] * 60 + s[2] }'; }

# measure <label> <runs> <arguments...>: the medians of that many runs
measure()
{
    local label="$1" runs="$2"
    shift 2
    local walls=() tools=() encoders=()
    for ((run = 1; run <= runs; ++run)); do
        : > encoder-times
        local before after start end
        before="$(awk '{ print $16 + $17 }' /proc/$$/stat)"
        start="$(date +%s.%N)"
        PATH="$work/wrapper:$PATH" "$tool" "$@" --quiet
        end="$(date +%s.%N)"
        after="$(awk '{ print $16 + $17 }' /proc/$$/stat)"
        local all encoder
        all="$(awk -v a="$before" -v b="$after" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f", (b - a) / hz }')"
        encoder="$( (cat encoder-times; echo "0m0s 0m0s") | awk 'NR == 1' | seconds_of)"
        walls+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }')")
        encoders+=("$encoder")
        tools+=("$(awk -v a="$all" -v e="$encoder" 'BEGIN { printf "%.2f", a - e }')")
    done
    local wall tool_cpu encoder_cpu
    local middle=$(((runs + 1) / 2))
    wall="$(printf '%s\n' "${walls[@]}" | sort -n | sed -n "${middle}p")"
    tool_cpu="$(printf '%s\n' "${tools[@]}" | sort -n | sed -n "${middle}p")"
    encoder_cpu="$(printf '%s\n' "${encoders[@]}" | sort -n | sed -n "${middle}p")"
    printf '%-34s wall %6.2f s (%4.2fx real time)   tool CPU %6.2f s   encoder CPU %6.2f s   walls: %s\n' "$label" "$wall" \
        "$(awk -v w="$wall" 'BEGIN { printf "%.2f", 60 / w }')" "$tool_cpu" "$encoder_cpu" "${walls[*]}"
}

echo "== vantorelle-picture, 60 s stereo track, $(nproc) cores"
measure "tube and audio only (no frames)" 3 --input track.wav --out last.png
measure "720p60, whole set" 3 --input track.wav --frame 1280x720 --video track-720.mp4
measure "1080p60, whole set" 3 --input track.wav --frame 1920x1080 --video track-1080.mp4
knows_quality=false
"$tool" --help | grep -q -- --quality && knows_quality=true
if $knows_quality; then
    # Reported rather than held to a target: one run each.
    measure "vertical (1080x1920), whole set" 1 --input track.wav --frame vertical --video track-vertical.mp4
    measure "4k (3840x2160), whole set" 1 --input track.wav --frame 4k --video track-4k.mp4
    measure "1080p60, draft" 1 --input track.wav --frame 1080p --quality draft --video track-draft.mp4
    measure "1080p60, high" 1 --input track.wav --frame 1080p --quality high --video track-high.mp4
fi
for entry in "$@"; do
    IFS='|' read -r label arguments <<< "$entry"
    read -r -a args <<< "$arguments"
    measure "$label" 3 --input track.wav "${args[@]}"
done

# wall_of <arguments...>: the median wall-clock seconds of three runs.
wall_of()
{
    for run in 1 2 3; do
        local start end
        start="$(date +%s.%N)"
        "$tool" "$@" --quiet
        end="$(date +%s.%N)"
        awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
    done | sort -n | sed -n 2p
}

echo "== PNG frames: 3 s at 60 fps, the time each frame adds"
for view in "tube|--view tube" "720p set|--view set --frame 1280x720" "1080p set|--view set --frame 1920x1080"; do
    IFS='|' read -r label arguments <<< "$view"
    read -r -a args <<< "$arguments"
    without="$(wall_of --input track.wav --seconds 3 "${args[@]}" --out last.png)"
    rm -rf frames
    with="$(wall_of --input track.wav --seconds 3 "${args[@]}" --every 1 --out-dir frames)"
    printf '%-10s %6.1f ms a frame   (%s s without frames, %s s with 180)\n' "$label" \
        "$(awk -v a="$without" -v b="$with" 'BEGIN { print (b - a) / 180 * 1000 }')" "$without" "$with"
done

if $knows_quality; then
    echo "== Qualities at 1080p60: SSIM against the lossless frames of the same 10 s"
    rm -rf frames
    "$tool" --input track.wav --seconds 10 --frame 1080p --view set --every 1 --out-dir frames --quiet
    for quality in draft standard high; do
        wall="$(wall_of --input track.wav --seconds 10 --frame 1080p --quality "$quality" --video "q-$quality.mp4")"
        ssim="$(ffmpeg -v info -i "q-$quality.mp4" -framerate 60 -i frames/frame-%05d.png -lavfi \
            "[1:v]scale=out_color_matrix=bt709:out_range=tv,format=yuv420p[ref];[0:v][ref]ssim" -f null - 2>&1 |
            sed -n 's/.*All:\([0-9.]*\).*/\1/p')"
        printf '%-9s SSIM %s   %5.2f s for 10 s (%4.2fx real time)   %6.1f MB\n' "$quality" "$ssim" "$wall" \
            "$(awk -v w="$wall" 'BEGIN { print 10 / w }')" "$(awk -v b="$(stat -c %s "q-$quality.mp4")" 'BEGIN { print b / 1e6 }')"
    done
fi
