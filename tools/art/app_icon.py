"""The application icon: a glossy ball rolling down a track towards the horizon, on a
rounded sky tile.

The picture is one list of primitives in a 256 x 256 box, so the PNGs (any size, drawn
at that size rather than scaled down) and the SVG come from the same numbers.
"""

from .canvas import Canvas, circle, ellipse, hexc, lgrad, polygon, rgba, rgrad, rrect

SKY_TOP = "5fc8ff"
SKY_LOW = "c9f0ff"
TRACK = "6b5cff"
TRACK_FAR = "a99cff"
EDGE = "3b2f9e"
STRIPE = "ffffff"
BALL_LIGHT = "ffe36b"
BALL = "ff9f1a"
BALL_DARK = "c0500a"
TRAIL = "ffcf2e"
SHADOW = "1b1f4a"


def primitives():
    """(kind, geometry, paint, opacity). Paints: ("solid", hex), ("linear", x0, y0, x1,
    y1, hex0, hex1) or ("radial", cx, cy, r, hex0, hex1)."""
    horizon = 92.0
    track = [(106.0, horizon), (150.0, horizon), (238.0, 256.0), (18.0, 256.0)]
    edge_l = [(106.0, horizon), (111.0, horizon), (37.0, 256.0), (18.0, 256.0)]
    edge_r = [(145.0, horizon), (150.0, horizon), (238.0, 256.0), (219.0, 256.0)]
    stripes = []
    # Centre-line dashes, longer as they come closer.
    for y0, y1 in ((104.0, 114.0), (126.0, 142.0), (160.0, 184.0), (210.0, 246.0)):
        w0 = 1.2 + (y0 - horizon) * 0.035
        w1 = 1.2 + (y1 - horizon) * 0.035
        stripes.append([(128.0 - w0, y0), (128.0 + w0, y0), (128.0 + w1, y1), (128.0 - w1, y1)])
    out = [
        ("rrect", (128.0, 128.0, 120.0, 120.0, 44.0), ("linear", 0, 8, 0, 248, SKY_TOP, SKY_LOW), 1.0),
        ("polygon", track, ("linear", 0, horizon, 0, 256, TRACK_FAR, TRACK), 1.0),
        ("polygon", edge_l, ("solid", EDGE), 1.0),
        ("polygon", edge_r, ("solid", EDGE), 1.0),
    ]
    out += [("polygon", s, ("solid", STRIPE), 0.85) for s in stripes]
    out += [
        # The trail left on the track behind the ball, fading towards the viewer.
        ("polygon", [(112.0, 176.0), (144.0, 176.0), (156.0, 240.0), (100.0, 240.0)],
         ("linear", 0, 176, 0, 240, TRAIL, SKY_LOW), 0.55),
        ("ellipse", (128.0, 200.0, 40.0, 10.0), ("solid", SHADOW), 0.35),
        ("circle", (128.0, 158.0, 42.0), ("solid", BALL_DARK), 1.0),
        ("circle", (128.0, 158.0, 38.5), ("radial", 114, 140, 56, BALL_LIGHT, BALL), 1.0),
        ("ellipse", (116.0, 139.0, 17.0, 10.0), ("solid", "ffffff"), 0.6),
    ]
    return out


def _in_box(rect, k):
    """The tile's rounded rectangle, clipping everything else to the icon's shape."""
    cx, cy, hw, hh, r = rect
    return rrect(cx * k, cy * k, hw * k, hh * k, r * k)


def _paint(p, k):
    if p[0] == "solid":
        return rgba(hexc(p[1]))
    if p[0] == "linear":
        _, x0, y0, x1, y1, c0, c1 = p
        return lgrad(x0 * k, y0 * k, x1 * k, y1 * k, hexc(c0), hexc(c1))
    _, cx, cy, r, c0, c1 = p
    return rgrad(cx * k, cy * k, r * k, hexc(c0), hexc(c1))


def render_png(size):
    k = size / 256.0
    cv = Canvas(size, size)
    items = primitives()
    tile = _in_box(items[0][1], k)
    for kind, g, paint, opacity in items:
        if kind == "rrect":
            shape = rrect(g[0] * k, g[1] * k, g[2] * k, g[3] * k, g[4] * k)
        elif kind == "polygon":
            shape = polygon([(x * k, y * k) for x, y in g])
        elif kind == "circle":
            shape = circle(g[0] * k, g[1] * k, g[2] * k)
        else:
            shape = ellipse(g[0] * k, g[1] * k, g[2] * k, g[3] * k)
        cv.draw(shape & tile, _paint(paint, k), opacity=opacity)
    return cv.to_png()


def _num(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


def render_svg():
    items = primitives()
    defs, body = [], []
    cx, cy, hw, hh, r = items[0][1]
    defs.append('<clipPath id="tile"><rect x="%s" y="%s" width="%s" height="%s" rx="%s"/></clipPath>'
                % (_num(cx - hw), _num(cy - hh), _num(2 * hw), _num(2 * hh), _num(r)))
    for n, (kind, g, paint, opacity) in enumerate(items):
        if paint[0] == "solid":
            fill = "#" + paint[1]
        else:
            gid = "g%d" % n
            fill = "url(#%s)" % gid
            if paint[0] == "linear":
                _, x0, y0, x1, y1, c0, c1 = paint
                defs.append('<linearGradient id="%s" gradientUnits="userSpaceOnUse" x1="%s" y1="%s" x2="%s" '
                            'y2="%s"><stop offset="0" stop-color="#%s"/><stop offset="1" stop-color="#%s"/>'
                            '</linearGradient>' % (gid, _num(x0), _num(y0), _num(x1), _num(y1), c0, c1))
            else:
                _, gx, gy, gr, c0, c1 = paint
                defs.append('<radialGradient id="%s" gradientUnits="userSpaceOnUse" cx="%s" cy="%s" r="%s">'
                            '<stop offset="0" stop-color="#%s"/><stop offset="1" stop-color="#%s"/>'
                            '</radialGradient>' % (gid, _num(gx), _num(gy), _num(gr), c0, c1))
        attrs = 'fill="%s"' % fill + ('' if opacity == 1.0 else ' fill-opacity="%s"' % _num(opacity))
        if kind == "rrect":
            body.append('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" %s/>'
                        % (_num(g[0] - g[2]), _num(g[1] - g[3]), _num(2 * g[2]), _num(2 * g[3]), _num(g[4]), attrs))
        elif kind == "polygon":
            pts = " ".join("%s,%s" % (_num(x), _num(y)) for x, y in g)
            body.append('<polygon points="%s" %s/>' % (pts, attrs))
        elif kind == "circle":
            body.append('<circle cx="%s" cy="%s" r="%s" %s/>' % (_num(g[0]), _num(g[1]), _num(g[2]), attrs))
        else:
            body.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" %s/>'
                        % (_num(g[0]), _num(g[1]), _num(g[2]), _num(g[3]), attrs))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">\n'
            '<defs>\n' + "\n".join(defs) + '\n</defs>\n<g clip-path="url(#tile)">\n'
            + "\n".join(body) + '\n</g>\n</svg>\n')
