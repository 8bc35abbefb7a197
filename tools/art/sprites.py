"""UI sprites: buttons, panels, icons, tab bar, badges, avatars, bars and hints.

The house style: bright saturated fills with a top-lit gradient, a darker outline
of the same hue, a white gloss on the upper part and a soft navy drop shadow.
Buttons and panels are drawn to be 9-sliced; their border (left, top, right,
bottom, in pixels) goes to sprites.json. Labels are never baked into buttons:
the game draws its own (Chinese) texts over them.
"""

import math

from .canvas import (Canvas, arc, circle, darken, ellipse, half_plane, hexc,
                     lighten, lgrad, mix, polygon, polyline, rbox, rgba, rgrad,
                     rrect, segment, star, star_points, text_shape, text_width,
                     union, vgrad)

SHADOW = hexc("1b1f4a")
INK = hexc("2b2f5a")

COLOURS = {
    "green": hexc("4cd964"), "blue": hexc("3f8cff"), "orange": hexc("ff9f1a"),
    "red": hexc("ff4d5e"), "purple": hexc("9a5cff"), "yellow": hexc("ffcf2e"),
    "pink": hexc("ff6fb1"), "grey": hexc("a9b2c6"), "cyan": hexc("2fd0f0"),
}
GOLD = hexc("ffc531")
GOLD_DARK = hexc("b06a08")
WHITE = (1.0, 1.0, 1.0, 1.0)

SPRITES = {}  # name -> (painter, width, height, border)


def sprite(name, w, h, border=(0, 0, 0, 0)):
    def reg(fn):
        SPRITES[name] = (fn, w, h, border)
        return fn
    return reg


def render(name):
    fn, w, h, _ = SPRITES[name]
    cv = Canvas(w, h)
    fn(cv)
    return cv.to_png()


# ---------------------------------------------------------------------------
# Style helpers
# ---------------------------------------------------------------------------

def styled(cv, shape, col, outline=5.0, gloss=True, shadow=True, out_col=None, top=None):
    """Shadow, outline, top-lit gradient fill and gloss for one silhouette."""
    col = rgba(col)
    x0, y0, x1, y1 = shape.box
    if shadow:
        cv.shadow(shape.grow(outline), blur=5.0, dy=4.0, alpha=0.32, col=SHADOW)
    if outline:
        cv.draw(shape.grow(outline), out_col or darken(col, 0.45))
    cv.draw(shape, vgrad(y0, y1, top or lighten(col, 0.35), darken(col, 0.08)))
    if gloss:
        gl = shape.grow(-max(3.0, (y1 - y0) * 0.06)) & half_plane(0, 1, 0, y0 + (y1 - y0) * 0.42,
                                                                     shape.box)
        cv.draw(gl, vgrad(y0, y0 + (y1 - y0) * 0.45, (1, 1, 1, 0.55), (1, 1, 1, 0.1)))


def ink_text(cv, text, cx, cy, height, fill=WHITE, outline=INK, stroke=None, ow=None):
    stroke = stroke or height * 0.2
    ow = ow if ow is not None else height * 0.09
    w = text_width(text, height)
    t = text_shape(text, cx - w / 2.0, cy - height / 2.0, height, stroke)
    if ow:
        cv.shadow(t.grow(ow), blur=3.0, dy=2.0, alpha=0.35, col=SHADOW)
        cv.draw(t.grow(ow), outline)
    cv.draw(t, fill)
    return t


def slash(cv, w=128):
    s = segment(w * 0.2, w * 0.2, w * 0.8, w * 0.8, w * 0.055)
    cv.draw(s.grow(4), hexc("ffffff"))
    cv.draw(s, hexc("ff3b4a"))


def sparkle(cv, cx, cy, r, col=WHITE):
    cv.draw(polygon(star_points(cx, cy, r, r * 0.22, 4, -90)), col)


def grey_out(col):
    return mix(col, hexc("b4bccb"), 0.85)


# ---------------------------------------------------------------------------
# Buttons
# ---------------------------------------------------------------------------

def paint_button(cv, col, w, h, radius):
    col = rgba(col)
    face = rbox(8, 6, w - 8, h - 18, radius)
    lip = rbox(8, 14, w - 8, h - 10, radius)
    cv.shadow(lip.grow(3), blur=7.0, dy=5.0, alpha=0.35, col=SHADOW)
    cv.draw(lip.grow(3), darken(col, 0.5))
    cv.draw(face.grow(3), darken(col, 0.5))
    cv.draw(lip, darken(col, 0.25))
    cv.draw(face, vgrad(6, h - 18, lighten(col, 0.3), col))
    gloss = rbox(20, 11, w - 20, 11 + (h - 30) * 0.42, radius * 0.6)
    cv.draw(gloss, vgrad(11, 11 + (h - 30) * 0.42, (1, 1, 1, 0.5), (1, 1, 1, 0.12)))


def _button(colour):
    def paint(cv):
        paint_button(cv, COLOURS[colour], cv.w, cv.h, 34)
    return paint


for _name in COLOURS:
    sprite("btn_" + _name, 256, 112, (48, 44, 48, 56))(_button(_name))


def paint_round(cv, col, r=None):
    col = rgba(col)
    cx = cv.w / 2.0
    r = r or cv.w / 2.0 - 10
    cy = cx - 4
    lip = circle(cx, cy + 7, r)
    face = circle(cx, cy, r)
    cv.shadow(lip.grow(3), blur=6.0, dy=4.0, alpha=0.35, col=SHADOW)
    cv.draw(lip.grow(3), darken(col, 0.5))
    cv.draw(face.grow(3), darken(col, 0.5))
    cv.draw(lip, darken(col, 0.25))
    cv.draw(face, vgrad(cy - r, cy + r, lighten(col, 0.3), col))
    cv.draw(ellipse(cx, cy - r * 0.45, r * 0.62, r * 0.36),
            vgrad(cy - r * 0.8, cy - r * 0.1, (1, 1, 1, 0.5), (1, 1, 1, 0.08)))
    return cx, cy, r


def _round(colour):
    def paint(cv):
        paint_round(cv, COLOURS[colour])
    return paint


for _name in ("green", "blue", "orange", "red", "purple", "yellow"):
    sprite("btn_round_" + _name, 128, 128)(_round(_name))


@sprite("btn_close", 96, 96)
def btn_close(cv):
    cx, cy, r = paint_round(cv, COLOURS["red"])
    k = r * 0.42
    x = segment(cx - k, cy - k, cx + k, cy + k, r * 0.14) | segment(cx - k, cy + k, cx + k, cy - k, r * 0.14)
    cv.draw(x.grow(3), darken(COLOURS["red"], 0.5))
    cv.draw(x, WHITE)


@sprite("btn_back", 96, 96)
def btn_back(cv):
    cx, cy, r = paint_round(cv, COLOURS["yellow"])
    k = r * 0.38
    a = polyline([(cx + k * 0.4, cy - k), (cx - k * 0.6, cy), (cx + k * 0.4, cy + k)], r * 0.14)
    cv.draw(a.grow(3), darken(COLOURS["yellow"], 0.55))
    cv.draw(a, WHITE)


# ---------------------------------------------------------------------------
# Panels, cards, rows
# ---------------------------------------------------------------------------

