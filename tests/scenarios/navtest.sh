#!/bin/sh
# The sample scene NavTest opens from the command line and runs headless: it loads, plays two
# seconds with no input and exits 0, and its log has no complaint from the movers. navtest_window.sh
# opens it in a window.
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

[ "$failures" = 0 ]
