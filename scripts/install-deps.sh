#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need. Idempotent and
# non-interactive: it asks apt only for what is missing, so a second run is a no-op.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  dpkg-dev  # scripts/package.sh: dpkg-shlibdeps fills the package's Depends
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libglm-dev libstb-dev
  libbullet-dev libyaml-cpp-dev libsqlite3-dev sqlite3 libfreetype-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core
  xvfb xauth libgl1-mesa-dri
  clang-format clang-tidy
)
if [ "${IRONROAD_EXTRA_TOOLS:-0}" = 1 ]; then
  # Asset generators and fuzzing: only needed to remake committed files or run the fuzzers.
  packages+=(espeak-ng sox imagemagick clang libfuzzer-14-dev libclang-rt-14-dev gnuplot)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
