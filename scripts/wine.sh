#!/usr/bin/env bash
# The Wine set-up that every Windows test shares: Debian's 64-bit runner, quiet, and a prefix
# without Mono or Gecko (the programs need neither, and a fresh prefix would try to fetch them).
#
#   scripts/wine.sh prefix DIR          makes a fresh prefix in DIR and keeps its server running;
#                                       fails when Wine cannot start
#   scripts/wine.sh window-prefix DIR   the same for programs with windows, on the X display in
#                                       use
#   scripts/wine.sh stop DIR            stops the Wine server of the prefix in DIR
#   scripts/wine.sh run DIR PROGRAM [ARGS...]
#                                       runs PROGRAM under Wine in the prefix WINEPREFIX names
#                                       or, when it names none, in DIR, made the first time
#   scripts/wine.sh window-run DIR PROGRAM [ARGS...]
#                                       runs the Windows PROGRAM in the prefix for windows in DIR
#                                       (made on the spot when there is none, to list a test's
#                                       cases)
#
# Sourced, it sets wine, wineserver and the variables, and defines the functions below.

# Debian keeps the 64-bit runner off PATH.
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# wine_prefix DIR: a fresh prefix in DIR, made the one in use. A Wine that hangs (waiting for a
# display, say) counts as one that cannot start. A first boot now and then fails on a loaded
# machine (a program of the new prefix "could not be started") and the next one does not: the
# prefix is made afresh once more before Wine counts as one that cannot start.
wine_prefix() {
    local dir=$1 program log try
    for program in "$wine" "$wineserver"; do
        [ -x "$program" ] || { echo "error: $program is missing; Windows programs cannot run" >&2; return 1; }
    done
    export WINEPREFIX=$dir
    log="$dir.boot.log"
    for try in 1 2; do
        wine_stop "$dir"
        rm -rf "$dir"
        mkdir -p "$dir"
        if timeout 300 "$wine" wineboot -i >"$log" 2>&1 && timeout 60 "$wineserver" -w &&
            [ "$(timeout 60 "$wine" cmd /c echo ready 2>>"$log" | tr -d '\r')" = ready ]; then
            return 0
        fi
        if [ "$try" = 1 ]; then
            echo "Wine did not start in $dir; making the prefix again:" >&2
            cat "$log" >&2
        fi
    done
    echo "error: Wine cannot start in $dir" >&2
    cat "$log" >&2
    return 1
}

# wine_window_prefix DIR: a fresh prefix in DIR for programs with windows, on the X display in
# use, with one server kept running for all that follows, so that programs started one after
# another share it.
wine_window_prefix() {
    wine_prefix "$1" || return 1
    # Debian's Wine does not look in its own font folder: without these, "MS Sans Serif" would be
    # another face with other metrics.
    cp /usr/share/wine/fonts/* "$1/drive_c/windows/Fonts/"
    # Wine draws the frames itself, as the window's styles say; the window manager would add
    # buttons.
    timeout 60 "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null || {
        echo "error: cannot set up Wine's window decoration" >&2
        return 1
    }
    timeout 60 "$wineserver" -w
    # The server holds none of the caller's output, so that a caller waiting for it (CTest) ends.
    "$wineserver" -p </dev/null >/dev/null 2>&1
}

# wine_stop [DIR]: stops the server of the prefix in DIR (default: the one in use); a prefix's
# server stays a few seconds after its last program otherwise.
wine_stop() {
    WINEPREFIX=${1:-$WINEPREFIX} "$wineserver" -k 2>/dev/null || true
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    case ${1:-} in
    prefix)
        # Its server stays up until stop: every test case starts a Wine process of its own.
        wine_prefix "$2"
        timeout 60 "$wineserver" -w
        # The server and the services that the first program starts stay: neither may hold
        # the output of a test, which the test runner waits to see closed.
        "$wineserver" -p </dev/null >/dev/null 2>&1
        timeout 60 "$wine" cmd /c exit </dev/null >/dev/null 2>&1
        ;;
    window-prefix) wine_window_prefix "$2" ;;
    stop) wine_stop "$2" ;;
    run)
        if [ -z "${WINEPREFIX:-}" ]; then
            # Nothing but the program may write to standard output.
            if [ ! -f "$2.ready" ]; then
                wine_prefix "$2" >&2 || exit 1
                touch "$2.ready"
            fi
            export WINEPREFIX=$2
        fi
        shift 2
        exec "$wine" "$@"
        ;;
    window-run)
        # The helpers the first window of a prefix starts (its desktop, say) outlive the program
        # and would hold its output open: the output goes through files.
        export WINEPREFIX=$2
        shift 2
        output=$(mktemp)
        errors=$(mktemp)
        code=0
        "$wine" "$@" >"$output" 2>"$errors" </dev/null || code=$?
        cat "$output"
        cat "$errors" >&2
        rm -f "$output" "$errors"
        exit "$code"
        ;;
    *) echo "usage: scripts/wine.sh prefix|window-prefix|stop|run|window-run DIR ..." >&2; exit 2 ;;
    esac
fi
