#!/usr/bin/env python3
"""Generates the run's content: track segments, their parts, the run's templates and the
materials of the track, the ball and the rivals.

    python3 tools/gen_track.py            # writes under assets/
    python3 tools/gen_track.py --check    # fails if the committed files differ

Every segment is 100 units long (local z from -50 to 50) on a track whose edges are at
x = -2.5 and 2.5; the floor's top is the segment's local y = 0 (the builder lays segments
at y = -0.4, so a ball of radius 0.4 rolls on it). The ball's centre stays within
x = -2 .. 2.

Content rules the autopilot and a player can rely on:
  * hazards sit between local z -42 and 42, so two random neighbours leave at least 16
    units between their hazards;
  * every row of hazards leaves a lane at least 1.4 wide, and the lanes of consecutive rows
    are close enough to be reached at 50 units per second with a quick swipe;
  * what must be jumped (a barrier across the whole track) comes 7 units after a jump pad
    across the whole track, and a segment holds at most one such jump, placed so that no
    other pad lies within 60 units before it;
  * regular segments carry one end marker (local z 45); start segments carry none.

The random draws use fixed seeds (one per segment, from its name), so the output is the
same on every run.
"""
import argparse
import hashlib
import json
import os
import random
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
SEG = "Prefab/GRUNP/Role1"
PARTS = "Prefab/Run/Parts"

EDGE = 2.5       # track edges
BALL_R = 0.36    # the ball's collider radius
Z_MIN, Z_MAX = -42.0, 42.0



