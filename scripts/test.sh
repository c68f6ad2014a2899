#!/usr/bin/env bash
# Builds everything and runs every test suite, one stage after another (scripts/stage.sh).
# Installs what it needs on Debian 12. Every stage runs even when an earlier one failed, so that
# one run shows all that is wrong.
set -uo pipefail
cd "$(dirname "$0")/.."

passed=0
failed=()
for stage in native gui-e2e sanitizers fuzz windows win32-window-e2e package bench; do
    if bash scripts/stage.sh "$stage"; then
        passed=$((passed + 1))
    else
        failed+=("$stage")
    fi
done

echo
for name in "${failed[@]}"; do
    echo "failed stage: $name (again alone: bash scripts/stage.sh $name)"
done
echo "stages: $passed passed, ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ]
