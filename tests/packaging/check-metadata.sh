#!/usr/bin/env bash
# Checks the package metadata that the build writes for a homepage and a bug tracker left empty:
# nothing names a homepage, a screenshot or a contact (no placeholder), and the metainfo still
# validates; and for a homepage and a bug tracker that are set, that the screenshot is that
# homepage's copy of docs/main-window.png and the bug tracker is the upstream contact. The
# maintainer's address is never a contact.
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

none=$(write "" "")
metainfo=$none/io.github.convertfromzentu.metainfo.xml
grep -E '<url|<screenshot|https?://[^"]*main-window' "$metainfo" &&
    fail "the metainfo names a homepage or a screenshot without a homepage"
grep -q '^Source:' "$none/copyright" && fail "the copyright file names a source without a homepage"
grep -q '^Upstream-Contact:' "$none/copyright" &&
    fail "the copyright file names a contact without a bug tracker"
grep -qF '<developer_name>A &amp; B</developer_name>' "$metainfo" ||
    fail "the developer's name is not escaped"
appstreamcli validate --no-net "$metainfo" || fail "the metainfo without a homepage does not validate"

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
appstreamcli validate --no-net "$set/io.github.convertfromzentu.metainfo.xml" ||
    fail "the metainfo with a homepage and a bug tracker does not validate"
echo "metadata test passed"
