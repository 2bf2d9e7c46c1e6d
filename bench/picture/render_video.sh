#!/usr/bin/env bash
# Times vantorelle-picture making videos of a 60 s stereo track (the whole set at 60 fps,
# H.264 through ffmpeg), three runs each, and prints the medians of the wall-clock time
# and of the CPU time, the tool's own and the encoder's apart (ffmpeg runs through a
# wrapper on PATH that notes its CPU time).
# Usage: render_video.sh <vantorelle-picture> [work folder] [-- extra cases as "label|arguments"]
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

# measure <label> <arguments...>
measure()
{
    local label="$1"
    shift
    local walls=() tools=() encoders=()
    for run in 1 2 3; do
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
    wall="$(printf '%s\n' "${walls[@]}" | sort -n | sed -n 2p)"
    tool_cpu="$(printf '%s\n' "${tools[@]}" | sort -n | sed -n 2p)"
    encoder_cpu="$(printf '%s\n' "${encoders[@]}" | sort -n | sed -n 2p)"
    printf '%-34s wall %6.2f s (%4.2fx real time)   tool CPU %6.2f s   encoder CPU %6.2f s   walls: %s\n' "$label" "$wall" \
        "$(awk -v w="$wall" 'BEGIN { printf "%.2f", 60 / w }')" "$tool_cpu" "$encoder_cpu" "${walls[*]}"
}

echo "== vantorelle-picture, 60 s stereo track, $(nproc) cores"
measure "tube and audio only (no frames)" --input track.wav --out last.png
measure "720p60, whole set" --input track.wav --frame 1280x720 --video track-720.mp4
measure "1080p60, whole set" --input track.wav --frame 1920x1080 --video track-1080.mp4
for entry in "$@"; do
    IFS='|' read -r label arguments <<< "$entry"
    read -r -a args <<< "$arguments"
    measure "$label" --input track.wav "${args[@]}"
done
