#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them; prints medians and ratios. Times the
# picture tool making a video of a 60 s track (bench/picture/render_video.sh). Then measures
# the plug-in in a real host: the LV2's editor in jalv.gtk3 under Xvfb, frames per second
# and the host's CPU (skip this part with --no-host).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
"$root/scripts/deps.sh" bench
source "$root/scripts/compiler-cache.sh"

cmake -S . -B build-bench -G Ninja "${cmake_cache_options[@]}" -DCMAKE_BUILD_TYPE=Release -DVANTORELLE_TESTS=OFF -DVANTORELLE_BENCHMARKS=ON
cmake --build build-bench --parallel "$(nproc)"

in_host=1
if [[ "${1:-}" == --no-host ]]; then
    in_host=0
    shift
fi

for bench in build-bench/bench/*Bench; do
    "$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
done

bench/picture/render_video.sh build-bench/tools/picture/vantorelle-picture build-bench/picture-bench

if ((in_host)); then
    echo "== In a real host: jalv.gtk3, two sines, 20 s from the editor's switch-on"
    lv2_uri="$(sed -n 's/^set(VANTORELLE_LV2_URI "\(.*\)")$/\1/p' cmake/PluginTarget.cmake)"
    bench/host/jalv_frames.sh build-bench/Vantorelle_artefacts/Release/LV2 "$lv2_uri" build-bench/bench/frame_counter
fi
