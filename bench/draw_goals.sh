#!/bin/sh
# The drawing goals, each with whether it is met and the machine's load beside it:
# - the window (bench/draw_bench.sh, Mesa's software rasteriser with two threads,
#   LP_NUM_THREADS=2, under a virtual X server) at 1000 members: the median frame at most
#   16.7 ms and the 95th percentile at most 20 ms (60 frames a second);
# - the browser (bench/web/figures.mjs, headless Chromium with SwiftShader at 540 x 960) at 300
#   members: the same two figures; and the whole browser's processor time per frame at most 1.6
#   times the desktop's, at 300 and 1000 members. Skipped, with the reason, when the site or
#   the browser test's driver is not there (./scripts/web.sh --build-only, tests/web/run.sh).
# Usage: bench/draw_goals.sh [BUILD_DIR]   (default: build; a release build with the game)
# The machine is shared: read a MISS together with the load printed beside it.
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

load() { cut -d' ' -f1 /proc/loadavg; }

# goal NAME LINE: the median and p95 of a "frames ..." line against 16.7 and 20 ms.
goal() {
    python3 - "$1" "$2" "$3" <<'PY'
import re, sys
name, line, load = sys.argv[1], sys.argv[2], sys.argv[3]
m = re.search(r"median ([\d.]+), p95 ([\d.]+)", line)
if not m:
    print("%s: no figures (%s)" % (name, line.strip()))
    sys.exit(0)
median, p95 = float(m.group(1)), float(m.group(2))
fps = re.search(r"([\d.]+) fps", line)
met = median <= 16.7 + 0.05 and p95 <= 20.0
print("%s: median %.2f ms, p95 %.2f ms (%s fps), goal median <= 16.7 and p95 <= 20: %s (load %s)"
      % (name, median, p95, fps.group(1) if fps else "?", "met" if met else "MISS", load))
PY
}

echo "drawing goals, $(nproc) cores, load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
before=$(load)
line=$(LP_NUM_THREADS=2 "$ROOT/bench/draw_bench.sh" "$BUILD" 1000 | tail -n 1)
goal "window, 1000 members, 2 rasteriser threads" "$line" "$before to $(load)"

if [ ! -f "$ROOT/build-web/site/shamble.wasm" ]; then
    echo "browser: skipped, no site (./scripts/web.sh --build-only)"
elif [ ! -d "$ROOT/build-web/node/node_modules/puppeteer-core" ]; then
    echo "browser: skipped, no driver (tests/web/run.sh installs it)"
else
    before=$(load)
    node "$ROOT/bench/web/figures.mjs" --no-idle --crowds 300,1000 --seconds 15 --desktop "$BUILD/shamble" >"$WORK/web.txt"
    cat "$WORK/web.txt"
    line=$(sed -n '/^crowd 300,/,/^crowd /p' "$WORK/web.txt" | grep 'browser: shamble: frames' | head -n 1)
    goal "browser, 300 members, 540 x 960" "$line" "$before to $(load)"
    grep 'browser / desktop' "$WORK/web.txt" | while read -r ratio; do
        value=$(echo "$ratio" | sed -n 's/.*= \([0-9.]*\) (goal.*/\1/p')
        verdict=$(python3 -c "import sys; print('met' if float(sys.argv[1]) <= 1.6 else 'MISS')" "$value")
        crowd=$(echo "$ratio" | sed -n 's/^crowd \([^,]*\),.*/\1/p')
        echo "browser against desktop, processor time per frame at $crowd members: $value, goal at most 1.6: $verdict (load $(load))"
    done
fi
