#!/bin/sh
# The built-in player plays five levels from a fresh store: it must win every one of them, so
# the level counter goes once round from 1 to 5 and back to 1; where the result screens pay,
# five wins pay 300 coins. Play is heard: the trace has the sounds of joins, gates, shots, losses,
# doors and climb steps, and the music once; with the sound switch off, a level has no sound.
# Usage: autoplay.sh PATH/TO/shamble ASSETS
set -u
GAME="$1"
ASSETS="$2"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

"$GAME" --headless --assets "$ASSETS" --autoplay --levels 5 --clock 1700000000 --data-dir "$WORK/d" \
    --trace "$WORK/t.jsonl" --state "$WORK/s.json" 2>"$WORK/e"
status=$?
if [ "$status" -ne 0 ]; then
    echo "FAIL: autoplay exited $status"
    cat "$WORK/e"
    exit 1
fi
python3 - "$WORK/t.jsonl" "$WORK/s.json" <<'PY'
import json, sys
records = [json.loads(line) for line in open(sys.argv[1])]
state = json.load(open(sys.argv[2]))
loads = [r for r in records if r["kind"] == "scene"]
climbs = [r for r in records if r["kind"] == "log" and r["text"].startswith("climberCount :0")]
problems = []
if state["level"] != 1:
    problems.append("ended on level %s, expected 1 after five wins" % state["level"])
if len(loads) != 6:
    problems.append("%d scene loads, expected 6" % len(loads))
if len(climbs) != 5:
    problems.append("%d climbs, expected 5" % len(climbs))
heard = {r["clip"] for r in records if r["kind"] == "sound"}
for clip in ("pointPeople", "gateAdd", "bigPeople", "shot", "memberLost", "doorHit", "doorBreak", "climbStep",
             "useAction", "levelWin", "getCoin"):
    if clip not in heard:
        problems.append("no %s sound" % clip)
music = [r for r in records if r["kind"] == "sound" and r["clip"] == "music"]
if len(music) != 1 or music[0]["t"] != 0:
    problems.append("the music started %d times, expected once, at the start" % len(music))
paid = any(r["kind"] == "screen" for r in records)
if paid and state["money"] < 300:
    problems.append("money %s, expected at least 300" % state["money"])
if problems:
    print("FAIL: " + "; ".join(problems))
    sys.exit(1)
print("ok: five levels won in %.1f s of game time" % state["time"])
PY
[ $? -eq 0 ] || exit 1

# The sound switch off (as the home screen's switch stores it): a whole level in silence.
sqlite3 "$WORK/d/prefs.sqlite3" "insert or replace into prefs values ('PREF_USE_AUDIO', 'int', 0)"
"$GAME" --headless --assets "$ASSETS" --autoplay --levels 1 --clock 1700000000 --data-dir "$WORK/d" \
    --trace "$WORK/quiet.jsonl" 2>"$WORK/e" || { echo "FAIL: quiet autoplay"; cat "$WORK/e"; exit 1; }
python3 - "$WORK/quiet.jsonl" <<'PY'
import json, sys
records = [json.loads(line) for line in open(sys.argv[1])]
sounds = [r["clip"] for r in records if r["kind"] == "sound"]
if sounds or not any(r["kind"] == "vfx" for r in records):
    print("FAIL: with sound off the level played %s" % sounds)
    sys.exit(1)
print("ok: a level with sound off is silent")
PY
