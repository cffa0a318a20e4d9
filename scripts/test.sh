#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, runs every test (under Xvfb, so the
# window tests run too), then builds and runs them once more under AddressSanitizer and
# UndefinedBehaviorSanitizer, and last runs each fuzz target for a minute (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

jobs=$(nproc)
export LIBGL_ALWAYS_SOFTWARE=1
run_tests() {
    local dir=$1
    (cd "$dir" && xvfb-run -a -s '-screen 0 1280x720x24' \
        ctest --output-on-failure --timeout 600 -j "$jobs")
}

cmake -S . -B build/ci -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DIRONROAD_WERROR=ON
cmake --build build/ci -j "$jobs"
run_tests build/ci

if [ "${IRONROAD_SKIP_SANITIZERS:-0}" != 1 ]; then
    cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DIRONROAD_WERROR=ON \
        -DIRONROAD_SANITIZE=ON -DIRONROAD_BENCH=OFF
    cmake --build build/asan -j "$jobs"
    ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 run_tests build/asan
fi

if [ "${IRONROAD_SKIP_FUZZ:-0}" != 1 ]; then
    ./scripts/fuzz.sh 60
fi
