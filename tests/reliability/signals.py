#!/usr/bin/env python3
"""SIGINT and SIGTERM end a running headless game cleanly: exit status 0, the state written, the
store closed (no journal left beside it) and holding every write the trace saw saved; so do
SIGINT and the window's close button for a game in a window (under a virtual X server, skipped
where Xvfb or xdotool is missing), SIGTERM while the game waits for a script line on standard
input, and a file size limit too small for the store's files (no SIGXFSZ kill). And a run that ends at any moment of the last level's payout
leaves a level that has a map.

    signals.py PATH/TO/shamble PATH/TO/assets
"""
import ctypes
import json
import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

GAME, ASSETS = sys.argv[1], sys.argv[2]


def records(path):
    """The complete lines of a trace that may still be growing."""
    try:
        with open(path) as f:
            lines = f.read().split("\n")
    except FileNotFoundError:
        return []
    return [json.loads(line) for line in lines[:-1] if line]


def virtual_display():
    """A virtual X server of 540 x 960 and its display name, or (None, reason)."""
    if not shutil.which("Xvfb") or not shutil.which("xdotool"):
        return None, "Xvfb or xdotool is not installed (scripts/install-deps.sh installs them)"
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "540x960x24", "-nolisten", "tcp"],
                              pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        number = f.readline().strip()
    if not number:
        server.kill()
        return None, "Xvfb did not start"
    return server, ":" + number


def game_window(display):
    """The id of the game's window once it shows its frame rate, or None."""
    found = subprocess.run(["xdotool", "search", "--name", "^shamble.*fps"], capture_output=True, text=True,
                           env=dict(os.environ, DISPLAY=display))
    ids = found.stdout.split()
    return int(ids[0]) if ids else None


