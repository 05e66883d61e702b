#!/usr/bin/env python3
"""Where a turned item's drag line meets the nearest snap line, worked out with shapely.

Reads one case a line: "ax ay bx by px1 py1 px2 py2 ..." (the drag line from the dragged point
a towards its anchor b, then the snap points in canvas pixels) and prints "index line x y":
the snap point chosen, 0 for its horizontal line or 1 for its vertical one, and where the drag
line crosses it; or "-1" when no crossing lies within 10 pixels of the dragged point. Each snap
point offers its horizontal and vertical line, both unbounded, as is the drag line; the nearer
crossing wins, the horizontal one on a tie, and an earlier point keeps a tie with a later one.
"""
import math
import sys

from shapely.geometry import LineString, Point

FAR = 1e5
REACH = 10


def unbounded(p, direction):
    n = math.hypot(*direction)
    ux, uy = direction[0] / n, direction[1] / n
    return LineString([(p[0] - FAR * ux, p[1] - FAR * uy), (p[0] + FAR * ux, p[1] + FAR * uy)])


def crossing(a, b):
    at = a.intersection(b)
    return at if isinstance(at, Point) and not at.is_empty else None


def nearest(a, b, points):
    drag = unbounded(a, (b[0] - a[0], b[1] - a[1]))
    best = None
    for i, p in enumerate(points):
        candidates = []
        for kind, direction in ((0, (1, 0)), (1, (0, 1))):
            at = crossing(drag, unbounded(p, direction))
            if at is not None:
                candidates.append((Point(a).distance(at), kind, at))
        if not candidates:
            continue
        distance, kind, at = min(candidates, key=lambda c: (c[0], c[1]))
        if best is None or distance < best[0]:
            best = (distance, i, kind, at)
    if best is None or best[0] > REACH:
        return "-1"
    return "%d %d %.9f %.9f" % (best[1], best[2], best[3].x, best[3].y)


def main():
    for line in sys.stdin:
        v = [float(f) for f in line.split()]
        if not v:
            continue
        points = [(v[i], v[i + 1]) for i in range(4, len(v), 2)]
        print(nearest((v[0], v[1]), (v[2], v[3]), points))


if __name__ == "__main__":
    main()
