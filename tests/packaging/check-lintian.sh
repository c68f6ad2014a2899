#!/usr/bin/env bash
# Checks that lintian, pedantic and with its notes and experimental checks, has nothing to say
# about any Debian package in BUILD_DIR.
#
#   check-lintian.sh BUILD_DIR
set -euo pipefail
debs=("$1"/*.deb)
[ -f "${debs[0]}" ] || { echo "error: no package in $1" >&2; exit 1; }
# lintian fails only for errors, not for warnings and notes: every line it prints is a tag.
status=0
tags=$(lintian --pedantic -I -E "${debs[@]}" 2> >(grep -v 'running with root privileges' >&2)) ||
    status=$?
if [ -n "$tags" ] || [ "$status" -ne 0 ]; then
    echo "lintian (status $status):" >&2
    echo "$tags" >&2
    exit 1
fi
echo "lintian has no tag for: ${debs[*]##*/}"
