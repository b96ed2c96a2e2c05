#!/bin/sh
# Makes the README's pictures of the game (docs/screenshots/*.png) from headless runs of the
# release build with --screenshot: the home screen, the run through gates with a big crowd, the
# climb up the building and the win screen. Every run has a fixed seed, so the pictures change
# only when the game does.
# Usage: tools/make_screenshots.sh [BUILD_DIR]   (default: build; build it first)
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
OUT="$ROOT/docs/screenshots"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$OUT"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export ASAN_OPTIONS=detect_leaks=0

# store NAME MEMBERS: a fresh store whose crowd upgrade starts the level with MEMBERS members.
store() {
    mkdir -p "$WORK/$1"
    sqlite3 "$WORK/$1/prefs.sqlite3" "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL,
        kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'string')), value NOT NULL);
        INSERT INTO prefs VALUES ('PREF_UpgradeLevel_0', 'int', $2);"
    echo "$WORK/$1"
}

game() {
    "$BUILD/shamble" --headless --seed 1 --clock 1700000000 "$@" >/dev/null
}

# The time of the first trace line holding TEXT, plus SECONDS.
moment() { # moment TRACE TEXT SECONDS [last]
    python3 - "$@" <<'PY'
import json, sys
trace, text, extra = sys.argv[1], sys.argv[2], float(sys.argv[3])
last = len(sys.argv) > 4
found = None
for line in open(trace):
    entry = json.loads(line)
    if text in json.dumps(entry):
        found = entry["t"]
        if not last:
            break
if found is None:
    sys.exit("no '%s' in %s" % (text, trace))
print("%.4f" % (found + extra))
PY
}

# The home screen as the game opens.
printf 'wait 1\n' >"$WORK/home.txt"
game --data-dir "$(store home 1)" --script "$WORK/home.txt" --screenshot "$OUT/home.png"

# A crowd of 250 running up to the second row of gates.
cat >"$WORK/gates.txt" <<'SCRIPT'
wait 1
press HomeView.startBtn
wait 0.5
down 270 200
drag 0 100 0.5
hold 3.5
SCRIPT
game --data-dir "$(store gates 250)" --script "$WORK/gates.txt" --screenshot "$OUT/gates.png"

# Level 3 played by the autoplayer: the ladder going up the wall, then the win screen.
game --level 3 --autoplay --levels 1 --data-dir "$(store find 40)" --trace "$WORK/level.jsonl"
climb=$(moment "$WORK/level.jsonl" "climberCount :5" 0.3)
win=$(moment "$WORK/level.jsonl" '"WinView", "op": "OnEnter"' 1.5)
game --level 3 --autoplay --seconds "$climb" --data-dir "$(store climb 40)" --screenshot "$OUT/climb.png"
game --level 3 --autoplay --seconds "$win" --data-dir "$(store win 40)" --screenshot "$OUT/win.png"
echo "wrote $OUT/home.png gates.png climb.png win.png"
