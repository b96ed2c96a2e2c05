#!/usr/bin/env python3
"""The order of a frame is the game's, not the scene file's: a copy of the shipped assets whose
game scene lists the touch hub last, and then the lead character after the crowd too, plays
the built-in player's two levels to the very trace of the shipped scene.

    scene_order.py PATH/TO/shamble ASSETS
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

GAME, ASSETS = (os.path.abspath(path) for path in sys.argv[1:3])
failures = []


def trace(work, assets, name):
    out = os.path.join(work, name + ".jsonl")
    run = subprocess.run([GAME, "--headless", "--clock", "1700000000", "--assets", assets, "--data-dir",
                          os.path.join(work, name), "--autoplay", "--levels", "2", "--seed", "4", "--trace", out],
                         capture_output=True, text=True, timeout=600, cwd=work)
    if run.returncode != 0:
        failures.append(name)
        print("FAIL: the " + name + " run exits " + str(run.returncode) + ":\n" + run.stderr)
        return None
    with open(out, encoding="utf-8") as f:
        return f.read()


def moved(scene, names):
    """The scene with the named root objects taken out and put at the end, in that order."""
    roots = scene["objects"]
    taken = [next(o for o in roots if o["name"] == name) for name in names]
    scene["objects"] = [o for o in roots if o["name"] not in names] + taken
    return scene


with tempfile.TemporaryDirectory(prefix="shamble-order-") as work:
    shipped = trace(work, ASSETS, "shipped")
    with open(os.path.join(ASSETS, "Scene", "MyGame.json"), encoding="utf-8") as f:
        original = json.load(f)
    cases = [("hub last", ["GlobalTouchManager"]),
             ("hub last, the leader after the crowd", ["Player", "GlobalTouchManager"])]
    for label, names in cases:
        assets = os.path.join(work, "assets-" + str(len(names)))
        shutil.copytree(ASSETS, assets)
        with open(os.path.join(assets, "Scene", "MyGame.json"), "w", encoding="utf-8") as f:
            json.dump(moved(json.loads(json.dumps(original)), names), f, indent=1)
        other = trace(work, assets, "moved-" + str(len(names)))
        if shipped is None or other is None:
            continue
        same = shipped == other
        detail = ""
        if not same:
            a, b = shipped.splitlines(), other.splitlines()
            line = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
            detail = "line %d of %d:\n%s\n%s" % (line + 1, len(a), (a + [""])[line][:300], (b + [""])[line][:300])
        print(("ok: " if same else "FAIL: ") + label + ": the same trace (" + str(len(shipped.splitlines())) +
              " lines)" + ("" if same else ", but they part at " + detail))
        if not same:
            failures.append(label)

sys.exit(1 if failures else 0)
