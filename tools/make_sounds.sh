#!/bin/sh
# Makes the game's sound clips (assets/Sound/*.wav) with sox: mono, 22050 Hz, 16-bit. Each file
# is named after the sound player's clip field that plays it (docs/sound.md lists who plays it).
#
# Every clip is a few layers (tones with pitch sweeps, filtered noise), each with its own
# envelope, mixed and then brought to one loudness: the whole clip's RMS level to -18 dBFS,
# so that no sound stands out from the others. Every clip starts and ends on silence (a fade of
# a few milliseconds at both ends), so nothing clicks. The music loop is made of whole bars at a
# fixed tempo and sits 10 dB under the effects; its first and last samples are silent, so the
# loop point does not click either.
#
# The script ends by printing the peak and RMS level of every clip (the table in docs/sound.md).
# Usage: tools/make_sounds.sh   (from anywhere; rerun after changing a clip here)
set -eu
# Quiet (fades that end on a clip's last sample are fine) and repeatable: the noise is the same
# at every run, so the clips change only when this file does.
sox() { command sox -R -V1 "$@"; }
OUT="$(cd "$(dirname "$0")/.." && pwd)/assets/Sound"
RATE=22050
# Loudness of the effects and of the music, RMS in dBFS.
EFFECT_RMS=-18
MUSIC_RMS=-28
PEAK_MIN=-10
mkdir -p "$OUT"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT

# layer N SOX_EFFECTS...: one layer of the clip being made, $TMP/lN.wav, from silence.
layer() {
    n="$1"
    shift
    sox -r "$RATE" -c 1 -n -b 16 "$TMP/l$n.wav" "$@"
}

# level FILE: prints "PEAK RMS" in dBFS.
level() {
    sox "$1" -n stats 2>&1 | awk '/^Pk lev dB/ {p = $4} /^RMS lev dB/ {r = $4} END {print p, r}'
}

# finish NAME TARGET_RMS VOLUME...: mixes the layers l1.. (one volume per layer, in order) into
# NAME.wav, fades both ends and brings the RMS level to TARGET_RMS.
finish() {
    name="$1"
    target="$2"
    shift 2
    inputs=""
    i=1
    for volume in "$@"; do
        inputs="$inputs -v $volume $TMP/l$i.wav"
        i=$((i + 1))
    done
    if [ "$#" -gt 1 ]; then
        # shellcheck disable=SC2086
        sox -m $inputs "$TMP/mix.wav"
    else
        # shellcheck disable=SC2086
        sox $inputs "$TMP/mix.wav"
    fi
    length=$(soxi -D "$TMP/mix.wav")
    # A fast compressor evens out the bite of the sharp clips against the held ones.
    sox "$TMP/mix.wav" "$TMP/faded.wav" gain -n compand 0.001,0.06 -90,-90,-18,-18,0,-9 0 -90 0.001 \
        fade h 0.004 "$(awk -v l="$length" 'BEGIN {print l + 0.001}')" 0.008
    set -- $(level "$TMP/faded.wav")
    # The RMS level to the target, keeping the peak between -10 and -3 dBFS: a held tone is
    # lifted a little above the target, a sharp one stays a little under it.
    gain=$(awk -v t="$target" -v p="$1" -v r="$2" -v m="$PEAK_MIN" \
        'BEGIN {g = t - r; if (p + g > -3) g = -3 - p; if (p + g < m) g = m - p; printf "%.2f", g}')
    sox -D "$TMP/faded.wav" "$OUT/$name.wav" gain "$gain"
    rm -f "$TMP"/l*.wav
}

# ---- screens ----

# Coins paid in: two bright pings, a fifth apart, each with a softer octave above it.
layer 1 synth 0.35 sine 988 fade l 0.003 0.35 0.34
layer 2 synth 0.35 sine 1976 fade l 0.003 0.2 0.19
layer 3 synth 0.4 sine 1319 fade l 0.003 0.4 0.39 pad 0.08
layer 4 synth 0.3 sine 2638 fade l 0.003 0.2 0.19 pad 0.08
finish getCoin "$EFFECT_RMS" 0.5 0.2 0.5 0.2

