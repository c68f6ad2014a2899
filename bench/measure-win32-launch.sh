#!/usr/bin/env bash
# Measures, under Wine with a warm Wine server, the time from launch to visible window of the
# window tool ConvertFromZentu.exe against a bare Win32 window with the same four controls
# (bare-window.exe), in turns, and prints the median of each and their ratio (the goal is at most
# 1.10). A virtual X server, a window manager and a fresh Wine prefix are set up and removed.
#
#   bench/measure-win32-launch.sh [BUILD_DIR [RUNS]]   (default: build/windows, 10 runs)
#
# BUILD_DIR is a Windows cross-build with the benchmarks, as the windows preset makes it.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/windows}
runs=${2:-10}
tool=$(realpath "$build/src/win32-window/ConvertFromZentu.exe")
bare=$(realpath "$build/bench/bare-window.exe")
for program in "$tool" "$bare"; do
    [ -f "$program" ] || { echo "error: no program at $program" >&2; exit 1; }
done
source scripts/wine.sh
source scripts/x-session.sh

work=$(mktemp -d)
cleanup() {
    wine_stop "$work/wine"
    stop_x_session
    rm -rf "$work"
}
trap cleanup EXIT

start_x_session "$work"
wine_window_prefix "$work/wine"

# Launches $1, waits for its window captioned $2, prints the milliseconds that took, and closes
# it with a close request, waiting for the process to end.
launch() {
    local program=$1 caption=$2 start window='' elapsed pid
    start=$(date +%s%N)
    (cd "$work" && exec "$wine" "$program") >/dev/null 2>&1 </dev/null &
    pid=$!
    for _ in $(seq 3000); do
        window=$(xdotool search --onlyvisible --name "^$caption\$" 2>/dev/null | head -n 1) || true
        [ -n "$window" ] && break
        sleep 0.005
    done
    elapsed=$((($(date +%s%N) - start) / 1000000))
    [ -n "$window" ] || { echo "error: $program showed no window" >&2; exit 1; }
    wmctrl -i -c "$window"
    timeout 15 tail --pid="$pid" -f /dev/null || { echo "error: $program did not end" >&2; exit 1; }
    echo "$elapsed"
}

median() {
    sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

# One run of each first, so that both start from the same warm server and file cache.
launch "$tool" 'Correct log file Zentu test' >/dev/null
launch "$bare" 'Bare window' >/dev/null
tool_times=() bare_times=()
for _ in $(seq "$runs"); do
    tool_times+=("$(launch "$tool" 'Correct log file Zentu test')")
    bare_times+=("$(launch "$bare" 'Bare window')")
done
tool_median=$(printf '%s\n' "${tool_times[@]}" | median)
bare_median=$(printf '%s\n' "${bare_times[@]}" | median)
echo "ConvertFromZentu.exe: ${tool_times[*]} ms; median $tool_median ms"
echo "bare-window.exe:      ${bare_times[*]} ms; median $bare_median ms"
awk -v t="$tool_median" -v b="$bare_median" 'BEGIN {printf "ratio: %.2f (goal: at most 1.10)\n", t / b}'
