#!/usr/bin/env python3
"""Writes the game scene, the gate template and the five level maps with their gate values.

The files it writes are plain JSON that a level designer may edit by hand afterwards
(docs/levels.md has the format); this script is the quick way to lay out the parts that are
tedious by hand: the hundred formation points, the spawn points and the tracks.

    python3 tools/make_levels.py            # writes into assets/
    python3 tools/make_levels.py --out DIR  # writes into DIR
    python3 tools/make_levels.py --force    # overwrites files edited by hand as well

A file edited by hand is never overwritten without --force: the script keeps the hashes of what
it wrote last in OUT/.make_levels-stamp.json, and a file that is neither what it would write now
nor what it wrote last is a hand edit. Then it names those files and writes nothing (exit 1).
"""
import argparse
import hashlib
import json
import math
import os
import random
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"))

TRACK_WIDTH = 8.0
# A row of two gates spans the road from kerb to kerb: each gate's trigger is this wide and its
# middle stands GATE_X from the road's middle, so the two triggers reach the kerbs and leave a
# strip of ROW_DIVIDER in the middle, narrower than the lead character (0.8 across) and filled by
# a post, so a run through a row always touches one gate and can never touch both.
GATE_WIDTH = 3.5
GATE_X = TRACK_WIDTH / 4 + 0.25
ROW_DIVIDER = TRACK_WIDTH - 2 * GATE_WIDTH
# The dark blocks along the top of a bad gate's frame.
GATE_WARNINGS = 5


def hexcolor(value, alpha=1.0):
    """A colour of docs/art.md ("#RRGGBB") as the scene's [r, g, b, a]."""
    value = value.lstrip("#")
    return [round(int(value[i:i + 2], 16) / 255.0, 3) for i in (0, 2, 4)] + [alpha]


# The palette of docs/art.md.
GROUND_COLOR = hexcolor("#5B6272")
WALL_COLOR = hexcolor("#4A505E")
VERGE_COLOR = hexcolor("#58A83D")
GRASS_COLOR = hexcolor("#6CBF4A")
MARKING_COLOR = hexcolor("#F2F2EC")
KERB_RED = hexcolor("#E5483F")
CHEQUER_DARK = hexcolor("#2B2F3A")
GOLD = hexcolor("#FFC928")
ZOMBIE_LOOK = {"color": hexcolor("#7A6E9E"), "skinColor": hexcolor("#7CC35B"), "legColor": hexcolor("#3D4A6B"),
               "eyeColor": hexcolor("#FFE14D"), "colorVariation": 0.8}
LEADER_LOOK = {"color": hexcolor("#FF8A1F"), "skinColor": hexcolor("#5FAE3E"), "legColor": hexcolor("#3D4A6B"),
               "eyeColor": hexcolor("#FFE14D")}
PERSON_SKINS = ["#F2C6A0", "#C98E63", "#8D5A3B"]
# The crowd's count: zombie green on a dark badge. A door's hits left: white on a red plate.
COUNT_COLOR = hexcolor("#B6F57A")
COUNT_BADGE = hexcolor("#1B1F2B", 0.92)
DOOR_COUNT_PLATE = hexcolor("#B3261E")
PERSON_SHIRTS = ["#FF5A5F", "#FFC928", "#4CC9F0", "#F72585"]
GUNMAN_LOOK = {"color": hexcolor("#2B2F3A"), "skinColor": hexcolor("#E0AC7E"), "legColor": hexcolor("#1E2129"),
               "eyeColor": hexcolor("#1A1C22")}


# The files of this run, by path below the output folder: written together at the end, or not at all.
OUTPUT = {}
# The record of what the script wrote last, in the output folder (never installed).
STAMP = ".make_levels-stamp.json"


def write(path, document):
    OUTPUT[path] = (json.dumps(document, indent=1, ensure_ascii=False) + "\n").encode("utf-8")


def digest(data):
    return hashlib.sha256(data).hexdigest()


def edited_by_hand(out_dir):
    """The files of OUTPUT that exist in out_dir as neither this run's text nor the last run's."""
    try:
        with open(os.path.join(out_dir, STAMP), encoding="utf-8") as source:
            written = json.load(source)
    except (OSError, ValueError):
        written = {}
    edited = []
    for path, data in sorted(OUTPUT.items()):
        try:
            with open(os.path.join(out_dir, path), "rb") as source:
                current = source.read()
        except FileNotFoundError:
            continue
        if current != data and written.get(path) != digest(current):
            edited.append(path)
    return edited


