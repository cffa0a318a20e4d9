#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Extra arguments go to the game
# (see `--help`).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DIRONROAD_TESTS=OFF \
    -DIRONROAD_BENCH=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target ironroad
exec build/release/ironroad "$@"
