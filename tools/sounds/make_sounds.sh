#!/usr/bin/env bash
# Remakes every sound in resources/sounds/ from nothing but sox synthesis and espeak-ng speech.
# Deterministic: sox runs with -R (fixed seed for noise and dither), espeak-ng has no randomness,
# so two runs write byte-identical files.
#
#   tools/sounds/make_sounds.sh [OUTPUT_DIR]      (default: resources/sounds of this checkout)
#
# Output: 22050 Hz, mono, 16-bit PCM WAV, peaks normalised to -3 dBFS.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${1:-$root/resources/sounds}

for tool in sox espeak-ng; do
    command -v "$tool" >/dev/null || {
        echo "make_sounds: $tool is missing (IRONROAD_EXTRA_TOOLS=1 scripts/install-deps.sh)" >&2
        exit 1
    }
done

mkdir -p "$out"
tmp=$(mktemp -d)
# MAKE_SOUNDS_KEEP=1 keeps the intermediate tracks and layers for inspection.
[[ ${MAKE_SOUNDS_KEEP:-0} == 1 ]] && echo "make_sounds: intermediates in $tmp" >&2 ||
    trap 'rm -rf "$tmp"' EXIT
export LC_ALL=C # decimal points in awk/printf, whatever the caller's locale

RATE=22050
# Intermediate files are 32-bit float so nothing is quantised before the final write.
TMPFMT=(-e floating-point -b 32)

# gen OUT synth LEN ... [EFFECTS...]: synthesise from silence. sox's oscillators run at full scale,
# so 12 dB of headroom goes in after them for filters to overshoot into. The pseudo-effect
# `decay DB` gives an exponential ring-out falling DB decibels over LEN (sox's log fade falls
# 100 dB over its length, so the sound is made longer, faded, and cut back to LEN).
gen() {
    local o=$1
    shift
    local -a in=("$@") args=()
    local i n=${#in[@]} seen=0 len="" long="" a
    for ((i = 0; i < n; i++)); do
        [[ ${in[i]} == synth && -z $len ]] && len=${in[i + 1]}
        if [[ ${in[i]} == decay ]]; then
            [[ $len =~ ^[0-9.]+$ ]] || { echo "make_sounds: decay needs a length in seconds" >&2; exit 1; }
            long=$(awk -v l="$len" -v d="${in[i + 1]}" 'BEGIN{if (d <= 0 || d > 100) exit 1
                printf "%.5f", l*100/d}') || { echo "make_sounds: decay must be 0-100 dB" >&2; exit 1; }
        fi
    done
    for ((i = 0; i < n; i++)); do
        a=${in[i]}
        if ((seen == 2)); then
            len=$a
            [[ -n $long ]] && a=$long
            seen=3
        elif ((seen == 3)); then
            case $a in
                lowpass | highpass | bandpass | sinc | overdrive | bend | fade | flanger | gain | trim | pad | decay)
                    args+=(gain -12)
                    seen=4
                    ;;
            esac
        fi
        [[ $a == synth ]] && ((seen == 0)) && seen=2
        if [[ $a == decay ]]; then
            args+=(fade l 0 "$long" "$long" trim 0 "$len" fade t 0 "$len" 0.003)
            i=$((i + 1))
            continue
        fi
        args+=("$a")
    done
    ((seen == 3)) && args+=(gain -12)
    headroom "${args[@]}"
    sox -R -r $RATE -c 1 -n "${TMPFMT[@]}" "$o" "${HR[@]}"
}

# osc OUT LEN synth-arguments...: square and saw waves straight from sox alias badly at 22 kHz, so
# they are made at four times the rate and resampled. LEN is seconds or NNNs (output samples).
osc() {
    local o=$1 len=$2
    shift 2
    [[ $len == *s ]] && len=$((${len%s} * 4))s
    sox -R -r $((RATE * 4)) -c 1 -n "${TMPFMT[@]}" "$o" synth "$len" "$@" gain -12 rate $RATE
}

# headroom EFFECTS...: the effects into array HR, with gain taken off after overdrive (whose
# output sits near full scale) and before reverb, so later stages do not clip.
headroom() {
    HR=()
    local drive=0 a
    for a in "$@"; do
        if ((drive)) && ! [[ $a =~ ^-?[0-9.]+$ ]]; then
            HR+=(gain -8)
            drive=0
        fi
        [[ $a == reverb ]] && HR+=(gain -6)
        HR+=("$a")
        [[ $a == overdrive ]] && drive=1
    done
    ((drive)) && HR+=(gain -8)
    return 0
}

# proc IN OUT EFFECTS...
proc() {
    local i=$1 o=$2
    shift 2
    headroom "$@"
    sox -R "$i" "${TMPFMT[@]}" "$o" "${HR[@]}"
}

