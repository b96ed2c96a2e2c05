#!/bin/sh
# The web build's traces beside the desktop's: the five-level autoplay at the default crowd and
# at 300 members (seed 1, 300 set as the crowd upgrade in a fresh store), run by node with the web
# build's game (build-web/shamble_node.js) and by the desktop's (build/shamble); then where the
# two first differ, and the CPU time of each.
#   bench/web/traces.sh [LEVELS]        (default 5)
# Needs ./scripts/web.sh --build-only --tests (or the shamble_node target) and a release build.
set -eu
cd "$(dirname "$0")/../.."
levels="${1:-5}"
out="${TRACES_OUT:-build-web/traces}"
mkdir -p "$out"
run() { # NAME CROWD COMMAND...
    name="$1"
    crowd="$2"
    shift 2
    d="$(mktemp -d)"
    if [ "$crowd" != default ]; then
        "$@" --headless --seconds 0 --data-dir "$d" --assets assets >/dev/null 2>&1 || true
        sqlite3 "$d/prefs.sqlite3" "insert or replace into prefs values('PREF_UpgradeLevel_0','int',$crowd)"
    fi
    start="$(date +%s.%N)"
    /usr/bin/time -f "%U %S" -o "$out/time-$name-$crowd" "$@" --headless --autoplay --levels "$levels" --seed 1 \
        --clock 1800000000 --data-dir "$d" --assets assets --trace "$out/trace-$name-$crowd.jsonl" \
        --state "$out/state-$name-$crowd.json" >/dev/null 2>&1 || true
    rm -rf "$d"
    awk -v n="$name" -v c="$crowd" '{ printf "%s %s: cpu %.1f s\n", n, c, $1 + $2 }' "$out/time-$name-$crowd"
}
for crowd in default 300; do
    run desktop "$crowd" build/shamble
    run web "$crowd" node build-web/shamble_node.js
    a="$out/trace-desktop-$crowd.jsonl"
    b="$out/trace-web-$crowd.jsonl"
    if cmp -s "$a" "$b"; then
        echo "crowd $crowd: identical traces ($(wc -l <"$a") lines)"
    else
        line="$(cmp "$a" "$b" 2>/dev/null | sed -n 's/.* line \([0-9]*\).*/\1/p')"
        echo "crowd $crowd: traces part at line ${line:-?} of $(wc -l <"$a"):"
        [ -n "$line" ] && sed -n "${line}p" "$a" | cut -c1-300 && sed -n "${line}p" "$b" | cut -c1-300
    fi
done
