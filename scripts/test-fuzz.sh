#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded number of inputs.
# Installs what it needs on Debian 12.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=1000000
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
bash scripts/install-deps.sh build-essential cmake ninja-build clang libclang-rt-14-dev

echo "== fuzzing, $runs inputs per target"
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZENTU_WARNINGS_AS_ERRORS=ON \
    -DZENTU_BUILD_FUZZ=ON -DZENTU_BUILD_TESTS=OFF -DZENTU_BUILD_BENCH=OFF -DZENTU_BUILD_GUI=OFF
cmake --build build/fuzz -j "$jobs" --target correct_record_fuzzer
# Inputs a little longer than a record also steer the band label (see the target).
build/fuzz/tests/fuzz/correct_record_fuzzer -runs="$runs" -max_len=400 -print_final_stats=1
