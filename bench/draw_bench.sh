#!/bin/sh
# Frame rate of the game window with crowds of several sizes, on this machine's GL (a virtual X
# server when there is no display). Each run starts the level with the crowd upgrade at N members
# (PREF_UpgradeLevel_0 = N), taps start, runs forward for eight seconds and prints the window's
# frame figures (SHAMBLE_FRAME_STATS): frames per second, mean, median, p95 and worst frame, and inside a
# frame the update, the drawing (gathering and issuing) and the swap with the pacing wait.
# Usage: bench/draw_bench.sh [BUILD_DIR] [N ...]   (default: build 1 100 300)
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
[ $# -gt 0 ] && shift
SIZES="${*:-1 100 300}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

cat >"$WORK/run.txt" <<'SCRIPT'
wait 1
press HomeView.startBtn
wait 0.5
down 270 200
drag 0 100 0.5
hold 8
up
SCRIPT

run() {
    if [ -n "${DISPLAY:-}" ]; then
        "$@"
    else
        xvfb-run -a -s '-screen 0 540x960x24' "$@"
    fi
}

for n in $SIZES; do
    data="$WORK/d$n"
    mkdir -p "$data"
    sqlite3 "$data/prefs.sqlite3" "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL,
        kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'string')), value NOT NULL);
        INSERT INTO prefs VALUES ('PREF_UpgradeLevel_0', 'int', $n);"
    stats=$(SHAMBLE_FRAME_STATS=1 ASAN_OPTIONS=detect_leaks=0 run "$BUILD/shamble" --seed 1 --data-dir "$data" \
        --script "$WORK/run.txt" --state "$WORK/s$n.json" 2>&1 | grep 'frames' || true)
    members=$(python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['members'])" "$WORK/s$n.json")
    echo "members $members: ${stats#shamble: }"
done
