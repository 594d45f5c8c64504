#!/usr/bin/env python3
"""Path dumps of `qvtool path` against the geometry worked out here from first principles."""
import math
import os
import subprocess
import sys

QVTOOL = os.environ.get("QVTOOL", "qvtool")
# Cairo keeps path coordinates in 24.8 fixed point: each printed number is within 1/512 of the true one.
TOL = 0.005
failures = []


# Every call goes through one `qvtool path --batch` process: the checks run twice, the first time
# only to collect the calls (all results missing), the second time on the results.
results = {}
pending = []


def run(*args, expect_rc=0):
    key = tuple(str(a) for a in args)
    if key not in results:
        if key not in pending:
            pending.append(key)
        return None
    rc, out = results[key]
    if rc != expect_rc:
        failures.append(f"{args}: exit {rc}, expected {expect_rc}")
        return None
    return out


def run_batch():
    p = subprocess.run([QVTOOL, "path", "--batch"], input="".join(" ".join(k) + "\n" for k in pending),
                       capture_output=True, text=True)
    if p.returncode != 0:
        sys.exit(f"qvtool path --batch failed: {p.stderr}")
    blocks, lines = [], []
    for line in p.stdout.splitlines():
        if line.startswith("= "):
            blocks.append((int(line[2:]), "".join(l + "\n" for l in lines)))
            lines = []
        else:
            lines.append(line)
    if len(blocks) != len(pending):
        sys.exit(f"{len(pending)} calls, {len(blocks)} results")
    results.update(zip(pending, blocks))


def parse(out):
    path = []
    for line in out.splitlines():
        parts = line.split()
        path.append((parts[0], [float(v) for v in parts[1:]]))
    return path


def compare(name, got, want):
    if got is None:
        return
    if len(got) != len(want) or any(g[0] != w[0] for g, w in zip(got, want)):
        failures.append(f"{name}: elements {[g[0] for g in got]} != {[w[0] for w in want]}")
        return
    for i, (g, w) in enumerate(zip(got, want)):
        for a, b in zip(g[1], w[1]):
            if not abs(a - b) <= TOL:
                failures.append(f"{name}: element {i} {g} != {w}")
                return


# ---- a small path builder that follows the same rules as the functions under test ----
def fixed(v):
    """Cairo's 24.8 fixed point, rounded to nearest."""
    return round(v * 256)


class Path:
    """Builds the expected path in device space the way Cairo stores it: coordinates in 24.8 fixed
    point, move-tos applied lazily, degenerate and collinear line-tos folded, the line closing a
    sub-path dropped."""

    def __init__(self, ctm=(1, 0, 0, 1, 0, 0)):
        self.ctm = ctm
        self.ops = []            # (op, [fixed points])
        self.cur = None          # user-space current point, as the functions compute with it
        self.fcur = None         # fixed device current point
        self.fmove = None
        self.start = None
        self.needs_move = False

    def dev(self, x, y):
        xx, yx, xy, yy, x0, y0 = self.ctm
        return (fixed(xx * x + xy * y + x0), fixed(yx * x + yy * y + y0))

    def _apply_move(self):
        if self.needs_move:
            self.ops.append(("M", [self.fcur]))
            self.needs_move = False

    def _last_op(self):
        return self.ops[-1][0] if self.ops else None

    def _penultimate(self):
        prev = self.ops[-2]
        return prev[1][-1]

    def move(self, x, y):
        self.needs_move = True
        self.cur = self.start = (x, y)
        self.fcur = self.fmove = self.dev(x, y)

    def line(self, x, y):
        if self.cur is None:
            return self.move(x, y)
        self._line_fixed(self.dev(x, y))
        self.cur = (x, y)

    def _line_fixed(self, p):
        self._apply_move()
        if self._last_op() != "M" and p == self.fcur:
            return
        if self._last_op() == "L":
            pen = self._penultimate()
            a = (self.fcur[0] - pen[0], self.fcur[1] - pen[1])
            b = (p[0] - self.fcur[0], p[1] - self.fcur[1])
            if pen == self.fcur or (a[0] * b[1] == a[1] * b[0] and a[0] * b[0] + a[1] * b[1] >= 0):
                self.ops.pop()
        self.ops.append(("L", [p]))
        self.fcur = p

    def curve(self, x1, y1, x2, y2, x3, y3):
        p1, p2, p3 = self.dev(x1, y1), self.dev(x2, y2), self.dev(x3, y3)
        if self.cur is not None and self.fcur == p3 and p1 == p3 and p2 == p3:
            return self.line(x3, y3)
        if self.cur is None:
            self.move(x1, y1)
        self._apply_move()
        if self._last_op() == "L" and self._penultimate() == self.fcur:
            self.ops.pop()
        self.ops.append(("C", [p1, p2, p3]))
        self.fcur = p3
        self.cur = (x3, y3)

    def close(self):
        if self.cur is None:
            return
        self._line_fixed(self.fmove)
        if self._last_op() == "L":
            self.ops.pop()
        self.fcur = self.fmove
        self.cur = self.start
        self.needs_move = True
        self.ops.append(("Z", []))

    @property
    def items(self):
        out = [(op, [c / 256 for pt in pts for c in pt]) for op, pts in self.ops]
        if self.needs_move and self.cur is not None:
            out.append(("M", [c / 256 for c in self.fcur]))
        return out


