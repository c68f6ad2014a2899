#!/usr/bin/env bash
# Runs the Windows test program PROGRAM under Wine as a user whom file modes bind, with the
# read-only case required: Wine turns the read-only attribute into file modes, which do not bind
# root. As root it runs as nobody, from a copy of the program and with a home and prefix of
# nobody's own.
#
#   run-as-unprivileged.sh PROGRAM [ARGUMENT...]
set -euo pipefail
program=$1
shift
source "$(dirname "$0")/../../../scripts/wine.sh"
export ZENTU_REQUIRE_READ_ONLY_CASE=1

if [ "$(id -u)" -ne 0 ]; then
    exec timeout 300 "$wine" "$program" "$@"
fi

unprivileged=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups --)
home=$(mktemp -d)
cleanup() {
    "${unprivileged[@]}" env WINEPREFIX="$home/wine" "$wineserver" -k 2>/dev/null || true
    rm -rf "$home"
}
trap cleanup EXIT
cp "$program" "$home/"
chown -R nobody: "$home"
"${unprivileged[@]}" env -i PATH=/usr/bin:/bin HOME="$home" WINEPREFIX="$home/wine" \
    WINEDEBUG="$WINEDEBUG" WINEDLLOVERRIDES="$WINEDLLOVERRIDES" \
    ZENTU_REQUIRE_READ_ONLY_CASE=1 timeout 300 "$wine" "$home/$(basename "$program")" "$@"
