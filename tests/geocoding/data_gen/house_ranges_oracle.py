#!/usr/bin/env python3
"""Independent oracle for the house-number plugins' tests.

Writes tests/geocoding/plugins/house_ranges_expected.inc: C++ initializer rows
of expected values for
  - house-number parsing (groups, fraction, suffix, the buffer afterwards),
  - the relaxed group comparison of two parsed values (result, count, ratio),
  - house-to-range matching (score, percent along, reported house), a hand
    table plus every fifth house of generated street sides,
  - ZIP+4 range matching,
  - interpolation along generated streets (percent, side, offsets -> x, y),
  - house generation for reverse geocoding (query point near a generated
    street -> house, position, distance, x, y).
It is written from the rules of the house-number grammar, the matching walk
and the placing of houses along a line, and shares no code with the engine.
Only ASCII letters, digits and blanks are classified here, so the cases keep
to those (and to the vulgar-fraction characters).

Run: python3 tests/geocoding/data_gen/house_ranges_oracle.py
"""
import math
import os
import random

U32 = 0xFFFFFFFF
BLANKS = "\t\n\x0b\x0c\r "
FRACTIONS = [(1, 4, "\u00bc"), (1, 2, "\u00bd"), (3, 4, "\u00be"), (1, 3, "\u2153"), (2, 3, "\u2154"),
             (1, 5, "\u2155"), (2, 5, "\u2156"), (3, 5, "\u2157"), (4, 5, "\u2158"), (1, 6, "\u2159"),
             (5, 6, "\u215a"), (1, 8, "\u215b"), (3, 8, "\u215c"), (5, 8, "\u215d"), (7, 8, "\u215e")]
SEP, ALPHA, NUM = 0, 1, 2
DEFAULT, ODD, EVEN, BOTH = 0, 1, 2, 3


def is_letter(c):
    return ("A" <= c <= "Z") or ("a" <= c <= "z") or c == "_"


def is_digit(c):
    return "0" <= c <= "9"


def is_blank(c):
    return c in BLANKS


class Parsed:
    def __init__(self):
        self.num = 0
        self.den = 0
        self.suffix = ""
        self.groups = []  # [text, type]


def parse(text, fractions):
    """Returns (ok, parsed, buffer-after-as-text)."""
    b = list(text) + ["\0"]
    out = Parsed()
    s = 0
    while b[s] != "\0" and is_blank(b[s]):
        s += 1
    last = s
    for i in range(s, len(b) - 1):
        if b[i] != "\0" and not is_blank(b[i]):
            last = i + 1
    b[last] = "\0"

    def result(ok):
        return ok, out, "".join(b[:b.index("\0")])

    cur = None  # [start, type]

    def close(at):
        nonlocal cur
        if cur is not None:
            out.groups.append(["".join(b[cur[0]:at]), cur[1]])
            cur = None

    def fraction(p):
        while b[p] != "\0" and is_blank(b[p]):
            p += 1
        c = b[p]
        hit = [f for f in FRACTIONS if f[2] == c]
        if hit:
            out.num, out.den = hit[0][0], hit[0][1]
            out.suffix = ""
            p += 1
        elif is_digit(c):
            n = 0
            while b[p] != "\0" and b[p] != "/":
                if not is_digit(b[p]):
                    return False
                n = (n * 10 + int(b[p])) & U32
                p += 1
            out.num = n
            if b[p] == "\0":
                return True
            p += 1
            d = 0
            while is_digit(b[p]):
                d = (d * 10 + int(b[p])) & U32
                p += 1
            out.den = d
        else:
            return False
        if b[p] == "\0":
            return True
        c = b[p].upper() if ord(b[p]) < 128 else b[p]
        if not is_letter(c):
            return False
        b[p] = c
        out.suffix = c
        return b[p + 1] == "\0"

    prev = SEP
    dash = dot = False
    p = s
    while True:
        c = b[p]
        if c == " ":
            while b[p] != "\0" and is_blank(b[p]):
                p += 1
            if fractions and (cur is not None or out.groups) and is_digit(b[p]):
                close(p)
                return result(fraction(p))
            continue
        if ord(c) < 128:
            c = c.upper()
        b[p] = c
        if c == "\0":
            close(p)
            return result(True)
        if is_letter(c):
            close(p)
            cur = [p, ALPHA]
            prev = ALPHA
            p += 1
            continue
        if is_digit(c):
            t = NUM
        elif c == "/" and p == s + 1:
            out.groups = []
            cur = None
            return result(fraction(s))
        elif c == "/":
            t = SEP
        elif c == "-":
            if dash:
                return result(False)
            dash = True
            if p == s:
                b[p] = "0"
                t = NUM
            else:
                t = SEP
        elif c == ".":
            if dot:
                return result(False)
            dot = True
            t = SEP
        else:
            if not fractions:
                return result(False)
            close(p)
            return result(fraction(p))
        if t != prev:
            close(p)
            cur = [p, t]
        prev = t
        p += 1