def ellipse(p, cx, cy, rx, ry):
    k = 0.5522847498
    p.move(cx + rx, cy)
    p.curve(cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry)
    p.curve(cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy)
    p.curve(cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry)
    p.curve(cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy)
    p.close()


def arc_to(p, rx, ry, rot, large, sweep, x2, y2):
    """The SVG endpoint arc: centre on the unit circle, then quarter-turn Bezier pieces."""
    rx, ry = abs(rx), abs(ry)
    x1, y1 = p.cur if p.cur is not None else (0.0, 0.0)
    if (x1, y1) == (x2, y2):
        return 0
    if rx == 0 or ry == 0:
        p.line(x2, y2)
        return 0
    phi = math.radians(rot)
    c, s = math.cos(phi), math.sin(phi)
    dx, dy = (x1 - x2) / 2, (y1 - y2) / 2
    xp, yp = c * dx + s * dy, -s * dx + c * dy
    lam = xp * xp / (rx * rx) + yp * yp / (ry * ry)
    if lam > 1:
        rx, ry = rx * math.sqrt(lam), ry * math.sqrt(lam)

    def to_unit(x, y):
        return ((c * x + s * y) / rx, (-s * x + c * y) / ry)

    def from_unit(u, v):
        return (c * rx * u - s * ry * v, s * rx * u + c * ry * v)

    sx, sy = to_unit(x1, y1)
    ex, ey = to_unit(x2, y2)
    d = (ex - sx) ** 2 + (ey - sy) ** 2
    f = math.sqrt(max(1 / d - 0.25, 0))
    if large == sweep:
        f = -f
    ccx, ccy = (sx + ex) / 2 - f * (ey - sy), (sy + ey) / 2 + f * (ex - sx)
    t0 = math.atan2(sy - ccy, sx - ccx)
    delta = math.atan2(ey - ccy, ex - ccx) - t0
    if delta < 0 and sweep:
        delta += 2 * math.pi
    elif delta > 0 and not sweep:
        delta -= 2 * math.pi
    n = math.ceil(abs(delta) / (math.pi / 2 + 0.001))
    for i in range(n):
        a, b = t0 + i * delta / n, t0 + (i + 1) * delta / n
        h = (b - a) / 2
        t = 8 / 3 * math.sin(h / 2) ** 2 / math.sin(h)
        pts = [(ccx + math.cos(a) - t * math.sin(a), ccy + math.sin(a) + t * math.cos(a)),
               (ccx + math.cos(b) + t * math.sin(b), ccy + math.sin(b) - t * math.cos(b)),
               (ccx + math.cos(b), ccy + math.sin(b))]
        q = [v for pt in pts for v in from_unit(*pt)]
        p.curve(*q)
    return n


