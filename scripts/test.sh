#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: once in build/ and once more under AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/ (every test but the x11 ones: the real program on a desktop ends with a
# leak inside libdbus that is not ours). Then each fuzz target of the readers runs for 30 seconds (build-fuzz/).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
scripts/check-format.sh

scripts/check-layers.sh

scripts/build.sh -DRV_WERROR=ON -DRV_TESTS=ON
ctest --test-dir build --output-on-failure -j "$jobs"

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-asan -G Ninja "${launcher[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRV_SANITIZE=ON -DRV_WERROR=ON \
    -DRV_WIDGETS=ON -DRV_TESTS=ON -DRV_BENCH=OFF >/dev/null
cmake --build build-asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" -L 'unit|cli|widgets|platform'

scripts/fuzz.sh 30
