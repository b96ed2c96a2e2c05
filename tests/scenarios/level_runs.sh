#!/bin/sh
# Plays the scripted run of each level and checks the head count along the way: the
# "Zombie Count: N" lines of the gates, light and medium pulses, and a final state in which
# the head count, the label and the live members agree. Each script names what it expects in
# "# expect counts:" and "# expect final:" lines. Each level runs twice: the traces must match.
# Usage: level_runs.sh PATH/TO/shamble ASSETS SCRIPTS_DIR
set -u
GAME="$1"
ASSETS="$2"
SCRIPTS="$3"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
failures=0

for script in "$SCRIPTS"/level_*.txt; do
    level="$(basename "$script" .txt | sed 's/level_//')"
    for run in a b; do
        "$GAME" --headless --assets "$ASSETS" --level "$level" --seed 1 --clock 1700000000 \
            --data-dir "$WORK/d$level$run" --script "$script" --trace "$WORK/t$level$run.jsonl" \
            --state "$WORK/s$level$run.json" 2>"$WORK/e$level$run"
        status=$?
        if [ "$status" -ne 0 ]; then
            echo "FAIL: level $level run $run exited $status"
            cat "$WORK/e$level$run"
            failures=$((failures + 1))
        fi
    done
    if ! cmp -s "$WORK/t${level}a.jsonl" "$WORK/t${level}b.jsonl"; then
        echo "FAIL: level $level: the same seed and script gave different traces"
        failures=$((failures + 1))
    fi
    python3 - "$script" "$WORK/t${level}a.jsonl" "$WORK/s${level}a.json" <<'PY' || failures=$((failures + 1))
import json, sys
script, trace, state = sys.argv[1:4]
expect = {}
for line in open(script):
    if line.startswith("# expect "):
        key, _, value = line[len("# expect "):].partition(":")
        expect[key.strip()] = [int(v) for v in value.split()]
records = [json.loads(line) for line in open(trace)]
counts = [int(r["text"].split(": ")[1]) for r in records
          if r["kind"] == "log" and r["text"].startswith("Zombie Count: ")]
strengths = {r["strength"] for r in records if r["kind"] == "haptic"}
snapshot = json.load(open(state))
problems = []
if counts != expect["counts"]:
    problems.append("gate counts %s, expected %s" % (counts, expect["counts"]))
if not {"Light", "Medium"} <= strengths:
    problems.append("pulses %s, expected light and medium ones" % sorted(strengths))
final = expect["final"][0]
for field in ("zombieCount", "labelCount", "members"):
    if snapshot[field] != final:
        problems.append("%s is %s, expected %d" % (field, snapshot[field], final))
if problems:
    print("FAIL: %s: %s" % (script, "; ".join(problems)))
    sys.exit(1)
print("ok: %s: counts %s, final %d" % (script.rsplit("/", 1)[-1], counts, final))
PY
done

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
