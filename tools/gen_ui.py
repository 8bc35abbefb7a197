#!/usr/bin/env python3
"""Writes the game scene's interface, assets/Scenes/Game/UI.json.

The whole interface is one prefab: the UI root (canvas, event system, UI controller,
dialog registry) and under it, in drawing order, the run HUD, the menu page, the other
dialog roots, the top bar, the bottom tab bar and the overlays. The UI controller's
DlgList holds the nine dialog roots in DlgId order; the hierarchy draws the HUD first so
that the result dialog and the revive offer cover it.

Layout is in the 720x1280 reference canvas, y up. Objects that game code moves by their
local position (the overtake counter, the tabs) are placed with a local "position" and
centred anchors, so the code's numbers are offsets from their parent's centre.

    python3 tools/gen_ui.py            # writes the file (it is committed)
    python3 tools/gen_ui.py --check    # fails if the committed file differs
"""
import argparse
import json
import math
import os
import sys

import ui_menu
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_rankset import LEVEL_NAMES, PLACE_COLOURS, with_sound  # noqa: E402

import ui_result

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "assets", "Scenes", "Game", "UI.json")

W, H = 720, 1280

# Palette: bright, friendly, readable on the sky-blue world.
WHITE = "#FFFFFF"
INK = "#2E3A6E"          # dark blue-violet text on light panels
INK_RGBA = [0x2E / 255, 0x3A / 255, 0x6E / 255, 1]
INK_SOFT = "#6B76A8"
OUTLINE = "#1F2C6BCC"    # outline of white text over the world
GOLD = "#FFD84A"
ORANGE = "#FF9A2E"
GREEN = "#4CD16A"
RED = "#FF5A5A"
DIM = "#0B1030B3"        # full-screen dimming behind modal panels

# Text anchors (engine TextAnchor)
UL, UC, UR, ML, MC, MR, LL, LC, LR = range(9)
SIMPLE, SLICED = 0, 1


# ---- building blocks ---------------------------------------------------------------

def rt(x=0, y=0, w=100, h=100, a=(0.5, 0.5), amax=None, p=(0.5, 0.5)):
    # Centred anchors and pivot are the engine's defaults and are left out.
    r = {"type": "RectTransform"}
    amax = amax or a
    if tuple(a) != (0.5, 0.5) or tuple(amax) != (0.5, 0.5):
        r["anchorMin"] = list(a)
        r["anchorMax"] = list(amax)
    if tuple(p) != (0.5, 0.5):
        r["pivot"] = list(p)
    if (x, y) != (0, 0):
        r["anchoredPosition"] = [num(x), num(y)]
    r["sizeDelta"] = [num(w), num(h)]
    return r


def num(v):
    v = round(v, 2)
    return int(v) if v == int(v) else v


def full(inset=0):
    return rt(0, 0, -2 * inset, -2 * inset, (0, 0), (1, 1))


def img(sprite, color=None, sliced=False, ray=False, preserve=False):
    c = {"type": "Image", "sprite": sprite, "raycastTarget": ray}
    if color:
        c["color"] = color
    if sliced:
        c["imageType"] = SLICED
    if preserve:
        c["preserveAspect"] = True
    return c


def txt(text, size=32, color=WHITE, bold=False, align=MC, outline=None):
    c = {"type": "Text", "text": text, "fontSize": size, "color": color, "alignment": align}
    if bold:
        c["fontStyle"] = 1
    if outline:
        c["outlineColor"] = outline
    return c


def node(name, comps, children=None, active=True, position=None, scale=None, rotation=None):
    n = {"name": name}
    if not active:
        n["active"] = False
    if position is not None:
        n["position"] = list(position) + [0] * (3 - len(position))
    if scale is not None:
        n["scale"] = list(scale)
    if rotation is not None:
        n["rotation"] = [0, 0, rotation]
    n["components"] = comps
    if children:
        n["children"] = children
    return n


def label(name, text, x, y, w, h, size=32, color=WHITE, bold=False, align=MC, outline=None, a=(0.5, 0.5), active=True):
    return node(name, [rt(x, y, w, h, a), txt(text, size, color, bold, align, outline)], active=active)


def picture(name, sprite, x, y, w, h, color=None, sliced=False, ray=False, a=(0.5, 0.5), active=True, preserve=False,
            children=None, rotation=None, extra=None):
    comps = [rt(x, y, w, h, a), img(sprite, color, sliced, ray, preserve)] + (extra or [])
    return node(name, comps, children, active=active, rotation=rotation)


def bind(target, method):
    return {"target": target, "method": method}


def button(name, x, y, w, h, sprite, text=None, icon=None, size=40, target=".", method="onBtnLisenter",
           a=(0.5, 0.5), active=True, sliced=True, text_color=WHITE, outline="#00000040", extra_children=None,
           on_down=None, inert=False, extra_comps=None, tint=None):
    """A tap target: its own picture catches the finger; an optional icon and label sit on it."""
    children = []
    if icon and text:
        children.append(picture("Icon", icon, -w / 2 + h * 0.55, 4, h * 0.62, h * 0.62, preserve=True))
        children.append(label("Label", text, h * 0.3, 4, w - h * 0.9, h, size, text_color, True, MC, outline))
    elif icon:
        children.append(picture("Icon", icon, 0, 2, h * 0.58, h * 0.58, preserve=True))
    elif text:
        children.append(label("Label", text, 0, 4, w - 24, h, size, text_color, True, MC, outline))
    children += extra_children or []
    b = {"type": "Button"}
    if not inert:
        b["onClick"] = [bind(target, method)]
    if on_down:
        b["onDown"] = [bind(target, on_down)]
    comps = [rt(x, y, w, h, a), img(sprite, tint, sliced, True), b] + (extra_comps or [])
    return node(name, comps, children, active=active)


def dim(name="Dim", color=DIM):
    # Catches every press behind a modal panel.
    return node(name, [full(), img("white", color, True, True)])


def clip(name, length, curves, events=None, loop=False):
    c = {"name": name, "length": length, "curves": curves}
    if events:
        c["events"] = events
    if loop:
        c["loop"] = True
    return c


def curve(prop, keys, path="", ease=True):
    return {"path": path, "property": prop, "ease": ease, "keys": [{"t": t, "v": v} for t, v in keys]}


def anim(clips, default=None, auto=False, unscaled=False):
    c = {"type": "Animation", "clips": clips}
    if default:
        c["clip"] = default
    if auto:
        c["playAutomatically"] = True
    if unscaled:
        c["unscaledTime"] = True
    return c


def pop_in(path="Panel", length=0.28):
    """A panel that springs in when its dialog opens (real time: it also plays when paused)."""
    return clip("PopIn", length, [
        curve("scale", [(0, [0.6, 0.6]), (length * 0.65, [1.06, 1.06]), (length, [1, 1])], path),
        curve("alpha", [(0, [0]), (length * 0.5, [1])], path),
    ])


