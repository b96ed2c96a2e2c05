#!/usr/bin/env python3
"""Recording and replaying as a careless user and a hostile recording would use them.

- --record refuses, with exit 2 and the path and the reason, every folder that could harm a
  save: one that is not empty (a `store` link to another save in it), a link, the data folder,
  a folder inside it or one that holds it, a file. The other save keeps its coins.
- The recording's store is one consistent file, even of a store whose last changes are still in
  its -wal journal; command.txt replays through a POSIX shell whatever the folder's name.
- A replay says first when the recording was made by another version or with other assets, and
  refuses then with --strict; it compares its trace with the recorded one and says where the two
  part (exit 3); it honours --seconds; an `invoke` of a recorded script is replayed.
- A broken recording (run.json a folder, bad numbers, a missing temporary folder, a store that
  holds a link) is exit 1 or 2 with the file and the reason, never a crash.

    recordings.py PATH/TO/shamble PATH/TO/assets
"""
import json
import os
import shlex
import shutil
import sqlite3
import subprocess
import sys
import tempfile

GAME, ASSETS = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
WORK = tempfile.mkdtemp(prefix="shamble-recordings-")
problems = []


def run(*args, env=None, **kwargs):
    return subprocess.run([GAME, "--assets", ASSETS] + list(args), capture_output=True, text=True,
                          timeout=300, env=env, **kwargs)


def check(name, ok, detail=""):
    if not ok:
        problems.append("%s: %s" % (name, detail))


def coins(folder):
    db = sqlite3.connect("file:%s/prefs.sqlite3?mode=ro" % folder, uri=True)
    try:
        row = db.execute("SELECT value FROM prefs WHERE key = 'PREF_ALL_MONEY_COUNT'").fetchone()
        return row[0] if row else None
    finally:
        db.close()


def save_with_coins(folder, amount):
    os.makedirs(folder, exist_ok=True)
    db = sqlite3.connect(os.path.join(folder, "prefs.sqlite3"))
    db.execute("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL "
               "CHECK (kind IN ('int', 'float', 'string')), value NOT NULL)")
    db.execute("INSERT OR REPLACE INTO prefs VALUES ('PREF_ALL_MONEY_COUNT', 'int', ?)", (amount,))
    db.commit()
    db.close()


def refusals():
    data = os.path.join(WORK, "data")
    other = os.path.join(WORK, "other")
    save_with_coins(data, 100)
    save_with_coins(other, 99999)

    linked = os.path.join(WORK, "linked")
    os.makedirs(linked)
    os.symlink(other, os.path.join(linked, "store"))
    empty = os.path.join(WORK, "empty")
    os.makedirs(empty)
    link = os.path.join(WORK, "link")
    os.symlink(empty, link)
    a_file = os.path.join(WORK, "a-file")
    open(a_file, "w").close()
    holder = os.path.join(WORK, "holder")
    cases = [
        # name, --data-dir, --record, what the message says
        ("a store link to another save", data, linked, "is not empty"),
        ("a link to an empty folder", data, link, "is a symbolic link"),
        ("the data folder itself", data, data, "is inside the data folder"),
        ("a folder in the data folder", data, os.path.join(data, "rec"), "is inside the data folder"),
        ("a folder that holds the data folder", os.path.join(holder, "d"), holder, "holds the data folder"),
        ("a file", data, a_file, "is not a folder"),
    ]
    for name, data_dir, record, reason in cases:
        result = run("--headless", "--data-dir", data_dir, "--autoplay", "--levels", "1", "--record", record)
        check("--record on " + name, result.returncode == 2 and record in result.stderr and reason in result.stderr,
              "status %d, %s" % (result.returncode, result.stderr.strip()))
    check("the other save", coins(other) == 99999, "has %s coins, not 99999" % coins(other))
    check("the data folder", sorted(os.listdir(data)) == ["prefs.sqlite3"], "holds %s" % os.listdir(data))
    check("the empty folder behind the link", os.listdir(empty) == [], "holds %s" % os.listdir(empty))