def to_number(g):
    text, t = g
    if t != NUM:
        return ord(text[0]) if text else 0
    v = 0
    for c in text:
        if not is_digit(c):
            break
        v = (v * 10 + int(c)) & U32
    return v


def last_digit(text):
    t = text.rstrip(BLANKS)
    return int(t[-1]) if t and is_digit(t[-1]) else 0


def validate(a, b, parity, strict, penalty):
    ratio = 1.0
    count = len(a.groups)
    fd = a.num != b.num or a.den != b.den
    sd = a.suffix != b.suffix
    used = False
    if strict:
        if len(a.groups) != len(b.groups) or (fd and sd):
            return False, count, ratio
        if fd != sd:
            if parity != BOTH:
                return False, count, ratio
            used = True
    else:
        if len(a.groups) != len(b.groups):
            sm, lg = min(len(a.groups), len(b.groups)), max(len(a.groups), len(b.groups))
            count = sm
            ratio = sm / lg if penalty <= -1 else max(0.0, 1 - (lg - sm) * penalty)
        if parity not in (BOTH, DEFAULT) and fd != sd:
            ratio *= count / (count + 1)
    if count == 0:
        return True, count, ratio
    passed = 0
    letter = False
    remembered = None
    ok = True
    for i in range(count - 1, -1, -1):
        x, y = a.groups[i], b.groups[i]
        if x[1] != y[1]:
            ok = False
            break
        if x[0] == y[0]:
            if x[1] == ALPHA:
                letter = True
            passed += 1
            continue
        if used or x[1] == SEP:
            ok = False
            break
        if remembered is None:
            if x[1] == ALPHA:
                allowed = parity == BOTH if strict else parity in (DEFAULT, BOTH)
                if letter or not allowed:
                    ok = False
                    break
                used = True
                remembered = i
                passed += 1
                continue
        else:
            if not (x[1] == NUM and a.groups[remembered][1] == NUM and remembered == i + 2
                    and a.groups[i + 1][1] == SEP and parity == BOTH):
                ok = False
                break
            used = True
        ox, oy = last_digit(x[0]) % 2 == 1, last_digit(y[0]) % 2 == 1
        if (parity == EVEN and (ox or oy)) or (parity == ODD and not (ox and oy)):
            ok = False
            break
        remembered = i
        passed += 1
    ratio *= (passed + 5) / (count + 5)
    return ok, passed, ratio


def empirical(a, b):
    if b == 0:
        return 0.0
    hi, lo = max(a, b), min(a, b)
    return max(0.0, 0.25 * (1 - (hi - lo) / (hi + 10000)))


PARITY_TEXTS = {"E": EVEN, "O": ODD, "B": BOTH, "D": DEFAULT}


def stol_zero(text):
    t = text.strip(BLANKS)
    return t.isdigit() and int(t) % (1 << 32) == 0


