#!/usr/bin/python3
"""Times the planet rebuild against libraries that do part of its work on the same field.

The benchmark binary writes the 257 x 257 density field of the shipped 256-pixel rocky
planet; scikit-image's find_contours and contourpy's line generator trace its 0.5 outline
and OpenCV's connectedComponents labels its solid pixels (4-connected, like the detach pass).
Our full rebuild builds the mesh, the collider circles and the split in one go.

The peers and our benchmark take turns over several rounds, so that a machine whose speed
drifts (a shared or throttled one) weighs on both sides alike; the ratio is the median of
the rounds' ratios.

usage: compare_peers.py BENCH_VOXEL_BINARY   (install the peers with install-peers.sh)
"""
import json
import os
import statistics
import struct
import subprocess
import sys
import tempfile
import timeit

import numpy as np


def median_us(fn, repeat=25):
    number = 20
    times = timeit.repeat(fn, repeat=repeat, number=number)
    return statistics.median(times) / number * 1e6


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    bench = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "field.bin")
        subprocess.run([bench, "--dump-field=" + path], check=True)
        with open(path, "rb") as f:
            w, h = struct.unpack("<ii", f.read(8))
            field = np.frombuffer(f.read(w * h * 4), dtype=np.float32).reshape(h, w).astype(np.float64)
            mask = np.frombuffer(f.read(w * h), dtype=np.uint8).reshape(h, w).copy()

    import contourpy
    import cv2
    from skimage import measure

    gen = contourpy.contour_generator(z=field, line_type=contourpy.LineType.Separate)
    peers = {
        "skimage find_contours": lambda: measure.find_contours(field, 0.5),
        "contourpy lines": lambda: gen.lines(0.5),
        "opencv connectedComponents": lambda: cv2.connectedComponents(mask, connectivity=4),
    }
    def run_ours(extra):
        out = subprocess.run(
            [bench, "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true",
             "--benchmark_format=json"] + extra, check=True, capture_output=True, text=True).stdout
        for b in json.loads(out)["benchmarks"]:
            if b.get("aggregate_name") == "median":
                us = b["real_time"] if b["time_unit"] == "us" else b["real_time"] / 1000.0
                ours.setdefault(b["run_name"], []).append(us)

    rounds = 15
    results = {name: [] for name in peers}
    ours = {}
    ratios = []
    for _ in range(rounds):
        for name, fn in peers.items():
            results[name].append(median_us(fn, repeat=5))
        # Short turns, so that both sides of a round see the machine alike.
        run_ours(["--benchmark_filter=BM_FullRebuild/256$", "--benchmark_min_time=0.05"])
        budget = results["contourpy lines"][-1] + results["opencv connectedComponents"][-1]
        ratios.append(ours["BM_FullRebuild/256"][-1] / budget)
        print(f"  round {len(ratios):2d}: {ours['BM_FullRebuild/256'][-1]:7.1f} us / {budget:7.1f} us = {ratios[-1]:.2f}", flush=True)

    run_ours(["--benchmark_filter=BM_ImpactRadius5AndRebuild/size:256/"])
    print(f"field {w} x {h}, {int(mask.sum())} solid points; medians of {rounds} rounds")
    for name, us in list(results.items()) + list(ours.items()):
        print(f"  {name:32s} {statistics.median(us):9.1f} us")
    ratio = statistics.median(ratios)
    print(f"full rebuild / (contourpy + opencv) = {ratio:.2f} (rounds {min(ratios):.2f} to {max(ratios):.2f}; goal <= 0.50)")
    return 0 if ratio <= 0.5 else 1

if __name__ == "__main__":
    sys.exit(main())
