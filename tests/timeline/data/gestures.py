#!/usr/bin/env python3
"""Expected values of the block gestures, computed from the written rules.

Hit zones, drag steps with their free ranges and rebase, edge trims with their limits, and
snapping, on one ordinary track at 100 px/s with the view scrolled to 0. Writes
gestures.json beside this script; with --check it compares instead and exits 1 when the
stored file differs from what the rules give.
"""
import json
import os
import sys

PPS = 100.0
SECOND = 1000000


def pos_to_time(px):
    # Truncation toward zero after adding 0.01, in double arithmetic.
    return int(px * (1.0 / PPS) * 1000000.0 + 0.01)


def visible(time):
    return int(time * PPS / 1000000.0 + 0.5)


# Hit zones ------------------------------------------------------------------------------

def hit_zone(x, start, length, w, W, head=None, tail=None):
    end = start + length
    effect = None
    if head is not None and start <= x < start + head:
        effect = ("head", head)
    elif tail is not None and end - tail <= x < end:
        effect = ("tail", tail)
    if length <= 2 * w:
        state = 2 if x - start > length // 2 else 1
    elif x - start < w:
        state = 1
    elif end - x <= w:
        state = 2
    elif effect is None:
        state = 3
    elif effect[0] == "head":
        e = start + effect[1]
        state = 4 if e - W - 2 <= x <= e else 3
    else:
        e = end - effect[1]
        state = 5 if e <= x <= e + W + 2 else 3
    return state, effect is not None


def hit_cases():
    cases = []
    block = dict(start=100, length=200, w=8, W=4, head=50)
    for x in [105, 295, 143, 144, 147, 149, 150, 200, 108, 107, 292, 291]:
        state, with_effect = hit_zone(x, block["start"], block["length"], block["w"], block["W"], head=block["head"])
        cases.append(dict(block, x=x, state=state, effect=with_effect))
    tail_block = dict(start=100, length=200, w=8, W=4, tail=40)
    for x in [259, 260, 266, 267, 250]:
        state, with_effect = hit_zone(x, 100, 200, 8, 4, tail=40)
        cases.append(dict(tail_block, x=x, state=state, effect=with_effect))
    for x in [400, 407, 408, 409, 415]:
        state, with_effect = hit_zone(x, 400, 16, 8, 4)
        cases.append(dict(start=400, length=16, w=8, W=4, x=x, state=state, effect=with_effect))
    return cases


# Moves ----------------------------------------------------------------------------------

def move_ranges(blocks, dt):
    ranges = [[0, dt]] if dt > 0 else [[dt, 0]]
    order = sorted(blocks, key=lambda b: (b["start"], -b["sel"]) if dt > 0 else (-b["start"], b["sel"]))
    for b in order:
        if not b["sel"]:
            continue
        duration = b["press_duration"]
        lo = max(b["press_start"] + min(dt, 0), 0)
        hi = b["press_start"] + max(dt, 0) + duration
        free = []
        used_up = False
        for o in order:
            if lo + duration > hi:
                break
            if o["sel"]:
                continue
            o_start, o_end = o["start"], o["start"] + o["duration"]
            if max(o_start, lo) >= min(o_end, hi):
                continue
            if dt > 0:
                if o_start - duration >= lo:
                    free.append([lo, o_start - duration])
                if o_end < hi:
                    lo = o_end
                else:
                    used_up = True
                    break
            else:
                if o_end + duration <= hi:
                    free.append([o_end, hi - duration])
                if o_start > lo:
                    hi = o_start
                else:
                    used_up = True
                    break
        if not used_up and lo + duration <= hi:
            free.append([lo, hi - duration])
        narrowed = []
        for a, bb in free:
            a -= b["press_start"]
            bb -= b["press_start"]
            for l, h in ranges:
                x, y = max(a, l), min(bb, h)
                if x <= y:
                    narrowed.append([x, y])
        ranges = narrowed
        if not ranges:
            break
    return ranges


def snap_candidates(blocks, playhead):
    candidates = [0]
    for b in blocks:
        if not b["sel"]:
            candidates += [b["start"], b["start"] + b["duration"]]
    candidates.append(playhead)
    return candidates


