#!/usr/bin/env python3
"""Our grid searches and the peer baselines on the same grids and start/goal pairs, taking
turns, side by side: microseconds per query and the summed path cost.

    python3 bench/nav/compare_peers.py --peers PEERS --bench BUILD/bench/nav/bench_nav
        [--sizes 256 512] [--rounds 3] [--rounds-512 1] [--seconds 1.5]

PEERS is a writable copy of the peer baselines (with its npm packages installed by its
install.sh). Their inputs are generated here with their own generator when missing and
checked against their checksums; they are build products, not sources.
"""
import argparse
import hashlib
import os
import re
import statistics
import subprocess
import sys

LINE = re.compile(r"^(\S+)\s+(.+?)\s+median_us=\s*([\d.]+)")
COST = re.compile(r"sum_cost(?:\(sqrt2\))?=([\d.]+)")

# Which peers run the search we do: optimal, 8-way, no corner cutting, no preprocessing.
SAME_SEARCH = {
    "pf.AStarFinder": "yes",
    "pf.JumpPointFinder": "yes",
    "pf.BiAStarFinder": "no: not optimal",
    "pf.grid.clone": "part of each pf query",
    "easystarjs": "no: overestimating heuristic",
    "javascript-astar": "no: cuts corners",
    "l1-path-finder.search": "no: 4-way, preprocessed",
    "l1-path-finder.build": "its preprocessing",
    "cpp.textbook": "yes",
    "cpp.stamped": "yes",
    "boost.astar_search": "yes",
    "boost.graph_build": "its graph build",
}


def same_search(name):
    for key, verdict in SAME_SEARCH.items():
        if name.endswith(key):
            return verdict
    return "ours" if ".nav." in name else "?"


def ensure_inputs(peers):
    inputs = os.path.join(peers, "inputs")
    if not os.path.exists(os.path.join(inputs, "grid512.u8")):
        print("# generating the peers' inputs", flush=True)
        subprocess.run(["/usr/bin/python3", "gen_inputs.py"], cwd=peers, check=True, stdout=subprocess.DEVNULL)
    with open(os.path.join(peers, "inputs.md5")) as f:
        for line in f:
            digest, name = line.split()
            with open(os.path.join(peers, name), "rb") as data:
                if hashlib.md5(data.read()).hexdigest() != digest:
                    sys.exit(f"{name} does not match its checksum; regenerate the inputs")
    if not os.path.isdir(os.path.join(peers, "node_modules", "pathfinding")):
        sys.exit(f"the npm peers are missing: bash {peers}/install.sh")
    cpp = os.path.join(peers, "cpp")
    if not os.path.exists(os.path.join(cpp, "bench")):
        subprocess.run(["g++", "-O2", "-std=c++20", "-o", "bench", "bench.cpp"], cwd=cpp, check=True)
    return inputs


def run(cmd, cwd, env):
    out = subprocess.run(cmd, cwd=cwd, env=env, check=True, capture_output=True, text=True).stdout
    rows = []
    for line in out.splitlines():
        m = LINE.match(line)
        if m and m.group(1).startswith(("astar.", "pipeline.")):
            c = COST.search(line)
            rows.append((m.group(1), m.group(2).strip(), float(m.group(3)), float(c.group(1)) if c else None))
    return rows


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--peers", required=True)
    ap.add_argument("--bench", required=True)
    ap.add_argument("--sizes", nargs="+", default=["256", "512"])
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--rounds-512", type=int, default=1, help="PathFinding.js takes minutes a round at 512")
    ap.add_argument("--seconds", default="1.5")
    ap.add_argument("--rate", default="800")
    a = ap.parse_args()
    peers = os.path.abspath(a.peers)
    bench = os.path.abspath(a.bench)
    inputs = ensure_inputs(peers)
    env = dict(os.environ, BENCH_SECONDS=a.seconds)
    cpu = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name")), "?")
    print(f"# {os.cpu_count()} cpus, {cpu}; {a.seconds} s per measurement; medians of per-round medians", flush=True)

    for size in a.sizes:
        sides = {
            "ours": ([bench, "peers", inputs, size], None),
            "js": (["node", "bench_js.mjs", size], peers),
            "cpp": ([os.path.join(peers, "cpp", "bench"), inputs, size], peers),
        }
        order = list(sides)
        results = {}
        rounds = a.rounds_512 if size == "512" else a.rounds
        for r in range(rounds):
            # Take turns, and change who goes first, so drift in the machine's speed is shared.
            for who in order[r % len(order):] + order[:r % len(order)]:
                cmd, cwd = sides[who]
                print(f"# round {r + 1}/{rounds}, {size}: {who}", file=sys.stderr, flush=True)
                for name, lib, us, cost in run(cmd, cwd, env):
                    results.setdefault(name, (lib, [], cost))[1].append(us)
        ours = statistics.median(results[f"astar.grid{size}.nav.jump_points"][1])
        print(f"\n## grid {size} x {size}, 200 pairs, {rounds} round(s)\n")
        print("| measurement | lib | median us/query | sum of path costs | peer / ours (jump points) | same search |")
        print("|---|---|---:|---:|---:|---|")
        for name, (lib, times, cost) in sorted(results.items(), key=lambda kv: statistics.median(kv[1][1])):
            med = statistics.median(times)
            cost_s = f"{cost:.3f}" if cost is not None else ""
            ratio = f"{med / ours:.1f}x" if same_search(name) != "ours" else ""
            print(f"| {name} | {lib} | {med:.2f} | {cost_s} | {ratio} | {same_search(name)} |")
        pf = results.get(f"astar.grid{size}.pf.AStarFinder")
        rivals = [(n, statistics.median(t)) for n, (_, t, _) in results.items() if same_search(n) == "yes"]
        fastest = min(rivals, key=lambda x: x[1]) if rivals else None
        print()
        print(f"ours (jump points): {ours:.2f} us/query" + ("; goal at most 170" if size == "256" else ""))
        if fastest:
            print(f"fastest peer doing the same search: {fastest[0]} {fastest[1]:.2f} us ({fastest[1] / ours:.2f}x ours)")
        if pf:
            print(f"PathFinding.js A* / ours: {statistics.median(pf[1]) / ours:.1f}x (goal at least 30x)")
        sys.stdout.flush()

    print("\n## request pipeline (worker thread, 60 Hz frames)\n")
    out = subprocess.run([bench, "pipeline", inputs, a.rate, "3"], check=True, capture_output=True, text=True).stdout
    print(out.strip())


if __name__ == "__main__":
    main()
