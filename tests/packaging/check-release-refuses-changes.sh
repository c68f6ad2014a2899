#!/usr/bin/env bash
# Checks that a checkout with one file changed and one left untracked makes no release: the
# release preset stops when configuring, before anything is built, and names both; the target's
# script stops too before it makes anything. With ZENTU_RELEASE_ALLOW_CHANGES the preset
# configures, and the files go to release-modified, never to release.
#
#   check-release-refuses-changes.sh CMAKE SOURCE_DIR VERSION
set -euo pipefail
cmake=$1
source_dir=$2
version=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/zentu-changed.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
    echo "changed checkout test failed: $*" >&2
    exit 1
}

clone=$work/clone
git clone -q --no-hardlinks "$source_dir" "$clone"
echo "A line that is not committed." >>"$clone/RELEASING.md"
echo "Not added." >"$clone/notes.txt"

output=$(cd "$clone" && "$cmake" --preset release 2>&1) && fail "the release preset configured:
$output"
# cmake wraps the message: its words, one blank apart.
words=$(tr -s ' \n' '  ' <<<"$output")
for expected in "has changes that are not committed" "M RELEASING.md" "?? notes.txt" \
    "-DZENTU_RELEASE_ALLOW_CHANGES=ON"; do
    grep -qF -- "$expected" <<<"$words" || fail "the refusal does not say \"$expected\": $output"
done
[ -e "$clone/build/release/build.ninja" ] && fail "the refused release preset wrote a build"

# make_release OUTPUT_DIR [ARGUMENT...]: the target's script on the clone, with no build at all.
make_release() {
    local output_dir=$1
    shift
    "$cmake" -DSOURCE_DIR="$clone" -DBUILD_DIR="$work/build" -DOUTPUT_DIR="$output_dir" \
        -DVERSION="$version" -DGIT="$(command -v git)" -DGENERATOR=Ninja -DCPACK=cpack "$@" \
        -P "$clone/packaging/MakeRelease.cmake" 2>&1
}
output=$(make_release "$work/release") && fail "the release script ran: $output"
tr -s ' \n' '  ' <<<"$output" | grep -qF "has changes that are not committed" ||
    fail "no refusal: $output"
[ -e "$work/release" ] && fail "the refused release script made $work/release"

(cd "$clone" && "$cmake" --preset release -DZENTU_RELEASE_ALLOW_CHANGES=ON >/dev/null 2>&1) ||
    fail "the release preset refused changes that are allowed"
# Allowed, the script makes the tarball in release-modified and then stops at cpack, for which
# there is no build here.
make_release "$work/release" -DALLOW_CHANGES=ON >/dev/null && fail "cpack ran without a build"
[ -f "$work/release-modified/convert-from-zentu-$version.tar.gz" ] ||
    fail "the release files of a changed checkout are not in release-modified"
[ -e "$work/release" ] && fail "the release files of a changed checkout are in release"
echo "changed checkout test passed: refused, and allowed only into release-modified"