def read_tunables():
    """The run's tuning numbers, as src/game/run/run_tunables.h declares them."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "game", "run", "run_tunables.h")
    out = {}
    with open(path, encoding="utf-8") as f:
        for m in re.finditer(r"inline constexpr \w+ (k\w+) = ([-0-9.]+)f?;", f.read()):
            out[m.group(1)] = float(m.group(2))
    return out


TUNE = read_tunables()
START_SPEED = TUNE["kStartSpeed"]


def whole(x):
    """A number as an int when it is one (how the scene files spell whole numbers)."""
    return int(x) if float(x).is_integer() else x

# Mesh kinds as the engine numbers them.
SPHERE, BOX, CYLINDER, QUAD, PLANE, CAPSULE, DIAMOND, COIN = 1, 2, 3, 4, 5, 6, 7, 8


def r3(v):
    return [round(float(x), 3) for x in v]


def _place(n, position=None, scale=None, rotation=None, components=None, children=None, layer=None, active=None):
    if active is not None:
        n["active"] = active
    if layer is not None:
        n["layer"] = layer
    if position is not None:
        n["position"] = r3(position)
    if rotation is not None:
        n["rotation"] = r3(rotation)
    if scale is not None:
        n["scale"] = r3(scale)
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def node(name, position=None, scale=None, rotation=None, components=None, children=None, layer=None, active=None):
    return _place({"name": name}, position, scale, rotation, components, children, layer, active)


def part(path, name=None, position=None, scale=None, rotation=None, components=None, children=None, active=None):
    n = {"prefab": f"{PARTS}/{path}"}
    if name:
        n["name"] = name
    return _place(n, position, scale, rotation, components, children, None, active)


def renderer(mesh, material):
    return {"type": "MeshRenderer", "mesh": mesh, "material": f"Materials/{material}"}


def box_trigger(size=(1, 1, 1), center=(0, 0, 0)):
    return {"type": "BoxCollider", "size": r3(size), "center": r3(center), "isTrigger": True}


# ---------------------------------------------------------------------------------------
# Materials

def colour(hexcode, alpha=1.0):
    h = hexcode.lstrip("#")
    return [round(int(h[i:i + 2], 16) / 255, 4) for i in (0, 2, 4)] + [alpha]


MATERIALS = {
    # the track
    "Floor1": {"color": colour("#dfe8f5"), "mainTexture": "Textures/World/floor"},
    "Floor2": {"color": colour("#cfdcef"), "mainTexture": "Textures/World/floor_alt"},
    "HighWall": {"color": colour("#7fa6d8"), "mainTexture": "Textures/World/wall"},
    "Stripe1": {"color": colour("#ffffff"), "unlit": True},
    "Stripe2": {"color": colour("#ffd23f"), "unlit": True},
    # hazards: red and orange, unlike the floor and the side walls
    "Wall": {"color": colour("#ff5a36"), "mainTexture": "Textures/World/obstacle"},
    "Obstacle": {"color": colour("#e8263c"), "mainTexture": "Textures/World/obstacle", "emission": 0.15},
    "Barrier": {"color": colour("#ff9a1f"), "mainTexture": "Textures/World/obstacle", "emission": 0.2},
    # what helps
    "JumpPad": {"color": colour("#b6f03c"), "mainTexture": "Textures/World/jump_pad", "emission": 0.35},
    "Boost": {"color": colour("#2ec8ff"), "mainTexture": "Textures/World/boost", "emission": 0.5},
    "Diamond": {"color": colour("#c86bff"), "mainTexture": "Textures/World/diamond", "emission": 0.4},
    "Coin": {"color": colour("#ffd23f"), "mainTexture": "Textures/World/coin", "emission": 0.3},
    "Pig": {"color": colour("#ffb14a"), "mainTexture": "Textures/World/gold_pig", "unlit": True, "transparent": True},
    "Finish": {"color": colour("#ffffff"), "mainTexture": "Textures/World/finish", "unlit": True},
    "FinishPost": {"color": colour("#2a2a36")},
    "Arrow": {"color": colour("#ffe14d"), "unlit": True, "emission": 0.6},
    "SignJump": {"color": colour("#ffffff"), "mainTexture": "Textures/World/sign_jump", "unlit": True, "transparent": True},
    "SignSideways": {"color": colour("#ffffff"), "mainTexture": "Textures/World/sign_sideways", "unlit": True,
                     "transparent": True},
    "SignUpDown": {"color": colour("#ffffff"), "mainTexture": "Textures/World/sign_updown", "unlit": True,
                   "transparent": True},
    "Line": {"color": colour("#ffffff", 0.8), "unlit": True, "transparent": True},
    "Glow": {"color": colour("#e6b8ff", 0.6), "mainTexture": "Textures/World/particle_soft", "unlit": True,
             "transparent": True},
    "BestLine": {"color": colour("#ffffff"), "mainTexture": "Textures/World/best_line_light", "unlit": True,
                 "transparent": True},
    # the balls and their effects
    "Trail": {"color": colour("#ffffff", 0.8), "mainTexture": "Textures/Trails/trail_0", "unlit": True,
              "transparent": True},
    "RivalTrail": {"color": colour("#ffffff", 0.6), "mainTexture": "Textures/Trails/trail_1", "unlit": True,
                   "transparent": True},
    "Rival": {"color": colour("#ffffff"), "mainTexture": "Textures/Skins/skin_1"},
    "RivalTint": {"color": colour("#ffffff", 0.9), "mainTexture": "Textures/World/particle_chunk", "unlit": True,
                  "transparent": True},
    "Burst1": {"color": colour("#19c3c9"), "mainTexture": "Textures/World/particle_chunk", "unlit": True,
               "transparent": True},
    "Burst2": {"color": colour("#19c3c9", 0.7), "mainTexture": "Textures/World/particle_soft", "unlit": True,
               "transparent": True},
    "Streak": {"color": colour("#ffffff", 0.5), "mainTexture": "Textures/World/streak", "unlit": True,
               "transparent": True},
    "SpeedLine": {"color": colour("#ffffff", 0.7), "mainTexture": "Textures/World/streak", "unlit": True,
                  "transparent": True},
    "Spark": {"color": colour("#fff3a0", 0.9), "mainTexture": "Textures/World/particle_star", "unlit": True,
              "transparent": True},
    "Shadow": {"color": colour("#000000", 0.35), "mainTexture": "Textures/World/shadow", "unlit": True,
               "transparent": True},
}
SKINS = 76


def materials():
    out = {f"Materials/{k}": v for k, v in MATERIALS.items()}
    for i in range(SKINS):
        out[f"Materials/Skins/skin_{i}"] = {"color": [1, 1, 1, 1], "mainTexture": f"Textures/Skins/skin_{i}"}
    return out


# ---------------------------------------------------------------------------------------
# Parts shared by the segments (nested prefabs)

def parts():
    p = {}
    # Floor with side walls; the side walls are scenery, not hazards (no collider).
    for i in (1, 2):
        p[f"Floor{i}"] = node(f"Floor{i}", children=[
            node("Floor", position=(0, -0.2, 0), scale=(5, 0.4, 100), components=[renderer(BOX, f"Floor{i}")]),
            node("HighWallL", position=(-2.75, 0.25, 0), scale=(0.5, 0.9, 100), components=[renderer(BOX, "HighWall")]),
            node("HighWallR", position=(2.75, 0.25, 0), scale=(0.5, 0.9, 100), components=[renderer(BOX, "HighWall")]),
            node("StripeL", position=(-2.48, 0.72, 0), scale=(0.06, 0.06, 100), components=[renderer(BOX, "Stripe1")]),
            node("StripeR", position=(2.48, 0.72, 0), scale=(0.06, 0.06, 100), components=[renderer(BOX, "Stripe2")]),
        ])
    # A wall the rivals steer around ("w"); deadly like every obstacle.
    p["Wall"] = node("w", layer="Item_Obs", components=[box_trigger(), renderer(BOX, "Wall")])
    p["Block"] = node("Block", layer="Item_Obs", components=[box_trigger(), renderer(BOX, "Obstacle")])
    p["Barrier"] = node("Barrier", layer="Item_Obs", components=[box_trigger(), renderer(BOX, "Barrier")])
    p["JumpPad"] = node("JumpPad", layer="Item_Jump", components=[
        box_trigger(), renderer(BOX, "JumpPad"),
        {"type": "Animation", "clips": [{"name": "Item_JumpAnim", "length": 0.4}]}])
    p["Boost"] = node("Boost", layer="IncreaseSpeed", components=[box_trigger(), renderer(BOX, "Boost")])
    p["DiamondGroup"] = node("DiamondGroup", components=[
        {"type": "Diamonds", "Obj": "Gems", "effect_electric_fan": "Glow"}], children=[
        node("Gems", children=[
            node("Gem", position=(0, 0.55, 0), scale=(0.5, 0.5, 0.5), layer="Diamonds",
                 components=[box_trigger((1.2, 1.2, 1.2)), renderer(DIAMOND, "Diamond")])]),
        node("Glow", position=(0, 0.05, 0), rotation=(90, 0, 0), scale=(0.9, 0.9, 0.9),
             components=[renderer(QUAD, "Glow")]),
    ])
    p["CoinMarker"] = node("CoinMarker", components=[{"type": "Item", "itemType": 0}])
    p["PigMarker"] = node("PigMarker", components=[{"type": "Item", "itemType": 1}])
    p["RivalMarker"] = node("RivalMarker", components=[{"type": "AIPos"}])
    # Warning signs, one per kind of what follows. A sign stands beside the track, past the
    # right wall at about the camera's height: it never stands between the camera and what
    # it warns of, and it leaves the view at the side while it is still small. The quad
    # shows its picture upside down, hence the half turn.
    for name, material in (("Arrow", "SignJump"), ("ArrowSideways", "SignSideways"), ("ArrowUpDown", "SignUpDown")):
        p[name] = node(name, components=[{"type": "Arrow", "distance": 30, "arrow": "Sign"}], children=[
            node("Sign", position=(3.6, 1.9, 0), rotation=(0, 0, 180), scale=(0.8, 0.8, 0.8),
                 components=[renderer(QUAD, material)])])
    return p


def wall(x0, x1, z, depth=1.0, h=1.2, extra=None):
    return part("Wall", position=((x0 + x1) / 2, h / 2, z), scale=(x1 - x0, h, depth), components=extra)


def barrier(z, depth=1.2, h=0.9):
    return part("Barrier", position=(0, h / 2, z), scale=(2 * EDGE, h, depth))


def pad(x0, x1, z, depth=2.0):
    return part("JumpPad", position=((x0 + x1) / 2, 0.05, z), scale=(x1 - x0, 0.3, depth))


def boost(x, z):
    return part("Boost", position=(x, 0.05, z), scale=(1.2, 0.3, 1.6))


def diamond(x, z):
    return part("DiamondGroup", position=(x, 0, z))


def coin_marker(x, z):
    return part("CoinMarker", position=(x, 0.5, z))


def pig_marker(x, z):
    return part("PigMarker", position=(x, 0.5, z))


def rival_marker(x, z):
    return part("RivalMarker", position=(x, 0, z))


def arrow(x, z, kind="jump"):
    sign = {"jump": "Arrow", "updown": "ArrowUpDown", "riser": "ArrowUpDown", "crusher": "ArrowUpDown"}
    return part(sign.get(kind, "ArrowSideways"), name="Arrow", position=(x, 0, z))


# ---------------------------------------------------------------------------------------
# Hazard rows. Each returns (nodes, blocked) where `blocked` lists the x intervals that a
# ball passing the row must keep out of (already widened by nothing: the checker adds the
# ball's radius), and the z extent of the row.

class Row:
    def __init__(self, z, nodes, blocked, depth, kind, pickups=None):
        self.z, self.nodes, self.blocked, self.depth, self.kind = z, nodes, blocked, depth, kind
        self.pickups = pickups or []

    def free(self):
        """Intervals of x where the ball's centre may pass (within the border of 2)."""
        lo, out = -2.0, []
        for a, b in sorted(self.blocked):
            a, b = a - BALL_R - 0.12, b + BALL_R + 0.12
            if a > lo:
                out.append((lo, min(a, 2.0)))
            lo = max(lo, b)
        if lo < 2.0:
            out.append((lo, 2.0))
        return [(a, b) for a, b in out if b - a >= 0.2]


