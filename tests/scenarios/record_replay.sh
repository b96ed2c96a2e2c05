#!/bin/sh
# A headless run recorded with --record replays with the same trace and state: a scripted play
# with a tap, a drag, a pinch (a second finger), a device clock jump, a game controller's stick,
# the steering keys and the window's focus leaving (the pause) and coming back, on a store that
# is not fresh. Replaying twice gives the same again. A folder that holds no recording, and a folder
# that is not empty (it holds one already), are refused with the file named.
# Usage: record_replay.sh PATH/TO/shamble ASSETS
set -u
GAME="$1"
ASSETS="$2"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$GAME" --headless --assets "$ASSETS" --data-dir "$WORK/d" --autoplay --levels 1 --clock 1700000000 2>/dev/null ||
    fail "the first run exited $?"
cat >"$WORK/play.txt" <<'SCRIPT'
wait 0.5
clock 5400
press HomeView.startBtn
down 270 300
drag 40 90 1
pinch 60 0.5
hold 0.5
up
wait 1
key Return
wait 1
key Return
wait 1
stick 0.6 0.8
wait 1
stick 0 0
key D down
wait 0.5
key D up
focus lost
wait 0.5
focus gained
wait 0.5
SCRIPT
"$GAME" --headless --assets "$ASSETS" --data-dir "$WORK/d" --clock 1700003600 --seed 9 --script "$WORK/play.txt" \
    --record "$WORK/rec" --trace "$WORK/t0.jsonl" --state "$WORK/s0.json" || fail "the recorded run exited $?"
grep -q '^touch 1 down' "$WORK/rec/script.txt" || fail "the pinch's second finger was not recorded"
grep -q '^clock 5400$' "$WORK/rec/script.txt" || fail "the clock jump was not recorded"
grep -q '^stick 0.6' "$WORK/rec/script.txt" || fail "the stick was not recorded"
grep -q '^focus lost$' "$WORK/rec/script.txt" || fail "the lost focus was not recorded"
# Enter took the offline dialog's coins and then played; leaving the window paused the level,
# and coming back left the pause panel open.
python3 - "$WORK/s0.json" <<'PY' || fail "the recorded run did not play and pause: $(cat "$WORK/s0.json")"
import json, sys
s = json.load(open(sys.argv[1]))
sys.exit(0 if s["stack"] == ["HomeView", "GameView", "PauseView"] and s["paused"] is True and s["leader"][2] > 2 else 1)
PY
for run in 1 2; do
    "$GAME" --assets "$ASSETS" --replay "$WORK/rec" --trace "$WORK/t$run.jsonl" --state "$WORK/s$run.json" ||
        fail "replay $run exited $?"
    cmp -s "$WORK/t0.jsonl" "$WORK/t$run.jsonl" || fail "replay $run: the trace differs from the recorded run's"
    cmp -s "$WORK/s0.json" "$WORK/s$run.json" || fail "replay $run: the state differs from the recorded run's"
done

mkdir "$WORK/empty"
"$GAME" --assets "$ASSETS" --replay "$WORK/empty" 2>"$WORK/e1"
status=$?
[ "$status" -eq 1 ] && grep -q "empty/run.json" "$WORK/e1" || fail "a folder without a recording: status $status, $(cat "$WORK/e1")"
"$GAME" --headless --assets "$ASSETS" --data-dir "$WORK/d" --seconds 1 --record "$WORK/rec" 2>"$WORK/e2"
status=$?
[ "$status" -eq 2 ] && grep -q "rec: is not empty" "$WORK/e2" ||
    fail "a second recording into the same folder: status $status, $(cat "$WORK/e2")"
echo "ok: the replays match the recorded run; bad folders are refused"