def rounded_rect(p, x, y, w, h, rx, ry, ccw, corners):
    rx, ry = min(rx, w / 2), min(ry, h / 2)
    if not (rx > 0 and ry > 0):
        p.move(x, y)
        pts = [(x, y + h), (x + w, y + h), (x + w, y)] if ccw else [(x + w, y), (x + w, y + h), (x, y + h)]
        for pt in pts:
            p.line(*pt)
        p.close()
        return
    sweep = 0 if ccw else 1
    tl, tr, bl, br = corners & 1, corners & 2, corners & 4, corners & 8

    def corner(bit, line_pt, arc_pt, square_pt):
        if bit:
            p.line(*line_pt)
            arc_to(p, rx, ry, 0, 0, sweep, *arc_pt)
        else:
            p.line(*square_pt)

    if ccw:
        p.move(x, y + ry if tl else y)
        corner(bl, (x, y + h - ry), (x + rx, y + h), (x, y + h))
        corner(br, (x + w - rx, y + h), (x + w, y + h - ry), (x + w, y + h))
        corner(tr, (x + w, y + ry), (x + w - rx, y), (x + w, y))
        corner(tl, (x + rx, y), (x, y + ry), (x, y))
    else:
        p.move(x + rx if tl else x, y)
        corner(tr, (x + w - rx, y), (x + w, y + ry), (x + w, y))
        corner(br, (x + w, y + h - ry), (x + w - rx, y + h), (x + w, y + h))
        corner(bl, (x + rx, y + h), (x, y + h - ry), (x, y + h))
        corner(tl, (x, y + ry), (x + rx, y), (x, y))
    p.close()


def expect(name, args, build, ctm=None, move=None):
    extra = []
    if move:
        extra += ["--move", *move]
    if ctm:
        extra += ["--ctm", *ctm]
    out = run(*args, *extra)
    if out is None:
        return None
    p = Path(tuple(ctm) if ctm else (1, 0, 0, 1, 0, 0))
    if move:
        p.move(*move)
    build(p)
    got = parse(out)
    compare(name, got, p.items)
    return got


def number(*args):
    out = run(*args)
    return None if out is None else [float(v) for v in out.split()]


def near(name, got, want, tol=1e-6):
    if got is None or len(got) != len(want) or any(abs(a - b) > tol for a, b in zip(got, want)):
        failures.append(f"{name}: {got} != {want}")


ROT30 = (math.cos(0.5), math.sin(0.5), -math.sin(0.5), math.cos(0.5), 100, 20)


