#!/usr/bin/env bash
# Checks the two Debian packages in BUILD_DIR: what each holds and depends on (the companion's on
# no Qt), that apt could install them, that their programs are hardened, that their metadata
# agree with the version and validate, and that the companion unpacked into a throwaway root
# corrects a log.
#
#   check-deb.sh BUILD_DIR MAKE_SAMPLE_LOG
set -euo pipefail
build=$1
samplelog=$2

fail() {
    echo "package test failed: $*" >&2
    exit 1
}

package_file() {
    local debs=("$build/$1"_*.deb)
    [ -f "${debs[0]}" ] || fail "no package $1 in $build"
    echo "${debs[0]}"
}
companion_deb=$(package_file convert-from-zentu)
window_deb=$(package_file convert-from-zentu-qt)

# holds DEB PATH...: the package DEB holds every PATH (relative to /).
holds() {
    local deb=$1 contents path
    shift
    contents=$(dpkg-deb -c "$deb")
    for path in "$@"; do
        grep -qF " ./$path" <<<"$contents" || fail "$path is not in $(basename "$deb")"
    done
}
metainfo=usr/share/metainfo/io.github.convertfromzentu.metainfo.xml
companion_metainfo=usr/share/metainfo/io.github.convertfromzentu.cli.metainfo.xml
holds "$companion_deb" usr/bin/convert-from-zentu usr/share/man/man1/convert-from-zentu.1.gz \
    "$companion_metainfo" \
    usr/share/doc/convert-from-zentu/copyright usr/share/doc/convert-from-zentu/changelog.gz
holds "$window_deb" usr/bin/ConvertFromZentu usr/share/man/man1/ConvertFromZentu.1.gz \
    usr/share/applications/convert-from-zentu.desktop "$metainfo" \
    usr/share/icons/hicolor/scalable/apps/convert-from-zentu.svg \
    usr/share/icons/hicolor/48x48/apps/convert-from-zentu.png \
    usr/share/doc/convert-from-zentu-qt/copyright usr/share/doc/convert-from-zentu-qt/changelog.gz
# Each program is in its own package only.
grep -q 'ConvertFromZentu$' <<<"$(dpkg-deb -c "$companion_deb")" &&
    fail "the companion's package holds the window"
grep -q 'bin/convert-from-zentu$' <<<"$(dpkg-deb -c "$window_deb")" &&
    fail "the window's package holds the companion"

# What dpkg would say: each folder rwxr-xr-x and each file rw-r--r-- or, a program, rwxr-xr-x,
# owned by root, whatever the umask of the build (the Installed-Size has a check of its own).
for deb in "$companion_deb" "$window_deb"; do
    name=$(basename "$deb")
    odd=$(dpkg-deb -c "$deb" | grep -Ev '^(drwxr-xr-x|-rw-r--r--|-rwxr-xr-x) root/root ') &&
        fail "$name holds entries of other modes or owners: $odd"
    odd=$(ar tv "$deb" | grep -v '^rw-r--r-- 0/0 ') && fail "$name has members of other modes: $odd"
done

# depended DEB FIELD: the package names in the field FIELD of DEB, one a line.
depended() {
    dpkg-deb -f "$1" "$2" | tr ',|' '\n\n' | sed 's/^ *//; s/ .*//' | grep -v '^$' || true
}
for deb in "$companion_deb" "$window_deb"; do
    echo "$(basename "$deb"): Depends: $(dpkg-deb -f "$deb" Depends)"
done
companion_depends=$(depended "$companion_deb" Depends)
window_depends=$(depended "$window_deb" Depends)
for library in libstdc++6 libc6; do
    grep -qxF "$library" <<<"$companion_depends" || fail "the companion's Depends lack $library"
done
grep -i 'qt' <<<"$companion_depends" && fail "the companion's package depends on Qt"
for library in libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 libc6; do
    grep -qxF "$library" <<<"$window_depends" || fail "the window's Depends lack $library"
done
grep -qxF fonts-liberation <<<"$(depended "$window_deb" Recommends)" ||
    fail "the window's package does not recommend the font it is laid out for"

# Installable: apt can satisfy everything they depend on (simulated, nothing is installed).
apt-get install --simulate --no-install-recommends "$(realpath "$companion_deb")" >/dev/null ||
    fail "apt cannot install the companion's package"
apt-get install --simulate --no-install-recommends "$(realpath "$window_deb")" >/dev/null ||
    fail "apt cannot install the window's package"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$companion_deb" "$root"
dpkg -x "$window_deb" "$root"

