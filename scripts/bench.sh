#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them; prints medians and ratios.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
"$root/scripts/deps.sh" bench

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTORELLE_TESTS=OFF -DVANTORELLE_BENCHMARKS=ON
cmake --build build-bench --parallel "$(nproc)"

for bench in build-bench/bench/*Bench; do
    "$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
done
