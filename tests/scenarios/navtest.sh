#!/bin/sh
# The sample scene NavTest opens from the command line and runs headless: it loads, plays two
# seconds with no input and exits 0, and its log has no complaint from the movers. Where Xvfb and
# ImageMagick are installed it also opens in a window, and the window's screenshot shows the map
# and each of the four agents (told apart by their colours).
# Usage: navtest.sh PATH/TO/shamble PATH/TO/assets
set -u
GAME="$1"
ASSETS="$2"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
failures=0

"$GAME" --headless --assets "$ASSETS" --data-dir "$WORK/d" --scene NavTest --seconds 2 \
    --trace "$WORK/trace.jsonl" --state "$WORK/state.json" 2>"$WORK/err"
status=$?
if [ "$status" != 0 ]; then
    echo "FAIL: --scene NavTest --seconds 2: expected exit 0, got $status"
    cat "$WORK/err"
    failures=$((failures + 1))
else
    echo "ok: --scene NavTest --seconds 2 exits 0"
fi

python3 - "$WORK/trace.jsonl" "$WORK/state.json" <<'PY'
import json, sys
events = [json.loads(line) for line in open(sys.argv[1])]
loads = [e for e in events if e["kind"] == "scene"]
assert [e["name"] for e in loads] == ["NavTest"], loads
logs = [e["text"] for e in events if e["kind"] == "log"]
assert not any("no input" in text for text in logs), logs
state = json.load(open(sys.argv[2]))
assert state["frames"] == 120 and state["scene_loads"] == 1, state
PY
if [ $? != 0 ]; then
    echo "FAIL: the trace and state of the NavTest run"
    failures=$((failures + 1))
else
    echo "ok: NavTest loaded once, ran 120 frames, movers quiet"
fi

# A scene that does not exist is a missing resource: exit 1 with its name.
"$GAME" --headless --assets "$ASSETS" --data-dir "$WORK/d" --scene NoSuchScene --seconds 1 2>"$WORK/err2"
status=$?
if [ "$status" != 1 ] || ! grep -q "NoSuchScene" "$WORK/err2"; then
    echo "FAIL: --scene NoSuchScene: expected exit 1 naming the scene, got $status:"
    cat "$WORK/err2"
    failures=$((failures + 1))
else
    echo "ok: a missing scene exits 1 and names it"
fi

if command -v xvfb-run >/dev/null 2>&1 && command -v convert >/dev/null 2>&1; then
    # Mesa leaks inside GL, beyond what LeakSanitizer can be told.
    ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 540x960x24' "$GAME" --assets "$ASSETS" \
        --data-dir "$WORK/w" --scene NavTest --seconds 1 --screenshot "$WORK/window.png" 2>"$WORK/err3"
    status=$?
    if [ "$status" != 0 ]; then
        echo "FAIL: NavTest in a window: expected exit 0, got $status"
        cat "$WORK/err3"
        failures=$((failures + 1))
    elif convert "$WORK/window.png" -depth 8 txt:- | python3 -c '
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
    sys.exit("missing from the picture: %s (pixels: %s)" % (", ".join(missing), counts))
'; then
        echo "ok: NavTest in a window shows the map and the four agents"
    else
        echo "FAIL: the window screenshot of NavTest"
        failures=$((failures + 1))
    fi
else
    echo "skip: no xvfb-run or ImageMagick here, the window was not opened"
fi

[ "$failures" = 0 ]
