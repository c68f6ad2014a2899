#!/usr/bin/env bash
# Checks that each Debian package in BUILD_DIR, and a small package that NormalisePackages.cmake
# gives its Installed-Size here (an empty file, a link, a file just over 1 KiB, a maintainer
# script), says the Installed-Size that dpkg-gencontrol computes for its tree: the package
# unpacked as a package build leaves it before dpkg-gencontrol runs (DEBIAN/ without control and
# md5sums), with a source whose control file names the package and whose changelog is the
# package's own.
#
#   check-installed-size.sh CMAKE SOURCE_DIR BUILD_DIR
set -euo pipefail
cmake=$1
source_dir=$2
build=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

debs=("$build"/*.deb)
[ -f "${debs[0]}" ] || { echo "error: no package in $build" >&2; exit 1; }

# The small package, as cpack lays one out: debian-binary, control.tar.gz, data.tar.gz.
small=$work/small
docs=$small/usr/share/doc/small
mkdir -p "$small/DEBIAN" "$docs"
cat >"$small/DEBIAN/control" <<CONTROL
Package: small
Version: 1.0.0
Architecture: all
Maintainer: A <a@example.org>
Installed-Size: 0
Description: a package of odd entries
CONTROL
printf '#!/bin/sh\nexit 0\n' >"$small/DEBIAN/postinst"
chmod 755 "$small/DEBIAN/postinst"
: >"$docs/empty"
head -c 1025 /dev/zero >"$docs/just-over-one-kib"
ln -s empty "$docs/link"
printf 'small (1.0.0) unstable; urgency=medium\n\n  * First.\n\n -- A <a@example.org>  %s\n' \
    'Thu, 01 Jan 1970 00:00:00 +0000' | gzip -9n >"$docs/changelog.gz"
dpkg-deb --root-owner-group -Zgzip -b "$small" "$work/small.deb" >/dev/null
"$cmake" -DCPACK_PACKAGE_FILES="$work/small.deb" -DCPACK_ZENTU_AR=ar -DCPACK_ZENTU_TAR=tar \
    -DCPACK_ZENTU_GZIP=gzip -DCPACK_ZENTU_SOURCE_DATE_EPOCH=0 \
    -P "$source_dir/packaging/NormalisePackages.cmake"

status=0
for deb in "${debs[@]}" "$work/small.deb"; do
    package=$(dpkg-deb -f "$deb" Package)
    tree=$work/$package/tree
    source=$work/$package/source
    mkdir -p "$source/debian"
    dpkg-deb -R "$deb" "$tree"
    rm -f "$tree/DEBIAN/control" "$tree/DEBIAN/md5sums"
    gzip -dc "$tree/usr/share/doc/$package/changelog.gz" >"$source/debian/changelog"
    cat >"$source/debian/control" <<CONTROL
Source: $(head -1 "$source/debian/changelog" | cut -d' ' -f1)
Maintainer: $(dpkg-deb -f "$deb" Maintainer)

Package: $package
Architecture: any
Description: $(dpkg-deb -f "$deb" Description | head -1)
CONTROL
    control=$(cd "$source" && dpkg-gencontrol -p"$package" -P"$tree" -O 2>"$work/errors") ||
        { cat "$work/errors" >&2; status=1; }
    computed=$(sed -n 's/^Installed-Size: //p' <<<"$control")
    said=$(dpkg-deb -f "$deb" Installed-Size)
    echo "$package: Installed-Size $said, dpkg-gencontrol computes ${computed:-nothing}"
    [ -n "$computed" ] && [ "$said" = "$computed" ] || status=1
done
[ "$status" -eq 0 ] || echo "installed size test failed" >&2
exit "$status"
