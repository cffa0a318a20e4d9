#!/usr/bin/env bash
# The crash-safety trial of the stored settings at full length: builds the tests, kills the
# settings writer KILLS times at random moments (default 1,000; CI runs 50 through ctest), then
# runs it on a full and on a read-only disk (tests/crash/CrashTrialTest.cpp). Those two need
# root for a private tmpfs mount and are skipped with a message elsewhere.
#   scripts/crash-trial.sh [KILLS]
#   IRONROAD_CRASH_BUILD=DIR (default build/ci), IRONROAD_CRASH_SEED=N (the kill moments)
set -euo pipefail
cd "$(dirname "$0")/.."

kills=${1:-1000}
build=${IRONROAD_CRASH_BUILD:-build/ci}
./scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DIRONROAD_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target ironroad_tests settings_writer
IRONROAD_CRASH_KILLS=$kills "$build/ironroad_tests" --gtest_filter='CrashTrial.*'