def panel(name, w, h, title, children, y=0, header_sprite="panel_header"):
    """A white card with a ribbon title, centred on its dialog."""
    kids = [picture("Card", "panel", 0, 0, w, h, sliced=True, ray=True)]
    if title:
        kids.append(picture("Header", header_sprite, 0, h / 2 - 6, min(w - 40, 520), 104, sliced=True,
                            children=[label("Title", title, 0, 8, 440, 80, 44, WHITE, True, MC, "#7A3A00A0")]))
    kids += children
    return node(name, [rt(0, y, w, h), {"type": "CanvasGroup"}], kids)


def dialog(name, dlg_id, children, active=False, comps=None):
    c = [full()] + (comps if comps is not None else [{"type": "UIDlg", "id": dlg_id}])
    return node(name, c, children, active=active)


# ---- the run HUD ---------------------------------------------------------------------

def hud():
    counter = node("runMiAnim", [rt(0, 0, 300, 170),
                                 anim([
                                     clip("TranscendAnim", 0.32, [
                                         curve("scale", [(0, [1, 1]), (0.12, [1.55, 1.55]), (0.32, [1, 1])], "transcendText"),
                                         curve("color", [(0, INK_RGBA), (0.1, [1, 0.6, 0.1, 1]), (0.32, INK_RGBA)],
                                               "transcendText", ease=False),
                                     ]),
                                     clip("TranscendAnim2", 0.32, [
                                         curve("scale", [(0, [1, 1]), (0.12, [0.72, 0.72]), (0.32, [1, 1])], "transcendText"),
                                         curve("color", [(0, INK_RGBA), (0.1, [1, 0.35, 0.35, 1]), (0.32, INK_RGBA)],
                                               "transcendText", ease=False),
                                     ]),
                                 ])],
                   [
                       picture("Glow", "glow_soft", 0, 10, 320, 220, "#FFFFFFAA"),
                       label("transcendText", "0", 0, 18, 280, 120, 104, INK, True, MC),
                       label("Caption", "超越", 0, -56, 200, 44, 30, WHITE, True, MC, OUTLINE),
                       label("RunMi", "0M", 0, -92, 200, 34, 24, "#FFFFFFCC", False, MC, OUTLINE),
                   ], position=(-11, 420))
    # The counter's code-driven heights are offsets from this area's centre.
    counter_area = node("CounterArea", [rt(0, -130, 10, 10)], [counter])

    # Checkpoint progress: this level's name, the bar with the ball on it, the next level.
    bar_w = 330
    checkpoint = node("MaxScoreObj", [rt(0, 470, 520, 90)], [
        label("nowNum", "关卡1", -bar_w / 2 - 62, 8, 120, 40, 26, WHITE, True, MC, OUTLINE),
        node("slider", [rt(0, 8, bar_w, 34), {"type": "Slider", "interactable": False,
                                              "fillRect": "RunIngDlg/MaxScoreObj/slider/Fill Area/Fill",
                                              "handleRect": "RunIngDlg/MaxScoreObj/slider/Handle Area/PlayerMaterial"}], [
            picture("Background", "progress_back", 0, 0, bar_w, 34, sliced=True),
            node("Fill Area", [full(5)], [node("Fill", [rt(0, 0, 0, 0, (0, 0), (0, 1)),
                                                        img("progress_fill", None, True)])]),
            node("Handle Area", [full()], [picture("PlayerMaterial", "icon_ball", 0, 0, 52, 52, a=(0, 0.5))]),
        ]),
        label("nextNum", "关卡2", bar_w / 2 + 62, 8, 120, 40, 26, WHITE, True, MC, OUTLINE),
        label("MaxScoreSlider", "0M", 0, -32, 240, 34, 24, "#FFFFFFDD", False, MC, OUTLINE),
    ])

    endless = node("EndlessSliderObj", [rt(0, 470, 520, 90)], [
        picture("NowLvImg", "level_0", -bar_w / 2 - 50, 8, 76, 76, preserve=True),
        node("endlessSlider", [rt(0, 8, bar_w, 34), {"type": "Slider", "interactable": False,
                                                     "fillRect": "RunIngDlg/EndlessSliderObj/endlessSlider/Fill Area/Fill"}], [
            picture("Background", "progress_back", 0, 0, bar_w, 34, sliced=True),
            node("Fill Area", [full(5)], [node("Fill", [rt(0, 0, 0, 0, (0, 0), (0, 1)),
                                                        img("progress_fill", "#FFC94A", True)])]),
        ]),
        picture("NextLvImg", "level_1", bar_w / 2 + 50, 8, 76, 76, preserve=True),
        picture("PlayerMaterial2", "icon_ball", 0, -30, 40, 40, preserve=True),
    ], active=False)

    # The place among the rivals and today's gold pigs, one pill on each side.
    place = node("Place", [rt(-270, 370, 150, 64)], [
        picture("Bg", "panel_dark", 0, 0, 150, 64, "#FFFFFFCC", sliced=True),
        picture("Icon", "icon_crown", -46, 2, 46, 46, preserve=True),
        label("rankNumText", "1th", 18, 2, 96, 56, 32, WHITE, True, MC, OUTLINE),
    ])
    pigs = node("Pigs", [rt(270, 370, 150, 64)], [
        picture("Bg", "panel_dark", 0, 0, 150, 64, "#FFFFFFCC", sliced=True),
        picture("Icon", "icon_pig", -46, 2, 50, 50, preserve=True),
        label("pigNum", "0", 18, 2, 96, 56, 32, WHITE, True, MC, OUTLINE),
    ])

    # The speedometer: a dial, lit zones from slow to fast, the needle and the fire of the
    # top zone. The needle points left at 0 degrees and turns clockwise as the speed rises.
    # It sits small and opaque in the sky at the right, below the pig counter: the bottom of
    # the screen is the ball's and the lanes'.
    R = 78
    def arc_bars(name, a0, a1, colour, n, active=True, thick=14):
        bars = []
        for i in range(n):
            th = a0 + (a1 - a0) * (i + 0.5) / n
            x = -R * math.cos(math.radians(th))
            y = R * math.sin(math.radians(th))
            bars.append(picture("Bar%d" % i, "rounded_white", round(x, 1), round(y, 1),
                                round(2 * R * math.radians((a1 - a0) / n) * 0.78, 1), thick, colour,
                                sliced=True, rotation=round(90 - th, 1)))
        return node(name, [rt(0, 0, 10, 10)], bars, active=active)

    speed_logic = {"type": "SpeedInfo",
                   "typeList": ["icon_speed", "icon_star"], "typeList2": ["progress_back", "progress_fill"],
                   "typeImage": "RunIngDlg/speedInfo/typeImage", "typeImage2": "RunIngDlg/speedInfo/typeImage2",
                   "speedObj": "RunIngDlg/speedInfo/speedObj",
                   "speedIndexList": ["RunIngDlg/speedInfo/Zone%d" % i for i in range(4)],
                   "huoAnim": "RunIngDlg/speedInfo/huoAnim"}
    speed = node("speedInfo", [rt(272, 250, 240, 170), speed_logic], [
        picture("Dial", "circle_white", 0, -10, 220, 220, "#1B2560"),
        arc_bars("Track", 0, 180, "#FFFFFF40", 12),
        arc_bars("Zone0", 0, 37, "#6BE37A", 3),
        arc_bars("Zone1", 37, 79, "#C6F25A", 3, False),
        arc_bars("Zone2", 79, 124, "#FFC94A", 3, False),
        arc_bars("Zone3", 124, 180, "#FF5A4A", 4, False),
        node("huoAnim", [rt(R - 20, 30, 90, 90), img("glow_soft", "#FF7A2ACC"),
                         anim([clip("huoAnim", 0.6, [curve("scale", [(0, [0.8, 0.8]), (0.3, [1.2, 1.2]), (0.6, [0.8, 0.8])])],
                                    loop=True)], "huoAnim", auto=True)], active=False),
        node("speedObj", [rt(0, 0, 86, 12, p=(1, 0.5)), img("rounded_white", "#FF4A4A", True)],
             [picture("Tip", "circle_white", 0, 0, 16, 16, "#FFFFFF", a=(0, 0.5))], rotation=-10),
        picture("Hub", "circle_white", 0, 0, 30, 30, "#FFFFFF"),
        picture("typeImage", "icon_speed", 0, -40, 46, 46, preserve=True),
        picture("typeImage2", "progress_back", 0, -72, 84, 22, sliced=True),
    ], scale=(0.62, 0.62, 1))

    stop_btn = node("stopBtn", [rt(285, 575, 110, 110)], [
        button("StopBtn", 0, 0, 100, 100, "btn_round_blue", icon="icon_pause", target="RunIngDlg", sliced=False),
    ])

    # Pause: a card over the frozen run.
    pause = node("StopDlg", [full(), anim([pop_in()], "PopIn", auto=True, unscaled=True)], [
        dim(),
        panel("Panel", 560, 560, "暂停", [
            label("Hint", "休息一下，马上回来！", 0, 120, 480, 60, 34, INK, True),
            button("ContinueBtn", 0, 0, 400, 120, "btn_green", "继续游戏", "icon_play", 44, "RunIngDlg"),
            button("ExitBtn", 0, -150, 400, 120, "btn_orange", "返回主页", "icon_home", 44, "RunIngDlg"),
        ]),
    ], active=False)

    # Resume count-down: 3, 2, 1 on real time while the run stays frozen; its last event
    # ends the pause.
    def count_label(n):
        # A dark copy a little down and right reads as depth behind the gold digit.
        return node("Num%d" % n, [rt(0, 0, 400, 300)], [
            label("Shadow", str(n), 8, -10, 400, 300, 220, "#7A3A00CC", True),
            label("Digit", str(n), 0, 0, 400, 300, 220, GOLD, True),
        ], active=False)
    cd_curves = []
    for i, n in enumerate((3, 2, 1)):
        t0 = i * 1.0
        cd_curves.append(curve("active", [(0, [1 if i == 0 else 0]), (t0, [1]), (t0 + 0.999, [1]), (t0 + 1.0, [0])],
                               "Num%d" % n, ease=False))
        cd_curves.append(curve("scale", [(t0, [1.8, 1.8]), (t0 + 0.25, [1, 1]), (t0 + 0.8, [1, 1]), (t0 + 1.0, [0.6, 0.6])],
                               "Num%d" % n))
    countdown = node("CountDownAnim", [full(),
                                       anim([clip("CountDown", 3.0, cd_curves, [{"time": 3.0, "function": "Hide"}])],
                                            "CountDown", auto=True, unscaled=True),
                                       {"type": "CountDownAnim", "RunIngDlg": "RunIngDlg"}],
                     [picture("Shade", "white", 0, 0, W, H, "#0B103055"), count_label(3), count_label(2), count_label(1)], active=False)

    refs = {
        "type": "RunIngDlg", "id": 2,
        "RunMi": "RunIngDlg/CounterArea/runMiAnim/RunMi",
        "MaxScoreObj": "RunIngDlg/MaxScoreObj",
        "MaxScoreSlider": "RunIngDlg/MaxScoreObj/MaxScoreSlider",
        "slider": "RunIngDlg/MaxScoreObj/slider",
        "PlayerMaterial": "RunIngDlg/MaxScoreObj/slider/Handle Area/PlayerMaterial",
        "PlayerMaterial2": "RunIngDlg/EndlessSliderObj/PlayerMaterial2",
        "StopDlg": "RunIngDlg/StopDlg",
        "CountDownAnim": "RunIngDlg/CountDownAnim",
        "StopBtn": "RunIngDlg/stopBtn/StopBtn",
        "rankNumText": "RunIngDlg/Place/rankNumText",
        "transcendText": "RunIngDlg/CounterArea/runMiAnim/transcendText",
        "TranscendAnim": "RunIngDlg/CounterArea/runMiAnim",
        "runMiAnim": "RunIngDlg/CounterArea/runMiAnim",
        "SuccessControl": "ResultDlg/SuccessControl",
        "FailControl": "ResultDlg/FailControl",
        "endlessSliderObj": {
            "endlessSliderObj": "RunIngDlg/EndlessSliderObj",
            "endlessSlider": "RunIngDlg/EndlessSliderObj/endlessSlider",
            "NowLvImg": "RunIngDlg/EndlessSliderObj/NowLvImg",
            "NextLvImg": "RunIngDlg/EndlessSliderObj/NextLvImg",
            "LvSpriteList": ["level_%d" % i for i in range(7)],
        },
        "speedInfo": "RunIngDlg/speedInfo",
        "pigNum": "RunIngDlg/Pigs/pigNum",
        "nowNum": "RunIngDlg/MaxScoreObj/nowNum",
        "nextNum": "RunIngDlg/MaxScoreObj/nextNum",
        "stopBtn": "RunIngDlg/stopBtn",
    }
    return dialog("RunIngDlg", 2, [checkpoint, endless, counter_area, place, pigs, speed, stop_btn, pause, countdown],
                  comps=[refs])


