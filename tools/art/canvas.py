"""Signed-distance drawing: shapes, paints, a float RGBA canvas and a stroke font.

Every shape is a signed distance function in pixels (negative inside) plus a
bounding box. Coverage comes from the distance itself (half a pixel either side
of the edge), which gives clean anti-aliased edges at one sample per pixel, and
soft shadows and glows are the same shapes drawn with a wider ramp.
Coordinates: x to the right, y down, pixel centres at i + 0.5.
"""

import math

from . import png

INF = 1e9


# ---------------------------------------------------------------------------
# Colours: tuples of floats 0..1, (r, g, b) or (r, g, b, a)
# ---------------------------------------------------------------------------

def hexc(text, alpha=1.0):
    text = text.lstrip("#")
    return (int(text[0:2], 16) / 255.0, int(text[2:4], 16) / 255.0,
            int(text[4:6], 16) / 255.0, alpha)


def rgba(c, alpha=None):
    if len(c) == 3:
        return (c[0], c[1], c[2], 1.0 if alpha is None else alpha)
    return c if alpha is None else (c[0], c[1], c[2], alpha)


def mix(a, b, t):
    a, b = rgba(a), rgba(b)
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


def lighten(c, t):
    return mix(c, (1.0, 1.0, 1.0, rgba(c)[3]), t)


def darken(c, t):
    return mix(c, (0.0, 0.0, 0.0, rgba(c)[3]), t)


def hsv(h, s, v, a=1.0):
    h = (h % 1.0) * 6.0
    i = int(h)
    f = h - i
    p, q, t = v * (1 - s), v * (1 - s * f), v * (1 - s * (1 - f))
    r, g, b = [(v, t, p), (q, v, p), (p, v, t), (p, q, v), (t, p, v), (v, p, q)][i % 6]
    return (r, g, b, a)


def to_bytes(c):
    return [max(0, min(255, int(round(v * 255.0)))) for v in c[:3]]


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def smoothstep(e0, e1, x):
    t = clamp((x - e0) / (e1 - e0))
    return t * t * (3.0 - 2.0 * t)


# ---------------------------------------------------------------------------
# Shapes
# ---------------------------------------------------------------------------

class Shape:
    """A signed distance function f(x, y) with a bounding box (x0, y0, x1, y1)."""
    __slots__ = ("f", "box")

    def __init__(self, f, box):
        self.f = f
        self.box = box

    def __or__(self, o):
        f, g = self.f, o.f
        return Shape(lambda x, y: min(f(x, y), g(x, y)), _box_union(self.box, o.box))

    def __and__(self, o):
        f, g = self.f, o.f
        return Shape(lambda x, y: max(f(x, y), g(x, y)), _box_inter(self.box, o.box))

    def __sub__(self, o):
        f, g = self.f, o.f
        return Shape(lambda x, y: max(f(x, y), -g(x, y)), self.box)

    def grow(self, r):
        """Offset outward by r pixels (inward for negative r)."""
        f = self.f
        x0, y0, x1, y1 = self.box
        return Shape(lambda x, y: f(x, y) - r, (x0 - r, y0 - r, x1 + r, y1 + r))

    def shell(self, w):
        """A band of width w centred on the outline."""
        f = self.f
        h = w * 0.5
        x0, y0, x1, y1 = self.box
        return Shape(lambda x, y: abs(f(x, y)) - h, (x0 - h, y0 - h, x1 + h, y1 + h))

    def moved(self, dx, dy):
        f = self.f
        x0, y0, x1, y1 = self.box
        return Shape(lambda x, y: f(x - dx, y - dy), (x0 + dx, y0 + dy, x1 + dx, y1 + dy))

    def rotated(self, deg, cx, cy):
        f = self.f
        c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))

        def g(x, y):
            dx, dy = x - cx, y - cy
            return f(cx + c * dx + s * dy, cy - s * dx + c * dy)
        x0, y0, x1, y1 = self.box
        pts = [(x0, y0), (x1, y0), (x0, y1), (x1, y1)]
        rp = [(cx + c * (px - cx) - s * (py - cy), cy + s * (px - cx) + c * (py - cy))
              for px, py in pts]
        return Shape(g, (min(p[0] for p in rp), min(p[1] for p in rp),
                         max(p[0] for p in rp), max(p[1] for p in rp)))

    def scaled(self, k, cx, cy):
        f = self.f
        x0, y0, x1, y1 = self.box
        return Shape(lambda x, y: f(cx + (x - cx) / k, cy + (y - cy) / k) * k,
                     (cx + (x0 - cx) * k, cy + (y0 - cy) * k,
                      cx + (x1 - cx) * k, cy + (y1 - cy) * k))

    def bounded(self, margin=4.0):
        """Skip the exact distance far from the box; outside it a lower bound will do."""
        f = self.f
        x0, y0, x1, y1 = self.box

        def g(x, y):
            ox = x0 - x if x < x0 else x - x1 if x > x1 else 0.0
            oy = y0 - y if y < y0 else y - y1 if y > y1 else 0.0
            if ox > margin or oy > margin:
                return max(ox, oy)
            return f(x, y)
        return Shape(g, self.box)


