"""Ball skins 0-75: a 128x128 texture, a trail strip and a colour for each.

A skin texture is wrapped round the ball as longitude x latitude: column x is the
longitude 360 * (x + 0.5) / width degrees, row y the angle from the north pole
(top row) to the south pole (bottom row). Patterns are worked out on the sphere
itself, so dots stay round, the left and right edges meet without a seam and the
poles do not pinch. No lighting is painted in: the ball spins, so shading comes
from the renderer.

Skin numbers follow the shop: 0-47 ordinary (0 is the starting ball), 48-59 the
premium page, 60-63 the level rewards, 64-75 the last ordinary page. Skins 1, 6,
29, 32, 33, 38, 39 and 51 are the dark balls: on the dark sky theme their death
burst would vanish, so the game takes colour 60 (a bright gold) for it instead.
"""

import math

from .canvas import (circle, clamp, ellipse, hexc, pixels_png, polygon, segment,
                     smoothstep, star_points, text_shape, union)

SIZE = 128
TRAIL_W, TRAIL_H = 64, 16
EDGE = 0.012  # soft edge width of pattern boundaries, in radians on the unit sphere

# ---------------------------------------------------------------------------
# Palette (rgb floats)
# ---------------------------------------------------------------------------


def c(hex_text):
    return hexc(hex_text)[:3]


RED, CORAL, ORANGE, YELLOW = c("ff4d5e"), c("ff7a59"), c("ff9a1f"), c("ffd23f")
LIME, GREEN, MINT, TEAL = c("a8e63d"), c("34c96a"), c("45e6bd"), c("19c3c9")
CYAN, SKY, BLUE, INDIGO = c("3ec6ff"), c("62b0ff"), c("3d6bff"), c("6a4cff")
PURPLE, MAGENTA, PINK, ROSE = c("a24bff"), c("e84bd8"), c("ff6fb1"), c("ffa6cf")
WHITE, CREAM, NAVY, BLACK = c("ffffff"), c("fff4dc"), c("1d2a5c"), c("20202c")
GOLD, BROWN, GREY = c("ffc531"), c("8a5434"), c("c9d1dc")


def lerp3(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t)


def ramp(stops, t):
    """Colour at t along [(t0, colour), (t1, colour), ...]."""
    t = clamp(t)
    for k in range(len(stops) - 1):
        t0, c0 = stops[k]
        t1, c1 = stops[k + 1]
        if t <= t1:
            return lerp3(c0, c1, 0.0 if t1 == t0 else (t - t0) / (t1 - t0))
    return stops[-1][1]


# ---------------------------------------------------------------------------
# Sphere helpers
# ---------------------------------------------------------------------------

def norm(v):
    ln = math.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])
    return (v[0] / ln, v[1] / ln, v[2] / ln)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def fibonacci(n, twist=0.0):
    """n nearly even points on the sphere."""
    pts = []
    ga = math.pi * (3.0 - math.sqrt(5.0))
    for k in range(n):
        y = 1.0 - 2.0 * (k + 0.5) / n
        r = math.sqrt(max(0.0, 1.0 - y * y))
        a = ga * k + twist
        pts.append((r * math.cos(a), y, r * math.sin(a)))
    return pts


def basis(cn):
    """Two unit tangents at a point of the sphere."""
    up = (0.0, 1.0, 0.0) if abs(cn[1]) < 0.9 else (1.0, 0.0, 0.0)
    t1 = norm(cross(up, cn))
    t2 = cross(cn, t1)
    return t1, t2


def icosahedron():
    p = (1.0 + math.sqrt(5.0)) / 2.0
    verts = [(-1, p, 0), (1, p, 0), (-1, -p, 0), (1, -p, 0), (0, -1, p), (0, 1, p),
             (0, -1, -p), (0, 1, -p), (p, 0, -1), (p, 0, 1), (-p, 0, -1), (-p, 0, 1)]
    verts = [norm(v) for v in verts]
    faces = []
    for i in range(12):
        for j in range(i + 1, 12):
            for k in range(j + 1, 12):
                a, b, cc = verts[i], verts[j], verts[k]
                if dot(a, b) > 0.4 and dot(b, cc) > 0.4 and dot(a, cc) > 0.4:
                    faces.append(norm((a[0] + b[0] + cc[0], a[1] + b[1] + cc[1],
                                       a[2] + b[2] + cc[2])))
    return verts, faces


def _hash(ix, iy, iz, seed):
    h = (ix * 374761393 + iy * 668265263 + iz * 2147483647 + seed * 144665) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    h ^= h >> 16
    return (h & 0xFFFFFF) / float(0xFFFFFF)


def vnoise(x, y, z, seed):
    ix, iy, iz = math.floor(x), math.floor(y), math.floor(z)
    fx, fy, fz = x - ix, y - iy, z - iz
    ux, uy, uz = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy), fz * fz * (3 - 2 * fz)
    ix, iy, iz = int(ix), int(iy), int(iz)

    def h(a, b, cc):
        return _hash(ix + a, iy + b, iz + cc, seed)
    x00 = h(0, 0, 0) + (h(1, 0, 0) - h(0, 0, 0)) * ux
    x10 = h(0, 1, 0) + (h(1, 1, 0) - h(0, 1, 0)) * ux
    x01 = h(0, 0, 1) + (h(1, 0, 1) - h(0, 0, 1)) * ux
    x11 = h(0, 1, 1) + (h(1, 1, 1) - h(0, 1, 1)) * ux
    y0 = x00 + (x10 - x00) * uy
    y1 = x01 + (x11 - x01) * uy
    return y0 + (y1 - y0) * uz


