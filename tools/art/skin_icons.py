"""Shop icons of the ball skins: each skin's own pattern on a ball seen from a little
above, on a transparent ground; and the two pictures drawn with them.

The cards and the showcase turn the icon to make the ball spin, so an icon carries only
shading that looks the same at any turn (the darker rim); the light's highlight and the
shade on its far side are a separate overlay ("shine") that stays still over it. The
"frame" is the marquee's highlight, drawn at the size of a card.

The pattern is the one the skin texture is made from (skins.skin_table), worked out
on the sphere, so an icon shows exactly the ball the run will roll. The ball is
turned a quarter round and tipped towards the viewer so that the bands, faces and
caps that sit on the equator or the poles are all in sight.
"""

import math

from . import skins
from .canvas import pixels_png, smoothstep

SIZE = 96          # pixels, square
RADIUS = 0.84      # of the half-size
TILT = math.radians(24)   # tipped towards the viewer: the north cap shows
TURN = 0.0  # the side the faces are painted on looks at the viewer
LIGHT = skins.norm((-0.45, 0.6, 0.66))


def _view_to_ball(n):
    """A point of the visible hemisphere (x right, y up, z to the viewer) on the skin's sphere."""
    x, y, z = n
    # Tip about x, then turn about the pole (y).
    ct, st = math.cos(TILT), math.sin(TILT)
    y, z = y * ct + z * st, -y * st + z * ct
    cu, su = math.cos(TURN), math.sin(TURN)
    return (x * cu + z * su, y, -x * su + z * cu)


def _ball(u, v, size, fn):
    half = size / 2.0
    r_px = half * RADIUS
    x = (u - half) / r_px
    y = (half - v) / r_px
    aa = 1.0 / r_px
    d = math.sqrt(x * x + y * y)
    if d >= 1.0 + aa:
        return (0.0, 0.0, 0.0, 0.0)
    inside = 1.0 - smoothstep(1.0 - aa, 1.0 + aa, d)
    k = min(d, 1.0)
    nz = math.sqrt(max(0.0, 1.0 - k * k))
    s = k / max(d, 1e-9)
    col = fn((x * s, y * s, nz), k)
    return (col[0], col[1], col[2], col[3] * inside)


def render_icon(n):
    pattern = skins.skin_table()[n][0]

    def fn(nrm, k):
        col = pattern(_view_to_ball(nrm))
        rim = 1.0 - 0.3 * smoothstep(0.55, 1.0, k)
        return (col[0] * rim, col[1] * rim, col[2] * rim, 1.0)
    return pixels_png(SIZE, SIZE, lambda u, v: _ball(u, v, SIZE, fn), alpha=True, ss=2)


def render_shine():
    """White highlight towards the light, navy shade away from it; alpha only where it shows."""
    h = skins.norm((LIGHT[0], LIGHT[1], LIGHT[2] + 1.0))

    def fn(nrm, _k):
        lam = skins.dot(nrm, LIGHT)
        specular = max(0.0, skins.dot(nrm, h)) ** 30
        glow = 0.25 * smoothstep(0.55, 1.0, lam)
        light = min(1.0, specular * 0.85 + glow)
        dark = 0.42 * smoothstep(0.15, -0.75, lam)
        if light >= dark:
            return (1.0, 1.0, 1.0, light)
        return (0.07, 0.09, 0.22, dark)
    return pixels_png(SIZE, SIZE, lambda u, v: _ball(u, v, SIZE, fn), alpha=True, ss=2)


FRAME_W, FRAME_H = 212, 194


def render_frame():
    """A glowing gold rounded rectangle, open in the middle."""
    half_w, half_h, radius, line = FRAME_W / 2.0 - 9, FRAME_H / 2.0 - 9, 24.0, 7.0

    def fn(u, v):
        x = abs(u - FRAME_W / 2.0) - (half_w - radius)
        y = abs(v - FRAME_H / 2.0) - (half_h - radius)
        outside = math.sqrt(max(x, 0.0) ** 2 + max(y, 0.0) ** 2) + min(max(x, y), 0.0) - radius
        d = abs(outside)
        core = 1.0 - smoothstep(line * 0.5 - 0.8, line * 0.5 + 0.8, d)
        glow = 0.55 * (1.0 - smoothstep(0.0, 9.0, d))
        a = max(core, glow)
        t = core
        return (1.0, 0.74 + 0.14 * t, 0.12 + 0.2 * t, a)
    return pixels_png(FRAME_W, FRAME_H, fn, alpha=True, ss=2)