# ---- the menu page -------------------------------------------------------------------

def main_dlg():
    pig_anim = anim([clip("PigImageAnim", 0.8, [curve("rotation", [(0, [0]), (0.2, [12]), (0.4, [-12]), (0.6, [8]), (0.8, [0])],
                                                      "Icon")], loop=True)])
    hb_anim = anim([clip("HongBaoAnim", 0.6, [curve("scale", [(0, [0.4, 0.4]), (0.4, [1.15, 1.15]), (0.6, [1, 1])],
                                                    "hongBaoAnim2")])])
    start_pulse = anim([clip("Pulse", 1.4, [curve("scale", [(0, [1, 1]), (0.7, [1.05, 1.05]), (1.4, [1, 1])])], loop=True)],
                       "Pulse", auto=True)
    refs = {
        "type": "MainDlg", "id": 0,
        "nowCheckpointNumText": "MainDlg/Level/nowCheckpointNumText",
        "pigNumDay": "MainDlg/PigInfoBtn/pigNumDay",
        "targetPigNumDay": "MainDlg/PigInfoBtn/targetPigNumDay",
        "pigImageAnim": "MainDlg/PigInfoBtn",
        "hongBaoAnim": "MainDlg/CountDown",
        "prompt": "MainDlg/PigInfoBtn/prompt",
        "hongBaoAnim2": "MainDlg/CountDown/CountDownBtn/hongBaoAnim2",
        "douyinBtn": "MainDlg/DouyinBtn",
        "rotateBg": "MainDlg/rotateBg",
        "commentBtn": "MainDlg/CommentBtn",
    }
    # The advert box's window on the menu (CountDownAdTime); the result screen has no box.
    box_timer = {"type": "CountDownAdTime", "box": "MainDlg/BoxImgBtn",
                 "countDownTimeMain": "MainDlg/BoxImgBtn/Timer/countDownTimeMain", "windowSeconds": 1800}
    # The red packet (CountDown): ready, or locked with the time left.
    red_packet = {"type": "CountDown", "CountDownBtn": "MainDlg/CountDown/CountDownBtn",
                  "Unlocked": "MainDlg/CountDown/CountDownBtn/Unlocked", "Lock": "MainDlg/CountDown/CountDownBtn/Lock",
                  "CountDownText": "MainDlg/CountDown/CountDownBtn/Lock/CountDownText"}
    return dialog("MainDlg", 0, [
        picture("rotateBg", "glow_rays", 0, -60, 900, 900, "#FFFFFF26"),
        picture("Logo", "logo", 0, 420, 560, 219, preserve=True),
        node("BestScore", [rt(0, 250, 420, 76)], [
            picture("Bg", "panel_dark", 0, 0, 420, 76, "#FFFFFFCC", sliced=True),
            picture("Icon", "icon_trophy", -160, 2, 60, 60, preserve=True),
            label("Caption", "最高纪录", -62, 2, 140, 60, 30, GOLD, True, MC, OUTLINE),
            label("maxScore", "0超越", 95, 2, 200, 60, 36, WHITE, True, MC, OUTLINE),
        ]),
        node("Level", [rt(0, 175, 260, 60)], [
            label("Caption", "第", -70, 0, 60, 60, 32, WHITE, True, MC, OUTLINE),
            label("nowCheckpointNumText", "1", 0, 0, 80, 60, 44, GOLD, True, MC, OUTLINE),
            label("Caption2", "关", 70, 0, 60, 60, 32, WHITE, True, MC, OUTLINE),
        ]),
        # The sky-colour control (its panel is ChangeLightBtn).
        with_sound(button("HelpBtn", 290, 575, 104, 104, "btn_round_yellow", sliced=False, extra_children=[
            picture("SkyClose", "icon_close", 0, 2, 58, 58, preserve=True, active=False),
            picture("SkyIcon", "icon_sun", 0, 2, 62, 62, preserve=True),
            label("Caption", "天空", 0, -68, 120, 36, 24, WHITE, True, MC, OUTLINE),
        ])),
        node("PigInfoBtn", [rt(-285, 90, 110, 110), img("btn_round_orange", None, False, True),
                            {"type": "Button", "onClick": [bind("MainDlg", "onBtnLisenter")]}, pig_anim], [
            picture("Icon", "icon_pig", 0, 4, 70, 70, preserve=True),
            label("pigNumDay", "0", -36, -72, 60, 36, 26, WHITE, True, MR, OUTLINE),
            label("Slash", "/", 0, -72, 16, 36, 26, WHITE, True, MC, OUTLINE),
            label("targetPigNumDay", "10", 36, -72, 60, 36, 26, GOLD, True, ML, OUTLINE),
            picture("prompt", "badge_dot", 40, 40, 30, 30, active=False),
        ]),
        node("CountDown", [rt(285, 90, 110, 110), hb_anim, red_packet], [
            node("CountDownBtn", [rt(0, 0, 110, 110), img("btn_round_red", None, False, True),
                                  {"type": "Button", "onClick": [bind("MainDlg/CountDown", "BtnClick")]}], [
                node("hongBaoAnim2", [rt(0, 4, 72, 72), anim([clip("HongBaoAnim2", 1.2, [
                    curve("rotation", [(0, [0]), (0.15, [10]), (0.3, [-10]), (0.45, [0]), (1.2, [0])])], loop=True)])], [
                    picture("Icon", "icon_redpacket", 0, 0, 72, 72, preserve=True)]),
                label("Unlocked", "领红包", 0, -72, 140, 36, 26, GOLD, True, MC, OUTLINE),
                node("Lock", [rt(0, -72, 150, 36)], [
                    label("CountDownText", "00:00:00", 0, 0, 150, 36, 24, WHITE, True, MC, OUTLINE)], active=False),
            ]),
        ]),
        button("BoxImgBtn", -285, -120, 104, 104, "btn_round_purple", icon="icon_gift", target="MainDlg", sliced=False,
               active=False, extra_children=[
                   node("Timer", [rt(0, -68, 120, 36)], [
                       label("countDownTimeMain", "30:00", 0, 0, 120, 36, 24, WHITE, True, MC, OUTLINE)]),
               ]),
        with_sound(button("StartBtn", 0, -110, 460, 150, "btn_green", "开始游戏", "icon_play", 56, extra_comps=[start_pulse])),
        button("CommentBtn", 285, -120, 96, 96, "btn_round_yellow", icon="icon_star", target="MainDlg", sliced=False,
               active=False, extra_children=[label("Caption", "好评", 0, -64, 120, 36, 24, WHITE, True, MC, OUTLINE)]),
        button("DouyinBtn", -290, 575, 96, 96, "btn_round_blue", icon="icon_video", target="MainDlg", sliced=False,
               active=False),
        guide_endless(),
    ], active=True, comps=[refs, box_timer])


