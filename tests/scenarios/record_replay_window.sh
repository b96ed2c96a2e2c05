#!/bin/sh
# A play of level 1 in a real window under a virtual X server, recorded with --record: a tap
# that starts the level and a drag that steers, sent with xdotool at real frame times, then
# SIGTERM. The recorded folder replayed headless must give the window's trace line for line
# (less the window's notes about a missing sound device and its settings file),
# and a second replay of the same folder the same again (its store is copied afresh); each
# replay compares itself with the trace the recording keeps and says it matches.
# Skips (status 77) where no virtual X server or xdotool is installed.
# Usage: record_replay_window.sh PATH/TO/shamble ASSETS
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

# A store that is not fresh: one headless level played before, so the copy matters.
"$GAME" --headless --assets "$ASSETS" --data-dir "$WORK/d" --autoplay --levels 1 2>/dev/null

cat >"$WORK/drive.sh" <<'DRIVE'
#!/bin/sh
# Runs inside the virtual X server: starts the recorded game, plays with the mouse, SIGTERM.
set -u
GAME="$1"; ASSETS="$2"; WORK="$3"
"$GAME" --assets "$ASSETS" --data-dir "$WORK/d" --level 1 --record "$WORK/rec" --trace "$WORK/window.jsonl" \
    2>"$WORK/e" &
game=$!
. "$WINDOW_GAME"
find_window
wait_for_scene
# A tap on the home screen's play area starts the level; then a drag up and to the left, a
# hold, a drag to the right, and the finger lifts.
xdotool mousemove --window "$window" 270 600 click 1
sleep 1
xdotool mousemove --window "$window" 270 750 mousedown 1
for step in $(seq 1 10); do
    xdotool mousemove --window "$window" $((270 - step * 4)) $((750 - step * 10))
    sleep 0.03
done
sleep 1.5
for step in $(seq 1 10); do
    xdotool mousemove --window "$window" $((230 + step * 8)) 650
    sleep 0.03
done
sleep 1
xdotool mouseup 1
sleep 0.5
finish
DRIVE

xvfb-run -a -s '-screen 0 540x960x24' sh "$WORK/drive.sh" "$GAME" "$ASSETS" "$WORK"
status=$(cat "$WORK/status" 2>/dev/null || echo none)
if [ -s "$WORK/problem" ] || [ "$status" != 0 ]; then
    echo "FAIL: $(cat "$WORK/problem" 2>/dev/null) the recorded game exited with status $status"
    cat "$WORK/e" 2>/dev/null
    exit 1
fi
# Each replay says one thing: that it matches, with the count of the recording's trace records.
records=$(wc -l <"$WORK/rec/recorded-trace.jsonl" | tr -d ' ')
for run in 1 2; do
    if ! "$GAME" --assets "$ASSETS" --replay "$WORK/rec" --trace "$WORK/replay$run.jsonl" 2>"$WORK/re$run" ||
        [ "$(cat "$WORK/re$run")" != "shamble: the replay matches the recording ($records trace records)" ]; then
        echo "FAIL: replay $run exited with an error or does not say it matches the recording's $records records"
        cat "$WORK/re$run"
        exit 1
    fi
done
python3 - "$WORK" <<'PY'
import json, sys
work = sys.argv[1]
# The window's notes about the machine, not the play (no sound device, no window settings kept
# yet): a headless replay opens no devices and no window.
window = [line for line in open(work + "/window.jsonl").read().splitlines()
          if '"no sound device: playing silent' not in line and '/window.json: ' not in line]
script = open(work + "/rec/script.txt").read().splitlines()
problems = []
frames = [line for line in script if line.startswith("frame ")]
if len(set(frames)) < 2:
    problems.append("the recording holds no real frame times: %d frames, %d distinct" % (len(frames), len(set(frames))))
if not any(line.startswith("touch 0 move") for line in script):
    problems.append("the recording holds no drag")
screens = [json.loads(line).get("screen") for line in window if '"kind":"screen"' in line.replace(" ", "")]
if "GameView" not in screens:
    problems.append("the tap did not start the level: screens %s" % screens)
for run in (1, 2):
    replay = open(work + "/replay%d.jsonl" % run).read().splitlines()
    for number, (a, b) in enumerate(zip(window, replay), 1):
        if a != b:
            problems.append("replay %d differs at line %d:\n    window: %s\n    replay: %s" % (run, number, a, b))
            break
    else:
        if len(window) != len(replay):
            problems.append("replay %d has %d lines, the window's trace %d" % (run, len(replay), len(window)))
if problems:
    print("FAIL:\n  " + "\n  ".join(problems))
    sys.exit(1)
print("ok: %d frames recorded in the window, the replays' traces match its %d lines" % (len(frames), len(window)))
PY
