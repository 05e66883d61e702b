#!/usr/bin/env python3
"""Expected ASS text of the subtitle effects, written independently of the C++ engine from
the effects' format strings and formulas. Prints one case per line, tab-separated:
effect, using type, combined, duration, motion start, motion end, position x, position y,
angle, transition enter, transition exit (-1: not set), parameters (name=value;...),
expected output as hex ("-" for none)."""

import ctypes
import math
import sys

FRAME = 42
ABSENT = -65535.0

EX7 = [("Enter Duration", 0.7), ("Exit Duration", 0.7)]
EX2 = [("Enter Duration", 2.0), ("Exit Duration", 2.0)]
OFF = [("Offset", 0.4)]
ROWS = {
    "Normal": [], "Blur": [("Edge Blur", 1.0)],
    "Static Color": [("Start Color", 0.0), ("Step Color", 0.1)], "Narrow": [("Step", 40.0)],
    "Arcuate": [("Flare Angle", 180.0), ("Radius", 72.0), ("Rotate", 74.0)],
    "Curve": [("Curvature", 2.0), ("Turn Count", 4.0)],
    "Bounce": [("Motion Duration", 2.0)] + OFF, "Brake": EX7, "Fall": EX7,
    "Eddy": [("Motion Duration", 2.0)], "Flash": EX7 + OFF,
    "Fade All": EX7 + [("Begin Alpha", 255.0), ("End Alpha", 255.0)], "Fade Singly": EX7 + OFF,
    "Beat": [("Motion Duration", 5.0), ("Speed", 0.5)], "Float": EX7 + OFF, "Pop Up": EX7 + OFF,
    "Pop Up Word": EX7, "Zoom In 1": EX7, "Zoom In 2": [],
    "Rotate Zoom In 1": [("Motion Duration", 2.0)], "Rotate Zoom In 2": [("Motion Duration", 2.0)],
    "Clockwise Rotate Zoom In 1": [("Motion Duration", 2.0)],
    "Left Roll": [], "Right Roll": [], "Up Roll": [], "Down Roll": [], "Reveal": EX7,
    "Pulsate": EX7 + OFF, "Left Insert": EX7, "Right Insert": EX7, "Up Insert": EX7,
    "Down Insert": EX7, "Push": EX7, "Boom": EX7, "Random": EX7 + OFF, "Expansion": EX7,
    "Fade Slide Left": EX2, "Fade Slide Right": EX2, "Fade Slide Up": EX2, "Fade Slide Down": EX2,
    "Fly In": EX7 + OFF, "Left Scroll": EX7, "Right Scroll": EX7, "Up Scroll": EX7,
    "Down Scroll": EX7, "Timing 1": [], "Timing 2": [], "Timing 3": [], "Count Down 1": [],
    "Count Down 2": [], "Count Down 3": [], "Grow Shrink": EX7, "Test": EX7,
}

libc = ctypes.CDLL(None)


def trunc(v):
    return int(math.trunc(v))


def c_rand_sequence(seed, count):
    libc.srand(seed)
    return [libc.rand() for _ in range(count)]