# ---- later dialogs: their layout, inert for now ---------------------------------------------

def result_dlg():
    return ui_result.result_dlg()


def shop_dlg():
    # The shop's layout lives in its own module; it builds with this file's helpers.
    import sys
    import ui_shop
    return ui_shop.shop_dlg(sys.modules[__name__])


def setup_dlg():
    rows = []
    refs = {"type": "SetUpDlg", "id": 4}
    pairs = {"MusicBtn": "MusicImg", "SoundBtn": "SoundImg", "ShockBtn": "ShockImg", "ChangeSkyBtn": "ChangeSkyImg"}
    for i, (name, text, on_icon, off_icon, on_text, off_text) in enumerate([
            ("MusicBtn", "音乐", "icon_music", "icon_music_off", "开", "关"),
            ("SoundBtn", "音效", "icon_sound", "icon_sound_off", "开", "关"),
            ("ShockBtn", "震动", "icon_vibrate", "icon_vibrate_off", "开", "关"),
            ("ChangeSkyBtn", "天空", "icon_sun", "icon_moon", "白天", "夜晚")]):
        y = 215 - i * 115
        path = "SetUpDlg/Panel/Row%d/%s" % (i, name)
        refs[pairs[name]] = [path + "/On", path + "/Off"]
        # Entry 0 is state 0 (on, or the day sky), entry 1 state 1 (off, or the night sky).
        rows.append(node("Row%d" % i, [rt(0, y, 480, 100)], [
            picture("Bg", "panel_inner", 0, 0, 480, 100, sliced=True),
            label("Caption", text, -120, 0, 200, 80, 38, INK, True, ML),
            node(name, [rt(150, 0, 170, 84), img("rounded_white", "#00000000", True, True),
                        {"type": "Button", "onClick": [bind("SetUpDlg", "onBtnLisenter")]}], [
                picture("On", "btn_green", 0, 0, 170, 84, sliced=True, children=[
                    picture("Icon", on_icon, -42, 2, 54, 54, preserve=True),
                    label("Label", on_text, 28, 4, 90, 60, 32, WHITE, True, MC, "#00000040")]),
                picture("Off", "btn_grey", 0, 0, 170, 84, sliced=True, active=False, children=[
                    picture("Icon", off_icon, -42, 2, 54, 54, preserve=True),
                    label("Label", off_text, 28, 4, 90, 60, 32, WHITE, True, MC, "#00000040")]),
            ]),
        ]))
    return dialog("SetUpDlg", 4, [
        panel("Panel", 600, 760, "设置", rows + [
            button("HelpBtn", -130, -290, 240, 100, "btn_blue", "帮助", "icon_help", 36, target="SetUpDlg"),
            button("ResetBtn", 130, -290, 240, 100, "btn_grey", "重置", None, 36, target="SetUpDlg"),
        ], y=40),
    ], comps=[refs])


