#!/usr/bin/env python3
"""The messages of the common mistakes a level designer makes, from the real program.

Each case breaks one file of a copy of the assets (or the stored level), runs the game headless
and expects exit status 1, one line on standard error that names the file, the JSON pointer or
the line and column, and what is wrong, and a store left byte for byte as it was.

    loader_errors.py PATH/TO/shamble PATH/TO/assets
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


def named(children, name):
    """The index and the object of the child called name."""
    for i, child in enumerate(children):
        if child.get("name") == name:
            return i, child
    raise KeyError(name)


def door(document):
    """Map_1's first door: its pointer, its object path and its EnemyDoor component."""
    doors_at, doors = named(document["children"], "Doors")
    door_at, first = named(doors["children"], "Door0")
    pointer = "/children/%d/children/%d" % (doors_at, door_at)
    index = [c["type"] for c in first["components"]].index("EnemyDoor")
    return pointer + "/components/%d" % index, "Map_1/Doors/Door0", first["components"][index]


def missing_field(document):
    where, path, component = door(document)
    del component["textMesh"]
    return '%s: missing field "textMesh" of EnemyDoor (object %s)' % (where, path)


def wrong_type(document):
    where, path, component = door(document)
    component["healthCount"] = "12"
    return "%s/healthCount: expected an integer (object %s)" % (where, path)


def unknown_component(document):
    where, path, component = door(document)
    component["type"] = "EnemyDor"
    return '%s/type: unknown component type "EnemyDor" (object %s)' % (where, path)


def missing_object(document):
    where, path, component = door(document)
    component["textMesh"] = "Map_1/Doors/Door0/Lable"
    return '%s/textMesh: reference to a missing object "Map_1/Doors/Door0/Lable" (object %s)' % (where, path)


def no_building(document):
    at, _ = named(document["children"], "Building")
    del document["children"][at]
    return "/: the map has no building (an object with a ClimbBuildingScript); its level could never be won"


def no_finish(document):
    _, building = named(document["children"], "Building")
    at, _ = named(building["children"], "Finish")
    del building["children"][at]
    return '/: the map has no finish (an object tagged "Finish"); its level could never be won'


def no_rung(document):
    at, building = named(document["children"], "Building")
    index = [c["type"] for c in building["components"]].index("ClimbBuildingScript")
    building["components"][index]["positions"] = []
    return "/children/%d/components/%d/positions: the building has no rung; the crowd could never climb it" % (
        at, index)


def flat_ground(document):
    _, ground = named(document["children"], "Ground")
    ground["children"][0]["scale"][0] = 0
    index = [c["type"] for c in document["components"]].index("NavMeshUpdateOnEnable")
    return ("/components/%d: the walkable area of MainContainer/Map_1/Ground makes no navigation mesh: "
            "navigation mesh build: the walkable area has no width or no length (object Map_1)" % index)


def far_track(document):
    _, ground = named(document["children"], "Ground")
    ground["children"][0]["position"][0] = 1e7
    index = [c["type"] for c in document["components"]].index("NavMeshUpdateOnEnable")
    return ("/components/%d: the walkable area of MainContainer/Map_1/Ground makes no navigation mesh: "
            "navigation mesh build: the walkable area reaches x = 10000004, farther from the origin than the "
            "100000 units one mesh allows (object Map_1)" % index)


def gates(document):
    at, placer = named(document["children"], "Gates")
    return "/children/%d/components/0" % at, placer["components"][0]


def misspelt_gate_template(document):
    where, placer = gates(document)
    placer["zoneTemplate"] = "Prefab/CircleZon"
    return ("%s/zoneTemplate: Prefab/CircleZon.json: no such resource (looked for {assets}/Prefab/CircleZon.json)"
            " (object Map_1/Gates)" % where)


def misspelt_map_data(document):
    where, placer = gates(document)
    placer["mapData"] = "Mapdata/MapData_l"
    return ("%s/mapData: Mapdata/MapData_l.json: no such resource (looked for {assets}/Mapdata/MapData_l.json)"
            " (object Map_1/Gates)" % where)