def write_all(out_dir):
    for path, data in sorted(OUTPUT.items()):
        full = os.path.join(out_dir, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as out:
            out.write(data)
    with open(os.path.join(out_dir, STAMP), "w", encoding="utf-8") as out:
        json.dump({path: digest(data) for path, data in sorted(OUTPUT.items())}, out, indent=1, sort_keys=True)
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
            dict({"type": "MeshRenderer", "mesh": "Character"}, **ZOMBIE_LOOK),
        ],
    }


def prop(name, center, size, color, mesh="Box", rotation=None):
    """Scenery: a shape and nothing else (no collider), so it never touches play."""
    obj = {"name": name, "position": [r(c) for c in center], "scale": [r(s) for s in size],
           "components": [{"type": "MeshRenderer", "mesh": mesh, "color": color}]}
    if rotation:
        obj["rotation"] = rotation
    return obj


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
        {"name": "GlobalTouchManager", "components": [{"type": "GlobalTouchManager3",
                                                        "selectedCam": "CameraRig/Main Camera"}]},
        # An orthographic camera placed every frame by its rig (docs/art.md: the road centred, the
        # crowd's back above the bottom edge, the track ahead; the side view at the building); a
        # pinch changes its orthographic size (4 to 12 once pinched). The sky is a backdrop the
        # rig keeps where the ground meets the top of the view.
        {"name": "CameraRig", "components": [
            {"type": "CameraRigScript", "leader": "Player", "zombiesControl": "ZombiesControl",
             "cameraView": "CameraRig/Main Camera", "sky": "CameraRig/Main Camera/Sky"}],
         "children": [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 14, -4.5], "rotation": [52, 0, 0],
                       "components": [{"type": "Camera", "orthographic": True, "orthographicSize": 10,
                                       "nearClipPlane": 0.3, "farClipPlane": 200,
                                       "backgroundColor": GRASS_COLOR}],
                       "children": [{"name": "Sky", "position": [0, 8, 24], "children": [
                           prop("Haze", (0, 0.25, 0), (90, 1.6, 1), hexcolor("#D9F1FF"), mesh="Quad"),
                           prop("Middle", (0, 2.55, 0.05), (90, 3.0, 1), hexcolor("#86CBF7"), mesh="Quad"),
                           prop("Top", (0, 14.05, 0.1), (90, 20.0, 1), hexcolor("#4DA8EE"), mesh="Quad")]}]}]},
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
            dict({"type": "MeshRenderer", "mesh": "Character", "size": [1.3, 1.3, 1.3]}, **LEADER_LOOK),
        ],
         # A yellow cap with a brim, on the leader's head.
         "children": [prop("Cap", (0, 2.47, 0.1), (0.64, 0.16, 0.64), GOLD),
                      prop("Brim", (0, 2.41, 0.5), (0.6, 0.06, 0.3), GOLD)]},
        {"name": "FormationPoints", "components": [{"type": "FollowPointsScript", "targetPoint": "Player"}],
         "children": formation_points()},
        {"name": "SpawnPoints", "children": spawn_points(60)},
        {"name": "Zombies", "children": [dict(member("Zombie"), position=[0, 0, -1.2])]},
        member("ZombieTemplate", active=False),
        {"name": "ZombiesControl", "components": [
            {"type": "ZombiesControl", "points": "FormationPoints", "zombieParent": "Zombies",
             "myCharacter": "Player", "titleCursorScript": "CountLabel", "myPlayerControl": "Player"}]},
        # The count: a big bold number on a dark badge over the crowd's middle, in the crowd's
        # green, kept on screen and clear of the doors' and gates' numbers.
        {"name": "CountLabel", "components": [
            {"type": "TitleCursorScript", "zombiesParent": "Zombies", "textMesh": "CountLabel/Body/Text",
             "zombiesControl": "ZombiesControl"}],
         "children": [{"name": "Body", "components": [{"type": "CountLabelAnchor", "zombiesControl": "ZombiesControl",
                                                      "height": 3.6}],
                       "children": [
             {"name": "Text", "components": [{"type": "TextMesh", "text": "1", "characterSize": 1.5,
                                              "color": COUNT_COLOR, "bold": True,
                                              "badgeColor": COUNT_BADGE, "badgeSprite": "Sprite/UI/Button",
                                              "keepOnScreen": True, "keepClear": True}]}]}]},
    ]
    objects.extend(ui_objects())
    write("Scene/MyGame.json", {"objects": objects})


