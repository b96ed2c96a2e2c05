#!/bin/sh
# Makes the screens' sprites (assets/Sprite/**.png) with ImageMagick: small plain white shapes
# that the screens tint with their images' colours.
# Usage: tools/make_sprites.sh   (from anywhere; rerun after changing a sprite here)
set -eu
OUT="$(cd "$(dirname "$0")/.." && pwd)/assets/Sprite"
mkdir -p "$OUT/UI" "$OUT/Progress" "$OUT/ProgressBg"
# Keep the files byte-for-byte stable between runs: no time stamps in the PNGs.
png() { # png OUTPUT CONVERT_ARGS...
    out="$1"
    shift
    convert "$@" -strip -define png:exclude-chunks=date,time "$out"
}
# Buttons and panels: rounded rectangles.
png "$OUT/UI/Button.png" -size 128x64 xc:none -fill white -draw "roundrectangle 1,1 126,62 18,18"
png "$OUT/UI/Panel.png" -size 128x128 xc:none -fill white -draw "roundrectangle 1,1 126,126 20,20"
# The win banner: a ribbon.
png "$OUT/UI/Banner.png" -size 256x64 xc:none -fill white -draw "polygon 0,8 24,32 0,56 232,56 256,32 232,8"
# A coin: a disc with a ring.
png "$OUT/UI/Coin.png" -size 64x64 xc:none -fill white -draw "circle 32,32 32,2" -fill none -stroke "#c8c8c8" \
    -strokewidth 4 -draw "circle 32,32 32,12"
# Light rays: eight soft wedges about the centre.
png "$OUT/UI/Light.png" -size 128x128 xc:none -fill "#ffffffa0" \
    -draw "polygon 64,64 56,0 72,0" -draw "polygon 64,64 56,128 72,128" \
    -draw "polygon 64,64 0,56 0,72" -draw "polygon 64,64 128,56 128,72" \
    -draw "polygon 64,64 4,10 14,4" -draw "polygon 64,64 124,118 114,124" \
    -draw "polygon 64,64 118,4 124,14" -draw "polygon 64,64 10,124 4,114"
# The tutorial's hand: a pointing finger with a dark outline, so that it reads on the track.
png "$OUT/UI/Hand.png" -size 64x64 xc:none -fill white -stroke "#3a3a3a" -strokewidth 3 \
    -draw "translate 20,44 rotate -50 roundrectangle -5,-16 5,6 5,5" \
    -draw "roundrectangle 24,4 35,40 5,5" -draw "roundrectangle 34,22 44,44 5,5" \
    -draw "roundrectangle 43,26 52,46 4,4" -draw "roundrectangle 22,32 54,61 10,10" \
    -stroke none -draw "rectangle 26,35 50,48"
# The off mark of a switch: a cross.
png "$OUT/UI/Cross.png" -size 64x64 xc:none -stroke white -strokewidth 8 \
    -draw "line 10,10 54,54" -draw "line 54,10 10,54"
# The unlock bar, pair number 1: a dark track and its fill.
png "$OUT/ProgressBg/ProgressImgBg1.png" -size 256x32 xc:none -fill "#404040" -draw "roundrectangle 0,0 255,31 14,14"
png "$OUT/Progress/ProgressImg1.png" -size 256x32 xc:none -fill white -draw "roundrectangle 2,2 253,29 12,12"