class Builder:
    def __init__(self, name):
        self.name = name
        self.counter = 0

    def uid(self, kind):
        self.counter += 1
        return f"{kind}{self.counter}"

    # walls with one gap (gap centre c, width g)
    def gap_wall(self, z, c, g, depth=1.0, sway=None):
        x0, x1 = c - g / 2, c + g / 2
        nodes, blocked = [], []
        for a, b in ((-EDGE, x0), (x1, EDGE)):
            if b - a > 0.05:
                extra = None
                if sway:
                    extra = [{"type": sway, "speed": 10, "distance": 10}]
                nodes.append(wall(a, b, z, depth, extra=extra))
                blocked.append((a, b))
        return Row(z, nodes, blocked, depth, "sway" if sway else "gap_wall")

    def two_gaps(self, z, c1, c2, g, depth=1.0):
        a1, b1, a2, b2 = c1 - g / 2, c1 + g / 2, c2 - g / 2, c2 + g / 2
        nodes, blocked = [], []
        for a, b in ((-EDGE, a1), (b1, a2), (b2, EDGE)):
            if b - a > 0.05:
                nodes.append(wall(a, b, z, depth))
                blocked.append((a, b))
        return Row(z, nodes, blocked, depth, "two_gaps")

    def updown(self, z, x0, x1, speed, distance):
        n = self.uid("UpDown")
        comp = {"type": "Obstacles", "obj": f"Obstacles/{n}/Block", "moveUpOrDown": True, "speed": speed,
                "disUpOrDown": 1.1, "distance": distance}
        nd = node(n, position=(0, 0, z), components=[comp], children=[
            part("Block", position=((x0 + x1) / 2, 0.5, 0), scale=(x1 - x0, 1.0, 1.0))])
        return Row(z, [nd], [(x0, x1)], 1.0, "updown")

    def gates(self, z, speed):
        n = self.uid("Gate")
        comp = {"type": "Obstacles", "moveOpen": True, "speed": speed, "distance": 20,
                "openObjList": [f"Obstacles/{n}/R", f"Obstacles/{n}/L"]}
        nd = node(n, position=(0, 0, z), components=[comp], children=[
            part("Block", name="R", position=(1.25, 0.3, 0), scale=(2.5, 0.6, 0.8)),
            part("Block", name="L", position=(-1.25, 0.3, 0), scale=(2.5, 0.6, 0.8)),
            node("Line", components=[{"type": "Xian", "xian2": f"Obstacles/{n}/Line/Glow"}], children=[
                node("Glow", position=(0, 0.02, -1.2), rotation=(90, 0, 0), scale=(4.8, 0.15, 1),
                     components=[renderer(QUAD, "Line")])])])
        # Opened gates leave the middle; the autopilot reads their motion.
        return Row(z, [nd], [(-EDGE, -0.55), (0.55, EDGE)], 0.8, "gates")

    def bar(self, z, side, base, reach, speed, grow_once=False):
        """A bar growing out from the edge on `side` (+1 right, -1 left)."""
        n = self.uid("Bar")
        rot = (0, 180, 0) if side < 0 else None
        uni = {"obj": f"Obstacles/{n}", "HorizontalBool": not grow_once, "notLoopBool": grow_once,
               "speed": speed, "distance": reach, "triggerDistance": 20}
        comp = {"type": "Obstacles", "unilateral": uni}
        nd = node(n, position=(side * EDGE, 0, z), rotation=rot, scale=(base, 1.0, 0.8), layer="Item_Obs",
                  components=[comp, box_trigger(center=(-0.5, 0.5, 0))],
                  children=[node("Mesh", position=(-0.5, 0.5, 0), components=[renderer(BOX, "Obstacle")])])
        longest = base + (reach if speed >= 0 or not grow_once else 0)
        blocked = [(EDGE - longest, EDGE)] if side > 0 else [(-EDGE, -EDGE + longest)]
        return Row(z, [nd], blocked, 0.8, "growbar" if grow_once else "bar")

    def crusher(self, z, x0, x1, speed):
        """A bar hanging over the track that reaches down and back up."""
        n = self.uid("Crusher")
        uni = {"obj": f"Obstacles/{n}", "VerticalBool": True, "speed": speed, "distance": 2.3, "triggerDistance": 20}
        nd = node(n, position=(x1, 2.7, z), rotation=(180, 0, 0), scale=(x1 - x0, 0.4, 1.0), layer="Item_Obs",
                  components=[{"type": "Obstacles", "unilateral": uni}, box_trigger(center=(-0.5, 0.5, 0))],
                  children=[node("Mesh", position=(-0.5, 0.5, 0), components=[renderer(BOX, "Obstacle")])])
        return Row(z, [nd], [(x0, x1)], 1.0, "crusher")

    def slide(self, z, from_x, to_x, width, speed):
        n = self.uid("Slide")
        comp = {"type": "Obstacles", "OneMove": {"obj": f"Obstacles/{n}/Block", "oneMoveBool": True, "distance": 30,
                                                 "speed": speed, "endV3": r3((to_x, 0.5, 0))}}
        nd = node(n, position=(0, 0, z), components=[comp], children=[
            part("Block", position=(from_x, 0.5, 0), scale=(width, 1.0, 1.0))])
        lo, hi = min(from_x, to_x) - width / 2, max(from_x, to_x) + width / 2
        return Row(z, [nd], [(max(lo, -EDGE), min(hi, EDGE))], 1.0, "slide")

    def swing(self, z, x0, speed, distance):
        n = self.uid("Swing")
        comp = {"type": "Obstacles2", "obj": f"Obstacles/{n}/Block", "speed": speed, "moveLeftOrRight": True,
                "distance": distance}
        nd = node(n, position=(0, 0, z), components=[comp], children=[
            part("Block", position=(x0, 0.5, 0), scale=(0.8, 1.0, 1.0))])
        span = 2 + 0.4 + 0.12
        return Row(z, [nd], [(max(x0 - span, -EDGE), min(x0 + span, EDGE))], 1.0, "swing")

    def riser(self, z, x0, x1):
        n = self.uid("Riser")
        comp = {"type": "WallTest", "ori": f"Obstacles/{n}/Ori", "des": f"Obstacles/{n}/Des"}
        nd = node(n, position=((x0 + x1) / 2, 0.6, z), scale=(1, 1, 1), children=[
            node("Ori", position=(0, 0, 0)), node("Des", position=(0, 1.2, 0)),
            part("Wall", position=(0, 0, 0), scale=(x1 - x0, 1.2, 1.0))], components=[comp])
        return Row(z, [nd], [(x0, x1)], 1.0, "riser")

    def jump(self, z):
        """A pad across the whole track and, 7 units on, a barrier across the whole track."""
        pickups = [pad(-EDGE, EDGE, z, 2.0), arrow(0, z - 10)]
        return Row(z + 7, [barrier(z + 7)], [(-EDGE, EDGE)], 1.2, "jump", pickups)


