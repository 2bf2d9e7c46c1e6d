# Shared by the picture tool's test scripts: the tool, a fresh sandbox, and a way to run
# the tool and check its exit code and what it said.
# Usage (sourced): common.sh <vantorelle-picture> <sandbox folder>
set -uo pipefail

tool="$1"
sandbox="$2"
rm -rf "$sandbox"
mkdir -p "$sandbox"
cd "$sandbox" || exit 1

failures=0

fail()
{
    echo "FAIL $*"
    failures=$((failures + 1))
}

# expect_run <exit code> <text stderr must hold, or "" for none> <argument>...
# Also checks that a failure says so in one line, without the usage text.
expect_run()
{
    local code="$1" message="$2"
    shift 2
    "$tool" "$@" > out.txt 2> err.txt
    local actual=$?
    local said
    said="$(< err.txt)"

    if ((actual != code)); then
        fail "$*: exit $actual, expected $code ($said)"
    elif [[ -n "$message" && "$said" != *"$message"* ]]; then
        fail "$*: said \"$said\", expected \"$message\""
    elif ((code != 0)) && [[ "$said" == *$'\n'* ]]; then
        fail "$*: said more than one line: $said"
    else
        echo "ok   exit $actual: $* -> ${said:-(nothing)}"
    fi
}

# expect_each <"exit|message|arguments">...: expect_run for each entry of a table.
expect_each()
{
    local entry
    for entry in "$@"; do
        split_case "$entry"
        expect_run "$code" "$message" "${args[@]}"
    done
}

# split_case <"exit|message|arguments">: sets code, message and the array args.
split_case()
{
    local arguments
    IFS='|' read -r code message arguments <<< "$1"
    read -r -a args <<< "$arguments"
}

# A short stereo WAV made by ffmpeg: make_audio <file> <seconds> [more ffmpeg options]
make_audio()
{
    local file="$1" seconds="$2"
    shift 2
    ffmpeg -v error -f lavfi -i "sine=frequency=220:duration=$seconds" -f lavfi -i "sine=frequency=330:duration=$seconds" \
        -filter_complex "[0:a][1:a]join=inputs=2:channel_layout=stereo" "$@" -y "$file"
}

finish()
{
    if ((failures > 0)); then
        echo "$failures failed"
        exit 1
    fi
    echo "all passed"
}