def relaxed(house, frm, to, ptext, penalty):
    """Returns (pct, house_out, score); pct None means: keep the caller's."""
    key = ptext.upper()
    if key not in PARITY_TEXTS:
        return None, "", 0.0
    parity = PARITY_TEXTS[key]
    okf, f, fbuf = parse(frm, True)
    okt, t, tbuf = parse(to, True)
    if not okf or not okt:
        return None, "", 0.0
    _, count, rr = validate(f, t, parity, False, penalty)
    okh, h, _ = parse(house, True)
    if not okh:
        return None, "", 0.0
    if not h.groups and h.num != 0 and h.suffix == "":
        v = h.num if ((h.den - h.num) & U32) <= 4 else ((h.num + h.den) & U32) // 2
        h.groups.append([str(v), NUM])
    zero = lambda r: len(r.groups) == 1 and r.groups[0][1] == NUM and stol_zero(r.groups[0][0])
    if (not f.groups and not t.groups) or (zero(f) and zero(t)):
        return 0.5, "", -0.1
    st = {"score": 0.0, "pct": 0.0, "out": ""}

    def close():
        st["score"] *= rr
        st["out"] = tbuf if st["pct"] == 1.0 else fbuf
        return st["pct"], st["out"], st["score"]

    def frac_step():
        if f.num == 0:
            st["score"] *= rr
            return st["pct"], st["out"], st["score"]
        if h.num == 0:
            return close()
        F = (f.num * t.den * h.den) & U32
        H = (h.num * t.den * f.den) & U32
        T = (t.num * h.den * f.den) & U32
        hs = ord(h.suffix) if h.suffix else 0
        fs = ord(f.suffix) if f.suffix else 0
        ts = ord(t.suffix) if t.suffix else 0
        if H < F:
            st["pct"], st["score"] = 0.0, empirical(H, F)
            return close()
        if T < H:
            st["pct"], st["score"] = 1.0, empirical(H, T)
            return close()
        if H == F and hs < fs:
            st["pct"], st["score"] = 0.0, empirical(hs, fs)
            return close()
        if T == H and hs > ts:
            st["pct"], st["score"] = 1.0, empirical(hs, ts)
            return close()
        st["score"] = rr
        return st["pct"], st["out"], st["score"]

    nh, nf = len(h.groups), len(f.groups)
    n = count
    if nh != nf and not (nh == nf + 1 and h.groups[-1][1] == ALPHA):
        n = min(nh, nf)
    if n == 0:
        return frac_step()
    if h.groups[0][1] != f.groups[0][1]:
        return close()
    i = 0
    while True:
        if i >= len(t.groups):
            return close()
        if h.groups[i][0] == f.groups[i][0] == t.groups[i][0]:
            st["out"] += h.groups[i][0]
            st["pct"], st["score"] = 0.5, 1.0
            if i + 1 == n:
                return frac_step()
            if h.groups[i + 1][1] != f.groups[i + 1][1]:
                return close()
            i += 1
            continue
        break
    work = parity
    kind = h.groups[i][1]
    if kind == SEP:
        return close()
    if kind == ALPHA:
        if work not in (DEFAULT, BOTH):
            return close()
        hn, fn, tn = ord(h.groups[i][0][0]), ord(f.groups[i][0][0]), ord(t.groups[i][0][0])
    else:
        hn, fn, tn = to_number(h.groups[i]), to_number(f.groups[i]), to_number(t.groups[i])
        if work == DEFAULT:
            work = EVEN if fn % 2 == 0 and tn % 2 == 0 else ODD if fn % 2 == 1 and tn % 2 == 1 else BOTH
    if (h.num != 0 and i == nh - 1 and t.num == 0) or nh == nf + 1:
        tn = (tn - (1 if work == BOTH else 2)) & U32
    lo, hi = min(fn, tn), max(fn, tn)
    rev = fn > tn
    shift = 1 if (hn % 2 == 0 and work == ODD) else -1 if (hn % 2 == 1 and work == EVEN) else 0
    mis = shift != 0
    if hn + shift < lo:
        st["pct"] = 1.0 if rev else 0.0
        st["score"] = empirical(hn, lo) / (2 if mis else 1)
        return close()
    if hn + shift > hi:
        st["pct"] = 0.0 if rev else 1.0
        st["score"] = empirical(hn, hi) / (2 if mis else 1)
        return close()
    pct = 0.5 if lo == hi else (hn - lo) / (hi - lo)
    x = lo + pct * (hi - lo)
    if mis:
        hp = 2 * math.trunc((x + 1) / 2) if lo % 2 == 0 else 2 * math.trunc(x / 2) + 1
    else:
        hp = math.trunc(x + 0.5)
    # Decided against the literal rule: a number rounded to the side's parity
    # stays within the range (199 against an even 100-198 is 198, not 200).
    hp = min(hp, hi)
    if lo != hi:
        pct = (hp - lo) / (hi - lo)
    st["out"] += chr(hp & 0xFF) if kind == ALPHA else str(hp)
    if rev:
        pct = 1 - pct
    return pct, st["out"], (0.5 if mis else 1.0) * rr