def gate_template():
    """A gate: a see-through panel (the trigger) in a solid frame, a big outlined number, and a
    flash that its look plays when the leader passes. The colours come from the operation
    (GateLook): the panel's and frame's colours here are only their alphas."""
    frame = lambda name, position, scale: {
        "name": name, "position": position, "scale": scale,
        "components": [{"type": "MeshRenderer", "mesh": "Box", "color": [1, 1, 1, 1]}]}
    write("Prefab/CircleZone.json", {
        "name": "CircleZone",
        "active": False,
        "components": [{"type": "ZoneNodeScript", "textMesh": "CircleZone/Label"},
                       {"type": "GateLook", "zone": "CircleZone", "trigger": "CircleZone/Trigger",
                        "panels": ["CircleZone/Trigger"],
                        "frames": ["CircleZone/PostLeft", "CircleZone/PostRight", "CircleZone/Top"],
                        "flash": "CircleZone/Flash",
                        "warnings": ["CircleZone/Warn%d" % k for k in range(GATE_WARNINGS)]}],
        "children": [
            {"name": "Trigger", "tag": "Zone", "position": [0, 1.5, 0], "scale": [GATE_WIDTH, 3, 0.5], "components": [
                {"type": "BoxCollider", "isTrigger": True},
                {"type": "MeshRenderer", "mesh": "Box", "color": [1, 1, 1, 0.78]}]},
            frame("PostLeft", [-GATE_WIDTH / 2 - 0.12, 1.6, 0], [0.24, 3.2, 0.62]),
            frame("PostRight", [GATE_WIDTH / 2 + 0.12, 1.6, 0], [0.24, 3.2, 0.62]),
            frame("Top", [0, 3.2, 0], [GATE_WIDTH + 0.46, 0.34, 0.62]),
            {"name": "Label", "position": [0, 1.9, -0.4], "components": [
                {"type": "TextMesh", "text": "+0", "characterSize": 1.75, "color": [1, 1, 1, 1], "bold": True,
                 "outlineColor": hexcolor("#10131A")}]},
        ] + [
            # Dark blocks along the top of the frame of a bad gate (GateLook shows them): a striped
            # top that tells a bad gate from a good one without its colour.
            {"name": "Warn%d" % k, "active": False,
             "position": [r((k - (GATE_WARNINGS - 1) / 2) * (GATE_WIDTH + 0.2) / GATE_WARNINGS), 3.2, -0.02],
             "scale": [0.36, 0.36, 0.66],
             "components": [{"type": "MeshRenderer", "mesh": "Box", "color": hexcolor("#10131A")}]}
            for k in range(GATE_WARNINGS)
        ] + [
            {"name": "Flash", "active": False, "position": [0, 1.5, 0], "scale": [GATE_WIDTH + 0.1, 3.1, 0.4], "components": [
                {"type": "MeshRenderer", "mesh": "Box", "color": [1, 1, 1, 0.7]}]},
        ],
    })