@sprite("panel", 256, 256, (72, 72, 72, 72))
def panel(cv):
    outer = rbox(12, 10, 244, 240, 46)
    cv.shadow(outer, blur=10.0, dy=8.0, alpha=0.35, col=SHADOW)
    cv.draw(outer, vgrad(10, 240, hexc("6a7bff"), hexc("4152d6")))
    inner = rbox(24, 22, 232, 226, 36)
    cv.draw(inner.grow(2), hexc("3140b0"))
    cv.draw(inner, vgrad(22, 226, hexc("ffffff"), hexc("e9efff")))
    cv.draw(rbox(30, 28, 226, 60, 26), vgrad(28, 60, (1, 1, 1, 0.9), (1, 1, 1, 0.0)))


@sprite("panel_white", 256, 256, (64, 64, 64, 64))
def panel_white(cv):
    outer = rbox(12, 10, 244, 240, 42)
    cv.shadow(outer, blur=10.0, dy=8.0, alpha=0.3, col=SHADOW)
    cv.draw(outer.grow(2), hexc("c9d4f2"))
    cv.draw(outer, vgrad(10, 240, hexc("ffffff"), hexc("f1f5ff")))


@sprite("panel_dark", 128, 128, (40, 40, 40, 40))
def panel_dark(cv):
    cv.draw(rbox(4, 4, 124, 124, 32), hexc("141a40", 0.72))
    cv.draw(rbox(4, 4, 124, 124, 32).shell(2), (1, 1, 1, 0.18))


@sprite("panel_inner", 128, 128, (36, 36, 36, 36))
def panel_inner(cv):
    box = rbox(4, 4, 124, 124, 26)
    cv.draw(box, hexc("dbe4ff"))
    cv.draw(box - rbox(4, 10, 124, 130, 26), hexc("b4c2f0"))
    cv.draw(box.shell(2), hexc("c2cff5"))


@sprite("panel_header", 512, 128, (140, 0, 140, 0))
def panel_header(cv):
    red = COLOURS["red"]
    # folded ribbon tails
    for flip in (1, -1):
        x = 256 + flip * 256
        tail = polygon([(x - flip * 6, 44), (x - flip * 96, 44), (x - flip * 96, 108),
                        (x - flip * 6, 108), (x - flip * 40, 76)])
        cv.shadow(tail, blur=5.0, dy=4.0, alpha=0.3, col=SHADOW)
        cv.draw(tail.grow(3), darken(red, 0.55))
        cv.draw(tail, darken(red, 0.2))
        fold = polygon([(256 + flip * 166, 96), (256 + flip * 160, 112), (256 + flip * 142, 96)])
        cv.draw(fold, darken(red, 0.55))
    body = rbox(60, 18, 452, 100, 20)
    cv.shadow(body, blur=6.0, dy=5.0, alpha=0.3, col=SHADOW)
    cv.draw(body.grow(4), darken(red, 0.5))
    cv.draw(body, vgrad(18, 100, lighten(red, 0.3), red))
    cv.draw(rbox(72, 24, 440, 52, 12), vgrad(24, 52, (1, 1, 1, 0.45), (1, 1, 1, 0.05)))


@sprite("panel_card", 160, 176, (44, 44, 44, 52))
def panel_card(cv):
    lip = rbox(10, 14, 150, 166, 28)
    face = rbox(10, 8, 150, 158, 28)
    cv.shadow(lip, blur=6.0, dy=4.0, alpha=0.3, col=SHADOW)
    cv.draw(lip, hexc("9fb2ee"))
    cv.draw(face.grow(2), hexc("b9c8f6"))
    cv.draw(face, vgrad(8, 158, hexc("ffffff"), hexc("e6edff")))


@sprite("panel_card_selected", 160, 176, (44, 44, 44, 52))
def panel_card_selected(cv):
    lip = rbox(10, 14, 150, 166, 28)
    face = rbox(10, 8, 150, 158, 28)
    cv.glow(lip.grow(2), 7.0, hexc("ffd83a"), 0.9)
    cv.draw(lip, hexc("f0a000"))
    cv.draw(face.grow(3), hexc("ffb000"))
    cv.draw(face, vgrad(8, 158, hexc("fffbe6"), hexc("ffeaa0")))


@sprite("list_row", 256, 88, (36, 36, 36, 40))
def list_row(cv):
    cv.shadow(rbox(8, 8, 248, 78, 24), blur=4.0, dy=3.0, alpha=0.22, col=SHADOW)
    cv.draw(rbox(8, 8, 248, 78, 24).grow(2), hexc("c9d4f2"))
    cv.draw(rbox(8, 8, 248, 78, 24), vgrad(8, 78, hexc("ffffff"), hexc("eef3ff")))


@sprite("list_row_me", 256, 88, (36, 36, 36, 40))
def list_row_me(cv):
    cv.shadow(rbox(8, 8, 248, 78, 24), blur=4.0, dy=3.0, alpha=0.22, col=SHADOW)
    cv.draw(rbox(8, 8, 248, 78, 24).grow(3), hexc("ffae00"))
    cv.draw(rbox(8, 8, 248, 78, 24), vgrad(8, 78, hexc("fff7d0"), hexc("ffe27a")))


@sprite("overlay_dim", 16, 16, (0, 0, 0, 0))
def overlay_dim(cv):
    cv.fill(hexc("0c1030", 0.6))


@sprite("white", 16, 16, (6, 6, 6, 6))
def white(cv):
    cv.fill(WHITE)


@sprite("rounded_white", 64, 64, (24, 24, 24, 24))
def rounded_white(cv):
    cv.draw(rbox(2, 2, 62, 62, 22), WHITE)


@sprite("circle_white", 64, 64)
def circle_white(cv):
    cv.draw(circle(32, 32, 30), WHITE)


# ---------------------------------------------------------------------------
# Icons (128 x 128 unless noted)
# ---------------------------------------------------------------------------

def paint_diamond(cv, k=1.0, ox=0.0, oy=0.0):
    def P(x, y):
        return (ox + x * k, oy + y * k)
    T0, T1, T2 = P(40, 26), P(64, 26), P(88, 26)
    G = [P(16, 50), P(40, 50), P(64, 50), P(88, 50), P(112, 50)]
    B = P(64, 112)
    out = polygon([T0, T2, G[4], B, G[0]])
    cv.shadow(out.grow(5 * k), blur=5.0 * k, dy=4.0 * k, alpha=0.32, col=SHADOW)
    cv.draw(out.grow(5 * k), hexc("1a4fa8"))
    light, mid, deep, pale = hexc("bff3ff"), hexc("5fd6ff"), hexc("2a9bff"), hexc("e8fcff")
    facets = [([T0, G[0], G[1]], mid), ([T0, G[1], T1], pale), ([T1, G[1], G[3]], light),
              ([T1, G[3], T2], pale), ([T2, G[3], G[4]], mid),
              ([G[0], G[1], B], deep), ([G[1], G[2], B], mid), ([G[2], G[3], B], light),
              ([G[3], G[4], B], deep)]
    for pts, col in facets:
        cv.draw(polygon(pts).grow(0.6), col)
    for a, b in [(G[0], G[4]), (G[1], B), (G[3], B), (G[2], B), (T0, G[1]), (T2, G[3]),
                 (G[1], T1), (T1, G[3])]:
        cv.draw(segment(a[0], a[1], b[0], b[1], 0.9 * k), (1, 1, 1, 0.55))
    sparkle(cv, ox + 92 * k, oy + 30 * k, 13 * k)