def rankings_dlg():
    base = "RankingsDlg/Panel/"
    avatars = ["avatar_%d" % i for i in range(6)]
    badges = ["level_%d" % i for i in range(7)]
    row_w = 560
    # The row template: copies go under a list's content, one per place, 56 units apart, so
    # the list's view shows ten places.
    t = base + "RankItem/"
    item = node("RankItem", [rt(0, 0, row_w, 52, (0.5, 1)), {"type": "CanvasGroup"},
                             {"type": "RankItem", "AvatarImage": avatars, "leveSprite": badges, "textColor": PLACE_COLOURS,
                              "RankIndex": t + "Place", "NickName": t + "Name", "Score": t + "Score",
                              "AvatarID": t + "Avatar", "Bg": t + "Bg", "leveImage": t + "Badge"}], [
        picture("Back", "list_row", 0, 0, row_w, 52, sliced=True),
        picture("Bg", "list_row_me", 0, 0, row_w, 52, sliced=True, active=False),
        label("Place", "1", -240, 0, 70, 48, 28, INK, True),
        picture("Badge", "level_0", -182, 0, 44, 44, preserve=True),
        picture("Avatar", "avatar_0", -128, 0, 46, 46, preserve=True),
        label("Name", "", 10, 0, 220, 48, 26, INK, True, ML),
        label("Score", "0超越", 200, 0, 150, 48, 26, INK, True, MR),
    ], active=False)

    def rank_list(name, content, active):
        return node(name, [rt(0, -145, row_w, 560),
                           {"type": "ScrollRect", "content": base + name + "/" + content, "horizontal": False,
                            "vertical": True}], [
            picture("View", "panel_inner", 0, 0, row_w + 20, 570, "#FFFFFF80", sliced=True, ray=True),
            node(content, [rt(0, 0, row_w, 0, (0.5, 1), p=(0.5, 1))]),
        ], active=active)

    def tab(name, text, x, on):
        return button(name, x, 185, 250, 70, "tab_off", target="RankingsDlg", text=text, size=30, text_color=INK,
                      outline=None, extra_children=[picture("On", "tab_on", 0, 0, 250, 70, sliced=True, active=on,
                                                            children=[label("Label", text, 0, 4, 220, 60, 30, INK, True)])])

    me = base + "Me/"
    refs = {"type": "RankingsDlg", "id": 5, "RankItem": base + "RankItem", "Content": base + "LocalList/Content",
            "AvatarImage": avatars, "leveSprite": badges, "myColo": ["#FFD84A", "#E6ECFF", "#FFB27A", "#FFFFFF"],
            "RankIndex": me + "Place", "NickName": me + "Name", "Score": me + "Score", "AvatarID": me + "Avatar",
            "leveImage": me + "LeveBtn/Badge", "LocalList": base + "LocalList", "WorldList": base + "WorldList",
            "WorldContent": base + "WorldList/WorldContent", "NoWorld": base + "WorldList/NoWorld",
            "LocalTabOn": base + "LocalTab/On", "WorldTabOn": base + "WorldTab/On", "rowSpacing": 56}
    world = rank_list("WorldList", "WorldContent", False)
    world["children"].append(label("NoWorld", "暂无世界排名", 0, 0, 480, 80, 34, INK_SOFT, True))
    return dialog("RankingsDlg", 5, [
        panel("Panel", 620, 925, "排行榜", [
            picture("Me", "list_row_me", 0, 310, 580, 110, sliced=True, children=[
                label("Place", "0", -240, 0, 80, 70, 40, GOLD, True, MC, OUTLINE),
                picture("Avatar", "avatar_0", -160, 0, 76, 76, preserve=True),
                label("Name", "", -5, 16, 220, 50, 30, WHITE, True, ML, OUTLINE),
                label("Score", "0超越", -5, -22, 220, 44, 28, WHITE, True, ML, OUTLINE),
                node("LeveBtn", [rt(220, 0, 96, 96), img("circle_white", "#FFFFFF40", False, True),
                                 {"type": "Button", "onClick": [bind("RankingsDlg", "LeveBtn")]}], [
                    picture("Badge", "level_0", 0, 4, 84, 84, preserve=True),
                    label("Caption", "等级", 0, -46, 96, 30, 22, WHITE, True, MC, OUTLINE),
                ]),
            ]),
            tab("LocalTab", "本地排行", -130, True),
            tab("WorldTab", "世界排行", 130, False),
            rank_list("LocalList", "Content", True),
            world,
            item,
        ], y=67),
    ], comps=[refs])


def help_dlg():
    lines = ["手指左右滑动，控制小球移动", "躲开障碍，踩上跳板飞越陷阱", "超越对手小球，刷新最高纪录", "收集钻石和金猪，解锁新皮肤"]
    return dialog("HelpDlg", 6, [
        dim(color="#0B103066"),  # over the settings when their help button opens it
        panel("Panel", 600, 700, "游戏帮助", [
            node("Lines", [rt(0, 40, 520, 400)], [
                node("Line%d" % i, [rt(0, 140 - i * 95, 520, 80)], [
                    picture("Dot", "icon_star", -230, 0, 44, 44, preserve=True),
                    label("Text", t, 20, 0, 440, 70, 30, INK, True, ML),
                ]) for i, t in enumerate(lines)]),
            button("CloseBtn", 0, -250, 300, 100, "btn_green", "知道了", None, 38, target="HelpDlg", method="BtnClose"),
        ], y=40),
    ], comps=[{"type": "HelpDlg", "id": 6}])


