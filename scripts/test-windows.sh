#!/usr/bin/env bash
# Cross-builds the Windows programs (the window ConvertFromZentu.exe and the companion
# convert-from-zentu.exe) with MinGW-w64 and runs the test suites under Wine, the shared front-end
# rules among them, in a fresh Wine prefix. Installs what it needs on Debian 12. Fails when Wine
# cannot start.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
[ "$jobs" -le 8 ] || jobs=8
bash scripts/install-deps.sh cmake ninja-build googletest g++-mingw-w64-x86-64-posix wine64 unzip

# Debian keeps the 64-bit runner off PATH.
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
for program in "$wine" "$wineserver"; do
    if [ ! -x "$program" ]; then
        echo "error: $program is missing; the Windows tests cannot run" >&2
        exit 1
    fi
done

work=$(mktemp -d)
user_home=
unprivileged=()
# No Mono or Gecko: the tests need neither, and a fresh prefix would try to fetch them.
export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

cleanup() {
    # A prefix's server stays a few seconds after its last program; let it go first.
    WINEPREFIX="$work/wine" "$wineserver" -k 2>/dev/null || true
    if [ -n "$user_home" ]; then
        "${unprivileged[@]}" env WINEPREFIX="$user_home/wine" "$wineserver" -k 2>/dev/null || true
        rm -rf "$user_home"
    fi
    rm -rf "$work"
}
trap cleanup EXIT

echo "== Wine: fresh prefix"
# A Wine that hangs (waiting for a display, say) counts as one that cannot start.
log="$work/wineboot.log"
if ! timeout 300 "$wine" wineboot -i >"$log" 2>&1 ||
    [ "$(timeout 60 "$wine" cmd /c echo ready 2>>"$log" | tr -d '\r')" != ready ]; then
    echo "error: Wine cannot start; the Windows tests cannot run" >&2
    cat "$log" >&2
    exit 1
fi

echo "== Windows cross-build, warnings as errors"
cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DZENTU_WARNINGS_AS_ERRORS=ON -DZENTU_WINE="$wine"
cmake --build build/windows -j "$jobs"

echo "== test suites under Wine"
ctest --test-dir build/windows --output-on-failure -j "$jobs" --timeout 300

echo "== both programs run alone"
# The compiler's run time is linked in: each program needs only DLLs that Windows has.
system_dlls='^(kernel32|user32|gdi32|comctl32|comdlg32|ole32|msvcrt|advapi32|shell32)\.dll$'
for program in build/windows/src/win32-window/ConvertFromZentu.exe \
    build/windows/src/cli/convert-from-zentu.exe; do
    [ -f "$program" ] || { echo "error: $program was not built" >&2; exit 1; }
    imports=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p')
    echo "$(basename "$program") imports: $(echo $imports)"
    if grep -Eiv "$system_dlls" <<<"$imports"; then
        echo "error: $program needs the DLLs above, which are not Windows' own" >&2
        exit 1
    fi
    for resource in MAINICON VERSIONINFO RT_MANIFEST; do
        x86_64-w64-mingw32-windres -i "$program" -O rc 2>/dev/null | grep -q "$resource" ||
            { echo "error: $program has no $resource resource" >&2; exit 1; }
    done
done
timeout 60 "$wine" build/windows/src/cli/convert-from-zentu.exe --help

echo "== the ZIP for Windows users"
(cd build/windows && cpack -G ZIP >/dev/null)
zip_listing=$(unzip -l build/windows/ConvertFromZentu-*-windows.zip)
for file in ConvertFromZentu.exe convert-from-zentu.exe READ-ME.txt; do
    grep -q "windows/$file\$" <<<"$zip_listing" ||
        { echo "error: the ZIP lacks $file:" >&2; echo "$zip_listing" >&2; exit 1; }
done

# Wine turns the read-only attribute into file modes, which do not bind root: there the case
# runs as nobody, from a copy of the program and with a prefix and home of nobody's own.
echo "== read-only log, as an unprivileged user"
readonly_tests=build/windows/tests/platform/win32/platform_win32_readonly_tests.exe
if [ "$(id -u)" -eq 0 ]; then
    unprivileged=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups --)
    user_home=$(mktemp -d)
    cp "$readonly_tests" "$user_home/"
    chown -R nobody: "$user_home"
    "${unprivileged[@]}" env -i PATH=/usr/bin:/bin HOME="$user_home" \
        WINEPREFIX="$user_home/wine" WINEDEBUG=-all WINEDLLOVERRIDES="$WINEDLLOVERRIDES" \
        ZENTU_REQUIRE_READ_ONLY_CASE=1 \
        timeout 300 "$wine" "$user_home/$(basename "$readonly_tests")"
else
    ZENTU_REQUIRE_READ_ONLY_CASE=1 timeout 300 "$wine" "$readonly_tests"
fi
