#!/usr/bin/env python3
"""Saved progress survives a kill.

Runs the game headless on one store, buying upgrades and collecting the win and lose payouts in a
loop, kills it with SIGKILL at a random moment, and after each kill checks that the store opens, is
consistent (SQLite's integrity check, the game's table, every row of a kind the game writes) and
holds every change whose write had returned. The trace tells which had: the store traces a "prefs"
record after each write returns, so the store must hold every traced value; only the one commit
that was made when the kill came but not yet traced may be newer than the trace.

It also checks that no operation of the game is half in the store: a purchase raises the upgrade
level and takes its price, a win pays its coins and advances the level, each as a whole. The
traced writes are grouped into the game's operations; whatever the trace ends with that is not a
whole operation, together with the untraced commit the store may hold, must complete one.

    kill_test.py PATH/TO/shamble PATH/TO/assets [KILLS] [SEED]

Prints the figures (kills, changes lost, stores corrupt, half operations) and exits 1 unless all
three are 0.
"""
import json
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

GAME, ASSETS = sys.argv[1], sys.argv[2]
KILLS = int(sys.argv[3]) if len(sys.argv) > 3 else 200
SEED = int(sys.argv[4]) if len(sys.argv) > 4 else 1

# One round: buy what the balance allows, start, end the level through the in-level screen's
# handlers (a win, then a loss next round), take the payout, and back on the home screen.
ROUND = """wait 1
press HomeView.upgradeBtns[0]
press HomeView.upgradeBtns[1]
press HomeView.upgradeBtns[2]
press HomeView.startBtn
wait 0.5
invoke GameView.Click{result}ViewBtn
until screen {result}View 10
wait 8
press {result}View.{button}
until scene 20
"""
SCHEMA = ("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL CHECK "
          "(kind IN ('int', 'float', 'string')), value NOT NULL)")
KINDS = {"int": int, "float": float, "string": str}
MONEY, LEVEL, UPGRADE = "PREF_ALL_MONEY_COUNT", "PREF_GAME_LEVEL", "PREF_UpgradeLevel_"
WIN_PAY, LEVELS = 60, 5
DEFAULTS = {MONEY: 0, LEVEL: 1}


def value(state, key):
    return state.get(key, DEFAULTS.get(key, 1 if key.startswith(UPGRADE) else None))


def next_level(level):
    return 1 if level >= LEVELS else level + 1


def completes(state, group):
    """Whether the writes `group` (key, value pairs in order), made on `state`, are a whole
    operation of the game: the empty one, a purchase, a win's payout, or a write of one key."""
    keys = [k for k, _ in group]
    new = dict(group)
    if not group:
        return True
    upgrades = [k for k in keys if k.startswith(UPGRADE)]
    if upgrades:
        key = upgrades[0]
        old = value(state, key)
        return (set(new) == {key, MONEY} and new[key] == old + 1 and
                value(state, MONEY) - new[MONEY] == 20 * old + 80)
    if MONEY in new and new[MONEY] - value(state, MONEY) == WIN_PAY:
        return set(new) == {LEVEL, MONEY} and new[LEVEL] == next_level(value(state, LEVEL))
    if LEVEL in new and len(new) == 1:
        # The level moves only with a win's coins.
        return False
    return len(new) == 1


def whole_operations(state, writes):
    """Applies the traced writes to `state` operation by operation; returns the writes the trace
    ends with that are not (yet) a whole operation."""
    pending = []
    for write in writes:
        pending.append(write)
        if completes(state, pending):
            state.update(pending)
            pending = []
        elif len(pending) >= 2:
            # Two writes that are no operation together: the first stands alone (it was
            # half of one, which the check after the kill sees).
            return pending
    return pending


def write_script(path, rounds):
    with open(path, "w") as f:
        for i in range(rounds):
            win = i % 2 == 0
            f.write(ROUND.format(result="Win" if win else "Lose", button="nextLevelBtn" if win else "tryAgainBtn"))


def traced_writes(path):
    """The writes the trace saw return saved, in order; a line cut by the kill is not one."""
    writes = []
    if not os.path.exists(path):
        return writes
    with open(path, "rb") as f:
        lines = f.read().split(b"\n")
    for line in lines[:-1]:
        record = json.loads(line)
        if record["kind"] == "prefs" and record["saved"]:
            writes.append((record["key"], record["value"]))
    return writes


