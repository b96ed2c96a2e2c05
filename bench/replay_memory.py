#!/usr/bin/env python3
"""Peak memory of a replay whose script.txt is about 95 MB, against one of a few lines.

A recorded script is read a line at a time as the replay runs, so its length costs no memory:
the ratio of the two peaks (resident set, from the kernel's rusage) should stay near 1, far below
the ten times a script parsed whole would take.

    replay_memory.py PATH/TO/shamble PATH/TO/assets [MEGABYTES]
"""
import os
import resource
import shutil
import subprocess
import sys
import tempfile

GAME, ASSETS = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
MEGABYTES = int(sys.argv[3]) if len(sys.argv) > 3 else 95


def peak_kib(folder):
    pid = os.fork()
    if pid == 0:
        os.close(2)
        os.open(os.devnull, os.O_WRONLY)
        os.execv(GAME, [GAME, "--assets", ASSETS, "--replay", folder])
    _, status, usage = os.wait4(pid, 0)
    return usage.ru_maxrss, os.waitstatus_to_exitcode(status)


work = tempfile.mkdtemp(prefix="shamble-replay-memory-")
try:
    small = os.path.join(work, "small")
    subprocess.run([GAME, "--headless", "--assets", ASSETS, "--data-dir", os.path.join(work, "d"),
                    "--seconds", "0.5", "--record", small], check=True, capture_output=True)
    large = os.path.join(work, "large")
    shutil.copytree(small, large)
    if os.path.exists(os.path.join(large, "recorded-trace.jsonl")):
        os.remove(os.path.join(large, "recorded-trace.jsonl"))
    line = b"touch 0 move 270.123456 480.654321\n"
    block = line * (1 << 16)
    with open(os.path.join(large, "script.txt"), "ab") as out:
        for _ in range(MEGABYTES * (1 << 20) // len(block)):
            out.write(block)
    size = os.path.getsize(os.path.join(large, "script.txt")) / (1 << 20)
    small_peak, small_status = peak_kib(small)
    large_peak, large_status = peak_kib(large)
    print("replay of a %.0f MB script.txt: peak %.1f MB (exit %d); of a short one: %.1f MB (exit %d); ratio %.2f" %
          (size, large_peak / 1024, large_status, small_peak / 1024, small_status, large_peak / small_peak))
finally:
    shutil.rmtree(work, ignore_errors=True)
