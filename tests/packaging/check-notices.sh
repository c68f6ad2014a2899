#!/usr/bin/env bash
# Checks that the notices NOTICES (a text file, or the ZIP that holds THIRD-PARTY-NOTICES.txt)
# cover every object that the link maps MAP... name, by the rules of TABLE
# (packaging/windows/run-time-notices.txt): each archive member that the linker took in and each
# object that it loaded by itself must match a rule, and the heading of every rule it matches
# must head a section of the notices (a line underlined with dashes). Prints each object with
# its notices.
#
#   check-notices.sh TABLE NOTICES MAP...
set -euo pipefail
shopt -s extglob
table=$1
notices=$2
shift 2

if [[ $notices == *.zip ]]; then
    text=$(unzip -p "$notices" '*/THIRD-PARTY-NOTICES.txt')
else
    text=$(cat "$notices")
fi
[ -n "$text" ] || { echo "error: no notices in $notices" >&2; exit 1; }
headings=$(tr -d '\r' <<<"$text" |
    awk 'previous != "" && /^-+$/ { print previous } { previous = $0 }')

rules=()
while read -r archive object heading; do
    [[ -z $archive || $archive == '#'* ]] && continue
    rules+=("$archive" "$object" "$heading")
done <"$table"

# ARCHIVE OBJECT, one a line, of the map MAP: "-" for an object loaded by itself.
objects_of() {
    awk '
        /^Archive member included/ { members = 1; next }
        members && /^[A-Z]/ { members = 0 }
        members && /^[^ \t]/ {
            if (match($0, /^[^ \t(]+\([^)]+\)/)) {
                name = substr($0, 1, RLENGTH - 1)
                split(name, parts, "(")
                archive = parts[1]; sub(/.*\//, "", archive)
                print archive, parts[2]
            }
        }
        /^LOAD [^ ]+$/ && $2 !~ /\.a$/ { object = $2; sub(/.*\//, "", object); print "-", object }
    ' "$1" | sort -u
}

failed=0
for map in "$@"; do
    listed=$(objects_of "$map")
    [ -n "$listed" ] || { echo "error: $map names no object" >&2; exit 1; }
    echo "== $map"
    while read -r archive object; do
        needs=()
        for ((i = 0; i < ${#rules[@]}; i += 3)); do
            # shellcheck disable=SC2053 # the rules are patterns
            if [[ $archive == ${rules[i]} && $object == ${rules[i + 1]} ]]; then
                needs+=("${rules[i + 2]}")
            fi
        done
        if [ ${#needs[@]} -eq 0 ]; then
            echo "error: no rule of $table covers $archive($object)" >&2
            failed=1
            continue
        fi
        for heading in "${needs[@]}"; do
            if [ "$heading" != - ] && ! grep -qxF "$heading" <<<"$headings"; then
                echo "error: $archive($object) needs the notice \"$heading\"," \
                    "which $notices lacks" >&2
                failed=1
            fi
        done
        (IFS=';'; echo "$archive($object): ${needs[*]}")
    done <<<"$listed"
done
[ "$failed" -eq 0 ] || exit 1
echo "notices test passed: every object of $* has its notices"