@sprite("icon_diamond", 128, 128)
def icon_diamond(cv):
    paint_diamond(cv)


def paint_coin(cv, cx=64, cy=64, r=48, emblem=True):
    rim = circle(cx, cy, r)
    cv.shadow(rim.grow(4), blur=5.0, dy=4.0, alpha=0.32, col=SHADOW)
    cv.draw(rim.grow(4), GOLD_DARK)
    cv.draw(rim, vgrad(cy - r, cy + r, hexc("ffe98a"), hexc("ffa800")))
    cv.draw(circle(cx, cy, r * 0.76).grow(2), hexc("e08a00"))
    cv.draw(circle(cx, cy, r * 0.76), vgrad(cy - r, cy + r, hexc("ffd84a"), hexc("ffbf1a")))
    if emblem:
        s = star(cx, cy + r * 0.03, r * 0.5, r * 0.22, round_r=r * 0.04)
        cv.draw(s.moved(0, r * 0.05), hexc("d07800"))
        cv.draw(s, vgrad(cy - r * 0.5, cy + r * 0.5, hexc("fff6c0"), hexc("ffd23a")))
    gl = circle(cx, cy, r - 4) & ellipse(cx - r * 0.25, cy - r * 0.45, r * 0.6, r * 0.35)
    cv.draw(gl, (1, 1, 1, 0.35))


@sprite("icon_coin", 128, 128)
def icon_coin(cv):
    paint_coin(cv)


def paint_pig(cv, k=1.0, ox=0.0, oy=0.0, gold=True):
    def S(shape):
        return shape.scaled(k, 0, 0).moved(ox, oy) if k != 1.0 or ox or oy else shape
    base = hexc("ffc531") if gold else hexc("ff9ec4")
    dark = GOLD_DARK if gold else hexc("c2507e")
    body = ellipse(60, 70, 42, 34)
    snout = rrect(104, 72, 11, 14, 8)
    ear = polygon([(74, 42), (90, 26), (94, 50)]).grow(3)
    legs = union(rbox(34, 88, 48, 112, 6), rbox(72, 88, 86, 112, 6))
    back_legs = union(rbox(46, 90, 58, 110, 6), rbox(84, 90, 94, 108, 6))
    tail = arc(18, 62, 7, 5, 200, 520)
    full = union(body, snout, ear, legs, back_legs, tail)
    cv.shadow(S(full.grow(4)), blur=5.0 * k, dy=4.0 * k, alpha=0.32, col=SHADOW)
    cv.draw(S(full.grow(4)), dark)
    cv.draw(S(back_legs), darken(base, 0.18))
    cv.draw(S(tail), darken(base, 0.05))
    cv.draw(S(legs), vgrad(oy + 88 * k, oy + 112 * k, base, darken(base, 0.12)))
    cv.draw(S(body), vgrad(oy + 36 * k, oy + 104 * k, lighten(base, 0.45), darken(base, 0.05)))
    cv.draw(S(ear), darken(base, 0.08))
    cv.draw(S(polygon([(79, 42), (89, 32), (91, 47)])), hexc("ff9aa8"))
    cv.draw(S(snout.grow(1)), darken(base, 0.3))
    cv.draw(S(snout), vgrad(oy + 58 * k, oy + 86 * k, lighten(base, 0.3), darken(base, 0.1)))
    cv.draw(S(union(ellipse(101, 68, 2.6, 4), ellipse(108, 68, 2.6, 4))), darken(base, 0.6))
    cv.draw(S(circle(86, 60, 4.5)), INK)
    cv.draw(S(circle(87.5, 58.5, 1.6)), WHITE)
    cv.draw(S(ellipse(84, 76, 7, 4)), hexc("ff8fa0", 0.7))
    cv.draw(S(rbox(48, 38, 70, 44, 3)), darken(base, 0.55))
    cv.draw(S(ellipse(46, 54, 16, 8).rotated(-20, 46, 54)), (1, 1, 1, 0.45))
    if gold:
        sparkle(cv, ox + 26 * k, oy + 40 * k, 10 * k)


@sprite("icon_pig", 128, 128)
def icon_pig(cv):
    paint_pig(cv)


@sprite("icon_trophy", 128, 128)
def icon_trophy(cv):
    bowl = union(rbox(32, 20, 96, 52, 6), ellipse(64, 52, 32, 34) & half_plane(0, -1, 0, 52, (30, 52, 98, 88)))
    handles = union(arc(34, 44, 15, 9, 90, 270), arc(94, 44, 15, 9, -90, 90))
    stem = polygon([(56, 82), (72, 82), (76, 98), (52, 98)])
    base = rbox(38, 96, 90, 112, 5)
    full = union(bowl, handles, stem, base)
    cv.shadow(full.grow(4), blur=5.0, dy=4.0, alpha=0.32, col=SHADOW)
    cv.draw(full.grow(4), GOLD_DARK)
    cv.draw(handles, hexc("f0a800"))
    cv.draw(stem, hexc("e59a00"))
    cv.draw(base, vgrad(96, 112, hexc("ff8a3d"), hexc("e0561c")))
    cv.draw(bowl, lgrad(32, 20, 96, 80, hexc("fff1a0"), hexc("ffb000")))
    cv.draw(rbox(28, 18, 100, 26, 4), hexc("ffe070"))
    s = star(64, 52, 16, 7, round_r=1.5)
    cv.draw(s.moved(0, 2), hexc("d08000"))
    cv.draw(s, hexc("fff8d0"))
    cv.draw(ellipse(46, 42, 6, 14).rotated(10, 46, 42), (1, 1, 1, 0.45))


@sprite("icon_settings", 128, 128)
def icon_settings(cv):
    teeth = [rrect(64, 26, 9, 12, 4).rotated(k * 45, 64, 64) for k in range(8)]
    gear = union(circle(64, 64, 32), *teeth) - circle(64, 64, 13)
    styled(cv, gear, hexc("7aa0ff"))
    cv.draw(circle(64, 64, 13).shell(4), darken(hexc("7aa0ff"), 0.45))


@sprite("icon_shop", 128, 128)
def icon_shop(cv):
    col = hexc("ff6f91")
    body = polygon([(30, 46), (98, 46), (106, 108), (22, 108)]).grow(5)
    handle = arc(64, 46, 20, 9, 180, 360)
    cv.shadow(union(body, handle).grow(4), blur=5.0, dy=4.0, alpha=0.32, col=SHADOW)
    cv.draw(handle.grow(4), darken(col, 0.45))
    cv.draw(handle, darken(col, 0.1))
    styled(cv, body, col, shadow=False)
    s = star(64, 80, 17, 7.5, round_r=2)
    cv.draw(s, hexc("fff3a0"))
    cv.draw(circle(44, 56, 4) | circle(84, 56, 4), darken(col, 0.45))


