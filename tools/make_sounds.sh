#!/bin/sh
# Makes the game's sound clips (assets/Sound/*.wav) with sox: short, plain synthesised tones,
# mono, 22050 Hz, 16-bit. Each file is named after the sound player's clip field that plays it.
# Usage: tools/make_sounds.sh   (from anywhere; rerun after changing a clip here)
set -eu
OUT="$(cd "$(dirname "$0")/.." && pwd)/assets/Sound"
mkdir -p "$OUT"
clip() { # clip NAME SOX_EFFECTS...
    name="$1"
    shift
    sox -n -r 22050 -c 1 -b 16 "$OUT/$name.wav" "$@"
}
# Coins paid in: two rising bright pings.
clip getCoin synth 0.08 sine 1320 synth 0.08 sine 1760 : synth 0.16 sine 1760 fade 0 0.16 0.1
clip getDiamond synth 0.3 sine 2093 fade 0 0.3 0.2
clip clickOpenView synth 0.08 sine 660:990 fade 0 0.08 0.03
clip clickCloseView synth 0.08 sine 990:660 fade 0 0.08 0.03
clip clickRewardBox synth 0.25 square 523 vol 0.3 fade 0 0.25 0.15
clip bigPeople synth 0.35 sawtooth 110:80 vol 0.4 fade 0 0.35 0.2
# An upgrade bought: a quick upward chirp; refused: a low buzz.
clip clickUpgrade synth 0.15 sine 600:1200 fade 0 0.15 0.05
clip clickNoResponse synth 0.18 square 140 vol 0.35 fade 0 0.18 0.06
clip cameraAudio synth 0.06 whitenoise vol 0.4 fade 0 0.06 0.04
clip clickUIBtn synth 0.05 sine 880 fade 0 0.05 0.02
clip useAction synth 0.2 triangle 440:880 fade 0 0.2 0.08
clip useMask synth 0.2 triangle 880:440 fade 0 0.2 0.08
clip pointPeople synth 0.1 sine 1046 fade 0 0.1 0.05
