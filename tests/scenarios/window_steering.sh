#!/bin/sh
# The game in a real window under a virtual X server: a mouse press, drag and release sent with
# xdotool must steer the crowd (the lead character moves forward and to the right), SIGTERM
# must end the run cleanly with the state written, and --screenshot must write the last frame.
# Skips (status 77) where no virtual X server or xdotool is installed.
# Usage: window_steering.sh PATH/TO/shamble ASSETS
set -u
GAME="$1"
ASSETS="$2"
for tool in xvfb-run xdotool python3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
        exit 77
    fi
done
WORK="$(mktemp -d)"
export WINDOW_GAME="$(cd "$(dirname "$0")" && pwd)/window_game.sh"
trap '[ -n "${KEEP:-}" ] || rm -rf "$WORK"' EXIT
# Mesa leaks inside GL in ways no suppression matches; the game's own leaks are checked headless.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

cat >"$WORK/drive.sh" <<'DRIVE'
#!/bin/sh
# Runs inside the virtual X server: starts the game, plays with the mouse, ends it with SIGTERM.
set -u
GAME="$1"; ASSETS="$2"; WORK="$3"
"$GAME" --assets "$ASSETS" --data-dir "$WORK/d" --seed 7 --trace "$WORK/t.jsonl" --state "$WORK/s.json" \
    --screenshot "$WORK/shot.png" 2>"$WORK/e" &
game=$!
. "$WINDOW_GAME"
find_window
wait_for_scene
# Then tap the home screen's start button where there is one.
python3 - "$WORK" <<'PY' > "$WORK/start"
import json, sys
state = json.load(open(sys.argv[1] + "/s0.json"))
rect = state["buttons"].get("HomeView.startBtn", {}).get("rect")
if rect:
    # State rectangles count from the bottom-left; X counts from the top-left of the 540x960 window.
    print(int(rect[0] + rect[2] / 2), int(960 - (rect[1] + rect[3] / 2)))
PY
if [ -s "$WORK/start" ]; then
    set -- $(cat "$WORK/start")
    xdotool mousemove --window "$window" "$1" "$2" click 1
    sleep 1.5
fi
# Press low on the screen, drag up and to the right in small steps, hold, release.
xdotool mousemove --window "$window" 200 800 mousedown 1
for step in $(seq 1 12); do
    xdotool mousemove --window "$window" $((200 + step * 5)) $((800 - step * 10))
    sleep 0.05
done
sleep 3.5
xdotool mouseup 1
sleep 0.5
finish
DRIVE

# The start button's place comes from a headless run of the same scene.
"$GAME" --headless --assets "$ASSETS" --data-dir "$WORK/d0" --seconds 1 --state "$WORK/s0.json" 2>/dev/null

xvfb-run -a -s '-screen 0 540x960x24' sh "$WORK/drive.sh" "$GAME" "$ASSETS" "$WORK"
status=$(cat "$WORK/status" 2>/dev/null || echo none)
if [ -s "$WORK/problem" ]; then
    echo "FAIL: $(cat "$WORK/problem")"
    cat "$WORK/e" 2>/dev/null
    exit 1
fi
if [ "$status" != 0 ]; then
    echo "FAIL: the game exited with status $status after SIGTERM"
    cat "$WORK/e" 2>/dev/null
    exit 1
fi
python3 - "$WORK" <<'PY'
import json, struct, sys, zlib
work = sys.argv[1]
problems = []
state = json.load(open(work + "/s.json"))
x, y, z = state["leader"]
# The lead character starts at the origin; the drag points up and to the right.
if z < 2.0:
    problems.append("the lead character did not run forward: leader at %s" % state["leader"])
if x < 0.2:
    problems.append("the lead character did not run to the right: leader at %s" % state["leader"])
records = [json.loads(line) for line in open(work + "/t.jsonl")]
if not any(r["kind"] == "scene" for r in records):
    problems.append("the trace has no scene load")
# Where the home screen had a start button, the tap on it opened the in-level screen.
if open(work + "/start").read().strip():
    entered = [r["screen"] for r in records if r["kind"] == "screen" and r["op"] == "OnEnter"]
    if len(entered) < 2:
        problems.append("the tap on the start button opened no screen: %s" % entered)
png = open(work + "/shot.png", "rb").read()
if png[:8] != b"\x89PNG\r\n\x1a\n":
    problems.append("the screenshot is not a PNG")
else:
    width, height = struct.unpack(">II", png[16:24])
    if (width, height) != (540, 960):
        problems.append("the screenshot is %dx%d, expected 540x960" % (width, height))
if problems:
    print("FAIL:\n  " + "\n  ".join(problems))
    sys.exit(1)
print("ok: the drag steered the crowd to %s; state and screenshot written" % state["leader"])
PY
