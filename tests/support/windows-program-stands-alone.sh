#!/usr/bin/env bash
# Checks that the Windows program PROGRAM needs only DLLs that Windows has (the compiler's run
# time is linked in), is hardened and carries the tool's icon, version and manifest, then, given
# ARGS, that it runs with them under Wine.
#
#   windows-program-stands-alone.sh PROGRAM [ARGS...]
set -euo pipefail
# The checks read the tools' English output.
export LC_ALL=C
program=$1
shift
system_dlls='^(kernel32|user32|gdi32|comctl32|comdlg32|ole32|oleacc|oleaut32|msvcrt|advapi32|shell32)\.dll$'
imports=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p')
echo "$(basename "$program") imports: $(echo $imports)"
if grep -Eiv "$system_dlls" <<<"$imports"; then
    echo "error: $program needs the DLLs above, which are not Windows' own" >&2
    exit 1
fi
# Hardened: ASLR with high entropy, DEP, the stack protector (linked in), and no link time stamp,
# so that two builds make the same program.
headers=$(x86_64-w64-mingw32-objdump -p "$program")
for flag in HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT; do
    grep -qw "$flag" <<<"$headers" || { echo "error: $program lacks $flag" >&2; exit 1; }
done
grep -q '^Time/Date[[:space:]]*Thu Jan  1 00:00:00 1970$' <<<"$headers" ||
    { echo "error: $program carries a link time: $(grep Time/Date <<<"$headers")" >&2; exit 1; }
grep -qw '__stack_chk_fail' <<<"$(x86_64-w64-mingw32-nm "$program")" ||
    { echo "error: $program has no stack protector" >&2; exit 1; }
resources=$(x86_64-w64-mingw32-windres -i "$program" -O rc 2>/dev/null)
for resource in MAINICON VERSIONINFO RT_MANIFEST; do
    grep -q "$resource" <<<"$resources" || { echo "error: $program has no $resource resource" >&2; exit 1; }
done
grep -q 'VALUE "LegalCopyright", "Copyright (c) [0-9]' <<<"$resources" ||
    { echo "error: the version resource of $program has no copyright notice" >&2; exit 1; }
if [ $# -gt 0 ]; then
    source "$(dirname "$0")/../../scripts/wine.sh"
    timeout 60 "$wine" "$program" "$@"
fi
