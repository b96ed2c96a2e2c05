#!/usr/bin/env python3
"""Writes the game scene, the gate template and the five level maps with their gate values.

The files it writes are plain JSON that a level designer may edit by hand afterwards
(docs/levels.md has the format); this script is the quick way to lay out the parts that are
tedious by hand: the hundred formation points, the spawn points and the tracks.

    python3 tools/make_levels.py            # writes into assets/
"""
import json
import math
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

TRACK_WIDTH = 8.0
GROUND_COLOR = [0.55, 0.58, 0.62, 1]
WALL_COLOR = [0.35, 0.37, 0.42, 1]
ZOMBIE_COLOR = [0.45, 0.7, 0.35, 1]
LEADER_COLOR = [0.25, 0.55, 0.2, 1]
PERSON_COLOR = [0.95, 0.75, 0.55, 1]


def write(path, document):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as out:
        json.dump(document, out, indent=1, ensure_ascii=False)
        out.write("\n")


def r(v):
    return round(v, 3)


def box(name, center, size, color, layer="Default", renderer=True):
    components = [{"type": "BoxCollider", "size": [1, 1, 1]}]
    if renderer:
        components.append({"type": "MeshRenderer", "mesh": "Box", "color": color})
    return {"name": name, "layer": layer, "position": [r(c) for c in center], "scale": [r(s) for s in size],
            "components": components}


def member(name, active=True):
    """A crowd member: agent, animator, rigid body, capsule, its look."""
    return {
        "name": name,
        "tag": "Player",
        "layer": "Player",
        "active": active,
        "components": [
            {"type": "ZombieScript", "zombiesControl": "ZombiesControl"},
            {"type": "NavMeshAgent", "speed": 5, "acceleration": 20, "angularSpeed": 720, "stoppingDistance": 0.1,
             "radius": 0.3, "height": 1.8},
            {"type": "Animator", "cycleSeconds": 0.6},
            {"type": "Rigidbody", "isKinematic": True, "freezeRotation": True},
            {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.3, "height": 1.8},
            {"type": "MeshRenderer", "mesh": "Character", "color": ZOMBIE_COLOR},
        ],
    }


def formation_points():
    """A hundred points behind the leader, nearest first, 0.7 apart."""
    spots = []
    for row in range(14):
        for col in range(-6, 7):
            x = col * 0.7 + (0.35 if row % 2 else 0.0)
            z = -1.3 - row * 0.62
            spots.append((x, z))
    spots.sort(key=lambda p: (p[0] ** 2 + (p[1] + 0.6) ** 2, p[0]))
    return [{"name": "P%d" % i, "position": [r(x), 0, r(z)]} for i, (x, z) in enumerate(spots[:100])]


def spawn_points(count):
    """Where the starting crowd stands, behind the leader's start, nearest first."""
    spots = []
    for row in range(12):
        for col in range(-4, 5):
            spots.append((col * 0.75, -1.2 - row * 0.75))
    spots.sort(key=lambda p: (p[0] ** 2 + (p[1] + 0.5) ** 2, p[0]))
    return [{"name": "S%d" % i, "position": [r(x), 0, r(z)]} for i, (x, z) in enumerate(spots[:count])]