def snapshot_and_quoting():
    # A store whose last change is still in its -wal journal: a program holds it open.
    data = os.path.join(WORK, "live")
    save_with_coins(data, 10)
    db = sqlite3.connect(os.path.join(data, "prefs.sqlite3"))
    db.execute("PRAGMA journal_mode = WAL")
    db.execute("PRAGMA wal_autocheckpoint = 0")
    db.execute("UPDATE prefs SET value = 4321 WHERE key = 'PREF_ALL_MONEY_COUNT'")
    db.commit()
    record = os.path.join(WORK, "a rec 'quoted' $HOME")
    result = run("--headless", "--data-dir", data, "--seconds", "0.5", "--record", record, "--clock", "1700000000")
    db.close()
    check("recording a live store", result.returncode == 0, result.stderr.strip())
    store = os.path.join(record, "store")
    if os.path.isdir(store):
        check("the recorded store", sorted(os.listdir(store)) == ["prefs.sqlite3"],
              "holds %s, not one file" % os.listdir(store))
        db = sqlite3.connect("file:%s/prefs.sqlite3?immutable=1" % store, uri=True)
        value = db.execute("SELECT value FROM prefs WHERE key = 'PREF_ALL_MONEY_COUNT'").fetchone()
        db.close()
        check("the recorded store on its own", value == (4321,), "reads %s coins, not 4321" % (value,))
    words = shlex.split(open(os.path.join(record, "command.txt")).read())
    check("command.txt", words[:3] == ["shamble", "--replay", record], "reads %s" % words)
    result = run(*words[1:3], cwd=WORK)
    check("command.txt's replay", result.returncode == 0 and "the replay matches the recording" in result.stderr,
          "status %d, %s" % (result.returncode, result.stderr.strip()))


def replays():
    data = os.path.join(WORK, "play")
    run("--headless", "--data-dir", data, "--autoplay", "--levels", "1")
    script = os.path.join(WORK, "play.txt")
    with open(script, "w") as out:
        out.write("wait 0.5\npress HomeView.startBtn\nkey right down\nwait 0.5\nkey release\nscreen 600 1000\n"
                  "wait 0.5\ninvoke GameView.ClickLoseViewBtn\nwait 1\n")
    record = os.path.join(WORK, "replayed")
    # The trace of the recorded run inside the recording folder, as the README shows it.
    recorded = run("--headless", "--data-dir", data, "--script", script, "--record", record,
                   "--state", os.path.join(WORK, "s0.json"), "--trace", os.path.join(record, "trace.jsonl"))
    check("the recorded run", recorded.returncode == 0, recorded.stderr.strip())
    lines = open(os.path.join(record, "script.txt")).read().splitlines()
    for line in ("call GameView.ClickLoseViewBtn", "key right down", "key release", "screen 600 1000"):
        check("the recorded script", line in lines, "has no line " + line)
    result = run("--replay", record, "--state", os.path.join(WORK, "s1.json"))
    same = open(os.path.join(WORK, "s0.json")).read() == open(os.path.join(WORK, "s1.json")).read()
    check("the replay", result.returncode == 0 and same and
          result.stderr.strip().endswith("the replay matches the recording (%d trace records)" %
                                         len(open(os.path.join(record, "recorded-trace.jsonl")).readlines())),
          "status %d, same state %s, %s" % (result.returncode, same, result.stderr.strip()))

    # --seconds cuts the replay short: it ends before the recording, which it says.
    result = run("--replay", record, "--seconds", "0.25", "--state", os.path.join(WORK, "s2.json"))
    state = json.load(open(os.path.join(WORK, "s2.json"))) if os.path.exists(os.path.join(WORK, "s2.json")) else {"time": None}
    check("--seconds with --replay", result.returncode == 3 and state["time"] is not None and abs(state["time"] - 0.25) < 0.02 and
          "the replay ended before the recording" in result.stderr,
          "status %d, time %s, %s" % (result.returncode, state["time"], result.stderr.strip()))

    # Another version, other assets.
    settings = json.load(open(os.path.join(record, "run.json")))
    other = os.path.join(WORK, "other-version")
    shutil.copytree(record, other)
    json.dump(dict(settings, version="0.0.1"), open(os.path.join(other, "run.json"), "w"))
    result = run("--replay", other)
    first = result.stderr.splitlines()[0] if result.stderr else ""
    check("another version", "was made by version 0.0.1, this is" in first, "first line: " + first)
    result = run("--replay", other, "--strict")
    check("another version with --strict", result.returncode == 2 and "--strict" in result.stderr,
          "status %d, %s" % (result.returncode, result.stderr.strip()))
    assets = os.path.join(WORK, "assets")
    shutil.copytree(ASSETS, assets)
    with open(os.path.join(assets, "extra.txt"), "w") as out:
        out.write("a changed resource\n")
    result = subprocess.run([GAME, "--assets", assets, "--replay", record], capture_output=True, text=True)
    first = result.stderr.splitlines()[0] if result.stderr else ""
    check("other assets", "was made with other assets" in first, "first line: " + first)
    result = subprocess.run([GAME, "--assets", assets, "--replay", record, "--strict"], capture_output=True, text=True)
    check("other assets with --strict", result.returncode == 2 and "was made with other assets" in result.stderr and
          "--strict" in result.stderr, "status %d, %s" % (result.returncode, result.stderr.strip()))

    # A replay that parts from the recording says where.
    parted = os.path.join(WORK, "parted")
    shutil.copytree(record, parted)
    path = os.path.join(parted, "recorded-trace.jsonl")
    if not os.path.exists(path):
        check("the recording", False, "holds no recorded-trace.jsonl")
        return record
    lines = open(path).read().splitlines()
    lines[3] = lines[3].replace('"frame":', '"frame": 1000 , "was":', 1)
    open(path, "w").write("\n".join(lines) + "\n")
    result = run("--replay", parted)
    check("a parted replay", result.returncode == 3 and "parts from the recording at trace record 4" in result.stderr,
          "status %d, %s" % (result.returncode, result.stderr.strip()))
    return record


