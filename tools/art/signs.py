"""Warning signs hung before moving obstacles and jumps: a yellow diamond road sign with a
dark rim and a black symbol of what comes. The symbols read the same mirrored left to
right, so the sign works from either face of its quad; the top of the picture is up."""

from .canvas import Canvas, hexc, polygon, polyline
from .world import texture

YELLOW = hexc("ffd21f")
RIM = hexc("1d1d28")
INK = hexc("1d1d28")


def _sign(w, h, symbol):
    cv = Canvas(w, h)
    cx, cy, r = w / 2, h / 2, w / 2 - 2
    diamond = polygon([(cx, cy - r), (cx + r, cy), (cx, cy + r), (cx - r, cy)])
    cv.draw(diamond, RIM)
    inner = r - w * 0.075
    cv.draw(polygon([(cx, cy - inner), (cx + inner, cy), (cx, cy + inner), (cx - inner, cy)]), YELLOW)
    s, t = w * 0.2, w * 0.045  # symbol half-length and stroke radius
    for pts in symbol(cx, cy, s):
        cv.draw(polyline(pts, t), INK)
    return cv.to_png()


def _double_arrow(cx, cy, s, horizontal):
    head = s * 0.45
    if horizontal:
        return [[(cx - s, cy), (cx + s, cy)],
                [(cx - s + head, cy - head), (cx - s, cy), (cx - s + head, cy + head)],
                [(cx + s - head, cy - head), (cx + s, cy), (cx + s - head, cy + head)]]
    return [[(cx, cy - s), (cx, cy + s)],
            [(cx - head, cy - s + head), (cx, cy - s), (cx + head, cy - s + head)],
            [(cx - head, cy + s - head), (cx, cy + s), (cx + head, cy + s - head)]]


@texture("sign_sideways", 96, 96, "clamp", "warning sign: an obstacle moving across the track")
def sign_sideways(w, h):
    return _sign(w, h, lambda cx, cy, s: _double_arrow(cx, cy, s, True))


@texture("sign_updown", 96, 96, "clamp", "warning sign: an obstacle rising and falling")
def sign_updown(w, h):
    return _sign(w, h, lambda cx, cy, s: _double_arrow(cx, cy, s, False))


@texture("sign_jump", 96, 96, "clamp", "warning sign: a jump pad and a barrier to clear")
def sign_jump(w, h):
    def symbol(cx, cy, s):
        head = s * 0.5
        return [[(cx, cy + s * 0.55), (cx, cy - s)],                      # the arrow up
                [(cx - head, cy - s + head), (cx, cy - s), (cx + head, cy - s + head)],
                [(cx - s, cy + s), (cx + s, cy + s)]]                     # the ground it leaves
    return _sign(w, h, symbol)
