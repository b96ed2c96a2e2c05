#!/usr/bin/env python3
"""Draws the game's icon for the desktop's menu (packaging/icons/SIZExSIZE/shamble.png) with
ImageMagick: a lead zombie head in front of its crowd on a night-sky tile. Drawn once at 256 px
and scaled down for the smaller sizes.

Usage: tools/make_icon.py   (from anywhere; rerun after changing the drawing here)
"""
import pathlib
import subprocess

OUT = pathlib.Path(__file__).resolve().parent.parent / "packaging" / "icons"
SIZES = (48, 128)  # besides the 256 px drawing


def png(out, args):
    """Runs convert; the PNGs carry no time stamps, so reruns give the same bytes."""
    out.parent.mkdir(parents=True, exist_ok=True)
    subprocess.run(["convert", *args, "-strip", "-depth", "8", "-define", "png:exclude-chunks=date,time", str(out)], check=True)


def circle(x, y, r):
    return ["-draw", f"circle {x:.1f},{y:.1f} {x:.1f},{y - r:.1f}"]


def head(x, y, r, skin):
    """A head of radius r at (x, y): dark eye sockets with pale pupils, a jagged open mouth."""
    eye, ex, ey, m = r * 0.28, r * 0.38, r * 0.15, r * 0.45
    mouth = [(-m, 0.35), (-m / 2, 0.55), (0, 0.38), (m / 2, 0.58), (m, 0.35), (m, 0.64), (-m, 0.64)]
    points = " ".join(f"{x + dx:.1f},{y + r * dy:.1f}" for dx, dy in mouth)
    return [
        "-fill", skin, "-stroke", "#1d2a12", "-strokewidth", f"{r / 12 + 1:.1f}", *circle(x, y, r),
        "-stroke", "none", "-fill", "#1a1020", *circle(x - ex, y - ey, eye), *circle(x + ex, y - ey, eye * 0.8),
        "-fill", "#f2e6a0", *circle(x - ex, y - ey, eye / 3), *circle(x + ex, y - ey, eye / 3),
        "-fill", "#1a1020", "-draw", f"polygon {points}",
    ]


def main():
    big = OUT / "256x256" / "shamble.png"
    args = ["-size", "256x256", "xc:none", "-fill", "#2b1d48", "-draw", "roundrectangle 4,4 251,251 44,44"]
    # A crescent moon, then the crowd far and dim, then the lead in front.
    args += ["-fill", "#f3ecc8", *circle(196, 64, 28), "-fill", "#2b1d48", *circle(184, 56, 22)]
    args += head(62, 130, 40, "#6f9a4a") + head(194, 134, 38, "#6a9446") + head(128, 112, 42, "#74a04c")
    args += head(128, 168, 70, "#8cc45a")
    png(big, args)
    for size in SIZES:
        png(OUT / f"{size}x{size}" / "shamble.png", [str(big), "-filter", "Lanczos", "-resize", f"{size}x{size}"])


if __name__ == "__main__":
    main()
