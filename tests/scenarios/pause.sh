#!/bin/sh
# Pausing a level, headless, as a player does it: the pause button and the keys (P, Escape, a
# phone's back key) stop game time, the panel's three ways out (resume, restart, home) pay
# nothing and change nothing saved, and the keys close the other dialogs. Leaving the window
# pauses too, and only the player resumes; Enter presses each screen's main button; the keys and
# a controller's stick steer. Also: the second tap
# of a quick double tap on the offline dialog's button does not reach the home screen.
# Usage: pause.sh PATH/TO/shamble PATH/TO/assets
set -u
GAME="$1"
ASSETS="$2"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
failures=0

. "$(dirname "$0")/headless_game.sh"
check() { # check NAME [OTHER], conditions on standard input: the state `s`, the trace `t`, the
          # screen calls `screens`, the outbox `o` and its `events`; OTHER's state as `before`
    python3 - "$WORK" "$1" "${2:-$1}" 3<&0 <<'PY' || failures=$((failures + 1))
import json, os, sys
work, name, other = sys.argv[1:4]
s = json.load(open(os.path.join(work, name + ".json")))
before = json.load(open(os.path.join(work, other + ".json")))
t = [json.loads(line) for line in open(os.path.join(work, name + ".jsonl"))]
screens = [r["screen"] + "." + r["op"] for r in t if r["kind"] == "screen"]
sounds = [r["clip"] for r in t if r["kind"] == "sound"]
progress = [(r["status"], r.get("score")) for r in t if r["kind"] == "progression" and r["progression"] == "Level"]
problems = []
for condition in os.fdopen(3).read().strip().splitlines():
    if not eval(condition):
        problems.append(condition)
if problems:
    print("FAIL: %s: %s\n  state %s\n  screens %s\n  progress %s" % (name, "; ".join(problems),
          {k: s[k] for k in ("time", "frames", "paused", "leader", "money", "stack", "prefs")}, screens, progress))
    sys.exit(1)
print("ok: " + name)
PY
}

# Steering up the track, P pauses with the finger still down; two seconds later nothing has
# moved and game time has stood still, while the frames ran on.
steer='down 270 300
drag 0 100 0.5
hold 0.5'
printf '%s\nkey P\n' "$steer" | run paused "$WORK/a"
printf '%s\nkey P\nhold 2\n' "$steer" | run still "$WORK/a"
check paused <<'PY'
s["paused"] is True and s["stack"] == ["HomeView", "GameView", "PauseView"]
s["leader"][2] > 3
PY
check still paused <<'PY'
s["paused"] is True and s["leader"] == before["leader"] and s["members"] == before["members"]
s["time"] == before["time"] and s["frames"] == before["frames"] + 120
s["prefs"] == before["prefs"]
sorted(s["buttons"]) == ["PauseView.homeBtn", "PauseView.restartBtn", "PauseView.resumeBtn"]
PY

# Escape resumes: the level runs on from where it stood, with the finger that is still down.
printf '%s\nkey P\nhold 2\nkey Escape\nhold 0.5\n' "$steer" | run resumed "$WORK/a"
check resumed paused <<'PY'
s["paused"] is False and s["stack"] == ["HomeView", "GameView"]
s["leader"][2] > before["leader"][2] + 1
screens[-2:] == ["PauseView.OnExit", "GameView.OnResume"]
PY

# The pause button (after lifting the finger) and the panel's resume button; then the back key
# pauses again.
run button "$WORK/a" <<'SCRIPT'
down 270 300
drag 0 100 0.5
up
press GameView.pauseBtn
wait 1
press PauseView.resumeBtn
wait 1
key Back
SCRIPT
check button <<'PY'
s["paused"] is True and s["stack"] == ["HomeView", "GameView", "PauseView"]
screens[-5:] == ["PauseView.OnEnter", "PauseView.OnExit", "GameView.OnResume", "GameView.OnPause", "PauseView.OnEnter"]
PY

# Restart: the same level again, straight into play, a new attempt that pays nothing and saves
# nothing; home: the home screen with the level as it was.
for way in restart home; do
    printf '%s\nkey P\nup\nwait 0.5\npress PauseView.%sBtn\nuntil scene 1\nwait 0.5\n' "$steer" "$way" | run "$way" "$WORK/a"