def match(house, frm, to, parity=None, penalty=-1.0):
    """MatchHouseToRange: (score, Pct_along, House)."""
    ptext = parity if parity else "D"
    house, frm, to = house[:63], frm[:63], to[:63]
    if house.upper() == frm.upper():
        return 1.0, (50.0 if house.upper() == to.upper() else 0.0), frm
    if house.upper() == to.upper():
        return 1.0, 100.0, to
    pct, out, score = relaxed(house, frm, to, ptext, penalty)
    return score, (50.0 if pct is None else pct * 100.0), out


# ---------------------------------------------------------------- geometry

def window(end, ratio_mode, length):
    if ratio_mode:
        return end, 1 - end
    if length <= 2 * end:
        return 0.5, 0.5
    return end / length, 1 - end / length


def place(line, side, ratio):
    """The point at `ratio` of the polyline's length, `side` to the left."""
    segs = [(line[i], line[i + 1]) for i in range(len(line) - 1)]
    length = sum(math.dist(a, b) for a, b in segs)
    d = min(ratio * length, length)
    run = 0.0
    for a, b in segs:
        s = math.dist(a, b)
        if s == 0:
            continue
        if run + s >= d:
            t = (d - run) / s
            ux, uy = (b[0] - a[0]) / s, (b[1] - a[1]) / s
            return a[0] + t * (b[0] - a[0]) - uy * side, a[1] + t * (b[1] - a[1]) + ux * side
        run += s
    return line[-1]


def interpolate(line, percent, side, end, ratio_mode):
    length = sum(math.dist(line[i], line[i + 1]) for i in range(len(line) - 1))
    r = max(0.0, min(100.0, percent)) / 100.0
    if end > 0:
        lo, hi = window(end, ratio_mode, length)
        r = lo + r * (hi - lo)
    return place(line, side, r)


