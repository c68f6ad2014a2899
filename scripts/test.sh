#!/usr/bin/env bash
# Builds everything and runs every test suite. Installs what it needs on Debian 12.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
bash scripts/install-deps.sh build-essential cmake ninja-build googletest libgtest-dev \
    libgmock-dev libbenchmark-dev qt6-base-dev fonts-liberation

echo "== native build, warnings as errors"
cmake -S . -B build/ci -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZENTU_WARNINGS_AS_ERRORS=ON \
    -DZENTU_BUILD_GUI=ON
cmake --build build/ci -j "$jobs"
ctest --test-dir build/ci --output-on-failure -j "$jobs"

echo "== window, end to end"
bash scripts/test-gui-e2e.sh build/ci

bash scripts/test-sanitizers.sh
bash scripts/test-fuzz.sh
bash scripts/test-windows.sh
bash scripts/test-package.sh
