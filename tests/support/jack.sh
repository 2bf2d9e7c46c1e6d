# Sourced after xvfb.sh by the scripts that need a JACK server: a private one without audio
# hardware (JACK's dummy back end), so nothing else on the machine is touched. JACK keeps
# server names in a registry that holds only a few, even after a server has gone: each
# script uses one fixed name of its own, which reuses the same entry run after run. The
# server is stopped and waited for when the script exits, so that the next run can take
# the name again.
# Usage (sourced): jack.sh <server name>

export JACK_DEFAULT_SERVER="$1"
jack_pid=""

stop_jack() {
    [[ -n "$jack_pid" ]] || return 0
    kill "$jack_pid" 2>/dev/null || true
    wait "$jack_pid" 2>/dev/null || true
}
trap 'stop_jack; cleanup' EXIT

# start_jack [jackd option]...: starts the server at 48 kHz in periods of 512 frames and
# waits up to 10 s for it to take clients; returns non-zero if it does not.
start_jack() {
    JACK_NO_AUDIO_RESERVATION=1 jackd --no-realtime "$@" -n "$JACK_DEFAULT_SERVER" \
        -d dummy -r 48000 -p 512 >"$work/jack.log" 2>&1 &
    jack_pid=$!
    jack_wait --wait --timeout 10 >/dev/null 2>&1
}

# wait_for_port PORT: waits up to 10 s for a port of that full name to appear.
wait_for_port() {
    local _
    for _ in $(seq 100); do
        jack_lsp 2>/dev/null | grep -qx "$1" && return 0
        sleep 0.1
    done
    return 1
}
