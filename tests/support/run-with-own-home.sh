#!/usr/bin/env bash
# Runs COMMAND with a home, XDG folders (settings, cache, data, run time) and a temporary folder
# of its own, made empty for it and removed after it, so that nothing it writes there reaches
# the user's. COMMAND fails when it leaves anything in the temporary folder: a test program,
# also when it only lists its tests, must leave nothing in the system's.
#
#   run-with-own-home.sh COMMAND [ARGS...]
set -euo pipefail
home=$(mktemp -d "${TMPDIR:-/tmp}/zentu-home.XXXXXX")
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/config" "$home/cache" "$home/data" "$home/runtime" "$home/tmp"
status=0
HOME=$home XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache XDG_DATA_HOME=$home/data \
    XDG_RUNTIME_DIR=$home/runtime TMPDIR=$home/tmp "$@" || status=$?
left=$(cd "$home/tmp" && find . -mindepth 1 -maxdepth 1 -printf '%P\n' | sort)
if [ -n "$left" ]; then
    echo "error: $* left in the temporary folder: ${left//$'\n'/ }" >&2
    [ "$status" -ne 0 ] || status=1
fi
exit "$status"
