#!/usr/bin/env python3
"""SIGINT and SIGTERM end a running headless game cleanly: exit status 0, the state written, the
store closed (no journal left beside it) and holding every write the trace saw saved. And a run
that ends at any moment of the last level's payout leaves a level that has a map.

    signals.py PATH/TO/shamble PATH/TO/assets
"""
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


def check(name, signum, work):
    data = os.path.join(work, name)
    trace = os.path.join(work, name + ".jsonl")
    state = os.path.join(work, name + ".json")
    game = subprocess.Popen([GAME, "--headless", "--assets", ASSETS, "--data-dir", data, "--autoplay",
                             "--seconds", "100000", "--clock", "1700000000", "--trace", trace, "--state", state],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    # Past the first scene load the handlers are in, and some play has written the store.
    deadline = time.time() + 60
    while time.time() < deadline and game.poll() is None:
        if any(r["kind"] == "prefs" for r in records(trace)) and any(r["t"] > 2 for r in records(trace)[-1:]):
            break
        time.sleep(0.05)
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


def main():
    work = tempfile.mkdtemp(prefix="shamble-signals-")
    failures = 0
    try:
        for name, signum in (("SIGINT", signal.SIGINT), ("SIGTERM", signal.SIGTERM)):
            problems = check(name, signum, work)
            if problems:
                failures += 1
                print("FAIL: %s: %s" % (name, "; ".join(problems)))
            else:
                print("ok: %s ends the run with the state written and the store closed" % name)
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
