#!/usr/bin/env python3
"""Prints one table of benchmark figures; a name with Floor in it is a floor of the figures after it."""
import json
import sys

for path in sys.argv[1:]:
    with open(path) as f:
        runs = json.load(f)["benchmarks"]
    floors = {}
    print(f"{path.rsplit('/', 1)[-1]:<40} {'real us':>12} {'vs floors':>30}")
    for r in runs:
        name, t = r["name"], r["real_time"]
        if r.get("time_unit") == "ns":
            t /= 1000.0
        elif r.get("time_unit") == "ms":
            t *= 1000.0
        if "Floor" in name:
            floors[name] = t
            ratios = ""
        else:
            ratios = ", ".join(f"{t / v:.2f}x {k}" for k, v in floors.items())
        print(f"  {name:<38} {t:12.1f} {ratios:>30}")
