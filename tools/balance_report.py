#!/usr/bin/env python3
"""The balance report: every level played over many seeds by the built-in player with each of its
strategies, one headless game per level, strategy and seed, several at a time.

    python3 tools/balance_report.py                       # every level x 6 strategies x 20 seeds
    python3 tools/balance_report.py --seeds 3 --levels 1 5 --strategies best left right
    python3 tools/balance_report.py --strategies best --seeds 10 --max-loss-rate 0.05
    python3 tools/balance_report.py --upgrades 1 5 5        # Power and Income at level 5

For each level and strategy it prints the levels won out of the seeds, the members at the
building's foot (median and range), the game seconds from the start tap to the win screen
(median and range, won levels only), the lost levels by cause ("gunmen": shot down on the
track, "ladder": too small for the building, "time": given up) and how many were lost within
the first 10 s, and the rows of gates passed in which the run took exactly one gate (of all rows
passed, over the seeds: a row spans the road, so the two figures should be equal). With --max-loss-rate it exits 1 when a level and strategy lost more than that
share of its seeds (the tests use it on the best-gate player). With --upgrades every game starts with
the upgrades at those levels, and the report says what an hour away then pays (the Income upgrade);
the Power upgrade shows in the seconds to win of the levels with doors.
"""
import argparse
import concurrent.futures
import json
import os
import sqlite3
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
STRATEGIES = ["best", "worse", "left", "right", "middle", "straight"]
EARLY_SECONDS = 10.0


UPGRADE_NAMES = ["Crowd", "Power", "Income"]
CLOCK = 1700000000


def fresh_store(data_dir, upgrades):
    """A store in the game's format whose upgrades stand at the given levels (none: level 1)."""
    os.makedirs(data_dir, exist_ok=True)
    with sqlite3.connect(os.path.join(data_dir, "prefs.sqlite3")) as store:
        store.execute("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL "
                      "CHECK (kind IN ('int', 'float', 'string')), value NOT NULL)")
        for upgrade, level in enumerate(upgrades or []):
            store.execute("INSERT INTO prefs VALUES (?, 'int', ?)", ("PREF_UpgradeLevel_%d" % upgrade, level))


def offline_hour(game, assets, upgrades):
    """The coins an hour away pays with these upgrades, as the game pays them: one visit to the
    home screen, another an hour later whose offline dialog is closed."""
    with tempfile.TemporaryDirectory(prefix="shamble-balance-") as work:
        data = os.path.join(work, "data")
        fresh_store(data, upgrades)
        script = os.path.join(work, "close.txt")
        with open(script, "w", encoding="utf-8") as out:
            out.write("wait 1\npress OfflineMoneyView.closeBtn\nwait 3\n")
        state_path = os.path.join(work, "state.json")
        base = [game, "--headless", "--data-dir", data] + (["--assets", assets] if assets else [])
        subprocess.run(base + ["--seconds", "1", "--clock", str(CLOCK)], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True)
        subprocess.run(base + ["--script", script, "--clock", str(CLOCK + 3600), "--state", state_path],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        with open(state_path, encoding="utf-8") as source:
            return json.load(source)["money"]


def play(game, assets, level, strategy, seed, upgrades=None):
    """One level from a fresh store; returns the built-in player's record of it."""
    with tempfile.TemporaryDirectory(prefix="shamble-balance-") as work:
        fresh_store(os.path.join(work, "data"), upgrades)
        state_path = os.path.join(work, "state.json")
        command = [game, "--headless", "--autoplay", "--levels", "1", "--level", str(level), "--strategy", strategy,
                   "--seed", str(seed), "--clock", str(CLOCK), "--data-dir", os.path.join(work, "data"),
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
        "rows": "%d/%d" % (sum(r.get("oneGateRows", 0) for r in runs), sum(r.get("gateRows", 0) for r in runs)),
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
    parser.add_argument("--upgrades", type=int, nargs=3, metavar=("CROWD", "POWER", "INCOME"),
                        help="play with the three upgrades at these levels (default: all at level 1)")
    parser.add_argument("--max-loss-rate", type=float,
                        help="exit 1 when a level and strategy lost more than this share of its seeds")
    args = parser.parse_args()
    if not args.levels:
        args.levels = list(range(1, level_count(args.assets or os.path.join(HERE, "..", "assets")) + 1))

    keys = [(level, strategy, seed) for level in args.levels for strategy in args.strategies
            for seed in range(1, args.seeds + 1)]
    results = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = {pool.submit(play, args.game, args.assets, *key, args.upgrades): key for key in keys}
        income = pool.submit(offline_hour, args.game, args.assets, args.upgrades)
        for future in concurrent.futures.as_completed(futures):
            results[futures[future]] = future.result()

    header = ["level", "strategy", "won", "at building", "seconds to win", "lost by", "lost < 10 s", "one gate a row"]
    rows = []
    failures = []
    for level in args.levels:
        for strategy in args.strategies:
            runs = [results[(level, strategy, seed)] for seed in range(1, args.seeds + 1)]
            s = summarise(runs)
            rows.append([str(level), strategy, s["won"], s["building"], s["time"], s["lost"], s["early"], s["rows"]])
            losses = sum(1 for r in runs if not r["won"])
            if args.max_loss_rate is not None and losses > args.max_loss_rate * len(runs):
                lost_seeds = [seed for seed, r in zip(range(1, args.seeds + 1), runs) if not r["won"]]
                failures.append("level %d, %s: lost %d of %d seeds (seeds %s)" % (
                    level, strategy, losses, len(runs), " ".join(map(str, lost_seeds))))
    levels = args.upgrades or [1, 1, 1]
    print("Upgrades: %s; an hour away pays %d coins." % (
        ", ".join("%s %d" % (name, level) for name, level in zip(UPGRADE_NAMES, levels)), income.result()))
    print()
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
