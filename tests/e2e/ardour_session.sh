#!/usr/bin/env bash
# A real DAW saving and reloading a session: Ardour, without its window, makes a session
# with the built LV2 on two tracks, one given non-default values through a preset, saves
# it, loads it again (restoring each plug-in's state) and saves it again. The state it
# saves the second time must hold the values the first held, and the untouched plug-in
# its defaults.
# Usage: ardour_session.sh <folder holding the .lv2 bundle> <plug-in URI> <saved-parameters>
set -euo pipefail

lv2_folder="$1"
uri="$2"
saved_parameters="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; cat "$work"/*.log 2>/dev/null || true; exit 1; }

# Values away from every default, in the form the plug-in saves them.
chosen=(size=2 sweep=7 bright=1 focus=6 hold=1 channel=3 display=2 power=0)
defaults=(size=4 sweep=3 bright=4 focus=4 hold=0 channel=0 display=0 power=1)

# A preset bundle handing Ardour a chunk with those values, the way the plug-in stores
# its state in LV2.
preset_bundle="$work/lv2/session-test.lv2"
mkdir -p "$preset_bundle"
state="$("$saved_parameters" --encode "${chosen[@]}")"
cat >"$preset_bundle/manifest.ttl" <<TTL
@prefix lv2: <http://lv2plug.in/ns/lv2core#> .
@prefix pset: <http://lv2plug.in/ns/ext/presets#> .
@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .
@prefix state: <http://lv2plug.in/ns/ext/state#> .

<urn:vantorelle-test:session-preset>
	a pset:Preset ;
	lv2:appliesTo <$uri> ;
	rdfs:label "Session test" ;
	state:state [ <$uri:StateString> "$state" ] .
TTL

# Ardour's own settings and caches go to a private HOME.
export HOME="$work/home" LV2_PATH="$lv2_folder:$work/lv2"
mkdir -p "$HOME"
session="$work/session"

ardour() { timeout 120 ardour7-lua "$here/ardour_session.lua" "$@"; }
ardour create "$session" session "$uri" "Session test" >"$work/create.log" 2>&1 || fail "Ardour did not make the session"
grep -q '^done: create' "$work/create.log" || fail "Ardour did not save the session"
restored_id="$(awk '/^restored-id / {print $2}' "$work/create.log")"
fresh_id="$(awk '/^fresh-id / {print $2}' "$work/create.log")"

ardour resave "$session" session >"$work/resave.log" 2>&1 || fail "Ardour did not reload the session"
grep -q '^done: resave' "$work/resave.log" || fail "Ardour did not save the reloaded session"

# The values in the newest state Ardour saved for a plug-in, sorted "id=value" lines with
# the values as numbers.
saved_values() {
    local newest
    newest="$(ls -d "$session/plugins/$1"/state* 2>/dev/null | sort -V | tail -1)"
    [[ -n "$newest" ]] || fail "Ardour saved no state for plug-in $1"
    local text
    text="$(sed -n 's/.*:StateString> "\([^"]*\)".*/\1/p' "$newest/state.ttl")"
    [[ -n "$text" ]] || fail "no plug-in state in $newest/state.ttl"
    "$saved_parameters" --state "$text" | awk -F= '{printf "%s=%g\n", $1, $2}' | sort
}
as_expected() { printf '%s\n' "$@" | sort; }

restored="$(saved_values "$restored_id")"
fresh="$(saved_values "$fresh_id")"
echo "after reloading, the plug-in given the preset saves:" $restored
echo "after reloading, the untouched plug-in saves:" $fresh

[[ "$restored" == "$(as_expected "${chosen[@]}")" ]] || fail "the reloaded session lost the plug-in's values"
[[ "$fresh" == "$(as_expected "${defaults[@]}")" ]] || fail "the untouched plug-in does not hold its defaults"
echo "PASSED"
