#!/usr/bin/env bash
# Builds the whole suite once more with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# it. Installs what it needs on Debian 12.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
gui=${ZENTU_BUILD_GUI:-ON}
bash scripts/install-deps.sh build-essential cmake ninja-build googletest libgtest-dev \
    libgmock-dev qt6-base-dev fonts-liberation

flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
echo "== sanitizer build (address, undefined), GUI $gui"
cmake -S . -B build/sanitizers -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZENTU_WARNINGS_AS_ERRORS=ON -DZENTU_BUILD_GUI="$gui" -DZENTU_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
    -DCMAKE_SHARED_LINKER_FLAGS="$flags"
cmake --build build/sanitizers -j "$jobs"
# Full unwinding on every allocation, so that the suppressions of Qt's own leaks match their
# frames and nothing else.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:fast_unwind_on_malloc=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan-qt.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir build/sanitizers --output-on-failure -j "$jobs"
