#!/usr/bin/env bash
# Builds the tool and starts its window. Installs what it needs on Debian 12.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh build-essential cmake ninja-build qt6-base-dev fonts-liberation
cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=Release -DZENTU_BUILD_GUI=ON \
    -DZENTU_BUILD_TESTS=OFF -DZENTU_BUILD_BENCH=OFF
cmake --build build/run -j "$(nproc)"
exec build/run/src/qt-window/app/ConvertFromZentu