@sprite("icon_rank", 128, 128)
def icon_rank(cv):
    blocks = [(rbox(44, 48, 84, 112, 6), GOLD, "1"), (rbox(12, 68, 48, 112, 6), hexc("8fb4ff"), "2"),
              (rbox(80, 80, 116, 112, 6), hexc("ff9a5a"), "3")]
    all_b = union(*[b for b, _, _ in blocks])
    cv.shadow(all_b.grow(4), blur=5.0, dy=4.0, alpha=0.32, col=SHADOW)
    cv.draw(all_b.grow(4), INK)
    for b, col, label in blocks:
        x0, y0, x1, y1 = b.box
        cv.draw(b, vgrad(y0, y1, lighten(col, 0.3), col))
        ink_text(cv, label, (x0 + x1) / 2, y0 + 18, 20, ow=0, fill=WHITE)
    cr = polygon([(48, 38), (50, 18), (58, 28), (64, 12), (70, 28), (78, 18), (80, 38)]).grow(2)
    cv.draw(cr.grow(3), GOLD_DARK)
    cv.draw(cr, vgrad(12, 40, hexc("fff0a0"), hexc("ffb800")))


@sprite("icon_help", 128, 128)
def icon_help(cv):
    c = circle(64, 64, 48)
    styled(cv, c, hexc("9a6bff"))
    ink_text(cv, "?", 64, 66, 58, ow=4)


@sprite("icon_home", 128, 128)
def icon_home(cv):
    roof = polygon([(64, 16), (114, 60), (14, 60)]).grow(4)
    walls = rbox(28, 54, 100, 110, 6)
    chimney = rbox(84, 22, 98, 48, 3)
    full = union(roof, walls, chimney)
    cv.shadow(full.grow(4), blur=5.0, dy=4.0, alpha=0.32, col=SHADOW)
    cv.draw(full.grow(4), INK)
    cv.draw(chimney, hexc("c95a3a"))
    cv.draw(walls, vgrad(54, 110, hexc("fff6e0"), hexc("ffe0a8")))
    cv.draw(roof, vgrad(12, 64, hexc("ff7a6a"), hexc("e8384a")))
    cv.draw(rbox(54, 78, 74, 110, 6), vgrad(78, 110, hexc("5aa0ff"), hexc("2f6bd8")))
    cv.draw(rbox(36, 68, 50, 82, 3), hexc("7fd0ff"))
    cv.draw(rbox(78, 68, 92, 82, 3), hexc("7fd0ff"))


@sprite("icon_play", 128, 128)
def icon_play(cv):
    tri = polygon([(42, 28), (42, 100), (100, 64)]).grow(8)
    styled(cv, tri, COLOURS["green"])


@sprite("icon_pause", 128, 128)
def icon_pause(cv):
    bars = rbox(30, 24, 56, 104, 9) | rbox(72, 24, 98, 104, 9)
    styled(cv, bars, COLOURS["blue"])


@sprite("icon_close", 128, 128)
def icon_close(cv):
    x = segment(36, 36, 92, 92, 12) | segment(36, 92, 92, 36, 12)
    styled(cv, x, COLOURS["red"], gloss=False)


def paint_lock(cv, open_=False, col=None):
    col = col or GOLD
    body = rbox(26, 56, 102, 112, 14)
    if open_:
        shackle = arc(64, 34, 22, 12, 180, 360) | segment(86, 34, 86, 60, 6) | segment(42, 34, 42, 42, 6)
    else:
        shackle = arc(64, 52, 24, 12, 180, 360) | segment(40, 52, 40, 62, 6) | segment(88, 52, 88, 62, 6)
    cv.shadow(union(body, shackle).grow(4), blur=5.0, dy=4.0, alpha=0.32, col=SHADOW)
    cv.draw(shackle.grow(4), hexc("4a5270"))
    cv.draw(shackle, vgrad(20, 64, hexc("e8eef8"), hexc("9aa6c0")))
    styled(cv, body, col, shadow=False)
    hole = circle(64, 78, 8) | polygon([(59, 80), (69, 80), (66, 98), (62, 98)])
    cv.draw(hole, darken(rgba(col), 0.6))


@sprite("icon_lock", 128, 128)
def icon_lock(cv):
    paint_lock(cv)


@sprite("icon_unlock", 128, 128)
def icon_unlock(cv):
    paint_lock(cv, open_=True, col=COLOURS["green"])


@sprite("icon_video", 128, 128)
def icon_video(cv):
    col = hexc("7a5cff")
    screen = rbox(14, 28, 114, 100, 18)
    styled(cv, screen, col)
    tri = polygon([(54, 46), (54, 82), (84, 64)]).grow(4)
    cv.draw(tri.grow(2), darken(col, 0.4))
    cv.draw(tri, WHITE)
    sparkle(cv, 102, 30, 12, hexc("fff3a0"))


@sprite("icon_gift", 128, 128)
def icon_gift(cv):
    red, ribbon = hexc("ff4d7a"), hexc("ffd23a")
    box = rbox(24, 58, 104, 112, 8)
    lid = rbox(16, 42, 112, 62, 8)
    bow = union(ellipse(48, 32, 18, 11).rotated(25, 48, 32), ellipse(80, 32, 18, 11).rotated(-25, 80, 32))
    full = union(box, lid, bow)
    cv.shadow(full.grow(4), blur=5.0, dy=4.0, alpha=0.32, col=SHADOW)
    cv.draw(full.grow(4), darken(red, 0.5))
    cv.draw(box, vgrad(58, 112, red, darken(red, 0.15)))
    cv.draw(lid, vgrad(42, 62, lighten(red, 0.35), red))
    cv.draw(rbox(56, 42, 72, 112, 2), vgrad(42, 112, lighten(ribbon, 0.3), ribbon))
    cv.draw(bow, vgrad(18, 46, lighten(ribbon, 0.3), darken(ribbon, 0.1)))
    cv.draw(union(ellipse(48, 32, 8, 4).rotated(25, 48, 32), ellipse(80, 32, 8, 4).rotated(-25, 80, 32)),
            darken(ribbon, 0.3))
    cv.draw(circle(64, 38, 8), darken(ribbon, 0.05))
    cv.draw(rbox(22, 46, 106, 52, 3), (1, 1, 1, 0.35))


def paint_note(cv, col):
    heads = union(ellipse(40, 92, 15, 11).rotated(-20, 40, 92), ellipse(90, 80, 15, 11).rotated(-20, 90, 80))
    stems = segment(52, 88, 52, 30, 5) | segment(102, 76, 102, 18, 5)
    beam = polygon([(47, 26), (107, 14), (107, 32), (47, 44)])
    full = union(heads, stems, beam)
    styled(cv, full, col)


@sprite("icon_music", 128, 128)
def icon_music(cv):
    paint_note(cv, hexc("ff6fb1"))


@sprite("icon_music_off", 128, 128)
def icon_music_off(cv):
    paint_note(cv, grey_out(hexc("ff6fb1")))
    slash(cv)


def paint_speaker(cv, col, waves=True):
    spk = polygon([(18, 48), (40, 48), (66, 24), (66, 104), (40, 80), (18, 80)]).grow(5)
    styled(cv, spk, col)
    if waves:
        for r in (22, 38):
            w = arc(66, 64, r, 9, -45, 45)
            cv.draw(w.grow(4), darken(col, 0.45))
            cv.draw(w, lighten(col, 0.2))


