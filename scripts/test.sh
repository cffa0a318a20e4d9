#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, runs every test (under Xvfb, so the
# window tests run too), then builds and runs them once more under AddressSanitizer and
# UndefinedBehaviorSanitizer, and last runs each fuzz target for a minute (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

jobs=$(nproc)
export LIBGL_ALWAYS_SOFTWARE=1
passed=0
failed=0
run_tests() {
    local dir=$1 log
    log=$(mktemp)
    (cd "$dir" && xvfb-run -a -s '-screen 0 1280x720x24' \
        ctest --output-on-failure --timeout 600 -j "$jobs") 2>&1 | tee "$log"
    local status=${PIPESTATUS[0]}
    # "100% tests passed, 0 tests failed out of 445"
    local line total bad
    line=$(grep -E 'tests failed out of [0-9]+' "$log" | tail -n 1 || true)
    total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
    bad=$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$line")
    rm -f "$log"
    passed=$((passed + ${total:-0} - ${bad:-0}))
    failed=$((failed + ${bad:-0}))
    return "$status"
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

# One closing line for the whole run (both test passes; the fuzzers end in their own summary).
echo "ironroad: $passed passed, $failed failed"
