# Sourced by the end-to-end drivers: a virtual X server with a window manager, as a desktop
# session has them.

x_session_pids=''

# start_x_session DIR: starts Xvfb (1024x768, US keyboard) and openbox, with their logs in DIR,
# and exports DISPLAY; fails when either does not come up.
start_x_session() {
    local dir=$1 display_file=$1/display
    Xvfb -displayfd 4 -screen 0 1024x768x24 -nolisten tcp 4>"$display_file" >"$dir/xvfb.log" 2>&1 &
    x_session_pids=$!
    for _ in $(seq 100); do
        [ -s "$display_file" ] && break
        sleep 0.1
    done
    [ -s "$display_file" ] || { echo "Xvfb did not come up (see $dir/xvfb.log)" >&2; return 1; }
    export DISPLAY=":$(head -n 1 "$display_file")"
    setxkbmap us
    openbox >"$dir/openbox.log" 2>&1 &
    x_session_pids="$! $x_session_pids"
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    echo "openbox did not come up (see $dir/openbox.log)" >&2
    return 1
}

# stop_x_session: ends the window manager and the X server.
stop_x_session() {
    local pid
    for pid in $x_session_pids; do
        kill "$pid" 2>/dev/null || true
    done
    x_session_pids=''
}
