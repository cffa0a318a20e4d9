#!/usr/bin/env bash
# Makes the three short clips the framework demo scenes play (resources/sounds/demo/), from sox
# synthesis only. Deterministic (sox -R), 22050 Hz mono 16-bit PCM, peaks at -3 dBFS, as the
# game's own sounds (make_sounds.sh).
#
#   tools/sounds/make_demo_sounds.sh [OUTPUT_DIR]   (default: resources/sounds/demo)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${1:-$root/resources/sounds/demo}

command -v sox >/dev/null || {
    echo "make_demo_sounds: sox is missing (IRONROAD_EXTRA_TOOLS=1 scripts/install-deps.sh)" >&2
    exit 1
}
mkdir -p "$out"
export LC_ALL=C

FMT=(-r 22050 -c 1 -b 16 -e signed-integer)

# chime: two sine partials a fifth apart ringing out over 0.6 s.
sox -R -n "${FMT[@]}" "$out/chime.wav" synth 0.6 sine 880 sine 1320 remix 1,2 \
    fade q 0.005 0.6 0.55 norm -3
# blip: a short square blip sliding up an octave, 0.15 s.
sox -R -n "${FMT[@]}" "$out/blip.wav" synth 0.15 square 440:880 gain -9 lowpass 3000 \
    fade q 0.003 0.15 0.08 norm -3
# knock: a low thump of filtered noise and a falling sine, 0.3 s.
sox -R -n "${FMT[@]}" "$out/knock.wav" synth 0.3 sine 160:60 synth 0.3 brownnoise mix gain -6 \
    lowpass 900 fade q 0.002 0.3 0.25 norm -3

for f in chime blip knock; do
    printf 'make_demo_sounds: %s.wav %s s\n' "$f" "$(soxi -D "$out/$f.wav")"
done
