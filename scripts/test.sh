#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, runs every test (under Xvfb, so the
# window tests run too), then builds and runs them once more under AddressSanitizer and
# UndefinedBehaviorSanitizer, and last runs each fuzz target for a minute (scripts/fuzz.sh).
# The lint (scripts/lint.sh: format, include layering, clang-tidy) runs before the first build;
# a finding fails the run at its end. IRONROAD_SKIP_LINT=1 skips it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

jobs=$(nproc)
export LIBGL_ALWAYS_SOFTWARE=1
passed=0
failed=0
skipped=0
reasons=()
run_tests() {
    local dir=$1 log
    log=$(mktemp)
    (cd "$dir" && xvfb-run -a -s '-screen 0 1280x720x24' \
        ctest --output-on-failure --timeout 600 -j "$jobs") 2>&1 | tee "$log"
    local status=${PIPESTATUS[0]}
    # "100% tests passed, 0 tests failed out of 445"; skipped tests count among the passed there
    # and are listed under "The following tests did not run:" as "  12 - Name (Skipped)".
    local line total bad skip
    line=$(grep -E 'tests failed out of [0-9]+' "$log" | tail -n 1 || true)
    total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
    bad=$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$line")
    skip=$(grep -cE '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$log" || true)
    rm -f "$log"
    passed=$((passed + ${total:-0} - ${bad:-0} - ${skip:-0}))
    failed=$((failed + ${bad:-0}))
    skipped=$((skipped + ${skip:-0}))
    # GTEST_SKIP writes "FILE:LINE: Skipped" and then its message; ctest keeps every test's
    # output in LastTest.log.
    local reason
    while IFS= read -r reason; do
        [ -n "$reason" ] && reasons+=("$reason")
    done < <(awk '/: Skipped$/ { getline; print }' "$dir"/Testing/Temporary/LastTest.log 2>/dev/null)
    return "$status"
}

# Format, include layering and clang-tidy (scripts/lint.sh); its verdict joins the closing line
# so one run shows every finding and every test.
lint_status=skipped
run_lint() {
    [ "${IRONROAD_SKIP_LINT:-0}" = 1 ] && return 0
    if IRONROAD_LINT_BUILD=$1 IRONROAD_LINT_JOBS=$jobs ./scripts/lint.sh all; then
        lint_status=ok
    else
        lint_status=FAILED
    fi
}

cmake -S . -B build/ci -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DIRONROAD_WERROR=ON
run_lint build/ci  # needs only the configured compile commands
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
summary="ironroad: $passed passed, $failed failed, $skipped skipped; lint $lint_status"
if [ ${#reasons[@]} -gt 0 ]; then
    summary+=" (skipped: $(printf '%s\n' "${reasons[@]}" | sort | uniq -c |
        sed -E 's/^ *([0-9]+) (.*)/\1x \2/' | paste -sd ';' | sed 's/;/; /g'))"
fi
echo "$summary"
[ "$lint_status" != FAILED ]
