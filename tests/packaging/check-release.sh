#!/usr/bin/env bash
# Makes the release files of BUILD_DIR (its target release) and checks them: exactly the source
# tarball, both Debian packages, the Windows ZIP and SHA256SUMS, the checksums verifying, the
# tarball holding the source in convert-from-zentu-VERSION/ and nothing of a build, and the
# packages the same as those of the build.
#
#   check-release.sh CMAKE BUILD_DIR VERSION
set -euo pipefail
cmake=$1
build=$2
version=$3

fail() {
    echo "release test failed: $*" >&2
    exit 1
}

# A checkout with changes (a change being tested before it is committed) makes its files in
# release-modified: the same files, checked the same way.
rm -rf "$build/release" "$build/release-modified"
"$cmake" --build "$build" --target release
release=$build/release
[ -d "$release" ] || release=$build/release-modified
[ -d "$release" ] || fail "the target release made neither release nor release-modified"

arch=$(dpkg --print-architecture)
expected="ConvertFromZentu-$version-windows.zip
SHA256SUMS
convert-from-zentu-$version.tar.gz
convert-from-zentu-qt_${version}_$arch.deb
convert-from-zentu_${version}_$arch.deb"
actual=$(cd "$release" && LC_ALL=C ls -A)
[ "$actual" = "$expected" ] || fail "the release holds other files than expected: $actual"

(cd "$release" && sha256sum -c SHA256SUMS) || fail "the release files do not match SHA256SUMS"
listed=$(sed 's/^[0-9a-f]\{64\}  //' "$release/SHA256SUMS")
[ "$listed" = "$(grep -vx SHA256SUMS <<<"$expected")" ] ||
    fail "SHA256SUMS names other files than the four others: $listed"

# Signed as RELEASING.md says, with a key made for the test, in a copy of the folder: the
# signature verifies, and the sums still check with SHA256SUMS.asc beside them.
signed=$(mktemp -d)
export GNUPGHOME=$signed/gnupg
trap 'gpgconf --kill all 2>/dev/null || true; rm -rf "$signed"' EXIT
mkdir -m 700 "$GNUPGHOME"
gpg --batch --quiet --passphrase '' --quick-gen-key 'Release test <release@example.org>' \
    ed25519 sign never
cp -a "$release" "$signed/release"
(
    cd "$signed/release"
    gpg --batch --quiet --armor --detach-sign SHA256SUMS
    gpg --batch --verify SHA256SUMS.asc SHA256SUMS
    sha256sum -c SHA256SUMS
) || fail "the signed sums do not verify"

tarball=$release/convert-from-zentu-$version.tar.gz
members=$(tar -tzf "$tarball")
outside=$(grep -v "^convert-from-zentu-$version/" <<<"$members") &&
    fail "the tarball holds files outside convert-from-zentu-$version/: $outside"
for file in CMakeLists.txt CMakePresets.json CHANGELOG.md LICENSE SECURITY.md RELEASING.md; do
    grep -qx "convert-from-zentu-$version/$file" <<<"$members" || fail "the tarball lacks $file"
done
built=$(grep -E "^convert-from-zentu-$version/(build|out)/|\.(deb|zip|o)$" <<<"$members") &&
    fail "the tarball holds what a build makes: $built"

for deb in "$release"/*.deb; do
    cmp "$deb" "$build/$(basename "$deb")" ||
        fail "$(basename "$deb") is not the package of the build"
done
echo "release test passed:"
cat "$release/SHA256SUMS"
