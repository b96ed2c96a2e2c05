#!/usr/bin/env python3
"""Turns a path of track points into a headless script that steers the lead character along it.

The finger goes down once and then points, for each leg, 100 pixels in the leg's direction
(screen right is +x, screen up is +z on the track), holding for as long as the leg takes at the
lead character's speed. Usage:

    python3 tools/waypoint_script.py 6 "0,0 0,18 -2.5,22" > script.txt
"""
import math
import sys

DOWN = (270.0, 300.0)
FRAME = 1.0 / 60.0


def script(speed, points):
    lines = ["down %g %g" % DOWN]
    for (x0, z0), (x1, z1) in zip(points, points[1:]):
        dx, dz = x1 - x0, z1 - z0
        length = math.hypot(dx, dz)
        if length == 0:
            continue
        fx = DOWN[0] + 100.0 * dx / length
        fy = DOWN[1] + 100.0 * dz / length
        seconds = length / speed
        lines.append("# to %g,%g" % (x1, z1))
        lines.append("move %.2f %.2f" % (fx, fy))
        lines.append("hold %.3f" % max(0.0, seconds - FRAME))
    lines.append("up")
    return "\n".join(lines) + "\n"


def main():
    speed = float(sys.argv[1])
    points = [tuple(float(v) for v in p.split(",")) for p in sys.argv[2].split()]
    sys.stdout.write(script(speed, points))
    return 0


if __name__ == "__main__":
    sys.exit(main())
