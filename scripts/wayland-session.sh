#!/usr/bin/env bash
# A GNOME session on Wayland without a screen, as Debian's default desktop runs it: mutter as
# the Wayland compositor on one virtual 1024x768 monitor, with Xwayland and a session bus, for
# the Qt window's end-to-end tests on Wayland (a CTest fixture).
#
#   scripts/wayland-session.sh start DIR      starts the session for good, its state in DIR
#   scripts/wayland-session.sh stop DIR       ends the session started in DIR
#   scripts/wayland-session.sh run DIR CMD... runs CMD in the session in DIR
#
# DIR/environment holds the session's variables (WAYLAND_DISPLAY, DISPLAY of Xwayland,
# XAUTHORITY, XDG_RUNTIME_DIR, XDG_SESSION_TYPE, DBUS_SESSION_BUS_ADDRESS), one NAME=VALUE a
# line. Where the session cannot start (no mutter, say), DIR/unavailable says why instead, and
# start still succeeds, so that each case can skip with that reason.
set -euo pipefail
command=${1:-}
dir=${2:?usage: scripts/wayland-session.sh start|stop|run DIR [CMD...]}

stop_session() {
    local pid
    # The command that mutter runs outlives it: it goes first.
    if [ -s "$dir/child.pid" ]; then
        kill "$(cat "$dir/child.pid")" 2>/dev/null || true
    fi
    if [ -s "$dir/pids" ]; then
        for pid in $(cat "$dir/pids"); do
            kill "$pid" 2>/dev/null || true
        done
    fi
    rm -f "$dir/pids" "$dir/environment" "$dir/child.pid"
}

unavailable() {
    echo "$1" >"$dir/unavailable"
    echo "no Wayland session: $1" >&2
    stop_session
    exit 0
}

case $command in
start)
    [ ! -s "$dir/pids" ] || stop_session
    mkdir -p "$dir"
    rm -rf "$dir/runtime" "$dir/unavailable" "$dir/environment" "$dir/child.environment" \
        "$dir/child.pid"
    command -v mutter >/dev/null || unavailable "mutter is not installed"
    command -v Xwayland >/dev/null || unavailable "Xwayland is not installed"
    command -v dbus-daemon >/dev/null || unavailable "dbus-daemon is not installed"
    mkdir -m 700 "$dir/runtime"
    bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) ||
        unavailable "the session bus did not start"
    echo "$(sed -n 2p <<<"$bus")" >"$dir/pids"
    # The command mutter runs once Xwayland is up hands on the session's variables, then waits
    # for the session's end.
    display=zentu-wayland-$$
    (
        unset DISPLAY WAYLAND_DISPLAY XAUTHORITY
        export XDG_RUNTIME_DIR=$dir/runtime DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus")
        exec mutter --wayland --headless --virtual-monitor 1024x768 \
            --wayland-display="$display" -- \
            sh -c 'echo $$ >"$1/child.pid"
                   env >"$1/child.environment.new" && mv "$1/child.environment.new" "$1/child.environment"
                   exec sleep infinity' sh "$dir"
    ) </dev/null >"$dir/mutter.log" 2>&1 &
    echo "$! $(cat "$dir/pids")" >"$dir/pids"
    for _ in $(seq 300); do
        [ -s "$dir/child.environment" ] && break
        kill -0 "${!}" 2>/dev/null || break
        sleep 0.1
    done
    [ -s "$dir/child.environment" ] || {
        cat "$dir/mutter.log" >&2
        unavailable "mutter did not come up (see mutter.log)"
    }
    {
        grep -E '^(WAYLAND_DISPLAY|DISPLAY|XAUTHORITY|XDG_RUNTIME_DIR|DBUS_SESSION_BUS_ADDRESS)=' \
            "$dir/child.environment"
        echo XDG_SESSION_TYPE=wayland
    } >"$dir/environment"
    grep -q '^DISPLAY=' "$dir/environment" || unavailable "mutter started no Xwayland"
    echo "Wayland session $display on $(grep '^DISPLAY=' "$dir/environment")"
    ;;
stop)
    # Xwayland ends with mutter.
    stop_session
    ;;
run)
    shift 2
    [ -s "$dir/environment" ] || { echo "no Wayland session in $dir" >&2; exit 1; }
    while IFS= read -r line; do
        export "${line?}"
    done <"$dir/environment"
    exec "$@"
    ;;
*)
    echo "usage: scripts/wayland-session.sh start|stop|run DIR [CMD...]" >&2
    exit 2
    ;;
esac