# ---------------------------------------------------------------------------------------
# Difficulty by level

LEVELS = [
    # rows, gap, kinds, moving speed factor, jump chance, boost chance
    dict(rows=2, gap=2.8, kinds=["gap_wall", "gap_wall", "updown"], speed=1.0, jump=0.0, boost=0.0),
    dict(rows=3, gap=2.6, kinds=["gap_wall", "updown", "gates"], speed=1.0, jump=0.35, boost=0.1),
    dict(rows=3, gap=2.4, kinds=["gap_wall", "two_gaps", "updown", "gates", "bar"], speed=1.1, jump=0.4, boost=0.2),
    dict(rows=4, gap=2.2, kinds=["gap_wall", "two_gaps", "bar", "slide", "sway", "gates"], speed=1.2, jump=0.45,
         boost=0.25),
    dict(rows=4, gap=2.0, kinds=["gap_wall", "two_gaps", "bar", "slide", "swing", "growbar", "updown"], speed=1.3,
         jump=0.5, boost=0.3),
    dict(rows=5, gap=1.8, kinds=["gap_wall", "bar", "slide", "swing", "growbar", "crusher", "sway", "gates"],
         speed=1.4, jump=0.5, boost=0.3),
    dict(rows=5, gap=1.65, kinds=["two_gaps", "bar", "slide", "swing", "growbar", "crusher", "sway", "updown",
                                  "gates"], speed=1.5, jump=0.55, boost=0.35),
    dict(rows=6, gap=1.5, kinds=["gap_wall", "two_gaps", "bar", "slide", "swing", "growbar", "crusher", "sway",
                                 "updown", "gates"], speed=1.6, jump=0.6, boost=0.35),
]
ALL_KINDS = ["gap_wall", "two_gaps", "updown", "gates", "bar", "slide", "sway", "swing", "growbar", "crusher",
             "riser"]

LATERAL_PER_Z = 18.0 / 50.0 * 0.75  # reach at 50 units/s with 18 units/s of sideways swipe, with a margin


def make_row(b, rnd, kind, z, gap, sf):
    g = gap
    if kind == "gap_wall":
        return b.gap_wall(z, rnd.uniform(-EDGE + g / 2, EDGE - g / 2), g)
    if kind == "sway":
        return b.gap_wall(z, rnd.uniform(-EDGE + g / 2, EDGE - g / 2), g, sway=rnd.choice(["WallFirst", "WallSecond"]))
    if kind == "two_gaps":
        c1 = rnd.uniform(-EDGE + g / 2, -0.2 - g / 2 + 0.3)
        c2 = rnd.uniform(0.2 + g / 2 - 0.3, EDGE - g / 2)
        if c2 - c1 < g + 0.6:
            c2 = min(EDGE - g / 2, c1 + g + 0.6)
        return b.two_gaps(z, c1, c2, max(g - 0.2, 1.4))
    if kind == "updown":
        w = rnd.uniform(1.4, 5 - g - 0.2)
        x0 = rnd.choice([-EDGE, EDGE - w])
        return b.updown(z, x0, x0 + w, int(round(3 * sf)), rnd.choice([0, 20]))
    if kind == "gates":
        return b.gates(z, int(round(5 * sf)))
    if kind in ("bar", "growbar"):
        side = rnd.choice([-1, 1])
        longest = 5 - g
        if kind == "bar":
            base = rnd.uniform(0.6, 1.2)
            return b.bar(z, side, base, max(0.3, longest - base), round(rnd.uniform(1.5, 2.5) * sf, 2))
        base = rnd.uniform(0.5, 1.0)
        return b.bar(z, side, base, max(0.5, longest - base), round(rnd.uniform(2.0, 3.0) * sf, 2), grow_once=True)
    if kind == "crusher":
        w = rnd.uniform(1.5, 5 - g)
        x0 = rnd.choice([-EDGE, EDGE - w])
        return b.crusher(z, x0, x0 + w, round(rnd.uniform(1.5, 2.2) * sf, 2))
    if kind == "slide":
        side = rnd.choice([-1, 1])
        width = 1.0
        # It slides in from beyond the edge on `side` and stops leaving a lane g wide on the
        # far side.
        from_x = side * (EDGE + 0.9)
        to_x = side * (g - EDGE + width / 2)
        return b.slide(z, from_x, to_x, width, round(4 * sf, 2))
    if kind == "swing":
        side = rnd.choice([-1, 1])
        # It swings 2 units either side of x0 and leaves a lane g wide on the far side.
        x0 = side * (g - EDGE + 2.52)
        return b.swing(z, x0, int(round(3 * sf)), rnd.choice([0, 20]))
    if kind == "riser":
        w = rnd.uniform(1.5, 5 - g)
        x0 = rnd.choice([-EDGE, EDGE - w])
        return b.riser(z, x0, x0 + w)
    raise ValueError(kind)


