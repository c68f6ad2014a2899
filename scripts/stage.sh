#!/usr/bin/env bash
# Runs one stage of the build and its tests, as CI does: installs the stage's packages (see
# scripts/packages), caps the jobs, then runs the stage's workflow preset (CMakePresets.json).
#
#   scripts/stage.sh STAGE
#
# STAGE: app, native, gui-e2e, sanitizers, fuzz, windows, win32-window-e2e, package or bench.
set -euo pipefail
cd "$(dirname "$0")/.."
stage=${1:?usage: scripts/stage.sh STAGE}
# Every stage has its line of packages.
grep -q "^$stage:" scripts/packages || { echo "unknown stage: $stage" >&2; exit 2; }

bash scripts/install-deps.sh "$stage"

# The one job cap of every build and test run: the cores, at most 8.
jobs=$(nproc)
[ "$jobs" -le 8 ] || jobs=8
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$jobs}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$jobs}

echo "== stage $stage"
exec cmake --workflow --preset "$stage"