@sprite("icon_sound", 128, 128)
def icon_sound(cv):
    paint_speaker(cv, hexc("2fb8ff"))


@sprite("icon_sound_off", 128, 128)
def icon_sound_off(cv):
    col = grey_out(hexc("2fb8ff"))
    paint_speaker(cv, col, waves=False)
    x = segment(84, 48, 112, 80, 6) | segment(84, 80, 112, 48, 6)
    cv.draw(x.grow(4), WHITE)
    cv.draw(x, hexc("ff3b4a"))


def paint_phone(cv, col, shake=True):
    body = rbox(42, 18, 86, 110, 12)
    styled(cv, body, col)
    cv.draw(rbox(48, 28, 80, 94, 5), hexc("e8f6ff"))
    cv.draw(circle(64, 102, 3.5), darken(col, 0.4))
    if shake:
        for side in (-1, 1):
            x = 64 + side * 34
            z = polyline([(x, 36), (x + side * 8, 46), (x, 56), (x + side * 8, 66), (x, 76), (x + side * 8, 86)], 3.5)
            cv.draw(z.grow(3), darken(col, 0.45))
            cv.draw(z, lighten(col, 0.25))


@sprite("icon_vibrate", 128, 128)
def icon_vibrate(cv):
    paint_phone(cv, hexc("ff9f1a"))


@sprite("icon_vibrate_off", 128, 128)
def icon_vibrate_off(cv):
    paint_phone(cv, grey_out(hexc("ff9f1a")), shake=False)
    slash(cv)


@sprite("icon_redpacket", 128, 128)
def icon_redpacket(cv):
    red = hexc("ff3b3b")
    env = rbox(28, 14, 100, 114, 12)
    styled(cv, env, red, gloss=False)
    flap = env & ellipse(64, 22, 54, 34)
    cv.draw(flap, vgrad(14, 56, lighten(red, 0.25), darken(red, 0.1)))
    cv.draw(ellipse(64, 22, 54, 34).shell(3) & env, darken(red, 0.4))
    paint_coin_small(cv, 64, 58, 14)


def paint_coin_small(cv, cx, cy, r):
    cv.draw(circle(cx, cy, r).grow(3), GOLD_DARK)
    cv.draw(circle(cx, cy, r), vgrad(cy - r, cy + r, hexc("fff0a0"), hexc("ffb800")))
    cv.draw(star(cx, cy, r * 0.6, r * 0.26), hexc("fff8d8"))


@sprite("icon_calendar", 128, 128)
def icon_calendar(cv):
    body = rbox(18, 24, 110, 112, 14)
    styled(cv, body, hexc("ffffff"), out_col=INK, gloss=False, top=hexc("ffffff"))
    cv.draw(body & half_plane(0, 1, 0, 50, body.box), vgrad(24, 50, hexc("ff7a6a"), hexc("e8384a")))
    for x in (42, 86):
        cv.draw(rbox(x - 5, 14, x + 5, 36, 5).grow(2), INK)
        cv.draw(rbox(x - 5, 14, x + 5, 36, 5), hexc("dfe6f5"))
    for j in range(3):
        for i in range(4):
            cv.draw(rbox(28 + i * 20, 58 + j * 16, 40 + i * 20, 68 + j * 16, 3), hexc("c7d2ee"))
    ck = polyline([(64, 86), (74, 96), (96, 70)], 6)
    cv.draw(ck.grow(3), WHITE)
    cv.draw(ck, COLOURS["green"])


@sprite("icon_sun", 128, 128)
def icon_sun(cv):
    rays = union(*[rrect(64, 20, 6, 10, 6).rotated(k * 45, 64, 64) for k in range(8)])
    styled(cv, rays, hexc("ffb020"), gloss=False)
    styled(cv, circle(64, 64, 30), hexc("ffd23a"), shadow=False)


@sprite("icon_moon", 128, 128)
def icon_moon(cv):
    moon = circle(62, 64, 44) - circle(86, 50, 38)
    styled(cv, moon, hexc("8a7cff"))
    sparkle(cv, 92, 86, 10, hexc("fff3a0"))
    sparkle(cv, 104, 30, 7, hexc("fff3a0"))


def paint_arrow(cv, direction):
    k = -1 if direction == "left" else 1
    pts = [(64 - 22 * k, 24), (64 + 22 * k, 64), (64 - 22 * k, 104)]
    a = polyline(pts, 12)
    styled(cv, a, COLOURS["yellow"], gloss=False)


@sprite("icon_arrow_left", 128, 128)
def icon_arrow_left(cv):
    paint_arrow(cv, "left")


@sprite("icon_arrow_right", 128, 128)
def icon_arrow_right(cv):
    paint_arrow(cv, "right")


@sprite("icon_check", 128, 128)
def icon_check(cv):
    ck = polyline([(28, 66), (54, 92), (102, 38)], 12)
    styled(cv, ck, COLOURS["green"], gloss=False)


@sprite("icon_plus", 96, 96)
def icon_plus(cv):
    cx, cy, r = paint_round(cv, COLOURS["green"])
    p = segment(cx - r * 0.45, cy, cx + r * 0.45, cy, r * 0.14) | segment(cx, cy - r * 0.45, cx, cy + r * 0.45, r * 0.14)
    cv.draw(p.grow(3), darken(COLOURS["green"], 0.5))
    cv.draw(p, WHITE)


@sprite("icon_star", 128, 128)
def icon_star(cv):
    styled(cv, star(64, 68, 52, 24, round_r=5), GOLD, out_col=GOLD_DARK)


@sprite("icon_star_empty", 128, 128)
def icon_star_empty(cv):
    styled(cv, star(64, 68, 52, 24, round_r=5), hexc("cfd6e6"), out_col=hexc("7d88a6"), gloss=False)


@sprite("icon_crown", 128, 128)
def icon_crown(cv):
    cr = polygon([(18, 96), (14, 36), (42, 62), (64, 24), (86, 62), (114, 36), (110, 96)]).grow(4)
    styled(cv, cr, GOLD, out_col=GOLD_DARK)
    cv.draw(rbox(20, 86, 108, 100, 4), hexc("ff9a1a"))
    for x, col in ((40, hexc("ff4d7a")), (64, hexc("3ec6ff")), (88, hexc("4cd964"))):
        cv.draw(circle(x, 76, 7).grow(2), GOLD_DARK)
        cv.draw(circle(x, 76, 7), col)
    for x, y in ((14, 36), (64, 24), (114, 36)):
        cv.draw(circle(x, y, 7), hexc("fff3a0"))


@sprite("icon_heart", 128, 128)
def icon_heart(cv):
    h = union(circle(44, 50, 26), circle(84, 50, 26), polygon([(20, 62), (108, 62), (64, 108)]).grow(4))
    styled(cv, h, hexc("ff4d7a"))


@sprite("icon_speed", 128, 128)
def icon_speed(cv):
    bolt = polygon([(72, 10), (28, 72), (60, 72), (50, 118), (100, 50), (68, 50), (80, 10)]).scaled(0.84, 64, 64).grow(3)
    styled(cv, bolt, hexc("ffd23a"), out_col=hexc("c26a00"))


