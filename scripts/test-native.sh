#!/usr/bin/env bash
# The plain native build with warnings as errors, and every suite in it.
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