def read_store(path):
    """The rows of the store, or the reason it is not a consistent store."""
    if not os.path.exists(path):
        return {}, None
    try:
        db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
        try:
            integrity = db.execute("PRAGMA integrity_check").fetchall()
            if integrity != [("ok",)]:
                return None, "integrity check: %s" % integrity
            schema = db.execute("SELECT sql FROM sqlite_schema WHERE name = 'prefs'").fetchone()
            if schema is None:
                return {}, None
            if " ".join(schema[0].split()) != SCHEMA:
                return None, "another table: %s" % schema[0]
            rows = {}
            for key, kind, value in db.execute("SELECT key, kind, value FROM prefs"):
                if kind not in KINDS or type(value) is not KINDS[kind]:
                    return None, "row %r of kind %r holds %r" % (key, kind, value)
                rows[key] = value
            return rows, None
        finally:
            db.close()
    except sqlite3.Error as error:
        return None, "sqlite: %s" % error


def main():
    rng = random.Random(SEED)
    work = tempfile.mkdtemp(prefix="shamble-kill-")
    data = os.path.join(work, "data")
    script = os.path.join(work, "rounds.txt")
    write_script(script, 400)
    expected = {}
    lost = corrupt = half = in_flight = writes_seen = 0
    started = time.time()
    try:
        for kill in range(1, KILLS + 1):
            # A kill that comes before the game has opened its trace leaves none: no write returned.
            trace = os.path.join(work, "trace.jsonl")
            if os.path.exists(trace):
                os.remove(trace)
            errors = os.path.join(work, "stderr.txt")
            with open(errors, "w") as err:
                game = subprocess.Popen([GAME, "--headless", "--assets", ASSETS, "--data-dir", data, "--script",
                                         script, "--clock", "1700000000", "--seed", str(kill), "--trace", trace],
                                        stdout=subprocess.DEVNULL, stderr=err)
                time.sleep(rng.uniform(0.02, 1.0))
                game.send_signal(signal.SIGKILL)
                status = game.wait()
            with open(errors) as err:
                complaint = err.read()
            if status != -signal.SIGKILL:
                print("FAIL: run %d ended by itself (exit %d) before the kill: %s" % (kill, status, complaint))
                return 1
            if "not a readable prefs store" in complaint:
                corrupt += 1
                print("kill %d: the game kept the store aside: %s" % (kill - 1, complaint.strip()))
            writes = traced_writes(trace)
            writes_seen += len(writes)
            # The state before the operation the trace may have left unfinished.
            trailing = whole_operations(expected, writes)
            rows, problem = read_store(os.path.join(data, "prefs.sqlite3"))
            if problem:
                corrupt += 1
                print("kill %d: corrupt store: %s" % (kill, problem))
                shutil.rmtree(data)
                expected = {}
                continue
            # The store holds the whole operations, then the unfinished one (its traced writes, and
            # what one commit made in the moment before its trace lines adds), which must be whole.
            missing = [(k, v) for k, v in trailing if rows.get(k) != v]
            missing += [(k, expected[k]) for k in expected if k not in rows]
            differing = [k for k, _ in trailing] + sorted(
                k for k in rows if rows.get(k) != expected.get(k) and k not in dict(trailing))
            last = [(k, rows[k]) for k in differing if k in rows]
            if missing:
                lost += len(missing)
                print("kill %d: the store lacks traced writes %s" % (kill, missing))
            elif not completes(expected, last):
                half += 1
                print("kill %d: half an operation is in the store: %s on %s" % (
                    kill, last, {k: expected.get(k) for k, _ in last}))
            elif last:
                in_flight += 1
            expected = rows

        # The game itself reads what the harness expects.
        state = os.path.join(work, "state.json")
        subprocess.run([GAME, "--headless", "--assets", ASSETS, "--data-dir", data, "--seconds", "0.1",
                        "--clock", "1700000000", "--state", state], check=True, capture_output=True, timeout=60)
        with open(state) as f:
            final = json.load(f)["prefs"]
        if final != expected:
            lost += 1
            print("the game reads %s, the harness expected %s" % (final, expected))
    finally:
        shutil.rmtree(work, ignore_errors=True)

    print("kill test: %d kills, %d changes lost, %d stores corrupt, %d half operations; %d writes traced, %d kills "
          "came between a commit and its trace lines; money %s, level %s, upgrades %s/%s/%s; %.0f s" % (
              KILLS, lost, corrupt, half, writes_seen, in_flight, expected.get("PREF_ALL_MONEY_COUNT"),
              expected.get("PREF_GAME_LEVEL"), expected.get("PREF_UpgradeLevel_0"),
              expected.get("PREF_UpgradeLevel_1"), expected.get("PREF_UpgradeLevel_2"), time.time() - started))
    return 0 if lost == 0 and corrupt == 0 and half == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
