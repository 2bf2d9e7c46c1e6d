# Sourced by the end-to-end scripts: a private work folder and a private X display, both
# gone when the script exits, together with the app the script started (app_pid).

work="$(mktemp -d)"

cleanup() {
    [[ -n "${app_pid:-}" ]] && kill "$app_pid" 2>/dev/null || true
    [[ -n "${xvfb_pid:-}" ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# start_xvfb WIDTHxHEIGHTxDEPTH: Xvfb picks a free display number itself. It keeps what
# earlier clients left on the display (-noreset), as a desktop session does.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 50); do [[ -s "$work/display" ]] && break; sleep 0.1; done
    export DISPLAY=":$(cat "$work/display")"

    # On a desktop the window manager has long made the standard window-manager atoms; a
    # bare Xvfb has none. JUCE only looks them up, so without them it ignores a request to
    # close a window, and outside a JUCE application it sends requests naming atom 0,
    # which Xlib's default handler answers by ending the process. Making them first gives
    # the apps the display they would find in a desktop session.
    local atoms=(WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW WM_CHANGE_STATE WM_STATE _NET_WM_PING
           _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_NORMAL _NET_WM_STATE _NET_WM_STATE_HIDDEN
           _NET_FRAME_EXTENTS _NET_WM_ALLOWED_ACTIONS _NET_WORKAREA _MOTIF_WM_HINTS)
    local atom
    for atom in "${atoms[@]}"; do
        xprop -root -f _SESSION_ATOM 32a -set _SESSION_ATOM "$atom"
    done
}

# wait_for_window NAME: waits up to 15 s for a window whose name is exactly NAME, while the
# app the script started (app_pid) keeps running, and sets `window` to its id.
wait_for_window() {
    window=""
    local _
    for _ in $(seq 150); do
        window="$(xdotool search --name "^$1\$" 2>/dev/null | head -1 || true)"
        [[ -n "$window" ]] && return 0
        kill -0 "$app_pid" 2>/dev/null || { echo "the app exited before showing a window named $1"; return 1; }
        sleep 0.1
    done
    echo "no window named $1 appeared"
    return 1
}