def fbm(p, scale, seed, octaves=4):
    v, amp, tot, f = 0.0, 1.0, 0.0, scale
    for o in range(octaves):
        v += amp * vnoise(p[0] * f + 17.0, p[1] * f + 31.0, p[2] * f + 7.0, seed + o)
        tot += amp
        amp *= 0.5
        f *= 2.0
    return v / tot


def edge(d, w=EDGE):
    """Mask from a signed distance on the sphere: 1 inside (d < 0), soft edge."""
    return 1.0 - smoothstep(-w, w, d)


def periodic(s, duty=0.5, w=0.05):
    """1 on the first `duty` of every unit of s, with soft edges of width w (in s units)."""
    f = s - math.floor(s)
    d = min(f, duty - f) if f < duty else -min(f - duty, 1.0 - f)
    return smoothstep(-w, w, d)


def lon_of(p):
    return math.atan2(p[2], p[0])


# ---------------------------------------------------------------------------
# Pattern builders: each returns f(p) -> rgb
# ---------------------------------------------------------------------------

def solid(col):
    return lambda p: col


def grad_y(stops):
    return lambda p: ramp(stops, (1.0 - p[1]) * 0.5)


def over(base, *layers):
    """Paint layers (mask_fn, paint) over a base; paint is a colour or f(p)."""
    def f(p):
        col = base(p)
        for mask, paint in layers:
            m = mask(p)
            if m > 0.0:
                pc = paint(p) if callable(paint) else paint
                col = lerp3(col, pc, m)
        return col
    return f


def bands_y(cols, n, amp=0.0, k=0, phase=0.0):
    """Latitude bands, optionally waved around the ball."""
    def f(p):
        s = (p[1] + amp * math.sin(k * lon_of(p) + phase) + 1.0) * 0.5 * n
        i = int(math.floor(s))
        fr = s - i
        c0 = cols[i % len(cols)]
        c1 = cols[(i + 1) % len(cols)]
        w = 0.06 * n / 4.0
        return lerp3(c0, c1, smoothstep(1.0 - w, 1.0, fr)) if fr > 0.5 else \
            lerp3(cols[(i - 1) % len(cols)], c0, smoothstep(0.0, w, fr))
    return f


def wedge_colours(cols):
    """Beach-ball segments, one colour per wedge."""
    n = len(cols)

    def f(p):
        s = (lon_of(p) / (2 * math.pi) + 0.5) * n
        i = int(math.floor(s)) % n
        fr = s - math.floor(s)
        w = 0.04
        if fr < w:
            return lerp3(cols[(i - 1) % n], cols[i], smoothstep(-w, w, fr))
        if fr > 1.0 - w:
            return lerp3(cols[i], cols[(i + 1) % n], smoothstep(-w, w, fr - 1.0))
        return cols[i]
    return f


def mask_band(y0, y1, amp=0.0, k=0, phase=0.0):
    def m(p):
        y = p[1] + amp * math.sin(k * lon_of(p) + phase)
        return edge(max(y0 - y, y - y1), 0.02)
    return m


def mask_stripes_y(n, duty=0.5, amp=0.0, k=0, phase=0.0, zig=False):
    def m(p):
        lo = lon_of(p)
        if zig:
            t = (k * lo / (2 * math.pi)) % 1.0
            off = amp * (4.0 * abs(t - 0.5) - 1.0)
        else:
            off = amp * math.sin(k * lo + phase)
        return periodic((p[1] + off + 1.0) * 0.5 * n, duty, 0.03 * n / 4.0)
    return m


def mask_wedges(n, duty=0.5, twist=0.0):
    """Longitude wedges; with twist they become spirals."""
    def m(p):
        s = (lon_of(p) / (2 * math.pi) + twist * p[1]) * n
        return periodic(s, duty, 0.04)
    return m


def mask_rings_axis(axis, n, duty=0.5):
    ax = norm(axis)

    def m(p):
        return periodic((dot(p, ax) + 1.0) * 0.5 * n, duty, 0.035 * n / 4.0)
    return m


def mask_caps(h):
    return lambda p: edge(h - abs(p[1]), 0.02)


def mask_dots(n, radius, twist=0.0, jitter=0.0, seed=0):
    pts = fibonacci(n, twist)
    if jitter:
        pts = [norm((x + jitter * (_hash(i, 1, 2, seed) - 0.5), y + jitter * (_hash(i, 3, 4, seed) - 0.5),
                     z + jitter * (_hash(i, 5, 6, seed) - 0.5))) for i, (x, y, z) in enumerate(pts)]
    def m(p):
        best = -2.0
        for q in pts:
            d = p[0] * q[0] + p[1] * q[1] + p[2] * q[2]
            if d > best:
                best = d
        # angular distance to the nearest centre, minus the radius
        return edge(math.acos(max(-1.0, min(1.0, best))) - radius)
    return m