# The unlock bar full: a sparkling arpeggio up the major chord.
layer 1 synth 0.5 sine 1047 fade l 0.003 0.5 0.49
layer 2 synth 0.5 triangle 1319 fade l 0.003 0.5 0.49 pad 0.07
layer 3 synth 0.5 sine 1568 fade l 0.003 0.5 0.49 pad 0.14
layer 4 synth 0.6 sine 2093 fade l 0.003 0.6 0.59 pad 0.21
layer 5 synth 0.7 whitenoise highpass 6000 fade l 0.01 0.7 0.68 pad 0.05
finish getDiamond "$EFFECT_RMS" 0.4 0.25 0.4 0.4 0.08

# A panel or a dialog opens: a soft rising swish; it closes: the same falling.
layer 1 synth 0.16 sine 420:840 fade h 0.02 0.16 0.1
layer 2 synth 0.16 pinknoise highpass 1500 lowpass 5000 fade h 0.06 0.16 0.1
finish clickOpenView "$EFFECT_RMS" 0.6 0.3
layer 1 synth 0.16 sine 840:420 fade h 0.01 0.16 0.12
layer 2 synth 0.16 pinknoise highpass 1500 lowpass 5000 fade h 0.02 0.16 0.12
finish clickCloseView "$EFFECT_RMS" 0.6 0.3

# The reward panel pops up: a soft pop, then a two-note chime.
layer 1 synth 0.05 brownnoise lowpass 900 fade l 0.002 0.05 0.045
layer 2 synth 0.45 sine 784 fade q 0.004 0.45 0.42 pad 0.03
layer 3 synth 0.45 triangle 1175 fade q 0.004 0.4 0.37 pad 0.03
finish clickRewardBox "$EFFECT_RMS" 0.25 0.5 0.35

# An upgrade bought: an upward chirp that lands on a ping; refused: two low muted buzzes.
layer 1 synth 0.12 sine 600:1200 fade h 0.005 0.12 0.03
layer 2 synth 0.12 square 600:1200 lowpass 2500 fade h 0.005 0.12 0.03
layer 3 synth 0.25 sine 1200 fade l 0.003 0.25 0.24 pad 0.1
finish clickUpgrade "$EFFECT_RMS" 0.5 0.12 0.5
layer 1 synth 0.1 square 150 lowpass 900 fade l 0.004 0.1 0.095
layer 2 synth 0.12 square 142 lowpass 900 fade l 0.004 0.12 0.115 pad 0.12
finish clickNoResponse "$EFFECT_RMS" 0.5 0.5

# The camera zooms: an airy whoosh that swells and fades.
layer 1 synth 0.3 pinknoise bandpass 1200 1000h fade h 0.12 0.3 0.16
layer 2 synth 0.3 sine 300:360 fade h 0.12 0.3 0.16
finish cameraAudio "$EFFECT_RMS" 0.8 0.15

# A button tap: a short wooden tick.
layer 1 synth 0.07 sine 1500:1100 fade q 0.002 0.07 0.065
layer 2 synth 0.02 whitenoise highpass 3000 fade l 0.001 0.02 0.018
layer 3 synth 0.07 sine 750 fade l 0.002 0.05 0.045
finish clickUIBtn "$EFFECT_RMS" 0.5 0.15 0.3

# The whole crowd over the ladder, onto the roof: a rising three-note call.
layer 1 synth 0.25 triangle 392 fade l 0.004 0.25 0.22
layer 2 synth 0.25 triangle 523 fade l 0.004 0.25 0.22 pad 0.09
layer 3 synth 0.4 triangle 659 fade l 0.004 0.4 0.37 pad 0.18
layer 4 synth 0.4 sine 1319 fade l 0.004 0.3 0.27 pad 0.18
finish useAction "$EFFECT_RMS" 0.45 0.45 0.45 0.12

# No caller in the game: a soft muffled thump, kept so that the clip field has a sound.
layer 1 synth 0.2 sine 220:160 fade l 0.004 0.2 0.19
layer 2 synth 0.2 brownnoise lowpass 600 fade q 0.004 0.15 0.14
finish useMask "$EFFECT_RMS" 0.7 0.3

# ---- play ----

# A bystander joins the crowd: a cheerful rising blip.
layer 1 synth 0.14 sine 520:880 fade l 0.003 0.14 0.12
layer 2 synth 0.14 triangle 1040:1760 fade l 0.003 0.1 0.09
finish pointPeople "$EFFECT_RMS" 0.6 0.2