@sprite("icon_ball", 128, 128)
def icon_ball(cv):
    b = circle(64, 64, 46)
    cv.shadow(b.grow(4), blur=5.0, dy=4.0, alpha=0.32, col=SHADOW)
    cv.draw(b.grow(4), hexc("1a6a8a"))
    cv.draw(b, hexc("19c3c9"))
    band = b & segment(8, 88, 120, 44, 11)
    cv.draw(band, WHITE)
    cv.draw(b, rgrad(44, 40, 80, (1, 1, 1, 0.0), (0, 0, 0.2, 0.35)))
    cv.draw(ellipse(46, 40, 16, 10).rotated(-30, 46, 40), (1, 1, 1, 0.6))


def paint_medal(cv, col, label):
    ribbon = polygon([(40, 8), (58, 8), (70, 50), (52, 50)]) | polygon([(88, 8), (70, 8), (58, 50), (76, 50)])
    cv.draw(ribbon.grow(2), darken(hexc("3f6bff"), 0.4))
    cv.draw(polygon([(40, 8), (58, 8), (70, 50), (52, 50)]), hexc("3f8cff"))
    cv.draw(polygon([(88, 8), (70, 8), (58, 50), (76, 50)]), hexc("ff4d5e"))
    m = circle(64, 78, 38)
    styled(cv, m, col)
    cv.draw(circle(64, 78, 29).shell(3), darken(col, 0.3))
    ink_text(cv, label, 64, 80, 34, ow=3, outline=darken(col, 0.5))


@sprite("rank_1", 128, 128)
def rank_1(cv):
    paint_medal(cv, hexc("ffc531"), "1")


@sprite("rank_2", 128, 128)
def rank_2(cv):
    paint_medal(cv, hexc("c7d2e6"), "2")


@sprite("rank_3", 128, 128)
def rank_3(cv):
    paint_medal(cv, hexc("f0955a"), "3")


# ---------------------------------------------------------------------------
# Tab bar and the start tab
# ---------------------------------------------------------------------------

@sprite("tabbar_bg", 256, 176, (72, 72, 72, 24))
def tabbar_bg(cv):
    bar = rbox(0, 24, 256, 240, 48)
    cv.draw(bar.moved(0, -6).grow(2), hexc("1b1f4a", 0.18), soft=8)
    cv.draw(bar, vgrad(24, 176, hexc("ffffff"), hexc("e3eaff")))
    cv.draw(bar.shell(3) & half_plane(0, 1, 0, 120, (0, 0, 256, 176)), hexc("c3cff5"))


@sprite("tab_on", 176, 160, (56, 56, 56, 56))
def tab_on(cv):
    t = rbox(10, 10, 166, 146, 38)
    cv.glow(t.grow(2), 6.0, hexc("ffd23a"), 0.7)
    cv.draw(t.grow(3), hexc("f08c00"))
    cv.draw(t, vgrad(10, 146, hexc("ffe47a"), hexc("ffa81a")))
    cv.draw(rbox(22, 16, 154, 60, 24), vgrad(16, 60, (1, 1, 1, 0.55), (1, 1, 1, 0.05)))


@sprite("tab_off", 176, 160, (56, 56, 56, 56))
def tab_off(cv):
    t = rbox(10, 10, 166, 146, 38)
    cv.draw(t, hexc("dfe6ff", 0.55))


def paint_start(cv, locked, big):
    col = COLOURS["grey"] if locked else COLOURS["green"]
    cx, cy, r = paint_round(cv, col)
    if locked:
        k = r / 60.0
        body = rbox(cx - 26 * k, cy - 6 * k, cx + 26 * k, cy + 30 * k, 8 * k)
        sh = arc(cx, cy - 8 * k, 17 * k, 9 * k, 180, 360) | segment(cx - 17 * k, cy - 8 * k, cx - 17 * k, cy, 4.5 * k) | \
            segment(cx + 17 * k, cy - 8 * k, cx + 17 * k, cy, 4.5 * k)
        cv.draw(union(body, sh).grow(3), darken(col, 0.55))
        cv.draw(sh, hexc("eef2fa"))
        cv.draw(body, vgrad(cy - 6 * k, cy + 30 * k, hexc("fff0a0"), hexc("ffb800")))
        cv.draw(circle(cx, cy + 10 * k, 5 * k), GOLD_DARK)
    else:
        tri = polygon([(cx - r * 0.28, cy - r * 0.42), (cx - r * 0.28, cy + r * 0.42), (cx + r * 0.46, cy)]).grow(r * 0.1)
        cv.draw(tri.grow(3), darken(col, 0.5))
        cv.draw(tri, WHITE)
    if big:
        sparkle(cv, cx + r * 0.62, cy - r * 0.62, r * 0.22)


@sprite("tab_start_big", 176, 176)
def tab_start_big(cv):
    paint_start(cv, False, True)


@sprite("tab_start", 128, 128)
def tab_start(cv):
    paint_start(cv, False, False)


@sprite("tab_start_locked_big", 176, 176)
def tab_start_locked_big(cv):
    paint_start(cv, True, True)


@sprite("tab_start_locked", 128, 128)
def tab_start_locked(cv):
    paint_start(cv, True, False)


# ---------------------------------------------------------------------------
# Badges, dots, bars, hints, glows
# ---------------------------------------------------------------------------

@sprite("badge_dot", 40, 40)
def badge_dot(cv):
    d = circle(20, 20, 13)
    cv.shadow(d.grow(3), blur=3.0, dy=2.0, alpha=0.3, col=SHADOW)
    cv.draw(d.grow(3), WHITE)
    cv.draw(d, vgrad(7, 33, hexc("ff7a7a"), hexc("ff2a3a")))


@sprite("badge_new", 104, 56)
def badge_new(cv):
    pill = rbox(8, 8, 96, 46, 19)
    cv.shadow(pill.grow(3), blur=3.0, dy=2.0, alpha=0.3, col=SHADOW)
    cv.draw(pill.grow(3), WHITE)
    cv.draw(pill, vgrad(8, 46, hexc("ff7a7a"), hexc("ff2a3a")))
    ink_text(cv, "NEW", 52, 27, 22, ow=0, stroke=5.0)


@sprite("page_dot_on", 32, 32)
def page_dot_on(cv):
    cv.draw(circle(16, 16, 11).grow(2), hexc("f08c00"))
    cv.draw(circle(16, 16, 11), vgrad(5, 27, hexc("ffe47a"), hexc("ffa81a")))


@sprite("page_dot_off", 32, 32)
def page_dot_off(cv):
    cv.draw(circle(16, 16, 8), hexc("ffffff", 0.6))


@sprite("progress_back", 128, 40, (20, 20, 20, 20))
def progress_back(cv):
    bar = rbox(2, 4, 126, 36, 16)
    cv.draw(bar, hexc("141a40", 0.55))
    cv.draw(bar - rbox(2, 9, 126, 41, 16), hexc("000000", 0.25))
    cv.draw(bar.shell(2), (1, 1, 1, 0.6))


@sprite("progress_fill", 128, 40, (20, 20, 20, 20))
def progress_fill(cv):
    bar = rbox(5, 7, 123, 33, 13)
    cv.draw(bar, vgrad(7, 33, hexc("b8ff5a"), hexc("36c94a")))
    cv.draw(rbox(12, 10, 116, 18, 4), (1, 1, 1, 0.5))


