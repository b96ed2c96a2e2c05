#!/bin/sh
# Runs math_probe.cpp (beside this script) built twice: with g++ against the desktop build's
# math library (build/, made by `cmake --build --preset release`) and with em++ against the same
# sources compiled by emcc, run under node. Prints both outputs' difference and exits 1 if
# there is one.
#
#     third_party/musl-math/check/math_probe.sh [OUT_DIR]      # default build/math-probe
set -eu
cd "$(dirname "$0")/../../.."
out="${1:-build/math-probe}"
mkdir -p "$out/wasm"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
flags="-O2 -ffp-contract=off"
nobuiltin=""
for name in $(sed -n '/^set(SHAMBLE_MATH_FUNCTIONS/,/)/p' cmake/Math.cmake | tr -d '()' | sed 's/set\|SHAMBLE_MATH_FUNCTIONS//g'); do
    nobuiltin="$nobuiltin -fno-builtin-$name"
done

g++ -std=c++20 $flags $nobuiltin -frounding-math -I. -o "$out/probe" third_party/musl-math/check/math_probe.cpp \
    -Wl,--whole-archive build/third_party/musl-math/libshamble_math.a -Wl,--no-whole-archive
for source in third_party/musl-math/src/*.c; do
    emcc -std=c99 $flags $nobuiltin -include third_party/musl-math/port.h -c "$source" \
        -o "$out/wasm/$(basename "$source" .c).o"
done
emar rcs "$out/wasm/libshamble_math.a" "$out"/wasm/*.o
em++ -std=c++20 $flags $nobuiltin -I. -sWASM_ASYNC_COMPILATION=0 -sNODERAWFS=1 -sEXIT_RUNTIME=1 \
    -o "$out/probe.js" third_party/musl-math/check/math_probe.cpp -Wl,--whole-archive "$out/wasm/libshamble_math.a" -Wl,--no-whole-archive

"$out/probe" >"$out/desktop.txt" || true
node "$out/probe.js" >"$out/wasm.txt" || true
if diff "$out/desktop.txt" "$out/wasm.txt"; then
    echo "math probe: desktop and WebAssembly agree on $(grep -c ' -> ' "$out/desktop.txt") cases and $(grep -c '^digest' "$out/desktop.txt") digests ($(tail -1 "$out/desktop.txt"))"
else
    echo "math probe: desktop and WebAssembly differ (above: < desktop, > WebAssembly)"
    exit 1
fi