# The five levels: gate rows (z of each pair of gate points), gate values, bystanders, gunmen
# (side, z), doors (z, hits), the building's front (z) and its rungs (one per unit of height).
LEVELS = {
    1: {"building": 78, "rows": [14, 30, 46], "rungs": 5,
        "values": [("Add", 5), ("Add", 3), ("Multi", 2), ("Add", 4), ("Add", 6), ("Add", 3)],
        "people": [(-2, 22), (2, 24), (0, 38), (-1.9, 40), (1.9, 40), (-1.9, 54), (1.9, 56)],
        "gunmen": [(1, 68)], "doors": [(60, 12)]},
    2: {"building": 96, "rows": [14, 30, 46, 62], "rungs": 6,
        "values": [("Multi", 2), ("Add", 4), ("Add", 6), ("Add", 3), ("Multi", 3), ("Add", 5), ("Minus", 3),
                   ("Divide", 2)],
        "people": [(0, 8), (-2, 21), (2, 23), (0, 26), (-3, 37), (3, 39), (0, 56), (-1.5, 80)],
        "gunmen": [(-1, 72), (1, 84)], "doors": [(52, 15)]},
    3: {"building": 112, "rows": [14, 30, 46, 62, 78], "rungs": 7,
        "values": [("Add", 5), ("Multi", 2), ("Add", 8), ("Add", 4), ("Multi", 2), ("Add", 6), ("Multi", 3),
                   ("Minus", 3), ("Divide", 2), ("Minus", 5)],
        "people": [(0, 8), (-2, 21), (2, 22), (-3, 40), (2.5, 54), (0, 57), (-1.5, 86), (1.5, 102)],
        "gunmen": [(-1, 68), (1, 68), (-1, 100), (1, 100)], "doors": [(52, 10), (90, 25)]},
    4: {"building": 128, "rows": [14, 30, 46, 62, 78, 94], "rungs": 13,
        "values": [("Add", 4), ("Multi", 3), ("Add", 5), ("Multi", 2), ("Add", 8), ("Add", 6), ("Multi", 2),
                   ("Add", 3), ("Multi", 2), ("Minus", 4), ("Minus", 6), ("Divide", 2)],
        "people": [(-2, 21), (0, 23), (0.5, 38), (-0.5, 40), (0, 54), (2.5, 74), (0, 86), (0.5, 102), (1, 114)],
        "gunmen": [(-1, 68), (1, 68), (-1, 86), (1, 86), (1, 118)], "doors": [(56, 15), (106, 35)]},
    5: {"building": 144, "rows": [14, 30, 46, 62, 78, 94, 110], "rungs": 34,
        "values": [("Add", 5), ("Multi", 2), ("Add", 6), ("Multi", 3), ("Add", 8), ("Multi", 2), ("Add", 4),
                   ("Add", 10), ("Multi", 2), ("Minus", 3), ("Minus", 5), ("Divide", 3), ("Minus", 8), ("Divide", 2)],
        "people": [(0, 6), (0, 8), (-2, 21), (0, 22), (0, 24), (0.5, 38), (-0.5, 40), (0, 54), (0, 56), (0.5, 72),
                   (-1.5, 74), (0, 88), (0, 104), (-0.5, 120)],
        "gunmen": [(-1, 64), (1, 64), (-1, 74), (1, 74), (-1, 106), (1, 106)],
        "doors": [(50, 10), (90, 30), (126, 50)]},
}

BUILDING_DEPTH = 9.0
PLANK_COLORS = [hexcolor("#A8713A"), hexcolor("#7A4E25")]
STEEL_COLOR = hexcolor("#8A8F9A")
BUILDING_COLOR = hexcolor("#EAD9B8")
WINDOW_COLOR = hexcolor("#3F5F82")
ROOF_EDGE_COLOR = hexcolor("#B85C38")
ROOF_COLOR = hexcolor("#9AA0A8")
DOOR_PLANKS = 5


def gunman(index, side, z, map_name):
    # Beside the track, outside its wall, facing across it and a little back toward the crowd,
    # a gun in his reaching hands; the flash sits at its muzzle.
    x = side * (TRACK_WIDTH / 2 + 1.0)
    yaw = -110 if side > 0 else 110
    base = "%s/Gunmen/Gunman%d" % (map_name, index)
    return {"name": "Gunman%d" % index, "position": [x, 0, z], "rotation": [0, yaw, 0], "components": [
        {"type": "GunManScript", "fireFx": base + "/Flash", "alertMark": base + "/Alert"},
        {"type": "Animator"},
        dict({"type": "MeshRenderer", "mesh": "Character"}, **GUNMAN_LOOK)],
        "children": [
            prop("Cap", (0, 1.93, 0.07), (0.5, 0.14, 0.5), hexcolor("#C62828")),
            prop("Gun", (0.2, 1.28, 0.66), (0.12, 0.17, 0.8), hexcolor("#1A1C22")),
            prop("Stock", (0.2, 1.2, 0.3), (0.1, 0.22, 0.16), hexcolor("#5A3A22")),
        ] + [
            {"name": "Flash", "active": False, "position": [0.2, 1.28, 1.2], "scale": [0.36, 0.36, 0.5],
             "components": [{"type": "MeshRenderer", "mesh": "Box", "color": hexcolor("#FFD84A")}]},
            {"name": "Alert", "active": False, "position": [0, 2.7, 0],
             "components": [{"type": "TextMesh", "text": "!", "characterSize": 1.4, "color": [1, 0.2, 0.1, 1],
                             "bold": True, "outlineColor": hexcolor("#10131A")}]},
        ]}


