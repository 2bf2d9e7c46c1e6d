#!/usr/bin/env bash
# Renders each case below and compares it with its reference picture.
# Usage: check_pictures.sh <vantorelle-picture> <references dir> <output dir>
set -euo pipefail

tool="$1"
references="$2"
out="$3"
mkdir -p "$out"

# name | options (every case is seeded, so snow and flicker repeat exactly)
cases=(
    "wave-ch1|--seed 1 --seconds 1.5 --sweep 3"
    "wave-slow-ch4|--seed 2 --seconds 1.5 --sweep 6 --channel 4 --signal two-tone --frequency 30"
    "xy-ch2|--seed 3 --seconds 1.5 --display x-y --channel 2 --signal two-tone"
    "lab-ch6|--seed 4 --seconds 1.5 --display lab --channel 6 --signal two-tone --focus 0"
    "tearing|--seed 5 --seconds 1.45 --set 1:channel=5 --signal sine --frequency 440"
    "switching-off|--seed 6 --seconds 1.4 --set 1:power=off"
    # an underscore stands for a space, which an entry's options cannot hold
    "lettering|--seed 7 --seconds 1.5 --hold on --channel 4 --readout 1.2:SWEEP_2_MS/DIV"
    # channel "U" with a two-tone Lissajous figure on the robot's chest: disturbed, and
    # in the first clear spell of its reception (3.51 s to 5.68 s after entering it)
    "card-disturbed|--seed 8 --seconds 2.5 --channel U --display lab --signal two-tone"
    "card-clear-spell|--seed 9 --seconds 4.5 --channel U --display lab --signal two-tone"
)

failed=0
for entry in "${cases[@]}"; do
    name="${entry%%|*}"
    read -r -a options <<< "${entry#*|}"
    options=("${options[@]//_/ }")
    picture="$out/$name.png"
    "$tool" "${options[@]}" --out "$picture"

    reference="$references/$name.png"
    if [[ "${VANTORELLE_REGENERATE_GOLDEN:-}" == 1 ]]; then
        mkdir -p "$references"
        cp "$picture" "$reference"
        echo "wrote $reference"
        continue
    fi

    # Pixels differing by more than 4 % in any channel; a few hundred of 311,052 may
    # differ through float rounding, a changed picture differs in thousands.
    differing="$(compare -metric AE -fuzz 4% "$picture" "$reference" null: 2>&1 || true)"
    if ! [[ "$differing" =~ ^[0-9]+$ ]] || (( differing > 300 )); then
        echo "FAIL $name: $differing pixels differ from $reference (see $picture)"
        failed=1
    else
        echo "ok   $name ($differing pixels differ)"
    fi
done

exit "$failed"
