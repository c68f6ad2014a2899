#!/usr/bin/env bash
# Builds the Debian package, checks what it holds and what it depends on, unpacks it into a
# throwaway root and corrects a log with the companion from there.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh build-essential cmake ninja-build dpkg-dev file qt6-base-dev \
    desktop-file-utils

build=build/package
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DZENTU_BUILD_GUI=ON -DZENTU_BUILD_TESTS=OFF -DZENTU_BUILD_BENCH=OFF \
    -DZENTU_WARNINGS_AS_ERRORS=ON
cmake --build "$build" -j "$(nproc)"
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/convert-from-zentu_*.deb)
echo "package: $deb"

fail() {
    echo "package test failed: $*" >&2
    exit 1
}

contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/ConvertFromZentu ./usr/bin/convert-from-zentu \
    ./usr/share/applications/convert-from-zentu.desktop \
    ./usr/share/icons/hicolor/scalable/apps/convert-from-zentu.svg \
    ./usr/share/icons/hicolor/48x48/apps/convert-from-zentu.png \
    ./usr/share/man/man1/convert-from-zentu.1.gz; do
    grep -qF " $path" <<<"$contents" || fail "$path is not in the package"
done

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
depended=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
for library in libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 libc6; do
    grep -qxF "$library" <<<"$depended" || fail "Depends lacks $library"
done

# Installable: apt can satisfy everything it depends on (simulated, nothing is installed).
apt-get install --simulate --no-install-recommends "./$deb" >/dev/null ||
    fail "apt cannot install the package"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
companion="$root/usr/bin/convert-from-zentu"
"$companion" --version

# A sample log of three records and a stray tail, from the project's generator, which also
# writes what the conversion must leave.
samplelog="$build/tools/sample-log/make-sample-log"
log="$root/cq.log"
"$samplelog" --records 3 --trailing 2 "$log"
"$samplelog" --records 3 --trailing 2 "$root/original.log"
"$samplelog" --records 3 --corrected "$root/corrected.log"
output=$("$companion" "$log")
[ "$output" = "$log: All right!" ] || fail "unexpected output: $output"
cmp -s "$log" "$root/corrected.log" || fail "the log is not the corrected one"
# The first record is labelled "10m": corrected it holds 28 MHz, written out here byte for byte.
frequency=$(od -An -tx1 -j64 -N8 "$log" | tr -d ' \n')
[ "$frequency" = "00000000f0b37a41" ] || fail "frequency bytes are $frequency"
cmp -s "$log.old" "$root/original.log" || fail "the backup is not the original log"

desktop-file-validate "$root/usr/share/applications/convert-from-zentu.desktop" ||
    fail "the desktop entry does not validate"
echo "package test passed"