def broken(record):
    def variant(name, change):
        folder = os.path.join(WORK, "broken-" + name)
        shutil.copytree(record, folder, symlinks=True)
        change(folder)
        return folder

    def run_json(**fields):
        def change(folder):
            settings = json.load(open(os.path.join(folder, "run.json")))
            settings.update(fields)
            json.dump(settings, open(os.path.join(folder, "run.json"), "w"))
        return change

    def as_folder(folder):
        os.remove(os.path.join(folder, "run.json"))
        os.makedirs(os.path.join(folder, "run.json"))

    def store_link(folder):
        os.symlink(os.path.join(WORK, "other", "prefs.sqlite3"), os.path.join(folder, "store", "extra"))

    cases = [
        # name, change, environment, status, what the message says
        ("run.json a folder", as_folder, None, 1, "run.json: is not a regular file"),
        ("fps 0", run_json(fps=0), None, 2, '--fps: "0" is not'),
        ("fps -60", run_json(fps=-60), None, 2, '--fps: "-60" is not'),
        ("fps 1e9", run_json(fps=1000000000), None, 2, '--fps: "1000000000" is not'),
        ("fps 1e30", run_json(fps=1e30), None, 2, '--fps: "1e+30" is not'),
        ("screen 0", run_json(screen=[0, 960]), None, 2, '--screen: "0x960" is not'),
        ("screen -5", run_json(screen=[540, -5]), None, 2, '--screen: "540x-5" is not'),
        ("screen 100000", run_json(screen=[100000, 960]), None, 2, '--screen: "100000x960" is not'),
        ("a level without a map", run_json(level=99), None, 2, '--level: "99" is not'),
        ("a clock that is text", run_json(clock="now"), None, 2, '"clock" is not'),
        ("a store holding a link", store_link, None, 2, "is a symbolic link"),
        ("a missing TMPDIR", lambda folder: None, dict(os.environ, TMPDIR=os.path.join(WORK, "nowhere")), 1,
         "no temporary folder"),
    ]
    for name, change, env, status, reason in cases:
        folder = variant(name.replace(" ", "-"), change)
        result = run("--replay", folder, env=env)
        check("a replay with " + name, result.returncode == status and reason in result.stderr,
              "status %d, %s" % (result.returncode, result.stderr.strip()))


try:
    refusals()
    snapshot_and_quoting()
    broken(replays())
finally:
    shutil.rmtree(WORK, ignore_errors=True)
if problems:
    print("FAIL:\n  " + "\n  ".join(problems))
    sys.exit(1)
print("ok: refused folders, a consistent store, quoted command, replay checks and broken recordings")