def pig_info_dlg():
    return ui_menu.pig_info_dlg()


# ---- the revive offer ------------------------------------------------------------------

def revive_dlg():
    ring_pulse = anim([clip("CountDown2", 0.5, [curve("scale", [(0, [1.25, 1.25]), (0.2, [0.95, 0.95]), (0.5, [1, 1])])])])
    return dialog("InSituReviveDlg", 7, [
        dim(),
        panel("Panel", 600, 760, "复活机会", [
            picture("Heart", "icon_heart", 0, 230, 110, 110, preserve=True),
            label("Hint", "观看视频，原地复活继续跑！", 0, 150, 520, 56, 32, INK, True),
            node("CountDownAnim", [rt(0, 10, 210, 210), ring_pulse], [
                picture("Ring", "circle_white", 0, 0, 210, 210, "#FF9A2E"),
                picture("Inner", "circle_white", 0, 0, 176, 176, WHITE),
                label("numText", "9", 0, 4, 170, 170, 110, "#FF7A1A", True),  # on white: no outline needed
            ]),
            button("AdRebornBtn", 0, -190, 440, 124, "btn_green", "免费复活", "icon_video", 46, "InSituReviveDlg"),
            button("CloseBtn", 0, -310, 300, 70, "rounded_white", "不了，谢谢", None, 30, "InSituReviveDlg",
                   active=False, text_color=INK_SOFT, outline=None, tint="#DCE2F5"),
        ]),
    ], comps=[{"type": "UIDlg", "id": 7},
              # The ball's contact handler lives in the run's part of the scene.
              {"type": "InSituReviveDlg", "playerCollision": "/Run/Player/Ball",
               "numText": "InSituReviveDlg/Panel/CountDownAnim/numText",
               "CountDownAnim": "InSituReviveDlg/Panel/CountDownAnim", "CloseBtn": "InSituReviveDlg/Panel/CloseBtn"},
              anim([pop_in()], "PopIn", auto=True, unscaled=True)])


# ---- tab bar, top bar, overlays ----------------------------------------------------------------

TABS = [("SetUpBtn", "设置", "icon_settings", -290), ("RoleSkinBtn", "皮肤", "icon_shop", -145),
        ("StartBtn", "无尽", None, 0), ("RankingsBtn", "排行", "icon_rank", 145), ("HelpBtn", "帮助", "icon_help", 290)]


def bottom():
    kids = [picture("Bg", "tabbar_bg", 0, -20, 760, 190, sliced=True, ray=True)]
    for name, text, icon, x in TABS:
        tog = {"type": "Toggle", "group": "Bottom", "onValueChanged": [bind(".", "OnToggleClick")], "pressedScale": 0.92}
        if name == "StartBtn":
            tog["isOn"] = True
            kids.append(node(name, [rt(0, 0, 170, 170), tog], [
                picture("Hit", "circle_white", 0, 0, 160, 160, "#FFFFFF00", ray=True),
                picture("lockBig", "tab_start_locked_big", 0, 30, 176, 176, active=False),
                picture("lockNormal", "tab_start_locked", 0, 14, 128, 128),
                picture("noLockBig", "tab_start_big", 0, 30, 176, 176, active=False),
                picture("noLockNormal", "tab_start", 0, 14, 128, 128, active=False),
                label("Label", text, 0, -66, 120, 34, 26, INK, True),
            ], position=(x, -20)))
        else:
            tog["graphic"] = "Bottom/%s/On" % name
            kids.append(node(name, [rt(0, 0, 136, 124), tog], [
                picture("Off", "tab_off", 0, 0, 128, 118, "#FFFFFF99", sliced=True, ray=True),
                picture("On", "tab_on", 0, 4, 132, 124, sliced=True, ray=True, active=False),
                picture("Icon", icon, 0, 12, 62, 62, preserve=True),
                label("Label", text, 0, -38, 120, 34, 24, INK, True),
            ], position=(x, -38)))
    kids.append(node("BackMainBtn", [rt(0, 0, 136, 124), img("tab_on", None, True, True),
                                     {"type": "Button", "onClick": [bind(".", "onBtnLisenter"), bind(".", "BtnSound")]}], [
        picture("Icon", "icon_home", 0, 12, 62, 62, preserve=True),
        label("Label", "主页", 0, -38, 120, 34, 24, INK, True),
    ], active=False, position=(-290, -38)))
    kids.append(node("ConformingBuyAmin", [rt(0, 0, 104, 56), img("badge_new"),
                                           anim([clip("Bounce", 0.9, [curve("position", [(0, [-145, 40]), (0.45, [-145, 54]),
                                                                                        (0.9, [-145, 40])])], loop=True)],
                                                "Bounce", auto=True)], active=False, position=(-145, 40)))
    bottom_anim = anim([clip("BottomAnim", 0.4, [curve("position", [(0, [0, -240]), (0.4, [0, 0])])])])
    return node("Bottom", [rt(0, 120, 0, 240, (0, 0), (1, 0)), {"type": "ToggleGroup", "allowSwitchOff": False},
                           bottom_anim], kids)


def top_bar():
    return node("TopBar", [full()], [
        node("DiamondsPill", [rt(250, -58, 220, 68, (0, 1))], [
            picture("Bg", "panel_dark", 0, 0, 220, 68, "#FFFFFFD0", sliced=True),
            picture("Icon", "icon_diamond", -82, 2, 64, 64, preserve=True),
            label("DiamondsText", "0", 22, 2, 150, 60, 36, WHITE, True, MC, OUTLINE),
            picture("Plus", "icon_plus", 92, 0, 40, 40, preserve=True),
        ]),
        with_sound(button("allBackMainBtn", 58, -58, 88, 88, "btn_back", a=(0, 1), method="AllBackMainBtn", sliced=False,
                          active=False)),
    ])


SKY = ["#5EC8F2", "#FF9A5A", "#FF7EB6", "#9B7BFF", "#3FD6B5", "#8EDB5A", "#FFD34D", "#2B2F5A"]