# An adding gate: a bright rising two-note ding with a sparkle.
layer 1 synth 0.3 sine 659 fade l 0.003 0.3 0.29
layer 2 synth 0.35 sine 880 fade l 0.003 0.35 0.34 pad 0.07
layer 3 synth 0.35 triangle 1760 fade l 0.003 0.2 0.19 pad 0.07
layer 4 synth 0.3 whitenoise highpass 5000 fade l 0.005 0.3 0.29 pad 0.07
finish gateAdd "$EFFECT_RMS" 0.5 0.5 0.15 0.05

# A multiplying gate: the crowd grows big, a swelling power chord sweeping up.
layer 1 synth 0.55 sawtooth 110:165 lowpass 1200 fade h 0.03 0.55 0.25
layer 2 synth 0.55 sawtooth 165:247 lowpass 1500 fade h 0.03 0.55 0.25
layer 3 synth 0.55 sine 440:660 fade h 0.05 0.55 0.3
layer 4 synth 0.55 pinknoise highpass 2000 fade h 0.3 0.55 0.25
finish bigPeople "$EFFECT_RMS" 0.35 0.3 0.35 0.08

# A subtracting gate: two falling muted notes.
layer 1 synth 0.18 square 440 lowpass 1400 fade l 0.004 0.18 0.17
layer 2 synth 0.25 square 330 lowpass 1200 fade l 0.004 0.25 0.24 pad 0.1
finish gateMinus "$EFFECT_RMS" 0.45 0.5

# A dividing gate: a deflating downward slide.
layer 1 synth 0.4 sawtooth 600:200 lowpass 1800 tremolo 12 60 fade q 0.005 0.4 0.38
layer 2 synth 0.4 sine 300:100 fade q 0.005 0.4 0.38
finish gateDivide "$EFFECT_RMS" 0.35 0.6

# A member's blow on a door: a dull wooden thump.
layer 1 synth 0.16 sine 110:55 fade l 0.002 0.16 0.15
layer 2 synth 0.08 brownnoise lowpass 1200 fade l 0.001 0.08 0.075
layer 3 synth 0.03 whitenoise bandpass 2500 1500h fade l 0.001 0.03 0.028
finish doorHit "$EFFECT_RMS" 0.7 0.5 0.12

# A door breaks: a boom with splintering crackle and a long rumble.
layer 1 synth 0.7 sine 80:35 fade l 0.003 0.7 0.69
layer 2 synth 0.7 brownnoise lowpass 1500 fade q 0.003 0.7 0.65
layer 3 synth 0.35 whitenoise highpass 2500 tremolo 35 80 fade q 0.003 0.35 0.32
finish doorBreak "$EFFECT_RMS" 0.6 0.6 0.2

# A gunman's shot: a sharp crack over a short low punch.
layer 1 synth 0.2 whitenoise highpass 700 fade l 0.001 0.2 0.19
layer 2 synth 0.1 sine 150:50 fade l 0.001 0.1 0.095
layer 3 synth 0.3 brownnoise lowpass 600 fade q 0.003 0.3 0.28
finish shot "$EFFECT_RMS" 0.35 0.6 0.6

# A member lost: a short squelch and a falling groan.
layer 1 synth 0.06 brownnoise lowpass 1000 fade l 0.002 0.06 0.055
layer 2 synth 0.28 sawtooth 260:110 lowpass 900 fade h 0.01 0.28 0.2
finish memberLost "$EFFECT_RMS" 0.5 0.4

# A member steps onto the ladder or over it: a light hollow tok.
layer 1 synth 0.1 triangle 700:820 fade q 0.002 0.1 0.09
layer 2 synth 0.03 brownnoise lowpass 2000 fade l 0.001 0.03 0.028
finish climbStep "$EFFECT_RMS" 0.6 0.2