def ui_objects():
    """The screens' objects of the scene (the "Canvas" with the home screen, and whatever else the
    screens need at the scene's top level), kept in tools/scene_ui.json by the screens' owners."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "scene_ui.json")
    if not os.path.exists(path):
        return [{"name": "Canvas", "layer": "UI", "children": [{"name": "HomeView"}]}]
    with open(path, encoding="utf-8") as source:
        return json.load(source)


def scene():
    objects = [
        {"name": "GlobalTouchManager", "components": [{"type": "GlobalTouchManager3"}]},
        {"name": "CameraRig", "components": [{"type": "FollowPointsScript", "targetPoint": "Player"}],
         "children": [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 13, -9], "rotation": [52, 0, 0],
                       "components": [{"type": "Camera", "fieldOfView": 55}]}]},
        {"name": "MainContainer", "components": [
            {"type": "MainGameController", "mainGenerator": "MainContainer", "titleCursorScript": "CountLabel",
             "myPlayerControl": "Player", "zombiePoints": "SpawnPoints", "zombieParent": "Zombies",
             "zombiesControl": "ZombiesControl"},
            {"type": "MainGenerator", "zombieTemplate": "ZombieTemplate", "zombieContainer": "Zombies"},
        ]},
        {"name": "Player", "layer": "Leader", "position": [0, 0, 0], "components": [
            {"type": "Rigidbody", "mass": 70, "freezeRotation": True},
            {"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.4, "height": 2},
            {"type": "Animator", "cycleSeconds": 0.6},
            {"type": "MyCharacterController", "zombiesControl": "ZombiesControl", "myPlayerControl": "Player",
             "speed": 6},
            {"type": "MyPlayerControl", "mainGenerator": "MainContainer", "zombiesControl": "ZombiesControl",
             "titleCursorScript": "CountLabel"},
            {"type": "MeshRenderer", "mesh": "Character", "color": LEADER_COLOR, "size": [1.15, 1.15, 1.15]},
        ]},
        {"name": "FormationPoints", "components": [{"type": "FollowPointsScript", "targetPoint": "Player"}],
         "children": formation_points()},
        {"name": "SpawnPoints", "children": spawn_points(60)},
        {"name": "Zombies", "children": [dict(member("Zombie"), position=[0, 0, -1.2])]},
        member("ZombieTemplate", active=False),
        {"name": "ZombiesControl", "components": [
            {"type": "ZombiesControl", "points": "FormationPoints", "zombieParent": "Zombies",
             "myCharacter": "Player", "titleCursorScript": "CountLabel", "myPlayerControl": "Player"}]},
        {"name": "CountLabel", "components": [
            {"type": "TitleCursorScript", "zombiesParent": "Zombies", "textMesh": "CountLabel/Body/Text",
             "zombiesControl": "ZombiesControl"}],
         "children": [{"name": "Body", "children": [
             {"name": "Text", "components": [{"type": "TextMesh", "text": "1", "characterSize": 1.2,
                                              "color": [1, 1, 1, 1]}]}]}]},
    ]
    objects.extend(ui_objects())
    write("Scene/MyGame.json", {"objects": objects})


def gate_template():
    write("Prefab/CircleZone.json", {
        "name": "CircleZone",
        "active": False,
        "components": [{"type": "ZoneNodeScript", "textMesh": "CircleZone/Label"}],
        "children": [
            {"name": "Trigger", "tag": "Zone", "position": [0, 1.5, 0], "scale": [2.8, 3, 0.5], "components": [
                {"type": "BoxCollider", "isTrigger": True},
                {"type": "MeshRenderer", "mesh": "Box", "color": [0.25, 0.6, 1.0, 0.45]}]},
            {"name": "Label", "position": [0, 2.2, -0.3], "components": [
                {"type": "TextMesh", "text": "+0", "characterSize": 1.3, "color": [1, 1, 1, 1]}]},
        ],
    })


# The five levels: length, gate rows (z of each pair of gate points), gate values, bystanders.
LEVELS = {
    1: {"length": 70, "rows": [14, 30, 46],
        "values": [("Add", 5), ("Minus", 2), ("Multi", 2), ("Add", 3), ("Add", 4), ("Divide", 2)],
        "people": [(-2.5, 22), (2.5, 24), (0, 38), (-1, 54), (1.5, 56)]},
    2: {"length": 85, "rows": [14, 30, 46, 62],
        "values": [("Add", 4), ("Divide", 2), ("Multi", 2), ("Minus", 3), ("Add", 6), ("Add", 2), ("Multi", 3),
                   ("Minus", 4)],
        "people": [(-2, 21), (2, 23), (-3, 37), (3, 39), (0, 53), (-1.5, 70)]},
    3: {"length": 100, "rows": [14, 30, 46, 62, 78],
        "values": [("Add", 5), ("Minus", 3), ("Multi", 2), ("Divide", 2), ("Add", 8), ("Add", 3), ("Multi", 2),
                   ("Minus", 5), ("Add", 6), ("Divide", 3)],
        "people": [(-2, 21), (2, 22), (-3, 38), (2.5, 54), (0, 55), (-1.5, 70), (1.5, 86)]},
    4: {"length": 115, "rows": [14, 30, 46, 62, 78, 94],
        "values": [("Add", 4), ("Divide", 2), ("Multi", 3), ("Minus", 4), ("Add", 5), ("Minus", 6), ("Multi", 2),
                   ("Divide", 2), ("Add", 10), ("Minus", 5), ("Add", 6), ("Add", 2)],
        "people": [(-2, 21), (2, 22), (0, 38), (-2.5, 54), (2.5, 70), (-1, 86), (1, 102)]},
    5: {"length": 130, "rows": [14, 30, 46, 62, 78, 94, 110],
        "values": [("Add", 5), ("Minus", 5), ("Multi", 2), ("Divide", 3), ("Add", 6), ("Minus", 4), ("Multi", 3),
                   ("Divide", 2), ("Add", 8), ("Minus", 8), ("Multi", 2), ("Add", 4), ("Add", 10), ("Divide", 2)],
        "people": [(-2, 21), (2, 22), (-3, 38), (3, 39), (0, 54), (-1.5, 70), (1.5, 86), (0, 102), (-2, 118)]},
}


def level_map(number, spec):
    name = "Map_%d" % number
    length = spec["length"]
    half = TRACK_WIDTH / 2
    start = -12.0
    ground = [box("Track", (0, -0.5, (start + length) / 2), (TRACK_WIDTH, 1, length - start), GROUND_COLOR)]
    walls = [
        box("WallLeft", (-half - 0.25, 0.5, (start + length) / 2), (0.5, 1, length - start), WALL_COLOR,
            layer="Ignore Raycast"),
        box("WallRight", (half + 0.25, 0.5, (start + length) / 2), (0.5, 1, length - start), WALL_COLOR,
            layer="Ignore Raycast"),
        box("WallBack", (0, 0.5, start - 0.25), (TRACK_WIDTH + 1, 1, 0.5), WALL_COLOR, layer="Ignore Raycast"),
        box("WallFront", (0, 0.5, length + 0.25), (TRACK_WIDTH + 1, 1, 0.5), WALL_COLOR, layer="Ignore Raycast"),
    ]
    gate_points = []
    for z in spec["rows"]:
        gate_points.append({"name": "G%d" % len(gate_points), "position": [-1.9, 0, z]})
        gate_points.append({"name": "G%d" % len(gate_points), "position": [1.9, 0, z]})
    people = []
    for i, (x, z) in enumerate(spec["people"]):
        people.append({"name": "Person%d" % i, "tag": "People", "position": [x, 0, z], "components": [
            {"type": "SphereCollider", "isTrigger": True, "center": [0, 0.9, 0], "radius": 0.6},
            {"type": "MeshRenderer", "mesh": "Character", "color": PERSON_COLOR}]})
    finish = {"name": "Finish", "tag": "Finish", "position": [0, 1.5, length - 4], "scale": [TRACK_WIDTH, 3, 1],
              "components": [{"type": "BoxCollider", "isTrigger": True},
                             {"type": "MeshRenderer", "mesh": "Box", "color": [1, 1, 1, 0.35]}]}
    write("Map/%s.json" % name, {
        "name": name,
        "components": [{"type": "NavMeshUpdateOnEnable", "m_NavMeshData": name + "/Ground"}],
        "children": [
            {"name": "Ground", "children": ground},
            {"name": "Walls", "children": walls},
            {"name": "GatePoints", "children": gate_points},
            {"name": "Gates", "components": [
                {"type": "MapScript", "zonePoints": name + "/GatePoints", "zoneParent": name + "/Gates"}]},
            {"name": "People", "children": people},
            finish,
        ],
    })
    write("Mapdata/MapData_%d.json" % number,
          {"zoneNode": [{"ChangeType": op, "number": n} for op, n in spec["values"]]})


def main():
    scene()
    gate_template()
    for number, spec in LEVELS.items():
        level_map(number, spec)
    return 0


if __name__ == "__main__":
    sys.exit(main())