# mixat OUT [VOLUME FILE OFFSET_SECONDS]...: sums the files, each delayed by its offset.
mixat() {
    local o=$1
    shift
    local args=()
    while (($#)); do
        args+=(-v "$1" "|sox $2 -p pad $3")
        shift 3
    done
    if ((${#args[@]} == 3)); then
        args=(-m "${args[@]}" -v 0 "|sox -r $RATE -c 1 -n -p trim 0 1s")
    else
        args=(-m "${args[@]}")
    fi
    sox -R "${args[@]}" "${TMPFMT[@]}" "$o"
}

# finish IN NAME [EFFECTS...] [trim/fade ...]: writes resources/sounds/NAME.wav, peak at -3 dBFS.
# A trailing trim or fade runs in a second pass, after effects (echo, reverb) that leave the
# length unknown.
finish() {
    local i=$1 name=$2
    shift 2
    local fx=() fades=()
    while (($#)) && [[ $1 != fade && $1 != trim ]]; do fx+=("$1"); shift; done
    fades=("$@")
    headroom "${fx[@]}"
    sox -R "$i" "${TMPFMT[@]}" "$tmp/finish.wav" "${HR[@]}"
    sox -R "$tmp/finish.wav" -r $RATE -c 1 -b 16 -e signed-integer "$out/$name.wav" \
        "${fades[@]}" gain -n -3
}

# Short fades against clicks at the ends of one-shot sounds.
ends() { echo fade q "${1:-0.002}" -0 "${2:-0.015}"; }

# metal OUT DURATION DB FREQ...: inharmonic partials ringing out, the lowest falling DB decibels
# over DURATION and each higher one faster.
metal() {
    local o=$1 d=$2 db=$3
    shift 3
    local parts=() k=0 f
    for f in "$@"; do
        gen "$tmp/metal_$k.wav" synth "$d" sine "$f" decay $((db + 12 * k))
        # Higher partials die sooner and softer, as in struck metal.
        parts+=("$(awk -v k=$k 'BEGIN{printf "%.3f", 0.5/(1+0.6*k)}')" "$tmp/metal_$k.wav" 0)
        k=$((k + 1))
    done
    mixat "$o" "${parts[@]}"
}

# ---------------------------------------------------------------------------------------------
# Music: a step sequencer. A track is a list of tokens, one per sixteenth step: a note (E2, C#5),
# a drum hit letter, '_' for silence, '-' to hold the previous token. Each event is rendered as one
# segment of exactly its length in samples and fades to zero at its end, so tracks concatenate
# and loop without clicks. Steps are whole samples, so all tracks line up exactly.

# semi NOTE: semitones from A4 (sox's %N frequency notation).
semi() {
    local n=$1 name oct idx
    name=${n%%[0-9]*}
    oct=${n#"$name"}
    case $name in
        C) idx=0 ;; C\#) idx=1 ;; D) idx=2 ;; D\#) idx=3 ;; E) idx=4 ;; F) idx=5 ;;
        F\#) idx=6 ;; G) idx=7 ;; G\#) idx=8 ;; A) idx=9 ;; A\#) idx=10 ;; B) idx=11 ;;
        *) echo "make_sounds: bad note '$n'" >&2; exit 1 ;;
    esac
    echo $(((oct - 4) * 12 + idx - 9))
}

# detune S: a few cents off semitone S, for a second oscillator.
detune() { awk -v s="$1" -v c="$2" 'BEGIN{printf "%.3f", s + c/100}'; }

# oneshot SRC LEN OUT: a drum hit cut or padded to LEN samples.
oneshot() {
    local have
    have=$(soxi -s "$1")
    if ((have >= $2)); then
        proc "$1" "$3" trim 0 "$2s" fade t 22s "$2s" 48s
    else
        proc "$1" "$3" pad 0 "$(($2 - have))s" fade t 22s "$2s" 48s
    fi
}

# seg INSTRUMENT TOKEN LEN OUT: renders one event; instruments are functions named i_NAME.
seg() {
    local inst=$1 tok=$2 len=$3 o=$4
    if [[ $tok == _ ]]; then
        gen "$o" trim 0 "${len}s"
    else
        "i_$inst" "$tok" "$len" "$o"
    fi
}

# track OUT STEP INSTRUMENT TOKENS: renders a whole track by concatenating cached segments.
track() {
    local o=$1 step=$2 inst=$3 i=0 n len t key
    local -a toks files=()
    read -r -a toks <<<"$4"
    n=${#toks[@]}
    [[ ${toks[0]} != - ]] || { echo "make_sounds: track $inst starts with a hold" >&2; exit 1; }
    while ((i < n)); do
        t=${toks[i]}
        len=1
        while ((i + len < n)) && [[ ${toks[i + len]} == - ]]; do len=$((len + 1)); done
        key=$tmp/seg_${KIT##*/}_${inst}_${t//#/s}_$((len * step)).wav
        [[ -f $key ]] || seg "$inst" "$t" $((len * step)) "$key"
        files+=("$key")
        i=$((i + len))
    done
    sox "${files[@]}" "${TMPFMT[@]}" "$o"
}

# rep N TOKENS: the tokens N times.
rep() {
    local n=$1 s="" k
    shift
    for ((k = 0; k < n; k++)); do s+=" $*"; done
    echo "$s"
}

# looped IN OUT LEN EFFECTS...: applies time-smearing effects (echo, reverb, compression) to a loop
# of LEN samples so the tail of its end runs into its start: renders two periods, keeps the second.
looped() {
    local i=$1 o=$2 len=$3
    shift 3
    headroom "$@"
    sox -R "$i" "$i" "${TMPFMT[@]}" "$tmp/looped.wav" "${HR[@]}"
    sox -R "$tmp/looped.wav" "${TMPFMT[@]}" "$o" trim "${len}s" "${len}s"
}

# --- drum kit -------------------------------------------------------------------------------
# kit PREFIX KICK_FROM KICK_TO DRIVE: writes PREFIX_{kick,snare,hat,hatsoft,open,crash,tomhi,tomlo}.
kit() {
    local p=$1
    # Kick: a body around KICK_TO Hz, a fast pitch drop from KICK_FROM for the punch, a click.
    gen "$tmp/kb.wav" synth 0.34 sine "$(($3 * 2))/$3" decay 45
    gen "$tmp/kp.wav" synth 0.05 sine "$2/$3" decay 60
    gen "$tmp/kc.wav" synth 0.01 noise lowpass 7000 highpass 1500 decay 80
    mixat "$tmp/km.wav" 0.8 "$tmp/kb.wav" 0 0.6 "$tmp/kp.wav" 0 0.25 "$tmp/kc.wav" 0
    proc "$tmp/km.wav" "${p}_kick.wav" overdrive "$4" gain -n -1
    gen "$tmp/sn.wav" synth 0.2 noise highpass 1200 lowpass 9000 decay 55
    gen "$tmp/st.wav" synth 0.12 triangle 230/170 decay 60
    mixat "$tmp/sm.wav" 0.55 "$tmp/sn.wav" 0 0.5 "$tmp/st.wav" 0
    proc "$tmp/sm.wav" "${p}_snare.wav" overdrive 6 gain -n -1
    gen "${p}_hat.wav" synth 0.05 noise highpass 7500 decay 60 gain -n -1
    gen "${p}_hatsoft.wav" synth 0.04 noise highpass 8000 decay 60 gain -n -9
    gen "${p}_open.wav" synth 0.3 noise highpass 6500 decay 35 gain -n -4
    gen "$tmp/cr1.wav" synth 1.5 noise highpass 3500 decay 40
    metal "$tmp/cr2.wav" 1.2 40 3310 4470 5230 6870
    mixat "$tmp/crm.wav" 0.8 "$tmp/cr1.wav" 0 0.2 "$tmp/cr2.wav" 0
    proc "$tmp/crm.wav" "${p}_crash.wav" gain -n -1
    gen "${p}_tomhi.wav" synth 0.3 sine 190/120 decay 45 overdrive 3 gain -n -1
    gen "${p}_tomlo.wav" synth 0.36 sine 130/80 decay 45 overdrive 3 gain -n -1
}

# Drum instruments shared by the songs; $KIT names the kit of the song being made.
i_kick() { oneshot "${KIT}_kick.wav" "$2" "$3"; }
i_snare() { oneshot "${KIT}_snare.wav" "$2" "$3"; }
i_crash() { oneshot "${KIT}_crash.wav" "$2" "$3"; }
i_hats() {
    case $1 in
        c) oneshot "${KIT}_hat.wav" "$2" "$3" ;;
        k) oneshot "${KIT}_hatsoft.wav" "$2" "$3" ;;
        o) oneshot "${KIT}_open.wav" "$2" "$3" ;;
    esac
}
i_toms() {
    case $1 in
        h) oneshot "${KIT}_tomhi.wav" "$2" "$3" ;;
        l) oneshot "${KIT}_tomlo.wav" "$2" "$3" ;;
    esac
}

# --- pitched instruments (TOKEN is a note, LEN in samples) -----------------------------------
# Driving bass: two detuned saws, dark, a little grit, plucked envelope.
i_bass1() {
    local s
    s=$(semi "$1")
    osc "$tmp/osc.wav" "$2s" sawtooth "%$s" synth sawtooth mix "%$(detune "$s" 9)"
    proc "$tmp/osc.wav" "$3" lowpass 650 lowpass 1300 overdrive 4 fade h 40s "$2s" "$(($2 * 6 / 10))s"
}
# Galloping bass: square and saw, staccato.
i_bass2() {
    local s
    s=$(semi "$1")
    osc "$tmp/osc.wav" "$2s" square "%$s" synth sawtooth mix "%$(detune "$s" 7)"
    proc "$tmp/osc.wav" "$3" lowpass 800 lowpass 1600 overdrive 6 fade h 30s "$2s" "$(($2 * 7 / 10))s"
}
# Heavy bass: distorted saws with a sine under them.
i_bass3() {
    local s
    s=$(semi "$1")
    osc "$tmp/osc.wav" "$2s" sawtooth "%$s" synth sawtooth mix "%$(detune "$s" 14)"
    proc "$tmp/osc.wav" "$tmp/b3a.wav" overdrive 24 lowpass 1100 lowpass 1100
    gen "$tmp/b3b.wav" synth "$2s" sine "%$((s - 12))"
    mixat "$tmp/b3m.wav" 0.45 "$tmp/b3a.wav" 0 0.5 "$tmp/b3b.wav" 0
    proc "$tmp/b3m.wav" "$3" fade h 60s "$2s" "$(($2 * 5 / 10))s"
}
# Sub bass for the menu: sine and a soft triangle, slow swell.
i_sub() {
    local s
    s=$(semi "$1")
    gen "$3" synth "$2s" sine "%$s" synth triangle mix "%$((s + 12))" gain -6 \
        fade q 0.04 "$2s" "$(($2 * 4 / 10))s"
}
# Arcade lead: square plus detuned saw.
i_lead1() {
    local s
    s=$(semi "$1")
    osc "$tmp/osc.wav" "$2s" square "%$s" synth sawtooth mix "%$(detune "$s" 12)"
    proc "$tmp/osc.wav" "$3" lowpass 3200 lowpass 5000 fade h 80s "$2s" "$(($2 * 45 / 100))s"
}
# Brassy lead: saws, slower attack.
i_lead3() {
    local s
    s=$(semi "$1")
    osc "$tmp/osc.wav" "$2s" sawtooth "%$s" synth sawtooth mix "%$(detune "$s" 10)"
    proc "$tmp/osc.wav" "$3" lowpass 1900 lowpass 2600 fade q 0.025 "$2s" "$(($2 * 35 / 100))s"
}
# Soft lead for the menu: triangle and sine.
i_leadsoft() {
    local s
    s=$(semi "$1")
    gen "$3" synth "$2s" triangle "%$s" synth sine mix "%$(detune "$s" 6)" gain -6 \
        fade q 0.015 "$2s" "$(($2 * 55 / 100))s"
}
# Plucked string (sox's pluck needs 44.1 kHz, so it is made there and resampled).
i_pluck() {
    local s
    s=$(semi "$1")
    sox -R -r 44100 -c 1 -n "${TMPFMT[@]}" "$3" synth "$(($2 * 2))s" pluck "%$s" \
        rate $RATE lowpass "${PLUCK_LP:-4500}" gain -6 fade t 0 "$2s" 64s
}
# Pad chords for the menu; TOKEN is a chord name.
i_pad() {
    local notes k=0 parts=() n s
    case $1 in
        Am) notes="A3 C4 E4" ;; F) notes="F3 A3 C4" ;; C) notes="G3 C4 E4" ;; G) notes="G3 B3 D4" ;;
        *) echo "make_sounds: bad chord '$1'" >&2; exit 1 ;;
    esac
    for n in $notes; do
        s=$(semi "$n")
        gen "$tmp/pad_$k.wav" synth "$2s" triangle "%$s" synth triangle mix "%$(detune "$s" 8)"
        parts+=(0.3 "$tmp/pad_$k.wav" 0)
        k=$((k + 1))
    done
    mixat "$tmp/padm.wav" "${parts[@]}"
    proc "$tmp/padm.wav" "$3" lowpass 1600 fade q 0.35 "$2s" 0.8
}
# Menu percussion: shaker and rim.
i_shaker() {
    case $1 in
        s) oneshot "${KIT}_shakersoft.wav" "$2" "$3" ;;
        S) oneshot "${KIT}_shaker.wav" "$2" "$3" ;;
        r) oneshot "${KIT}_rim.wav" "$2" "$3" ;;
    esac
}

