#!/usr/bin/env python3
"""The store on a read-only and on a full disk, end to end with the program.

Both runs play two rounds of the screens (buying upgrades, a win and a loss with their payouts)
on a store with progress in it. The game must say what is wrong, keep playing with what it has
(the state shows the payouts), and leave a store that holds, for every key, either its value from
before or a value whose write returned saved, never a half value.

    disk_faults.py PATH/TO/shamble PATH/TO/assets

The full disk is a small tmpfs in a mount namespace of its own (root only); where that is not
possible the case says so and is skipped.
"""
import hashlib
import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile

GAME, ASSETS = sys.argv[1], sys.argv[2]
ROUNDS = """wait 1
press HomeView.upgradeBtns[0]
press HomeView.startBtn
wait 0.5
invoke GameView.ClickWinViewBtn
until screen WinView 10
wait 8
press WinView.nextLevelBtn
until scene 20
wait 1
press HomeView.upgradeBtns[0]
press HomeView.startBtn
wait 0.5
invoke GameView.ClickLoseViewBtn
until screen LoseView 10
wait 8
press LoseView.tryAgainBtn
until scene 20
wait 1
"""
START_MONEY = 150
NOBODY = 65534


def rows_of(path):
    db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
    try:
        assert db.execute("PRAGMA integrity_check").fetchone()[0] == "ok"
        return dict(db.execute("SELECT key, value FROM prefs"))
    finally:
        db.close()


def trace_of(path):
    with open(path) as f:
        return [json.loads(line) for line in f if line.strip()]


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def make_store(work, name):
    """A store the game made, with coins to spend."""
    data = os.path.join(work, name)
    made = subprocess.run([GAME, "--headless", "--assets", ASSETS, "--data-dir", data, "--seconds", "1", "--level", "2",
                           "--clock", "1700000000"], capture_output=True, text=True, timeout=120)
    assert made.returncode == 0, made.stderr
    db = sqlite3.connect(os.path.join(data, "prefs.sqlite3"))
    with db:
        db.execute("INSERT INTO prefs VALUES ('PREF_ALL_MONEY_COUNT', 'int', ?)", (START_MONEY,))
    db.close()
    return data


def no_half_values(before, after, records):
    """Each stored value is the one from before or one whose write returned saved."""
    saved = {}
    for r in records:
        if r["kind"] == "prefs" and r["saved"]:
            saved.setdefault(r["key"], []).append(r["value"])
    problems = []
    for key in set(before) | set(after):
        if after.get(key) != before.get(key) and after.get(key) not in saved.get(key, []):
            problems.append("%s holds %r, neither %r from before nor a saved write" % (
                key, after.get(key), before.get(key)))
    return problems


def played(state, records):
    """The run kept playing: both payouts are in the game's own count of its coins."""
    problems = []
    # 150 coins buy upgrade 0 for 100; the win pays 60, too little for the next level at 120; the
    # loss pays 20.
    paid = START_MONEY - 100 + 60 + 20
    if state["money"] != paid or state["prefs"].get("PREF_UpgradeLevel_0") != 2:
        problems.append("the game counts %s coins and upgrade level %s, expected %d and 2" % (
            state["money"], state["prefs"].get("PREF_UpgradeLevel_0"), paid))
    if not [r for r in records if r["kind"] == "scene"][2:]:
        problems.append("fewer than three scene loads")
    return problems


def read_only(work, script):
    data = make_store(work, "read-only")
    store = os.path.join(data, "prefs.sqlite3")
    before, stored = rows_of(store), digest(store)
    listing = sorted(os.listdir(data))
    os.chmod(store, 0o444)
    os.chmod(data, 0o555)
    prefix = []
    if os.geteuid() == 0:
        # Permissions do not hold for root; the run is the unprivileged user's.
        if not shutil.which("setpriv"):
            return None, "setpriv is missing, and permissions do not hold for root"
        prefix = ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups", "--"]
    out = os.path.join(work, "out-read-only")
    os.mkdir(out)
    os.chmod(out, 0o777)
    trace, state = os.path.join(out, "t.jsonl"), os.path.join(out, "s.json")
    run = subprocess.run(prefix + [GAME, "--headless", "--assets", ASSETS, "--data-dir", data, "--script", script,
                                   "--clock", "1700000000", "--trace", trace, "--state", state],
                         capture_output=True, text=True, timeout=300)
    os.chmod(data, 0o755)
    os.chmod(store, 0o644)
    problems = []
    if run.returncode != 0:
        return ["exit %d: %s" % (run.returncode, run.stderr.strip())], None
    if "opened read-only" not in run.stderr or "will not be saved" not in run.stderr:
        problems.append("the game did not say the store is read-only: %r" % run.stderr)
    records = trace_of(trace)
    with open(state) as f:
        snapshot = json.load(f)
    problems += played(snapshot, records)
    if not any(r["kind"] == "log" and "cannot save" in r["text"] for r in records):
        problems.append("no log line says a value cannot be saved")
    if digest(store) != stored or sorted(os.listdir(data)) != listing:
        problems.append("the read-only store was changed: %s" % sorted(os.listdir(data)))
    problems += no_half_values(before, rows_of(store), records)
    return problems, None