class Effect:
    def __init__(self, name, using, combined=False):
        self.name = name
        self.using = using
        self.combined = combined
        self.params = dict(ROWS[name])
        self.Rx, self.Ry, self.Cw, self.Ch = 384, 288, 1280, 720
        self.px = self.py = 0.0
        self.sx = self.sy = 100
        self.font = 20
        self.spx = 0.0
        self.colour = [0xFFFFFF, 0xFFFFFF, 0, 0]
        self.alpha = [0, 0, 0, 0]
        self.theta = 0.0
        self.tw = self.th = 0.0
        self.A = 10
        self.O = 1.0
        self.has_enter = self.has_exit = True
        self.D = 5000
        self.S = 0
        self.E = 0
        self.EN = 0
        self.EX = 0
        self.catch = 0

    def p(self, name):
        return self.params.get(name, ABSENT)

    def transition(self, enter, exit):
        self.params["Enter Duration"] = enter / 1000.0
        self.params["Exit Duration"] = exit / 1000.0
        self.EN, self.EX = enter, exit
        self.has_enter, self.has_exit = enter != 0, exit != 0

    def check_time(self):
        if self.has_enter or self.EN != 1:
            self.catch = self.S + self.EN
        D = self.D
        if D == 0:
            self.S = self.E = self.EN = self.EX = 0
            return
        if "Enter Duration" in self.params:
            self.EN = trunc(self.params["Enter Duration"] * 1000 + 0.5)
        if "Exit Duration" in self.params:
            self.EX = trunc(self.params["Exit Duration"] * 1000 + 0.5)
        if "Motion Duration" in self.params:
            self.EN = self.EX = trunc(self.params["Motion Duration"] * 1000 + 0.5)
        if self.S >= self.E:
            self.S, self.E = 0, 1
        if self.EN > D:
            self.EN = D
        if self.EN + self.EX > D:
            self.EX = D - self.EN
        if self.S + self.EN >= D:
            self.EN = D - self.S - 1
            self.EX = 1
        elif self.S + self.EN + self.EX > D:
            self.EX = D - self.S - self.EN
        if self.EN == 0:
            self.EN = 1
        if self.EX == 0:
            self.EX = 1

    # The geometry of the formulas.
    def geo(self):
        g = type("G", (), {})()
        g.x0, g.y0 = trunc(self.Rx * self.px), trunc(self.Ry * self.py)
        g.a = self.A & 3
        g.kx, g.ky = self.Rx / 384.0, self.Ry / 288.0
        g.phi = self.theta * 3.141592653 / 180
        sh = math.sqrt(self.sx * self.sy / 10000.0) * (self.Cw * self.Ry) / (self.Ch * self.Rx)
        g.Mx = self.O * g.kx * sh
        g.My = self.O * g.ky * sh
        s, c = abs(math.sin(g.phi)), abs(math.cos(g.phi))
        g.Wx = 2 * g.Mx + (self.Cw * self.tw * c + self.Ch * self.th * s) * self.Rx / self.Cw
        g.Wy = 2 * g.My + (self.Cw * self.tw * s + self.Ch * self.th * c) * self.Ry / self.Ch
        g.Px, g.Py = self.sx * g.kx / 100, self.sy * g.ky / 100
        t = self.theta
        while abs(t) > 360:
            t -= 360 if t > 0 else -360
        if t < 0:
            t += 360
        g.tn = t
        g.hx = (self.Rx / self.Cw) * self.Ch * self.th * s
        g.hy = (self.Ry / self.Ch) * self.Ch * self.th * c
        g.cwx = (self.Rx / self.Cw) * self.Cw * self.tw * math.cos(g.phi)
        g.cwy = (self.Ry / self.Ch) * self.Cw * self.tw * math.sin(g.phi)
        return g

    def span(self):
        b, d = self.S, self.EN
        if self.using in (1, 3):
            if self.D > FRAME:
                b += FRAME
            if self.EN > FRAME:
                d -= FRAME
        return b, d

    def alphas(self):
        return "\\1a%x\\2a%x\\3a%x\\4a%x" % tuple(self.alpha)


def chars(text):
    out, i = [], 0
    while i < len(text):
        lead = text[i]
        n = 0
        while n < 8 and lead & (0x80 >> n):
            n += 1
        n = max(n, 1)
        out.append(text[i:i + n])
        i += n
    return out


def convert(text):
    out = bytearray()
    for byte in text:
        if byte < 0x80:
            if byte == 9:
                byte = 32
            out += bytes([0xE0, 0x80 | (byte >> 6), 0x80 | (byte & 0x3F)])
        else:
            out.append(byte)
    return bytes(out)


def slide(e, text, enter, exit, head=None, tail=None):
    if head is None:
        head = "{\\t(%d,%d,\\alphaff)}" % (e.catch, e.catch)
    if tail is None:
        tail = "\n{\\alphaff\\t(%d,%d,%s)}" % (e.catch, e.catch, e.alphas())
    out = b""
    hand = e.combined or e.using == 3
    if e.using in (1, 3):
        out += enter.encode() + (head.encode() if hand else b"") + text
    if e.using in (2, 3):
        out += (tail.encode() if hand else b"") + exit.encode() + text
    return out


def anchor(e, g, a=None):
    return "{\\a%d\\pos(%d,%d)}" % (e.A if a is None else a, g.x0, g.y0)


