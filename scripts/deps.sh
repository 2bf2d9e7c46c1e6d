#!/usr/bin/env bash
# Installs the Debian packages this project needs that are not yet on the machine.
# Usage: scripts/deps.sh [build|test|bench]   (each includes the ones before it)
# Runs apt-get directly as root, through sudo otherwise.
set -euo pipefail

level="${1:-build}"

packages=(
    # compilers and build tools; ccache makes a second build compile only what changed
    build-essential cmake ninja-build pkg-config ccache
    # the framework and the libraries its modules use on Linux
    juce-modules-source libasound2-dev libx11-dev libxext-dev libxrandr-dev libxinerama-dev
    libxcursor-dev libxcomposite-dev libfreetype-dev libfontconfig1-dev libgl-dev
    libjack-jackd2-dev  # JACK's headers for the standalone app (JUCE loads libjack when it runs)
    # run by vantorelle-picture for videos and audio formats other than WAV and AIFF
    # (and, with its ffprobe, by the tests that read those videos back)
    ffmpeg
    libpng-dev                          # vantorelle-picture's fast PNG frames
)

if [[ "$level" == test || "$level" == bench ]]; then
    packages+=(
        googletest libgtest-dev
        python3                         # the check of the sources' includes
        clang libclang-rt-14-dev        # ThreadSanitizer build and libFuzzer
        xvfb xdotool x11-utils imagemagick  # real windows, their ids and screenshots
        jalv jackd2                     # a real LV2 host on a JACK server without audio hardware
        liblilv-dev lv2-dev sordi       # the LV2 bundle read through lilv and validated against the schemas
        ardour                          # a real DAW saving and reloading a session
        ladspa-sdk                      # for pluginval, the plug-in validator, when it is built
    )
fi

if [[ "$level" == bench ]]; then
    packages+=(libbenchmark-dev libxdamage-dev)  # and X DAMAGE, to count the frames a host window shows
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
        missing+=("$p")
    fi
done

if ((${#missing[@]} == 0)); then
    exit 0
fi

echo "Installing: ${missing[*]}"
as_root=()
if [[ $(id -u) -ne 0 ]]; then
    as_root=(sudo)
fi

export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