def self_placing_gate(document):
    """A gate placer inside the gate template: every gate would place gates of its own. The map that
    names the template is the first file built that meets it, but the fault is the template's: the
    message names it and the placer in it, then where it was reached from."""
    document["components"].append({"type": "MapScript", "zonePoints": "CircleZone", "zoneParent": "CircleZone"})
    with open(os.path.join(ASSETS, "Map", "Map_1.json")) as f:
        where, _ = gates(json.load(f))
    return ("=Prefab/CircleZone.json: /components/%d: the template Prefab/CircleZone contains itself (Map/Map_1 -> "
            "Prefab/CircleZone -> Prefab/CircleZone): it would place copies of itself without end (reached from "
            "Map/Map_1.json: %s, object Map_1/Gates)" % (len(document["components"]) - 1, where))


def unknown_gate(document):
    document["zoneNode"][1]["ChangeType"] = "Plus"
    return "/zoneNode/1/ChangeType: expected one of Add, Multi, Minus, Divide"


def huge_gate(document):
    document["zoneNode"][0]["number"] = 18446744073709551615
    return "/zoneNode/0/number: expected a 32-bit integer"


def unknown_layer(document):
    at, player = named(document["objects"], "Player")
    player["layer"] = "Leaderr"
    return '/objects/%d/layer: unknown layer "Leaderr" (object Player)' % at


def misspelt_clip(document):
    at, helper = named(document["objects"], "AudioHelper")
    index = [c["type"] for c in helper["components"]].index("MyAudioHelper")
    helper["components"][index]["getCoin"] = "Sound/getCoiin"
    return ("/objects/%d/components/%d: Sound/getCoiin.wav: no such resource (looked for {assets}/Sound/getCoiin.wav)"
            " (object AudioHelper)" % (at, index))


# (what the designer did, the file, how it is broken, what the message says after "FILE: ")
EDITS = [
    ("a component without a field it needs", "Map/Map_1.json", missing_field),
    ("a field of the wrong type", "Map/Map_1.json", wrong_type),
    ("a misspelt component", "Map/Map_1.json", unknown_component),
    ("a reference to a missing object", "Map/Map_1.json", missing_object),
    ("a map without a building", "Map/Map_1.json", no_building),
    ("a map without a finish", "Map/Map_1.json", no_finish),
    ("a building without a rung", "Map/Map_1.json", no_rung),
    ("a ground without width", "Map/Map_1.json", flat_ground),
    ("a track far from the origin", "Map/Map_1.json", far_track),
    ("a misspelt gate template", "Map/Map_1.json", misspelt_gate_template),
    ("a misspelt map data path", "Map/Map_1.json", misspelt_map_data),
    ("a gate template that places copies of itself", "Prefab/CircleZone.json", self_placing_gate),
    ("a gate value of an unknown kind", "Mapdata/MapData_1.json", unknown_gate),
    ("a gate value beyond 32 bits", "Mapdata/MapData_1.json", huge_gate),
    ("a misspelt layer in the scene", "Scene/MyGame.json", unknown_layer),
    ("a misspelt sound clip in the scene", "Scene/MyGame.json", misspelt_clip),
]

# Broken as text: (what, the file, a function of the text, the whole expected message).
TEXT_EDITS = [
    ("a trailing comma", "Mapdata/MapData_1.json",
     lambda text: text.replace('"number": 5\n', '"number": 5,\n', 1),
     "Mapdata/MapData_1.json:6:3: syntax error while parsing object key - unexpected '}'; "
     "expected string literal"),
    ("a number too large for the game", "Map/Map_1.json",
     lambda text: text.replace('"healthCount": 12', '"healthCount": 1e999', 1), None),
]


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def write(store, key, value):
    """Stores an int as another client would, closing so that nothing stays in the journal."""
    db = sqlite3.connect(store)
    with db:
        db.execute("INSERT INTO prefs VALUES (?, 'int', ?) ON CONFLICT (key) DO UPDATE SET value = ?",
                   (key, value, value))
    db.close()


