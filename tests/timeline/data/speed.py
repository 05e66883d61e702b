#!/usr/bin/env python3
"""Expected results of speed-section edits, computed from the written rules alone.

Every rate is an exact fraction; a row is kept only where the IEEE double arithmetic of the
rules gives the same truncated times, so the table holds no rounding accident. Each row's
result also keeps the two sums: the sections' source adds up to the block's source, their
play to trim left + duration + trim right.

Writes speed.json beside this script; with --check it compares instead and exits 1 when the
stored file differs.
"""
import json
import math
import os
import sys
from fractions import Fraction as F

S = 1_000_000
PPS = 100.0  # pixels per second of the test timeline
MIN_SECTION_PLAY = 1000
FREEZE = 5 * S
RESTORED_FLOOR = 1000


class Refused(Exception):
    pass


def trunc(x):
    return int(x)  # toward zero, as a C cast; exact for a Fraction


def both(exact, double):
    """The exact truncated value; the double one must agree with it."""
    e = trunc(exact)
    d = trunc(double)
    if e != d:
        raise AssertionError("double arithmetic differs: %d vs %d" % (e, d))
    return e


def scaled(value, num, den):
    """trunc(value * num / den): a double rate applied to a time."""
    return both(F(value) * F(num, den), float(value) * (float(num) / float(den)))


class Block:
    def __init__(self, source, sections, left, duration, right, start=0, minimum=1000, next_start=None):
        self.source = source
        self.sections = [list(x) for x in sections]
        self.left, self.duration, self.right = left, duration, right
        self.start, self.minimum, self.next_start = start, minimum, next_start

    def window_parts(self, t):
        a = 0
        for i, (s, p) in enumerate(self.sections):
            e = a + p
            if a <= t < e:
                lo, hi = self.left, self.left + self.duration
                if max(a, lo) >= min(e, hi):
                    raise Refused()
                before = max(0, lo - a)
                after = max(0, e - hi)
                return i, before, p - before - after, after
            a = e
        raise Refused()


def add(b, t, freeze):
    secs = [list(x) for x in b.sections]
    duration = b.duration
    h = FREEZE
    if freeze:
        end = b.start + b.duration
        if b.next_start is not None and b.next_start <= end + FREEZE:
            h = b.next_start - end
        if h < 1:
            raise Refused()
    n = len(secs)
    matched = False
    a = 0
    for i in range(n):
        s, p = secs[i]
        e = a + p
        if a <= t <= e and p > 0:
            if s == 0:
                raise Refused("can't add speed,speedRateDuration")
            if not freeze:
                rest = e - t
                right = rest if s == p else scaled(rest, s, p)
                if right < b.minimum or s - right < b.minimum:
                    raise Refused()
                secs[i] = [s - right, p - rest]
                secs.insert(i + 1, [right, rest])
            else:
                d = t - a
                before = d if s == p else scaled(d, s, p)
                if 0 < before < b.minimum:
                    raise Refused()
                tail = [s - before, p - d]
                if 0 < tail[0] < b.minimum:
                    raise Refused()
                at = i
                if before == 0:
                    secs[at] = [0, h]
                else:
                    secs[at] = [before, d]
                    at += 1
                    secs.insert(at, [0, h])
                if tail[0] != 0:
                    secs.insert(at + 1, tail)
                duration += h
            matched = True
        a = e
    if not matched:
        raise Refused()
    b.sections, b.duration = secs, duration


