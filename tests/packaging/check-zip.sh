#!/usr/bin/env bash
# Checks that the ZIP for Windows users in BUILD_DIR holds both programs, the read-me and the
# licence.
#
#   check-zip.sh BUILD_DIR
set -euo pipefail
build=$1
zips=("$build"/ConvertFromZentu-*-windows.zip)
[ -f "${zips[0]}" ] || { echo "error: no ZIP in $build: run cpack there first" >&2; exit 1; }
listing=$(unzip -l "${zips[0]}")
for file in ConvertFromZentu.exe convert-from-zentu.exe READ-ME.txt LICENSE.txt; do
    grep -q "windows/$file\$" <<<"$listing" ||
        { echo "error: the ZIP lacks $file:" >&2; echo "$listing" >&2; exit 1; }
done
echo "ZIP test passed: ${zips[0]}"
