#!/usr/bin/env bash
# Checks the package metadata that the build writes for a homepage left empty: nothing names a
# homepage or a screenshot (no placeholder), and the metainfo still validates; and for a homepage
# that is set, that the screenshot is that homepage's copy of docs/main-window.png.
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

# write HOMEPAGE [VERSION]: the metadata into a folder of $out named after HOMEPAGE.
write() {
    local folder="$out/${1//[^a-z]/_}"
    mkdir -p "$folder"
    "$cmake" -DSOURCE_DIR="$source_dir" -DOUTPUT_DIR="$folder" -DVERSION="${2:-$version}" \
        -DHOMEPAGE="$1" -DMAINTAINER_NAME="A & B" -DMAINTAINER_EMAIL=ab@example.org \
        -P "$source_dir/cmake/ZentuReleaseMetadata.cmake" >&2 || return 1
    echo "$folder"
}

# A version whose release notes are not the newest in the changelog is refused.
write "" "$version.1" 2>/dev/null && fail "a version without release notes was taken"

none=$(write "")
metainfo=$none/io.github.convertfromzentu.metainfo.xml
grep -E '<url|<screenshot|https?://[^"]*main-window' "$metainfo" &&
    fail "the metainfo names a homepage or a screenshot without a homepage"
grep -q '^Source:' "$none/copyright" && fail "the copyright file names a source without a homepage"
grep -qF '<developer_name>A &amp; B</developer_name>' "$metainfo" ||
    fail "the developer's name is not escaped"
appstreamcli validate --no-net "$metainfo" || fail "the metainfo without a homepage does not validate"

set=$(write "https://zentu.example.org/tool/")
grep -qF '<url type="homepage">https://zentu.example.org/tool</url>' \
    "$set/io.github.convertfromzentu.metainfo.xml" || fail "the homepage is not in the metainfo"
grep -qF '<image>https://zentu.example.org/tool/docs/main-window.png</image>' \
    "$set/io.github.convertfromzentu.metainfo.xml" || fail "the screenshot is not the homepage's"
grep -qx 'Source: https://zentu.example.org/tool' "$set/copyright" ||
    fail "the copyright file does not name the homepage"
echo "metadata test passed"
