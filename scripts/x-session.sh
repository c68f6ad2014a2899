# A virtual X server with a window manager, as a desktop session has them: for the end-to-end
# tests (a CTest fixture) and the launch benchmark.
#
#   scripts/x-session.sh start DIR [WM [SCREEN]]
#                                       starts Xvfb and a window manager (openbox unless WM
#                                       names metacity, mutter, xfwm4 or kwin_x11) for good,
#                                       their state in DIR; SCREEN is the screen's size and
#                                       depth (1024x768x24 unless given)
#   scripts/x-session.sh stop DIR       ends the session started in DIR
#   scripts/x-session.sh run DIR CMD... runs CMD on the display of the session in DIR (on none
#                                       when there is none, as when CTest lists the cases)
#
# Sourced, it defines the functions below.

x_session_pids=''

# start_window_manager WM LOG: starts the window manager WM on $DISPLAY in the background, its
# output in LOG, and adds its processes to x_session_pids; the last one added is the window
# manager.
start_window_manager() {
    local wm=$1 log=$2 bus=''
    case $wm in
    openbox | metacity | xfwm4 | mutter | kwin_x11) ;;
    *)
        echo "unknown window manager: $wm" >&2
        return 1
        ;;
    esac
    # mutter and KWin want a session bus, and xfwm4 ends without one (its settings come through
    # it): theirs lives as long as the session.
    if [ "$wm" = xfwm4 ] || [ "$wm" = mutter ] || [ "$wm" = kwin_x11 ]; then
        bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || return 1
        x_session_pids="$(sed -n 2p <<<"$bus") $x_session_pids"
        bus=$(sed -n 1p <<<"$bus")
    fi
    case $wm in
    openbox) openbox >"$log" 2>&1 & ;;
    metacity) metacity >"$log" 2>&1 & ;;
    xfwm4) DBUS_SESSION_BUS_ADDRESS=$bus xfwm4 --compositor=off >"$log" 2>&1 & ;;
    mutter) DBUS_SESSION_BUS_ADDRESS=$bus mutter --x11 >"$log" 2>&1 & ;;
    # Xvfb has no OpenGL worth the name: KWin does not composite.
    kwin_x11) DBUS_SESSION_BUS_ADDRESS=$bus KWIN_COMPOSE=N kwin_x11 >"$log" 2>&1 & ;;
    esac
    x_session_pids="$! $x_session_pids"
}

# start_x_session DIR [WM [SCREEN]]: starts Xvfb (a screen of SCREEN, 1024x768x24 by default, US
# keyboard) and the window manager WM (openbox by default), with their logs in DIR, and exports
# DISPLAY; fails when either does not come up within 30 seconds (a loaded machine can take
# several).
start_x_session() {
    local dir=$1 wm=${2:-openbox} screen=${3:-1024x768x24} display_file=$1/display
    Xvfb -displayfd 4 -screen 0 "$screen" -nolisten tcp 4>"$display_file" >"$dir/xvfb.log" 2>&1 &
    x_session_pids=$!
    for _ in $(seq 300); do
        [ -s "$display_file" ] && break
        sleep 0.1
    done
    [ -s "$display_file" ] || { echo "Xvfb did not come up (see $dir/xvfb.log)" >&2; return 1; }
    export DISPLAY=":$(head -n 1 "$display_file")"
    setxkbmap us
    command -v "$wm" >/dev/null || { echo "$wm is not installed" >&2; return 1; }
    start_window_manager "$wm" "$dir/$wm.log" || return 1
    local manager=${x_session_pids%% *}
    for _ in $(seq 300); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        kill -0 "$manager" 2>/dev/null || break
        sleep 0.1
    done
    echo "$wm did not come up on $DISPLAY:" >&2
    cat "$dir/$wm.log" >&2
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

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    command=${1:-}
    dir=${2:?usage: scripts/x-session.sh start DIR [WM [SCREEN]] | stop DIR | run DIR CMD...}
    case $command in
    start)
        # What a run that was cut short left behind goes first.
        [ ! -s "$dir/pids" ] || bash "$0" stop "$dir"
        mkdir -p "$dir"
        rm -f "$dir/display"
        # The session outlives this script: its programs hold none of the caller's output. A
        # session that does not come up (a display taken between Xvfb's choice and openbox's
        # start, say) is tried again on another display.
        for try in 1 2 3; do
            start_x_session "$dir" "${3:-openbox}" "${4:-}" </dev/null && break
            stop_x_session
            rm -f "$dir/display"
            [ "$try" -lt 3 ] || exit 1
            echo "starting the X session again" >&2
            sleep 1
        done
        echo "$x_session_pids" >"$dir/pids"
        echo "X session on $DISPLAY"
        ;;
    stop)
        if [ -s "$dir/pids" ]; then
            x_session_pids=$(cat "$dir/pids")
            stop_x_session
        fi
        rm -f "$dir/pids" "$dir/display"
        ;;
    run)
        shift 2
        if [ -s "$dir/display" ]; then
            export DISPLAY=":$(head -n 1 "$dir/display")"
        else
            unset DISPLAY
        fi
        exec "$@"
        ;;
    *)
        echo "usage: scripts/x-session.sh start DIR [WM [SCREEN]] | stop DIR | run DIR CMD..." >&2
        exit 2
        ;;
    esac
fi