def mask_decals(n, size, shape, twist=0.0, spin=0.0, seed=0, centres=None):
    """2D shapes (unit-sized signed distance, see canvas shapes) placed on the sphere
    at `n` even points, `size` radians across their unit."""
    pts = centres if centres is not None else fibonacci(n, twist)
    frames = []
    for i, q in enumerate(pts):
        t1, t2 = basis(q)
        a = spin * (_hash(i, 7, 9, seed) - 0.5) * 2.0
        ca, sa = math.cos(a), math.sin(a)
        frames.append((q, (t1[0] * ca + t2[0] * sa, t1[1] * ca + t2[1] * sa, t1[2] * ca + t2[2] * sa),
                       (t2[0] * ca - t1[0] * sa, t2[1] * ca - t1[1] * sa, t2[2] * ca - t1[2] * sa)))
    lim = math.cos(min(size * 1.6, 1.4))
    f2 = shape.f

    def m(p):
        best = 1.0
        for q, u, v in frames:
            d = p[0] * q[0] + p[1] * q[1] + p[2] * q[2]
            if d < lim:
                continue
            x = (p[0] * u[0] + p[1] * u[1] + p[2] * u[2]) / size
            y = -(p[0] * v[0] + p[1] * v[1] + p[2] * v[2]) / size
            sd = f2(x, y) * size
            if sd < best:
                best = sd
        return edge(best)
    return m


def mask_checker(nu, nv):
    def m(p):
        u = (lon_of(p) / (2 * math.pi) + 0.5) * nu
        v = (math.acos(clamp(p[1], -1.0, 1.0)) / math.pi) * nv
        a = periodic(u, 0.5, 0.04)
        b = periodic(v, 0.5, 0.04)
        return a * (1 - b) + b * (1 - a)
    return m


def mask_argyle(nu, nv):
    def m(p):
        u = (lon_of(p) / (2 * math.pi) + 0.5) * nu
        v = (math.acos(clamp(p[1], -1.0, 1.0)) / math.pi) * nv
        fu = abs((u % 1.0) - 0.5)
        fv = abs((v % 1.0) - 0.5)
        return smoothstep(0.03, -0.03, fu + fv - 0.42)
    return m


def mask_noise(scale, seed, lo, hi=None, octaves=4, warp=0.0):
    def m(p):
        q = p
        if warp:
            q = (p[0] + warp * fbm(p, 2.0, seed + 50, 2), p[1], p[2] + warp * fbm(p, 2.0, seed + 60, 2))
        n = fbm(q, scale, seed, octaves)
        a = smoothstep(lo - 0.02, lo + 0.02, n)
        if hi is not None:
            a *= 1.0 - smoothstep(hi - 0.02, hi + 0.02, n)
        return a
    return m


def noise_ramp(stops, scale, seed, octaves=4, warp=0.0, contrast=1.0):
    def f(p):
        q = p
        if warp:
            q = (p[0] + warp * fbm(p, 1.7, seed + 50, 2), p[1] + warp * fbm(p, 1.7, seed + 70, 2),
                 p[2] + warp * fbm(p, 1.7, seed + 60, 2))
        n = (fbm(q, scale, seed, octaves) - 0.5) * contrast + 0.5
        return ramp(stops, n)
    return f


def voronoi_cells(pts, cols, line_col=None, line_w=0.03, shade=0.0, seed=0):
    """Cells around the points; each cell a colour from cols (by index hash), with
    optional seams and a facet tint."""
    def f(p):
        b1, b2, i1 = -2.0, -2.0, 0
        for i, q in enumerate(pts):
            d = p[0] * q[0] + p[1] * q[1] + p[2] * q[2]
            if d > b1:
                b2, b1, i1 = b1, d, i
            elif d > b2:
                b2 = d
        col = cols[int(_hash(i1, 11, 13, seed) * len(cols)) % len(cols)]
        if shade:
            col = lerp3(col, (1.0, 1.0, 1.0), shade * _hash(i1, 17, 19, seed))
        if line_col is not None:
            gap = (b1 - b2) / 0.5  # roughly the angular distance to the seam
            col = lerp3(col, line_col, edge(gap - line_w, 0.01))
        return col
    return f


def face(base, eye_col=BLACK, blush=ROSE, mouth=BLACK, kind="smile", extra=None):
    """A cute face on the side of the ball facing +z, and the same on the back."""
    def m_shape(shape):
        return mask_decals(0, 1.0, shape, centres=[(0.0, 0.0, 1.0), (0.0, 0.0, -1.0)])
    eyes = union(ellipse(-0.32, -0.12, 0.09, 0.13), ellipse(0.32, -0.12, 0.09, 0.13))
    shine = union(circle(-0.29, -0.17, 0.035), circle(0.35, -0.17, 0.035))
    cheeks = union(ellipse(-0.52, 0.12, 0.12, 0.07), ellipse(0.52, 0.12, 0.12, 0.07))
    if kind == "smile":
        mouth_shape = (circle(0.0, 0.1, 0.2) - circle(0.0, 0.02, 0.22)) & circle(0.0, 0.2, 0.2)
    elif kind == "o":
        mouth_shape = ellipse(0.0, 0.18, 0.07, 0.08)
    else:  # little beak or cat mouth
        mouth_shape = polygon([(-0.1, 0.05), (0.1, 0.05), (0.0, 0.2)])
    layers = []
    if extra:
        layers += [(m_shape(s), col) for s, col in extra]
    layers += [(m_shape(cheeks), blush), (m_shape(eyes), eye_col), (m_shape(shine), WHITE),
               (m_shape(mouth_shape), mouth)]
    return over(base, *layers)