def row_divider(index, z):
    """The post between the two gates of a row: a solid pillar (turned 45 degrees, so that it
    points down the road) that the lead character cannot pass through. Its point stands a little
    right of the road's middle, so a run straight up the middle glances off to the left gate
    instead of stopping on it. It is as wide as the strip between the two triggers plus a little,
    so passing it on either side touches the gate on that side."""
    side = (ROW_DIVIDER + 0.05) / math.sqrt(2.0)
    return {"name": "Divider%d" % index, "layer": "Ignore Raycast", "position": [0.12, 1.7, z],
            "rotation": [0, 45, 0], "scale": [r(side), 3.4, r(side)],
            "components": [{"type": "BoxCollider", "size": [1, 1, 1]},
                           {"type": "MeshRenderer", "mesh": "Box", "color": MARKING_COLOR}]}


def door(index, z, hits, map_name):
    """A barricade of planks between two posts, with steel bands; its look drops planks and
    darkens the rest as the crowd's hits wear it down."""
    base = "%s/Doors/Door%d" % (map_name, index)
    planks = []
    for k in range(DOOR_PLANKS):
        y = 0.35 + k * 0.58
        planks.append(prop("Plank%d" % k, (0, y, -0.05), (TRACK_WIDTH - 0.3, 0.5, 0.34), PLANK_COLORS[k % 2],
                           rotation=[0, 0, (-1.5 if k % 2 else 1.5)]))
    return {"name": "Door%d" % index, "position": [0, 0, z], "components": [
        {"type": "EnemyDoor", "healthCount": hits, "textMesh": base + "/Label"},
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 1.5, -0.6], "size": [TRACK_WIDTH, 3, 3.4]},
        {"type": "DoorLook", "door": base, "planks": [base + "/Plank%d" % k for k in range(DOOR_PLANKS)[::-1]]}],
        "children": [
            {"name": "Body", "position": [0, 1.5, 0], "scale": [TRACK_WIDTH, 3, 0.6], "components": [
                {"type": "BoxCollider"}]},
        ] + planks + [
            prop("PostLeft", (-TRACK_WIDTH / 2 + 0.2, 1.6, 0), (0.45, 3.3, 0.7), PLANK_COLORS[1]),
            prop("PostRight", (TRACK_WIDTH / 2 - 0.2, 1.6, 0), (0.45, 3.3, 0.7), PLANK_COLORS[1]),
            prop("BandLeft", (-2.0, 1.5, -0.25), (0.28, 3.0, 0.1), STEEL_COLOR),
            prop("BandRight", (2.0, 1.5, -0.25), (0.28, 3.0, 0.1), STEEL_COLOR),
            # The hits left, on a red plate nailed to the middle of the barricade.
            {"name": "Label", "position": [0, 1.75, -0.45], "components": [
                {"type": "TextMesh", "text": str(hits), "characterSize": 1.1, "color": [1, 1, 1, 1], "bold": True,
                 "badgeColor": DOOR_COUNT_PLATE, "badgeSprite": "Sprite/UI/Panel"}]},
        ]}