def _box_union(a, b):
    return (min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3]))


def _box_inter(a, b):
    return (max(a[0], b[0]), max(a[1], b[1]), min(a[2], b[2]), min(a[3], b[3]))


def union(*shapes):
    out = shapes[0]
    for s in shapes[1:]:
        out = out | s
    return out


def circle(cx, cy, r):
    return Shape(lambda x, y: math.hypot(x - cx, y - cy) - r, (cx - r, cy - r, cx + r, cy + r))


def ellipse(cx, cy, a, b):
    # Close to the true distance near the outline, which is all coverage needs.
    def f(x, y):
        dx, dy = (x - cx), (y - cy)
        k0 = math.hypot(dx / a, dy / b)
        if k0 < 1e-9:
            return -min(a, b)
        k1 = math.hypot(dx / (a * a), dy / (b * b))
        return k0 * (k0 - 1.0) / k1
    return Shape(f, (cx - a, cy - b, cx + a, cy + b))


def rrect(cx, cy, hw, hh, r):
    """Rounded rectangle from centre and half sizes."""
    r = min(r, hw, hh)
    iw, ih = hw - r, hh - r

    def f(x, y):
        qx = abs(x - cx) - iw
        qy = abs(y - cy) - ih
        ox, oy = max(qx, 0.0), max(qy, 0.0)
        return math.hypot(ox, oy) + min(max(qx, qy), 0.0) - r
    return Shape(f, (cx - hw, cy - hh, cx + hw, cy + hh))


def rbox(x0, y0, x1, y1, r):
    return rrect((x0 + x1) * 0.5, (y0 + y1) * 0.5, (x1 - x0) * 0.5, (y1 - y0) * 0.5, r)


def _seg_dist(x, y, ax, ay, bx, by):
    px, py = x - ax, y - ay
    ex, ey = bx - ax, by - ay
    ll = ex * ex + ey * ey
    h = 0.0 if ll == 0 else clamp((px * ex + py * ey) / ll)
    return math.hypot(px - ex * h, py - ey * h)


def segment(ax, ay, bx, by, r):
    """A capsule: all points within r of the segment."""
    return Shape(lambda x, y: _seg_dist(x, y, ax, ay, bx, by) - r,
                 (min(ax, bx) - r, min(ay, by) - r, max(ax, bx) + r, max(ay, by) + r))


def polyline(pts, r, closed=False):
    if closed:
        pts = list(pts) + [pts[0]]
    segs = [(pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1]) for i in range(len(pts) - 1)]
    if not segs:
        segs = [(pts[0][0], pts[0][1], pts[0][0], pts[0][1])]

    def f(x, y):
        best = INF
        for ax, ay, bx, by in segs:
            d = _seg_dist(x, y, ax, ay, bx, by)
            if d < best:
                best = d
        return best - r
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    return Shape(f, (min(xs) - r, min(ys) - r, max(xs) + r, max(ys) + r))


def polygon(pts):
    """Exact signed distance to a simple polygon."""
    n = len(pts)
    edges = [(pts[i][0], pts[i][1], pts[(i + 1) % n][0], pts[(i + 1) % n][1]) for i in range(n)]

    def f(x, y):
        best = INF
        inside = False
        for ax, ay, bx, by in edges:
            d = _seg_dist(x, y, ax, ay, bx, by)
            if d < best:
                best = d
            if (ay > y) != (by > y):
                xc = ax + (y - ay) * (bx - ax) / (by - ay)
                if x < xc:
                    inside = not inside
        return -best if inside else best
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    return Shape(f, (min(xs), min(ys), max(xs), max(ys)))


