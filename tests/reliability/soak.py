#!/usr/bin/env python3
"""The soak: the built-in player plays LEVELS levels headless on a fresh store, with the figures
printed every EVERY levels (--soak-report). The live objects and the memory must stay flat from
the first report to the last (beyond noise), every level must finish, and the built-in player
must win at least half of them.

    soak.py PATH/TO/shamble PATH/TO/assets [LEVELS [EVERY]]      (default 20 levels, every 5)

Prints the program's report lines, then the verdict; exits 1 when a figure grows. Under
AddressSanitizer the freed memory it holds back is kept small, so that it does not read as growth.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

GAME, ASSETS = sys.argv[1], sys.argv[2]
LEVELS = int(sys.argv[3]) if len(sys.argv) > 3 else 20
EVERY = int(sys.argv[4]) if len(sys.argv) > 4 else 5
# Growth allowed from the first report to the last: a few objects of a level that ended
# differently, a few pages of allocator noise.
OBJECT_NOISE = 0.05
MEMORY_NOISE_KB = 8 * 1024
MEMORY_NOISE = 0.05

LINE = re.compile(r"^soak( total)?: (\d+) levels, ([\d.]+) s of game time in ([\d.]+) s \(([\d.]+)x real time\), "
                  r"peak memory (\d+) KB, memory now (\d+) KB, heap in use (\d+) KB, live objects (\d+), won (\d+), lost (\d+)$")


def main():
    work = tempfile.mkdtemp(prefix="shamble-soak-")
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":quarantine_size_mb=8"
    reports, total = [], None
    try:
        errors = os.path.join(work, "stderr.txt")
        with open(errors, "w") as err:
            game = subprocess.Popen([GAME, "--headless", "--assets", ASSETS, "--autoplay", "--levels", str(LEVELS),
                                     "--soak-report", str(EVERY), "--clock", "1700000000",
                                     "--data-dir", os.path.join(work, "data")],
                                    stdout=subprocess.PIPE, stderr=err, text=True, env=env)
            # The figures as they come: a long run shows its curve while it runs.
            for line in game.stdout:
                match = LINE.match(line.rstrip("\n"))
                if match:
                    print(line.rstrip("\n"), flush=True)
                    figures = [int(match.group(2))] + [float(match.group(i)) for i in (3, 4, 5)] + [
                        int(match.group(i)) for i in (6, 7, 8, 9, 10, 11)]
                    if match.group(1):
                        total = figures
                    else:
                        reports.append(figures)
            status = game.wait()
        with open(errors) as err:
            complaint = err.read()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    problems = []
    if status != 0:
        problems.append("exit %d: %s" % (status, complaint.strip()[-2000:]))
    if "ERROR: AddressSanitizer" in complaint or "runtime error:" in complaint:
        problems.append("a sanitizer report:\n" + complaint[-4000:])
    if total is None or total[0] != LEVELS:
        problems.append("finished %s levels of %d" % (total[0] if total else "no", LEVELS))
    elif total[8] < LEVELS / 2:
        # The built-in player wins nearly every level of a working game; losing most of them means
        # the levels stopped being playable along the way.
        problems.append("the built-in player won only %d of %d levels" % (total[8], LEVELS))
    if len(reports) < 2:
        problems.append("%d reports, too few to compare" % len(reports))
    else:
        first, last = reports[0], reports[-1]
        objects = [r[7] for r in reports]
        if max(objects) > first[7] * (1 + OBJECT_NOISE):
            problems.append("live objects grew: %s" % objects)
        for index, name in ((4, "peak memory"), (5, "memory now"), (6, "heap in use")):
            allowed = first[index] * (1 + MEMORY_NOISE) + MEMORY_NOISE_KB
            if last[index] > allowed:
                problems.append("%s grew from %d KB to %d KB" % (name, first[index], last[index]))
    if problems:
        print("FAIL: " + "; ".join(problems))
        return 1
    print("ok: %d levels in %.0f s, %.1fx real time; live objects %d to %d, peak memory %d KB to %d KB, "
          "heap in use %d KB to %d KB; %d won, %d lost" % (
              total[0], total[2], total[3], reports[0][7], reports[-1][7], reports[0][4], reports[-1][4],
              reports[0][6], reports[-1][6], total[8], total[9]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
