#!/usr/bin/env bash
# Times vantorelle-picture making a video of a 60 s stereo track with its default
# settings (the whole set on a 1280 x 720 frame, 60 fps, H.264 through ffmpeg), and the
# same run without the video (the tube and the audio alone), three runs each; prints the
# medians of the wall-clock time and of the CPU time the tool and ffmpeg used.
# Usage: render_video.sh <vantorelle-picture> [work folder]
set -euo pipefail

tool="$(realpath "$1")"
work="${2:-$(mktemp -d)}"
mkdir -p "$work"
cd "$work"

# A track that keeps the picture busy: two tones a fifth apart, beating against a third.
ffmpeg -v error -f lavfi -i "aevalsrc=0.4*sin(2*PI*220*t)+0.2*sin(2*PI*221*t)|0.4*sin(2*PI*330*t)+0.2*sin(2*PI*110*t):s=48000:d=60" \
    -y track.wav

# measure <label> <arguments...>: wall-clock and CPU (this process and its children) seconds
measure()
{
    local label="$1"
    shift
    local walls=() cpus=()
    for run in 1 2 3; do
        local before after
        before="$(awk '{ print $14 + $15 + $16 + $17 }' /proc/$$/stat)"
        local start end
        start="$(date +%s.%N)"
        "$tool" "$@" --quiet
        end="$(date +%s.%N)"
        # CPU of waited-for children, in clock ticks, from this shell's own counters.
        after="$(awk '{ print $14 + $15 + $16 + $17 }' /proc/$$/stat)"
        walls+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }')")
        cpus+=("$(awk -v a="$before" -v b="$after" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f", (b - a) / hz }')")
    done
    local wall cpu
    wall="$(printf '%s\n' "${walls[@]}" | sort -n | sed -n 2p)"
    cpu="$(printf '%s\n' "${cpus[@]}" | sort -n | sed -n 2p)"
    printf '%-40s wall %6.2f s (%5.2fx real time)   CPU %6.2f s   runs: %s\n' "$label" "$wall" \
        "$(awk -v w="$wall" 'BEGIN { printf "%.2f", 60 / w }')" "$cpu" "${walls[*]}"
}

echo "== vantorelle-picture, 60 s stereo track, $(nproc) cores"
measure "tube and audio only (no frames written)" --input track.wav --out last.png
measure "video 1280x720 60 fps, whole set" --input track.wav --video track.mp4
measure "video 1280x720 60 fps, tube alone" --input track.wav --view tube --video tube.mp4
measure "video 1920x1080 60 fps, whole set" --input track.wav --frame 1920x1080 --video track-1080.mp4
