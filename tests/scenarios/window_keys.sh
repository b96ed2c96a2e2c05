#!/bin/sh
# The window's keys and settings in a real window under a virtual X server of 1366 x 768 (a
# laptop's screen, smaller than the 540 x 960 the window asks for): the window opens inside the
# screen, scaled down to keep its shape, and draws at its own size; Enter plays and Escape
# pauses; F11 and Alt+Enter switch full screen and back; Ctrl+Q ends the game with everything
# written, as closing the window does; the data folder's window.json remembers full screen and the
# window's size for the next start, and --fullscreen / --windowed choose at start. Another
# window taking the focus during a level pauses it (until Resume) and mutes the sound while the
# focus is away. Without a
# display the game says so in one line and exits 1; without a sound device it says so in one
# line of its own and nothing of the sound library's reaches the terminal.
# Skips (status 77) where no virtual X server or xdotool is installed.
# Usage: window_keys.sh PATH/TO/shamble ASSETS
set -u
GAME="$1"
ASSETS="$2"
for tool in xvfb-run xdotool python3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
        exit 77
    fi
done
WORK="$(mktemp -d)"
trap '[ -n "${KEEP:-}" ] || rm -rf "$WORK"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cat >"$WORK/drive.sh" <<'DRIVE'
#!/bin/sh
# Runs inside the virtual X server: four starts of the game on one data folder.
set -u
GAME="$1"; ASSETS="$2"; WORK="$3"
start() { # start NAME [FLAGS...]: the game in the background, recorded, its window in `window`
    name="$1"; shift
    "$GAME" --assets "$ASSETS" --data-dir "$WORK/d" --record "$WORK/$name" --state "$WORK/$name.json" \
        "$@" 2>"$WORK/$name.err" &
    game=$!
    window=""
    for _ in $(seq 1 300); do
        window=$(xdotool search --name '^shamble' 2>/dev/null | head -n 1)
        [ -n "$window" ] && break
        sleep 0.1
    done
    for _ in $(seq 1 300); do
        xdotool search --name 'fps' >/dev/null 2>&1 && break
        sleep 0.1
    done
}
quit() { # Ctrl+Q, then the exit status in WORK/NAME.status ("running" if it did not end)
    xdotool key --window "$window" ctrl+q
    for _ in $(seq 1 100); do
        kill -0 "$game" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$game" 2>/dev/null; then
        kill -KILL "$game"
        echo running >"$WORK/$name.status"
    else
        wait "$game"
        echo "$?" >"$WORK/$name.status"
    fi
}

start first
xdotool getwindowgeometry "$window" >"$WORK/first.geometry"
xdotool key --window "$window" Return
sleep 1
xdotool key --window "$window" F11
sleep 1
xdotool key --window "$window" alt+Return
sleep 1
xdotool key --window "$window" Escape
sleep 0.5
quit
cp "$WORK/d/window.json" "$WORK/first.window.json" 2>/dev/null

start second --fullscreen
quit
start third
quit
start fourth --windowed
quit

# Leaving the window: another window (a second game on a data folder of its own) takes the focus
# during a level and gives it back. The sound is mixed into a file (SDL's disk driver), whose
# size is taken while the focus is away.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/away.raw"
start away
xdotool windowfocus "$window"
xdotool key --window "$window" Return
sleep 1.5
ours="$window"
"$GAME" --assets "$ASSETS" --data-dir "$WORK/other" --seconds 20 >/dev/null 2>&1 &
other=$!
for _ in $(seq 1 300); do
    theirs=$(xdotool search --name '^shamble' 2>/dev/null | grep -v "^$ours\$" | head -n 1)
    [ -n "$theirs" ] && break
    sleep 0.1
done
xdotool windowfocus "$theirs"
sleep 1
stat -c %s "$WORK/away.raw" >"$WORK/away.size1"
sleep 1.5
stat -c %s "$WORK/away.raw" >"$WORK/away.size2"
xdotool windowfocus "$ours"
sleep 1
stat -c %s "$WORK/away.raw" >"$WORK/away.size3"
sleep 1
kill "$other"
wait "$other"
window="$ours"
quit
DRIVE

xvfb-run -a -s '-screen 0 1366x768x24' sh "$WORK/drive.sh" "$GAME" "$ASSETS" "$WORK"

python3 - "$WORK" <<'PY' || failures=$((failures + 1))
import json, os, re, sys
work = sys.argv[1]
problems = []
def read(name):
    path = os.path.join(work, name)
    return open(path).read() if os.path.exists(path) else ""
def screens(name):
    """The run's first screen size and every size it changed to."""
    run = json.loads(read(name + "/run.json") or "{}")
    sizes = [(run.get("screen") or [None, None])]
    sizes += [tuple(map(int, line.split()[1:])) for line in read(name + "/script.txt").splitlines()
              if line.startswith("screen ")]
    return [tuple(s) for s in sizes]