def restore(b, t):
    i, before, inside, after = b.window_parts(t)
    s, p = b.sections[i]
    if s < 1:
        dd, dl, dr = -inside, -before, -after
        del b.sections[i]
    else:
        if s == p:
            raise Refused()
        new_inside = scaled(inside, s, p)
        new_before = scaled(before, s, p)
        dd = new_inside - inside if inside else 0
        dl = new_before - before if before else 0
        dr = (s - new_inside - new_before) - after if after else 0
        change = s - p
        if dd and b.next_start is not None and b.next_start <= b.start + b.duration + dd:
            gap = b.next_start - (b.start + b.duration)
            dl = both(F(dl) * F(gap, dd), float(dl) * (float(gap) / float(dd)))
            dr = both(F(dr) * F(gap, dd), float(dr) * (float(gap) / float(dd)))
            change = gap + dl + dr
            dd = gap
        if change == 0 and dd == 0:
            raise Refused()
        b.sections[i][1] += change
    duration, left, right = b.duration + dd, b.left + dl, b.right + dr
    if duration < RESTORED_FLOOR:
        missing = RESTORED_FLOOR - duration
        duration = RESTORED_FLOOR
        if right > 0:
            taken = min(missing, right)
            right -= taken
            missing -= taken
        if missing > 0 and left > 0:
            left -= min(missing, left)
    b.duration, b.left, b.right = duration, left, right


def change(b, t, play, fixed=0):
    if play < 1:
        raise Refused()
    i, before, inside, after = b.window_parts(t)
    play = max(play, MIN_SECTION_PLAY)
    s, p = b.sections[i]
    if s > 0:
        r = float(s) / float(play) + 0.001
        if r > 100:
            play = trunc(float(s) * 0.01)
        elif r < 0.01:
            play = s * 100
    if play == p:
        raise Refused()
    new_inside = scaled(inside, play, p)
    new_before = scaled(before, play, p)
    dl = new_before - before if before else 0
    dr = play - after - new_inside - new_before if after else 0
    dd = 0
    wanted = new_inside - inside
    if inside and wanted:
        end = b.start + b.duration + wanted
        dd = wanted
        limit = b.next_start
        if fixed > 0:
            limit = fixed if limit is None else min(limit, fixed)
        if limit is not None and end >= limit:
            dd = limit - b.start - b.duration
        if end < b.start + b.minimum:
            dd = b.minimum - b.duration
        dl = both(F(dl) * F(dd, wanted), float(dl) * (float(dd) / float(wanted)))
        dr = both(F(dr) * F(dd, wanted), float(dr) * (float(dd) / float(wanted)))
        new_play = p + dd + dl + dr
    else:
        new_play = play
    if new_play == p and dd == 0:
        raise Refused()
    b.sections[i][1] = new_play
    b.duration += dd
    b.left += dl
    b.right += dr


def source_trims(b):
    """Source left, source trim duration and source right of the play trims."""
    lo, hi, end = b.left, b.left + b.duration, b.left + b.duration + b.right
    sl = sr = 0
    a = 0
    for s, p in b.sections:
        e = a + p
        plain = s >= 1 and s == p
        if lo > 0 and max(a, 0) < min(e, lo):
            if lo < e:
                sl = sl + (lo - a) if plain else both(sl + F(lo - a) * (F(s, p) if s >= 1 else 0),
                                                      float(sl) + float(lo - a) * (float(s) / float(p) if s >= 1 else 0.0))
            else:
                sl += s
        if b.right > 0 and max(a, hi) < min(e, end):
            if a >= hi:
                sr += s
            else:
                sr = sr + (e - hi) if plain else both(sr + F(e - hi) * (F(s, p) if s >= 1 else 0),
                                                      float(sr) + float(e - hi) * (float(s) / float(p) if s >= 1 else 0.0))
        a = e
    kept = b.source - sl - sr
    return sl, kept if kept > 0 else 1000, sr


def file_rate(b, rate):
    if not math.isfinite(rate) or rate <= 0:
        raise Refused()
    sl, kept, _ = source_trims(b)
    reset = abs(rate - 1.0) < 1e-6
    exact_rate = F(rate)
    unlimited = both(F(kept) / exact_rate, float(kept) / rate)
    duration = unlimited
    if b.next_start is not None and b.next_start <= b.start + duration:
        duration = b.next_start - b.start
    if unlimited < b.minimum:
        duration = b.minimum
    if duration:
        exact_rate = F(kept, duration)
        rate = float(kept) / float(duration)
    total = b.source if reset else both(F(b.source) / exact_rate, float(b.source) / rate)
    left = both(F(sl) / exact_rate, float(sl) / rate)
    b.sections = [[b.source, total]]
    b.duration, b.left, b.right = duration, left, max(0, total - duration - left)
    return rate


