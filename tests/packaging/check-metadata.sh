#!/usr/bin/env bash
# Checks the package metadata that the build writes for a homepage and a bug tracker left empty:
# nothing names a homepage, a screenshot or a contact (no placeholder), and the metainfo still
# validates; and for a homepage and a bug tracker that are set, that the screenshot is that
# homepage's copy of docs/main-window.png and the bug tracker is the upstream contact. The
# maintainer's address is never a contact, and the developer is LICENSE's copyright holder, not
# the maintainer. Both metainfo files (the window's and the companion's) validate.
#
#   check-metadata.sh CMAKE SOURCE_DIR VERSION
set -euo pipefail
cmake=$1
source_dir=$2
version=$3
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

fail() {
    echo "metadata test failed: $*" >&2
    exit 1
}

# write HOMEPAGE BUG_TRACKER [VERSION]: the metadata into a folder of $out named after HOMEPAGE.
write() {
    local folder="$out/${1//[^a-z]/_}"
    mkdir -p "$folder"
    "$cmake" -DSOURCE_DIR="$source_dir" -DOUTPUT_DIR="$folder" -DVERSION="${3:-$version}" \
        -DHOMEPAGE="$1" -DBUG_TRACKER="$2" -DMAINTAINER_NAME="A & B" \
        -DMAINTAINER_EMAIL=ab@example.org \
        -P "$source_dir/cmake/ZentuReleaseMetadata.cmake" >&2 || return 1
    echo "$folder"
}

# A version whose release notes are not the newest in the changelog is refused.
write "" "" "$version.1" 2>/dev/null && fail "a version without release notes was taken"

# validate FOLDER: both metainfo files of FOLDER validate.
validate() {
    local file
    for file in "$1"/*.metainfo.xml; do
        appstreamcli validate --no-net --pedantic --explain "$file" || fail "$file does not validate"
    done
}

none=$(write "" "")
[ -f "$none/io.github.convertfromzentu.cli.metainfo.xml" ] || fail "no metainfo of the companion"
grep -E '<url|<screenshot|https?://[^"]*main-window' "$none"/*.metainfo.xml &&
    fail "a metainfo names a homepage or a screenshot without a homepage"
grep -q '^Source:' "$none/copyright" && fail "the copyright file names a source without a homepage"
grep -q '^Upstream-Contact:' "$none/copyright" &&
    fail "the copyright file names a contact without a bug tracker"
holder=$(sed -n 's/^Copyright (c) [0-9, -]* //p' "$source_dir/LICENSE")
[ -n "$holder" ] || fail "LICENSE names no copyright holder"
for file in "$none"/*.metainfo.xml; do
    grep -qxF "  <developer_name>$holder</developer_name>" "$file" ||
        fail "$file does not name $holder as the developer"
done
grep -qx "Copyright: [0-9, -]* $holder" "$none/copyright" ||
    fail "the copyright file does not name $holder"
grep -q 'A &amp; B\|A & B' "$none"/*.metainfo.xml && fail "a metainfo names the maintainer"
validate "$none"

set=$(write "https://zentu.example.org/tool/" "https://zentu.example.org/bugs?a=1&b=2")
grep -qF '<url type="homepage">https://zentu.example.org/tool</url>' \
    "$set/io.github.convertfromzentu.metainfo.xml" || fail "the homepage is not in the metainfo"
grep -qF '<image>https://zentu.example.org/tool/docs/main-window.png</image>' \
    "$set/io.github.convertfromzentu.metainfo.xml" || fail "the screenshot is not the homepage's"
grep -qx 'Source: https://zentu.example.org/tool' "$set/copyright" ||
    fail "the copyright file does not name the homepage"
grep -qF '<url type="bugtracker">https://zentu.example.org/bugs?a=1&amp;b=2</url>' \
    "$set/io.github.convertfromzentu.metainfo.xml" || fail "the bug tracker is not in the metainfo"
grep -qx 'Upstream-Contact: https://zentu.example.org/bugs?a=1&b=2' "$set/copyright" ||
    fail "the bug tracker is not the upstream contact"
grep -q 'ab@example.org' "$set/copyright" "$set/io.github.convertfromzentu.metainfo.xml" &&
    fail "the maintainer's address is presented as a contact"
grep -qF '<url type="homepage">https://zentu.example.org/tool</url>' \
    "$set/io.github.convertfromzentu.cli.metainfo.xml" ||
    fail "the homepage is not in the companion's metainfo"
grep -q '<screenshot' "$set/io.github.convertfromzentu.cli.metainfo.xml" &&
    fail "the companion's metainfo shows the window"
validate "$set"
echo "metadata test passed"