def star_points(cx, cy, ro, ri, n=5, rot=-90.0):
    pts = []
    for k in range(2 * n):
        a = math.radians(rot + 180.0 * k / n)
        r = ro if k % 2 == 0 else ri
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star(cx, cy, ro, ri, n=5, rot=-90.0, round_r=0.0):
    s = polygon(star_points(cx, cy, ro - round_r, ri - round_r, n, rot))
    return s.grow(round_r) if round_r else s


def arc_pts(cx, cy, rx, ry, a0, a1, n=24):
    """Points along an elliptical arc; angles in degrees, 0 = right, 90 = down."""
    out = []
    for k in range(n + 1):
        a = math.radians(a0 + (a1 - a0) * k / n)
        out.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    return out


def arc(cx, cy, radius, width, a0, a1):
    """A stroked circular arc with round ends (angles in degrees, clockwise on screen)."""
    return polyline(arc_pts(cx, cy, radius, radius, a0, a1, max(8, int(abs(a1 - a0) / 6))),
                    width * 0.5)


def half_plane(nx, ny, px, py, box):
    """Inside where (p - point) . n < 0; n need not be unit length."""
    ln = math.hypot(nx, ny)
    nx, ny = nx / ln, ny / ln
    return Shape(lambda x, y: (x - px) * nx + (y - py) * ny, box)


# ---------------------------------------------------------------------------
# Paints: a colour, or a function (x, y) -> colour
# ---------------------------------------------------------------------------

def lgrad(x0, y0, x1, y1, c0, c1):
    c0, c1 = rgba(c0), rgba(c1)
    ex, ey = x1 - x0, y1 - y0
    ll = ex * ex + ey * ey or 1.0

    def p(x, y):
        t = clamp(((x - x0) * ex + (y - y0) * ey) / ll)
        return (c0[0] + (c1[0] - c0[0]) * t, c0[1] + (c1[1] - c0[1]) * t,
                c0[2] + (c1[2] - c0[2]) * t, c0[3] + (c1[3] - c0[3]) * t)
    return p


def vgrad(y0, y1, c0, c1):
    return lgrad(0.0, y0, 0.0, y1, c0, c1)


def rgrad(cx, cy, r, c0, c1):
    c0, c1 = rgba(c0), rgba(c1)

    def p(x, y):
        t = clamp(math.hypot(x - cx, y - cy) / r)
        return tuple(c0[i] + (c1[i] - c0[i]) * t for i in range(4))
    return p


# ---------------------------------------------------------------------------
# Canvas
# ---------------------------------------------------------------------------