def run(e, text):
    """The expected output for the raw text (None for none)."""
    t = convert(text)
    name = e.name
    if not t and not name.startswith(("Timing", "Count Down")):
        return None
    g = e.geo()
    A = e.A
    if name == "Normal":
        return t
    if name == "Blur":
        return (anchor(e, g) + "{\\blur%.1f}" % e.p("Edge Blur")).encode() + t
    if name == "Static Color":
        v = trunc(e.p("Start Color") * 16777215 + 0.5) + e.colour[0]
        step = trunc(e.p("Step Color") * 16777215 + 0.5)
        out = anchor(e, g).encode()
        for ch in chars(t):
            v &= 0xFFFFFF
            out += ("{\\1c%x}" % v).encode() + ch
            v += step
        return out
    if name == "Narrow":
        step, h = e.p("Step") - 50, 100.0
        out = anchor(e, g).encode()
        for ch in chars(t):
            out += ("{\\fscx%.2f\\fscy%.2f}" % (e.sx * g.kx / 100 * h, e.sy * g.ky / 100 * h)).encode() + ch
            h = 1 if h + step <= 0 else h + step
        return out
    if name == "Arcuate":
        cs = chars(t)
        f, r, q = e.p("Flare Angle"), e.p("Radius"), e.p("Rotate")
        y = g.y0 - trunc(e.sy * (r * e.Ry / 288) / 100)
        lines, acc = [], 0.0
        for ch in cs:
            lines.append(("{\\a6\\org(%d,%d)}{\\pos(%d,%d)\\frz%.1f}" % (g.x0, g.y0, g.x0, y, q - acc - e.theta)).encode() + ch)
            acc += f / len(cs)
        return b"\n".join(lines)
    if name == "Curve":
        c = (e.p("Curvature") - 3) * 0.4 * 4
        b = trunc(e.p("Turn Count"))
        out = anchor(e, g).encode()
        if b < 1:
            for ch in chars(t):
                out += b"{\\fay0.00}" + ch
            return out
        a = c / b
        shear = b * a * -0.5
        for k, ch in enumerate(chars(t), 1):
            out += ("{\\fay%.2f}" % shear).encode() + ch
            shear += a
            if k % b == 0:
                a = -a
        return out
    if name.startswith("Timing"):
        if e.D == 0:
            return None
        return clock_up(e, g, int(name[-1]))
    if name.startswith("Count Down"):
        if e.D == 0:
            return None
        return clock_down(e, g, int(name[-1]))
    if name == "Zoom In 2":
        s = e.S + (FRAME if e.using in (1, 3) and e.D > FRAME else 0)
        return ("{\\a%d\\pos(%d,%d)\\t(%d,%d,\\fscx%d\\fscy%d)}" % (A, g.x0, g.y0, s, e.D + s, trunc(g.Px * 1000), trunc(g.Py * 1000))).encode() + t

    e.check_time()
    b, d = e.span()
    E, EX, S, EN = e.E, e.EX, e.S, e.EN
    x0, y0, Rx, Ry = g.x0, g.y0, e.Rx, e.Ry
    X1 = E if e.using == 1 else E - EX  # type-1-E exit base
    P = lambda n: trunc(g.Px * n)
    Q = lambda n: trunc(g.Py * n)
    if name == "Brake":
        if g.a == 3:
            sx, ex = trunc(-e.O * g.kx), trunc(g.Wx + Rx)
        elif g.a == 2:
            sx, ex = trunc(-g.Wx / 2), trunc(g.Wx / 2 + Rx)
        else:
            sx, ex = trunc(-g.Wx), trunc(e.O * g.kx + Rx)
        y = trunc(Ry * e.py)
        F = trunc((b + d) * 0.4)
        if F == b:
            F = b + 1
        G = trunc(d * 0.5 + F)
        enter = "{\\a%d\\move(%d,%d,%d,%d,%d,%d)\\t(%d,%d,0.2,\\fsp10)\\t(%d,%d,\\fsp0)}" % (A, sx, y, x0, y, b, F, F, G, G, b + d)
        H = trunc(0.5 * EX + (E - EX))
        I = trunc(EX * 0.1 + H)
        J = E - 1 if H == E else H
        exit = "{\\a%d\\t(%d,%d,0.2,\\fsp-5)\\t(%d,%d,\\fsp5)\\move(%d,%d,%d,%d,%d,%d)}" % (A, E - EX, J, J, I, x0, y, ex, y, J, E)
        return slide(e, t, enter, exit)
    if name == "Fall":
        s, c = math.sin(g.phi), math.cos(g.phi)
        Hy = (e.Cw * e.tw * abs(s) + e.Ch * e.th * abs(c)) * Ry / e.Ch
        xb = trunc(Rx * e.px - 0.5 * e.Ch * e.th * s * Rx / e.Cw)
        yb = trunc(0.5 * e.Ch * e.th * c * Ry / e.Ch + Ry * e.py)
        tt = e.sy * g.ky / 100
        G = trunc(0.4 * d + b)
        if G == b:
            G = b + 1
        H = trunc(0.1 * d + G)
        I = trunc(0.3 * d + H)
        enter = "{\\a%d\\move(%d,%d,%d,%d,%d,%d)\\t(%d,%d,\\fscy%d)\\t(%d,%d,\\fscy%d)\\t(%d,%d,\\fscy%d)}" % (
            g.a, xb, trunc(-Hy - g.My), xb, yb, b, G, G, H, trunc(50 * tt + 0.5), H, I, trunc(120 * tt + 0.5), I, b + d, trunc(100 * tt + 0.5))
        H = trunc(0.2 * EX + (E - EX))
        I = trunc(0.4 * EX + H)
        exit = "{\\a%d\\t(%d,%d,\\fscy%d)\\t(%d,%d,\\fscy%d)\\move(%d,%d,%d,%d,%d,%d)}" % (
            g.a, E - EX, H, trunc(tt * 80), H, I, trunc(120 * tt), xb, yb, xb, trunc(2 * g.My + Hy + Ry), H, E)
        at = b + d
        return slide(e, t, enter, exit, "{\\t(%d,%d,\\alphaff\\fscx0)}" % (at, at),
                     "\n{\\alphaff\\t(%d,%d,%s)}" % (at, at, e.alphas()))
    if name == "Reveal":
        if g.a == 1:
            so, eo = g.Wx, g.Mx
        elif g.a == 3:
            so, eo = g.Mx, g.Wx
        else:
            so = eo = g.Wx / 2
        y = trunc(Ry * e.py)
        J = b + 1 if d == 0 else b + d
        enter = "{\\a%d\\fsp20\\alphaff\\move(%d,%d,%d,%d,%d,%d)\\t(%d,%d,\\fsp0%s)}" % (A, trunc(-so), y, x0, y, b, J, b + d // 2, J, e.alphas())
        gg = E - 1 if EX == 0 else E - EX
        exit = "{\\a%d\\move(%d,%d,%d,%d,%d,%d)\\t(%d,%d,\\fsp20\\alphaff)}" % (A, x0, y, trunc(eo + Rx), y, gg, E, gg, gg + EX // 2)
        return slide(e, t, enter, exit)
    if name == "Push":
        if g.a == 1:
            L, R = x0, trunc(g.Wx + x0)
        elif g.a == 3:
            L, R = trunc(x0 - g.Wx), x0
        else:
            L, R = trunc(x0 - g.Wx / 2), trunc(g.Wx / 2 + x0)
        y = trunc(Ry * e.py)
        f = "{\\a%d\\clip(%d,%d,%d,%d)\\move(%d,%d,%d,%d,%d,%d)}"
        return slide(e, t, f % (A, L, 0, R, Ry, trunc(x0 - g.Wx), y, x0, y, b, b + d),
                     f % (A, L, 0, R, Ry, x0, y, trunc(g.Wx + x0), y, E - EX, E))
    if name.endswith("Insert"):
        fx = g.tn < 90 or g.tn > 270
        fy = g.tn < 180
        clip = [0, 0, Rx, Ry]
        ox, oy, ax, ay = x0, trunc(Ry * e.py), x0, trunc(Ry * e.py)
        if name == "Left Insert":
            L = trunc(x0 - g.Wx / 2)
            R = Rx if L < Rx else trunc(g.Wx / 2 + x0)
            if g.a == 3:
                L = trunc(x0 - g.hx / 2 - g.cwx - g.Mx) if fx else trunc(x0 - g.hx / 2 - g.Mx)
            elif g.a == 1:
                L = trunc(x0 - g.hx / 2 - g.Mx) if fx else trunc(x0 - g.hx / 2 + g.cwx - g.Mx)
            clip[0], clip[2], ox = L, R, trunc(x0 - g.Wx)
        elif name == "Right Insert":
            R = trunc(x0 + g.Wx / 2)
            L = trunc(x0 - g.Wx / 2) if R < 1 else 0
            if g.a == 3:
                R = trunc(g.Mx + x0 + g.hx / 2) if fx else trunc(g.Mx + x0 + g.hx / 2 - g.cwx)
            elif g.a == 1:
                R = trunc(g.Mx + x0 + g.hx / 2 + g.cwx) if fx else trunc(g.Mx + x0 + g.hx / 2)
            clip[0], clip[2], ox = L, R, trunc(x0 + g.Wx)
        elif name == "Up Insert":
            T = trunc(y0 - g.Wy / 2)
            B = Ry if T < Ry else trunc(g.Wy / 2 + y0)
            if g.a == 3:
                T = trunc(y0 - g.hy / 2 - g.cwy - g.My) if fy else trunc(y0 - g.hy / 2 - g.My)
            elif g.a == 1:
                T = trunc(y0 - g.hy / 2 - g.My) if fy else trunc(y0 - g.hy / 2 + g.cwy - g.My)
            clip[1], clip[3] = T, B
            ax = ox = trunc(Rx * e.px)
            ay, oy = y0, trunc(y0 - g.Wy)
        else:
            B = trunc(y0 + g.Wy / 2)
            T = trunc(y0 - g.Wy / 2) if B < 1 else 0
            if g.a == 3:
                B = trunc(g.My + g.hy / 2 + y0) if fy else trunc(g.My + y0 + g.hy / 2 - g.cwy)
            elif g.a == 1:
                B = trunc(g.My + y0 + g.hy / 2 + g.cwy) if fy else trunc(g.My + g.hy / 2 + y0)
            clip[1], clip[3] = T, B
            ax = ox = trunc(Rx * e.px)
            ay, oy = y0, trunc(y0 + g.Wy)
        f = "{\\a%d\\clip(%d,%d,%d,%d)\\move(%d,%d,%d,%d,%d,%d)}"
        return slide(e, t, f % ((A, *clip, ox, oy, ax, ay, b, b + d)), f % ((A, *clip, ax, ay, ox, oy, E - EX, E)))
    if name.endswith("Scroll"):
        if name in ("Left Scroll", "Right Scroll"):
            front = g.tn < 90 or g.tn > 270
            if g.a == 2:
                far, near = Rx + trunc(g.Wx / 2), -trunc(g.Wx / 2)
            elif (g.a == 1 and front) or (g.a == 3 and not front):
                far, near = trunc(Rx + g.Mx + g.hx / 2), trunc(g.Mx - g.Wx + g.hx / 2)
            else:
                far, near = trunc(g.Wx + Rx - g.Mx - g.hx / 2), trunc(-g.Mx - g.hx / 2)
        else:
            low = g.tn < 180
            if g.a == 2:
                far, near = Ry + trunc(g.Wy / 2), -trunc(g.Wy / 2)
            elif (g.a == 1 and not low) or (g.a == 3 and low):
                far, near = trunc(g.Wy + Ry - g.My - g.hy / 2), trunc(-g.My - g.hy / 2)
            else:
                far, near = trunc(Ry + g.My + g.hy / 2), trunc(g.My - g.Wy + g.hy / 2)
        x, y = trunc(Rx * e.px), trunc(Ry * e.py)
        f = "{\\a%d\\move(%d,%d,%d,%d,%d,%d)}"
        moves = {"Left Scroll": ((far, y), (x0, y), (near, y)), "Right Scroll": ((near, y), (x0, y), (far, y)),
                 "Up Scroll": ((x, far), (x, y0), (x, near)), "Down Scroll": ((x, near), (x, y0), (x, far))}
        a0, a1, a2 = moves[name]
        return slide(e, t, f % (A, *a0, *a1, b, b + d), f % (A, *a1, *a2, E - EX, E))
    if name.endswith("Roll"):
        if name in ("Left Roll", "Right Roll"):
            pairs = {1: (Rx, trunc(-g.Wx)), 2: (trunc(g.Wx / 2 + Rx), trunc(-g.Wx / 2)), 3: (trunc(g.Wx + Rx), 0)}
            fr, to = pairs[g.a]
            if name == "Right Roll":
                fr, to = to, fr
            m = (fr, y0, to, y0)
        else:
            h = trunc(g.Wy / 2)
            m = (x0, Ry + h, x0, -h) if name == "Up Roll" else (x0, -h, x0, Ry + h)
        return ("{\\a%d\\move(%d,%d,%d,%d,%d,%d)}" % (A, *m, b, E)).encode() + t
    if name.startswith("Fade Slide"):
        dx, dy = Rx // 6, Ry // 6
        m = {"Left": (x0 + dx, y0, x0 - dx, y0), "Right": (x0 - dx, y0, x0 + dx, y0),
             "Up": (x0, y0 + dy, x0, y0 - dy), "Down": (x0, y0 - dy, x0, y0 + dy)}[name.split()[-1]]
        return ("{\\a%d\\move(%d,%d,%d,%d,%d,%d)\\fade(255,0,255,%d,%d,%d,%d)}" % (A, *m, b, E, b, b + d, E - EX, E)).encode() + t
    if name == "Fade All":
        ba, ea = trunc(e.p("Begin Alpha")), trunc(e.p("End Alpha"))
        return (anchor(e, g) + "{\\alpha%x\\t(%d,%d,%s)\\t(%d,%d,\\alpha%x)}" % (ba, b, b + d, e.alphas(), X1, E, ea)).encode() + t
    if name == "Zoom In 1":
        return ("{\\a%d\\alphaff\\fscx%d\\fscy%d\\pos(%d,%d)\\t(%d,%d,%s)\\t(%d,%d,0.5,\\fscx%d\\fscy%d)\\t(%d,%d,0.5,\\fscx%d\\fscy%d)\\t(%d,%d,\\alphaff)}" % (
            A, P(30), Q(30), x0, y0, b, b + 1, e.alphas(), b, b + d, P(100), Q(100), X1, E, P(30), Q(30), E, E)).encode() + t
    if name in ("Rotate Zoom In 1", "Clockwise Rotate Zoom In 1"):
        u = e.theta if abs(e.theta) < 0.00001 else 360 - e.theta
        e.theta = u
        fin = u + 360 if name == "Rotate Zoom In 1" else u - 360
        return ("{\\a%d\\pos(%d,%d)\\frz%.2f\\fscx%d\\fscy%d\\t(%d,%d,\\fscx%d\\fscy%d\\frz%.2f)}" % (
            A, x0, y0, u, P(50), Q(50), b, b + d, P(100), Q(100), fin)).encode() + t
    if name == "Rotate Zoom In 2":
        u = e.theta if abs(e.theta) < 0.00001 else 360 - e.theta
        w = 1 if d < 3 else d // 3
        xa, yb_ = x0, y0
        xc, yd = xa - Rx // 4, yb_ + Ry // 4
        ee, ff = P(50), Q(50)
        l1 = "{\\sts(%d,%d)\\a%d\\frz190\\move(%d,%d,%d,%d,%d,%d)\\t(%d,%d,\\frz0\\fscx%d\\fscy%d)}" % (
            0, w, A, xa - Rx // 2, yb_ - Ry // 2, xc, yd, b, b + w, b, b + w, ee, ff)
        G = b + (1 if d < 3 else 2 * (d // 3)) - w
        l2 = "{\\sts(%d,%d)\\a%d\\frz0\\fscx%d\\fscy%d\\move(%d,%d,%d,%d,%d,%d)\\t(%d,%d,\\frz%.2f)\\t(%d,%d,\\fscx%d\\fscy%d)}" % (
            w, e.D - w, A, ee, ff, xc, yd, xa, yb_, 0, G, 0, G, u - 360, G, d + b - w, P(100), Q(100))
        return l1.encode() + t + b"\n" + l2.encode() + t
    if name == "Boom":
        o, q = b + d // 2, d // 4
        tt = X1 + EX // 4
        return ("{\\a%d\\pos(%d,%d)\\fscx0\\fscy0\\t(%d,%d,\\fscx%d\\fscy%d)\\t(%d,%d,\\fscx%d\\fscy%d)\\t(%d,%d,\\fscx%d\\fscy%d)\\t(%d,%d,\\fscx%d\\fscy%d)\\t(%d,%d,\\fscx0\\fscy0)}" % (
            A, x0, y0, b, o, P(120), Q(120), o, o + q, P(90), Q(90), o + q, b + d, P(100), Q(100), X1, tt, P(110), Q(110), tt, E)).encode() + t
    if name == "Expansion":
        return ("{\\a%d\\pos(%d,%d)\\fscy0\\t(%d,%d,\\fscy%d)\\t(%d,%d,\\fscy0)}" % (A, x0, y0, b, b + d, Q(100), X1, E)).encode() + t
    if name in ("Grow Shrink", "Test"):
        return ("{\\a%d\\pos(%d,%d)\\fscx%d\\fscy%d\\t(%d,%d,0.3,\\fscx%d\\fscy%d)\\t(%d,%d,5,\\fscx%d\\fscy%d)}" % (
            A, x0, y0, P(10), Q(10), S, S + EN, P(100), Q(100), E - EX, E, P(10), Q(10))).encode() + t
    if name == "Beat":
        h = max(0.0, 1.5 - e.p("Speed"))
        p = trunc(750 * h)
        m = 0 if abs(h - 1.5) < 0.00001 or p == 0 else trunc(d / p + 0.5)
        out = "{\\a%d\\pos(%d,%d)" % (A, x0, y0)
        s = b
        for _ in range(m):
            out += "\\t(%d,%d,\\fs%d)\\t(%d,%d,\\fs%d)" % (s, s + p // 6, e.font + 8, s + p // 6, s + p // 3, e.font)
            s += p
        return (out + "}").encode() + t
    return per_character(e, g, t, b, d)


def per_character(e, g, t, b, d):
    name, A, E, EX = e.name, e.A, e.E, e.EX
    x0, y0 = g.x0, g.y0
    cs = chars(t)
    n = len(cs)
    off = e.p("Offset")
    P = lambda k: trunc(g.Px * k)
    Q = lambda k: trunc(g.Py * k)
    ce = trunc(d // n + (d - d // n) * (1 - off))
    cx = trunc(EX // n + (EX - EX // n) * (1 - off))
    se = (d - ce) // (n - 1) if n >= 2 and d >= 2 else 0
    sx = (EX - cx) // (n - 1) if n >= 2 and EX >= 2 else 0
    X = E - EX

    def hand(es, xs, le, lx):
        ee, xe = es + le, xs + lx
        if e.combined and e.using == 1:
            xs = xe = e.catch
        if e.combined and e.using == 2:
            es = ee = e.catch
        return es, ee, xs, xe

    bottom = "{\\a%d\\pos(%d,%d)}" % (g.a, trunc(e.Rx * (e.px - math.sin(g.phi) * (e.th * e.Ch * 0.5) / e.Cw)),
                                      trunc(e.Ry * (math.cos(g.phi) * (e.th * e.Ch * 0.5) / e.Ch + e.py)))
    out = anchor(e, g).encode()
    if name == "Flash":
        p, q = trunc(ce * 0.4), trunc(cx * 0.6)
        for k, ch in enumerate(cs):
            es, ee, xs, xe = hand(b + k * se, X + k * sx, ce, cx)
            out += ("{\\1cffffff\\2cffffff\\3cffffff\\4cffffff\\alphaff\\t(%d,%d,%s)\\t(%d,%d,\\1c%x\\2c%x\\3c%x\\4c%x)\\t(%d,%d,\\1cffffff\\2cffffff\\3cffffff\\4cffffff)\\t(%d,%d,\\alphaff)}" % (
                es, es + p, e.alphas(), es + p, ee, *e.colour, xs, xs + q, xs + q, xe)).encode() + ch
        return out
    if name == "Fade Singly":
        for k, ch in enumerate(cs):
            es, ee, xs, xe = hand(b + k * se, X + k * sx, ce, cx)
            out += ("{\\alpha%x\\t(%d,%d,%s)\\t(%d,%d,\\alpha%x)}" % (255, es, ee, e.alphas(), xs, xe, 255)).encode() + ch
        return out
    if name == "Float":
        for k, ch in enumerate(cs):
            es, ee, xs, xe = hand(b + k * se, E - cx - k * sx, ce, cx)
            out += ("{\\alphaff\\fay1\\t(%d,%d,%s\\fay0)\\t(%d,%d,\\alphaff\\fay-1)}" % (es, ee, e.alphas(), xs, xe)).encode() + ch
        return out
    if name == "Pop Up":
        XP = E if e.using == 1 else X
        out = bottom.encode()
        for k, ch in enumerate(cs):
            es, ee, xs, xe = hand(b + k * se, XP + k * sx, ce, cx)
            u = es + ce // 2
            gq = ce // 4
            out += ("{\\frx90\\fscy%d\\t(%d,%d,\\frx0)\\t(%d,%d,\\fscy%d)\\t(%d,%d,\\fscy%d)\\t(%d,%d,\\frx90)\\t(%d,%d,\\fscx0)}" % (
                Q(110), es, u, u, u + gq, Q(90), u + gq, ee, Q(100), xs, xe, E, E)).encode() + ch
        return out
    if name == "Pulsate":
        le, lx = trunc(d * (1 - off)), trunc(EX * (1 - off))
        pe = (d - le) // n if n >= 2 else 0
        px = (EX - lx) // n if n >= 2 else 0
        out = bottom.encode()
        for k, ch in enumerate(cs):
            es, ee, xs, xe = hand(b + k * pe, X + k * px, le, lx)
            r, j, i = es + le // 2, le // 4, lx // 2
            out += ("{\\fscy0\\t(%d,%d,\\fscy%d)\\t(%d,%d,\\fscy%d)\\t(%d,%d,\\fscy%d)\\t(%d,%d,\\fscy%d)\\t(%d,%d,\\fscy0)}" % (
                es, r, Q(120), r, r + j, Q(90), r + j, es + le, Q(100), xs, xs + i, Q(110), xs + i, xs + lx)).encode() + ch
        return out
    if name == "Fly In":
        fse = (d - ce) // (n - 1) if n >= 2 else 0
        fsx = (EX - cx) // (n - 1) if n >= 2 else 0
        for k, ch in enumerate(cs):
            es, ee, xs, xe = hand(b + k * fse, X + k * fsx, ce, cx)
            blk = "{\\alphaff\\fscx%d\\fscy%d\\t(%d,%d,%s)\\t(%d,%d,\\fscx%d\\fscy%d)\\t(%d,%d,\\alphaff)}" % (
                P(400), Q(400), es, es + ce // 2, e.alphas(), es, ee, P(100), Q(100), xs + cx // 2, xe)
            if e.using in (2, 3):
                blk += "{\\t(%d,%d,\\fscx%d\\fscy%d)}" % (xs, xe, P(400), Q(400))
            out += blk.encode() + ch
        return out
    if name == "Random":
        XR = E if e.using == 1 else X
        rse = (d - ce) // (n - 1) if n >= 2 and ce < d else 0
        rsx = (EX - cx) // (n - 1) if n >= 2 and cx < EX else 0
        slots = list(range(n))
        draws = c_rand_sequence(1, n)
        for k, ch in enumerate(cs):
            j = slots.pop(draws[k] % len(slots))
            es, xs = b + j * rse, XR + j * rsx
            out += ("{\\alphaff\\t(%d,%d,%s)\\t(%d,%d,\\alphaff)}" % (es, es + ce, e.alphas(), xs, xs + cx)).encode() + ch
        return out
    if name == "Bounce":
        ee_ = trunc(d * (1 - off))
        step = (d - ee_) // n if n >= 2 else 0
        v, w = trunc(0.4 * ee_), trunc(ee_ * 0.3)
        y = trunc(trunc((e.Cw * e.tw * abs(math.sin(g.phi)) + e.th * e.Ch * abs(math.cos(g.phi))) * e.Ry / e.Ch * 0.5) + e.Ry * e.py)
        out = ("{\\a2\\pos(%d,%d)}" % (x0, y)).encode()
        for k, ch in enumerate(cs):
            s = b + k * step
            out += ("{\\fscy%d\\t(%d,%d,\\fscy%d)\\t(%d,%d,\\fscy%d)\\t(%d,%d,\\fscy%d)}" % (
                Q(100), s, s + v, Q(80), s + v, s + v + w, Q(120), s + v + w, s + ee_, Q(100))).encode() + ch
        return out
    if name == "Eddy":
        adv = trunc(e.sx * (e.font + e.spx) * g.kx / 100)
        out = b""
        for k, ch in enumerate(cs):
            h, m, u = c_rand_sequence(k * 214, 3)
            h %= e.Rx + 1
            m %= e.Ry + 1
            start = (-adv, m) if h * e.Ry < m * e.Rx else (h, -adv)
            r = trunc((u % n - n // 2 + 1) * 360 - e.theta)
            if r == e.theta:
                r = trunc(e.theta + 720)
            x = x0 + adv * k
            out += ("{\\a%d\\move(%d,%d,%d,%d,%d,%d)\\org(%d,%d)\\t(%d,%d,0.5,\\frz%d)}" % (
                9, *start, x, y0, b, b + d, x, y0, b, b + d, r)).encode() + ch + b"\n"
        return out
    if name == "Pop Up Word":
        ee_ = d
        q = b + ee_ // 2 + ee_ // 4
        w = E - b - EX
        out = ("{\\a%d\\pos(%d,%d)}" % (g.a, x0, trunc(e.Ry * e.th * 0.5 + e.py * e.Ry))).encode()
        out += ("{\\alphaff\\frx110\\t(%d,%d,%s)\\t(%d,%d,\\frx0)\\t(%d,%d,\\fscy%d)\\t(%d,%d,\\fscy%d)\\t(%d,%d,\\alphaff\\frx90)}" % (
            b, b + ee_, e.alphas(), b, b + ee_ // 2, b + ee_ // 2, q, trunc(90 * g.ky * e.sy / 100), q, b + 2 * (ee_ // 2),
            trunc(g.ky * 100 * e.sy / 100), w, w + EX)).encode()
        return out + t
    raise KeyError(name)


def clock_up(e, g, unit):
    D = e.D
    s = D // 1000
    fmt = {1: "%d", 2: "%02d:%02d", 3: "%02d:%02d:%02d"}[unit]

    def val(k):
        return {1: (k,), 2: (k // 60, k % 60), 3: (k // 3600, k // 60 - (k // 3600) * 60, k % 60)}[unit]
    if unit == 1:
        last, thr = s, 60000
    elif unit == 2:
        last, thr = (s if s <= 3599 else 3600), 360000
    else:
        last, thr = (s if s <= 86399 else 86400), 86400000
    lines = []
    for k in range(last):
        lines.append(("{\\sts(%d,1000)}{\\a%d\\pos(%d,%d)}" + fmt + "\n") % ((1000 * k, e.A, g.x0, g.y0) + val(k)))
    length = D - thr if D >= thr else 1000
    lines.append(("{\\sts(%d,%d)}{\\a%d\\pos(%d,%d)}" + fmt) % ((1000 * last, length, e.A, g.x0, g.y0) + val(last)))
    return "".join(lines).encode()


def clock_down(e, g, unit):
    D = e.D
    s = D // 1000
    fmt = {1: "%d", 2: "%02d:%02d", 3: "%02d:%02d:%02d"}[unit]

    def val(k):
        return {1: (k,), 2: (k // 60, k % 60), 3: (k // 3600, k // 60 - (k // 3600) * 60, k % 60)}[unit]
    first = s if unit == 1 else (min(s, 3600) if unit == 2 else min(s, 86400))
    f = D % 1000 + 1000
    if unit == 2 and D >= 3600000:
        f = D - 3600000 + 1000
    if unit == 3 and D >= 86400000:
        f = D - 86400000 + 1000
    out = ("{\\sts(0,%d)}{\\a%d\\pos(%d,%d)}" + fmt + "\n") % ((f, e.A, g.x0, g.y0) + val(first))
    start = f
    for v in range(first - 1, -1, -1):
        out += ("{\\sts(%d,1000)}{\\a%d\\pos(%d,%d)}" + fmt + "\n") % ((start, e.A, g.x0, g.y0) + val(v))
        start += 1000
    return out.encode()


def case(name, using=3, combined=False, D=5000, S=0, E=5000, pos=(0.5, 0.5), angle=0.0,
         transition=None, params=None, text=b"ab"):
    e = Effect(name, using, combined)
    e.D, e.S, e.E = D, S, E
    e.px, e.py = pos
    e.theta = angle
    params = params or {}
    if transition:
        e.transition(*transition)
    e.params.update({k: v for k, v in params.items() if k in e.params})
    out = run(e, text)
    fields = [name, using, int(combined), D, S, E, repr(pos[0]), repr(pos[1]), repr(angle),
              transition[0] if transition else -1, transition[1] if transition else -1,
              ";".join("%s=%r" % kv for kv in params.items()), text.hex() or "-",
              out.hex() if out is not None else "-"]
    print("\t".join(str(f) for f in fields))


def main():
    for name in ROWS:
        case(name)
    # Head (type 1) and tail (type 2) parts, alone and joined, as a caller sets them up for a
    # 5 s block with a 1 s head, a 1.5 s tail and 2.5 s between them.
    for name in ("Brake", "Fade All", "Flash"):
        case(name, using=1, combined=False, S=0, E=3500, transition=(1000, 0))
        case(name, using=1, combined=True, S=0, E=1000, transition=(1000, 0))
        case(name, using=2, combined=False, S=0, E=5000, transition=(0, 1500))
        case(name, using=2, combined=True, S=1000, E=5000, transition=(0, 1500))
    case("Narrow", params={"Step": 50.0})
    case("Narrow", params={"Step": 0.0})
    case("Brake", D=40, E=40, params={"Enter Duration": 0.001})
    case("Rotate Zoom In 1", angle=30.0)
    case("Beat", params={"Speed": 0.0})
    case("Left Scroll", pos=(0.0, 0.5))
    case("Arcuate", text=b"a")
    case("Curve", params={"Turn Count": 0.0})
    case("Flash", text=b"x")
    case("Float", text=b"abc")
    case("Random", text=b"abcdef")
    case("Eddy", text=b"abc")
    case("Normal", text=b"{\\alpha&HFF&}x\tz\xc3\xa9")
    for D in (3500, 65000, 61000, 5300, 4000000, 999, 0):
        for name in ("Timing 1", "Timing 2", "Timing 3", "Count Down 1", "Count Down 2", "Count Down 3"):
            case(name, D=D, E=D)


if __name__ == "__main__":
    sys.exit(main())