def unit_star(ro=1.0, ri=0.45):
    return polygon(star_points(0.0, 0.0, ro, ri))


def unit_heart():
    return union(circle(-0.35, -0.2, 0.42), circle(0.35, -0.2, 0.42),
                 polygon([(-0.74, -0.05), (0.74, -0.05), (0.0, 0.8)]))


def unit_flower():
    petals = [circle(0.55 * math.cos(a), 0.55 * math.sin(a), 0.42)
              for a in [k * 2 * math.pi / 5 - math.pi / 2 for k in range(5)]]
    return union(*petals)


def unit_moon():
    return circle(0.0, 0.0, 1.0) - circle(0.45, -0.2, 0.85)


# ---------------------------------------------------------------------------
# Special balls
# ---------------------------------------------------------------------------

def eight_ball():
    ring = circle(0.0, 0.0, 0.62)
    eight = text_shape("8", -0.2, -0.34, 0.66, 0.16)
    front = [(0.0, 0.0, 1.0)]
    return over(solid(BLACK),
                (mask_decals(0, 0.72, ring, centres=front), WHITE),
                (mask_decals(0, 0.72, eight, centres=front), BLACK),
                (mask_band(-1.0, -0.93), c("3a3a4c")))


def soccer():
    pent, hexs = icosahedron()
    cp = math.cos(0.36)

    def f(p):
        best = max(dot(p, q) for q in pent)
        col = lerp3(WHITE, BLACK, edge(cp - best, 0.02))
        # seams between the white patches
        bh = sorted((dot(p, q) for q in hexs), reverse=True)
        seam = bh[0] - bh[1]
        col = lerp3(col, c("8b93a8"), edge(seam - 0.012, 0.01) * (1.0 - edge(cp - best - 0.04)))
        return col
    return f


def basketball():
    def m(p):
        lines = [abs(p[1]), abs(p[0]), abs(abs(p[2]) - 0.72 - 0.2 * p[1] * p[1])]
        return edge(min(lines) - 0.022, 0.012)
    return over(noise_ramp([(0.0, c("e8671c")), (1.0, c("ff8a2e"))], 14.0, 5, 2), (m, c("3a1d10")))


def tennis():
    def m(p):
        lo = lon_of(p)
        return edge(abs(p[1] - 0.55 * math.sin(2 * lo)) - 0.035, 0.015)
    return over(noise_ramp([(0.0, c("c8e63a")), (1.0, c("e4f55a"))], 18.0, 9, 3), (m, WHITE))


def planet():
    land = mask_noise(2.2, 21, 0.52, octaves=5)
    clouds = mask_noise(3.5, 22, 0.6, octaves=4, warp=0.3)
    ice = mask_caps(0.86)
    return over(grad_y([(0.0, c("2f7bff")), (0.5, c("1fa4ff")), (1.0, c("2f7bff"))]),
                (land, lambda p: lerp3(c("3ccf5a"), c("f0d36a"), clamp(fbm(p, 6.0, 23, 2) * 1.8 - 0.6))),
                (ice, WHITE), (lambda p: 0.85 * clouds(p), WHITE))


def donut():
    icing_edge = mask_band(-0.15, 1.1, amp=0.08, k=7)
    sprinkles = mask_decals(60, 0.06, segment(-0.9, 0.0, 0.9, 0.0, 0.35), spin=3.0, seed=3)

    def sprinkle_col(p):
        cols = [WHITE, YELLOW, CYAN, LIME, PURPLE]
        return cols[int(fbm(p, 40.0, 4, 1) * 5) % 5]
    return over(solid(c("e0a060")), (icing_edge, PINK),
                (lambda p: sprinkles(p) * icing_edge(p), sprinkle_col))


def pumpkin():
    ribs = mask_wedges(10, 0.12)
    stem = mask_caps(0.95)
    top_only = lambda p: stem(p) if p[1] > 0 else 0.0
    return over(solid(c("ff8c1a")), (lambda p: 0.55 * ribs(p), c("d9600c")),
                (top_only, c("4c9a2a")))


def strawberry():
    seeds = mask_decals(70, 0.07, ellipse(0.0, 0.0, 0.35, 0.6), spin=0.5, seed=8)
    leaf = mask_band(0.78, 1.1, amp=0.08, k=6)
    return over(grad_y([(0.0, c("ff5a6a")), (1.0, c("e8283c"))]), (seeds, c("ffe27a")), (leaf, c("47c54d")))


def orange_fruit():
    dimples = mask_decals(160, 0.05, circle(0.0, 0.0, 0.5), seed=2)
    cap = mask_caps(0.97)
    top_only = lambda p: cap(p) if p[1] > 0 else 0.0
    return over(solid(c("ffa21a")), (lambda p: 0.55 * dimples(p), c("f07c00")), (top_only, c("5aa832")))


def kiwi():
    seeds = mask_decals(24, 0.08, ellipse(0.0, 0.0, 0.4, 0.8),
                        centres=[norm((math.cos(a) * 0.5, math.copysign(0.85, math.sin(3 * a)),
                                       math.sin(a) * 0.5)) for a in [k * 2 * math.pi / 24 for k in range(24)]])
    centre = mask_caps(0.94)
    return over(grad_y([(0.0, c("b4e24a")), (0.5, c("6cc23a")), (1.0, c("b4e24a"))]),
                (seeds, c("2a2a1a")), (centre, c("f2f6c8")))