@sprite("slider_knob", 64, 64)
def slider_knob(cv):
    k = circle(32, 30, 22)
    cv.shadow(k, blur=4.0, dy=3.0, alpha=0.35, col=SHADOW)
    cv.draw(k.grow(3), hexc("f08c00"))
    cv.draw(k, vgrad(8, 52, hexc("fff6c0"), hexc("ffc531")))


@sprite("finger", 128, 128)
def finger(cv):
    index = segment(58, 22, 58, 70, 10)
    fingers = union(segment(74, 62, 74, 78, 9), segment(88, 66, 88, 82, 9), segment(100, 72, 100, 86, 8))
    palm = rbox(46, 58, 108, 112, 18)
    thumb = segment(40, 66, 52, 92, 9)
    cuff = rbox(52, 108, 104, 124, 5)
    hand = union(index, fingers, palm, thumb)
    cv.shadow(union(hand, cuff).grow(4), blur=5.0, dy=4.0, alpha=0.35, col=SHADOW)
    cv.draw(union(hand, cuff).grow(4), INK)
    cv.draw(cuff, hexc("3f8cff"))
    cv.draw(hand, vgrad(12, 112, hexc("ffffff"), hexc("e8ecf6")))
    for x0, y0 in ((74, 70), (88, 74), (100, 79)):
        cv.draw(segment(x0 - 6, y0 + 4, x0 + 6, y0 + 4, 1.2), hexc("b8c0d8"))
    cv.draw(ellipse(58, 26, 4, 3), hexc("ffd0dc"))


@sprite("tap_ring", 128, 128)
def tap_ring(cv):
    cv.draw(circle(64, 64, 50).shell(8), (1, 1, 1, 0.9))
    cv.draw(circle(64, 64, 50).shell(14), (1, 1, 1, 0.35), soft=4)


@sprite("glow_rays", 256, 256)
def glow_rays(cv):
    n = 14
    for k in range(n):
        a0 = 2 * math.pi * k / n
        a1 = a0 + math.pi / n * 0.9
        wedge = polygon([(128, 128), (128 + 180 * math.cos(a0), 128 + 180 * math.sin(a0)),
                         (128 + 180 * math.cos(a1), 128 + 180 * math.sin(a1))])
        cv.draw(wedge & circle(128, 128, 126), rgrad(128, 128, 126, hexc("fff6b0", 0.8), hexc("ffd23a", 0.0)))
    cv.draw(circle(128, 128, 60), rgrad(128, 128, 60, hexc("ffffff", 0.9), hexc("fff0a0", 0.0)))


@sprite("glow_soft", 128, 128)
def glow_soft(cv):
    cv.draw(circle(64, 64, 62), rgrad(64, 64, 62, hexc("ffffff", 0.95), hexc("fff3b0", 0.0)))


@sprite("swatch", 80, 80)
def swatch(cv):
    c = circle(40, 38, 28)
    cv.shadow(c.grow(3), blur=4.0, dy=3.0, alpha=0.3, col=SHADOW)
    cv.draw(c.grow(4), WHITE)
    cv.draw(c, WHITE)


@sprite("swatch_ring", 80, 80)
def swatch_ring(cv):
    cv.draw(circle(40, 38, 34).shell(6), hexc("ffb000"))


# ---------------------------------------------------------------------------
# Avatars: six cute round animal faces
# ---------------------------------------------------------------------------

def face_base(cv, bg, skin, ears=None, ear_inner=None, ear_col=None):
    ring = circle(64, 64, 58)
    cv.draw(ring, WHITE)
    cv.draw(circle(64, 64, 54), vgrad(10, 118, lighten(bg, 0.35), bg))
    clip = circle(64, 64, 54)
    if ears:
        for e in ears:
            cv.draw((e.grow(3)) & clip, darken(ear_col or skin, 0.4))
            cv.draw(e & clip, ear_col or skin)
        if ear_inner:
            for e in ear_inner:
                cv.draw(e & clip, hexc("ffb3c6"))
    head = ellipse(64, 78, 40, 34)
    cv.draw(head.grow(3) & clip, darken(skin, 0.4))
    cv.draw(head & clip, vgrad(44, 112, lighten(skin, 0.3), skin))
    return clip


def eyes_blush(cv, y=76, spread=15, blush=True, col=INK):
    for s in (-1, 1):
        cv.draw(ellipse(64 + s * spread, y, 5.5, 7), col)
        cv.draw(circle(64 + s * spread + 1.8, y - 2.5, 2.0), WHITE)
        if blush:
            cv.draw(ellipse(64 + s * (spread + 12), y + 10, 7, 4.5), hexc("ff8fa8", 0.75))


def smile(cv, y=88, w=7):
    cv.draw(arc(64 - w * 0.5, y, w * 0.5, 3, 20, 160) | arc(64 + w * 0.5, y, w * 0.5, 3, 20, 160), INK)


@sprite("avatar_0", 128, 128)
def avatar_0(cv):  # cat
    skin = hexc("ffb054")
    ears = [polygon([(30, 62), (36, 22), (58, 48)]).grow(4), polygon([(98, 62), (92, 22), (70, 48)]).grow(4)]
    inner = [polygon([(36, 54), (39, 32), (52, 48)]), polygon([(92, 54), (89, 32), (76, 48)])]
    face_base(cv, hexc("5fc8ff"), skin, ears, inner)
    cv.draw(union(*[segment(60 + k * 4, 46, 60 + k * 4, 56, 2) for k in range(3)]), darken(skin, 0.25))
    eyes_blush(cv)
    cv.draw(polygon([(60, 84), (68, 84), (64, 88)]).grow(1), hexc("ff6f8f"))
    smile(cv, 89)
    for s in (-1, 1):
        cv.draw(segment(64 + s * 22, 86, 64 + s * 38, 82, 1.3) | segment(64 + s * 22, 90, 64 + s * 38, 92, 1.3), darken(skin, 0.5))


@sprite("avatar_1", 128, 128)
def avatar_1(cv):  # bear
    skin = hexc("c98a5a")
    ears = [circle(32, 40, 15), circle(96, 40, 15)]
    inner = [circle(32, 40, 7), circle(96, 40, 7)]
    face_base(cv, hexc("ffcf4a"), skin, ears, inner)
    cv.draw(ellipse(64, 90, 17, 12), hexc("f2d2b0"))
    eyes_blush(cv, y=72)
    cv.draw(ellipse(64, 84, 6, 4.5), INK)
    smile(cv, 90)


@sprite("avatar_2", 128, 128)
def avatar_2(cv):  # bunny
    skin = hexc("ffffff")
    ears = [ellipse(46, 24, 11, 26).rotated(-10, 46, 24), ellipse(82, 24, 11, 26).rotated(10, 82, 24)]
    inner = [ellipse(46, 26, 5, 18).rotated(-10, 46, 26), ellipse(82, 26, 5, 18).rotated(10, 82, 26)]
    face_base(cv, hexc("ff8fc8"), skin, ears, inner, ear_col=skin)
    eyes_blush(cv)
    cv.draw(ellipse(64, 84, 4.5, 3.5), hexc("ff6f8f"))
    smile(cv, 89)
    cv.draw(rbox(60, 92, 68, 100, 2), WHITE)
    cv.draw(rbox(60, 92, 68, 100, 2).shell(1.5), hexc("c0c6d8"))


