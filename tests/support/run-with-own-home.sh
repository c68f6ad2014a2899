#!/usr/bin/env bash
# Runs COMMAND with a home and XDG folders of its own (settings, cache, data, run time), made
# empty for it and removed after it, so that nothing it writes there reaches the user's.
#
#   run-with-own-home.sh COMMAND [ARGS...]
set -euo pipefail
home=$(mktemp -d "${TMPDIR:-/tmp}/zentu-home.XXXXXX")
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/config" "$home/cache" "$home/data" "$home/runtime"
status=0
HOME=$home XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache XDG_DATA_HOME=$home/data \
    XDG_RUNTIME_DIR=$home/runtime "$@" || status=$?
exit "$status"
