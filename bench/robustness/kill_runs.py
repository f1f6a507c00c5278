#!/usr/bin/env python3
"""Kills winning runs and checks what the next start finds.

Each run lets the automated player win a level headless (level 3 of the simple mode, or the first
helicopter level) and is killed with SIGKILL, half the time at a random crash point of the whole
run's saves (PADDOCK_TEST_KILL_AT=N, any save of the preferences or the progress, not only the
level's), half the time after a random real delay. The next start opens the level selection; its
files must show the whole win (stars, unlock and coins) or none of it, with no torn or unreadable
file, no temporary file and no unfinished save left.

Usage (from the project's root): bench/robustness/kill_runs.py [BUILD_DIR] [--kills N] [--seed S]
"""
import argparse
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

MODES = {
    "simple": {"mode": "Free", "flag": "free", "file": "dayMode.dat", "levels": 14, "level": 3},
    "helicopter": {"mode": "helicopter", "flag": "helicopter", "file": "hillMode.dat", "levels": 5, "level": 1},
}


def prepare(d, m, save):
    shutil.rmtree(d, ignore_errors=True)
    os.makedirs(d)
    with open(os.path.join(d, "prefs.json"), "w") as f:
        json.dump({"int": {"TotalScore": 5000, "Policy": 2}, "string": {"Modeselection": m["mode"]}}, f)
    n = m["levels"]
    unlocked = [i < m["level"] for i in range(n)]
    progress = {"Stars": [3 if i < m["level"] - 1 else 0 for i in range(n)], "highScore": 0, "Levels": unlocked,
                "IsGameStartedFirstTime": False}
    subprocess.run([save, "write", os.path.join(d, m["file"])], input=json.dumps(progress), text=True, check=True)


def state(d, m, save):
    """(progress, coins), or a string saying what is wrong with the files."""
    shown = subprocess.run([save, "show", os.path.join(d, m["file"])], capture_output=True, text=True)
    if shown.returncode != 0:
        return "progress unreadable: " + shown.stderr.strip()
    try:
        with open(os.path.join(d, "prefs.json")) as f:
            coins = json.load(f)["int"].get("TotalScore")
    except Exception as e:  # a torn or missing file
        return "prefs.json unreadable: %s" % e
    left = [n for n in os.listdir(d) if n.endswith(".tmp") or n.startswith("save.journal") or ".corrupt" in n]
    if left:
        return "left behind: " + " ".join(sorted(left))
    return (shown.stdout.strip(), coins)


def command(game, m, d):
    return [game, "--headless", "--autoplay", "--scene", "LevelSelection", "--mode", m["flag"], "--level",
            str(m["level"]), "--seed", "7", "--data-dir", d]


def main():
    p = argparse.ArgumentParser()
    p.add_argument("build", nargs="?", default="build/release")
    p.add_argument("--kills", type=int, default=1000)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--jobs", type=int, default=6)
    a = p.parse_args()
    game = os.path.join(a.build, "src/app/paddock")
    save = os.path.join(a.build, "tools/paddock-save")
    rng = random.Random(a.seed)
    top = tempfile.mkdtemp(prefix="paddock-kills-")
    try:
        ref = {}
        for name, m in MODES.items():
            d = os.path.join(top, "ref-" + name)
            prepare(d, m, save)
            before = state(d, m, save)
            cmd = command(game, m, d)
            t0 = time.monotonic()
            out = subprocess.run(cmd, capture_output=True, text=True)
            seconds = time.monotonic() - t0
            if out.returncode != 0:
                sys.exit("reference run of the %s mode did not win: %s" % (name, out.stdout[-300:]))
            after = state(d, m, save)
            # How many crash points a whole run passes: the first N that no longer kills it.
            lo, hi = 1, 2
            while subprocess.run(cmd, env=dict(os.environ, PADDOCK_TEST_KILL_AT=str(hi)), capture_output=True).returncode != 0:
                prepare(d, m, save)
                lo, hi = hi, hi * 2
            while lo + 1 < hi:
                mid = (lo + hi) // 2
                prepare(d, m, save)
                killed = subprocess.run(cmd, env=dict(os.environ, PADDOCK_TEST_KILL_AT=str(mid)), capture_output=True).returncode != 0
                lo, hi = (mid, hi) if killed else (lo, mid)
            ref[name] = (m, cmd, before, after, seconds, lo)
            print("%s: a winning run takes %.3f s and passes %d crash points" % (name, seconds, lo))

        counts = {"whole win": 0, "no win": 0}
        bad = []
        jobs = []
        for i in range(a.kills):
            name = "simple" if i % 2 == 0 else "helicopter"
            m, _, before, after, seconds, points = ref[name]
            d = os.path.join(top, "k%d" % i)
            cmd = command(game, m, d)
            prepare(d, m, save)
            env = dict(os.environ)
            if i % 4 < 2:
                how = "crash point %d" % rng.randint(1, points)
                env["PADDOCK_TEST_KILL_AT"] = how.split()[-1]
                proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                deadline = None
            else:
                delay = rng.uniform(0.0, seconds)
                how = "after %.4f s" % delay
                proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                deadline = time.monotonic() + delay
            jobs.append((proc, deadline, d, name, how))
            if len(jobs) >= a.jobs or i == a.kills - 1:
                for proc, deadline, d, name, how in jobs:
                    if deadline is not None:
                        time.sleep(max(0.0, deadline - time.monotonic()))
                        proc.kill()
                    proc.wait()
                    m, cmd, before, after, _, _ = ref[name]
                    subprocess.run([game, "--headless", "--frames", "5", "--scene", "LevelSelection", "--data-dir", d],
                                   capture_output=True)
                    found = state(d, m, save)
                    # The level's score is drawn at its start, so the coins of a win differ from run
                    # to run; a torn save is the won progress without more coins, or the other way round.
                    if isinstance(found, tuple) and found[0] == after[0] and found[1] > before[1]:
                        counts["whole win"] += 1
                    elif found == before:
                        counts["no win"] += 1
                    else:
                        bad.append("%s, %s: %s" % (name, how, found))
                    shutil.rmtree(d, ignore_errors=True)
                jobs = []
        total = a.kills
        print("%d kills during winning runs: %d whole wins, %d no win, %d other" %
              (total, counts["whole win"], counts["no win"], len(bad)))
        for line in bad[:20]:
            print("  " + line)
        return 0 if not bad else 1
    finally:
        shutil.rmtree(top, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
