#!/usr/bin/env bash
# Builds the plug-in and the picture tool (Release), installs the LV2 and VST3 into the
# user's plug-in folders (~/.lv2, ~/.vst3) and starts the standalone app. The picture
# tool is left at build-release/tools/picture/vantorelle-picture.
# Usage: scripts/run.sh [--no-app]   (--no-app: build and install only)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
"$root/scripts/deps.sh" build
source "$root/scripts/compiler-cache.sh"

cmake -S . -B build-release -G Ninja "${cmake_cache_options[@]}" -DCMAKE_BUILD_TYPE=Release -DVANTORELLE_TESTS=OFF
cmake --build build-release --parallel "$(nproc)" --target Vantorelle_All vantorelle-picture

artefacts="build-release/Vantorelle_artefacts/Release"
mkdir -p "$HOME/.lv2" "$HOME/.vst3"
rm -rf "$HOME/.lv2/Vantorelle.lv2" "$HOME/.vst3/Vantorelle.vst3"
cp -r "$artefacts/LV2/Vantorelle.lv2" "$HOME/.lv2/"
cp -r "$artefacts/VST3/Vantorelle.vst3" "$HOME/.vst3/"
echo "Installed $HOME/.lv2/Vantorelle.lv2 and $HOME/.vst3/Vantorelle.vst3"
echo "The picture tool is $root/build-release/tools/picture/vantorelle-picture"

if [[ "${1:-}" == --no-app ]]; then
    exit 0
fi

exec "$artefacts/Standalone/Vantorelle"
