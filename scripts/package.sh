#!/usr/bin/env bash
# Builds the Debian package from a Release build (build/package/ironroad_VERSION_ARCH.deb) and
# checks it as a user would get it: unpacked into an empty root, its game runs 300 headless
# frames from a folder outside the source tree, and its binary names no folder of this machine.
# IRONROAD_PACKAGE_BUILD names another build folder, IRONROAD_JOBS the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
src=$PWD
build=${IRONROAD_PACKAGE_BUILD:-build/package}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DIRONROAD_TESTS=OFF \
    -DIRONROAD_BENCH=OFF >/dev/null
cmake --build "$build" -j "${IRONROAD_JOBS:-$(nproc)}" --target ironroad
build=$(cd "$build" && pwd)
rm -f "$build"/ironroad_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/ironroad_*.deb)
echo "package: $deb"
dpkg-deb --field "$deb" Package Version Architecture Maintainer Depends

fail() { echo "package.sh: $*" >&2; exit 1; }
depends=$(dpkg-deb --field "$deb" Depends)
for want in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libbullet libyaml-cpp libsqlite3-0 libepoxy0 \
    libfreetype6 fonts-dejavu-core; do
  grep -q "$want" <<<"$depends" || fail "Depends lacks $want: $depends"
done

check=$(mktemp -d)
trap 'rm -rf "$check"' EXIT
mkdir -p "$check/root" "$check/work"
dpkg-deb -x "$deb" "$check/root"
game="$check/root/usr/bin/ironroad"
[ -x "$game" ] || fail "no usr/bin/ironroad in the package"
if strings "$game" | grep -F -e "$src" -e "$build"; then
  fail "the packaged binary names a folder of this machine (above)"
fi
(cd "$check/work" && env -u IRONROAD_CONTENT -u XDG_DATA_DIRS XDG_DATA_HOME="$check/data" \
    "$game" --headless --scene GamePlay --frames 300 --seed 1 --autoplay >"$check/run.log" 2>&1) ||
  { cat "$check/run.log" >&2; fail "the unpacked game did not run"; }
[ -z "$(ls -A "$check/work")" ] || fail "the game wrote into its working folder"
[ -f "$check/data/ironroad/settings.db" ] || fail "no settings in the player's data folder"
echo "checked: unpacked into an empty root, 300 headless GamePlay frames from $check/work," \
  "no path of this machine in usr/bin/ironroad"