def facets(cols, n, seed, line_col=None):
    pts = fibonacci(n, twist=seed * 0.37)
    return voronoi_cells(pts, cols, line_col=line_col, line_w=0.015, shade=0.35, seed=seed)


def metal(stops, seed):
    base = noise_ramp(stops, 1.2, seed, 3, contrast=1.6)

    def f(p):
        col = base(p)
        streak = fbm((p[0] * 0.2, p[1] * 12.0, p[2] * 0.2), 1.0, seed + 3, 2)
        shine = smoothstep(0.55, 0.8, math.sin(p[1] * 6.0 + lon_of(p)) * 0.5 + 0.5)
        col = lerp3(col, (1.0, 1.0, 1.0), 0.35 * shine)
        return lerp3(col, (0.0, 0.0, 0.0), 0.12 * streak)
    return f


def lava():
    def f(p):
        n = fbm(p, 3.0, 31, 5)
        crack = abs(n - 0.5)
        rock = lerp3(c("2a1a22"), c("4a2a2a"), fbm(p, 9.0, 32, 2))
        glow = 1.0 - smoothstep(0.0, 0.06, crack)
        hot = ramp([(0.0, c("ff3a10")), (0.6, c("ff9a1f")), (1.0, c("ffe070"))], glow)
        return lerp3(rock, hot, glow)
    return f


def galaxy():
    sparkle = mask_decals(90, 0.035, unit_star(1.0, 0.3), twist=1.3, spin=1.0, seed=5)
    return over(noise_ramp([(0.0, c("140c34")), (0.45, c("3a1f7a")), (0.7, c("b2409c")),
                            (1.0, c("ff8fd8"))], 2.2, 41, 5, warp=0.5, contrast=1.6),
                (sparkle, WHITE))


def neon_grid(line, bg):
    def f(p):
        u = (lon_of(p) / (2 * math.pi) + 0.5) * 16
        v = (math.acos(clamp(p[1], -1.0, 1.0)) / math.pi) * 8
        du = abs((u % 1.0) - 0.5)
        dv = abs((v % 1.0) - 0.5)
        d = 0.5 - max(du, dv)
        core = smoothstep(0.06, 0.02, d)
        halo = smoothstep(0.25, 0.0, d) * 0.35
        return lerp3(bg, line, clamp(core + halo))
    return f


def disco():
    def f(p):
        u = (lon_of(p) / (2 * math.pi) + 0.5) * 24
        v = (math.acos(clamp(p[1], -1.0, 1.0)) / math.pi) * 12
        iu, iv = int(u), int(v)
        tone = _hash(iu, iv, 3, 77)
        col = ramp([(0.0, c("8c95b0")), (0.6, c("dfe6f5")), (1.0, WHITE)], tone)
        if tone > 0.93:
            col = lerp3(col, c("ffe6fb"), 0.8)
        grout = max(abs((u % 1.0) - 0.5), abs((v % 1.0) - 0.5))
        return lerp3(col, c("4a4f66"), smoothstep(0.40, 0.48, grout))
    return f


def aurora():
    def f(p):
        n = fbm(p, 1.6, 61, 4)
        t = (p[1] * 0.6 + n * 1.2 + 0.2) % 1.0
        return ramp([(0.0, c("1a2c7a")), (0.25, c("17c7b5")), (0.5, c("7cff9a")), (0.75, c("8a5cff")),
                     (1.0, c("1a2c7a"))], t)
    return f


def holo():
    def f(p):
        t = (lon_of(p) / (2 * math.pi) + p[1] * 0.7 + fbm(p, 2.0, 71, 3) * 0.6) % 1.0
        return ramp([(0.0, c("ff9ad5")), (0.2, c("ffe29a")), (0.4, c("9affd0")), (0.6, c("9ad8ff")),
                     (0.8, c("c79aff")), (1.0, c("ff9ad5"))], t)
    return f


def marble():
    def f(p):
        n = fbm(p, 2.0, 81, 5)
        vein = abs(math.sin((p[0] * 2.0 + p[1] * 3.0 + n * 6.0)))
        col = lerp3(c("f4f2ee"), c("b8bcc8"), smoothstep(0.25, 0.0, vein) * 0.8)
        gold = smoothstep(0.04, 0.0, abs(n - 0.52))
        return lerp3(col, GOLD, gold)
    return f


def clouds_ball():
    return over(grad_y([(0.0, c("7cc6ff")), (1.0, c("3d8dff"))]),
                (mask_noise(3.0, 91, 0.56, octaves=4, warp=0.35), WHITE))


def cow():
    return over(solid(WHITE), (mask_noise(2.6, 95, 0.58, octaves=3, warp=0.4), BLACK),
                (mask_caps(0.97), PINK))


def camo():
    return over(solid(c("6f8f3a")), (mask_noise(3.0, 101, 0.5, octaves=3, warp=0.3), c("4a6a2a")),
                (mask_noise(3.4, 102, 0.6, octaves=3, warp=0.3), c("a8b860")),
                (mask_noise(3.8, 103, 0.65, octaves=3), c("2e3a1e")))


def animal_stripes(bg, fg, n, seed):
    def m(p):
        warp = fbm(p, 2.5, seed, 3) * 0.9
        return periodic((lon_of(p) / (2 * math.pi)) * n + warp * 2.0 + p[1] * 0.6, 0.32, 0.05)
    return over(solid(bg), (m, fg))