class Canvas:
    """Premultiplied float RGBA."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        n = w * h
        self.r = [0.0] * n
        self.g = [0.0] * n
        self.b = [0.0] * n
        self.a = [0.0] * n

    def _range(self, box, pad):
        x0 = max(0, int(math.floor(box[0] - pad)))
        y0 = max(0, int(math.floor(box[1] - pad)))
        x1 = min(self.w, int(math.ceil(box[2] + pad)) + 1)
        y1 = min(self.h, int(math.ceil(box[3] + pad)) + 1)
        return x0, y0, x1, y1

    def draw(self, shape, paint, opacity=1.0, soft=0.0):
        """Composite `paint` over the canvas inside `shape`. With soft > 0 the edge is
        a ramp of that many pixels either side of the outline (shadows, glows)."""
        f = shape.f
        pad = soft + 1.0
        x0, y0, x1, y1 = self._range(shape.box, pad)
        dyn = callable(paint)
        if not dyn:
            pc = rgba(paint)
        R, G, B, A = self.r, self.g, self.b, self.a
        w = self.w
        for j in range(y0, y1):
            py = j + 0.5
            row = j * w
            for i in range(x0, x1):
                px = i + 0.5
                d = f(px, py)
                if soft > 0.0:
                    if d >= soft:
                        continue
                    t = clamp((soft - d) / (2.0 * soft))
                    cov = t * t * (3.0 - 2.0 * t)
                else:
                    if d >= 0.5:
                        continue
                    cov = 1.0 if d <= -0.5 else 0.5 - d
                c = paint(px, py) if dyn else pc
                a = c[3] * cov * opacity
                if a <= 0.0:
                    continue
                k = row + i
                ia = 1.0 - a
                R[k] = c[0] * a + R[k] * ia
                G[k] = c[1] * a + G[k] * ia
                B[k] = c[2] * a + B[k] * ia
                A[k] = a + A[k] * ia

    def fill(self, paint):
        self.draw(Shape(lambda x, y: -INF, (0, 0, self.w, self.h)), paint)

    def shadow(self, shape, blur=6.0, dx=0.0, dy=5.0, alpha=0.3, col=(0.05, 0.05, 0.15)):
        self.draw(shape.moved(dx, dy).grow(blur * 0.3), rgba(col, alpha), soft=blur)

    def glow(self, shape, blur, col, alpha=0.6):
        self.draw(shape, rgba(col, alpha), soft=blur)

    def paste(self, other, ox=0, oy=0):
        """Composite another canvas at an integer offset."""
        for j in range(other.h):
            y = j + oy
            if y < 0 or y >= self.h:
                continue
            for i in range(other.w):
                x = i + ox
                if x < 0 or x >= self.w:
                    continue
                s = j * other.w + i
                a = other.a[s]
                if a <= 0.0:
                    continue
                k = y * self.w + x
                ia = 1.0 - a
                self.r[k] = other.r[s] + self.r[k] * ia
                self.g[k] = other.g[s] + self.g[k] * ia
                self.b[k] = other.b[s] + self.b[k] * ia
                self.a[k] = a + self.a[k] * ia

    def to_png(self, alpha=True):
        out = bytearray()
        n = self.w * self.h
        R, G, B, A = self.r, self.g, self.b, self.a
        for k in range(n):
            a = A[k]
            if alpha:
                if a <= 0.0:
                    out += b"\x00\x00\x00\x00"
                    continue
                inv = 1.0 / a
                vals = (R[k] * inv, G[k] * inv, B[k] * inv, a)
            else:
                vals = (R[k], G[k], B[k])
            for v in vals:
                iv = int(v * 255.0 + 0.5)
                out.append(0 if iv < 0 else 255 if iv > 255 else iv)
        return png.encode(self.w, self.h, bytes(out), 4 if alpha else 3)


def pixels_png(w, h, fn, alpha=False, ss=1):
    """A picture from a colour function fn(u, v) of pixel coordinates, optionally
    supersampled ss x ss per pixel."""
    out = bytearray()
    offs = [(k + 0.5) / ss for k in range(ss)]
    inv = 1.0 / (ss * ss)
    for j in range(h):
        for i in range(w):
            r = g = b = a = 0.0
            for oy in offs:
                for ox in offs:
                    c = fn(i + ox, j + oy)
                    ca = c[3] if len(c) > 3 else 1.0
                    r += c[0] * ca
                    g += c[1] * ca
                    b += c[2] * ca
                    a += ca
            if alpha:
                if a <= 0.0:
                    out += b"\x00\x00\x00\x00"
                    continue
                vals = (r / a, g / a, b / a, a * inv)
            else:
                vals = (r * inv, g * inv, b * inv)
            for v in vals:
                iv = int(v * 255.0 + 0.5)
                out.append(0 if iv < 0 else 255 if iv > 255 else iv)
    return png.encode(w, h, bytes(out), 4 if alpha else 3)


# ---------------------------------------------------------------------------
# Stroke font: glyphs as polylines in a box of height 1 (y down)
# ---------------------------------------------------------------------------

def _ell(cx, cy, rx, ry, a0, a1, n=20):
    return arc_pts(cx, cy, rx, ry, a0, a1, n)


GLYPHS = {
    "0": (0.62, [_ell(0.31, 0.5, 0.31, 0.5, 0, 360, 32)]),
    "1": (0.42, [[(0.06, 0.2), (0.3, 0.0), (0.3, 1.0)]]),
    "2": (0.62, [_ell(0.3, 0.3, 0.3, 0.29, 195, 395, 18) + [(0.02, 1.0), (0.62, 1.0)]]),
    "3": (0.6, [_ell(0.29, 0.26, 0.27, 0.25, 200, 450, 18),
                _ell(0.29, 0.74, 0.3, 0.26, 270, 520, 18)]),
    "4": (0.64, [[(0.48, 1.0), (0.48, 0.0), (0.0, 0.68), (0.64, 0.68)]]),
    "5": (0.6, [[(0.56, 0.0), (0.1, 0.0), (0.06, 0.44)] +
                _ell(0.3, 0.68, 0.3, 0.32, 225, 510, 20)]),
    "6": (0.62, [_ell(0.31, 0.68, 0.3, 0.32, 0, 360, 24),
                 _ell(0.58, 0.66, 0.56, 0.64, 180, 258, 10)]),
    "7": (0.6, [[(0.0, 0.0), (0.6, 0.0), (0.18, 1.0)]]),
    "8": (0.62, [_ell(0.31, 0.25, 0.25, 0.25, 0, 360, 24),
                 _ell(0.31, 0.73, 0.3, 0.27, 0, 360, 24)]),
    "9": (0.62, [_ell(0.31, 0.32, 0.3, 0.32, 0, 360, 24),
                 _ell(0.04, 0.34, 0.56, 0.64, 0, 78, 10)]),
    "N": (0.64, [[(0.0, 1.0), (0.0, 0.0), (0.64, 1.0), (0.64, 0.0)]]),
    "E": (0.54, [[(0.54, 0.0), (0.0, 0.0), (0.0, 1.0), (0.54, 1.0)], [(0.0, 0.5), (0.44, 0.5)]]),
    "W": (0.9, [[(0.0, 0.0), (0.22, 1.0), (0.45, 0.3), (0.68, 1.0), (0.9, 0.0)]]),
    "R": (0.62, [[(0.0, 1.0), (0.0, 0.0), (0.32, 0.0)] + _ell(0.32, 0.26, 0.27, 0.26, 270, 450, 14)
                 + [(0.0, 0.52)], [(0.3, 0.52), (0.62, 1.0)]]),
    "O": (0.72, [_ell(0.36, 0.5, 0.36, 0.5, 0, 360, 32)]),
    "L": (0.52, [[(0.0, 0.0), (0.0, 1.0), (0.52, 1.0)]]),
    "U": (0.64, [[(0.0, 0.0)] + _ell(0.32, 0.66, 0.32, 0.34, 180, 0, 16) + [(0.64, 0.0)]]),
    "B": (0.6, [[(0.0, 0.48), (0.3, 0.48)] + _ell(0.3, 0.24, 0.25, 0.24, 90, -90, 12)
                + [(0.0, 0.0), (0.0, 1.0), (0.32, 1.0)] + _ell(0.32, 0.74, 0.28, 0.26, 90, -90, 12)]),
    "S": (0.6, [_ell(0.3, 0.26, 0.28, 0.25, 335, 90, 18) + _ell(0.3, 0.74, 0.3, 0.26, 270, 515, 18)]),
    "T": (0.64, [[(0.0, 0.0), (0.64, 0.0)], [(0.32, 0.0), (0.32, 1.0)]]),
    "G": (0.7, [_ell(0.36, 0.5, 0.36, 0.5, 320, 20, 26) + [(0.7, 0.56), (0.4, 0.56)]]),
    "?": (0.56, [_ell(0.28, 0.27, 0.27, 0.26, 180, 430, 18) + [(0.28, 0.66)], [(0.28, 0.94)]]),
    "!": (0.2, [[(0.1, 0.0), (0.1, 0.64)], [(0.1, 0.94)]]),
    "+": (0.6, [[(0.0, 0.55), (0.6, 0.55)], [(0.3, 0.25), (0.3, 0.85)]]),
    "x": (0.5, [[(0.0, 0.45), (0.5, 1.0)], [(0.5, 0.45), (0.0, 1.0)]]),
    " ": (0.35, []),
}


def text_shape(text, x, y, height, stroke, spacing=0.22, italic=0.0):
    """The text as one shape: (x, y) is the top-left of the first glyph, `height`
    the glyph height in pixels, `stroke` the stroke width in pixels."""
    shapes = []
    cur = x
    for ch in text:
        gw, lines = GLYPHS[ch]
        for line in lines:
            pts = [(cur + px * height + italic * (1.0 - py) * height, y + py * height)
                   for px, py in line]
            shapes.append(polyline(pts, stroke * 0.5).bounded(stroke + 4.0))
        cur += (gw + spacing) * height
    return union(*shapes)


def text_width(text, height, spacing=0.22):
    return sum((GLYPHS[c][0] + spacing) * height for c in text) - spacing * height
