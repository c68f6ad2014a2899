#!/usr/bin/env bash
# Builds the source tarball of the last commit of SOURCE_DIR as a distribution builds it: unpacked
# outside any git checkout, without SOURCE_DATE_EPOCH, with plain cmake (its default generator, a
# RelWithDebInfo build for /usr), the whole test suite with ctest on a PATH without an X server, a
# window manager or Wine and on no display, and cmake --install into a staging folder. Then
# checks that the install holds the programs, manual pages (dated as the release in
# CHANGELOG.md), desktop entry, icons and AppStream metainfo, and nothing that a distribution
# writes for its own packages.
#
#   check-source-tarball.sh SOURCE_DIR VERSION
set -euo pipefail
source_dir=$1
version=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/zentu-tarball.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
    echo "source tarball test failed: $*" >&2
    exit 1
}

git -C "$source_dir" archive --format=tar --prefix="convert-from-zentu-$version/" HEAD |
    tar -x -C "$work"
source=$work/convert-from-zentu-$version
git -C "$source" rev-parse --git-dir >/dev/null 2>&1 && fail "$work is inside a git checkout"

# Every program of PATH but those of an X session and Wine.
bin=$work/bin
mkdir "$bin"
IFS=: read -ra folders <<<"$PATH"
for folder in "${folders[@]}"; do
    for program in "$folder"/*; do
        name=${program##*/}
        case $name in Xvfb | Xorg | X | openbox | xdotool | wine* | xvfb-run) continue ;; esac
        if [ -x "$program" ] && [ ! -d "$program" ] && [ ! -e "$bin/$name" ]; then
            ln -s "$program" "$bin/$name"
        fi
    done
done
for missing in Xvfb openbox wine; do
    PATH=$bin command -v "$missing" >/dev/null && fail "$missing is still on the PATH"
done

build=$work/build
staging=$work/staging
(
    cd "$work"
    unset SOURCE_DATE_EPOCH DISPLAY WAYLAND_DISPLAY
    export PATH=$bin
    cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr
    cmake --build "$build"
    ctest --test-dir "$build" --output-on-failure
    DESTDIR=$staging cmake --install "$build"
) || fail "the tarball did not configure, build, pass its tests and install"

grep -q '^X11_' "$build/CMakeCache.txt" && fail "a plain build looks for X11"
grep -q 'x_session\|e2e' <<<"$(ctest --test-dir "$build" -N)" &&
    fail "a plain build has end-to-end tests"
[ -e "$build/CPackSourceConfig.cmake" ] && fail "cpack's source package is offered"

installed=$(cd "$staging" && find . -type f | sort)
expected="./usr/bin/ConvertFromZentu
./usr/bin/convert-from-zentu
./usr/share/applications/convert-from-zentu.desktop
./usr/share/icons/hicolor/48x48/apps/convert-from-zentu.png
./usr/share/icons/hicolor/scalable/apps/convert-from-zentu.svg
./usr/share/man/man1/ConvertFromZentu.1.gz
./usr/share/man/man1/convert-from-zentu.1.gz
./usr/share/metainfo/io.github.convertfromzentu.cli.metainfo.xml
./usr/share/metainfo/io.github.convertfromzentu.metainfo.xml"
[ "$installed" = "$expected" ] || fail "the install holds other files than expected:
$installed"

date=$(sed -n "s/^## $version (\([0-9-]*\))\$/\1/p" "$source/CHANGELOG.md")
[ -n "$date" ] || fail "CHANGELOG.md has no release $version"
for page in "$staging"/usr/share/man/man1/*.gz; do
    gzip -dc "$page" | grep -q "^\.TH [A-Z-]* 1 $date " ||
        fail "$(basename "$page") is not dated $date: $(gzip -dc "$page" | grep '^\.TH')"
done
"$staging/usr/bin/convert-from-zentu" --version | grep -qF "$version" ||
    fail "the installed companion does not report $version"
echo "source tarball test passed: convert-from-zentu-$version built, tested and installed"
