#!/bin/sh
# The browser build plays the desktop's game: the five-level autoplay (seed 1) at the default
# crowd and at 300 members (set as the crowd upgrade in a fresh store) gives byte-identical
# traces from the web build under node (build-web/shamble_node.js) and from the desktop build
# (build/shamble), and a recording made by either replays on the other, matching its trace.
# Prints each run's CPU time too.
#   tests/web/parity.sh [LEVELS]        (default 5; the traces are kept in build-web/parity/)
# Needs ./scripts/web.sh --build-only --tests (or the shamble_node target) and a release build.
set -eu
cd "$(dirname "$0")/../.."
levels="${1:-5}"
out="${PARITY_OUT:-build-web/parity}"
desktop="${SHAMBLE_DESKTOP:-build/shamble}"
web="build-web/shamble_node.js"
for program in "$desktop" "$web"; do
    if [ ! -f "$program" ]; then
        echo "FAIL: $program is missing (a release build and ./scripts/web.sh --build-only --tests make it)" >&2
        exit 1
    fi
done
rm -rf "$out"
mkdir -p "$out"
failed=0

program() { # NAME: the command of the desktop's game or of the web build's under node
    if [ "$1" = desktop ]; then echo "$desktop"; else echo "node $web"; fi
}

store() { # CROWD: a fresh store, with the crowd upgrade at CROWD members unless "default"
    d="$(mktemp -d "$out/store.XXXXXX")"
    if [ "$1" != default ]; then
        "$desktop" --headless --seconds 0 --data-dir "$d" --assets assets >/dev/null 2>&1
        sqlite3 "$d/prefs.sqlite3" "insert or replace into prefs values('PREF_UpgradeLevel_0','int',$1)"
    fi
    echo "$d"
}

for crowd in default 300; do
    for name in desktop web; do
        d="$(store "$crowd")"
        /usr/bin/time -f "%U %S" -o "$out/time-$name-$crowd" $(program "$name") --headless --autoplay \
            --levels "$levels" --seed 1 --clock 1800000000 --data-dir "$d" --assets assets \
            --trace "$out/trace-$name-$crowd.jsonl" >/dev/null 2>&1 || true
        awk -v n="$name" -v c="$crowd" '{ printf "%s, crowd %s: cpu %.1f s\n", n, c, $1 + $2 }' \
            "$out/time-$name-$crowd"
    done
    a="$out/trace-desktop-$crowd.jsonl"
    b="$out/trace-web-$crowd.jsonl"
    if [ -s "$a" ] && cmp -s "$a" "$b"; then
        echo "ok: crowd $crowd, identical traces ($(wc -l <"$a") lines)"
    else
        failed=1
        line="$(cmp "$a" "$b" 2>/dev/null | sed -n 's/.* line \([0-9]*\).*/\1/p')"
        echo "FAIL: crowd $crowd, the traces part at line ${line:-?} of $(wc -l <"$a"):"
        if [ -n "$line" ]; then
            sed -n "${line}p" "$a" | cut -c1-300
            sed -n "${line}p" "$b" | cut -c1-300
        fi
    fi
done

# Recordings both ways: two levels at 300 members, recorded by one build, replayed by the other.
for pair in "desktop web" "web desktop"; do
    set -- $pair
    d="$(store 300)"
    $(program "$1") --headless --autoplay --levels 2 --seed 2 --data-dir "$d" --assets assets \
        --record "$out/recording-$1" >/dev/null 2>&1 || true
    if $(program "$2") --replay "$out/recording-$1" --assets assets >"$out/replay-$2.log" 2>&1 &&
        grep -q "the replay matches the recording" "$out/replay-$2.log"; then
        echo "ok: recorded by $1, replayed by $2: $(grep -o 'the replay matches.*' "$out/replay-$2.log")"
    else
        failed=1
        echo "FAIL: recorded by $1, replayed by $2:"
        tail -3 "$out/replay-$2.log"
    fi
done
rm -rf "$out"/store.*
exit "$failed"