def single(b, speed_time):
    sl, kept, sr = source_trims(b)
    exact_rate = F(b.source, speed_time)
    rate = float(b.source) / float(speed_time)
    unlimited = both(F(kept) / exact_rate, float(kept) / rate)
    duration = unlimited
    if b.next_start is not None and b.next_start <= b.start + duration:
        duration = b.next_start - b.start
    if unlimited < b.minimum:
        duration = b.minimum
    if duration:
        exact_rate = F(kept, duration)
        rate = float(kept) / float(duration)
    speed_time = both(F(b.source) / exact_rate, float(b.source) / rate)
    b.sections[0][1] = speed_time
    b.duration = duration
    b.left = both(F(sl) / exact_rate, float(sl) / rate)
    b.right = both(F(sr) / exact_rate, float(sr) / rate)
    return speed_time


def pos_to_time(px):
    return trunc(px * (1.0 / PPS) * 1000000.0 + 0.01)


def edge_drag(b, t, dx):
    """A drag of a section's right edge by dx pixels: its visible part follows the pointer."""
    i, before, inside, after = b.window_parts(t)
    a = sum(p for _, p in b.sections[:i])
    play = b.sections[i][1]
    delta = pos_to_time(dx)
    asked = trunc((float(delta + inside) / float(inside)) * float(play))
    change(b, a, asked)


def case(name, op, block, args, expect_ok=True):
    b = Block(**block)
    row = {"name": name, "op": op, "args": args,
           "block": {k: (v if k != "sections" else [list(x) for x in v]) for k, v in block.items()}}
    try:
        if op == "cut":
            add(b, args[0], False)
        elif op == "freeze":
            add(b, args[0], True)
        elif op == "restore":
            restore(b, args[0])
        elif op == "retime":
            change(b, args[0], args[1])
        elif op == "rate":
            row["rate"] = file_rate(b, args[0])
        elif op == "single":
            row["speedTime"] = single(b, args[0])
        elif op == "edge":
            edge_drag(b, args[0], args[1])
        ok = True
    except Refused as refusal:
        ok = False
        b = Block(**block)
        if refusal.args:
            row["warning"] = refusal.args[0]
    assert ok == expect_ok, name
    assert sum(s for s, _ in b.sections) == b.source, name
    assert sum(p for _, p in b.sections) == b.left + b.duration + b.right, name
    row.update(ok=ok, sections=b.sections, duration=b.duration, left=b.left, right=b.right)
    return row


def plain(source, **kw):
    return dict(dict(source=source, sections=[[source, source]], left=0, duration=source, right=0), **kw)