def run(assets, data, extra=()):
    return subprocess.run([GAME, "--headless", "--assets", assets, "--data-dir", data, "--seconds", "1",
                           "--clock", "1700000000"] + list(extra), capture_output=True, text=True, timeout=120)


def main():
    work = tempfile.mkdtemp(prefix="shamble-loader-errors-")
    failures = 0
    try:
        # A store the game made, with progress in it.
        base = os.path.join(work, "base")
        made = run(ASSETS, base)
        assert made.returncode == 0, made.stderr
        write(os.path.join(base, "prefs.sqlite3"), "PREF_ALL_MONEY_COUNT", 160)
        # (what, file, edit, text edit, message, extra arguments, bytes of the store instead of base's)
        cases = []
        for what, file, edit in EDITS:
            cases.append((what, file, edit, None, None, (), None))
        for what, file, edit, message in TEXT_EDITS:
            cases.append((what, file, None, edit, message, (), None))
        cases.append(("the map of the stored level is missing", None, None, None, None, (), None))
        # The assets are checked before the store is opened: an unreadable store stays where it is
        # (not moved aside), and --level is not written, not even for a level whose map is fine.
        cases.append(("a broken scene beside an unreadable store", "Scene/MyGame.json", unknown_layer, None, None,
                      (), b"not a store, " * 100))
        cases.append(("a broken map of another level with --level", "Map/Map_1.json", wrong_type, None, None,
                      ("--level", "3"), None))

        for number, (what, file, edit, text_edit, message, extra, store_bytes) in enumerate(cases):
            assets = os.path.join(work, "assets%d" % number)
            shutil.copytree(ASSETS, assets)
            data = os.path.join(work, "data%d" % number)
            shutil.copytree(base, data)
            store = os.path.join(data, "prefs.sqlite3")
            if store_bytes is not None:
                with open(store, "wb") as f:
                    f.write(store_bytes)
            if file and edit:
                with open(os.path.join(assets, file)) as f:
                    document = json.load(f)
                what_it_says = edit(document)
                # "=..." is the whole message, for a fault that another file reports.
                message = (what_it_says[1:] if what_it_says.startswith("=") else file + ": " + what_it_says).replace(
                    "{assets}", assets)
                with open(os.path.join(assets, file), "w") as f:
                    json.dump(document, f, indent=1)
            elif file and text_edit:
                with open(os.path.join(assets, file)) as f:
                    text = f.read()
                broken = text_edit(text)
                assert broken != text, what
                with open(os.path.join(assets, file), "w") as f:
                    f.write(broken)
                if message is None:
                    offset = broken.index("1e999") + len("1e999")
                    line = broken.count("\n", 0, offset) + 1
                    column = offset - (broken.rfind("\n", 0, offset) + 1)
                    message = "%s:%d:%d: number overflow parsing '1e999'" % (file, line, column)
            else:
                # The message names the map, not the store: a gap in the levels 1 to 5.
                write(store, "PREF_GAME_LEVEL", 3)
                os.remove(os.path.join(assets, "Map", "Map_3.json"))
                message = ("Map/Map_3.json: no such resource (looked for %s): the levels run from 1 to 5 "
                           "(Map/Map_5.json is there), each with a map and its map data"
                           % os.path.join(assets, "Map", "Map_3.json"))
            before = digest(store)
            result = run(assets, data, extra)
            got = result.stderr.strip()
            problems = []
            if result.returncode != 1:
                problems.append("exit %d, expected 1" % result.returncode)
            if got != "shamble: " + message:
                problems.append("message\n    got:      %s\n    expected: shamble: %s" % (got, message))
            if digest(store) != before or sorted(os.listdir(data)) != sorted(os.listdir(base)):
                problems.append("the store was touched: %s" % sorted(os.listdir(data)))
            if problems:
                failures += 1
                print("FAIL: %s: %s" % (what, "; ".join(problems)))
            else:
                print("ok: %s: %s" % (what, got))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
