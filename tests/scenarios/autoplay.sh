#!/bin/sh
# The built-in player plays five levels from a fresh store: it must win every one of them, so
# the level counter goes once round from 1 to 5 and back to 1; where the result screens pay,
# five wins pay 300 coins.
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
paid = any(r["kind"] == "screen" for r in records)
if paid and state["money"] < 300:
    problems.append("money %s, expected at least 300" % state["money"])
if problems:
    print("FAIL: " + "; ".join(problems))
    sys.exit(1)
print("ok: five levels won in %.1f s of game time" % state["time"])
PY