def sky_panel():
    swatches = []
    for i, colour in enumerate(SKY):
        x = -150 + (i % 4) * 100
        y = 30 - (i // 4) * 100
        swatches.append(node("LightBtn%d" % i, [rt(x, y, 86, 86),
                                                 {"type": "Toggle", "group": "ChangeLightBtn/Panel/Swatches",
                                                  "graphic": "ChangeLightBtn/Panel/Swatches/LightBtn%d/Ring" % i,
                                                  "onValueChanged": [bind(".", "OnToggleChangeLight")]}], [
            picture("Swatch", "swatch", 0, 0, 76, 76, colour, ray=True),
            picture("Ring", "swatch_ring", 0, 0, 86, 86, active=False),
        ]))
    return node("ChangeLightBtn", [full()], [
        node("Panel", [rt(115, 330, 460, 300), anim([pop_in("", 0.22)], "PopIn", auto=True, unscaled=True)], [
            picture("Card", "panel", 0, 0, 460, 300, sliced=True, ray=True),
            label("Title", "天空颜色", 0, 104, 400, 60, 36, INK, True),
            node("Swatches", [rt(0, 0, 420, 220), {"type": "ToggleGroup", "allowSwitchOff": False}], swatches),
        ]),
    ], active=False)


def guide_endless():
    # On the menu page: it hides with the menu, so it never stays over a run.
    guide = {"type": "GuideEndlessDlg", "lockBigAnim": "MainDlg/GuideEndlessDlg/Bubble/lockBigAnim",
             "noLockBigAinim": "MainDlg/GuideEndlessDlg/Bubble/noLockBigAinim"}
    return node("GuideEndlessDlg", [full(), guide], [
        node("Bubble", [rt(0, -300, 440, 150)], [
            picture("Card", "panel", 0, 0, 440, 150, sliced=True),
            label("Text", "无尽模式已解锁！", 40, 20, 320, 60, 36, INK, True),
            label("Text2", "点击下方按钮开始挑战", 40, -30, 320, 44, 26, INK_SOFT, True),
            node("lockBigAnim", [rt(-160, 0, 100, 100), img("tab_start_locked", None, False, False, True),
                                 anim([clip("LockBigAnim", 0.6, [curve("rotation", [(0, [0]), (0.1, [15]), (0.2, [-15]),
                                                                                   (0.3, [10]), (0.4, [-10]), (0.6, [0])]),
                                                                 curve("scale", [(0.4, [1, 1]), (0.6, [1.3, 1.3])])])])]),
            node("noLockBigAinim", [rt(-160, 0, 100, 100), img("tab_start", None, False, False, True),
                                    anim([clip("noLockBigAinim", 1.0, [curve("scale", [(0, [1, 1]), (0.5, [1.15, 1.15]),
                                                                                      (1.0, [1, 1])])], loop=True)])],
                 active=False),
            button("EndlessBtn", 0, -105, 240, 80, "btn_green", "开始", None, 34, target="MainDlg/GuideEndlessDlg",
                   method="EndlessBtn"),
        ]),
    ], active=False)


def first_help():
    finger = anim([clip("Swipe", 1.6, [curve("position", [(0, [-120, -120]), (0.8, [120, -120]), (1.6, [-120, -120])], "Finger")],
                        loop=True)], "Swipe", auto=True)
    return node("FirstHelp", [full(), finger], [
        dim(color="#0B103099"),
        picture("Finger", "finger", 0, 0, 150, 150, preserve=True),
        label("Text", "左右滑动手指，控制小球躲避障碍", 0, 80, 640, 70, 38, WHITE, True, MC, OUTLINE),
        button("CloseBtn", 0, -330, 320, 110, "btn_green", "开始玩吧", None, 42, target="HelpDlg",
               method="FirstHelpClose"),
    ], active=False)


def login_dlg():
    return ui_menu.login_dlg()


def small_popup(name, title, text, icon, buttons=None, active=False, comps=None):
    kids = [picture("Icon", icon, 0, 90, 150, 150, preserve=True),
            label("Text", text, 0, -40, 480, 80, 36, INK, True)]
    kids += buttons or [button("CloseBtn", 0, -170, 300, 100, "btn_green", "好的", None, 40, method="ClosePanel")]
    return node(name, [full(), anim([pop_in()], "PopIn", auto=True, unscaled=True)] + (comps or []),
                [dim(), panel("Panel", 560, 560, title, kids)], active=active)


def toast(name, text):
    return node(name, [full()], [
        node("Panel", [rt(0, 200, 480, 100), anim([clip("Toast", 1.6, [curve("alpha", [(0, [0]), (0.2, [1]), (1.3, [1]), (1.6, [0])]),
                                                                       ])],
                                                  "Toast", auto=True), {"type": "CanvasGroup"}], [
            picture("Bg", "panel_dark", 0, 0, 480, 100, "#000000B0", sliced=True),
            label("mTextName", text, 0, 0, 440, 80, 34, WHITE, True),
        ]),
    ], active=False)


def level_card():
    base = "LeveInfoDlg/Panel/"
    rows = []
    for i, name in enumerate(LEVEL_NAMES):
        y = 20 - i * 62
        rows.append(node("Lv%d" % i, [rt(0, y, 500, 56)], [
            picture("Cur", "list_row_me", 0, 0, 500, 56, sliced=True, active=False),
            picture("Badge", "level_%d" % i, -210, 0, 48, 48, preserve=True),
            label("Name", name, -120, 0, 120, 50, 28, INK, True, ML),
            label("Num", "", 130, 0, 260, 50, 26, INK_SOFT, True, MR),
        ]))
    refs = {"type": "LeveInfoDlg", "head": base + "Head", "Name": base + "Name", "leve": base + "leve",
            "leveImage": base + "leveImage", "LvScore": base + "LvScore", "LvSlider": base + "LvSlider",
            "lvImageList": ["level_%d" % i for i in range(7)], "headImageList": ["avatar_%d" % i for i in range(6)],
            "NumList": [base + "Levels/Lv%d/Num" % i for i in range(7)],
            "currentMarks": [base + "Levels/Lv%d/Cur" % i for i in range(7)]}
    return node("LeveInfoDlg", [full(), anim([pop_in()], "PopIn", auto=True, unscaled=True), refs], [
        dim(),
        panel("Panel", 600, 1000, "我的等级", [
            picture("Head", "avatar_0", -190, 340, 110, 110, preserve=True),
            label("Name", "", 20, 370, 300, 50, 34, INK, True, ML),
            picture("leveImage", "level_0", 200, 330, 110, 110, preserve=True),
            label("leve", "", 20, 320, 300, 50, 32, "#E8A200", True, ML),
            node("LvSlider", [rt(-20, 250, 400, 30), {"type": "Slider", "interactable": False,
                                                      "fillRect": base + "LvSlider/Fill Area/Fill"}], [
                picture("Background", "progress_back", 0, 0, 400, 30, sliced=True),
                node("Fill Area", [full(4)], [node("Fill", [rt(0, 0, 0, 0, (0, 0), (0, 1)), img("progress_fill", None, True)])]),
            ]),
            label("LvScore", "(0/10)", 230, 250, 160, 40, 26, INK_SOFT, True),
            label("Hint", "超越越多，等级越高", 0, 185, 480, 44, 28, INK_SOFT, True),
            node("Levels", [rt(0, 0, 500, 440)], rows),
            button("CloseBtn", 0, -420, 300, 96, "btn_green", "知道了", None, 38, target="LeveInfoDlg", method="CloseBtn"),
        ]),
    ], active=False)


def more_games():
    games = []
    for i in range(4):
        x = -120 + (i % 2) * 240
        y = 90 - (i // 2) * 170
        games.append(button("GameBtn%d" % i, x, y, 200, 150, "panel_card", target="MoreGame", method="MoreGameBtnClick",
                            extra_children=[picture("Icon", "icon_ball", 0, 12, 90, 90, preserve=True),
                                            label("Label", "游戏%d" % (i + 1), 0, -52, 180, 40, 26, INK, True)]))
    games.append(button("CloseBtn", 240, 250, 84, 84, "btn_close", method="ClosePanel", sliced=False))
    return node("MoreGame", [full(), anim([pop_in()], "PopIn", auto=True, unscaled=True),
                             {"type": "MoreGame", "urlList": ["", "", "", ""]}],
                [dim(), panel("Panel", 560, 620, "更多游戏", games)], active=False)


def overlays():
    return [
        level_card(),
        ui_result.show_lv_add_dlg(),
        small_popup("douYinTiShiObj", "小提示", "关注我们，获取更多福利", "icon_video", [
            button("CloseBtn", 0, -170, 300, 100, "btn_green", "好的", None, 40, target="douYinTiShiObj",
                   method="CloseBtn")], comps=[{"type": "DouYinTiShi"}]),
        ui_menu.countdown_ad(),
        ui_menu.comment_dlg(),
        small_popup("ExitGame", "退出游戏", "确定要退出游戏吗？", "icon_heart", [
            button("CloseBtn", -130, -170, 230, 100, "btn_green", "再玩会", None, 38, target="ExitGame"),
            button("ExitGameBtn", 130, -170, 230, 100, "btn_red", "退出", None, 38, target="ExitGame")],
            comps=[{"type": "ExitGame"}]),
        more_games(),
        ui_result.popups(),
        label("objFPS", "60", 0, -20, 140, 40, 24, WHITE, False, MC, OUTLINE, a=(0.5, 1), active=False),
    ]


# ---- the UI root ------------------------------------------------------------------------

DLG_ORDER = ["MainDlg", "ResultDlg", "RunIngDlg", "ShopDlg", "SetUpDlg", "RankingsDlg", "HelpDlg", "InSituReviveDlg",
             "PigInfoDlg"]


def ui_root():
    controller = {
        "type": "UI",
        "Bottom": "Bottom",
        "DlgList": DLG_ORDER,
        "maxScore": "MainDlg/BestScore/maxScore",
        "DiamondsText": "TopBar/DiamondsPill/DiamondsText",
        "NotDiamonds": "Popups/NotDiamonds",
        "LoginEveryDayDlg": "LoginEveryDayDlg",
        "BottomToggleList": ["Bottom/" + t[0] for t in TABS],
        "BottomToggleList2": ["Bottom/" + t[0] for t in TABS] + ["Bottom/BackMainBtn"],
        "FirstHelp": "FirstHelp",
        "ShowNewInfo": "Popups/ShowNewInfo",
        "ExitGame": "ExitGame",
        "BottomList": ["Bottom/" + t[0] for t in TABS],
        "ChangeSkyImg": ["MainDlg/HelpBtn/SkyClose", "MainDlg/HelpBtn/SkyIcon"],
        "SetUpBtn": "Bottom/SetUpBtn",
        "BackMainBtn": "Bottom/BackMainBtn",
        "LeveInfoDlg": "LeveInfoDlg",
        "ShowLvAddDlg": "ShowLvAddDlg",
        "ChangeLightBtn": "ChangeLightBtn",
        "ChangeLightBtnToggle": ["ChangeLightBtn/Panel/Swatches/LightBtn%d" % i for i in range(8)],
        "lockBig": "Bottom/StartBtn/lockBig",
        "lockNormal": "Bottom/StartBtn/lockNormal",
        "noLockBig": "Bottom/StartBtn/noLockBig",
        "noLockNormal": "Bottom/StartBtn/noLockNormal",
        "GuideEndlessDlg": "MainDlg/GuideEndlessDlg",
        # One image per tab: the settings, rankings and help pages switch theirs off.
        "BottomList3": ["Bottom/SetUpBtn/Off", "Bottom/RankingsBtn/Off", "Bottom/HelpBtn/Off", "Bottom/RoleSkinBtn/Off",
                        "Bottom/StartBtn/Hit"],
        "allBackMainBtn": "TopBar/allBackMainBtn",
        "douYinTiShiObj": "douYinTiShiObj",
        "ConformingBuyAmin": "Bottom/ConformingBuyAmin",
        "countDownAd": "countDownAd",
        "showDouble": "Popups/showDouble",
        "objFPS": "objFPS",
        "commentDlg": "commentDlg",
        "StotDlg": "RunIngDlg/StopDlg",
    }
    mount = {"type": "UIMount", "dlgs": DLG_ORDER}
    closer = {"type": "PanelCloser"}
    children = [hud(), main_dlg(), result_dlg(), shop_dlg(), setup_dlg(), rankings_dlg(), help_dlg(), pig_info_dlg(),
                top_bar(), ui_result.fly_ins(), bottom(), sky_panel(), revive_dlg(), first_help(), login_dlg()] + overlays()
    return node("UI", [{"type": "Canvas", "sortingOrder": 10}, {"type": "RectTransform"}, {"type": "EventSystem"},
                       controller, mount, closer], children)


# ---- output ---------------------------------------------------------------------------

def compact(o, indent=0):
    """JSON with short lists and small objects on one line, so the file reads like a layout."""
    pad = "  " * indent
    if isinstance(o, dict):
        flat = json.dumps(o, ensure_ascii=False)
        if len(flat) <= 150 and "children" not in o and "clips" not in o:
            return flat
        items = [pad + "  " + json.dumps(k, ensure_ascii=False) + ": " + compact(v, indent + 1) for k, v in o.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(o, list):
        flat = json.dumps(o, ensure_ascii=False)
        if len(flat) <= 150:
            return flat
        items = [pad + "  " + compact(v, indent + 1) for v in o]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return json.dumps(o, ensure_ascii=False)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--check", action="store_true", help="fail when the committed file differs")
    args = ap.parse_args(argv)
    text = compact(ui_root()) + "\n"
    rel = os.path.relpath(OUT, ROOT)
    if args.check:
        try:
            with open(OUT, encoding="utf-8") as f:
                same = f.read() == text
        except FileNotFoundError:
            same = False
        stale = ([rel] if not same else []) + ui_result.write_prefabs(compact, check=True)
        if stale:
            print("out of date:", *stale)
            return 1
        return 0
    with open(OUT, "w", encoding="utf-8") as f:
        f.write(text)
    print("wrote", rel)
    ui_result.write_prefabs(compact)
    return 0


if __name__ == "__main__":
    sys.exit(main())
