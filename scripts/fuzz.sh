#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (tests/fuzz) and runs each for SECONDS on its corpus.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]      SECONDS per target (default 60); TARGET: scene,
#                                              input_script, command_line, settings, font,
#                                              wav, png, sprite_asset, recording (default all)
#
#   IRONROAD_FUZZ_BUILD=DIR   build folder (default build/fuzz)
#   IRONROAD_FUZZ_FORK=N      N fuzzing processes per target (libFuzzer -fork), for long runs
#
# Seeds: tests/fuzz/corpus/TARGET (committed: small bad files and every input that once found a
# fault) and, for scene, the game's own scenes/*.yaml and resources/**/*.yaml under 16 KB (cut
# to the 4 KB an input may have; fuzz_scene leaves larger templates out too), and for font the
# system's DejaVu fonts (the committed seeds are DejaVuSans cut short). Work that grows
# faster than the file needs larger inputs: tests/fuzz/scaling.py looks for it. What the fuzzer
# learns stays in BUILD/corpus/TARGET for the next run. An input that crashes, hangs, leaks or
# trips a sanitizer is written to BUILD/findings/ and the script exits non-zero; replay it with
# BUILD/fuzz/fuzz_TARGET FILE.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(scene input_script command_line settings font wav png sprite_asset recording)
build=${IRONROAD_FUZZ_BUILD:-build/fuzz}
fork=${IRONROAD_FUZZ_FORK:-0}

IRONROAD_EXTRA_TOOLS=1 ./scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DIRONROAD_FUZZ=ON -DIRONROAD_TESTS=OFF -DIRONROAD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target $(printf 'fuzz_%s ' "${targets[@]}")

mkdir -p "$build/findings" "$build/logs"

# The scene format's words, read from the sources so new components are in without an edit.
# Source folders that exist yet (a folder of a module still to come is absent from a clone).
source_dirs() {
    for d in core run combat screens services input animation platform; do
        if [ -d "$d" ]; then printf '%s\n' "$d"; fi
    done
}

scene_dict() {
    local dirs
    mapfile -t dirs < <(source_dirs)
    {
        printf '%s\n' objects name tag layer active position rotation scale surviveSceneChange \
            components children template enabled ref resource
        grep -rhoE 'IR_COMPONENT\([A-Za-z_0-9]+\)' --include=*.cpp "${dirs[@]}" |
            sed -E 's/IR_COMPONENT\((.*)\)/\1/'
        grep -rhoE '(c\.field|c\.op|find)\("[A-Za-z_0-9]+"' --include=*.cpp "${dirs[@]}" |
            sed -E 's/.*\("(.*)"/\1/'
    } | sort -u | sed -E 's/(.*)/"\1"/'
    printf '"%s"\n' ': ' '- ' '{' '}' '[' ']' ', ' '\x0a  ' '\x0a    - ' true false -1 1e9 0.5 \
        '\"#ff8800\"' '{ref: \"' '{resource: \"' fuzz/input samples/crate
}

status=0
summary=()
for t in "${targets[@]}"; do
    bin="$build/fuzz/fuzz_$t"
    work="$build/corpus/$t"
    mkdir -p "$work"
    seeds=("tests/fuzz/corpus/$t")
    # No input of any target may take more than 2 s or 2 GB: past either it is a finding.
    args=(-timeout=2 -rss_limit_mb=2048 -malloc_limit_mb=2048 -print_final_stats=1
          "-artifact_prefix=$build/findings/$t-")
    case $t in
        scene)
            # Real files first: the mutations then start from the format as it is used.
            rm -rf "$build/seeds/scene"
            mkdir -p "$build/seeds/scene"
            find scenes resources -name '*.yaml' -size -16k | while read -r f; do
                cp "$f" "$build/seeds/scene/$(echo "$f" | tr / _)"
            done
            seeds+=("$build/seeds/scene")
            scene_dict >"$build/scene.dict"
            args+=(-max_len=4096 "-dict=$build/scene.dict")
            ;;
        settings) args+=(-max_len=65536) ;;
        font)
            rm -rf "$build/seeds/font"
            mkdir -p "$build/seeds/font"
            cp /usr/share/fonts/truetype/dejavu/DejaVuSans*.ttf "$build/seeds/font/" 2>/dev/null || true
            seeds+=("$build/seeds/font")
            args+=(-max_len=800000)
            ;;
        wav)
            rm -rf "$build/seeds/wav"
            mkdir -p "$build/seeds/wav"
            find resources -name '*.wav' -size -16k | while read -r f; do
                cp "$f" "$build/seeds/wav/$(echo "$f" | tr / _)"
            done
            seeds+=("$build/seeds/wav")
            args+=(-max_len=4096)
            ;;
        png)
            # Real sheets and textures first, as for scene.
            rm -rf "$build/seeds/png"
            mkdir -p "$build/seeds/png"
            find resources -name '*.png' -size -64k | while read -r f; do
                cp "$f" "$build/seeds/png/$(echo "$f" | tr / _)"
            done
            seeds+=("$build/seeds/png")
            args+=(-max_len=65536)
            ;;
        sprite_asset)
            rm -rf "$build/seeds/sprite_asset"
            mkdir -p "$build/seeds/sprite_asset"
            find resources/animations -name '*.yaml' -size -16k 2>/dev/null | while read -r f; do
                cp "$f" "$build/seeds/sprite_asset/$(echo "$f" | tr / _)"
            done
            seeds+=("$build/seeds/sprite_asset")
            args+=(-max_len=4096)
            ;;
        recording) args+=(-max_len=8192 -timeout=2) ;;
        *) args+=(-max_len=4096) ;;
    esac
    [ "$fork" -gt 0 ] && args+=("-fork=$fork" -ignore_crashes=0)
    log="$build/logs/$t.log"
    echo "fuzz_$t: ${seconds}s (log: $log)"
    if ! "$bin" "${args[@]}" "-max_total_time=$seconds" "$work" "${seeds[@]}" >"$log" 2>&1; then
        status=1
        echo "fuzz_$t FOUND A FAULT:"
        grep -E 'ERROR|SUMMARY|Test unit written|refusal|abort' "$log" | head -20 || true
    fi
    # One process prints its count at the end; -fork prints running totals as "#N:".
    runs=$( (grep -oE 'stat::number_of_executed_units: [0-9]+' "$log" || true) |
        awk '{s += $2} END {print s + 0}')
    if [ "$runs" = 0 ]; then
        runs=$( (grep -oE '^#[0-9]+' "$log" || true) | tail -1 | tr -d '#')
    fi
    summary+=("fuzz_$t: ${runs:-0} executions in ${seconds}s")
done
printf '%s\n' "${summary[@]}"
exit $status
