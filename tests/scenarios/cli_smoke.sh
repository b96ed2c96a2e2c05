#!/bin/sh
# Whole-program checks of the headless runner: exit statuses, the state file, the store on disk,
# a damaged store kept aside, and the same trace for the same seed and script.
# Usage: cli_smoke.sh PATH/TO/shamble PATH/TO/assets
set -u
GAME="$1"
ASSETS="$2"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
failures=0

check() { # check DESCRIPTION EXPECTED_STATUS ACTUAL_STATUS
    if [ "$2" != "$3" ]; then
        echo "FAIL: $1: expected exit $2, got $3"
        failures=$((failures + 1))
    else
        echo "ok: $1"
    fi
}
contains() { # contains DESCRIPTION FILE TEXT
    if grep -qF -- "$3" "$2"; then
        echo "ok: $1"
    else
        echo "FAIL: $1: '$3' not in $2:"
        cat "$2"
        failures=$((failures + 1))
    fi
}

# A plain run writes the state and a store that sqlite3 reads.
"$GAME" --headless --assets "$ASSETS" --data-dir "$WORK/d1" --state "$WORK/s1.json" --seconds 1 2>"$WORK/e1"
check "one second headless" 0 $?
python3 - "$WORK/s1.json" <<'PY'
import json, sys
state = json.load(open(sys.argv[1]))
for field in ["time", "frames", "scene_loads", "prefs", "level", "money", "zombieCount", "labelCount",
              "members", "climberCount", "isClimbing", "stack", "leader", "buttons"]:
    assert field in state, field
assert state["frames"] == 60 and abs(state["time"] - 1.0) < 1e-6 and state["scene_loads"] == 1, state
assert state["level"] == 1 and state["money"] == 0, state
PY
check "state has the documented fields" 0 $?
sqlite3 "$WORK/d1/prefs.sqlite3" 'select * from prefs' >/dev/null
check "sqlite3 reads the store" 0 $?

# --level is stored before the scene loads.
"$GAME" --headless --assets "$ASSETS" --data-dir "$WORK/d1" --state "$WORK/s2.json" --seconds 0.1 --level 3 2>/dev/null
check "--level run" 0 $?
[ "$(sqlite3 "$WORK/d1/prefs.sqlite3" "select value from prefs where key='PREF_GAME_LEVEL'")" = "3" ]
check "--level stored" 0 $?

# --level beyond the maps of the assets (five shipped) is a command-line error and writes nothing.
"$GAME" --headless --assets "$ASSETS" --data-dir "$WORK/d1" --seconds 0.1 --level 6 2>"$WORK/e0"
check "--level 6" 2 $?
contains "--level 6 names the flag" "$WORK/e0" "--level: \"6\" is not a level from 1 to 5"
[ "$(sqlite3 "$WORK/d1/prefs.sqlite3" "select value from prefs where key='PREF_GAME_LEVEL'")" = "3" ]
check "--level 6 stores nothing" 0 $?

# A stored level without a map (an older build, a hand edit) plays as the level it wraps to and
# is rewritten, with one log line.
sqlite3 "$WORK/d1/prefs.sqlite3" "update prefs set value = 7 where key = 'PREF_GAME_LEVEL'"
"$GAME" --headless --assets "$ASSETS" --data-dir "$WORK/d1" --seconds 0.1 --trace "$WORK/t0.jsonl" 2>/dev/null
check "stored level 7 plays" 0 $?
[ "$(grep -c 'the stored level 7 is outside 1..5; playing level 2' "$WORK/t0.jsonl")" = "1" ]
check "stored level 7 is said once" 0 $?
[ "$(sqlite3 "$WORK/d1/prefs.sqlite3" "select value from prefs where key='PREF_GAME_LEVEL'")" = "2" ]
check "stored level 7 rewritten as 2" 0 $?

# Script errors: exit 2 with file and line.
printf 'wait 0.1\nfly 1 2\n' >"$WORK/bad.txt"
"$GAME" --headless --assets "$ASSETS" --data-dir "$WORK/d2" --script "$WORK/bad.txt" 2>"$WORK/e2"
check "unknown script command" 2 $?
contains "script error names file and line" "$WORK/e2" "bad.txt:2:"
printf 'press HomeView.nothing\n' >"$WORK/press.txt"
"$GAME" --headless --assets "$ASSETS" --data-dir "$WORK/d2" --script "$WORK/press.txt" 2>"$WORK/e3"
check "press of a missing button" 2 $?
contains "missing button names the line" "$WORK/e3" "press.txt:1:"
"$GAME" --headless --assets "$ASSETS" --bogus 2>/dev/null
check "unknown flag" 2 $?

