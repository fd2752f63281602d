#!/usr/bin/env python3
"""Frame cost of each graphics quality level on the busiest shipped scenario.

Runs the game in a real GL window (SDL's offscreen driver with Mesa when there is no display)
at 1280 x 720 without vsync or frame limiter (a fixed step), once per level with the level stored in a fresh preferences
store. Each measurement is the difference between a long and a short run, so start-up and
content loading cancel out; levels are taken in a different order every round. Prints the
median milliseconds per frame of each level and its ratio to level 3.
"""
import argparse
import os
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def store_with_level(path, level):
    db = sqlite3.connect(path)
    db.execute("CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"
               " WITHOUT ROWID")
    db.execute("INSERT OR REPLACE INTO preferences (key, type, value) VALUES ('Resolution', 0, ?)", (level,))
    db.commit()
    db.close()


def run(game, scenario, frames, level, width, height):
    with tempfile.TemporaryDirectory() as tmp:
        store = os.path.join(tmp, "prefs.db")
        store_with_level(store, level)
        env = dict(os.environ, VOIDCARVER_PREFS=store, SDL_AUDIODRIVER="dummy", ALSOFT_DRIVERS="null")
        env.setdefault("SDL_VIDEODRIVER", "offscreen")
        start = time.perf_counter()
        # A fixed step without vsync runs flat out: no frame limiter hides the cost.
        subprocess.run([game, "--scenario", scenario, "--frames", str(frames), "--no-vsync", "--dt", "0.0166667",
                        "--width", str(width),
                        "--height", str(height)], env=env, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        return time.perf_counter() - start


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--game", default=os.path.join(ROOT, "build", "release", "game", "voidcarver"))
    p.add_argument("--scenario", default=os.path.join(ROOT, "assets", "scenarios", "test.json"))
    p.add_argument("--frames", type=int, default=300, help="frames measured per run")
    p.add_argument("--rounds", type=int, default=3)
    p.add_argument("--width", type=int, default=1280)
    p.add_argument("--height", type=int, default=720)
    a = p.parse_args()
    if not os.path.exists(a.game):
        sys.exit(f"no game binary at {a.game}; build it first or pass --game")
    short = 30
    levels = [0, 1, 2, 3]
    per_frame = {level: [] for level in levels}
    for r in range(a.rounds):
        order = levels[r % 4:] + levels[:r % 4]
        for level in order:
            long_run = run(a.game, a.scenario, short + a.frames, level, a.width, a.height)
            short_run = run(a.game, a.scenario, short, level, a.width, a.height)
            per_frame[level].append(1000.0 * (long_run - short_run) / a.frames)
    print(f"frame cost at {a.width}x{a.height}, {os.path.basename(a.scenario)}, {a.frames} frames, {a.rounds} rounds")
    top = statistics.median(per_frame[3])
    for level in levels:
        m = statistics.median(per_frame[level])
        runs = ", ".join(f"{v:.2f}" for v in per_frame[level])
        print(f"level {level}: median {m:6.2f} ms/frame  ({runs})  ratio to level 3: {m / top:.2f}")


if __name__ == "__main__":
    main()