# Bars of generated patterns.
bar_bass1() { echo "$1 - $1 - $2 - $1 - $1 - $1 - $2 - $1 -"; } # root, octave
bar_bass2() { echo "$1 - $1 $1 $1 - $1 $1 $1 - $1 $1 $2 - $1 $1"; } # gallop
bar_arp16() { echo "$1 $2 $3 $2 $1 $2 $3 $4 $1 $2 $3 $2 $1 $2 $3 $4"; }
bar_arp8() { echo "$1 - $2 - $3 - $4 - $3 - $2 - $1 - $2 -"; }
rest_bars() { echo "_ $(rep $((16 * $1 - 1)) -)"; }

# song NAME STEP BARS: mixes the tracks $tmp/NAME_<track>.wav listed in MIX (volume track pairs),
# with echo on the lead, and writes the loop.
song() {
    local name=$1 step=$2 bars=$3 len=$(($2 * 16 * $3)) args=() v t got f
    for f in "$tmp/${name}"_*.wav; do
        got=$(soxi -s "$f")
        ((got == len)) || { echo "make_sounds: $f is $got samples, expected $len" >&2; exit 1; }
    done
    # Dotted-eighth echo on the lead, wrapped around the loop.
    looped "$tmp/${name}_lead.wav" "$tmp/${name}_leadfx.wav" "$len" \
        echo 0.8 0.7 "$(awk -v s="$step" -v r=$RATE 'BEGIN{printf "%.2f", 3*s*1000/r}')" 0.3
    # MIX lists "DB TRACK" pairs: each track's peak is brought to DB (less 9 dB of mixing
    # headroom), so the levels do not depend on how loud an instrument happens to be rendered.
    set -- $MIX
    local peak
    while (($#)); do
        v=$1 t=$2
        shift 2
        [[ $t == lead ]] && t=leadfx
        f=$tmp/${name}_$t.wav
        peak=$(sox "$f" -n stat 2>&1 | awk '/Maximum amplitude/{a=$3}/Minimum amplitude/{b=-$3}
            END{print (a > b ? a : b)}')
        args+=(-v "$(awk -v d="$v" -v p="$peak" 'BEGIN{printf "%.4f", 10^((d-9)/20)/p}')" "$f")
    done
    sox -R -m "${args[@]}" "${TMPFMT[@]}" "$tmp/${name}_mix.wav"
    looped "$tmp/${name}_mix.wav" "$tmp/${name}_master.wav" "$len" \
        $REVERB gain -n -3 compand 0.002,0.12 6:-50,-50,-24,-14,-12,-8,0,-5 -1 -90 0
    finish "$tmp/${name}_master.wav" "snd_$name"
}

make_bg1() { # E minor, 128 BPM, four on the floor: the road run.
    local st=2584 n=bg1 p
    KIT=$tmp/k1
    kit "$KIT" 170 42 5
    local bass="" snare="" lead
    for p in 1 2 3; do
        bass+=" $(bar_bass1 E2 E3) $(bar_bass1 C2 C3) $(bar_bass1 G2 G3) $(bar_bass1 D2 D3)"
    done
    local sn="_ - - - x - - - _ - - - x - - -"
    snare="$(rep 3 "$sn") _ - - - x - - - _ - - - x - x x"
    snare+="$(rep 3 "$sn") _ - - - x - - - _ - - - x - x x"
    snare+="$(rep 3 "$sn") _ - - - x - - - _ - x - x x x x"
    local a1="B4 - - - G4 - E4 - G4 - B4 - E5 - - -"
    local a2="E5 - D5 - C5 - - - G4 - - - E4 - G4 -"
    local a3="D5 - - - B4 - G4 - B4 - D5 - G5 - F#5 -"
    lead="$a1 $a2 $a3 F#5 - - - - - - - D5 - E5 - F#5 - - -"
    lead+=" $a1 $a2 $a3 A5 - - - F#5 - - - D5 - - - _ - - -"
    lead+=" E5 _ E5 _ G5 - E5 - D5 - B4 - D5 - E5 -"
    lead+=" G5 - - - E5 - C5 - E5 - G5 - C6 - - -"
    lead+=" B5 - - - G5 - D5 - G5 - B5 - D6 - B5 -"
    lead+=" A5 - - - F#5 - D5 - A4 - - - _ - - -"
    local arp
    arp="$(rest_bars 8) $(bar_arp16 E4 G4 B4 E5) $(bar_arp16 E4 G4 C5 E5)"
    arp+=" $(bar_arp16 D4 G4 B4 D5) $(bar_arp16 D4 F#4 A4 D5)"
    track "$tmp/${n}_kick.wav" $st kick "$(rep 12 "x - - - x - - - x - - - x - - -")"
    track "$tmp/${n}_snare.wav" $st snare "$snare"
    track "$tmp/${n}_hats.wav" $st hats "$(rep 48 "c k o k")"
    track "$tmp/${n}_crash.wav" $st crash "$(rep 3 "x $(rep 63 -)")"
    track "$tmp/${n}_bass.wav" $st bass1 "$bass"
    track "$tmp/${n}_lead.wav" $st lead1 "$lead"
    track "$tmp/${n}_arp.wav" $st pluck "$arp"
    MIX="-3 kick -4 snare -16 hats -19 crash -5 bass -7 lead -12 arp" \
        REVERB="reverb 15 50 40" song "$n" $st 12
}

make_bg2() { # D minor, 140 BPM, galloping bass: the chase.
    local st=2362 n=bg2 p
    KIT=$tmp/k2
    kit "$KIT" 190 48 7
    local bass="" lead arp
    for p in 1 2 3; do
        bass+=" $(bar_bass2 D2 D3) $(bar_bass2 A#1 A#2) $(bar_bass2 C2 C3) $(bar_bass2 A1 A2)"
    done
    local sn="_ - - - x - - - _ - - - x - - -"
    local snare="$(rep 3 "$sn") _ - - - x - - - _ - - - x - x -"
    snare+=" $(rep 3 "$sn") _ - - - x - - - _ - x - x x x x"
    snare+=" $(rep 3 "$sn") _ - - - x - - - x - x - x x x x"
    lead="D5 - A4 - D5 - F5 - E5 - D5 - A4 - - -"
    lead+=" A#4 - D5 - F5 - - - D5 - F5 - A#5 - - -"
    lead+=" C5 - E5 - G5 - - - E5 - G5 - C6 - - -"
    lead+=" C#6 - - - A5 - - - E5 - - - C#5 - E5 -"
    lead+=" F5 - E5 - D5 - A4 - F5 - E5 - D5 - - -"
    lead+=" D5 - F5 - A#5 - A5 - F5 - D5 - A#4 - - -"
    lead+=" E5 - G5 - C6 - A#5 - G5 - E5 - C5 - - -"
    lead+=" A5 - - - - - - - _ - - - C#5 - E5 -"
    lead+=" A5 - - - - - - - F5 - - - - - - -"
    lead+=" F5 - - - - - - - D5 - - - - - - -"
    lead+=" G5 - - - - - - - E5 - - - - - - -"
    lead+=" E5 - - - - - - - C#5 - - - E5 - - -"
    arp="$(rest_bars 8) $(bar_arp16 D5 F5 A5 D6) $(bar_arp16 D5 F5 A#5 D6)"
    arp+=" $(bar_arp16 E5 G5 C6 E6) $(bar_arp16 E5 A5 C#6 E6)"
    track "$tmp/${n}_kick.wav" $st kick "$(rep 12 "x - - - - - x - x - - - - - x -")"
    track "$tmp/${n}_snare.wav" $st snare "$snare"
    track "$tmp/${n}_hats.wav" $st hats "$(rep 24 "c k c k c k o k")"
    track "$tmp/${n}_crash.wav" $st crash "$(rep 3 "x $(rep 63 -)")"
    track "$tmp/${n}_bass.wav" $st bass2 "$bass"
    track "$tmp/${n}_lead.wav" $st lead1 "$lead"
    track "$tmp/${n}_arp.wav" $st pluck "$arp"
    MIX="-3 kick -4 snare -16 hats -19 crash -5 bass -7 lead -12 arp" \
        REVERB="reverb 12 50 35" song "$n" $st 12
}

make_bg3() { # A minor, 96 BPM, half-time and heavy: the siege.
    local st=3446 n=bg3
    KIT=$tmp/k3
    kit "$KIT" 140 36 9
    local b="A2 - - - - - A2 - A2 - - - C3 - A#2 -"
    b+=" A2 - - - - - A2 - A2 - - - G2 - A2 -"
    b+=" F2 - - - - - F2 - F2 - - - A2 - F2 -"
    b+=" E2 - - - - - E2 - E2 - - - G#2 - B2 -"
    local bass="$b $b"
    local sn="_ - - - - - - - x - - - - - - -"
    local snare="$(rep 3 "$sn") _ - - - - - - - x - - - x - x -"
    snare+=" $(rep 3 "$sn") _ - - - - - - - x - - - _ - - -"
    local toms="$(rest_bars 7) _ - - - - - - - - - - - h h l l"
    local lead="E4 - - - - - - - A4 - - - - - G4 -"
    lead+=" A4 - - - C5 - - - B4 - A4 - G4 - - -"
    lead+=" A4 - - - - - - - F4 - - - A4 - C5 -"
    lead+=" B4 - - - - - - - G#4 - - - - - - -"
    lead+=" E5 - - - - - - - D5 - C5 - B4 - C5 -"
    lead+=" A4 - - - - - - - _ - - - E4 - A4 -"
    lead+=" C5 - - - A4 - - - F5 - - - E5 - D5 -"
    lead+=" E5 - - - - - - - - - - - _ - - -"
    track "$tmp/${n}_kick.wav" $st kick "$(rep 8 "x - - - - - - x - - x - - - - -")"
    track "$tmp/${n}_snare.wav" $st snare "$snare"
    track "$tmp/${n}_hats.wav" $st hats "$(rep 16 "c - k - c - k -")"
    track "$tmp/${n}_toms.wav" $st toms "$toms"
    track "$tmp/${n}_crash.wav" $st crash "$(rep 2 "x $(rep 63 -)")"
    track "$tmp/${n}_bass.wav" $st bass3 "$bass"
    track "$tmp/${n}_lead.wav" $st lead3 "$lead"
    MIX="-2 kick -3 snare -14 hats -7 toms -19 crash -6 bass -7 lead" \
        REVERB="reverb 25 50 60" song "$n" $st 8
}

make_menu() { # A minor, 90 BPM, pads and a plucked arpeggio: calm.
    local st=3675 n=menu PLUCK_LP=2000
    KIT=$tmp/k4
    kit "$KIT" 120 40 1
    gen "${KIT}_shaker.wav" synth 0.07 noise highpass 5000 lowpass 9000 fade q 0.012 0.07 0.055 \
        gain -n -2
    proc "${KIT}_shaker.wav" "${KIT}_shakersoft.wav" gain -7
    gen "$tmp/rim1.wav" synth 0.05 sine 820 decay 60
    gen "$tmp/rim2.wav" synth 0.01 noise highpass 2000 decay 70
    mixat "${KIT}_rim.wav" 0.6 "$tmp/rim1.wav" 0 0.4 "$tmp/rim2.wav" 0
    local pad="" sub="" arp="" perc lead
    local c
    for c in Am F C G Am F C G; do pad+=" $c $(rep 15 -)"; done
    for c in A1 F1 C2 G1 A1 F1 C2 G1; do sub+=" $c $(rep 15 -)"; done
    local a="$(bar_arp8 A3 C4 E4 A4) $(bar_arp8 F3 A3 C4 F4)"
    a+=" $(bar_arp8 C4 E4 G4 C5) $(bar_arp8 G3 B3 D4 G4)"
    arp="$a $a"
    perc="$(rep 4 "s - S - s - S - s - S - s - S -")"
    perc+=" $(rep 4 "s - S - r - S - s - S - r - S -")"
    lead="$(rest_bars 4)"
    lead+=" E5 - - - - - - - C5 - - - D5 - E5 -"
    lead+=" F5 - - - - - - - E5 - - - C5 - - -"
    lead+=" G5 - - - - - - - E5 - - - C5 - D5 -"
    lead+=" D5 - - - - - - - B4 - - - - - - -"
    track "$tmp/${n}_kick.wav" $st kick "$(rep 8 "x - - - - - - - x - - - - - - -")"
    track "$tmp/${n}_perc.wav" $st shaker "$perc"
    track "$tmp/${n}_pad.wav" $st pad "$pad"
    track "$tmp/${n}_sub.wav" $st sub "$sub"
    track "$tmp/${n}_arp.wav" $st pluck "$arp"
    track "$tmp/${n}_lead.wav" $st leadsoft "$lead"
    MIX="-8 kick -14 perc -6 pad -9 sub -9 arp -5 lead" \
        REVERB="reverb 45 50 80" song "$n" $st 8
}

# ---------------------------------------------------------------------------------------------
# UI and pickups

make_ui() {
    gen "$tmp/c1.wav" synth 0.045 sine 1750 decay 70
    gen "$tmp/c2.wav" synth 0.006 noise highpass 3000 decay 80
    gen "$tmp/c3.wav" synth 0.03 sine 600 decay 70
    mixat "$tmp/click.wav" 0.5 "$tmp/c1.wav" 0 0.35 "$tmp/c2.wav" 0 0.3 "$tmp/c3.wav" 0
    finish "$tmp/click.wav" snd_btnclick highpass 150 $(ends 0.0005 0.005)

    # Coin: B5 then E6, triangle with an octave sine and a high partial for sparkle.
    gen "$tmp/n1.wav" synth 0.1 triangle 987.77 synth sine mix 1975.53 fade h 0.002 0.1 0.03
    gen "$tmp/n2.wav" synth 0.42 triangle 1318.51 synth sine mix 2637.02 decay 40
    gen "$tmp/n3.wav" synth 0.25 sine 3955.5 decay 60
    mixat "$tmp/coin.wav" 0.45 "$tmp/n1.wav" 0 0.5 "$tmp/n2.wav" 0.085 0.15 "$tmp/n3.wav" 0.085
    finish "$tmp/coin.wav" snd_collect_coin lowpass 7000 echo 0.8 0.5 60 0.2 $(ends 0.001 0.04)

    # Ammo: two metallic clacks of a breech being worked, with a low thunk under the first.
    gen "$tmp/a1n.wav" synth 0.03 noise bandpass 2200 2k decay 70
    metal "$tmp/a1m.wav" 0.08 40 1230 2870 4310 6090
    gen "$tmp/a1t.wav" synth 0.07 sine 200/90 decay 60
    gen "$tmp/a2n.wav" synth 0.025 noise bandpass 3600 2k decay 70
    metal "$tmp/a2m.wav" 0.11 40 1890 3710 5570 7420
    mixat "$tmp/ammo.wav" 0.5 "$tmp/a1n.wav" 0 0.6 "$tmp/a1m.wav" 0 0.6 "$tmp/a1t.wav" 0 \
        0.45 "$tmp/a2n.wav" 0.15 0.7 "$tmp/a2m.wav" 0.15
    finish "$tmp/ammo.wav" snd_collect_ammo highpass 120 $(ends 0.0005 0.02)

    # Nitro: noise pitched upwards with a rising saw under it.
    # bend answers 40 ms late (one analysis frame), so it gets that much more and loses it after.
    gen "$tmp/w1.wav" synth 0.94 pinknoise highpass 200 lowpass 2500 bend 0,1500,0.75 trim 0.04
    osc "$tmp/w2o.wav" 0.9 sawtooth 90/720
    proc "$tmp/w2o.wav" "$tmp/w2.wav" lowpass 1500 fade t 0 0.9 0.2
    mixat "$tmp/nitro.wav" 0.6 "$tmp/w1.wav" 0 0.25 "$tmp/w2.wav" 0
    finish "$tmp/nitro.wav" snd_collect_nitro flanger 0 2 0 70 0.8 fade q 0.35 -0 0.3

    # Thunder: a crack, then overlapping rumbles that roll away.
    gen "$tmp/t0.wav" synth 0.3 noise highpass 700 decay 50 overdrive 8
    gen "$tmp/t1.wav" synth 1.3 brownnoise highpass 25 lowpass 300 fade q 0.02 1.3 1.2
    gen "$tmp/t2.wav" synth 1.6 brownnoise highpass 25 lowpass 220 fade q 0.15 1.6 1.4
    gen "$tmp/t3.wav" synth 1.8 brownnoise highpass 25 lowpass 160 fade q 0.3 1.8 1.5
    gen "$tmp/t4.wav" synth 0.25 noise lowpass 1500 highpass 300 decay 50
    mixat "$tmp/thunder.wav" 0.35 "$tmp/t0.wav" 0 0.7 "$tmp/t1.wav" 0.02 0.6 "$tmp/t2.wav" 0.4 \
        0.55 "$tmp/t3.wav" 0.9 0.2 "$tmp/t4.wav" 0.45
    finish "$tmp/thunder.wav" snd_thunder overdrive 6 reverb 70 50 100 trim 0 2.7 $(ends 0.002 0.8)
}

# ---------------------------------------------------------------------------------------------
# Radio voice lines

# Key-up and release of a radio: a click and a short burst of band-limited static.
make_squelch() {
    gen "$tmp/sq_click.wav" synth 0.003 square 200 fade t 0 0.003 0.002
    gen "$tmp/sq_on_noise.wav" synth 0.045 noise sinc 400-3600 decay 50
    mixat "$tmp/sq_on.wav" 0.6 "$tmp/sq_click.wav" 0 0.4 "$tmp/sq_on_noise.wav" 0.001
    proc "$tmp/sq_on.wav" "$tmp/squelch_on.wav" gain -n -11 pad 0 0.025
    gen "$tmp/sq_off_noise.wav" synth 0.09 noise sinc 400-3800 fade q 0.003 0.09 0.07
    mixat "$tmp/sq_off.wav" 0.4 "$tmp/sq_off_noise.wav" 0 0.6 "$tmp/sq_click.wav" 0.085
    proc "$tmp/sq_off.wav" "$tmp/squelch_off.wav" gain -n -11 pad 0.03 0
}

# voice NAME TEXT [ESPEAK_OPTIONS...]
voice() {
    local name=$1 text=$2
    shift 2
    espeak-ng -v en-us+m1 -p 34 -s 165 -a 180 "$@" -w "$tmp/raw_$name.wav" "$text"
    # Trim espeak's silence, then the radio: band limit, drive, compress, band limit again.
    proc "$tmp/raw_$name.wav" "$tmp/v_$name.wav" \
        silence 1 0.005 0.3% reverse silence 1 0.005 0.3% reverse gain -n -6 \
        sinc 300-3400 gain -n -1 overdrive 10 20 \
        compand 0.003,0.08 6:-60,-60,-30,-12,0,-5 -6 -90 0 sinc 300-3400 gain -n -1
    proc "$tmp/v_$name.wav" "$tmp/vf_$name.wav" fade q 0.004 -0 0.01
    local d
    d=$(soxi -D "$tmp/vf_$name.wav")
    gen "$tmp/hiss_$name.wav" synth "$d" noise highpass 300 lowpass 3400
    mixat "$tmp/vm_$name.wav" 0.9 "$tmp/vf_$name.wav" 0 0.025 "$tmp/hiss_$name.wav" 0
    sox "$tmp/squelch_on.wav" "$tmp/vm_$name.wav" "$tmp/squelch_off.wav" "${TMPFMT[@]}" \
        "$tmp/line_$name.wav"
    finish "$tmp/line_$name.wav" "snd_military_$name" $(ends 0.001 0.01)
}

make_voices() {
    make_squelch
    voice attack "Attack!"
    voice baseunderattack "Base under attack!"
    voice CoverMe "Cover me!"
    voice enemydown "Enemy down!"
    voice enemyspotted "Enemy spotted!"
    voice fire "Fire!"
    voice getready "Get ready!"
    voice GoGoGo "Go, go, go!" -s 185 -g 1
    voice ineedbackup "I need backup!"
    voice letsmove "Let's move!"
    voice moveout "Move out!"
    voice reloading "Reloading!"

    # Alarm: a two-tone siren, four high-low cycles.
    local f
    for f in hi:880 lo:660; do
        osc "$tmp/${f%:*}o.wav" 0.25 square "${f#*:}" synth sawtooth mix "${f#*:}"
        proc "$tmp/${f%:*}o.wav" "$tmp/${f%:*}.wav" lowpass 3500 fade t 0.004 0.25 0.004
    done
    local cycle=("$tmp/hi.wav" "$tmp/lo.wav")
    sox "${cycle[@]}" "${cycle[@]}" "${cycle[@]}" "${cycle[@]}" "${TMPFMT[@]}" "$tmp/siren.wav"
    finish "$tmp/siren.wav" snd_military_alarm highpass 300 overdrive 6 0 lowpass 4000 \
        reverb 20 50 30 trim 0 2.0 $(ends 0.003 0.05)
}

# ---------------------------------------------------------------------------------------------
# Weapons, explosions, engine

make_weapons() {
    # Machine gun: a sharp crack over a short low thump.
    gen "$tmp/mg1.wav" synth 0.12 noise lowpass 6000 decay 60
    gen "$tmp/mg2.wav" synth 0.12 sine 190/55 decay 55
    mixat "$tmp/mg.wav" 0.6 "$tmp/mg1.wav" 0 0.7 "$tmp/mg2.wav" 0
    finish "$tmp/mg.wav" snd_mg_shot overdrive 12 lowpass 7000 highpass 60 $(ends 0.0003 0.01)

    # Heavy machine gun: lower, longer, with a second pop of the muzzle blast.
    gen "$tmp/h1.wav" synth 0.28 noise lowpass 3500 decay 55
    gen "$tmp/h2.wav" synth 0.25 sine 140/38 decay 45
    gen "$tmp/h3.wav" synth 0.1 brownnoise lowpass 900 decay 50
    mixat "$tmp/hmg.wav" 0.6 "$tmp/h1.wav" 0 0.8 "$tmp/h2.wav" 0 0.5 "$tmp/h3.wav" 0.012
    finish "$tmp/hmg.wav" snd_hmg_shot overdrive 18 lowpass 5000 highpass 40 \
        reverb 20 50 30 trim 0 0.28 $(ends 0.0003 0.03)

    # Cannon: full-band blast, a low boom and a falling thump, with a short room tail.
    gen "$tmp/cn1.wav" synth 0.16 noise decay 60
    gen "$tmp/cn2.wav" synth 0.9 brownnoise highpass 25 lowpass 450 decay 40
    gen "$tmp/cn3.wav" synth 0.6 sine 95/28 decay 45
    mixat "$tmp/cannon.wav" 0.45 "$tmp/cn1.wav" 0 0.8 "$tmp/cn2.wav" 0 0.8 "$tmp/cn3.wav" 0
    finish "$tmp/cannon.wav" snd_cannon_shot overdrive 15 lowpass 5000 highpass 25 \
        reverb 35 50 60 trim 0 0.85 $(ends 0.0003 0.25)

    # Rocket: an ignition pop, then a whoosh that rises and falls away.
    gen "$tmp/r1.wav" synth 0.15 sine 120/45 decay 50
    gen "$tmp/r2.wav" synth 0.08 noise lowpass 5000 decay 50
    gen "$tmp/r3.wav" synth 0.84 pinknoise sinc 700-2600 \
        bend 0,500,0.15 0.05,-1400,0.6 trim 0.04 fade q 0.02 0.8 0.6
    gen "$tmp/r4.wav" synth 0.8 brownnoise highpass 40 lowpass 900 fade q 0.01 0.8 0.7
    gen "$tmp/r5.wav" synth 0.8 pinknoise highpass 300 lowpass 6000 fade h 0.01 0.8 0.7
    mixat "$tmp/rocket.wav" 0.5 "$tmp/r1.wav" 0 0.4 "$tmp/r2.wav" 0 0.8 "$tmp/r3.wav" 0.005 \
        0.5 "$tmp/r4.wav" 0 0.25 "$tmp/r5.wav" 0
    finish "$tmp/rocket.wav" snd_rocket_launch flanger 0 3 0 60 1.2 $(ends 0.0005 0.1)

    # Missile: sharper ignition, a hissing motor with a rising whine, longer than the rocket.
    gen "$tmp/m1.wav" synth 0.1 noise highpass 1000 decay 55
    gen "$tmp/m2.wav" synth 1.2 noise highpass 1200 highpass 1200 lowpass 7000 fade h 0.03 1.2 1.1
    gen "$tmp/m3.wav" synth 1.2 sine 300/900 synth 1.2 sine mix 600/1800 fade q 0.1 1.2 0.8
    gen "$tmp/m4.wav" synth 1.2 brownnoise highpass 30 lowpass 800 fade h 0.01 1.2 1.1
    mixat "$tmp/missile.wav" 0.4 "$tmp/m1.wav" 0 0.22 "$tmp/m2.wav" 0.03 0.12 "$tmp/m3.wav" 0.03 \
        0.75 "$tmp/m4.wav" 0
    finish "$tmp/missile.wav" snd_missile_launch overdrive 4 $(ends 0.0005 0.15)

    # Grenade launcher: a hollow thoonk.
    gen "$tmp/g1.wav" synth 0.3 sine 150/55 decay 50
    gen "$tmp/g2.wav" synth 0.08 noise lowpass 900 decay 55
    gen "$tmp/g3.wav" synth 0.12 sine 430/370 decay 50
    mixat "$tmp/grenade.wav" 0.8 "$tmp/g1.wav" 0 0.5 "$tmp/g2.wav" 0 0.25 "$tmp/g3.wav" 0.004
    finish "$tmp/grenade.wav" snd_grenade_launch overdrive 6 highpass 40 $(ends 0.0003 0.03)

    # Small explosion.
    gen "$tmp/e1.wav" synth 0.14 noise decay 55
    gen "$tmp/e2.wav" synth 0.7 noise lowpass 1800 decay 40
    gen "$tmp/e3.wav" synth 0.45 sine 85/30 decay 45
    gen "$tmp/e4.wav" synth 0.8 brownnoise highpass 25 lowpass 300 decay 30
    mixat "$tmp/exs.wav" 0.35 "$tmp/e1.wav" 0 0.45 "$tmp/e2.wav" 0 0.7 "$tmp/e3.wav" 0 \
        0.7 "$tmp/e4.wav" 0
    finish "$tmp/exs.wav" snd_explosion_small overdrive 20 lowpass 6000 highpass 25 \
        reverb 40 50 60 trim 0 0.8 $(ends 0.0003 0.2)

    # Big explosion: crack, body, deep thump, debris crackle and a long rumble.
    gen "$tmp/x1.wav" synth 0.2 noise decay 55
    gen "$tmp/x2.wav" synth 1.0 noise lowpass 1200 decay 40
    gen "$tmp/x3.wav" synth 0.8 sine 65/22 decay 40
    gen "$tmp/x4.wav" synth 2.0 brownnoise highpass 22 lowpass 180 fade q 0.01 2.0 1.9
    gen "$tmp/x5.wav" synth 0.04 noise highpass 1500 decay 60
    mixat "$tmp/exb.wav" 0.35 "$tmp/x1.wav" 0 0.45 "$tmp/x2.wav" 0 0.7 "$tmp/x3.wav" 0 \
        0.75 "$tmp/x4.wav" 0 0.15 "$tmp/x5.wav" 0.31 0.12 "$tmp/x5.wav" 0.47 \
        0.1 "$tmp/x5.wav" 0.72 0.07 "$tmp/x5.wav" 0.98
    finish "$tmp/exb.wav" snd_explosion_big overdrive 25 lowpass 6000 highpass 20 \
        reverb 60 50 90 trim 0 2.0 $(ends 0.0003 0.6)

    # Shell casing: a tink and two smaller bounces.
    metal "$tmp/s1.wav" 0.12 45 3150 4870 6920 8810
    metal "$tmp/s2.wav" 0.09 45 3260 5030 7110
    mixat "$tmp/shell.wav" 0.8 "$tmp/s1.wav" 0 0.4 "$tmp/s2.wav" 0.14 0.2 "$tmp/s1.wav" 0.24
    finish "$tmp/shell.wav" snd_shell_drop highpass 1500 $(ends 0.0003 0.02)

    # Bullet on armour: a tick and a clang of inharmonic partials.
    gen "$tmp/hm1.wav" synth 0.012 noise highpass 2000 decay 70
    metal "$tmp/hm2.wav" 0.4 50 870 2150 3420 4960 6300
    gen "$tmp/hm3.wav" synth 0.06 brownnoise lowpass 1200 decay 60
    mixat "$tmp/hit.wav" 0.5 "$tmp/hm1.wav" 0 0.8 "$tmp/hm2.wav" 0.002 0.4 "$tmp/hm3.wav" 0
    finish "$tmp/hit.wav" snd_hit_metal overdrive 3 highpass 200 $(ends 0.0003 0.05)

    # Engine: 45 Hz saws beating at 0.5 Hz, firing pulses at 15 Hz, rumble noise. Every periodic
    # part has whole cycles in 2 s; the noise is cross-faded end into start, so the loop is seamless.
    gen "$tmp/en1.wav" synth 2.2 sawtooth 45 synth sawtooth mix 45.5 synth sine amod 15 lowpass 600
    gen "$tmp/en2.wav" synth 2.2 brownnoise highpass 25 lowpass 350 synth sine amod 15
    gen "$tmp/en3.wav" synth 2.2 square 22.5 lowpass 200
    mixat "$tmp/eng.wav" 0.5 "$tmp/en1.wav" 0 0.5 "$tmp/en2.wav" 0 0.2 "$tmp/en3.wav" 0
    proc "$tmp/eng.wav" "$tmp/engd.wav" overdrive 8 lowpass 1500
    local loop=44100 xf=4410
    proc "$tmp/engd.wav" "$tmp/eng_head.wav" trim 0 "${xf}s" fade t "${xf}s" 0 0
    proc "$tmp/engd.wav" "$tmp/eng_tail.wav" trim "${loop}s" "${xf}s" fade t 0 "${xf}s" "${xf}s"
    proc "$tmp/engd.wav" "$tmp/eng_body.wav" trim "${xf}s" "$((loop - xf))s"
    mixat "$tmp/eng_x.wav" 1 "$tmp/eng_head.wav" 0 1 "$tmp/eng_tail.wav" 0
    sox "$tmp/eng_x.wav" "$tmp/eng_body.wav" "${TMPFMT[@]}" "$tmp/engine.wav"
    finish "$tmp/engine.wav" snd_engine_loop

    # Turret gun: a dry, bright crack with a metallic ring of the mount, shorter than the MG.
    gen "$tmp/t1.wav" synth 0.1 noise highpass 900 lowpass 8000 decay 65
    gen "$tmp/t2.wav" synth 0.1 sine 260/90 decay 60
    metal "$tmp/t3.wav" 0.1 50 1320 2890 4410
    mixat "$tmp/turret.wav" 0.7 "$tmp/t1.wav" 0 0.5 "$tmp/t2.wav" 0 0.15 "$tmp/t3.wav" 0.004
    finish "$tmp/turret.wav" snd_turret_shot overdrive 10 highpass 80 $(ends 0.0003 0.01)

    # Rotor: blade slaps at 12 Hz over a turbine whine and rotor wash. Whole cycles in 2 s and
    # the wash cross-faded end into start, as for the engine, so the loop is seamless.
    gen "$tmp/ro1.wav" synth 2.2 brownnoise highpass 40 lowpass 500 synth square amod 12 lowpass 900
    gen "$tmp/ro2.wav" synth 2.2 sine 1500 synth sine amod 0.5 70 lowpass 3000
    gen "$tmp/ro3.wav" synth 2.2 pinknoise highpass 300 lowpass 2500
    mixat "$tmp/rot.wav" 0.8 "$tmp/ro1.wav" 0 0.08 "$tmp/ro2.wav" 0 0.2 "$tmp/ro3.wav" 0
    proc "$tmp/rot.wav" "$tmp/rotd.wav" overdrive 6 lowpass 4000
    proc "$tmp/rotd.wav" "$tmp/rot_head.wav" trim 0 "${xf}s" fade t "${xf}s" 0 0
    proc "$tmp/rotd.wav" "$tmp/rot_tail.wav" trim "${loop}s" "${xf}s" fade t 0 "${xf}s" "${xf}s"
    proc "$tmp/rotd.wav" "$tmp/rot_body.wav" trim "${xf}s" "$((loop - xf))s"
    mixat "$tmp/rot_x.wav" 1 "$tmp/rot_head.wav" 0 1 "$tmp/rot_tail.wav" 0
    sox "$tmp/rot_x.wav" "$tmp/rot_body.wav" "${TMPFMT[@]}" "$tmp/rotor.wav"
    finish "$tmp/rotor.wav" snd_rotor_loop
}

make_ui
make_voices
make_weapons
make_bg1
make_bg2
make_bg3
make_menu
echo "make_sounds: wrote $(ls "$out"/*.wav | wc -l) files to $out"