def play_on_full_disk(work, name, script, room_kib):
    """Plays the rounds on a copy of a store in a 256 KiB tmpfs of its own (a mount namespace)
    filled to leave room_kib free. Returns (exit problem or None, store rows before, trace records,
    state, store rows after, stderr)."""
    data = make_store(work, name + "-source")
    before = rows_of(os.path.join(data, "prefs.sqlite3"))
    disk = os.path.join(work, name)
    out = os.path.join(work, "out-" + name)
    os.mkdir(disk)
    os.mkdir(out)
    trace, state = os.path.join(out, "t.jsonl"), os.path.join(out, "s.json")
    shell = """set -e
mount -t tmpfs -o size=256k shamble-full "$1"
cp "$2"/prefs.sqlite3 "$1"/
free=$(df -k --output=avail "$1" | tail -1)
dd if=/dev/zero of="$1"/filler bs=1024 count=$((free - $9)) 2>/dev/null || true
set +e
"$3" --headless --assets "$4" --data-dir "$1" --script "$5" --clock 1700000000 --trace "$6" --state "$7" 2>"$8"/stderr
status=$?
cp "$1"/prefs.sqlite3* "$8"/
exit $status
"""
    run = subprocess.run(["unshare", "--mount", "--propagation", "private", "sh", "-c", shell, "full", disk, data,
                          GAME, ASSETS, script, trace, state, out, str(room_kib)],
                         capture_output=True, text=True, timeout=300)
    with open(os.path.join(out, "stderr")) as f:
        stderr = f.read()
    if run.returncode != 0:
        return "exit %d: %s %s" % (run.returncode, run.stderr.strip(), stderr.strip()), before, [], {}, {}, stderr
    with open(state) as f:
        snapshot = json.load(f)
    return None, before, trace_of(trace), snapshot, rows_of(os.path.join(out, "prefs.sqlite3")), stderr


def full_disk(work, script):
    if os.geteuid() != 0 or not shutil.which("unshare"):
        return None, "needs root for a tmpfs of its own"
    # 40 KiB stay free once the store is in: room for SQLite's 32 KiB index beside it and a write
    # or two, then the disk is full.
    failed_run, before, records, snapshot, after, _ = play_on_full_disk(work, "full", script, 40)
    if failed_run:
        return [failed_run], None
    problems = played(snapshot, records)
    failed = [r for r in records if r["kind"] == "prefs" and not r["saved"]]
    if not failed:
        problems.append("no write failed: the disk was not full")
    if not any(r["kind"] == "log" and "cannot save" in r["text"] and "full" in r["text"] for r in records):
        problems.append("no log line says the disk is full")
    problems += no_half_values(before, after, records)
    return problems, None


def full_at_start(work, script):
    """A disk with no room at all beside an existing save: SQLite cannot make its index, yet the game
    starts, plays and says that progress cannot be saved until there is room."""
    if os.geteuid() != 0 or not shutil.which("unshare"):
        return None, "needs root for a tmpfs of its own"
    failed_run, before, records, snapshot, after, stderr = play_on_full_disk(work, "full-at-start", script, 0)
    if failed_run:
        return [failed_run], None
    problems = []
    if "the disk is full; progress cannot be saved until there is room" not in stderr:
        problems.append("the game did not say the disk is full: %r" % stderr)
    problems += played(snapshot, records)
    if after != before:
        problems.append("the save changed on a disk without room")
    return problems, None


def main():
    work = tempfile.mkdtemp(prefix="shamble-disk-")
    os.chmod(work, 0o755)
    script = os.path.join(work, "rounds.txt")
    with open(script, "w") as f:
        f.write(ROUNDS)
    failures = 0
    try:
        for name, case in (("read-only store", read_only), ("full disk", full_disk),
                           ("full disk at start", full_at_start)):
            problems, skipped = case(work, script)
            if skipped:
                print("skipped: %s: %s" % (name, skipped))
            elif problems:
                failures += 1
                print("FAIL: %s: %s" % (name, "; ".join(problems)))
            else:
                print("ok: %s: the game says so, keeps playing and leaves no half value" % name)
    finally:
        subprocess.run(["chmod", "-R", "u+w", work])
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