def scales(c1, c2):
    def f(p):
        u = (lon_of(p) / (2 * math.pi) + 0.5) * 16
        v = (math.acos(clamp(p[1], -1.0, 1.0)) / math.pi) * 10
        row = math.floor(v)
        uu = u + (0.5 if int(row) % 2 else 0.0)
        du = (uu % 1.0) - 0.5
        dv = (v % 1.0)
        r = math.hypot(du, dv)
        t = clamp(r / 0.75)
        col = lerp3(c1, c2, t)
        return lerp3(col, lerp3(c1, (0, 0, 0), 0.3), smoothstep(0.62, 0.7, r) * (1 - smoothstep(0.7, 0.78, r)))
    return f


def honeycomb():
    pts = fibonacci(110, 0.2)
    return voronoi_cells(pts, [c("ffcc2e"), c("ffb81c"), c("ffd95a")], line_col=c("c77a10"),
                         line_w=0.02, seed=12)


def panda():
    patches = [(ellipse(-0.36, -0.08, 0.2, 0.26).rotated(-25, -0.36, -0.08), BLACK),
               (ellipse(0.36, -0.08, 0.2, 0.26).rotated(25, 0.36, -0.08), BLACK),
               (ellipse(0.0, 0.16, 0.1, 0.07), BLACK)]
    ears = mask_decals(0, 1.0, union(circle(-0.55, -0.7, 0.22), circle(0.55, -0.7, 0.22)),
                       centres=[(0.0, 0.0, 1.0), (0.0, 0.0, -1.0)])
    return face(over(solid(WHITE), (ears, BLACK)), eye_col=WHITE, mouth=BLACK, blush=ROSE,
                kind="o", extra=patches)


def pastel_swirl():
    return over(solid(c("fff1f7")), (mask_wedges(3, 0.33, twist=1.2), c("ffb3d9")),
                (lambda p: mask_wedges(3, 0.33, twist=1.2)((p[0] * math.cos(2.1) - p[2] * math.sin(2.1),
                                                            p[1], p[0] * math.sin(2.1) + p[2] * math.cos(2.1))),
                 c("b3e6ff")))


def mango():
    return grad_y([(0.0, c("ffe14a")), (0.45, c("ff9f1c")), (1.0, c("ff5c8a"))])


def denim():
    def f(p):
        base = lerp3(c("2f5fa8"), c("4a7cc4"), fbm(p, 30.0, 111, 2))
        seam = edge(abs(p[1] + 0.05 * math.sin(3 * lon_of(p))) - 0.018, 0.008)
        dash = periodic(lon_of(p) * 18.0, 0.5, 0.08)
        return lerp3(base, c("ffb347"), seam * dash)
    return f


def champion(base_stops, band_col, star_col):
    stars = mask_decals(14, 0.2, unit_star(), twist=0.6, spin=0.4, seed=60)
    return over(grad_y(base_stops), (mask_band(-0.14, 0.14), band_col),
                (mask_band(-0.08, 0.08), lerp3(band_col, WHITE, 0.45)), (stars, star_col))


# ---------------------------------------------------------------------------
# The skin table: number -> (pattern, colour, trail end colour)
# ---------------------------------------------------------------------------

