#!/usr/bin/env bash
# Checks that both programs in the ZIP for Windows users in BUILD_DIR name LICENSE's copyright
# holder as it is spelt there: as their CompanyName, and in their LegalCopyright.
#
#   check-zip-holder.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

zips=("$build"/ConvertFromZentu-*-windows.zip)
[ -f "${zips[0]}" ] || { echo "error: no ZIP in $build: run cpack there first" >&2; exit 1; }
notice=$(grep -m1 '^Copyright (c) ' "$source_dir/LICENSE")
holder=$(sed 's/^Copyright (c) [0-9, -]* //' <<<"$notice")
unzip -q -j "${zips[0]}" '*.exe' -d "$work"
for program in "$work"/ConvertFromZentu.exe "$work"/convert-from-zentu.exe; do
    resources=$(x86_64-w64-mingw32-windres -i "$program" -O rc 2>/dev/null)
    for value in "\"CompanyName\", \"$holder\"" "\"LegalCopyright\", \"$notice\""; do
        grep -qF "VALUE $value" <<<"$resources" ||
            { echo "error: $(basename "$program") lacks VALUE $value" >&2; exit 1; }
    done
done
echo "ZIP holder test passed: both programs name $holder"
