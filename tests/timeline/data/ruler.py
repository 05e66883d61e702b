#!/usr/bin/env python3
"""Expected values of the time ruler, computed from the written rules in double arithmetic.

Writes ruler.json beside this script; with --check it compares instead and exits 1 when the
stored file differs from what the rules give.
"""
import json
import math
import os
import sys

INTERVALS = [7200, 5400, 3600, 1800, 1200, 600, 300, 150, 120, 60, 30, 20, 10, 5, 3, 2, 1,
             0.5, 0.3, 0.2, 0.1, 0.05, 0.03, 0.02, 0.01, 0.005]


def apply_ratio(T, P, x):
    r = x
    if r < T / 7272:
        r = T / 7272
    if r > T / 0.005:
        r = T / 0.005
    s = T / r
    e = None
    first = False
    for i, entry in enumerate(INTERVALS):
        if s > 1.01 * entry:
            e, first = entry, i == 0
            break
    if e is None or first:
        if e is None:
            e = s
        s = e
        r = T / e
    tick_pixel = P * e / s
    return {"T": T, "P": P, "x": x, "ratio": r, "seconds": e, "pixel": tick_pixel, "pps": tick_pixel / e}


def slider_to_ratio(T, lo_v, hi_v, mid, value):
    lo, hi = T / 7272, T / 0.005
    if value < mid:
        ln_r = math.log(lo) + (0 - math.log(lo)) * (value - lo_v) / (mid - lo_v)
    else:
        ln_r = (value - mid) * math.log(hi) / (hi_v - mid)
    return min(max(math.exp(ln_r), lo), hi)


def ratio_to_slider(T, lo_v, hi_v, mid, ratio):
    ln_lo, ln_hi = math.log(T / 7272), math.log(T / 0.005)
    L = min(max(math.log(ratio), ln_lo), ln_hi)
    if L < 0:
        return int(lo_v + (mid - lo_v) * (L - ln_lo) / (0 - ln_lo))
    return int(mid + L * (hi_v - mid) / ln_hi)


def label(ms):
    s = ms // 1000
    return "%02d:%02d:%02d.%03d" % (s // 3600, (s // 60) % 60, s % 60, ms - s * 1000)


def build():
    scales = []
    for T, P, x in [(60.0, 150, 1.0), (20.0, 200, 1.0), (20.0, 200, 4000.0), (20.0, 200, 1e-9),
                    (20.0, 200, 20.0 / 7272), (20.0, 200, 1e9), (60.0, 150, 0.37), (20.0, 200, 3.3),
                    (20.0, 200, 7272.0 / 1.0)]:
        scales.append(apply_ratio(T, P, x))
    sliders = []
    for T, value in [(60.0, 500), (60.0, 0), (60.0, 1000), (60.0, 250), (20.0, 745), (20.0, 1200), (20.0, 100)]:
        lo_v, hi_v, mid = (0, 1000, 500) if T == 60.0 else (0, 1490, 745)
        r = slider_to_ratio(T, lo_v, hi_v, mid, value)
        result = apply_ratio(T, 150, r)
        sliders.append({"T": T, "min": lo_v, "max": hi_v, "middle": mid, "value": value,
                        "ratio": result["ratio"], "back": ratio_to_slider(T, lo_v, hi_v, mid, result["ratio"])})
    fits = []
    for length, width, offset, P in [(30_000_000, 301, 1, 150), (7_000_000, 101, 1, 200)]:
        a = width - offset
        T = (length / 1000000.0) / (a / P)
        fits.append(dict(apply_ratio(T, P, 1.0), length=length, width=width, offset=offset))
    labels = [{"ms": ms, "text": label(ms)} for ms in [90000, 0, 3723456, 360000000000, 5]]
    return {"scales": scales, "sliders": sliders, "fits": fits, "labels": labels}


def main():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "ruler.json")
    data = build()
    if "--check" in sys.argv:
        with open(path) as f:
            sys.exit(0 if json.load(f) == json.loads(json.dumps(data)) else 1)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
