#!/usr/bin/env python3
"""Writes the sample scene Scene/NavTest: a small map for the navigation test movers.

The map has a floor, a flight of steps, and a ledge with a ramp up to it and drops on its
sides; its boxes are the walkable area of the navigation mesh. One agent stands there for each
mover (A, B, C, MyAgentController), each with its name above it, a camera tagged "MainCamera"
sees them all, and a label in front of the camera lists the keys. The game scene never
contains any of it. Open it with `build/shamble --scene NavTest`; docs/samples.md has more.

    python3 tools/make_navtest.py           # writes assets/Scene/NavTest.json
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

FLOOR_COLOR = [0.55, 0.58, 0.62, 1]
STEP_COLOR = [0.68, 0.7, 0.74, 1]
LEDGE_COLOR = [0.62, 0.52, 0.42, 1]
PILLAR_COLOR = [0.35, 0.37, 0.42, 1]

# The ledge: its top is LEDGE_HEIGHT above the floor, with drops on its left, right and back
# sides and a ramp down from its front edge toward the camera.
LEDGE_HEIGHT = 1.5
LEDGE_X = (-6.0, -1.5)
LEDGE_Z = (6.0, 12.0)
RAMP_LENGTH = 5.0
# The steps rise by STEP_RISE each, low enough for an agent to walk up.
STEP_RISE = 0.3
# Where key N sends MyAgentController: on the landing at the top of the steps.
P2 = (4.0, STEP_RISE * 3, 4.5)

LEGEND = "\n".join([
    "Arrows / WASD: every mover walks",
    "Right mouse held: A goes to the pointer",
    "Space: B jumps   C held: crouch",
    "N: MyAgentController to the white disc",
])


def r(v):
    return round(v, 3)


def box(name, center, size, color, rotation=None):
    obj = {"name": name, "layer": "Default", "position": [r(c) for c in center],
           "scale": [r(s) for s in size],
           "components": [{"type": "BoxCollider", "size": [1, 1, 1]},
                          {"type": "MeshRenderer", "mesh": "Box", "color": color}]}
    if rotation is not None:
        obj["rotation"] = [r(a) for a in rotation]
    return obj


def label(text, height=2.4, size=0.5):
    return {"name": "Label", "position": [0, height, 0],
            "components": [{"type": "TextMesh", "text": text, "characterSize": size,
                            "color": [1, 1, 1, 1]}]}


def ground():
    parts = [box("Floor", (0, -0.5, 2), (12, 1, 24), FLOOR_COLOR)]
    # Three steps up to a landing on the right.
    for i, (z0, z1) in enumerate([(0.0, 1.5), (1.5, 3.0), (3.0, 6.0)]):
        top = STEP_RISE * (i + 1)
        parts.append(box(f"Step{i + 1}", (4, top / 2, (z0 + z1) / 2), (4, top, z1 - z0), STEP_COLOR))
    # The ledge on the left and the ramp from its front edge down to the floor.
    parts.append(box("Ledge", ((LEDGE_X[0] + LEDGE_X[1]) / 2, LEDGE_HEIGHT / 2, (LEDGE_Z[0] + LEDGE_Z[1]) / 2),
                     (LEDGE_X[1] - LEDGE_X[0], LEDGE_HEIGHT, LEDGE_Z[1] - LEDGE_Z[0]), LEDGE_COLOR))
    slope = math.atan2(LEDGE_HEIGHT, RAMP_LENGTH)
    thickness = 0.2
    length = math.hypot(LEDGE_HEIGHT, RAMP_LENGTH)
    # The slab's top face runs from the floor to the ledge's edge: its middle sits half a
    # thickness below the middle of that line. A turn about -X raises its far (+Z) end.
    centre_y = LEDGE_HEIGHT / 2 - thickness / 2 * math.cos(slope)
    centre_z = LEDGE_Z[0] - RAMP_LENGTH / 2 + thickness / 2 * math.sin(slope)
    parts.append(box("Ramp", (-3.75, centre_y, centre_z), (2.5, thickness, length), LEDGE_COLOR,
                     rotation=(-math.degrees(slope), 0, 0)))
    # Two pillars for the agents to walk around.
    parts.append(box("Pillar1", (0.5, 1, 2), (1, 2, 1), PILLAR_COLOR))
    parts.append(box("Pillar2", (-2.5, 1, -7), (1, 2, 1), PILLAR_COLOR))
    return {"name": "Ground", "children": parts}


def walls():
    """A low rim around the floor that keeps B's ball on the map. The rim is no ground (it is not
    under Ground) and rays pass through it, so A's pointer never lands on it."""
    rim = []
    for name, center, size in [("WallLeft", (-6.15, 0.3, 2), (0.3, 0.6, 24.6)),
                               ("WallRight", (6.15, 0.3, 2), (0.3, 0.6, 24.6)),
                               ("WallBack", (0, 0.3, 14.15), (12, 0.6, 0.3)),
                               ("WallFront", (0, 0.3, -10.15), (12, 0.6, 0.3))]:
        wall = box(name, center, size, PILLAR_COLOR)
        wall["layer"] = "Ignore Raycast"
        rim.append(wall)
    return {"name": "Walls", "children": rim}


