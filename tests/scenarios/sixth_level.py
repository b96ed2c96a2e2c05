#!/usr/bin/env python3
"""A level from data alone: a copy of the shipped assets with a sixth map and its gate values (a
copy of level 2 under the name Map_6) is a six-level game without a rebuild. The built-in player
plays 5 -> 6 -> 1, `--level 6` is taken and `--level 7` refused, the validator checks the sixth
level, and a gap in the levels (level 3's map gone) stops the game with the missing file's name.

    sixth_level.py PATH/TO/shamble PATH/TO/validate_levels ASSETS
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

GAME, VALIDATOR, ASSETS = (os.path.abspath(path) for path in sys.argv[1:4])
failures = []


def check(ok, what, detail=""):
    print(("ok: " if ok else "FAIL: ") + what + ("" if ok or not detail else ":\n" + detail))
    if not ok:
        failures.append(what)
    return ok


def game(work, *args):
    return subprocess.run([GAME, "--headless", "--clock", "1700000000", *args], capture_output=True, text=True,
                          timeout=600, cwd=work)


with tempfile.TemporaryDirectory(prefix="shamble-sixth-") as work:
    assets = os.path.join(work, "assets")
    shutil.copytree(ASSETS, assets)
    # The designer's two files: a map (level 2's, renamed throughout) and its gate values.
    with open(os.path.join(assets, "Map", "Map_2.json"), encoding="utf-8") as source:
        text = source.read().replace("Map_2", "Map_6")
    with open(os.path.join(assets, "Map", "Map_6.json"), "w", encoding="utf-8") as out:
        out.write(text)
    shutil.copy(os.path.join(assets, "Mapdata", "MapData_2.json"), os.path.join(assets, "Mapdata", "MapData_6.json"))

    state = os.path.join(work, "state.json")
    played = game(work, "--assets", assets, "--data-dir", os.path.join(work, "d"), "--level", "5", "--autoplay",
                  "--levels", "3", "--state", state)
    if check(played.returncode == 0, "the built-in player plays the six-level assets", played.stderr):
        with open(state, encoding="utf-8") as f:
            snapshot = json.load(f)
        runs = [(run["level"], run["won"]) for run in snapshot["autoplay"]]
        check(runs == [(5, True), (6, True), (1, True)], "levels 5, 6 and 1 are played and won, in that order",
              str(runs))
        check(snapshot["level"] == 2, "the counter goes on to level 2", str(snapshot["level"]))

    sixth = game(work, "--assets", assets, "--data-dir", os.path.join(work, "d6"), "--level", "6", "--seconds", "1",
                 "--state", state)
    check(sixth.returncode == 0, "--level 6 is a level of these assets", sixth.stderr)
    seventh = game(work, "--assets", assets, "--data-dir", os.path.join(work, "d7"), "--level", "7", "--seconds", "1")
    check(seventh.returncode == 2 and '--level: "7" is not a level from 1 to 6' in seventh.stderr,
          "--level 7 is refused with the assets' count", seventh.stderr)
    check(not os.path.exists(os.path.join(work, "d7", "prefs.sqlite3")), "a refused --level opens no store")

    validated = subprocess.run([VALIDATOR, "--assets", assets, "--levels-played", "20"], capture_output=True,
                               text=True, timeout=600)
    check(validated.returncode == 0 and "is fine" in validated.stdout, "the validator passes the sixth level",
          validated.stdout + validated.stderr)

    # A gap: the levels are 1 to 6, and level 3's map is gone.
    os.remove(os.path.join(assets, "Map", "Map_3.json"))
    gap = game(work, "--assets", assets, "--data-dir", os.path.join(work, "dg"), "--seconds", "1")
    check(gap.returncode == 1 and "Map/Map_3.json: no such resource" in gap.stderr
          and "the levels run from 1 to 6" in gap.stderr, "a gap in the levels names the missing map", gap.stderr)
    check(not os.path.exists(os.path.join(work, "dg", "prefs.sqlite3")), "a gap stops the game before its store")

if failures:
    print("%d failed" % len(failures))
    sys.exit(1)
