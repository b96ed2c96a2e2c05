#!/bin/sh
# The whole loop through the screens, headless, as a player drives it: buying an upgrade, a won
# level paid and advanced, a lost level paid and kept, level 5 wrapping to 1, and the offline
# dialog after an hour away paying once or three times. Checks the state, the trace's screen
# calls in their order, the sounds (the music loop from the first frame, and only once: it plays
# on through the scene's reload) and the analytics outbox.
# Usage: screens_loop.sh PATH/TO/shamble PATH/TO/assets
set -u
GAME="$1"
ASSETS="$2"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
failures=0

. "$(dirname "$0")/headless_game.sh"
check() { # check NAME OUTBOX, conditions on standard input: the state `s`, the trace `t`, the outbox `o`
    python3 - "$WORK/$1.json" "$WORK/$1.jsonl" "$2" "$1" 3<&0 <<'PY' || failures=$((failures + 1))
import json, os, sys
state_file, trace_file, outbox_file, name = sys.argv[1:5]
s = json.load(open(state_file))
t = [json.loads(line) for line in open(trace_file)]
o = [json.loads(line) for line in open(outbox_file)] if os.path.exists(outbox_file) else []
screens = [r["screen"] + "." + r["op"] for r in t if r["kind"] == "screen"]
sounds = [r["clip"] for r in t if r["kind"] == "sound"]
stops = [r["clip"] for r in t if r["kind"] == "sound_stop"]
events = [(r["name"], r["params"].get("level")) for r in o if r.get("type") == "event"]
problems = []
for condition in os.fdopen(3).read().strip().splitlines():
    if not eval(condition):
        problems.append(condition)
if problems:
    print("FAIL: %s: %s\n  state %s\n  screens %s\n  events %s" % (name, "; ".join(problems),
          {k: s[k] for k in ("level", "money", "stack", "prefs")}, screens, events))
    sys.exit(1)
print("ok: " + name)
PY
}

# A fresh store: the upgrade cannot be bought, then a won level pays 60 and moves on to level 2.
run win "$WORK/a" <<'SCRIPT'
press HomeView.upgradeBtns[0]
press HomeView.startBtn
wait 1
invoke GameView.ClickWinViewBtn
until screen WinView 1
wait 4
press WinView.nextLevelBtn
until scene 3
wait 0.5
SCRIPT
check win "$WORK/a/analytics-outbox.jsonl" <<'PY'
s["level"] == 2 and s["money"] == 60 and s["stack"] == ["HomeView"]
s["prefs"].get("PREF_UpgradeLevel_0", 1) == 1
screens == ["HomeView.OnEnter", "HomeView.OnPause", "GameView.OnEnter", "GameView.OnPause", "WinView.OnEnter", "HomeView.OnEnter"]
sounds == ["music", "clickUIBtn", "levelWin", "clickRewardBox", "getCoin"]
events == [("Level Started", 1), ("Level Complete", 1), ("Level Started", 2)]
[r["kind"] for r in t if r["kind"] in ("app_activate", "scene")] == ["scene", "app_activate", "app_activate", "scene"]
PY

# The same store: a lost level pays 20 and keeps the level.
run lose "$WORK/a" <<'SCRIPT'
press HomeView.startBtn
invoke GameView.ClickLoseViewBtn
until screen LoseView 1
wait 2.5
press LoseView.tryAgainBtn
until scene 3
wait 0.5
SCRIPT
check lose "$WORK/a/analytics-outbox.jsonl" <<'PY'
s["level"] == 2 and s["money"] == 80
screens[-2:] == ["LoseView.OnEnter", "HomeView.OnEnter"]
events[-2:] == [("Level Failed", 2), ("Level Started", 2)]
PY

# With 100 coins upgrade 0 is bought: a member joins at once and the upgrade click plays.
mkdir -p "$WORK/b"
run seed "$WORK/b" <<'SCRIPT'
wait 0.1
SCRIPT
sqlite3 "$WORK/b/prefs.sqlite3" "insert or replace into prefs values ('PREF_ALL_MONEY_COUNT', 'int', 100)"
run buy "$WORK/b" <<'SCRIPT'
press HomeView.upgradeBtns[0]
wait 0.2
SCRIPT
check buy "$WORK/b/analytics-outbox.jsonl" <<'PY'
s["money"] == 0 and s["prefs"]["PREF_UpgradeLevel_0"] == 2 and s["members"] == 2
sounds == ["music", "clickUpgrade"]
s["buttons"]["HomeView.upgradeBtns[0]"]["interactable"] is False
PY

# The sound switch turned off stops the music at once and silences every later tap; the next
# launch starts silent.
for pass in off again; do
    run "quiet-$pass" "$WORK/e" <<'SCRIPT'
press HomeView.settingsBtn
press HomeView.audioBtn
press HomeView.settingsBtn
press HomeView.startBtn
wait 0.5
SCRIPT
done
check quiet-off "$WORK/none" <<'PY'
sounds == ["music", "clickOpenView"] and stops == ["music"] and s["prefs"]["PREF_USE_AUDIO"] == 0
PY
# The second launch turns it back on: the music starts with the switch, the taps are heard, and
# the music plays on to the end of the run.
check quiet-again "$WORK/none" <<'PY'
sounds == ["music", "clickUIBtn", "clickCloseView", "clickUIBtn"] and [r for r in t if r["kind"] == "sound_stop" and r["t"] < s["time"]] == [] and s["prefs"]["PREF_USE_AUDIO"] == 1
PY

# Level 5 won gives level 1.
run wrap "$WORK/c" --level 5 <<'SCRIPT'
press HomeView.startBtn
invoke GameView.ClickWinViewBtn
until screen WinView 1
wait 4
press WinView.nextLevelBtn
until scene 3
SCRIPT
check wrap "$WORK/c/analytics-outbox.jsonl" <<'PY'
s["level"] == 1 and s["money"] == 60
("Level Complete", 5) in events
PY

# An hour away: the dialog opens 0.5 s after the load with 207 coins; one choice per opening.
for choice in getBtn:621 closeBtn:207; do
    button="${choice%%:*}"
    paid="${choice##*:}"
    run "away-$button" "$WORK/d-$button" <<'SCRIPT'
wait 1
SCRIPT
    run "back-$button" "$WORK/d-$button" <<SCRIPT
clock 3600
until screen OfflineMoneyView 2
wait 0.5
press OfflineMoneyView.$button
wait 1.5
SCRIPT
    closing=$([ "$button" = closeBtn ] && echo '"clickCloseView", ')
    check "back-$button" "$WORK/none" <<PY
s["money"] == $paid and s["stack"] == ["HomeView"]
[round(r["t"], 2) for r in t if r["kind"] == "screen" and r["screen"] == "OfflineMoneyView" and r["op"] == "OnEnter"] == [0.5]
screens == ["HomeView.OnEnter", "HomeView.OnPause", "OfflineMoneyView.OnEnter", "OfflineMoneyView.OnExit", "HomeView.OnResume"]
sounds == ["music", "clickOpenView", $closing"getCoin"]
PY
done

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