def skin_table():
    S = {}
    S[0] = (over(solid(TEAL), (mask_band(-0.2, 0.2, amp=0.1, k=3), WHITE)), TEAL, MINT)
    S[1] = (eight_ball(), c("2a2a36"), c("6a6a80"))
    S[2] = (bands_y([RED, WHITE], 8), RED, WHITE)
    S[3] = (over(solid(YELLOW), (mask_dots(26, 0.22), ORANGE)), YELLOW, ORANGE)
    S[4] = (over(wedge_colours([RED, WHITE, YELLOW, WHITE, BLUE, WHITE]), (mask_caps(0.9), WHITE)),
            YELLOW, RED)
    S[5] = (over(solid(LIME), (mask_checker(12, 6), GREEN)), LIME, GREEN)
    S[6] = (over(solid(NAVY), (mask_decals(22, 0.2, unit_star(), spin=0.6, seed=6), GOLD)), NAVY, GOLD)
    S[7] = (over(solid(PINK), (mask_decals(20, 0.2, unit_heart(), spin=0.5, seed=7), WHITE)), PINK, ROSE)
    S[8] = (over(grad_y([(0.0, CYAN), (1.0, BLUE)]), (mask_dots(60, 0.06, twist=0.4), WHITE)), SKY, CYAN)
    S[9] = (over(solid(ORANGE), (mask_band(-1.1, 0.0, amp=0.12, k=4), YELLOW),
                 (mask_band(-0.04, 0.04, amp=0.12, k=4), WHITE)), ORANGE, YELLOW)
    S[10] = (over(solid(PURPLE), (mask_wedges(4, 0.5, twist=1.0), MAGENTA)), PURPLE, MAGENTA)
    S[11] = (soccer(), c("eef1f6"), GREY)
    S[12] = (over(solid(c("3fb950")),
                  (lambda p: mask_wedges(12, 0.4)((p[0] + 0.08 * math.sin(p[1] * 9), p[1], p[2])), c("1f7a34"))),
             c("3fb950"), c("ff5a6a"))
    S[13] = (basketball(), c("ff7a22"), c("ffb070"))
    S[14] = (tennis(), c("d7ee48"), WHITE)
    S[15] = (face(solid(YELLOW), blush=c("ff9a5a")), YELLOW, ORANGE)
    S[16] = (bands_y([RED, ORANGE, YELLOW, GREEN, SKY, PURPLE], 6), ORANGE, SKY)
    S[17] = (over(solid(MINT), (mask_stripes_y(7, 0.4, amp=0.1, k=8, zig=True), WHITE)), MINT, WHITE)
    S[18] = (clouds_ball(), SKY, WHITE)
    S[19] = (over(solid(WHITE), (mask_wedges(8, 0.5, twist=0.9), RED)), RED, WHITE)
    S[20] = (strawberry(), c("f23a4e"), c("47c54d"))
    S[21] = (orange_fruit(), c("ffa21a"), YELLOW)
    S[22] = (over(solid(SKY), (mask_argyle(8, 6), BLUE)), BLUE, SKY)
    S[23] = (panda(), c("f2f2f6"), c("30303c"))
    S[24] = (over(solid(RED), (mask_dots(14, 0.32, twist=0.7), WHITE)), RED, ROSE)
    S[25] = (scales(c("3fe0d0"), c("1a8fb0")), TEAL, c("1a8fb0"))
    S[26] = (honeycomb(), c("ffc428"), c("ff9a1f"))
    S[27] = (camo(), c("6f8f3a"), c("a8b860"))
    S[28] = (over(solid(c("7fd6ff")), (mask_decals(16, 0.25, unit_flower(), spin=1.0, seed=28), WHITE),
                  (mask_dots(16, 0.07), YELLOW)), c("7fd6ff"), WHITE)
    S[29] = (neon_grid(CYAN, c("141a40")), c("1c2350"), CYAN)
    S[30] = (animal_stripes(c("ff9a1f"), c("2a1a10"), 14, 30), c("ff9a1f"), YELLOW)
    S[31] = (cow(), c("f4f4f4"), c("3a3a3a"))
    S[32] = (galaxy(), c("2c1760"), MAGENTA)
    S[33] = (animal_stripes(c("1e1e2a"), c("ff4fa8"), 16, 33), c("26202e"), PINK)
    S[34] = (over(solid(CORAL), (mask_rings_axis((1, 0, 0), 10, 0.45), WHITE)), CORAL, c("ffd0b0"))
    S[35] = (noise_ramp([(0.0, ROSE), (0.5, PINK), (1.0, PURPLE)], 2.0, 35, 4, warp=0.8, contrast=1.5), PINK, PURPLE)
    S[36] = (face(solid(LIME), blush=c("ff8fa0"), kind="smile",
                  extra=[(union(circle(-0.34, -0.14, 0.2), circle(0.34, -0.14, 0.2)), WHITE)]), LIME, GREEN)
    S[37] = (planet(), c("2f8bff"), c("3ccf5a"))
    S[38] = (over(solid(c("1b2450")), (mask_decals(1, 0.7, unit_moon(), centres=[(0.0, 0.0, 1.0)]), GOLD),
                  (mask_decals(30, 0.07, unit_star(1.0, 0.4), twist=2.0, spin=1.0, seed=38), WHITE)),
             c("1b2450"), GOLD)
    S[39] = (over(solid(BLACK), (mask_wedges(3, 0.3, twist=1.5), LIME)), c("1e2418"), LIME)
    S[40] = (pastel_swirl(), c("ffc2e0"), c("b3e6ff"))
    S[41] = (over(solid(YELLOW), (mask_wedges(16, 0.2), WHITE)), YELLOW, WHITE)
    S[42] = (over(solid(c("e8202e")), (mask_stripes_y(6, 0.15), GOLD),
                  (mask_decals(12, 0.14, circle(0, 0, 1.0) - circle(0, 0, 0.55), twist=0.3), GOLD)),
             c("e8202e"), GOLD)
    S[43] = (over(solid(c("ff3030")), (mask_dots(12, 0.24, twist=1.1), BLACK),
                  (lambda p: edge(abs(p[0]) - 0.02, 0.01), BLACK)), c("ff3030"), BLACK)
    S[44] = (over(solid(YELLOW), (mask_stripes_y(6, 0.3), c("2a2a2a"))), YELLOW, c("ffe58a"))
    S[45] = (donut(), PINK, c("e0a060"))
    S[46] = (face(solid(c("ffe14a")), blush=c("ff9a5a"), mouth=ORANGE, kind="beak"), c("ffe14a"), ORANGE)
    S[47] = (pumpkin(), c("ff8c1a"), c("4c9a2a"))
    # Premium page
    S[48] = (metal([(0.0, c("b8860b")), (0.5, c("ffd24a")), (1.0, c("fff0a0"))], 48), c("ffc531"), c("fff0a0"))
    S[49] = (metal([(0.0, c("7c8496")), (0.5, c("d4dae6")), (1.0, WHITE)], 49), c("c8d0de"), WHITE)
    S[50] = (holo(), c("c7b0ff"), c("9affd0"))
    S[51] = (lava(), c("3a1c1c"), c("ff6a1a"))
    S[52] = (facets([c("bff4ff"), c("8ee0ff"), c("dff9ff"), c("6fc8f0")], 40, 52, line_col=WHITE), c("9ee6ff"), WHITE)
    S[53] = (noise_ramp([(0.0, c("2b0b5a")), (0.35, MAGENTA), (0.65, CYAN), (1.0, WHITE)], 2.4, 53, 5,
                        warp=0.9, contrast=1.8), MAGENTA, CYAN)
    S[54] = (facets([c("1fbf6a"), c("37e08a"), c("0f9a52"), c("7cf0b0")], 36, 54, line_col=c("c8ffe0")),
             c("2bd47a"), c("c8ffe0"))
    S[55] = (noise_ramp([(0.0, c("ff5a00")), (0.5, c("ffb000")), (1.0, c("fff2a0"))], 3.0, 55, 5, warp=0.6,
                        contrast=1.5), c("ffa400"), YELLOW)
    S[56] = (facets([c("ff2a4a"), c("ff5a78"), c("c8102e"), c("ff8fa0")], 36, 56, line_col=c("ffd0d8")),
             c("ff3a5a"), c("ffd0d8"))
    S[57] = (marble(), c("e8e6e0"), GOLD)
    S[58] = (disco(), c("d6dcec"), c("ffe6fb"))
    S[59] = (aurora(), c("2ad1b0"), c("8a5cff"))
    # Level rewards
    S[60] = (champion([(0.0, c("fff3a0")), (0.5, c("ffd040")), (1.0, c("ffb020"))], c("ff6a3d"), WHITE),
             c("ffd040"), WHITE)
    S[61] = (champion([(0.0, c("7ab8ff")), (1.0, c("2f5bff"))], GOLD, GOLD), c("4a86ff"), GOLD)
    S[62] = (champion([(0.0, c("ff8ad8")), (1.0, c("c22fae"))], GOLD, WHITE), c("e24bc4"), GOLD)
    S[63] = (champion([(0.0, c("7cf0a0")), (1.0, c("14a852"))], GOLD, GOLD), c("2fc46a"), GOLD)
    # Last ordinary page
    S[64] = (over(solid(CORAL), (lambda p: edge(p[0] * 0.7 + p[1] * 0.7, 0.02), TEAL)), CORAL, TEAL)
    S[65] = (over(solid(INDIGO), (mask_dots(40, 0.13, twist=0.9), c("6fa0ff"))), INDIGO, c("6fa0ff"))
    S[66] = (kiwi(), c("7cc83e"), c("f2f6c8"))
    S[67] = (over(solid(CYAN), (mask_stripes_y(8, 0.45, amp=0.08, k=5), WHITE)), CYAN, WHITE)
    S[68] = (over(solid(WHITE), (mask_wedges(8, 0.5), ORANGE), (mask_caps(0.93), ORANGE)), ORANGE, WHITE)
    S[69] = (over(solid(c("d9c8ff")), (mask_decals(18, 0.22, unit_star(), spin=0.8, seed=69), PURPLE)),
             c("b89aff"), PURPLE)
    S[70] = (over(solid(WHITE), (mask_checker(10, 5), PINK)), PINK, WHITE)
    S[71] = (over(mango(), (mask_decals(26, 0.08, unit_star(1.0, 0.35), twist=0.8, spin=1.0, seed=71), WHITE)),
             c("ffa62a"), c("ff5c8a"))
    S[72] = (over(solid(MINT), (mask_dots(30, 0.16, twist=0.25), WHITE)), MINT, WHITE)
    S[73] = (denim(), c("3a6cb4"), c("ffb347"))
    S[74] = (over(solid(YELLOW), (mask_wedges(5, 0.5, twist=0.8), LIME)), LIME, YELLOW)
    S[75] = (over(solid(WHITE), (mask_decals(20, 0.2, unit_heart(), spin=0.5, seed=75), RED)), RED, ROSE)
    return S