@sprite("avatar_3", 128, 128)
def avatar_3(cv):  # frog
    skin = hexc("6fdc5a")
    bumps = [circle(42, 44, 16), circle(86, 44, 16)]
    face_base(cv, hexc("8a7cff"), skin, bumps, ear_col=skin)
    for x in (42, 86):
        cv.draw(circle(x, 44, 10), WHITE)
        cv.draw(circle(x, 46, 6), INK)
        cv.draw(circle(x + 2, 43, 2), WHITE)
    for s in (-1, 1):
        cv.draw(ellipse(64 + s * 28, 84, 7, 4.5), hexc("ff8fa8", 0.75))
    cv.draw(arc(64, 74, 20, 4, 30, 150), darken(skin, 0.55))


@sprite("avatar_4", 128, 128)
def avatar_4(cv):  # penguin
    skin = hexc("3a4a8a")
    face_base(cv, hexc("7fe0d0"), skin)
    clip = circle(64, 64, 54)
    cv.draw((ellipse(52, 82, 17, 20) | ellipse(76, 82, 17, 20)) & clip, hexc("ffffff"))
    eyes_blush(cv, y=78, spread=12)
    cv.draw(polygon([(56, 88), (72, 88), (64, 97)]).grow(2), hexc("ffb020"))


@sprite("avatar_5", 128, 128)
def avatar_5(cv):  # chick
    skin = hexc("ffe14a")
    face_base(cv, hexc("ff7a6a"), skin)
    cv.draw(polyline([(58, 44), (62, 34), (66, 42), (72, 34)], 3.5), darken(skin, 0.2))
    eyes_blush(cv, y=74)
    beak = polygon([(56, 84), (72, 84), (64, 94)]).grow(2)
    cv.draw(beak.grow(2), hexc("c86a00"))
    cv.draw(beak, hexc("ff9a1a"))


# ---------------------------------------------------------------------------
# Level badges for the endless band: seven tiers
# ---------------------------------------------------------------------------

TIERS = [hexc("d98a4a"), hexc("b8c4d8"), hexc("ffc531"), hexc("3ed68a"), hexc("3f8cff"),
         hexc("a25cff"), hexc("ff4d5e")]


def shield(cx, cy, s):
    return polygon([(cx - 38 * s, cy - 40 * s), (cx + 38 * s, cy - 40 * s), (cx + 38 * s, cy + 2 * s),
                    (cx, cy + 44 * s), (cx - 38 * s, cy + 2 * s)]).grow(6 * s)


def paint_level(cv, k):
    col = TIERS[k]
    if k >= 4:  # wings for the top tiers
        for sgn in (-1, 1):
            wing = polygon([(64 + sgn * 30, 40), (64 + sgn * 60, 30), (64 + sgn * 56, 52), (64 + sgn * 62, 58),
                            (64 + sgn * 50, 76), (64 + sgn * 30, 78)])
            styled(cv, wing, lighten(col, 0.35), gloss=False)
    sh = shield(64, 66, 1.0)
    styled(cv, sh, col)
    cv.draw(shield(64, 66, 0.78).shell(3), lighten(col, 0.55))
    if k == 6:
        cr = polygon([(44, 22), (42, 6), (54, 14), (64, 2), (74, 14), (86, 6), (84, 22)]).grow(2)
        cv.draw(cr.grow(3), GOLD_DARK)
        cv.draw(cr, vgrad(0, 24, hexc("fff0a0"), hexc("ffb800")))
    ink_text(cv, str(k + 1), 64, 66, 40, ow=4, outline=darken(col, 0.55))
    for j in range(min(k + 1, 3) if k < 3 else 3):
        sx = 64 + (j - (min(k + 1, 3) - 1) / 2.0) * 16
        cv.draw(star(sx, 100, 7, 3.2), hexc("fff3a0"))


for _k in range(7):
    sprite("level_%d" % _k, 128, 128)(lambda cv, k=_k: paint_level(cv, k))


# ---------------------------------------------------------------------------
# Backgrounds and the logo
# ---------------------------------------------------------------------------

def paint_bg(cv, top, bottom, blobs):
    cv.fill(vgrad(0, cv.h, top, bottom))
    for cx, cy, r, a in blobs:
        cv.draw(circle(cx, cy, r), (1, 1, 1, a), soft=r * 0.3)


@sprite("bg_menu", 128, 256)
def bg_menu(cv):
    paint_bg(cv, hexc("7fd0ff"), hexc("c8f0ff"), [(20, 40, 30, 0.18), (110, 120, 40, 0.14), (40, 210, 26, 0.16)])


@sprite("bg_shop", 128, 256)
def bg_shop(cv):
    paint_bg(cv, hexc("6a8cff"), hexc("9fd0ff"), [(100, 30, 34, 0.16), (20, 150, 40, 0.12), (90, 220, 26, 0.14)])


@sprite("bg_shop_premium", 128, 256)
def bg_shop_premium(cv):
    paint_bg(cv, hexc("6a3cd8"), hexc("e070d0"), [(100, 30, 34, 0.16), (20, 150, 40, 0.12), (90, 220, 26, 0.14)])
    for x, y, r in ((24, 60, 6), (96, 100, 5), (60, 180, 7), (108, 236, 4)):
        sparkle(cv, x, y, r, hexc("fff3a0", 0.9))


@sprite("bg_loading", 128, 256)
def bg_loading(cv):
    paint_bg(cv, hexc("4a7cff"), hexc("7fe0ff"), [(30, 50, 30, 0.14), (100, 170, 44, 0.12)])


@sprite("logo", 512, 200)
def logo(cv):
    text = "ROLLRUN"
    h = 84
    w = text_width(text, h, spacing=0.16) + 0.12 * h
    x0 = (512 - w) / 2.0
    t = text_shape(text, x0, 40, h, 22, spacing=0.16, italic=0.12)
    cv.shadow(t.grow(12), blur=8.0, dy=8.0, alpha=0.4, col=SHADOW)
    cv.draw(t.grow(12), INK)
    cv.draw(t.grow(5), WHITE)
    cv.draw(t, vgrad(40, 40 + h, hexc("ffe45a"), hexc("ff7a1a")))
    gloss = t & half_plane(0, 1, 0, 40 + h * 0.38, t.box)
    cv.draw(gloss, (1, 1, 1, 0.35))
    # a ball rolling in from the left, with speed lines
    for k, y in enumerate((150, 164, 178)):
        cv.draw(segment(20 + k * 10, y, 70, y, 3.5), hexc("ffffff", 0.85))
    b = circle(94, 166, 22)
    cv.draw(b.grow(4), INK)
    cv.draw(b, hexc("19c3c9"))
    cv.draw(b & polyline([(70, 170), (86, 162), (102, 170), (118, 162)], 5), WHITE)
    cv.draw(ellipse(86, 156, 7, 4).rotated(-30, 86, 156), (1, 1, 1, 0.7))
    for x, y, r in ((458, 38, 14), (480, 74, 8)):
        sparkle(cv, x, y, r, hexc("fff3a0"))