def reachable(prev, row):
    """Whether some lane of `row` can be reached from a lane of `prev`."""
    if prev is None:
        return True
    dz = (row.z - row.depth / 2) - (prev.z + prev.depth / 2)
    reach = max(0.0, dz) * LATERAL_PER_Z
    for a, b in prev.free():
        for c, d in row.free():
            if c - reach <= b and a <= d + reach:
                return True
    return False


def layout(rnd, rows, gap, kinds, sf, jump_chance, start=False):
    """Places `rows` hazard rows between Z_MIN and Z_MAX; returns the rows."""
    for _ in range(200):
        out = []
        has_jump = rnd.random() < jump_chance and rows >= 2
        span = Z_MAX - Z_MIN
        step = span / max(rows, 1)
        zs = [Z_MIN + step * (i + 0.5) + rnd.uniform(-step * 0.15, step * 0.15) for i in range(rows)]
        jump_at = rnd.randrange(rows) if has_jump else -1
        ok = True
        b = Builder("")
        prev = None
        for i, z in enumerate(zs):
            if i == jump_at:
                zj = max(min(z - 4, 5.0), -25.0)  # the pad; no other pad within 60 units before it
                row = b.jump(zj)
            else:
                row = make_row(b, rnd, rnd.choice(kinds), z, gap, sf)
            if out and row.z - row.depth / 2 - (out[-1].z + out[-1].depth / 2) < 9:
                ok = False
                break
            if not row.free() and row.kind != "jump":
                ok = False
                break
            if row.kind != "jump" and prev is not None and not reachable(prev, row):
                ok = False
                break
            out.append(row)
            prev = row if row.kind != "jump" else None
        if ok and all(Z_MIN - 1 <= r.z <= Z_MAX + 1 for r in out):
            return b, out
    raise RuntimeError("no layout found")


def lane_centre(row, rnd):
    f = row.free()
    a, b = max(f, key=lambda ab: ab[1] - ab[0]) if f else (-0.5, 0.5)
    return round(rnd.uniform(a + 0.1, b - 0.1) if b - a > 0.3 else (a + b) / 2, 2)


