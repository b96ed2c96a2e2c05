#!/usr/bin/env python3
"""Resident memory over a long soak in one process, against its goal: the built-in player plays
LEVELS levels headless on a fresh store (--autoplay, --soak-report EVERY), and the resident set
at the last report must stay within 10 % of the one after the first hundred levels (the first
report), with the live objects flat.

    soak_memory.py PATH/TO/shamble PATH/TO/assets [LEVELS [EVERY]]   (default 3000 levels, every 100)

Prints the program's report lines as they come, then one line per figure (resident set now, heap
in use, live objects) from the first report to the last, and the verdict on the goal, "met" or
"MISS". Exit status 0 either way, 1 when the run itself failed: a benchmark, not a test. About 17
minutes for 3000 levels on a quiet machine.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

GAME, ASSETS = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
LEVELS = int(sys.argv[3]) if len(sys.argv) > 3 else 3000
EVERY = int(sys.argv[4]) if len(sys.argv) > 4 else 100
GOAL = 0.10

LINE = re.compile(r"^soak: (\d+) levels, .* peak memory (\d+) KB, memory now (\d+) KB, heap in use (\d+) KB, "
                  r"live objects (\d+), won (\d+), lost (\d+)$")


def growth(first, last):
    return (last - first) / first if first else 0.0


def main():
    work = tempfile.mkdtemp(prefix="shamble-soak-memory-")
    reports = []
    try:
        game = subprocess.Popen([GAME, "--headless", "--assets", ASSETS, "--autoplay", "--levels", str(LEVELS),
                                 "--soak-report", str(EVERY), "--clock", "1700000000",
                                 "--data-dir", os.path.join(work, "data")],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        for line in game.stdout:
            line = line.rstrip("\n")
            match = LINE.match(line)
            if match:
                print(line, flush=True)
                reports.append([int(group) for group in match.groups()])
        status = game.wait()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if status != 0 or len(reports) < 2:
        print("soak_memory: the run failed (exit %d, %d reports)" % (status, len(reports)))
        return 1
    first, last = reports[0], reports[-1]
    print("load average at the end: %s" % " ".join(open("/proc/loadavg").read().split()[:3]))
    for index, name in ((2, "memory now"), (3, "heap in use")):
        print("%s: %d KB at level %d, %d KB at level %d (%+.1f %%)" % (
            name, first[index], first[0], last[index], last[0], 100 * growth(first[index], last[index])))
    print("live objects: %d at level %d, %d at level %d; won %d, lost %d" % (
        first[4], first[0], last[4], last[0], last[5], last[6]))
    rise = growth(first[2], last[2])
    print("goal: resident memory at level %d within %.0f %% of level %d's: %+.1f %%: %s" % (
        last[0], 100 * GOAL, first[0], 100 * rise, "met" if rise <= GOAL and last[4] <= first[4] else "MISS"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
