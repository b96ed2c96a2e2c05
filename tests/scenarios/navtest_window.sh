#!/bin/sh
# The sample scene NavTest opens in a window under Xvfb, and the window's screenshot shows the map
# and each of the four agents, told apart by their colours. Exits 77 (skipped) where Xvfb or
# ImageMagick is missing.
# Usage: navtest_window.sh PATH/TO/shamble PATH/TO/assets
set -u
GAME="$1"
ASSETS="$2"
if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v convert >/dev/null 2>&1; then
    echo "skip: no xvfb-run or ImageMagick here"
    exit 77
fi
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# Mesa leaks inside GL, beyond what LeakSanitizer can be told.
ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 540x960x24' "$GAME" --assets "$ASSETS" \
    --data-dir "$WORK/d" --scene NavTest --seconds 1 --screenshot "$WORK/window.png" 2>"$WORK/err"
status=$?
if [ "$status" != 0 ]; then
    echo "FAIL: NavTest in a window: expected exit 0, got $status"
    cat "$WORK/err"
    exit 1
fi
if [ ! -s "$WORK/window.png" ]; then
    echo "FAIL: NavTest in a window exited 0 but wrote no screenshot"
    exit 1
fi
convert "$WORK/window.png" -depth 8 txt:- | python3 -c '
import re, sys
counts = dict.fromkeys(["A (red)", "B (blue)", "C (yellow)", "MyAgentController (green)", "ledge", "floor"], 0)
colour = re.compile(r"\((\d+),(\d+),(\d+)")
for line in sys.stdin:
    m = colour.search(line)
    if not m:
        continue
    r, g, b = map(int, m.groups())
    if r > 120 and g < 90 and b < 90:
        counts["A (red)"] += 1
    elif b > 130 and r < 90 and g < 120:
        counts["B (blue)"] += 1
    elif r > 150 and g > 120 and b < 80:
        counts["C (yellow)"] += 1
    elif g > 110 and r < 110 and b < 110 and g > r + 30:
        counts["MyAgentController (green)"] += 1
    elif r > 130 and 95 < g < 145 and 80 < b < 125 and r > g + 10:
        counts["ledge"] += 1
    elif abs(r - g) < 15 and abs(g - b) < 20 and 100 < r < 190:
        counts["floor"] += 1
least = {"ledge": 5000, "floor": 50000}
missing = [name for name, n in counts.items() if n < least.get(name, 200)]
if missing:
    sys.exit("FAIL: missing from the window picture: %s (pixels: %s)" % (", ".join(missing), counts))
print("ok: NavTest in a window shows the map and the four agents")
'