for name in ("first", "second", "third", "fourth", "away"):
    status = read(name + ".status").strip()
    if status != "0":
        problems.append("%s: Ctrl+Q did not end the game cleanly (status %s): %s" % (name, status, read(name + ".err")))
    if not os.path.exists(os.path.join(work, name + ".json")):
        problems.append("%s: no state written at the end" % name)
    # No line of a sound or window library reaches the terminal (but for the disk driver's own
    # warning, chosen for the last run).
    for line in read(name + ".err").splitlines() if name != "away" else []:
        if line != "no sound device: playing silent":
            problems.append("%s: unexpected line on the terminal: %r" % (name, line))
# The window fits the 768-pixel screen, keeps its portrait shape and is centred.
geometry = read("first.geometry")
m = re.search(r"Position: (-?\d+),(-?\d+).*Geometry: (\d+)x(\d+)", geometry, re.S)
if not m:
    problems.append("no window geometry: %r" % geometry)
else:
    x, y, w, h = map(int, m.groups())
    if y < 0 or x < 0 or y + h > 768 or x + w > 1366:
        problems.append("the window is not inside the screen: %s" % geometry)
    if abs(w * 960 - h * 540) > 960 or h != 768:
        problems.append("the window is not 540 x 960 scaled to the screen: %dx%d" % (w, h))
    if abs(x - (1366 - w) // 2) > 1:
        problems.append("the window is not centred: x %d for width %d" % (x, w))
    # The frame is drawn at the window's own size, full screen at the screen's.
    if screens("first")[0] != (w, h):
        problems.append("the first run drew at %s, not its window's %dx%d" % (screens("first")[0], w, h))
first = screens("first")
if first[1:] != [(1366, 768), first[0]]:
    problems.append("F11 and Alt+Enter did not switch full screen and back: %s" % first)
state = json.loads(read("first.json") or "{}")
if state.get("stack") != ["HomeView", "GameView", "PauseView"]:
    problems.append("Enter and Escape did not play and pause: %s" % state.get("stack"))
def settings(text):
    return json.loads(text) if text else None
if settings(read("first.window.json")) != {"fullscreen": False, "width": first[0][0], "height": first[0][1]}:
    problems.append("window.json after the first run: %r" % read("first.window.json"))
if screens("second")[0] != (1366, 768):
    problems.append("--fullscreen did not open full screen: %s" % screens("second"))
if screens("third")[0] != (1366, 768):
    problems.append("the next start did not remember full screen: %s" % screens("third"))
if screens("fourth")[0] != first[0]:
    problems.append("--windowed did not open the remembered window: %s" % screens("fourth"))
if settings(read("d/window.json")) != {"fullscreen": False, "width": first[0][0], "height": first[0][1]}:
    problems.append("window.json at the end: %r" % read("d/window.json"))
# Away from the window the level paused and stays paused once the focus is back; the mix was
# silent while away (the music plays on, muted) and is heard again with the focus.
away = json.loads(read("away.json") or "{}")
if away.get("stack") != ["HomeView", "GameView", "PauseView"] or away.get("paused") is not True:
    problems.append("leaving the window did not pause the level, or coming back resumed it: %s" % away.get("stack"))
mix = open(os.path.join(work, "away.raw"), "rb").read() if os.path.exists(os.path.join(work, "away.raw")) else b""
sizes = [int(read("away.size%d" % i) or 0) for i in (1, 2, 3)]
def heard(a, b):
    return any(mix[a:b])
if not mix or not (0 < sizes[0] < sizes[1] < sizes[2] < len(mix)):
    problems.append("the mix was not written as the game ran: sizes %s of %d bytes" % (sizes, len(mix)))
else:
    if not heard(0, sizes[0]):
        problems.append("the music was not heard before the focus went away")
    if heard(sizes[0], sizes[1]):
        problems.append("the sound was heard while the window had no focus")
    if not heard(sizes[2], len(mix)):
        problems.append("the sound did not come back with the focus")
if problems:
    print("FAIL:\n  " + "\n  ".join(problems))
    sys.exit(1)
print("ok: the window opened at %s, switched full screen, paused and quit; the choice was kept" % (first,))
PY

# Without a display: one line that says so, exit 1, and no invisible game left running.
env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$GAME" --assets "$ASSETS" --data-dir "$WORK/nodisplay" \
    >"$WORK/nodisplay.out" 2>"$WORK/nodisplay.err"
status=$?
lines=$(wc -l <"$WORK/nodisplay.err")
if [ "$status" -ne 1 ] || [ "$lines" -ne 1 ] || ! grep -q "no display" "$WORK/nodisplay.err"; then
    fail "without a display: exit $status (expected 1), $lines line(s): $(cat "$WORK/nodisplay.err")"
fi

if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "ok: without a display the game says so and exits 1"