def nearest(candidates, times):
    best = None
    for c in candidates:
        for t in times:
            diff = t - c
            if best is None or abs(diff) < abs(best):
                best = diff
    return 0 if best is None else best


def press(blocks, playhead):
    for b in blocks:
        if b["sel"]:
            b["press_start"], b["press_duration"] = b["start"], b["duration"]
    return snap_candidates(blocks, playhead)


def run_moves(blocks, press_x, xs, magnet, playhead=0):
    """One press at press_x, then a drag step at each x; the starts after every step."""
    blocks = [dict(b) for b in blocks]
    candidates = press(blocks, playhead)
    press_pos = press_x
    results = []
    for x in xs:
        pixels = x - press_pos
        dt = pos_to_time(pixels)
        ranges = move_ranges(blocks, dt)
        offset, other = 0, 0
        if ranges:
            low, high = ranges[-1]
            offset, other = (high, low) if dt > 0 else (low, high)
        for b in blocks:
            if b["sel"]:
                b["start"] = b["press_start"] + offset
        if other != 0:
            press_pos = x
            candidates = press(blocks, playhead)
        if magnet:
            times = []
            for b in blocks:
                if b["sel"]:
                    times += [b["start"], b["start"] + b["duration"]]
            d = nearest(candidates, times)
            if d != 0 and visible(abs(d)) <= 9:
                for b in blocks:
                    if b["sel"]:
                        b["start"] -= d
        results.append([b["start"] for b in blocks])
    return results


def block(start, duration, sel=False):
    return {"start": int(start), "duration": int(duration), "sel": sel}


