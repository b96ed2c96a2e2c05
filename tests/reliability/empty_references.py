#!/usr/bin/env python3
"""Every object reference of the shipped scene, maps, templates and screens, emptied one at a time.

A reference is a component field whose value is the path of an object of the same file (or a list
of such paths; its first entry is emptied). Each case sets it to "" in a copy of the assets and
then runs the game, the built-in player through one level of the map that holds it, and the level
validator. The game must end in a working run (exit 0) or in a load error (exit 1) whose message
names the file and the emptied field's JSON pointer; the validator must end with 0 or 1, never a
crash, and report every field that the game refuses.

    empty_references.py PATH/TO/shamble PATH/TO/validate_levels PATH/TO/assets
"""
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile

GAME, VALIDATOR, ASSETS = sys.argv[1], sys.argv[2], sys.argv[3]
FOLDERS = ["Scene", "Map", "Prefab", "View"]
# The navigation test scene is not part of the game.
SKIP = {"Scene/NavTest.json"}


def object_paths(document):
    found = set()

    def walk(obj, prefix):
        path = prefix + obj.get("name", "")
        found.add(path)
        for child in obj.get("children", []):
            walk(child, path + "/")

    for obj in document["objects"] if "objects" in document else [document]:
        walk(obj, "")
    return found


def references(document):
    """(pointer of the field, pointer of what is emptied, component type, field) of each reference."""
    paths = object_paths(document)
    found = []

    def walk(obj, pointer):
        for i, component in enumerate(obj.get("components", [])):
            for key, value in component.items():
                if key == "type":
                    continue
                field = "%s/components/%d/%s" % (pointer, i, key)
                if isinstance(value, str) and value in paths:
                    found.append((field, field, component["type"], key))
                elif isinstance(value, list) and value and all(isinstance(v, str) and v in paths for v in value):
                    found.append((field, field + "/0", component["type"], key))
        for i, child in enumerate(obj.get("children", [])):
            walk(child, "%s/children/%d" % (pointer, i))

    if "objects" in document:
        for i, obj in enumerate(document["objects"]):
            walk(obj, "/objects/%d" % i)
    else:
        walk(document, "")
    return found


def empty(document, pointer):
    steps = [int(s) if s.isdigit() else s for s in pointer.lstrip("/").split("/")]
    node = document
    for step in steps[:-1]:
        node = node[step]
    node[steps[-1]] = ""


def crashed(result):
    text = result.stdout + result.stderr
    return result.returncode < 0 or result.returncode > 3 or "AddressSanitizer" in text or "runtime error:" in text


def run_case(work, number, file, field, emptied, type_, key):
    assets = os.path.join(work, "assets%d" % number)
    shutil.copytree(ASSETS, assets)
    with open(os.path.join(ASSETS, file)) as f:
        document = json.load(f)
    empty(document, emptied)
    with open(os.path.join(assets, file), "w") as f:
        json.dump(document, f, indent=1)
    command = [GAME, "--headless", "--assets", assets, "--data-dir", os.path.join(work, "data%d" % number),
               "--clock", "1700000000", "--autoplay", "--levels", "1", "--seconds", "150"]
    if file.startswith("Map/Map_"):
        command += ["--level", file[len("Map/Map_"):-len(".json")]]
    game = subprocess.run(command, capture_output=True, text=True, timeout=600)
    validator = subprocess.run([VALIDATOR, "--assets", assets], capture_output=True, text=True, timeout=600)
    shutil.rmtree(assets, ignore_errors=True)

    what = "%s %s (%s.%s)" % (file, emptied, type_, key)
    problems = []
    refused = False
    if crashed(game):
        problems.append("the game crashed (status %d): %s" % (game.returncode, game.stderr.strip()[-600:]))
    elif game.returncode == 1:
        refused = True
        # The message names the file and the field (a list entry's pointer starts with the field's).
        if not game.stderr.startswith("shamble: %s: %s" % (file, field)):
            problems.append("the game refused without naming the field: %s" % game.stderr.strip()[-600:])
    elif game.returncode != 0:
        problems.append("the game ended with status %d: %s" % (game.returncode, game.stderr.strip()[-600:]))
    if crashed(validator):
        problems.append("the validator crashed (status %d): %s" % (validator.returncode,
                                                                   (validator.stdout + validator.stderr)[-600:]))
    elif refused and (validator.returncode != 1 or "%s: %s" % (file, field) not in validator.stdout):
        problems.append("the validator passed a field the game refuses: %s" % validator.stdout.strip()[-600:])
    named = validator.returncode == 1 and "%s: %s" % (file, field) in validator.stdout
    # A screen the run never opens is only loaded by the validator.
    outcome = "refused" if refused else "played, the validator names it" if named else "played"
    return what, outcome, problems


def main():
    cases = []
    for folder in FOLDERS:
        for name in sorted(os.listdir(os.path.join(ASSETS, folder))):
            file = folder + "/" + name
            if not name.endswith(".json") or file in SKIP:
                continue
            with open(os.path.join(ASSETS, file)) as f:
                document = json.load(f)
            for field, emptied, type_, key in references(document):
                cases.append((file, field, emptied, type_, key))
    work = tempfile.mkdtemp(prefix="shamble-empty-references-")
    failures, counts = 0, {"refused": 0, "played, the validator names it": 0, "played": 0}
    try:
        jobs = max(1, min(6, (os.cpu_count() or 2) // 2))
        with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
            futures = [pool.submit(run_case, work, n, *case) for n, case in enumerate(cases)]
            for future in futures:
                what, outcome, problems = future.result()
                counts[outcome] += 1
                if problems:
                    failures += 1
                    print("FAIL: %s: %s" % (what, "; ".join(problems)))
                else:
                    print("ok: %s: %s" % (what, outcome))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("%d references: %d refused with their file and pointer, %d played and named by the validator, "
          "%d played, %d failed" % (len(cases), counts["refused"], counts["played, the validator names it"],
                                    counts["played"], failures))
    return 1 if failures or not cases else 0


if __name__ == "__main__":
    sys.exit(main())
