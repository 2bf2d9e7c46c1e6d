#!/usr/bin/env bash
# Validates the built LV2 bundle's Turtle files against the LV2 schemas lv2-dev installs.
# Usage: validate_bundle.sh <bundle folder> <plug-in URI>
#
# One complaint is expected: lv2:portProperty (lv2:enumeration, lv2:toggled) on the
# plug-in's parameters. The schema gives that property to ports only, but hosts read it
# on parameters as well to offer a menu or a switch, so it stays. Anything else fails.
set -euo pipefail

bundle="$1"
uri="$2"

report="$(lv2_validate "$bundle"/*.ttl 2>&1 || true)"
summary="$(grep -E '^Found [0-9]+ errors? among [0-9]+ files \(checked [1-9][0-9]* restrictions\)' <<<"$report" || true)"
if [[ -z "$summary" ]]; then
    echo "lv2_validate did not check the bundle:"
    echo "$report"
    exit 1
fi
echo "$summary"

# Each complaint as one line: the message, then subject, predicate and object.
complaints="$(awk '
    /^error:/ { if (c != "") print c; c = $0; next }
    /^Found /  { if (c != "") print c; c = ""; next }
    c != ""    { c = c " " $0 }
    END        { if (c != "") print c }' <<<"$report" | tr -s ' \t' ' ')"

allowed="^error: Subject not in domain <http://lv2plug.in/ns/lv2core#Port> ${uri}:[a-z]+ http://lv2plug.in/ns/lv2core#portProperty http://lv2plug.in/ns/lv2core#(enumeration|toggled) ?$"
unexpected="$(grep -v -E "$allowed" <<<"$complaints" | grep . || true)"
if [[ -n "$unexpected" ]]; then
    echo "Complaints about the bundle:"
    echo "$unexpected"
    exit 1
fi
echo "The bundle validates (parameters' lv2:portProperty aside)."
