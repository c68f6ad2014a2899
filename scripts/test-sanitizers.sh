#!/usr/bin/env bash
# Builds the whole suite once more with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# it. Installs what it needs on Debian 12.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
gui=${ZENTU_BUILD_GUI:-OFF}
bash scripts/install-deps.sh build-essential cmake ninja-build googletest libgtest-dev \
    libgmock-dev

flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
echo "== sanitizer build (address, undefined), GUI $gui"
cmake -S . -B build/sanitizers -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZENTU_WARNINGS_AS_ERRORS=ON -DZENTU_BUILD_GUI="$gui" -DZENTU_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
    -DCMAKE_SHARED_LINKER_FLAGS="$flags"
cmake --build build/sanitizers -j "$jobs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir build/sanitizers --output-on-failure -j "$jobs"
