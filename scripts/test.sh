#!/usr/bin/env bash
# Builds everything and runs every test suite. Installs what it needs on Debian 12.
# Every stage runs even when an earlier one failed, so that one run shows all that is wrong.
set -uo pipefail
cd "$(dirname "$0")/.."

passed=0
failed=()
stage() {
    if bash "$@"; then
        passed=$((passed + 1))
    else
        failed+=("$*")
    fi
}

stage scripts/test-native.sh
stage scripts/test-gui-e2e.sh build/ci
stage scripts/test-sanitizers.sh
stage scripts/test-fuzz.sh
stage scripts/test-windows.sh
stage scripts/test-win32-window-e2e.sh build/windows
stage scripts/test-package.sh

echo
for name in "${failed[@]}"; do
    echo "failed stage: $name"
done
echo "stages: $passed passed, ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ]