def move_cases():
    s = SECOND // 10  # the worked example at a tenth: A 1.0-1.5 s, B 1.8-2.5 s, C 3.0-4.0 s
    abc = [block(10 * s, 5 * s, True), block(18 * s, 7 * s), block(30 * s, 10 * s)]
    cases = []

    def add(name, blocks, press_x, xs, magnet=False, playhead=0):
        cases.append({"name": name, "blocks": [[b["start"], b["duration"], b["sel"]] for b in blocks],
                      "press": press_x, "steps": xs, "magnet": magnet, "playhead": playhead,
                      "starts": run_moves(blocks, press_x, xs, magnet, playhead)})

    add("stops at the neighbour", abc, 120, [220])
    add("jumps between the neighbours and rebases", abc, 120, [320, 321, 319])
    add("jumps behind the last block", abc, 120, [420])
    add("back to the press place", abc, 120, [220, 120])
    add("stops at time 0", abc, 120, [20, 0])
    two = [block(10 * s, 5 * s, True), block(16 * s, 2 * s, True), block(20 * s, 5 * s)]
    add("two selected blocks stop together", two, 120, [170])
    left = [block(5 * s, 3 * s), block(10 * s, 5 * s, True)]
    add("a left drag stops at the neighbour", left, 120, [90, 60])
    snap = [block(10 * s, 5 * s, True), block(20 * s, 5 * s)]
    add("snaps at 9 px", snap, 120, [161], magnet=True)
    add("no snap at 10 px", snap, 120, [160], magnet=True)
    add("snaps to the playhead", snap, 120, [125], magnet=True, playhead=int(1.63 * SECOND))
    tie = [block(20 * s, 5 * s, True), block(10 * s, 93 * s // 10), block(257 * s // 10, 43 * s // 10)]
    add("a tie goes to the earlier candidate", tie, 220, [220], magnet=True)
    return cases


# Trims ----------------------------------------------------------------------------------

def left_trim(b, dt, neighbours_end):
    end = b["start"] + b["duration"]
    want = b["duration"] - dt
    longest = b["trim_left"] + b["duration"]
    d = min(want, longest)
    for n_end in neighbours_end:  # the blocks to its left, nearest first
        if n_end >= end - d:
            d = end - n_end
            break
    d = max(d, b["minimum"])
    if b["maximum"] > 0:
        d = min(d, b["maximum"])
    if d > end:
        d = end
    return {"start": end - d, "duration": d, "trim_left": longest - d, "trim_right": b["trim_right"]}


def right_trim(b, dt, neighbours_start):
    want = b["duration"] + dt
    longest = b["trim_right"] + b["duration"]
    d = want if want <= longest else longest
    for n_start in neighbours_start:  # the blocks to its right, nearest first
        if n_start <= b["start"] + d:
            d = n_start - b["start"]
            break
    d = max(d, b["minimum"])
    if b["maximum"] > 0:
        d = min(d, b["maximum"])
    return {"start": b["start"], "duration": d, "trim_left": b["trim_left"], "trim_right": longest - d}


def snap_trim(edge, b, result, neighbour):
    """The snap after a trim step: the dragged edge onto the nearest candidate within 9 px."""
    n_start, n_end = neighbour[0], neighbour[0] + neighbour[1]
    candidates = [0, n_start, n_end, 0]
    start, duration = result["start"], result["duration"]
    end = start + duration
    if edge == "start":
        if start <= 0:
            return result
        d = nearest(candidates, [start])
    else:
        if duration <= b["minimum"]:
            return result
        d = nearest(candidates, [end])
    if d == 0 or visible(abs(d)) > 9:
        return result
    if edge == "start":
        longest = duration + result["trim_left"]
        n = duration + d if duration + d <= longest else longest
        if n_end <= start and n_end >= start - abs(d):  # the neighbour on the left
            n = end - n_end
        n = min(max(n, b["minimum"]), end)
        return dict(result, start=end - n, duration=n, trim_left=longest - n)
    longest = duration + result["trim_right"]
    n = duration - d if duration - d <= longest else longest
    if n_start >= start and n_start <= end + abs(d):  # the neighbour on the right
        n = n_start - start
    n = max(n, b["minimum"])
    return dict(result, duration=n, trim_right=longest - n)


def trim_cases():
    s = SECOND // 10
    base = {"start": 10 * s, "duration": 4 * s, "trim_left": 1 * s, "trim_right": 2 * s, "minimum": 1000,
            "maximum": 0}
    cases = []

    def add(name, edge, pixels, blk=None, neighbour=None, magnet=False):
        b = dict(base if blk is None else blk)
        dt = pos_to_time(pixels)
        if edge == "end":
            result = right_trim(b, dt, [neighbour[0]] if neighbour else [])
        else:
            result = left_trim(b, dt, [neighbour[0] + neighbour[1]] if neighbour else [])
        if magnet:
            result = snap_trim(edge, b, result, neighbour)
        cases.append({"name": name, "edge": edge, "pixels": pixels, "block": b, "neighbour": neighbour,
                      "magnet": magnet, "result": result})

    add("end +3 reaches the source end", "end", 30)
    add("end -1", "end", -10)
    add("end past the source end stops there", "end", 80)
    add("start -3 reaches the source start", "start", -30)
    add("start +1", "start", 10)
    add("end stops at the next block", "end", 15, neighbour=[15 * s, 2 * s])
    add("start stops at the previous block", "start", -10, neighbour=[5 * s, 45 * s // 10])
    add("end stops at the minimum", "end", -50, dict(base, minimum=2 * s))
    add("start stops at the minimum", "start", 50, dict(base, minimum=2 * s))
    add("end stops at the maximum", "end", 15, dict(base, maximum=5 * s))
    add("start stops at time 0", "start", -200, dict(base, trim_left=30 * s))
    roomy = dict(base, trim_left=30 * s, trim_right=30 * s)
    add("end snaps to the next block at 9 px", "end", 11, roomy, neighbour=[16 * s, 2 * s], magnet=True)
    add("end does not snap at 10 px", "end", 10, roomy, neighbour=[16 * s, 2 * s], magnet=True)
    add("start snaps to the previous block's end", "start", -6, roomy, neighbour=[5 * s, 4 * s], magnet=True)
    return cases


def build():
    return {"pps": PPS, "hits": hit_cases(), "moves": move_cases(), "trims": trim_cases()}


def main():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "gestures.json")
    data = build()
    if "--check" in sys.argv:
        with open(path) as f:
            sys.exit(0 if json.load(f) == json.loads(json.dumps(data)) else 1)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