def checks():

    # ---- ellipses ----
    for ctm in (None, (2, 0, 0, 0.5, 10, 20), ROT30):
        expect(f"ellipse {ctm}", ["PGPathEllipse", 100, 100, 50, 30], lambda p: ellipse(p, 100, 100, 50, 30), ctm)
    # Large radii bring the Bezier constant's digits above the 1/256 resolution of the dump.
    expect("large ellipse", ["PGPathEllipse", 100, 100, 5000, 3000], lambda p: ellipse(p, 100, 100, 5000, 3000))
    circle = expect("circle", ["PGPathEllipse", 50, 60, 20, 20], lambda p: ellipse(p, 50, 60, 20, 20))
    if circle and (circle[0][1] != [70, 60] or circle[4][1][-2:] != [70, 60]):
        failures.append(f"circle does not start and end at (cx + r, cy): {circle}")

    # ---- SVG arcs, with the number of Bezier pieces ----
    arc_cases = [
        ("quarter", (0, 50), [50, 50, 0, 0, 1, 50, 0], 1),
        ("half", (0, 50), [50, 50, 0, 0, 1, 100, 50], 2),
        ("three quarters", (0, 50), [50, 50, 0, 1, 0, 50, 0], 3),
        ("radii scaled up", (0, 50), [10, 10, 0, 0, 1, 100, 50], 2),
        ("negative radii", (0, 50), [-10, -10, 0, 0, 1, 100, 50], 2),
        ("rotated ellipse", (20, 30), [60, 30, 30, 1, 1, 120, 80], None),
        ("rotated small arc", (20, 30), [60, 30, -45, 0, 0, 120, 80], None),
        ("same point", (20, 30), [60, 30, 0, 0, 0, 20, 30], 0),   # (exact only without a transform)
        ("zero radius", (20, 30), [0, 30, 0, 0, 0, 120, 80], 0),
    ]
    for name, move, args, pieces in arc_cases:
        for ctm in ((None,) if name == "same point" else (None, ROT30)):
            got = expect(f"arc to {name} {ctm}", ["PGPathArcTo"] + args, lambda p: arc_to(p, *args), ctm, move)
            if got is not None and pieces is not None and sum(1 for g in got if g[0] == "C") != pieces:
                failures.append(f"arc to {name}: {got} should have {pieces} curves")

    # ---- arcs of axis-aligned ellipses: the circle arc stretched about the centre along the long axis ----
    for rx, ry in ((60, 30), (20, 50)):
        for neg in (0, 1):
            for ctm in (None, ROT30):
                r = min(rx, ry)
                stretched = parse(run("PGPathEllipticalArc", 100, 90, rx, ry, 0.3, 2.5, neg, "--move", 0, 0,
                                      *(["--ctm", *ctm] if ctm else [])) or "")
                circle_arc = parse(run("PGPathEllipticalArc", 100, 90, r, r, 0.3, 2.5, neg, "--move", 0, 0) or "")
                p = Path(ctm or (1, 0, 0, 1, 0, 0))
                want = []
                for i, (op, nums) in enumerate(circle_arc):
                    pts = [(nums[k], nums[k + 1]) for k in range(0, len(nums), 2)]
                    if i > 0:  # the move point stays; the arc is stretched about the centre
                        pts = [(100 + (x - 100) * rx / r, 90 + (y - 90) * ry / r) for x, y in pts]
                    want.append((op, [c / 256 for pt in pts for c in p.dev(*pt)]))
                compare(f"elliptical arc {rx} {ry} {neg} {ctm}", stretched, want)
                a1, a2 = (0.3, 2.5)
                if stretched and neg == 0 and ctm is None:
                    near("elliptical arc start", stretched[1][1], [100 + rx * math.cos(a1), 90 + ry * math.sin(a1)], TOL)
                    near("elliptical arc end", stretched[-1][1][-2:], [100 + rx * math.cos(a2), 90 + ry * math.sin(a2)], TOL)
    for rx, ry in ((0, 30), (30, 0), (0, 0)):
        compare(f"elliptical arc with a zero radius draws nothing {rx} {ry}",
                parse(run("PGPathEllipticalArc", 100, 90, rx, ry, 0.3, 2.5, 0, "--move", 5, 5) or ""), [("M", [5, 5])])

    # ---- rounded rectangles ----
    rr_cases = [
        [10, 20, 100, 60, 10, 5, 0, 15],
        [10, 20, 100, 60, 10, 5, 1, 15],
        [10, 20, 100, 60, 10, 5, 0, 0],   # square corners, still starting at (x, y)
        [10, 20, 100, 60, 10, 5, 1, 5],
        [10, 20, 100, 60, 10, 5, 0, 10],
        [10, 20, 100, 60, 0, 0, 0, 15],   # radii 0: a plain rectangle
        [10, 20, 100, 60, 0, 0, 1, 6],
        [10, 20, 40, 40, 30, 30, 0, 15],  # clamped to half the side: four arcs
        [10, 20, 100, 60, 8, 0, 0, 15],   # one zero radius: square corners
        [10, 20, -100, 60, 8, 8, 0, 15],  # negative width: clamped radius not positive
        [10, 20, 0, 60, 8, 8, 1, 15],     # zero width
    ]
    for args in rr_cases:
        for ctm in (None, ROT30):
            expect(f"rounded rectangle {args} {ctm}", ["PGPathRoundedRectangle"] + args,
                   lambda p: rounded_rect(p, *args[:6], args[6], args[7]), ctm)


    # Device radius: circular in device pixels, the mean of the two axis scales; the rectangle keeps the
    # transform's rotation and mirroring.
    def device_rr(p, ctm, x, y, w, h, radius, ccw, corners):
        xx, yx, xy, yy, x0, y0 = ctm
        radius = min(radius, w / 2, h / 2)
        if not radius > 0:
            rounded_rect(p, x, y, w, h, 0, 0, ccw, corners)
            return
        sx, sy = math.hypot(xx, yx), math.hypot(xy, yy)
        r = min(radius * (sx + sy) / 2, w * sx / 2, h * sy / 2)
        # Radii r/sx and r/sy in user units are circles of radius r on the device for these transforms.
        rounded_rect(p, x, y, w, h, r / sx, r / sy, ccw, corners)


    dev_ctms = [(1, 0, 0, 1, 0, 0), (2, 0, 0, 2, 5, 5), (2, 0, 0, 3, 0, 0), (0.5, 0, 0, 1.5, 10, 0), ROT30,
                (0, 2, -2, 0, 150, 0), (-1.5, 0, 0, 1.5, 190, 10), (1, 0, 0, -1, 0, 150),
                (2 * math.cos(2), 2 * math.sin(2), 2 * math.sin(2), -2 * math.cos(2), 100, 100)]
    for args in ([10, 20, 60, 40, 8, 0, 15], [10, 20, 60, 40, 8, 1, 15], [10, 20, 60, 40, 50, 0, 15],
                 [10, 20, 60, 40, 8, 0, 9], [10, 20, 60, 40, 0, 0, 15], [10, 20, 0, 40, 8, 1, 15]):
        for ctm in dev_ctms:
            p = Path(ctm)
            device_rr(p, ctm, *args[:5], args[5], args[6])
            compare(f"device rounded rectangle {args} {ctm}",
                    parse(run("PGPathRoundedRectangleDevice", *args, "--ctm", *ctm) or ""), p.items)
    # Under a uniform scale s the device corner radius is radius * s.
    got = parse(run("PGPathRoundedRectangleDevice", 10, 20, 60, 40, 8, 0, 15, "--ctm", 2.5, 0, 0, 2.5, 0, 0) or "")
    if got:
        near("device radius under uniform scale", got[0][1], [10 * 2.5 + 8 * 2.5, 20 * 2.5], TOL)

    # ---- path transformation ----
    m = (2, 0.5, -1, 3, 10, 20)


    def sample_path(p):
        p.move(10, 20)
        p.line(30, 20)
        p.curve(40, 20, 50, 30, 50, 40)
        p.close()
        p.move(60, 70)
        p.line(80, 90)


    # The tool copies the path in device units and transforms the copy: the points are exact there.
    want = Path(m)
    sample_path(want)
    compare("path transform", parse(run("PGPathTransform", *m) or ""), want.items)

    # ---- measures ----
    near("scale factors of (2, 3)", number("PGMatrixScaleFactors", 2, 0, 0, 3, 0, 0), [3, 2])
    near("scale factors of a rotation", number("PGMatrixScaleFactors", *ROT30), [1, 1])
    near("user to device, identity", number("PGUserToDeviceLength", 7), [7])
    near("user to device, scale (2, 3)", number("PGUserToDeviceLength", 1, "--ctm", 2, 0, 0, 3, 0, 0), [2.5])
    near("user to device, rotation", number("PGUserToDeviceLength", 7, "--ctm", *ROT30), [7])
    near("user to device, shear", number("PGUserToDeviceLength", 1, "--ctm", 1, 0, 1, 1, 0, 0),
         [(math.sqrt((3 + math.sqrt(5)) / 2) + math.sqrt((3 - math.sqrt(5)) / 2)) / 2])
    # Nearly singular: rounding leaves the inner term just below zero; the result is a number, not NaN.
    v = number("PGUserToDeviceLength", 1, "--ctm", -3.395431815930421, 1.3034644012292675, -7.314985810054079,
               2.80813288151287, 0, 0)
    near("user to device, nearly singular", v, [8.638437610 / 2], 1e-5)


    def line_angle(x1, y1, x2, y2):
        if y1 == y2:
            y2 = y1 - 0.00001
        c = math.degrees(math.atan((x2 - x1) / (y2 - y1)))
        a = -(c + 90) if y2 >= y1 else -(c - 90)
        return a % 360


    for pts, want in (((0, 0, 0, 10), 270), ((0, 0, 0, -10), 90), ((0, 0, -1, 0), 0.000573),
                      ((0, 0, 1, 0), 179.999427), ((5, 5, 15, 15), 225), ((3, -2, -7, 11), None), ((1, 1, 4, -3), None)):
        got = number("LineAngleDegrees", *pts)
        near(f"line angle {pts}", got, [line_angle(*pts)])
        if want is not None:
            near(f"line angle {pts} value", got, [want], 2e-6)

    # ---- animated dashes: stroked in both colours, the path consumed ----
    for ctm in (None, (0, 1, -1, 0, 201, 0)):
        out = run("DrawAnimatedDashes", 0, -500, 100.5, 500, 100.5, *(["--ctm", *ctm] if ctm else []))
        if out is not None:
            lines = out.split("\n")
            counts = [int(v) for v in lines[0].split()[1:]] if lines[0].startswith("pixels") else []
            if len(counts) != 2 or abs(counts[0] - 100) > 10 or counts[0] + counts[1] != 200:
                failures.append(f"animated dashes {ctm}: {out!r}")

    # ---- bad arguments ----
    run("PGPathEllipse", 1, 2, 3, expect_rc=2)
    run("NoSuchFunction", expect_rc=2)
    run("PGPathEllipse", 1, 2, 3, 4, "--ctm", 0, 0, 0, 0, 0, 0, expect_rc=2)


checks()
failures.clear()
run_batch()
checks()
if failures:
    print("\n".join(failures[:40]))
    print(f"{len(failures)} failures")
    sys.exit(1)
print("ok")
