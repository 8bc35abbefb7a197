"""Textures of the 3D world: track, walls, hazards, pads, pickups, sky and effects.

Floor and wall textures are near-white on purpose: the colour themes tint their
materials and fade them during a run, so the texture only adds the tile detail.
Hazards, pads, the finish line and the pickups carry their own colours, so they
read the same under every theme. Arrows on the pads point to the top edge of the
picture (the direction of travel when the pad is laid with v along the track).
"""

import math

from .canvas import (Canvas, circle, darken, hexc, mix, pixels_png, polygon, polyline,
                     rbox, rgrad, segment, smoothstep, text_shape, text_width, vgrad)
from . import sprites

WORLD = {}  # name -> (painter returning PNG bytes, width, height, wrap, purpose)


def texture(name, w, h, wrap, purpose):
    def reg(fn):
        WORLD[name] = (fn, w, h, wrap, purpose)
        return fn
    return reg


def render(name):
    fn, w, h, _, _ = WORLD[name]
    return fn(w, h)


def _h(ix, iy, seed):
    v = (ix * 374761393 + iy * 668265263 + seed * 974711) & 0xFFFFFFFF
    v = ((v ^ (v >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((v ^ (v >> 16)) & 0xFFFF) / 65535.0


def tiled_noise(x, y, period, seed):
    """Smooth value noise that repeats every `period` cells."""
    ix, iy = int(math.floor(x)), int(math.floor(y))
    fx, fy = x - ix, y - iy
    ux, uy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)

    def g(a, b):
        return _h((ix + a) % period, (iy + b) % period, seed)
    top = g(0, 0) + (g(1, 0) - g(0, 0)) * ux
    bot = g(0, 1) + (g(1, 1) - g(0, 1)) * ux
    return top + (bot - top) * uy


def lerp(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


@texture("floor", 128, 128, "repeat", "track floor tile, tinted by the floor colour")
def floor(w, h):
    light, grout = (0.98, 0.98, 1.0), (0.80, 0.83, 0.90)

    def fn(x, y):
        # 2 x 2 tiles with bevelled edges and a faint speckle
        tx, ty = (x % 64) / 64.0, (y % 64) / 64.0
        e = min(tx, 1 - tx, ty, 1 - ty)
        col = lerp(grout, light, smoothstep(0.0, 0.035, e))
        col = lerp(col, (1.0, 1.0, 1.0), 0.35 * smoothstep(0.035, 0.08, e) * (1.0 - ty))
        n = tiled_noise(x / 8.0, y / 8.0, 16, 3)
        return lerp(col, (0.9, 0.92, 0.96), 0.25 * n)
    return pixels_png(w, h, fn, ss=2)


@texture("floor_alt", 128, 128, "repeat", "second floor material: lanes with soft side lines")
def floor_alt(w, h):
    def fn(x, y):
        u = x / w
        edge = min(u, 1 - u)
        col = lerp((0.84, 0.87, 0.93), (0.99, 0.99, 1.0), smoothstep(0.0, 0.05, edge))
        dash = 1.0 if (y % 64) < 40 else 0.0
        centre = smoothstep(0.012, 0.0, abs(u - 0.5)) * dash
        col = lerp(col, (0.86, 0.89, 0.95), centre)
        n = tiled_noise(x / 8.0, y / 8.0, 16, 5)
        return lerp(col, (0.9, 0.92, 0.96), 0.2 * n)
    return pixels_png(w, h, fn, ss=2)


@texture("wall", 128, 128, "repeat", "track side walls and high walls, tinted by the wall colour")
def wall(w, h):
    def fn(x, y):
        v = y / h
        col = lerp((1.0, 1.0, 1.0), (0.86, 0.88, 0.94), smoothstep(0.1, 1.0, v))
        col = lerp(col, (1.0, 1.0, 1.0), smoothstep(0.12, 0.0, v))
        seam = smoothstep(1.5, 0.0, min(x % 64, 64 - (x % 64)))
        col = lerp(col, (0.74, 0.77, 0.86), seam * 0.8)
        cap = smoothstep(0.1, 0.08, v) * smoothstep(0.05, 0.07, v)
        return lerp(col, (0.78, 0.8, 0.88), cap)
    return pixels_png(w, h, fn, ss=2)


@texture("obstacle", 128, 128, "repeat", "obstacles: red and orange hazard stripes")
def obstacle(w, h):
    red, amber, dark = hexc("ff3040")[:3], hexc("ffb020")[:3], hexc("5a0a1a")[:3]

    def fn(x, y):
        s = ((x + y) % 32) / 32.0
        d = min(abs(s - 0.5), s, 1 - s)  # distance to a stripe edge, in stripe units
        t = smoothstep(-0.02, 0.02, 0.25 - abs(s - 0.5))
        col = lerp(red, amber, t)
        col = lerp(col, dark, 0.35 * smoothstep(0.03, 0.0, d))
        e = min(x, w - x, y, h - y)
        col = lerp(dark, col, smoothstep(3.0, 6.0, e))
        col = lerp(col, (1.0, 1.0, 1.0), 0.25 * smoothstep(10.0, 6.0, e) * smoothstep(3.0, 6.0, e))
        return col
    return pixels_png(w, h, fn, ss=2)


def _chevrons(w, h, base_top, base_bottom, arrow, glow, rows=3):
    cv = Canvas(w, h)
    cv.fill(vgrad(0, h, base_top, base_bottom))
    cv.draw(rbox(0, 0, w, h, 0).shell(10), darken(base_bottom, 0.3))
    cv.draw(rbox(5, 5, w - 5, h - 5, 4).shell(3), mix(base_top, (1, 1, 1, 1), 0.5))
    for k in range(rows):
        y = h * (0.22 + 0.28 * k)
        a = 0.55 + 0.45 * (1.0 - k / max(1, rows - 1))
        pts = [(w * 0.22, y + h * 0.14), (w * 0.5, y - h * 0.02), (w * 0.78, y + h * 0.14)]
        ch = polyline(pts, h * 0.055)
        cv.draw(ch.grow(4), glow + (0.5 * a,), soft=5)
        cv.draw(ch, arrow[:3] + (a,))
    return cv.to_png(alpha=False)


@texture("jump_pad", 128, 128, "clamp", "jump pads: white chevrons on yellow-green")
def jump_pad(w, h):
    return _chevrons(w, h, hexc("d4ff4a"), hexc("38c24a"), hexc("ffffff"), hexc("fff7a0")[:3])


@texture("boost", 128, 128, "clamp", "speed boosts: glowing arrows on blue")
def boost(w, h):
    return _chevrons(w, h, hexc("55e8ff"), hexc("2f5bff"), hexc("ffffff"), hexc("a8f4ff")[:3], rows=3)


@texture("finish", 128, 128, "repeat", "finish line: black and white checks")
def finish(w, h):
    def fn(x, y):
        cx, cy = int(x // 16), int(y // 16)
        on = (cx + cy) % 2 == 0
        # soften the check edges a little so it does not shimmer at a distance
        fx, fy = (x % 16) / 16.0, (y % 16) / 16.0
        e = min(fx, 1 - fx, fy, 1 - fy)
        base = (0.98, 0.98, 1.0) if on else (0.12, 0.12, 0.18)
        return lerp((0.55, 0.55, 0.6), base, smoothstep(0.0, 0.06, e))
    return pixels_png(w, h, fn, ss=2)


@texture("sky", 16, 256, "clamp", "sky backdrop gradient, tinted by the sky colour")
def sky(w, h):
    return pixels_png(w, h, lambda x, y: lerp((0.86, 0.93, 1.0), (1.0, 1.0, 1.0), smoothstep(0.0, 1.0, y / h)))


def _sprite_png(w, h, painter):
    cv = Canvas(w, h)
    painter(cv)
    return cv.to_png()


@texture("diamond", 128, 128, "clamp", "diamond pickup (billboard)")
def diamond(w, h):
    return _sprite_png(w, h, sprites.paint_diamond)


@texture("coin", 128, 128, "clamp", "gold coin face")
def coin(w, h):
    return _sprite_png(w, h, sprites.paint_coin)


@texture("gold_pig", 128, 128, "clamp", "gold pig pickup (billboard)")
def gold_pig(w, h):
    return _sprite_png(w, h, sprites.paint_pig)


@texture("shadow", 64, 64, "clamp", "soft round shadow under balls and pickups")
def shadow(w, h):
    return _sprite_png(w, h, lambda cv: cv.draw(circle(32, 32, 30), rgrad(32, 32, 30, (0.05, 0.05, 0.15, 0.55),
                                                                          (0.05, 0.05, 0.15, 0.0))))


@texture("particle_soft", 64, 64, "clamp", "white glow particle, tinted by the effect")
def particle_soft(w, h):
    return _sprite_png(w, h, lambda cv: cv.draw(circle(32, 32, 31), rgrad(32, 32, 31, (1, 1, 1, 1.0),
                                                                          (1, 1, 1, 0.0))))


@texture("particle_star", 64, 64, "clamp", "four-point sparkle particle")
def particle_star(w, h):
    def paint(cv):
        cv.draw(circle(32, 32, 30), rgrad(32, 32, 30, (1, 1, 1, 0.6), (1, 1, 1, 0.0)))
        sprites.sparkle(cv, 32, 32, 30)
    return _sprite_png(w, h, paint)


@texture("particle_chunk", 32, 32, "clamp", "rounded shard for the death burst, tinted by the skin colour")
def particle_chunk(w, h):
    def paint(cv):
        s = polygon([(6, 10), (20, 4), (28, 18), (16, 28), (5, 22)]).grow(1.5)
        cv.draw(s, (1, 1, 1, 1))
        cv.draw(s & polygon([(0, 0), (32, 0), (0, 18)]), (1, 1, 1, 1))
    return _sprite_png(w, h, paint)


@texture("streak", 16, 128, "clamp", "speed streak shown while the ball runs")
def streak(w, h):
    def fn(x, y):
        across = abs(x / w * 2.0 - 1.0)
        a = (1.0 - smoothstep(0.2, 1.0, across)) * math.sin(math.pi * y / h) ** 0.7 * (y / h)
        return (1.0, 1.0, 1.0, a)
    return pixels_png(w, h, fn, alpha=True, ss=2)


def _best_line(w, h, ink, outline):
    def paint(cv):
        label = "BEST"
        th = 30
        tw = text_width(label, th)
        t = text_shape(label, 12, (h - th) / 2.0, th, 7)
        if outline:
            cv.draw(t.grow(3), outline)
        cv.draw(t, ink)
        x = 12 + tw + 14
        while x < w - 8:
            d = segment(x, h / 2.0, min(x + 18, w - 8), h / 2.0, 4)
            if outline:
                cv.draw(d.grow(2), outline)
            cv.draw(d, ink)
            x += 30
    return _sprite_png(w, h, paint)


@texture("best_line_light", 256, 64, "clamp", "best-score marker on the track, white (most themes)")
def best_line_light(w, h):
    return _best_line(w, h, (1, 1, 1, 1), hexc("2b2f5a", 0.6))


@texture("best_line_dark", 256, 64, "clamp", "best-score marker on the track, dark (bright theme)")
def best_line_dark(w, h):
    return _best_line(w, h, hexc("1c1c28"), None)
