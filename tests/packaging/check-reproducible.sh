#!/usr/bin/env bash
# Builds the packages of BUILD_DIR a second time from the same source in a folder of their own
# elsewhere, at umask 002 (folders and files writable by the group), only what they need, and
# checks that both builds made the same bytes: the packages and, for Windows, both programs.
#
#   check-reproducible.sh SOURCE_DIR BUILD_DIR SOURCE_DATE_EPOCH CMAKE_ARGUMENTS...
#
# The second build gets the first one's SOURCE_DATE_EPOCH, so that a commit made since the first
# was configured does not count as a difference.
set -euo pipefail
source_dir=$1
first=$2
export SOURCE_DATE_EPOCH=$3
shift 3
second=$(mktemp -d "${TMPDIR:-/tmp}/zentu-reproduced.XXXXXX")

umask 002
cmake -S "$source_dir" -B "$second" "$@" >/dev/null
cmake --build "$second"
(cd "$second" && cpack >/dev/null)

shopt -s nullglob
artifacts=()
for package in "$first"/*.deb "$first"/*.zip; do
    artifacts+=("${package#"$first"/}")
done
for program in src/cli/convert-from-zentu.exe src/win32-window/ConvertFromZentu.exe; do
    [ -f "$first/$program" ] && artifacts+=("$program")
done
[ ${#artifacts[@]} -gt 0 ] || { echo "error: no package in $first" >&2; exit 1; }

differ=0
for artifact in "${artifacts[@]}"; do
    sha256sum "$first/$artifact" "$second/$artifact" || differ=1
    cmp "$first/$artifact" "$second/$artifact" || differ=1
done
if [ "$differ" -ne 0 ]; then
    echo "error: two builds of one source made different files (the second is in $second)" >&2
    exit 1
fi
rm -rf "$second"
echo "reproducible: ${artifacts[*]}"