done
check restart paused <<'PY'
s["paused"] is False and s["stack"] == ["HomeView", "GameView"] and s["scene_loads"] == 2
s["money"] == before["money"] and s["prefs"] == before["prefs"]
abs(s["leader"][2]) < 0.5
progress == [("start", 1), ("start", 1)]
"getCoin" not in sounds
PY
check home paused <<'PY'
s["paused"] is False and s["stack"] == ["HomeView"] and s["scene_loads"] == 2
s["money"] == before["money"] and s["prefs"] == before["prefs"] and s["level"] == before["level"]
"fail" not in [p[0] for p in progress]
PY

# The keys close what is open elsewhere: Escape closes the settings panel, and the back key the
# offline dialog (as its close button: the coins once). P does nothing there.
run settings "$WORK/b" <<'SCRIPT'
press HomeView.settingsBtn
key P
key Escape
wait 0.2
SCRIPT
check settings <<'PY'
s["stack"] == ["HomeView"] and "HomeView.audioBtn" not in s["buttons"] and s["paused"] is False
PY
for name in back double; do
    mkdir -p "$WORK/$name"
    run "seed-$name" "$WORK/$name" <<'SCRIPT'
wait 1
SCRIPT
done
run back "$WORK/back" <<'SCRIPT'
clock 3600
until screen OfflineMoneyView 2
wait 0.5
key P
key Back
wait 1.5
SCRIPT
check back <<'PY'
s["money"] == 207 and s["stack"] == ["HomeView"]
PY

# A quick double tap on the dialog's close button: the first tap closes it, the second lands
# where the dialog still is on its way out and starts nothing.
run double "$WORK/double" <<'SCRIPT'
clock 3600
until screen OfflineMoneyView 2
wait 0.5
press OfflineMoneyView.closeBtn
down 270 265
up
wait 1
SCRIPT
check double <<'PY'
s["money"] == 207 and s["stack"] == ["HomeView"]
abs(s["leader"][2]) < 0.01
PY

# Leaving the window (the focus lost) pauses the level; coming back leaves the panel open until
# the player resumes (Enter presses its resume button); leaving again while paused changes
# nothing. On the home screen it pauses nothing.
printf '%s\nfocus lost\nhold 1\nfocus gained\nhold 1\n' "$steer" | run away "$WORK/a"
printf '%s\nfocus lost\nhold 1\nfocus gained\nfocus lost\nhold 1\nkey Return\nhold 0.5\n' "$steer" | run back_again "$WORK/a"
printf 'focus lost\nwait 1\nfocus gained\nwait 0.5\n' | run away_home "$WORK/a"
check away paused <<'PY'
s["paused"] is True and s["stack"] == ["HomeView", "GameView", "PauseView"]
s["leader"] == before["leader"] and s["time"] == before["time"]
PY
check back_again paused <<'PY'
s["paused"] is False and s["stack"] == ["HomeView", "GameView"]
s["leader"][2] > before["leader"][2] + 1
screens.count("PauseView.OnEnter") == 1
PY
check away_home <<'PY'
s["stack"] == ["HomeView"] and s["paused"] is False
PY

# Enter presses the screen's main button, as a tap would and only where one would act: play on
# the home screen, next level once the win screen shows its button (not during its reveal),
# try again on the lose screen.
run enter_win "$WORK/c" <<'SCRIPT'
key Return
wait 1
invoke GameView.ClickWinViewBtn
key Return
wait 4
key Return
until scene 3
wait 0.5
SCRIPT
check enter_win <<'PY'
s["stack"] == ["HomeView"] and s["level"] == 2 and s["money"] == 60 and s["scene_loads"] == 2
PY
run enter_lose "$WORK/c" <<'SCRIPT'
key Return
wait 1
invoke GameView.ClickLoseViewBtn
wait 4
key Return
until scene 3
wait 0.5
SCRIPT
check enter_lose enter_win <<'PY'
s["stack"] == ["HomeView"] and s["level"] == 2 and s["money"] == before["money"] + 20
PY

# The steering keys and a game controller's stick steer the lead character as a drag from the
# screen's centre does: up the track, then to the right.
run keys_steer "$WORK/d" <<'SCRIPT'
key Return
wait 0.5
key W down
wait 2
key W up
key D down
wait 1
key D up
wait 0.5
SCRIPT
run stick_steer "$WORK/e" <<'SCRIPT'
key Return
wait 0.5
stick 0 1
wait 2
stick 1 0
wait 1
stick 0 0
wait 0.5
SCRIPT
check keys_steer <<'PY'
s["leader"][2] > 5 and s["leader"][0] > 1
PY
check stick_steer keys_steer <<'PY'
s["leader"] == before["leader"]
PY

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
