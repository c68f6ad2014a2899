#!/usr/bin/env bash
# Builds SOURCE_DIR and its tests as a Debian package build compiles them, with the preset
# "debian" (dpkg-buildflags' flags with hardening=+all, warnings as errors), and runs the tests.
# As root the tests run with supplementary groups, root's group 0 among them, as root has them
# after su, sudo or a login: a test that becomes another user must drop them.
#
#   check-debian-build.sh SOURCE_DIR
set -euo pipefail
cd "$1"

fail() {
    echo "Debian build test failed: $*" >&2
    exit 1
}

cmake --preset debian
cache=build/debian/CMakeCache.txt
flags=$(sed -n 's/^CMAKE_CXX_FLAGS:STRING=//p' "$cache")
grep -q -- '-D_FORTIFY_SOURCE=[1-9]' <<<"$flags" || fail "the build is not fortified: $flags"
grep -q '^ZENTU_WARNINGS_AS_ERRORS:BOOL=ON$' "$cache" || fail "warnings are not errors"
cmake --build --preset debian

runner=()
if [ "$(id -u)" -eq 0 ]; then
    runner=(setpriv "--groups=0,4" --)
    groups=$("${runner[@]}" sed -n 's/^Groups:[[:space:]]*//p' /proc/self/status)
    [ "${groups% }" = "0 4" ] || fail "the tests would run with the groups \"$groups\""
else
    echo "not root: the tests run without switching users"
fi
"${runner[@]}" ctest --preset debian
echo "Debian build test passed: built with $flags"