def build():
    s = S
    two = dict(source=10 * s, sections=[[4 * s, 4 * s], [6 * s, 12 * s]], left=0, duration=16 * s, right=0)
    slow = dict(source=10 * s, sections=[[10 * s, 20 * s]], left=0, duration=20 * s, right=0)
    trimmed = dict(source=10 * s, sections=[[10 * s, 20 * s]], left=4 * s, duration=10 * s, right=6 * s)
    frozen = dict(source=10 * s, sections=[[4 * s, 4 * s], [0, 5 * s], [6 * s, 6 * s]], left=0, duration=15 * s, right=0)
    rows = [
        case("cut a plain section", "cut", plain(10 * s), [4 * s]),
        case("cut a slow section", "cut", slow, [5 * s]),
        case("cut at a section boundary", "cut", two, [4 * s], False),
        case("cut at the first section's start", "cut", plain(10 * s), [0], False),
        case("cut leaving less than the minimum", "cut", plain(10 * s), [500], False),
        case("freeze with no next block", "freeze", plain(10 * s), [4 * s]),
        case("freeze up to a next block 2 s away", "freeze", plain(10 * s, next_start=12 * s), [4 * s]),
        case("freeze against a touching block", "freeze", plain(10 * s, next_start=10 * s), [4 * s], False),
        case("freeze at time 0", "freeze", plain(10 * s), [0]),
        case("freeze at the end of the last section", "freeze", plain(10 * s), [10 * s]),
        case("freeze between two sections", "freeze", two, [4 * s], False),
        case("freeze inside a freeze frame", "freeze", frozen, [6 * s], False),
        case("freeze at the end of a freeze frame", "freeze", frozen, [9 * s], False),
        case("restore a slow section", "restore", slow, [3 * s]),
        case("restore a slow section across trims", "restore", trimmed, [5 * s]),
        case("restore removes a freeze frame", "restore", frozen, [5 * s]),
        case("restore a normal section", "restore", plain(10 * s), [s], False),
        case("restore a speed-up up to the next block", "restore",
             dict(source=10 * s, sections=[[10 * s, 5 * s]], left=0, duration=5 * s, right=0, next_start=7 * s), [s]),
        case("restore keeps the block 1 ms long", "restore",
             dict(source=s, sections=[[s, s], [0, 5 * s]], left=999_500, duration=5_000_500, right=0), [2 * s]),
        case("retime twice as slow", "retime", plain(10 * s), [0, 20 * s]),
        case("retime a play of 500 as 1000", "retime",
             dict(source=10 * s, sections=[[50_000, 50_000], [9_950_000, 9_950_000]], left=0, duration=10 * s, right=0),
             [0, 500]),
        case("retime faster than 100 times", "retime", plain(10 * s), [0, 1000]),
        case("retime slower than 0.01 times", "retime", plain(s), [0, 200 * s]),
        case("retime slow-down stops at the next block", "retime", plain(10 * s, next_start=12 * s), [0, 20 * s]),
        case("retime speed-up stops at the minimum", "retime", plain(10 * s, minimum=4 * s), [0, 2 * s]),
        case("retime to the play it has", "retime", plain(10 * s), [0, 10 * s], False),
        case("retime across trims", "retime", trimmed, [5 * s, 10 * s]),
        case("whole block twice as fast", "rate", plain(10 * s), [2.0]),
        case("whole block back to normal", "rate", slow, [1.0]),
        case("whole block slow-down up to the next block", "rate", plain(10 * s, next_start=15 * s), [0.5]),
        case("whole block to normal keeps trims", "rate", trimmed, [1.0]),
        case("whole block at speed 0", "rate", plain(10 * s), [0.0], False),
        case("whole block at a negative speed", "rate", plain(10 * s), [-1.0], False),
        case("single speed half as fast", "single", plain(10 * s), [20 * s]),
        case("single speed stops at the next block", "single", plain(10 * s, next_start=15 * s), [20 * s]),
        case("edge drag of 50 px over a 2 s visible part", "edge",
             dict(source=10 * s, sections=[[2 * s, 2 * s], [8 * s, 8 * s]], left=0, duration=10 * s, right=0), [0, 50]),
        case("edge drag of -50 px over a 2 s visible part", "edge",
             dict(source=10 * s, sections=[[2 * s, 2 * s], [8 * s, 8 * s]], left=0, duration=10 * s, right=0), [0, -50]),
        case("edge drag of 50 px on a freeze frame", "edge",
             dict(source=10 * s, sections=[[2 * s, 2 * s], [0, 2 * s], [8 * s, 8 * s]], left=0, duration=12 * s, right=0),
             [2 * s, 50]),
    ]
    return {"pps": PPS, "edits": [r for r in rows if r["op"] != "edge"],
            "drags": [r for r in rows if r["op"] == "edge"]}


def main():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "speed.json")
    data = build()
    if "--check" in sys.argv:
        with open(path) as f:
            sys.exit(0 if json.load(f) == json.loads(json.dumps(data)) else 1)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