def building(front, rungs, map_name):
    """The building at the end: a ladder of rungs up its face, landing spots and the finish on
    the roof, the lead character's places at its foot and on its roof."""
    height = float(rungs)
    depth = BUILDING_DEPTH
    rung_points = [{"name": "Rung%d" % k, "position": [0, r(0.15 + k * height / rungs), -0.35]}
                   for k in range(rungs)]
    landings = []
    for i, (x, dz) in enumerate([(-2.5, 1.4), (-1.2, 1.0), (0, 1.6), (1.2, 1.0), (2.5, 1.4), (-1.8, 2.4),
                                 (1.8, 2.4), (0, 2.8)]):
        landings.append({"name": "Landing%d" % i, "position": [x, height + 0.05, dz]})
    # Windows in rows on the face and the sides, clear of the ladder's column in the middle.
    windows = []
    rows = int((height - 1.0) // 1.6) + 1
    for row in range(rows):
        y = 1.1 + row * 1.6
        for x in (-3.0, -1.7, 1.7, 3.0):
            windows.append(prop("Window%d" % len(windows), (x, y, -0.13), (0.8, 0.9, 0.06), WINDOW_COLOR))
        for side in (-1, 1):
            for dz in (2.0, 4.5, 7.0):
                windows.append(prop("Window%d" % len(windows), (side * (TRACK_WIDTH / 2 + 0.03), y, dz),
                                    (0.06, 0.9, 1.0), WINDOW_COLOR))
    parapet = [prop("EdgeFront", (0, height + 0.12, 0.1), (TRACK_WIDTH + 0.3, 0.3, 0.3), ROOF_EDGE_COLOR),
               prop("EdgeBack", (0, height + 0.12, depth - 0.1), (TRACK_WIDTH + 0.3, 0.3, 0.3), ROOF_EDGE_COLOR),
               prop("EdgeLeft", (-TRACK_WIDTH / 2, height + 0.12, depth / 2), (0.3, 0.3, depth), ROOF_EDGE_COLOR),
               prop("EdgeRight", (TRACK_WIDTH / 2, height + 0.12, depth / 2), (0.3, 0.3, depth), ROOF_EDGE_COLOR)]
    return {"name": "Building", "position": [0, 0, front], "components": [
        {"type": "ClimbBuildingScript",
         "positions": ["%s/Building/Rungs/Rung%d" % (map_name, k) for k in range(rungs)],
         "endPoints": ["%s/Building/Landings/Landing%d" % (map_name, i) for i in range(len(landings))],
         "startPoint": map_name + "/Building/StartPoint", "endPoint": map_name + "/Building/EndPoint",
         "topPlane": map_name + "/Building/TopPlane"}],
        "children": [
            {"name": "Body", "position": [0, (height - 0.2) / 2, depth / 2], "scale": [TRACK_WIDTH, height - 0.2, depth],
             "components": [{"type": "BoxCollider"},
                            {"type": "MeshRenderer", "mesh": "Box", "color": BUILDING_COLOR}]},
            {"name": "Face", "layer": "Climber", "position": [0, height / 2, -0.05], "scale": [TRACK_WIDTH, height, 0.1],
             "components": [{"type": "BoxCollider"}]},
            {"name": "TopPlane", "position": [0, height - 0.1, depth / 2], "scale": [TRACK_WIDTH, 0.2, depth],
             "components": [{"type": "BoxCollider"},
                            {"type": "MeshRenderer", "mesh": "Box", "color": ROOF_COLOR}]},
            {"name": "Rungs", "children": rung_points},
            {"name": "Landings", "children": landings},
            {"name": "StartPoint", "position": [0, 0, -1.0]},
            {"name": "EndPoint", "position": [0, height, 0.8]},
            {"name": "Finish", "tag": "Finish", "position": [0, height + 1.5, 3.6], "scale": [TRACK_WIDTH, 3, 1.2],
             "components": [{"type": "BoxCollider", "isTrigger": True},
                            {"type": "MeshRenderer", "mesh": "Box", "color": hexcolor("#FFC928", 0.3)}]},
            {"name": "Look", "children": windows + parapet + chequer("RoofLine", height + 0.01, 3.0, 4)},
        ]}


# The backdrop reaches this far beyond the track on each side, behind its start and beyond the
# building: past the widest view the camera gives (a 4:1 screen at the largest zoom, with the
# lead character on the highest roof) and past every formation point of a leader anywhere on the
# track, which validate_levels checks.
BACKDROP_SIDE = 100.0
BACKDROP_BEHIND = 60.0
BACKDROP_AHEAD = 100.0


def backdrop(start, end):
    """Invisible ground on "Default" under the whole view, just below the track's top. The
    pointer ray from the camera meets it wherever the finger is, also over the grass beside the
    track (whose strips, like the walls, are on "Ignore Raycast"), and a formation point beside
    the track samples it, so the members whose points lie beyond a wall run along the wall
    instead of standing where they were."""
    z0, z1 = start - BACKDROP_BEHIND, end + BACKDROP_AHEAD
    return box("Backdrop", (0, -0.52, (z0 + z1) / 2), (TRACK_WIDTH + 2 * BACKDROP_SIDE, 1, z1 - z0), None,
               renderer=False)


def chequer(name, y, z, squares):
    """A chequered band across the road: white and dark squares of 1 unit, `squares` deep rows of
    half a unit, starting at z."""
    cells = []
    for row in range(2):
        for col in range(squares * 2):
            if (row + col) % 2 == 0:
                x = -TRACK_WIDTH / 2 + 0.5 + col * (TRACK_WIDTH / (squares * 2))
                cells.append(prop("%s%d" % (name, len(cells)), (x, y, z + 0.25 + row * 0.5),
                                  (TRACK_WIDTH / (squares * 2), 0.02, 0.5), MARKING_COLOR))
    cells.insert(0, prop(name + "Base", (0, y - 0.005, z + 0.5), (TRACK_WIDTH, 0.02, 1.0), CHEQUER_DARK))
    return cells


def scenery(number, front):
    """The road's markings and what stands beside it: kerbs along both edges, dashes down the
    middle, the start and finish lines, grass, and trees, fences, lamps and low houses on both
    sides. Shapes only: nothing here collides, and nothing stands on the road or higher than the
    crowd near it (lamps and fences low by the kerb, trees and houses further out)."""
    rng = random.Random(number)
    start, end = -12.0, front
    half = TRACK_WIDTH / 2
    items = []
    length = end - start
    for side in (-1, 1):
        items.append(prop("Grass%d" % side, (side * 26, -0.06, (start + end) / 2 + 4), (40, 0.1, length + 60),
                          GRASS_COLOR))
    # Kerbs: red and white blocks of 2 units on top of the walls.
    k = 0
    z = start
    while z < end - 0.01:
        for side in (-1, 1):
            items.append(prop("Kerb%d" % len(items), (side * (half + 0.25), 1.02, z + 1.0), (0.56, 0.06, 2.0),
                              KERB_RED if k % 2 == 0 else MARKING_COLOR))
        z += 2.0
        k += 1
    # Lane dashes down the middle, and the start and finish lines.
    z = 2.0
    while z < end - 4.0:
        items.append(prop("Dash%d" % len(items), (0, 0.01, z), (0.16, 0.02, 1.6), MARKING_COLOR))
        z += 4.0
    items += chequer("Start", 0.012, 0.6, 4)
    items += chequer("Finish", 0.012, end - 3.2, 4)
    for side in (-1, 1):
        items.append(prop("FinishPost%d" % side, (side * (half + 0.25), 1.6, end - 2.7), (0.3, 1.2, 0.3), GOLD))
    # Beside the road: lamps and fences low by the kerb, trees and houses further out.
    z = start + 3.0
    while z < end + 10:
        for side in (-1, 1):
            x = side * (half + 1.0)
            if int((z - start) / 3) % 4 == 0:
                items.append(prop("LampPost%d" % len(items), (x, 1.3, z), (0.14, 2.6, 0.14), hexcolor("#3A3F4A")))
                items.append(prop("Lamp%d" % len(items), (x - side * 0.25, 2.65, z), (0.55, 0.2, 0.3),
                                  hexcolor("#FFE9A8")))
            else:
                items.append(prop("Fence%d" % len(items), (x, 0.45, z), (0.1, 0.5, 2.6), hexcolor("#F4E6C8")))
            tx = side * (half + rng.uniform(1.9, 3.2))
            tz = z + rng.uniform(-1.0, 1.0)
            size = rng.uniform(1.1, 1.7)
            crown = hexcolor("#3FA34D") if rng.random() < 0.5 else hexcolor("#58B947")
            items.append(prop("Trunk%d" % len(items), (tx, 0.5, tz), (0.3, 1.0, 0.3), hexcolor("#7A5230")))
            items.append(prop("Crown%d" % len(items), (tx, 1.0 + size * 0.5, tz), (size, size, size), crown,
                              rotation=[0, rng.uniform(0, 90), 0]))
            if rng.random() < 0.35:
                hx = side * (half + rng.uniform(7.0, 9.0))
                w = rng.uniform(2.5, 3.5)
                walls = hexcolor("#F2E2C4") if rng.random() < 0.5 else hexcolor("#E9C9A3")
                roof = hexcolor("#C4533A") if rng.random() < 0.5 else hexcolor("#A3452F")
                items.append(prop("House%d" % len(items), (hx, 0.9, z), (w, 1.8, 2.6), walls))
                items.append(prop("Roof%d" % len(items), (hx, 2.0, z), (w + 0.3, 0.4, 2.9), roof))
        z += 3.0
    return {"name": "Scenery", "children": items}


def level_map(number, layout):
    name = "Map_%d" % number
    front = layout["building"]
    half = TRACK_WIDTH / 2
    start = -12.0
    ground = [box("Track", (0, -0.5, (start + front) / 2), (TRACK_WIDTH, 1, front - start), GROUND_COLOR)]
    walls = [
        box("WallLeft", (-half - 0.25, 0.5, (start + front) / 2), (0.5, 1, front - start), WALL_COLOR,
            layer="Ignore Raycast"),
        box("WallRight", (half + 0.25, 0.5, (start + front) / 2), (0.5, 1, front - start), WALL_COLOR,
            layer="Ignore Raycast"),
        box("WallBack", (0, 0.5, start - 0.25), (TRACK_WIDTH + 1, 1, 0.5), WALL_COLOR, layer="Ignore Raycast"),
        box("SideLeft", (-half - 2.0, -0.5, (start + front) / 2), (3, 1, front - start), VERGE_COLOR,
            layer="Ignore Raycast"),
        box("SideRight", (half + 2.0, -0.5, (start + front) / 2), (3, 1, front - start), VERGE_COLOR,
            layer="Ignore Raycast"),
    ]
    gate_points = []
    for z in layout["rows"]:
        gate_points.append({"name": "G%d" % len(gate_points), "position": [-GATE_X, 0, z]})
        gate_points.append({"name": "G%d" % len(gate_points), "position": [GATE_X, 0, z]})
    dividers = [row_divider(i, z) for i, z in enumerate(layout["rows"])]
    people = []
    for i, (x, z) in enumerate(layout["people"]):
        # Humans in clothes, facing the crowd that comes for them.
        look = {"color": hexcolor(PERSON_SHIRTS[(i + number) % len(PERSON_SHIRTS)]),
                "skinColor": hexcolor(PERSON_SKINS[(i * 2 + number) % len(PERSON_SKINS)]),
                "legColor": hexcolor("#2F4B7C"), "eyeColor": hexcolor("#2B2F3A")}
        people.append({"name": "Person%d" % i, "tag": "People", "position": [x, 0, z], "rotation": [0, 180, 0],
                       "components": [
            {"type": "SphereCollider", "isTrigger": True, "center": [0, 0.9, 0], "radius": 0.6},
            dict({"type": "MeshRenderer", "mesh": "Character"}, **look)]})
    gunmen = [gunman(i, side, z, name) for i, (side, z) in enumerate(layout["gunmen"])]
    doors = [door(i, z, hits, name) for i, (z, hits) in enumerate(layout["doors"])]
    document = {
        "name": name,
        "components": [{"type": "NavMeshUpdateOnEnable", "m_NavMeshData": name + "/Ground"}],
        "children": [
            {"name": "Ground", "children": ground},
            {"name": "Walls", "children": walls},
            {"name": "GatePoints", "children": gate_points},
            {"name": "Gates", "components": [
                {"type": "MapScript", "zonePoints": name + "/GatePoints", "zoneParent": name + "/Gates"}]},
            {"name": "People", "children": people},
            {"name": "Gunmen", "children": gunmen},
            {"name": "Doors", "children": doors},
            building(front, layout["rungs"], name),
            backdrop(start, front + BUILDING_DEPTH),
            scenery(number, front),
            # Last, so that the places of the objects above in the file stay as they were.
            {"name": "GateDividers", "children": dividers},
        ],
    }
    write("Map/%s.json" % name, document)
    write("Mapdata/MapData_%d.json" % number,
          {"zoneNode": [{"ChangeType": op, "number": n} for op, n in layout["values"]]})


def main(argv=None):
    parser = argparse.ArgumentParser(
        description="Writes the game scene, the gate template, the level maps and their gate values.",
        epilog="A file edited by hand since the script last wrote it is kept, and nothing is written, "
               "unless --force is given.")
    parser.add_argument("--out", default=ROOT, help="the assets folder to write into (default: assets/)")
    parser.add_argument("--force", action="store_true", help="overwrite files edited by hand as well")
    args = parser.parse_args(argv)

    scene()
    gate_template()
    for number, layout in LEVELS.items():
        level_map(number, layout)
    edited = edited_by_hand(args.out)
    if edited and not args.force:
        print("make_levels: these files were edited by hand since the script last wrote them; nothing "
              "was written (--force overwrites them):", file=sys.stderr)
        for path in edited:
            print("  " + os.path.join(args.out, path), file=sys.stderr)
        return 1
    write_all(args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