# An until that runs out of time: exit 3, and the state is still written.
printf 'until log never happens 0.5\n' >"$WORK/until.txt"
"$GAME" --headless --assets "$ASSETS" --data-dir "$WORK/d2" --script "$WORK/until.txt" --state "$WORK/s3.json" 2>"$WORK/e4"
check "until timeout" 3 $?
[ -s "$WORK/s3.json" ]
check "state written after a timeout" 0 $?
# An until sees only what happened after the command before it started; as the first command,
# everything since the run began.
printf 'until scene 1\n' >"$WORK/scene.txt"
"$GAME" --headless --assets "$ASSETS" --data-dir "$WORK/d2" --script "$WORK/scene.txt" 2>/dev/null
check "until scene as the first command is met by the first load" 0 $?
printf 'wait 0.2\nuntil scene 1\n' >"$WORK/scene2.txt"
"$GAME" --headless --assets "$ASSETS" --data-dir "$WORK/d2" --script "$WORK/scene2.txt" 2>/dev/null
check "until scene after a wait is not met by the first load" 3 $?

# A missing scene is a resource error: exit 1, named.
"$GAME" --headless --assets "$ASSETS" --data-dir "$WORK/d2" --scene NoSuchScene 2>"$WORK/e5"
check "missing scene" 1 $?
contains "missing scene names the file" "$WORK/e5" "Scene/NoSuchScene.json"

# A store that is not a prefs table is kept aside, never overwritten.
mkdir -p "$WORK/d3"
printf 'this is not a database' >"$WORK/d3/prefs.sqlite3"
"$GAME" --headless --assets "$ASSETS" --data-dir "$WORK/d3" --seconds 0.1 2>"$WORK/e6"
check "damaged store" 0 $?
contains "damaged store is reported" "$WORK/e6" "unreadable-1"
[ "$(cat "$WORK/d3/prefs.sqlite3.unreadable-1")" = "this is not a database" ]
check "damaged store kept byte for byte" 0 $?

# The same seed and script give the same trace.
printf 'down 270 300\ndrag 0 120 0.5\nhold 1\nup\nwait 0.5\n' >"$WORK/walk.txt"
for run in a b; do
    "$GAME" --headless --assets "$ASSETS" --data-dir "$WORK/d4$run" --seed 7 --clock 1700000000 \
        --script "$WORK/walk.txt" --trace "$WORK/t$run.jsonl" 2>/dev/null
done
cmp -s "$WORK/ta.jsonl" "$WORK/tb.jsonl"
check "same seed and script, same trace" 0 $?

# A script on standard input plays as it arrives: with the pipe still open the game has started,
# and a second game on the same folder is refused rather than overwriting the first's progress.
mkfifo "$WORK/pipe"
"$GAME" --headless --assets "$ASSETS" --data-dir "$WORK/d5" --script - --trace "$WORK/t5.jsonl" \
    <"$WORK/pipe" 2>"$WORK/e7" &
first=$!
exec 3>"$WORK/pipe"
printf 'wait 0.1\n' >&3
tries=0
while ! grep -q '"scene"' "$WORK/t5.jsonl" 2>/dev/null && [ $tries -lt 100 ]; do
    sleep 0.1
    tries=$((tries + 1))
done
[ $tries -lt 100 ]
check "a script from an open pipe has started" 0 $?
"$GAME" --headless --assets "$ASSETS" --data-dir "$WORK/d5" --seconds 0.1 2>"$WORK/e8"
check "a second game on the same folder" 1 $?
contains "the second game says why" "$WORK/e8" "another game is running on this folder"
printf 'quit\n' >&3
exec 3>&-
wait $first
check "the first game ends with its script" 0 $?

# Analytics settings that cannot be read turn analytics off; the game plays, and the secret in
# the broken file is never shown.
mkdir -p "$WORK/d7"
printf '{"progressionSecretKey": "s3cret-value"' >"$WORK/d7/analytics.json"
"$GAME" --headless --assets "$ASSETS" --data-dir "$WORK/d7" --seconds 0.5 --trace "$WORK/t7.jsonl" 2>"$WORK/e11"
check "broken analytics settings" 0 $?
[ "$(grep -c 'analytics.json:1:40: not valid JSON; analytics is off for this run' "$WORK/t7.jsonl")" = "1" ]
check "broken analytics settings are said once" 0 $?
! grep -q "s3cret-value" "$WORK/t7.jsonl" "$WORK/e11"
check "the secret is not shown" 0 $?

# A trace or state that cannot be written is a failure that names the file.
"$GAME" --headless --assets "$ASSETS" --data-dir "$WORK/d6" --seconds 0.5 --trace /dev/full 2>"$WORK/e9"
check "a trace on a full disk" 1 $?
contains "the full trace is named" "$WORK/e9" "/dev/full: the trace could not be written from frame"
"$GAME" --headless --assets "$ASSETS" --data-dir "$WORK/d6" --seconds 0.1 --state /dev/full 2>"$WORK/e10"
check "a state on a full disk" 1 $?
contains "the full state is named" "$WORK/e10" "/dev/full: the state could not be written"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
