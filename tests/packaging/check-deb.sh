#!/usr/bin/env bash
# Checks the Debian package in BUILD_DIR: what it holds and what it depends on, that apt could
# install it, that its desktop entry and metainfo validate, and that the companion unpacked into
# a throwaway root corrects a log.
#
#   check-deb.sh BUILD_DIR MAKE_SAMPLE_LOG
set -euo pipefail
build=$1
samplelog=$2

fail() {
    echo "package test failed: $*" >&2
    exit 1
}

debs=("$build"/convert-from-zentu_*.deb)
[ -f "${debs[0]}" ] || fail "no package in $build: run cpack there first"
deb=${debs[0]}
echo "package: $deb"

contents=$(dpkg-deb -c "$deb")
metainfo=usr/share/metainfo/io.github.convertfromzentu.metainfo.xml
for path in ./usr/bin/ConvertFromZentu ./usr/bin/convert-from-zentu \
    ./usr/share/applications/convert-from-zentu.desktop "./$metainfo" \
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
apt-get install --simulate --no-install-recommends "$(realpath "$deb")" >/dev/null ||
    fail "apt cannot install the package"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
companion="$root/usr/bin/convert-from-zentu"
"$companion" --version

# A sample log of three records and a stray tail, from the project's generator, which also
# writes what the conversion must leave.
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
appstreamcli validate --no-net "$root/$metainfo" || fail "the metainfo does not validate"
echo "package test passed"