DARK_SKINS = (1, 6, 29, 32, 33, 38, 39, 51)


def sphere_point(u, v):
    lon = 2.0 * math.pi * u / SIZE
    th = math.pi * v / SIZE
    st = math.sin(th)
    return (st * math.cos(lon), math.cos(th), st * math.sin(lon))


def render_skin(n):
    pattern = skin_table()[n][0]

    def fn(u, v):
        return pattern(sphere_point(u, v))
    return pixels_png(SIZE, SIZE, fn, alpha=False, ss=2)


def render_trail(n):
    """A soft strip: opaque skin colour at the ball (x = 0), fading into the lighter
    trail colour and out to nothing at the tail (x = width)."""
    _, col, tail = skin_table()[n]
    hi = lerp3(col, (1.0, 1.0, 1.0), 0.55)

    def fn(x, y):
        t = x / TRAIL_W
        across = abs(y / TRAIL_H * 2.0 - 1.0)
        body = 1.0 - smoothstep(0.35, 1.0, across)
        core = 1.0 - smoothstep(0.0, 0.4, across)
        cc = lerp3(col, tail, smoothstep(0.1, 0.9, t))
        cc = lerp3(cc, hi, 0.5 * core)
        a = body * (1.0 - t) ** 1.3
        return (cc[0], cc[1], cc[2], a)
    return pixels_png(TRAIL_W, TRAIL_H, fn, alpha=True, ss=2)


def skin_colours():
    """One [r, g, b] (0-255) per skin number 0-75."""
    table = skin_table()
    out = []
    for n in range(76):
        col = table[n][1]
        out.append([int(round(clamp(v) * 255)) for v in col])
    return out


def skin_count():
    return len(skin_table())

