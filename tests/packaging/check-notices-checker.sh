#!/usr/bin/env bash
# Checks that check-notices.sh, with the project's TABLE, fails on a small link map whose objects
# lack their notices, naming each object: a member of an archive that no rule covers, and one
# whose notice the notices lack; and that it passes once the notices have it and no object is
# unknown.
#
#   check-notices-checker.sh TABLE
set -euo pipefail
table=$1
checker=$(dirname "$0")/check-notices.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/zentu-notices.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
    echo "notices checker test failed: $*" >&2
    exit 1
}

# A map in the linker's layout: each member taken in, the reference that took it below.
cat >"$work/program.map" <<'MAP'
Archive member included to satisfy reference by file (symbol)

/usr/x86_64-w64-mingw32/lib/libmingwex.a(lib64_libmingwex_a-gdtoa.o)
                              src/main.cpp.obj (__gdtoa)
/usr/lib/gcc/x86_64-w64-mingw32/12-posix/libnew.a(new.o)
                              src/main.cpp.obj (newFunction)

Discarded input sections

Linker script and memory map

LOAD /usr/x86_64-w64-mingw32/lib/crt2.o
LOAD src/main.cpp.obj
LOAD /usr/x86_64-w64-mingw32/lib/libmingwex.a
LOAD dll stuff
MAP
printf 'Notices\r\n=======\r\n\r\nMinGW-w64 run time\r\n------------------\r\n' >"$work/lacking.txt"
status=0
output=$(bash "$checker" "$table" "$work/lacking.txt" "$work/program.map" 2>&1) || status=$?
[ "$status" -ne 0 ] || fail "it passed a map with objects lacking notices:
$output"
grep -qF 'no rule of '"$table"' covers libnew.a(new.o)' <<<"$output" ||
    fail "it does not name the object that no rule covers:
$output"
grep -qF 'libmingwex.a(lib64_libmingwex_a-gdtoa.o) needs the notice "gdtoa (Lucent Technologies)"' \
    <<<"$output" || fail "it does not name the object whose notice is missing:
$output"

# With the notice, and without the unknown archive, it passes.
printf 'gdtoa (Lucent Technologies)\r\n---------------------------\r\n' >>"$work/lacking.txt"
sed -i '/libnew\.a/,+1d' "$work/program.map"
output=$(bash "$checker" "$table" "$work/lacking.txt" "$work/program.map" 2>&1) ||
    fail "it refused a map whose objects have their notices:
$output"
grep -qF -- '-(crt2.o): MinGW-w64 run time' <<<"$output" ||
    fail "it does not list the object loaded by itself:
$output"
echo "notices checker test passed"
