#!/usr/bin/env python3
"""The balance report: every level played over many seeds by the built-in player with each of its
strategies, one headless game per level, strategy and seed, several at a time.

    python3 tools/balance_report.py                       # every level x 6 strategies x 20 seeds
    python3 tools/balance_report.py --seeds 3 --levels 1 5 --strategies best left right
    python3 tools/balance_report.py --strategies best --seeds 10 --max-loss-rate 0.05

For each level and strategy it prints the levels won out of the seeds, the members at the
building's foot (median and range), the game seconds from the start tap to the win screen
(median and range, won levels only), the lost levels by cause ("gunmen": shot down on the
track, "ladder": too small for the building, "time": given up) and how many were lost within
the first 10 s. With --max-loss-rate it exits 1 when a level and strategy lost more than that
share of its seeds (the tests use it on the best-gate player).
"""
import argparse
import concurrent.futures
import json
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
STRATEGIES = ["best", "worse", "left", "right", "middle", "straight"]
EARLY_SECONDS = 10.0


def play(game, assets, level, strategy, seed):
    """One level from a fresh store; returns the built-in player's record of it."""
    with tempfile.TemporaryDirectory(prefix="shamble-balance-") as work:
        state_path = os.path.join(work, "state.json")
        command = [game, "--headless", "--autoplay", "--levels", "1", "--level", str(level), "--strategy", strategy,
                   "--seed", str(seed), "--clock", "1700000000", "--data-dir", os.path.join(work, "data"),
                   "--state", state_path]
        if assets:
            command += ["--assets", assets]
        done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=False)
        if done.returncode != 0:
            raise RuntimeError("%s exited %d: %s" % (" ".join(command), done.returncode, done.stderr.strip()))
        with open(state_path, encoding="utf-8") as source:
            runs = json.load(source).get("autoplay", [])
        if not runs:
            return {"level": level, "won": False, "atBuilding": None, "seconds": None, "cause": "unfinished"}
        return runs[0]


def level_count(assets):
    """The levels the game plays with these assets: Map/Map_1.json, Map/Map_2.json, ... up to the first gap
    (the game itself refuses assets with a gap)."""
    count = 0
    while os.path.isfile(os.path.join(assets, "Map", "Map_%d.json" % (count + 1))):
        count += 1
    return count


def spread(values, digits=0):
    if not values:
        return "-"
    fmt = "%%.%df" % digits
    median = fmt % statistics.median(values)
    return "%s (%s-%s)" % (median, fmt % min(values), fmt % max(values))


def summarise(runs):
    won = [r for r in runs if r["won"]]
    lost = [r for r in runs if not r["won"]]
    causes = {}
    for r in lost:
        causes[r.get("cause", "?")] = causes.get(r.get("cause", "?"), 0) + 1
    early = sum(1 for r in lost if r["seconds"] is not None and r["seconds"] < EARLY_SECONDS)
    return {
        "won": "%d/%d" % (len(won), len(runs)),
        "building": spread([r["atBuilding"] for r in runs if r["atBuilding"] is not None]),
        "time": spread([r["seconds"] for r in won], 1),
        "lost": ", ".join("%s %d" % item for item in sorted(causes.items())) or "-",
        "early": str(early),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--game", default=os.path.join(HERE, "..", "build", "shamble"), help="the game program")
    parser.add_argument("--assets", help="the assets folder (default: the game's own)")
    parser.add_argument("--levels", type=int, nargs="+",
                        help="the levels to play (default: every map of the assets, 1 to the last)")
    parser.add_argument("--strategies", nargs="+", default=STRATEGIES, choices=STRATEGIES)
    parser.add_argument("--seeds", type=int, default=20, help="seeds 1..N for each level and strategy")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2, help="games played at a time")
    parser.add_argument("--max-loss-rate", type=float,
                        help="exit 1 when a level and strategy lost more than this share of its seeds")
    args = parser.parse_args()
    if not args.levels:
        args.levels = list(range(1, level_count(args.assets or os.path.join(HERE, "..", "assets")) + 1))

    keys = [(level, strategy, seed) for level in args.levels for strategy in args.strategies
            for seed in range(1, args.seeds + 1)]
    results = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = {pool.submit(play, args.game, args.assets, *key): key for key in keys}
        for future in concurrent.futures.as_completed(futures):
            results[futures[future]] = future.result()

    header = ["level", "strategy", "won", "at building", "seconds to win", "lost by", "lost < 10 s"]
    rows = []
    failures = []
    for level in args.levels:
        for strategy in args.strategies:
            runs = [results[(level, strategy, seed)] for seed in range(1, args.seeds + 1)]
            s = summarise(runs)
            rows.append([str(level), strategy, s["won"], s["building"], s["time"], s["lost"], s["early"]])
            losses = sum(1 for r in runs if not r["won"])
            if args.max_loss_rate is not None and losses > args.max_loss_rate * len(runs):
                lost_seeds = [seed for seed, r in zip(range(1, args.seeds + 1), runs) if not r["won"]]
                failures.append("level %d, %s: lost %d of %d seeds (seeds %s)" % (
                    level, strategy, losses, len(runs), " ".join(map(str, lost_seeds))))
    widths = [max(len(row[i]) for row in rows + [header]) for i in range(len(header))]
    line = lambda cells: "| " + " | ".join(c.ljust(w) for c, w in zip(cells, widths)) + " |"
    print(line(header))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for row in rows:
        print(line(row))
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