def generate(line, frm, to, side, end, ratio_mode, query):
    """Nearest house of the range: (house, position, distance, x, y)."""
    length = sum(math.dist(line[i], line[i + 1]) for i in range(len(line) - 1))
    lo_w, hi_w = window(end, ratio_mode, length)
    span = abs(to - frm)
    step, count = (2, span // 2) if span % 2 == 0 else (1, span)
    if to < frm:
        step = -step
    best = None
    for k in range(count + 1):
        n = frm + k * step
        r = lo_w + (k / count) * (hi_w - lo_w) if count else lo_w
        x, y = place(line, side, r)
        dd = math.dist((x, y), query)
        if best is None or dd < best[2]:
            best = (n, r, dd, x, y)
    return best


# ---------------------------------------------------------------- output

def wlit(s):
    out = 'L"'
    for c in s:
        o = ord(c)
        if c in '"\\':
            out += "\\" + c
        elif 32 <= o < 127:
            out += c
        else:
            out += "\\U%08x" % o
    return out + '"'


def num(v):
    return repr(float(v))


def streets(rng, count):
    """Polylines in projected metres: 2 to 5 vertices, 40 to 160 m legs."""
    out = []
    for _ in range(count):
        x, y = rng.uniform(500000, 510000), rng.uniform(4100000, 4110000)
        heading = rng.uniform(0, 2 * math.pi)
        pts = [(round(x, 2), round(y, 2))]
        for _ in range(rng.randint(1, 4)):
            heading += rng.uniform(-0.8, 0.8)
            leg = rng.uniform(40, 160)
            x, y = x + leg * math.cos(heading), y + leg * math.sin(heading)
            pts.append((round(x, 2), round(y, 2)))
        out.append(pts)
    return out


PARSE_CASES = [
    ("123", True), ("123A", True), ("N100W", True), ("1-3", True), ("12 1/2", True), ("12\u00bdB", True),
    ("12#3", True), ("12#3", False), ("1--3", True), ("", True), ("   ", True), ("  12a  ", True), ("-5", True),
    ("5-", True), ("12 34", True), ("12 34", False), ("3/4", True), ("3/4", False), ("12/4", True),
    ("12 1/2AB", True), ("12 1/2A", True), ("1.2.3", True), ("A1", True), ("ab", True), ("12 A", True),
    ("/5", True), ("12\u00bd", False), ("1 3/4", True), ("100 1/", True), ("7 x", True), ("W 12", True),
    ("12-14B", True), ("12 1/2 ", True), ("0012", True), ("1/x", True), ("x/2", True),
]

VALIDATE_CASES = [
    ("100", "198", DEFAULT, False, -1.0), ("101", "198", ODD, False, -1.0), ("1-3", "1-5", BOTH, False, -1.0),
    ("1-3", "1-5", ODD, False, -1.0), ("1-3", "1-5", EVEN, False, -1.0), ("1A2", "3", DEFAULT, False, -1.0),
    ("1A2", "3", DEFAULT, False, 0.25), ("N100", "N198", EVEN, False, -1.0), ("N100", "S198", EVEN, False, -1.0),
    ("A", "F", DEFAULT, False, -1.0), ("A", "F", ODD, False, -1.0), ("A", "F", BOTH, True, -1.0),
    ("A", "F", DEFAULT, True, -1.0), ("12A", "20A", EVEN, False, -1.0), ("12A", "20B", BOTH, False, -1.0),
    ("1-3", "2-5", BOTH, False, -1.0), ("1-3", "2-5", DEFAULT, False, -1.0), ("12 1/2", "20", EVEN, False, -1.0),
    ("12 1/2", "20 1/2", EVEN, True, -1.0), ("12 1/2", "20", BOTH, True, -1.0), ("12 1/2", "20", EVEN, True, -1.0),
    ("12 1/2A", "20", BOTH, True, -1.0), ("10-2", "10-4", EVEN, False, 0.5), ("1.3", "1-3", DEFAULT, False, -1.0),
    ("13 1/2", "15 1/2", ODD, False, -1.0), ("100", "198A", DEFAULT, False, 1.0),
]

MATCH_CASES = [
    ("5", "1", "9", "O"), ("6", "1", "9", "O"), ("12", "1", "9", "D"), ("B", "A", "D", "B"), ("4", "10", "2", "E"),
    ("7", "0", "0", "B"), ("1", "1", "9", None), ("9", "1", "9", ""), ("5", "5", "5", "B"), ("12", "1", "9", None),
    ("8", "2", "10", "X"), ("150", "100", "198", "E"), ("151", "100", "198", "E"), ("151", "100", "198", "D"),
    ("99", "100", "198", "E"), ("250", "198", "100", "E"), ("N150", "N100", "N198", "E"), ("S150", "N100", "N198", "E"),
    ("150A", "100", "198", "E"), ("12 1/2", "2", "20", "E"), ("12 1/2", "12 1/2", "12 3/4", "B"),
    ("12 1/4", "12 1/2", "12 3/4", "B"), ("12 7/8", "12 1/2", "12 3/4", "B"), ("12 1/2B", "12 1/2A", "12 1/2C", "B"),
    ("12 1/2D", "12 1/2A", "12 1/2C", "B"), ("1/2", "1", "9", "O"), ("7/8", "1", "9", "B"), ("E", "A", "D", "B"),
    ("C", "A", "F", "O"), ("12#", "1", "9", "O"), ("5", "1-", "9", "O"), ("1-5", "1-3", "1-9", "O"),
    ("2-5", "1-3", "1-9", "B"), ("15", "11", "11", "O"), ("20000", "1", "10000", "B"), ("12B", "12A", "12D", "D"),
    ("12", "12A", "12D", "D"), ("101", "100-A", "198-A", "B"), ("5", "", "", "B"), ("5", "A", "9", "B"),
    ("199", "100", "198", "E"), ("199", "198", "100", "E"), ("99", "101", "199", "O"),
]

ZIP4_CASES = [(1234, 1200, 1300), (1100, 1200, 1300), (1300, 1200, 1300), (1400, 1200, 1300), (0, 0, 0),
              (5, 10, 2), (-3, 0, 10)]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, "..", "plugins", "house_ranges_expected.inc")
    rng = random.Random(91)
    rows = ["// Generated by tests/geocoding/data_gen/house_ranges_oracle.py; do not edit.", ""]

    rows.append("#define HOUSE_PARSE_CASES \\")
    for text, fractions in PARSE_CASES:
        ok, p, buf = parse(text, fractions)
        groups = ", ".join("{%s, %d}" % (wlit(g[0]), g[1]) for g in p.groups)
        rows.append("  {%s, %s, %s, %s, %du, %du, %s, {%s}}, \\" % (
            wlit(text), str(fractions).lower(), str(ok).lower(), wlit(buf), p.num, p.den,
            wlit(p.suffix), groups))
    rows.append("")

    rows.append("#define HOUSE_VALIDATE_CASES \\")
    for a, b, parity, strict, penalty in VALIDATE_CASES:
        _, pa, _ = parse(a, True)
        _, pb, _ = parse(b, True)
        ok, count, ratio = validate(pa, pb, parity, strict, penalty)
        rows.append("  {%s, %s, %d, %s, %s, %s, %du, %s}, \\" % (
            wlit(a), wlit(b), parity, str(strict).lower(), num(penalty), str(ok).lower(), count, num(ratio)))
    rows.append("")

    # Street sides of generated streets: even 100.. and odd 101.., some
    # reversed, some with a prefix letter; every fifth house of each and a
    # few beyond the ends.
    side_cases = []
    for s in range(24):
        base = rng.randrange(1, 60) * 100
        length = rng.choice([20, 48, 98, 198])
        odd = s % 2
        frm, to = base + odd, base + odd + length
        if s % 5 == 3:
            frm, to = to, frm
        prefix = "N" if s % 7 == 2 else ""
        parity = "O" if odd else "E"
        if s % 6 == 5:
            parity = "D"
        for hn in list(range(min(frm, to) - 6, max(frm, to) + 7, 5)):
            if hn < 0:
                continue
            side_cases.append((prefix + str(hn), prefix + str(frm), prefix + str(to), parity))
    rows.append("#define HOUSE_MATCH_CASES \\")
    for house, frm, to, parity in MATCH_CASES + side_cases:
        score, pct, out = match(house, frm, to, parity)
        rows.append("  {%s, %s, %s, %s, %s, %s, %s, %s}, \\" % (
            wlit(house), wlit(frm), wlit(to), "true" if parity is not None else "false",
            wlit(parity or ""), num(score), num(pct), wlit(out)))
    rows.append("")

    rows.append("#define HOUSE_ZIP4_CASES \\")
    for z, lo, hi in ZIP4_CASES:
        if lo <= z <= hi:
            score, out = 1.0, z
        else:
            e = lo if z < lo else hi
            score, out = empirical(z & U32, e & U32), e
        rows.append("  {%d, %d, %d, %s, %d}, \\" % (z, lo, hi, num(score), out))
    rows.append("")

    lines = streets(rng, 12)
    rows.append("#define HOUSE_STREETS \\")
    for pts in lines:
        rows.append("  {%s}, \\" % ", ".join("{%s, %s}" % (num(x), num(y)) for x, y in pts))
    rows.append("")

    # Interpolation: (street, percent, side text, side offset, end offset,
    # ratio mode) with settings SideOffset 5 m, EndOffset given per case.
    rows.append("#define HOUSE_INTERPOLATE_CASES \\")
    for i, pts in enumerate(lines):
        for percent in (-5.0, 0.0, 25.0, 50.0, 73.5, 100.0, 150.0):
            side_text = ["L", "R", "r", "X"][(i + int(percent)) % 4]
            side = {"L": 5.0, "R": -5.0, "r": -5.0, "X": 0.0}[side_text]
            end, ratio_mode = [(0.0, False), (10.0, False), (0.1, True), (0.5, True)][i % 4]
            x, y = interpolate(pts, percent, side, end, ratio_mode)
            rows.append("  {%d, %s, %s, %s, %s, %s, %s}, \\" % (
                i, num(percent), wlit(side_text), num(end), str(ratio_mode).lower(), num(x), num(y)))
    rows.append("")

    # House generation: ranges on the streets, query points near them.
    rows.append("#define HOUSE_GENERATE_CASES \\")
    for i, pts in enumerate(lines):
        frm = rng.randrange(1, 40) * 100 + (i % 2)
        to = frm + rng.choice([18, 48, 98, 99])
        if i % 3 == 2:
            frm, to = to, frm
        side_text = ["L", "R", "X"][i % 3]
        side = {"L": 8.0, "R": -8.0, "X": 0.0}[side_text]
        end, ratio_mode = [(0.0, False), (12.0, False), (0.05, True)][i % 3]
        for _ in range(4):
            r = rng.uniform(0.0, 1.0)
            qx, qy = place(pts, side + rng.uniform(-6, 6), r)
            qx, qy = round(qx, 3), round(qy, 3)
            house, pos, dd, x, y = generate(pts, frm, to, side, end, ratio_mode, (qx, qy))
            rows.append("  {%d, %d, %d, %s, %s, %s, %s, %s, %d, %s, %s, %s, %s}, \\" % (
                i, frm, to, wlit(side_text), num(end), str(ratio_mode).lower(), num(qx), num(qy),
                house, num(pos), num(dd), num(x), num(y)))
    rows.append("")

    with open(path, "w", encoding="ascii") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