# The level won: an arpeggio up to a held major chord.
layer 1 synth 0.3 triangle 523 fade l 0.005 0.3 0.28
layer 2 synth 0.3 triangle 659 fade l 0.005 0.3 0.28 pad 0.12
layer 3 synth 0.3 triangle 784 fade l 0.005 0.3 0.28 pad 0.24
layer 4 synth 0.9 triangle 1047 fade h 0.01 0.9 0.6 pad 0.36
layer 5 synth 0.9 sine 523 fade h 0.01 0.9 0.6 pad 0.36
layer 6 synth 0.9 sine 659 fade h 0.01 0.9 0.6 pad 0.36
layer 7 synth 0.8 whitenoise highpass 6000 fade l 0.01 0.8 0.78 pad 0.36
finish levelWin "$EFFECT_RMS" 0.4 0.4 0.4 0.4 0.15 0.15 0.04

# The level lost: three sagging notes down to a low held one.
layer 1 synth 0.28 sawtooth 392:370 lowpass 1100 fade h 0.01 0.28 0.12
layer 2 synth 0.28 sawtooth 370:349 lowpass 1100 fade h 0.01 0.28 0.12 pad 0.3
layer 3 synth 0.28 sawtooth 349:330 lowpass 1100 fade h 0.01 0.28 0.12 pad 0.6
layer 4 synth 0.8 sawtooth 330:300 lowpass 900 tremolo 6 30 fade h 0.01 0.8 0.5 pad 0.9
finish levelLose "$EFFECT_RMS" 0.4 0.4 0.4 0.4

# ---- music ----
# A calm loop of 16 bars at 100 beats a minute (38.4 s): a soft pad that swells into every bar,
# a plucked bass, a quiet off-beat shaker and a bell melody whose second half answers the
# first, so that the loop takes long enough to come round that it does not tire.
BEAT=13230 # samples of one beat at 100 a minute
EIGHTH=$((BEAT / 2))
BAR=$((BEAT * 4))

# note FILE SAMPLES FREQ WAVE LEVEL: one note of a part, filling exactly SAMPLES.
note() {
    file="$1"
    samples="$2"
    freq="$3"
    wave="$4"
    vol="$5"
    seconds=$(awk -v s="$samples" -v r="$RATE" 'BEGIN {printf "%.6f", s / r}')
    if [ "$freq" = "0" ]; then
        sox -r "$RATE" -c 1 -n -b 16 "$file" trim 0 "${samples}s"
        return
    fi
    sox -r "$RATE" -c 1 -n -b 16 "$file" synth "${samples}s" "$wave" "$freq" \
        fade l 0.004 "$seconds" "$(awk -v s="$seconds" 'BEGIN {print s - 0.006}')" vol "$vol"
}

# Chords, one a bar: A minor, F, C, G, twice; then D minor, F, A minor, E to come round.
CHORDS="A F C G A F C G D F A E A F C E"
root() { # bass root frequency of a chord
    case "$1" in
    A) echo 110 ;; F) echo 87.31 ;; C) echo 130.81 ;; G) echo 98 ;; D) echo 146.83 ;; E) echo 82.41 ;;
    esac
}
triad() { # the pad's three notes of a chord
    case "$1" in
    A) echo "220 261.63 329.63" ;; F) echo "174.61 220 261.63" ;; C) echo "261.63 329.63 392" ;;
    G) echo "196 246.94 293.66" ;; D) echo "293.66 349.23 440" ;; E) echo "164.81 207.65 246.94" ;;
    esac
}
# The melody, eighth notes (0 is a rest), two bars a line.
MELODY="
880 0 659 0 784 0 659 0   698 0 0 0 659 0 523 0
523 0 659 0 784 0 0 0     587 0 494 0 587 0 0 0
880 0 659 0 784 0 880 0   698 0 880 0 1047 0 0 0
784 0 659 0 523 0 659 0   587 0 0 0 494 0 0 0
587 0 698 0 880 0 0 0     698 0 0 0 523 0 698 0
659 0 523 0 440 0 523 0   494 0 0 0 415 0 494 0
440 0 523 0 659 0 0 0     523 0 698 0 880 0 0 0
784 0 659 0 523 0 494 0   659 0 0 0 0 0 0 0
"