# Hardened as Debian builds programs: PIE, full RELRO (BIND_NOW), the stack protector, and no
# compiler notes; the companion's formatting goes through the fortified calls.
for program in "$root/usr/bin/convert-from-zentu" "$root/usr/bin/ConvertFromZentu"; do
    name=$(basename "$program")
    dynamic=$(readelf -dW "$program")
    grep -q 'FLAGS_1.*NOW.*PIE' <<<"$dynamic" || fail "$name is not a PIE bound now: $dynamic"
    grep -q GNU_RELRO <<<"$(readelf -lW "$program")" || fail "$name has no RELRO segment"
    symbols=$(readelf --dyn-syms -W "$program")
    grep -q '__stack_chk_fail' <<<"$symbols" || fail "$name has no stack protector"
    grep -q '\.comment' <<<"$(readelf -SW "$program")" && fail "$name has a .comment section"
done
grep -q '__[a-z]*_chk@' <<<"$(readelf --dyn-syms -W "$root/usr/bin/convert-from-zentu")" ||
    fail "convert-from-zentu calls no fortified function"
# What docs/development.md says of the hardening is what Debian's hardening-check finds.
for program in "$root/usr/bin/convert-from-zentu" "$root/usr/bin/ConvertFromZentu"; do
    report=$(LC_ALL=C hardening-check "$program" || true)
    expected=("Position Independent Executable: yes" "Stack protected: yes"
              "Read-only relocations: yes" "Immediate binding: yes")
    [[ $program == */convert-from-zentu ]] && expected+=("Fortify Source functions: yes")
    for line in "${expected[@]}"; do
        grep -qF " $line" <<<"$report" || fail "hardening-check does not find \"$line\": $report"
    done
done

# The lintian override's reason names the functions that hardening-check finds unprotected.
override=$root/usr/share/lintian/overrides/convert-from-zentu-qt
for function in $(LC_ALL=C hardening-check -v "$root/usr/bin/ConvertFromZentu" |
    sed -n 's/^[[:space:]]*unprotected: //p'); do
    grep '^#' "$override" | grep -qw "$function" ||
        fail "the lintian override does not name the unprotected function $function"
done

# The metadata name this version, from the one changelog, and the MIT licence.
version=$(dpkg-deb -f "$companion_deb" Version)
[ "$(dpkg-deb -f "$window_deb" Version)" = "$version" ] || fail "the packages' versions differ"
for docs in "$root"/usr/share/doc/convert-from-zentu "$root"/usr/share/doc/convert-from-zentu-qt; do
    [[ "$(gzip -dc "$docs/changelog.gz")" == "convert-from-zentu ($version) "* ]] ||
        fail "$docs/changelog.gz does not start with $version"
    grep -qx 'License: Expat' "$docs/copyright" || fail "$docs/copyright names no MIT licence"
done
# Each metainfo provides what its package ships, one program, and is the component of its kind.
for entry in "$metainfo desktop-application ConvertFromZentu" \
    "$companion_metainfo console-application convert-from-zentu"; do
    read -r file type program <<<"$entry"
    grep -qF "<release version=\"$version\"" "$root/$file" || fail "$file lacks release $version"
    grep -qF '<project_license>MIT</project_license>' "$root/$file" || fail "$file names no licence"
    grep -qF "<component type=\"$type\">" "$root/$file" || fail "$file is no $type"
    provided=$(grep -o '<binary>[^<]*</binary>' "$root/$file")
    [ "$provided" = "<binary>$program</binary>" ] ||
        fail "$file provides other programs than $program: $provided"
done

[[ "$("$root/usr/bin/convert-from-zentu" --version)" == *"$version"* ]] ||
    fail "the companion does not report $version"

# A sample log of three records and a stray tail, from the project's generator, which also
# writes what the conversion must leave.
companion="$root/usr/bin/convert-from-zentu"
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

# The manual pages: mandoc has nothing to say about them (a date it can read, among the rest).
for page in "$root"/usr/share/man/man1/*.1.gz; do
    lint=$(gzip -dc "$page" | mandoc -Tlint -W all 2>&1) || true
    [ -z "$lint" ] || fail "mandoc on $(basename "$page"): $lint"
done

# desktop-file-validate passes an entry that it has hints for: it must have nothing to say.
hints=$(desktop-file-validate "$root/usr/share/applications/convert-from-zentu.desktop" 2>&1) ||
    fail "the desktop entry does not validate: $hints"
[ -z "$hints" ] || fail "desktop-file-validate on the desktop entry: $hints"
for file in "$metainfo" "$companion_metainfo"; do
    appstreamcli validate --no-net --pedantic --explain "$root/$file" ||
        fail "$file does not validate"
done
echo "package test passed"