def segment(name, seed_name, level_cfg, kind="regular", floor=1, rival_speed=START_SPEED):
    rnd = random.Random(int(hashlib.sha256(seed_name.encode()).hexdigest()[:12], 16))
    rows = level_cfg["rows"]
    if kind == "start":
        rows = max(0, rows - 2)
    b, placed = (Builder(""), []) if rows == 0 else layout(
        rnd, rows, level_cfg["gap"], level_cfg["kinds"], level_cfg["speed"],
        level_cfg["jump"] if kind != "start" else 0.0)
    obstacles, pickups, rivals = [], [], []
    for r in placed:
        obstacles += r.nodes
        pickups += r.pickups
        if r.kind in ("updown", "bar", "growbar", "crusher", "slide", "swing", "gates", "sway", "riser") and rnd.random() < 0.6:
            pickups.append(arrow(0, r.z - 12, r.kind))
    # Pickups along the lanes between rows: a line of diamonds leading into the next lane,
    # coin and pig markers, now and then a boost.
    marks = [Z_MIN - 6] + [r.z for r in placed] + [Z_MAX + 6]
    for i in range(len(marks) - 1):
        z0, z1 = marks[i] + 4, marks[i + 1] - 4
        if z1 - z0 < 4:
            continue
        nxt = placed[i] if i < len(placed) else None
        x = lane_centre(nxt, rnd) if nxt is not None and nxt.kind not in ("jump", "gates") else round(rnd.uniform(-1.5, 1.5), 2)
        what = rnd.random()
        if what < 0.55:
            n = min(5, int((z1 - z0) // 3))
            zs = z1 - 3 * n
            for k in range(n):
                pickups.append(diamond(x, zs + 3 * k))
        elif what < 0.85:
            pickups.append(coin_marker(x, (z0 + z1) / 2))
        else:
            pickups.append(pig_marker(x, (z0 + z1) / 2))
        if kind != "start" and nxt is not None and nxt.kind != "jump" and rnd.random() < level_cfg["boost"] / 2:
            bx = round(rnd.uniform(-1.5, 1.5), 2)
            pickups.append(boost(bx, z0 + 1))
    # Rivals: one to three, on open track between rows.
    for k in range(rnd.randint(1, 3)):
        i = rnd.randrange(len(marks) - 1)
        z0, z1 = marks[i] + 3, marks[i + 1] - 3
        if z1 - z0 < 2:
            continue
        rivals.append(rival_marker(round(rnd.uniform(-1.6, 1.6), 2), round(rnd.uniform(z0, z1), 2)))
    children = [part(f"Floor{floor}"),
                node("Obstacles", children=obstacles),
                node("Pickups", children=pickups),
                node("Rivals", children=rivals)]
    if kind == "regular":
        children.append(node("RoadEnd", position=(0, 0, 45), components=[{"type": "RoadEnd"}]))
    comp = {"type": "RoadPerfad", "Obstacles": "Obstacles", "speed": rival_speed, "minOffset": -2.0,
            "maxOffset": 2.0, "checkDis": 10.0, "disMinOffset": 0.0, "disMaxOffset": 2.0}
    return node(name, components=[comp], children=children)


def end_segment():
    finish = node("Finish", children=[
        node("Line", position=(0, 10, -30), scale=(5, 20, 1), layer="End", components=[box_trigger()]),
        node("Checks", position=(0, 0.02, -30), rotation=(90, 0, 0), scale=(5, 1.5, 1),
             components=[renderer(QUAD, "Finish")]),
        # The banner hangs high: the ball coasts to a stop just past the line, and a banner
        # at the camera's height would stand across the top of the view the whole time.
        node("PostL", position=(-2.7, 3.1, -30), scale=(0.3, 6.2, 0.3), components=[renderer(CYLINDER, "FinishPost")]),
        node("PostR", position=(2.7, 3.1, -30), scale=(0.3, 6.2, 0.3), components=[renderer(CYLINDER, "FinishPost")]),
        node("Banner", position=(0, 6.4, -30), scale=(5.7, 0.6, 0.2), components=[renderer(BOX, "Finish")]),
        node("Ribbon", components=[{"type": "Xian", "xian2": "Finish/Ribbon/Glow"}], children=[
            node("Glow", position=(0, 1.2, -30), scale=(5, 0.1, 0.1), components=[renderer(BOX, "Line")])]),
    ])
    pickups = [diamond(x, z) for x, z in ((0, -46), (0, -43), (0, -40), (-1.2, -37), (1.2, -37))]
    comp = {"type": "RoadPerfad", "Obstacles": "Obstacles", "speed": START_SPEED}
    return node("EndRoad", components=[comp], children=[
        part("Floor1"), node("Obstacles"), node("Pickups", children=pickups), finish])


# ---------------------------------------------------------------------------------------
# The run's templates

RIVAL_NAMES = None


def rival_names():
    surnames = "王李张刘陈杨黄赵吴周徐孙马朱胡郭何林罗高"
    given = ["小球", "飞飞", "闪电", "糖豆", "旋风", "星星", "跳跳", "阿滚", "泡泡", "火箭", "豆豆", "乐乐"]
    names = []
    for i, s in enumerate(surnames):
        for j in range(6):
            names.append(s + given[(i * 5 + j * 7) % len(given)])
    return names[:120]


def burst(name, material, count=24, active=False, speed=4.0, size=0.25, color=None):
    ps = {"type": "ParticleSystem", "startLifetime": 0.7, "startSpeed": speed, "startSize": size, "burstCount": count,
          "rateOverTime": 0, "spread": 1, "loop": False, "playOnAwake": True, "gravity": 6,
          "material": f"Materials/{material}"}
    if color:
        ps["startColor"] = color
    return node(name, active=active, components=[ps])


def rival(name, ball_x=0.0, position=None, prefix=""):
    """A rival; `prefix` is its path from the root of the file it sits in ("" for its own
    template)."""
    names = rival_names()
    at = lambda path: f"{prefix}{path}" if path != "." else (prefix.rstrip("/") or ".")
    return node(name, position=position, components=[
        {"type": "AIPlayer", "ball": at("Ball"), "tail": at("Tail"), "rankNumText": at("Rank"), "dieEff": at("DieEff"),
         "materials": ["Materials/RivalTint"], "aiName": at("Rank/Name"), "playerSpeed": whole(START_SPEED), "speed": 0.005,
         "jumpSpeed": 0.4, "acceleration": 1.1, "maxSpeed": 60, "mspeedBuff": 2, "DecelerationNum": 0.1},
        {"type": "Transcend"}, {"type": "Rigidbody"}], children=[
        node("Ball", position=(ball_x, 0, 0), scale=(0.62, 0.62, 0.62), components=[
            renderer(SPHERE, "Rival"), {"type": "SphereCollider", "radius": 0.5, "isTrigger": True}, {"type": "Ball"}]),
        node("Tail", position=(0, -0.33, 0), components=[
            {"type": "TrailRenderer", "time": 0.25, "startWidth": 0.45, "endWidth": 0, "material": "Materials/RivalTrail"}]),
        node("Rank", position=(0, 0.5, 0), components=[
            {"type": "TextMesh", "text": "", "characterSize": 0.06, "fontSize": 48}], children=[
            node("Name", position=(0, 0.35, 0), components=[
                {"type": "TextMesh", "text": "", "characterSize": 0.05, "fontSize": 40},
                {"type": "AIName", "AINameImageList": names, "aiPlayer": at("."), "plate": at("Rank/Name")}])]),
        burst("DieEff", "RivalTint", 20),
    ])


def templates():
    t = {}
    t["Prefab/Run/Rival"] = rival("Rival")
    t["Prefab/Run/Coin"] = node("Coin", layer="Gold", components=[
        {"type": "ItemInfo"}, box_trigger((0.9, 0.9, 0.6)), renderer(COIN, "Coin")])
    t["Prefab/Run/Pig"] = node("Pig", layer="Pig", components=[
        {"type": "ItemInfo"}, box_trigger((1.0, 1.0, 0.6)), renderer(QUAD, "Pig")])
    t["Prefab/Run/Tail"] = node("Tail", components=[
        {"type": "TrailRenderer", "time": 0.3, "startWidth": 0.6, "endWidth": 0, "material": "Materials/Trail"}])
    t["Prefab/Run/JumpEffect"] = node("JumpEffect", components=[
        {"type": "JumpEffect"},
        {"type": "ParticleSystem", "startLifetime": 0.5, "startSpeed": 3, "startSize": 0.3, "burstCount": 16,
         "loop": False, "playOnAwake": True, "material": "Materials/Spark"}])
    t["Prefab/Run/SpeedEffect"] = node("SpeedEffect", components=[
        {"type": "SpeedItem"},
        {"type": "ParticleSystem", "startLifetime": 0.4, "startSpeed": 12, "startSize": 0.12, "rateOverTime": 40,
         "spread": 0.2, "loop": True, "playOnAwake": True, "material": "Materials/SpeedLine"}])
    # The pool puts a notice at (37, -1200) from the top-left corner of the screen; its own
    # offset lifts it into the sky between the overtake counter and the track, clear of the
    # ball. Slot 1 sits above slot 2 so two notices in a row do not overlap. The notices slide
    # in from the left with a cheer and slide back out.
    def notice_clip(name, y, coming_in):
        xs = ((0.0, -340.0), (0.3, 0.0)) if coming_in else ((0.0, 0.0), (0.3, -340.0))
        alpha = ((0.0, 0.0), (0.15, 1.0)) if coming_in else ((0.15, 1.0), (0.3, 0.0))
        c = {"name": name, "length": 0.3, "curves": [
            {"path": "", "property": "anchoredPosition", "ease": True,
             "keys": [{"t": t, "v": [x, y]} for t, x in xs]},
            {"path": "", "property": "alpha", "ease": False, "keys": [{"t": t, "v": [a]} for t, a in alpha]}]}
        if coming_in:
            c["events"] = [{"time": 0.01, "function": "PlayEffectSound"}]
        return c
    clips = [notice_clip("TranscendItemIn1", 680, True), notice_clip("TranscendItemIn2", 590, True),
             notice_clip("TranscendItemOut1", 680, False), notice_clip("TranscendItemOut2", 590, False)]
    t["Prefab/Run/TranscendItem"] = node("TranscendItem", components=[
        {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 0.5],
         "anchoredPosition": [-340, 680], "sizeDelta": [300, 72]},
        {"type": "Image", "sprite": "list_row", "color": [1, 1, 1, 0.92]},
        {"type": "Animation", "clips": clips},
        {"type": "EffectSound", "clip": "Transcend"},
        {"type": "TranscendItem", "headImgList": [f"avatar_{i}" for i in range(6)], "headImg": "HeadImg",
         "text": "Text", "anin": ".", "restoreTime": 90}], children=[
        node("HeadImg", components=[{"type": "RectTransform", "anchoredPosition": [-112, 0], "sizeDelta": [56, 56]},
                                    {"type": "Image", "sprite": "avatar_0"}]),
        node("Text", components=[{"type": "RectTransform", "anchoredPosition": [30, 0], "sizeDelta": [220, 60]},
                                 {"type": "Text", "text": "", "fontSize": 30, "color": [0.2, 0.2, 0.3, 1]}])])
    return t


# ---------------------------------------------------------------------------------------
# Output

def segment_files():
    files = {}
    for L, cfg in enumerate(LEVELS):
        rs = 24.0 + L
        for i in range(12):
            name = f"checkpoint{L}_StartRoad{i}"
            files[f"{SEG}/checkpoint{L}_StartRoad/{name}"] = segment(name, name, cfg, "start", 1 + i % 2, rs)
        for i in range(12):
            name = f"RoadPerfad{L}_{i}"
            files[f"{SEG}/Role_{L}/{name}"] = segment(name, f"Role_{L}/{name}", cfg, "regular", 1 + i % 2, rs)
    # The two places where a level's list repeats the previous level's name: a segment of
    # that name in the level's own folder, made at the level's difficulty.
    for L, prev in ((3, 2), (4, 3)):
        name = f"RoadPerfad{prev}_9"
        files[f"{SEG}/Role_{L}/{name}"] = segment(name, f"Role_{L}/{name}", LEVELS[L], "regular", 2, 24.0 + L)
    # Endless: a mix of everything, from gentle to hard.
    for r in range(1, 18):
        d = 2 + (r - 1) % 5
        cfg = dict(LEVELS[d])
        cfg["kinds"] = ALL_KINDS if r % 3 else cfg["kinds"] + ["riser"]
        files[f"{SEG}/Road/RoadPerfad{r}"] = segment(f"RoadPerfad{r}", f"Road/RoadPerfad{r}", cfg, "regular",
                                                      1 + r % 2, START_SPEED)
    for s in range(1, 7):
        files[f"{SEG}/StartRoad/StartRoadPerfad{s}"] = segment(f"StartRoadPerfad{s}", f"StartRoad/{s}", LEVELS[1],
                                                                "start", 1 + s % 2, 25.0)
    files[f"{SEG}/EndRoad"] = end_segment()
    return files


def skin_colours():
    with open(os.path.join(ROOT, "Textures", "skin_colors.json"), encoding="utf-8") as f:
        return [[round(c / 255, 4) for c in rgb] + [1] for rgb in json.load(f)]


# The follow camera's rest place under the ball's root. A jump lifts the ball about 8.3
# units (rise step 0.4, twice a frame, shrinking by 1.1 a second) and the camera by 0.3 of
# that; from here the whole jump stays below the HUD's top row and the score.
CAMERA_REST = (0, 4.2, -11.0)


def run_scene():
    """The run's part of the game scene: the ball, the rivals, the track builder, the pool
    owners, the colour themes and the profile's scene lists."""
    speed_line = lambda name, x: node(name, position=(x, 0.6, 6), rotation=(0, 180, 0), components=[
        {"type": "ParticleSystem", "startLifetime": 0.35, "startSpeed": 12, "startSize": 0.06, "rateOverTime": 30,
         "spread": 0.05, "loop": True, "playOnAwake": True, "simulationSpaceWorld": False,
         "material": "Materials/SpeedLine"}])
    streak_anim = lambda name, x, active=True: node(name, active=active, position=(x, 0.9, 3), components=[
        {"type": "Animator", "speed": 0.5}], children=[
        node("Streak", rotation=(90, 0, 0), scale=(0.05, 3, 1), components=[renderer(QUAD, "Streak")])])
    player = node("Player", position=(0, 0, -16), components=[
        {"type": "PlayerControl", "playerSpeed": whole(START_SPEED), "rotationSpeed": 20,
         "_speed": TUNE["kDragScale"], "border": whole(TUNE["kBorder"]),
         "jumpSpeed1": 0.4, "acceleration": 1.1, "IncreaseNum": int(TUNE["kBoostAdd"]),
         "DecelerationNum": TUNE["kBoostDecayPerFrame"], "shadow": "Player/Shadow",
         "Ball": "Player/Ball", "mCamera": "Player/Camera", "SiWang": "Player/SiWang",
         "xian_liuguang": "Player/Streaks", "guoguan": "Player/GuoGuan", "Tail": "Prefab/Run/Tail",
         "TailParent": "Player/TailParent",
         "suDuXian": ["Player/SpeedLines/Left", "Player/SpeedLines/Right"],
         "xianlist": ["Player/SpeedLines/Anim1", "Player/SpeedLines/Anim2", "Player/SpeedLines/Anim3"],
         "changeColour": {"ColorNum1": [colour(c) for c in ("#ffffff", "#ffd23f", "#7cf5ff", "#ff8fd1")],
                          "ColorNum2": [colour(c) for c in ("#ffd23f", "#ff6b6b", "#ffffff", "#b6f03c")],
                          "MaterialTwo": ["Materials/Stripe1", "Materials/Stripe2"]}},
        {"type": "Rigidbody"}], children=[
        node("Ball", scale=(0.8, 0.8, 0.8), components=[
            renderer(SPHERE, "Skins/skin_0"), {"type": "SphereCollider", "radius": 0.45, "isTrigger": True},
            {"type": "PlayerCollision"}]),
        node("Camera", position=CAMERA_REST, components=[
            {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 260,
             "backgroundColor": colour("#6ec6ff")},
            {"type": "FogWithDepthTexture", "curShader": "Rollrun/Luminosity"}]),
        burst("SiWang", "Burst1", 32, speed=5, size=0.3),
        node("Streaks", active=False, children=[
            node("L", position=(-1.6, 0.4, 2), rotation=(90, 0, 0), scale=(0.04, 4, 1),
                 components=[renderer(QUAD, "Streak")]),
            node("R", position=(1.6, 0.4, 2), rotation=(90, 0, 0), scale=(0.04, 4, 1),
                 components=[renderer(QUAD, "Streak")])]),
        node("GuoGuan", active=False, position=(0, 2.2, 7), components=[
            {"type": "TextMesh", "text": "过关!", "characterSize": 0.18, "fontSize": 64,
             "color": colour("#ffd23f")}]),
        node("TailParent"),
        # Under an airborne ball, on the floor (the ball's root runs 0.4 above it).
        node("Shadow", active=False, position=(0, -0.385, 0), scale=(0.75, 0.01, 0.75),
             components=[renderer(SPHERE, "Shadow")]),
        node("SpeedLines", children=[
            speed_line("Left", -1.8), speed_line("Right", 1.8),
            streak_anim("Anim1", -2.2), streak_anim("Anim2", 2.2), streak_anim("Anim3", 0, active=False)]),
    ])
    start_floor = node("StartFloor", position=(0, -0.4, 15), children=[
        node("Floor", position=(0, -0.2, 0), scale=(5, 0.4, 120), components=[renderer(BOX, "Floor1")]),
        node("HighWallL", position=(-2.75, 0.25, 0), scale=(0.5, 0.9, 120), components=[renderer(BOX, "HighWall")]),
        node("HighWallR", position=(2.75, 0.25, 0), scale=(0.5, 0.9, 120), components=[renderer(BOX, "HighWall")]),
        node("StartLine", position=(0, 0.02, -31), rotation=(90, 0, 0), scale=(5, 0.8, 1),
             components=[renderer(QUAD, "Finish")]),
    ])
    road = node("Road", components=[
        {"type": "Road", "endRoad": f"{SEG}/EndRoad", "Tiao": "Prefab/Run/JumpEffect",
         "MaxScoreObj": "Road/MaxScore", "MaxScoreText": "Road/MaxScore/Text"}], children=[
        node("MaxScore", active=False, children=[
            node("Line", position=(0, 0.02, 0), rotation=(90, 0, 0), scale=(5, 0.5, 1),
                 components=[renderer(QUAD, "BestLine")]),
            node("Text", position=(0, 1.2, 0), components=[
                {"type": "TextMesh", "text": "", "characterSize": 0.12, "fontSize": 56}])])])
    starters = [("Rival1", -1.2, -10), ("Rival2", 1.2, -4), ("Rival3", 0.0, 2)]
    ai = node("AIManager", components=[
        {"type": "AIManager", "aiTemplate": "Prefab/Run/Rival",
         "ais": [f"AIManager/{n}" for n, _, _ in starters], "_ais": [f"AIManager/{n}" for n, _, _ in starters]}],
        children=[rival(n, x, (0, 0, z), f"AIManager/{n}/") for n, x, z in starters])
    pools = [
        node("ItemPool", components=[{"type": "ItemPool", "itemPrefadList": ["Prefab/Run/Coin", "Prefab/Run/Pig"],
                                      "pigPercentage": 50, "goldPercentage": 50}]),
        node("SpeedPool", components=[{"type": "SpeedPool", "item": "Prefab/Run/SpeedEffect"}]),
        node("TranscendPool", components=[
            {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "sizeDelta": [0, 0]},
            {"type": "Canvas", "sortingOrder": 40},
            {"type": "TranscendPool", "item": "Prefab/Run/TranscendItem", "_x": 37,
             "str": ["超越!", "漂亮!", "太快了!", "追上了!", "势不可挡!", "再来一个!"]}]),
    ]
    sky = node("SkyColor", components=[
        {"type": "SkyColor",
         "SkyBgColor": [colour(c) for c in ("#6ec6ff", "#ffb38a", "#b49cff")],
         "MainCamera": "Player/Camera",
         "floorMaterial": ["Materials/Floor1", "Materials/Floor2"],
         "floorColor1": [colour(c) for c in ("#dfe8f5", "#fff0e0", "#ece6ff")],
         "floorColor2": [colour(c) for c in ("#7fa6d8", "#f0a070", "#9c86e8")],
         "highWallMaterial": "Materials/HighWall",
         "MaxScoreText": "Road/MaxScore/Text",
         "maxScoreMaterial": "Materials/BestLine",
         "MaxScoreTexture": ["Textures/World/best_line_light", "Textures/World/best_line_dark"]}])
    profile = node("ProfileSceneData", components=[
        {"type": "ProfileSceneData",
         "PlayerMaterial": [f"Materials/Skins/skin_{i}" for i in range(SKINS)],
         "TailMaterial": "Materials/Trail",
         "TailSprite": [f"Textures/Trails/trail_{i}" for i in range(SKINS)],
         "MaterialSiWang": ["Materials/Burst1", "Materials/Burst2"],
         "YuanTexture": skin_colours(),
         "AISpeedLoad": [22, 24, 26, 28, 30, 32, 34],
         "mTranscendNun": [10, 25, 45, 70, 100, 140, 190],
         "targetDayNumList": [10, 30, 60, 100]}])
    return node("Run", children=[player, start_floor, road, ai] + pools + [
        sky, node("ChangeColor", components=[{"type": "ChangeColor"}]), profile])


def all_files():
    out = {"Scenes/Game/Run.json": run_scene()}
    for path, data in materials().items():
        out[path + ".json"] = data
    for name, data in parts().items():
        out[f"{PARTS}/{name}.json"] = data
    for path, data in templates().items():
        out[path + ".json"] = data
    for path, data in segment_files().items():
        out[path + ".json"] = data
    return out


def rounded(v):
    if isinstance(v, float):
        return round(v, 3)
    if isinstance(v, list):
        return [rounded(x) for x in v]
    if isinstance(v, dict):
        return {k: rounded(x) for k, x in v.items()}
    return v


def dump(data):
    # One node per line keeps the files small and their diffs readable.
    return json.dumps(rounded(data), ensure_ascii=False, separators=(",", ":")).replace(',{"name"', ',\n{"name"').replace(
        ',{"prefab"', ',\n{"prefab"') + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--check", action="store_true", help="fail when the files under assets/ differ")
    args = ap.parse_args()
    bad = []
    for rel, data in sorted(all_files().items()):
        path = os.path.join(ROOT, rel)
        text = dump(data)
        if args.check:
            try:
                with open(path, encoding="utf-8") as f:
                    if f.read() != text:
                        bad.append(rel)
            except FileNotFoundError:
                bad.append(rel)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    if bad:
        print("out of date:", *bad[:20], sep="\n  ")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
