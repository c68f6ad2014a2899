#!/usr/bin/env bash
# Checks that the ZIP for Windows users in BUILD_DIR holds both programs, the read-me, the licence
# and the notices of the run time linked into the programs, the text files with Windows' line
# endings (every line ends in CR LF).
#
#   check-zip.sh BUILD_DIR
set -euo pipefail
build=$1
zips=("$build"/ConvertFromZentu-*-windows.zip)
[ -f "${zips[0]}" ] || { echo "error: no ZIP in $build: run cpack there first" >&2; exit 1; }
listing=$(unzip -l "${zips[0]}")
texts="READ-ME.txt LICENSE.txt THIRD-PARTY-NOTICES.txt"
for file in ConvertFromZentu.exe convert-from-zentu.exe $texts; do
    grep -q "windows/$file\$" <<<"$listing" ||
        { echo "error: the ZIP lacks $file:" >&2; echo "$listing" >&2; exit 1; }
done
for file in $texts; do
    member=$(sed -n "s|.* \(.*windows/$file\)\$|\1|p" <<<"$listing")
    # Lines of the file that lack the CR before their LF, and whether it ends in a line break.
    bare=$(unzip -p "${zips[0]}" "$member" | grep -c $'[^\r]$\|^$' || true)
    last=$(unzip -p "${zips[0]}" "$member" | tail -c 2 | od -An -tx1 | tr -d ' \n')
    if [ "$bare" -ne 0 ] || [ "$last" != 0d0a ]; then
        echo "error: $file in the ZIP has $bare lines without CR LF (it ends in $last)" >&2
        exit 1
    fi
done
notices=$(unzip -p "${zips[0]}" "$(sed -n 's|.* \(.*windows/THIRD-PARTY-NOTICES.txt\)$|\1|p' \
    <<<"$listing")")
for notice in 'Copyright (c) 2009-2016 the mingw-w64 project' \
    'Copyright (c) 2011-2016 mingw-w64 project' 'Copyright (c) 2010 Lockless Inc.'; do
    grep -qF "$notice" <<<"$notices" || { echo "error: the notices lack \"$notice\"" >&2; exit 1; }
done
echo "ZIP test passed: ${zips[0]}"
