#!/usr/bin/env bash
# Checks that the source tarball of the release in BUILD_DIR/release makes that release's
# packages and ZIP again, byte for byte: unpacked in a folder of its own outside any git checkout,
# without SOURCE_DATE_EPOCH, with the release preset as RELEASING.md tells a user to check it, and
# each file's SHA-256 compared with the release's SHA256SUMS.
#
#   check-release-from-tarball.sh BUILD_DIR VERSION
#
# Skipped (status 77) where the release test made release-modified, of a checkout with changes.
set -euo pipefail
release=$1/release
version=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/zentu-from-tarball.XXXXXX")

fail() {
    echo "release from tarball test failed: $*" >&2
    exit 1
}

# The files of a checkout with changes are no release: its packages hold the changes, its
# tarball only what is committed.
if [ ! -d "$release" ] && [ -d "$1/release-modified" ]; then
    echo "the checkout has changes that are not committed: its packages are not its tarball's"
    exit 77
fi
tarball=$release/convert-from-zentu-$version.tar.gz
[ -f "$tarball" ] || fail "no release tarball $tarball"
tar -xzf "$tarball" -C "$work"
source=$work/convert-from-zentu-$version
git -C "$source" rev-parse --git-dir >/dev/null 2>&1 && fail "$work is inside a git checkout"
grep -qx '[0-9][0-9]*' "$source/packaging/source-date-epoch" ||
    fail "the tarball holds no commit time: $(cat "$source/packaging/source-date-epoch")"

(cd "$source" && env -u SOURCE_DATE_EPOCH cmake --workflow --preset release >/dev/null) ||
    fail "the release preset failed in the unpacked tarball (in $work)"
rebuilt=$source/build/release/release
made=$(cd "$rebuilt" && LC_ALL=C ls)
expected=$(cd "$release" && printf '%s\n' SHA256SUMS ./*.deb ./*.zip | sed 's|^\./||' | LC_ALL=C sort)
[ "$made" = "$expected" ] ||
    fail "the tarball made other files than the release's packages, ZIP and sums: $made"

# The release's sums, of the files that the tarball makes again.
grep -E '\.(deb|zip)$' "$release/SHA256SUMS" >"$work/released.sums"
echo "released:"
cat "$work/released.sums"
echo "made from the tarball:"
(cd "$rebuilt" && grep -v SHA256SUMS <<<"$made" | xargs sha256sum)
(cd "$rebuilt" && sha256sum -c "$work/released.sums") ||
    fail "the packages made from the tarball are not the released ones (they are in $rebuilt)"
rm -rf "$work"
echo "release from tarball test passed"