def press_close_button(display, window):
    """What a window manager sends when the close button is clicked: WM_DELETE_WINDOW."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    connection = x11.XOpenDisplay(display.encode())
    event = Event()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = x11.XInternAtom(connection, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(connection, window, 0, 0, ctypes.byref(event))
    x11.XFlush(connection)
    x11.XCloseDisplay(connection)


def check(name, signum, work, display=None):
    """Plays until the store has been written, then ends the game with `signum` (or, with
    signum None, the close button of its window on `display`) and checks what it left."""
    data = os.path.join(work, name)
    trace = os.path.join(work, name + ".jsonl")
    state = os.path.join(work, name + ".json")
    env = dict(os.environ)
    arguments = [GAME, "--assets", ASSETS, "--data-dir", data, "--autoplay", "--seconds", "100000",
                 "--clock", "1700000000", "--trace", trace, "--state", state]
    if display:
        env["DISPLAY"] = display
        # Mesa leaks inside GL in ways no suppression matches; the game's own leaks are checked headless.
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
    else:
        arguments.insert(1, "--headless")
    game = subprocess.Popen(arguments, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, env=env)
    # Past the first scene load the handlers are in, and some play has written the store.
    deadline = time.time() + 60
    while time.time() < deadline and game.poll() is None:
        if any(r["kind"] == "prefs" for r in records(trace)) and any(r["t"] > 2 for r in records(trace)[-1:]):
            break
        time.sleep(0.05)
    if signum is None:
        window = None
        while window is None and time.time() < deadline and game.poll() is None:
            window = game_window(display)
            time.sleep(0.1)
        if window is None:
            game.kill()
            return ["no game window appeared: %s" % game.stderr.read().strip()[-1000:]]
        press_close_button(display, window)
    else:
        game.send_signal(signum)
    try:
        status = game.wait(timeout=30)
    except subprocess.TimeoutExpired:
        game.kill()
        return ["still running 30 s after the signal"]
    problems = []
    if status != 0:
        problems.append("exit status %d: %s" % (status, game.stderr.read().strip()))
    try:
        with open(state) as f:
            snapshot = json.load(f)
    except (OSError, ValueError) as error:
        return problems + ["no state: %s" % error]
    left = sorted(os.listdir(data))
    if any(name.startswith("prefs.sqlite3-") for name in left):
        problems.append("the store was not closed: %s" % left)
    db = sqlite3.connect(os.path.join(data, "prefs.sqlite3"))
    rows = dict(db.execute("SELECT key, value FROM prefs"))
    integrity = db.execute("PRAGMA integrity_check").fetchone()[0]
    db.close()
    if integrity != "ok":
        problems.append("integrity check: %s" % integrity)
    saved = {}
    for r in records(trace):
        if r["kind"] == "prefs" and r["saved"]:
            saved[r["key"]] = r["value"]
    if rows != saved:
        problems.append("the store %s is not what the trace saved %s" % (rows, saved))
    if snapshot["prefs"] != rows:
        problems.append("the state's prefs %s are not the store's %s" % (snapshot["prefs"], rows))
    if snapshot["frames"] <= 0:
        problems.append("the state says no frame ran")
    return problems


# Level 5 won; the run ends after the coins are paid and before the scene reloads.
LAST_LEVEL_PAYOUT = """press HomeView.startBtn
wait 0.5
invoke GameView.ClickWinViewBtn
until screen WinView 10
wait 8
press WinView.nextLevelBtn
wait 0.75
quit
"""


def check_last_payout(work):
    data = os.path.join(work, "payout")
    script = os.path.join(work, "payout.txt")
    with open(script, "w") as f:
        f.write(LAST_LEVEL_PAYOUT)
    common = [GAME, "--headless", "--assets", ASSETS, "--data-dir", data, "--clock", "1700000000"]
    first = subprocess.run(common + ["--level", "5", "--script", script], capture_output=True, text=True,
                           timeout=120)
    if first.returncode != 0:
        return ["the payout run exited %d: %s" % (first.returncode, first.stderr.strip())]
    db = sqlite3.connect(os.path.join(data, "prefs.sqlite3"))
    rows = dict(db.execute("SELECT key, value FROM prefs"))
    db.close()
    problems = []
    if rows.get("PREF_ALL_MONEY_COUNT") != 60 or rows.get("PREF_GAME_LEVEL") != 1:
        problems.append("money %s and level %s saved, expected 60 and 1" % (
            rows.get("PREF_ALL_MONEY_COUNT"), rows.get("PREF_GAME_LEVEL")))
    again = subprocess.run(common + ["--seconds", "1"], capture_output=True, text=True, timeout=120)
    if again.returncode != 0:
        problems.append("the next run exited %d: %s" % (again.returncode, again.stderr.strip()))
    return problems


def check_waiting_for_input(work):
    """SIGTERM while the game waits for its next script line on standard input ends the wait:
    exit 0 with the state written."""
    state = os.path.join(work, "stdin.json")
    game = subprocess.Popen([GAME, "--headless", "--assets", ASSETS, "--data-dir", os.path.join(work, "stdin"),
                             "--script", "-", "--state", state], stdin=subprocess.PIPE,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    game.stdin.write("wait 0.5\n")
    game.stdin.flush()
    # Once its 30 frames have run, the game waits for the next line in poll() (system call 7 on
    # x86-64, as /proc shows it); elsewhere a few seconds are enough.
    deadline = time.time() + 60
    while time.time() < deadline and game.poll() is None:
        try:
            with open("/proc/%d/syscall" % game.pid) as f:
                if f.read().split(" ")[0] == "7":
                    break
        except OSError:
            time.sleep(3)
            break
        time.sleep(0.05)
    time.sleep(0.2)
    game.send_signal(signal.SIGTERM)
    try:
        status = game.wait(timeout=30)
    except subprocess.TimeoutExpired:
        game.kill()
        return ["still running 30 s after the signal"]
    problems = []
    if status != 0:
        problems.append("exit status %d: %s" % (status, game.stderr.read().strip()))
    if not os.path.exists(state) or json.load(open(state))["frames"] != 30:
        problems.append("no state of the 30 frames played")
    game.stdin.close()
    return problems


def check_file_size_limit(work):
    """A file size limit too small for the store's journal files: the game is not killed by
    SIGXFSZ as it opens the store, and says what it cannot write."""
    import resource

    def limit():
        resource.setrlimit(resource.RLIMIT_FSIZE, (24 * 1024, 24 * 1024))

    data = os.path.join(work, "fsize")
    result = subprocess.run([GAME, "--headless", "--assets", ASSETS, "--data-dir", data, "--autoplay",
                             "--levels", "1", "--state", os.path.join(work, "fsize.json")],
                            capture_output=True, text=True, timeout=120, preexec_fn=limit)
    if result.returncode < 0 or result.returncode > 128:
        return ["killed by a signal (exit %d) under a 24 KB file size limit" % result.returncode]
    return []


def main():
    work = tempfile.mkdtemp(prefix="shamble-signals-")
    failures = 0
    try:
        cases = [("SIGINT", signal.SIGINT, None), ("SIGTERM", signal.SIGTERM, None)]
        server, display = virtual_display()
        if server:
            cases += [("window-SIGINT", signal.SIGINT, display), ("window-close-button", None, display)]
        else:
            print("skip: the window cases: %s" % display)
        try:
            for name, signum, on in cases:
                problems = check(name, signum, work, on)
                if problems:
                    failures += 1
                    print("FAIL: %s: %s" % (name, "; ".join(problems)))
                else:
                    print("ok: %s ends the run with the state written and the store closed" % name)
        finally:
            if server:
                server.kill()
                server.wait()
        for name, checked in (("SIGTERM while waiting for standard input", check_waiting_for_input),
                              ("a 24 KB file size limit", check_file_size_limit)):
            problems = checked(work)
            if problems:
                failures += 1
                print("FAIL: %s: %s" % (name, "; ".join(problems)))
            else:
                print("ok: %s ends the run cleanly" % name)
        problems = check_last_payout(work)
        if problems:
            failures += 1
            print("FAIL: quit after the last level's payout: %s" % "; ".join(problems))
        else:
            print("ok: quit after the last level's payout keeps level 1, and the next run starts")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
