#!/usr/bin/env python3
"""Expected values of the timeline model, computed from the written rules alone.

Writes expected.json beside this script; with --check it compares instead and exits 1 when
the stored file differs from what the rules give. Python floats are IEEE doubles, so every
double expression below is evaluated in the same order the rules state it.
"""
import json
import os
import struct
import sys

S = 1_000_000  # microseconds per second


def trunc(x):
    return int(x)  # toward zero, as a C cast


def pos_to_time(pps, px):
    return trunc(px * (1.0 / pps) * 1000000.0 + 0.01)


def exact_pos(pps, t):
    return float(t) * pps / 1000000.0


def visible_pos(pps, t):
    return trunc(exact_pos(pps, t) + 0.5)


def time_text(t):
    ms = 0 if t < 0 else t // 1000
    return "%02d:%02d:%02d.%03d" % (ms // 3600000, (ms // 60000) % 60, (ms // 1000) % 60, ms % 1000)


def equal_double(a, b):
    return -0.000001 < a - b < 0.000001


def cut_lines(text, count):
    lines = text.split("\n")
    if count >= len(lines):
        return text
    return "".join(line + "\n" for line in lines[:max(count, 0)]) + "..."


def geometry(pps, start, duration):
    sx = exact_pos(pps, start)
    length = exact_pos(pps, duration)
    vs = trunc(sx + 0.5)
    return vs, max(trunc(sx + length + 0.5) - vs, 3)


def speed_rate(speed):
    stored = 1 if speed == 0 else speed
    as_float = struct.unpack("f", struct.pack("f", float(stored)))[0]
    return stored, as_float / 1000.0


def kind_flags(kind):
    low = kind & 0xFF
    return {"stretch": (low & 3) == 0, "audio": (low & 3) != 0, "video": (low & 17) != 0}


def attribute_place(a):
    return (-1, a) if a < 32 else ((a - 32) // 32, (a - 32) % 32)


def minimum(stored, head, tail, combined, ratio_change):
    m = stored
    if not combined and not ratio_change:
        m = max(m, head + tail)
    # no transitions in these blocks
    return {"minimum": m, "noEffectTrue": max(m, head + tail), "noEffectFalse": m, "noTrans": stored}


def multi_speed(source, sections, left, duration, right, append):
    if not sections:
        sections = [[source, left + right + duration - append]]
    window_end = left + duration
    end = window_end + right
    src_left = src_right = a = 0
    for s, p in sections:
        e = a + p
        plain = s >= 1 and s == p
        rate = s / p if s >= 1 and p > 0 else 0.0
        if left > 0 and max(a, 0) < min(e, left):
            if left < e:
                src_left = src_left + (left - a) if plain else trunc(src_left + (left - a) * rate)
            else:
                src_left += s
        if right > 0 and max(a, window_end) < min(e, end):
            if a >= window_end:
                src_right += s
            else:
                src_right = src_right + (e - window_end) if plain else trunc(src_right + (e - window_end) * rate)
        a = e
    trim = source - src_left - src_right
    if trim <= 0:
        trim = 1000
    return {"sections": sections, "srcLeft": src_left, "srcTrim": trim, "srcRight": src_right,
            "played": left + duration + right - append}


def single_speed(source, left, duration, right, t):
    if t == -1:
        t = duration  # the first section made from the whole source at the block's duration
    elif t == 0:
        t = source
    ratio = source / t
    return {"speedTime": t, "srcLeft": trunc(left * ratio), "srcTrim": trunc(duration * ratio),
            "srcRight": trunc(right * ratio)}


def section_split(sections, left, duration, t):
    a = 0
    for _, p in sections:
        e = a + p
        if a <= t < e:
            lo, hi = left, left + duration
            if max(a, lo) >= min(e, hi):
                return {"ok": False}
            before = max(0, lo - a)
            after = max(0, e - hi)
            return {"ok": True, "before": before, "inside": p - before - after, "after": after}
        a = e
    return {"ok": False}


def valid_duration(left, duration, start, length):
    end = start + length
    lo, hi = left, left + duration
    if max(start, lo) >= min(end, hi):
        return [0, 0, 0, 0]
    before = max(0, lo - start)
    after = max(0, end - hi)
    return [before, length - before - after, after, 0]


def build():
    out = {}
    out["posToTime"] = [{"pps": pps, "px": px, "time": pos_to_time(pps, px)}
                        for pps, px in [(2.0, 1), (2.0, 0), (2.0, -1), (100.0, 50), (100.0, -50),
                                        (7.3, 123), (0.5, 3), (37.5, -7)]]
    out["timeToPos"] = [{"pps": pps, "time": t, "exact": exact_pos(pps, t), "visible": visible_pos(pps, t)}
                        for pps, t in [(2.0, 250000), (2.0, 249999), (2.0, 0), (100.0, 1234567),
                                       (7.3, 5 * S), (2.0, -250000), (2.0, -750001), (40000.0, 12345)]]
    out["timeText"] = [{"time": str(t), "text": time_text(t)}
                       for t in [-5, 999, 3723456789, 360000000000, 2147483647999, 2147483648000,
                                 9223372036854775807]]
    out["equalDouble"] = [{"a": a, "b": b, "equal": equal_double(a, b)}
                          for a, b in [(0.0, 0.000001), (1.0, 1.0000005), (0.000001, 0.0), (2.5, 2.5),
                                       (-0.0000009, 0.0), (1e9, 1e9 + 1e-7)]]
    out["cutLines"] = [{"text": text, "count": n, "result": cut_lines(text, n)}
                       for text, n in [("a\nb\nc", 2), ("a\nb", 2), ("a", 0), ("a\n\nb", 2), ("", 0),
                                       ("x\ny", 5), ("a\nb", -1)]]
    out["geometry"] = [dict(zip(("pps", "start", "duration", "visibleStart", "visibleLength"),
                                (pps, st, du) + geometry(pps, st, du)))
                       for pps, st, du in [(2.0, 0, 500000), (10.0, 1 * S, 3 * S), (3.3, 1234567, 7654321),
                                           (2.0, 250000, 250000), (150.0, 799999, 2), (2.0, -3 * S, 4 * S)]]
    out["speed"] = [dict(zip(("speed", "stored", "rate"), (s,) + speed_rate(s)))
                    for s in [1000, 0, 1, 500, 2000, 3333, 16777217]]
    out["kinds"] = [dict(kind=k, **kind_flags(k)) for k in [0, 1, 2, 4, 8, 16, 32, 64, 128, 256, 3, 17, 257, 514]]
    out["attributes"] = [dict(zip(("attribute", "word", "bit"), (a,) + attribute_place(a)))
                         for a in [0, 5, 31, 32, 37, 63, 64, 127, 159]]
    out["minimum"] = [dict(stored=st, head=h, tail=t, combined=c, ratioChange=r, **minimum(st, h, t, c, r))
                      for st, h, t, c, r in [(1000, 2 * S, 1500000, False, False),
                                             (1000, 2 * S, 1500000, True, False),
                                             (1000, 2 * S, 1500000, False, True),
                                             (5 * S, 2 * S, 1500000, False, False),
                                             (1000, 0, 700000, False, False),
                                             (1000, 0, 0, False, False)]]
    multi = [("plain", 10 * S, [], 1 * S, 6 * S, 3 * S, 0),
             ("half speed", 10 * S, [[10 * S, 20 * S]], 4 * S, 10 * S, 6 * S, 0),
             ("double speed", 10 * S, [[10 * S, 5 * S]], 1 * S, 3 * S, 1 * S, 0),
             ("slow then fast", 10 * S, [[4 * S, 8 * S], [6 * S, 3 * S]], 2 * S, 7 * S, 2 * S, 0),
             ("freeze frame", 10 * S, [[4 * S, 4 * S], [0, 2 * S], [6 * S, 6 * S]], 5 * S, 5 * S, 2 * S, 0),
             ("trims cover the source", 10 * S, [[5 * S, 5 * S], [0, 2 * S], [5 * S, 5 * S]], 5500000, 1 * S, 5500000, 0),
             ("right-append", 8 * S, [], 0, 10 * S, 0, 2 * S),
             ("uneven rate", 10 * S, [[10 * S, 3 * S]], 1 * S, 1500000, 500000, 0)]
    out["multiSpeed"] = [dict(name=n, source=d, left=l, duration=p, right=t, append=ap,
                              given=secs, **multi_speed(d, [list(s) for s in secs], l, p, t, ap))
                         for n, d, secs, l, p, t, ap in multi]
    out["singleSpeed"] = [dict(source=d, left=l, duration=p, right=r, time=t, **single_speed(d, l, p, r, t))
                          for d, l, p, r, t in [(10 * S, 2 * S, 5 * S, 1 * S, 20 * S), (10 * S, 1 * S, 3 * S, 0, 0),
                                                (9 * S, 1 * S, 3 * S, 2 * S, 7 * S), (10 * S, 2 * S, 5 * S, 1 * S, -1)]]
    split_cases = [([[10 * S, 20 * S]], 4 * S, 10 * S, 0),
                   ([[2 * S, 2 * S], [8 * S, 8 * S]], 3 * S, 4 * S, 1 * S),
                   ([[2 * S, 2 * S], [8 * S, 8 * S]], 3 * S, 4 * S, 2 * S),
                   ([[2 * S, 2 * S], [8 * S, 8 * S]], 3 * S, 4 * S, 10 * S),
                   ([[5 * S, 5 * S], [5 * S, 5 * S]], 0, 4 * S, 6 * S)]
    out["sectionSplit"] = [dict(sections=secs, left=l, duration=p, time=t, **section_split(secs, l, p, t))
                           for secs, l, p, t in split_cases]
    out["validDuration"] = [dict(left=l, duration=p, start=st, length=ln, parts=valid_duration(l, p, st, ln))
                            for l, p, st, ln in [(4 * S, 10 * S, 0, 20 * S), (4 * S, 10 * S, 15 * S, 5 * S),
                                                 (4 * S, 10 * S, 5 * S, 2 * S), (0, 3 * S, 2 * S, 4 * S)]]
    return out


def main():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "expected.json")
    text = json.dumps(build(), indent=1, sort_keys=True) + "\n"
    if "--check" in sys.argv:
        with open(path, encoding="utf-8") as f:
            if f.read() != text:
                print("expected.json differs from the rules; run expected.py to rewrite it")
                return 1
        return 0
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