# The pad's chords overlap: each rings a beat into the next bar while that one swells in, so the
# pad never falls silent between bars. Even bars go on one track, odd bars on another; the last
# chord ends with its bar, so nothing is cut at the loop point.
TAIL="$BEAT"
note "$TMP/bar.wav" "$BAR" 0 sine 0
note "$TMP/gap.wav" $((BAR - TAIL)) 0 sine 0
: >"$TMP/even.txt"
echo "$TMP/bar.wav" >"$TMP/odd.txt"
: >"$TMP/bass.txt"
k=0
for chord in $CHORDS; do
    set -- $(triad "$chord")
    samples=$((BAR + TAIL))
    [ "$k" -eq 15 ] && samples="$BAR"
    seconds=$(awk -v s="$samples" -v r="$RATE" 'BEGIN {printf "%.6f", s / r}')
    # Four voices, one a channel, mixed down: three triangles and a slightly detuned sine.
    sox -r "$RATE" -c 4 -n -c 1 -b 16 "$TMP/pad$k.wav" synth "${samples}s" triangle "$1" triangle "$2" \
        triangle "$3" sine "$(awk -v f="$1" 'BEGIN {print f * 1.004}')" remix - lowpass 1400 \
        fade q 0.3 "$seconds" 0.9
    track="$TMP/$([ $((k % 2)) -eq 0 ] && echo even || echo odd).txt"
    echo "$TMP/pad$k.wav" >>"$track"
    [ "$k" -lt 14 ] && echo "$TMP/gap.wav" >>"$track"
    r=$(root "$chord")
    # Bass: root on 1, root on 3, the octave as a pickup on the last eighth.
    note "$TMP/b${k}a.wav" $((BEAT * 2)) "$r" sine 1
    note "$TMP/b${k}b.wav" $((BEAT + EIGHTH)) "$r" sine 1
    note "$TMP/b${k}c.wav" "$EIGHTH" "$(awk -v f="$r" 'BEGIN {print f * 2}')" sine 0.6
    printf '%s\n%s\n%s\n' "$TMP/b${k}a.wav" "$TMP/b${k}b.wav" "$TMP/b${k}c.wav" >>"$TMP/bass.txt"
    k=$((k + 1))
done
# shellcheck disable=SC2046
sox $(cat "$TMP/even.txt") "$TMP/even.wav" pad 0 "$((BAR * 16))s" trim 0 "$((BAR * 16))s"
# shellcheck disable=SC2046
sox $(cat "$TMP/odd.txt") "$TMP/odd.wav" trim 0 "$((BAR * 16))s"
sox -m -v 1 "$TMP/even.wav" -v 1 "$TMP/odd.wav" "$TMP/pad.wav"
# shellcheck disable=SC2046
sox $(cat "$TMP/bass.txt") "$TMP/bass.wav"

# The shaker: a soft tick on every off-beat eighth, two bars of it repeated.
note "$TMP/rest.wav" "$EIGHTH" 0 sine 0
sox -r "$RATE" -c 1 -n -b 16 "$TMP/tick.wav" synth "${EIGHTH}s" whitenoise highpass 6000 \
    fade l 0.002 0.3 0.29 vol 0.5
sox "$TMP/rest.wav" "$TMP/tick.wav" "$TMP/beat.wav"
sox "$TMP/beat.wav" "$TMP/shaker.wav" repeat $((16 * 4 - 1))

: >"$TMP/melody.txt"
k=0
for freq in $MELODY; do
    note "$TMP/m$k.wav" "$EIGHTH" "$freq" sine 1
    echo "$TMP/m$k.wav" >>"$TMP/melody.txt"
    k=$((k + 1))
done
# shellcheck disable=SC2046
sox $(cat "$TMP/melody.txt") "$TMP/melody.wav"
# A little room on the bells: an echo of a dotted eighth, cut to the loop's length.
sox "$TMP/melody.wav" "$TMP/bells.wav" echo 0.8 0.7 450 0.3 trim 0 "$((BAR * 16))s"

cp "$TMP/pad.wav" "$TMP/l1.wav"
cp "$TMP/bass.wav" "$TMP/l2.wav"
cp "$TMP/shaker.wav" "$TMP/l3.wav"
cp "$TMP/bells.wav" "$TMP/l4.wav"
PEAK_MIN=-30
finish music "$MUSIC_RMS" 0.3 0.45 0.12 0.22

# ---- loudness table ----
printf '%-16s %8s %8s %8s\n' clip seconds peak rms
for file in "$OUT"/*.wav; do
    set -- $(level "$file")
    printf '%-16s %8.3f %8s %8s\n' "$(basename "$file" .wav)" "$(soxi -D "$file")" "$1" "$2"
done
