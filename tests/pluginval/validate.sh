#!/usr/bin/env bash
# pluginval, the plug-in validator, at strictness 10 with its extra tests, on the built
# VST3 (in its own order and in a random one) and LV2, in a real window system (Xvfb).
# Usage: validate.sh <pluginval source folder> <build folder>
# The validator is built once per build folder, into <build folder>/pluginval.
set -euo pipefail

source_dir="$(cd "$1" && pwd)"
build="$(cd "$2" && pwd)"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
artefacts="$(dirname "$(find "$build/Vantorelle_artefacts" -mindepth 2 -maxdepth 2 -type d -name VST3 | head -1)")"
lv2_uri="$(sed -n 's/^set(VANTORELLE_LV2_URI "\(.*\)")$/\1/p' "$here/../../cmake/PluginTarget.cmake")"

pluginval="$("$source_dir/build.sh" "$build/pluginval" | tail -1)"

source "$here/../support/xvfb.sh"
start_xvfb 1600x1200x24

# JUCE's LV2 host finds plug-ins only in ~/.lv2 and the system folders, whatever LV2_PATH
# says: a scratch HOME holds a link to the bundle.
home="$work/home"
mkdir -p "$home/.lv2"
ln -s "$artefacts/LV2/Vantorelle.lv2" "$home/.lv2/Vantorelle.lv2"

# pluginval's "Allocations during process" replaces operator new in its own executable,
# which does not export it: it sees what pluginval's own code allocates, JUCE's hosting
# among it, and never the plug-in. Two of JUCE 7.0.5's hosts allocate there now and then,
# on the thread that calls the plug-in:
#  - the LV2 host copies every event the plug-in sends into an 8 KB buffer and empties it
#    only from a timer on its message thread. The test re-instantiates the plug-in fifteen
#    times in a row, each time restoring a state whose parameter values the plug-in then
#    reports; when that timer does not run meanwhile (as at a cold start), the buffer grows.
#  - the VST3 host grows its vectors of channel pointers in the first block after some
#    orders of the tests, which --randomise brings about.
# Those runs leave that test out. The plug-in's side is watched, in both formats, by our
# own test of the audio thread (AudioThreadIsRealTimeSafe), which also shows these two.
host_allocations="$work/host-allocations.txt"
echo "Allocations during process" > "$host_allocations"
nothing_disabled="$work/nothing.txt"
: > "$nothing_disabled"

# The validator adds to a log file that is there already.
rm -rf "$build/pluginval-logs"

failed=0
validate() # name, disabled-tests file, arguments...
{
    local name=$1 disabled=$2
    shift 2
    local started=$SECONDS
    if HOME="$home" "$pluginval" --strictness-level 10 --timeout-ms 600000 --disabled-tests "$disabled" \
            --output-dir "$build/pluginval-logs" --output-filename "$name.log" "$@" > "$work/$name.out" 2>&1; then
        echo "pluginval $name: passed in $((SECONDS - started)) s"
    else
        echo "pluginval $name: FAILED after $((SECONDS - started)) s"
        grep -E 'FAILED|!!!' "$work/$name.out" | head -20
        failed=1
    fi
}

validate vst3 "$nothing_disabled" --validate "$artefacts/VST3/Vantorelle.vst3"
validate vst3-randomised "$host_allocations" --randomise --validate "$artefacts/VST3/Vantorelle.vst3"
# In its own order: under --randomise JUCE's LV2 host fails "Plugin state restoration" on
# any plug-in whose parameters are patch properties, as ours are, since after a restore
# it refreshes only the parameters it has control ports for.
validate lv2 "$host_allocations" --validate "$lv2_uri"

exit $failed