def agent(name, position, color, components, children=()):
    return {"name": name, "position": [r(c) for c in position],
            "components": components + [{"type": "MeshRenderer", "mesh": "Character", "color": color}],
            "children": [label(name)] + list(children)}


def nav_agent(**fields):
    settings = {"type": "NavMeshAgent", "speed": 3.5, "acceleration": 12, "angularSpeed": 540,
                "radius": 0.3, "height": 1.8}
    settings.update(fields)
    return settings


def scene():
    navmap = {"name": "NavTestMap",
              "components": [{"type": "NavMeshUpdateOnEnable", "m_NavMeshData": "NavTestMap/Ground"}],
              "children": [ground(), walls()]}
    movers = {"name": "Movers", "children": [
        agent("A", (-3, 0, -4), [0.85, 0.3, 0.3, 1],
              [nav_agent(), {"type": "A", "agent": "Movers/A"}]),
        # An enabled agent would hold the body on the mesh: B is pushed by physics alone.
        agent("B", (0, 0, -4), [0.3, 0.45, 0.9, 1],
              [{"type": "Rigidbody", "mass": 1, "drag": 2, "freezeRotation": True},
               {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.3, "height": 1.8},
               nav_agent(enabled=False),
               {"type": "B", "jumpForce": 5}]),
        agent("C", (-3.75, LEDGE_HEIGHT, 9), [0.95, 0.8, 0.25, 1],
              [nav_agent(), {"type": "C"}]),
        agent("MyAgentController", (3, 0, -4), [0.35, 0.75, 0.35, 1],
              [nav_agent(), {"type": "Animator", "cycleSeconds": 0.7},
               {"type": "MyAgentController", "p2": list(P2)}]),
    ]}
    camera = {"name": "Main Camera", "tag": "MainCamera", "position": [0, 19, -14], "rotation": [55, 0, 0],
              "components": [{"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 200,
                              "backgroundColor": [0.52, 0.74, 0.9, 1]}]}
    legend = {"name": "Legend", "position": [0, 0.2, -9],
              "components": [{"type": "TextMesh", "text": LEGEND, "characterSize": 0.5,
                              "color": [1, 1, 1, 1]}]}
    # Where key N sends MyAgentController: a disc with no collider, so it is neither ground nor
    # in the way of A's pointer ray.
    mark = {"name": "Mark", "position": [r(c) for c in P2], "scale": [1, 0.02, 1],
            "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "color": [1, 1, 1, 0.8]}]}
    return {"objects": [navmap, movers, mark, camera, legend]}


def write(path, document):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as out:
        json.dump(document, out, indent=1, ensure_ascii=False)
        out.write("\n")


if __name__ == "__main__":
    write("Scene/NavTest.json", scene())
