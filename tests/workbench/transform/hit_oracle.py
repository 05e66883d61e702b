#!/usr/bin/env python3
"""Which part of a turned overlay item a mouse point hits, worked out with shapely.

Reads one case a line: "W H x y width height angle cornerOnly rotatable rotatePt centreOnly mx my"
(frame size, item fractions, degrees, flags as 0/1, rotate-handle placement 0..4, mouse in
pixels) and prints the move state the editor should report. Handle squares and the item's
body are turned forward with the full-precision pi; a point on a square's boundary counts as
inside unless it lies on the square's right side (in the item's own upright frame).
"""
import math
import sys

from shapely.geometry import LineString, Point, Polygon

HALF = 5
ROTATE_DISTANCE = 15

MOVE_LEFT_TOP, MOVE_LEFT_BOTTOM, MOVE_LEFT = 1, 2, 3
MOVE_RIGHT_TOP, MOVE_RIGHT_BOTTOM, MOVE_RIGHT = 4, 5, 6
MOVE_TOP, MOVE_BOTTOM, MOVE_ALL, MOVE_ROTATE = 7, 8, 9, 10


def pixel(v):
    return math.trunc(v + 0.5)


def turn(p, c, degrees):
    a = math.radians(degrees)
    dx, dy = p[0] - c[0], p[1] - c[1]
    # Rounded so that quarter turns land exactly on the pixel grid they came from.
    return (round(c[0] + dx * math.cos(a) - dy * math.sin(a), 6),
            round(c[1] + dx * math.sin(a) + dy * math.cos(a), 6))


def hits(mouse, left, top, right, bottom, c, angle):
    corners = [turn(p, c, angle) for p in ((left, top), (right, top), (right, bottom), (left, bottom))]
    poly = Polygon(corners)
    if poly.contains(mouse):
        return True
    if not poly.touches(mouse):
        return False
    right_side = LineString([corners[1], corners[2]])
    return right_side.distance(mouse) > 1e-9


def state(W, H, x, y, w, h, angle, corner_only, rotatable, rotate_pt, centre_only, mx, my):
    L, T, Wp, Hp = pixel(x * W), pixel(y * H), pixel(w * W), pixel(h * H)
    c = (L + Wp * 0.5, T + Hp * 0.5)
    rotate = {1: (L - ROTATE_DISTANCE, c[1]), 2: (c[0], T - ROTATE_DISTANCE),
              3: (L + Wp + ROTATE_DISTANCE, c[1]), 4: (c[0], T + Hp + ROTATE_DISTANCE)}.get(
        rotate_pt, (c[0] + ROTATE_DISTANCE, c[1]))
    handles = [((c[0], T), MOVE_TOP, not corner_only), ((L, c[1]), MOVE_LEFT, not corner_only),
               ((L + Wp, c[1]), MOVE_RIGHT, not corner_only), ((c[0], T + Hp), MOVE_BOTTOM, not corner_only),
               ((L, T + Hp), MOVE_LEFT_BOTTOM, True), ((L + Wp, T), MOVE_RIGHT_TOP, True),
               ((L + Wp, T + Hp), MOVE_RIGHT_BOTTOM, True), ((L, T), MOVE_LEFT_TOP, True),
               (rotate, MOVE_ROTATE, rotatable)]
    mouse = Point(mx, my)
    for (px, py), move, offered in handles:
        if offered and hits(mouse, px - HALF, py - HALF, px + HALF, py + HALF, c, angle):
            return move
    if centre_only:
        return MOVE_ALL if hits(mouse, c[0] - HALF, c[1] - HALF, c[0] + HALF, c[1] + HALF, c, angle) else 0
    return MOVE_ALL if hits(mouse, L, T, L + Wp, T + Hp, c, angle) else 0


def main():
    for line in sys.stdin:
        f = line.split()
        if not f:
            continue
        W, H = int(f[0]), int(f[1])
        x, y, w, h = (float(v) for v in f[2:6])
        angle, corner_only, rotatable, rotate_pt, centre_only, mx, my = (int(v) for v in f[6:13])
        print(state(W, H, x, y, w, h, angle, corner_only, rotatable, rotate_pt, centre_only, mx, my))


if __name__ == "__main__":
    main()
