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

Run: python3 tools/gen_ui.py  (no arguments; the output is committed)
"""
import json
import math
import os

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
        button("HelpBtn", 290, 575, 104, 104, "btn_round_yellow", sliced=False, extra_children=[
            picture("SkyClose", "icon_close", 0, 2, 58, 58, preserve=True, active=False),
            picture("SkyIcon", "icon_sun", 0, 2, 62, 62, preserve=True),
            label("Caption", "天空", 0, -68, 120, 36, 24, WHITE, True, MC, OUTLINE),
        ]),
        node("PigInfoBtn", [rt(-285, 90, 110, 110), img("btn_round_orange", None, False, True), {"type": "Button"},
                            pig_anim], [
            picture("Icon", "icon_pig", 0, 4, 70, 70, preserve=True),
            label("pigNumDay", "0", -36, -72, 60, 36, 26, WHITE, True, MR, OUTLINE),
            label("Slash", "/", 0, -72, 16, 36, 26, WHITE, True, MC, OUTLINE),
            label("targetPigNumDay", "10", 36, -72, 60, 36, 26, GOLD, True, ML, OUTLINE),
            picture("prompt", "badge_dot", 40, 40, 30, 30, active=False),
        ]),
        node("BoxImgBtn", [rt(285, 90, 110, 110), img("btn_round_red", None, False, True), {"type": "Button"}, hb_anim], [
            node("hongBaoAnim2", [rt(0, 4, 72, 72), anim([clip("HongBaoAnim2", 1.2, [
                curve("rotation", [(0, [0]), (0.15, [10]), (0.3, [-10]), (0.45, [0]), (1.2, [0])])], loop=True)])], [
                picture("Icon", "icon_redpacket", 0, 0, 72, 72, preserve=True)]),
            label("Caption", "红包", 0, -72, 120, 36, 26, WHITE, True, MC, OUTLINE),
        ]),
        button("StartBtn", 0, -110, 460, 150, "btn_green", "开始游戏", "icon_play", 56, extra_comps=[start_pulse]),
        picture("commentBtn", "btn_round_purple", -285, -120, 96, 96, active=False,
                children=[picture("Icon", "icon_star", 0, 2, 56, 56, preserve=True)]),
        picture("douyinBtn", "btn_round_blue", 285, -120, 96, 96, active=False,
                children=[picture("Icon", "icon_video", 0, 2, 56, 56, preserve=True)]),
    ], active=True)


# ---- later dialogs: their layout, inert for now ---------------------------------------------

def result_dlg():
    def control(name, title, colour, active):
        return node(name, [full()], [
            panel("Panel", 600, 700, title, [
                picture("Star", "icon_star", 0, 190, 120, 120, colour, preserve=True),
                label("ScoreCaption", "本局超越", 0, 92, 400, 50, 34, INK_SOFT, True),
                label("Score", "0", 0, 20, 400, 100, 88, INK, True),
                node("Diamonds", [rt(0, -72, 300, 70)], [
                    picture("Icon", "icon_diamond", -70, 0, 60, 60, preserve=True),
                    label("Num", "+0", 30, 0, 160, 60, 40, "#3A7BFF", True, ML),
                ]),
                button("BackMainBtn", -130, -220, 240, 110, "btn_orange", "主页", "icon_home", 38),
                button("AgainBtn", 130, -220, 240, 110, "btn_green", "再来", "icon_play", 38, inert=True),
            ]),
        ], active=active)
    return dialog("ResultDlg", 1, [
        dim(),
        control("FailControl", "本局结束", "#FFB84A", True),
        control("SuccessControl", "闯关成功", GOLD, False),
    ], comps=[{"type": "UIDlg", "id": 1}, anim([pop_in("FailControl/Panel")], "PopIn", auto=True)])


def shop_dlg():
    cards = []
    for i in range(12):
        cx = -205 + (i % 3) * 205
        cy = 250 - (i // 3) * 190
        cards.append(picture("Card%d" % i, "panel_card_selected" if i == 0 else "panel_card", cx, cy, 180, 176, sliced=True,
                             children=[picture("Ball", "icon_ball", 0, 12, 110, 110, preserve=True),
                                       picture("Lock", "icon_lock", 52, -56, 44, 44, preserve=True, active=i > 3)]))
    return dialog("ShopDlg", 3, [
        picture("Bg", "bg_shop", 0, 0, W, H),
        label("Title", "皮肤商店", 0, 520, 500, 90, 56, WHITE, True, MC, OUTLINE),
        picture("Showcase", "glow_soft", 0, 330, 300, 160, "#FFFFFF66",
                children=[picture("Ball", "icon_ball", 0, 0, 140, 140, preserve=True)]),
        node("Pages", [rt(0, -90, 640, 800), {"type": "ScrollRect", "content": "ShopDlg/Pages/Content", "horizontal": True,
                                              "pageCount": 7}], [
            node("Content", [rt(0, 0, 640, 800)], cards),
        ]),
        node("PageList", [rt(0, -500, 300, 30)], [picture("Dot%d" % i, "page_dot_on" if i == 0 else "page_dot_off",
                                                          -120 + i * 40, 0, 24, 24) for i in range(7)]),
        button("PayBtn", 0, -575, 420, 120, "btn_yellow", "400 随机解锁", "icon_diamond", 38, inert=True, text_color=INK,
               outline=None),
        button("BackBtn", -300, 560, 96, 96, "btn_back", target=".", method="AllBackMainBtn", sliced=False),
    ])


def setup_dlg():
    rows = []
    for i, (name, text, on_icon, off_icon) in enumerate([("MusicBtn", "音乐", "icon_music", "icon_music_off"),
                                                          ("SoundBtn", "音效", "icon_sound", "icon_sound_off"),
                                                          ("ShockBtn", "震动", "icon_vibrate", "icon_vibrate_off"),
                                                          ("ChangeSkyBtn", "天空", "icon_sun", "icon_moon")]):
        y = 215 - i * 115
        rows.append(node("Row%d" % i, [rt(0, y, 480, 100)], [
            picture("Bg", "panel_inner", 0, 0, 480, 100, sliced=True),
            label("Caption", text, -120, 0, 200, 80, 38, INK, True, ML),
            node(name, [rt(150, 0, 150, 84), img("btn_green", None, True, True), {"type": "Button"}], [
                picture("On", on_icon, 0, 2, 58, 58, preserve=True),
                picture("Off", off_icon, 0, 2, 58, 58, preserve=True, active=False),
            ]),
        ]))
    return dialog("SetUpDlg", 4, [
        panel("Panel", 600, 760, "设置", rows + [
            button("HelpBtn", -130, -290, 240, 100, "btn_blue", "帮助", "icon_help", 36, inert=True),
            button("ResetBtn", 130, -290, 240, 100, "btn_grey", "重置", None, 36, inert=True),
        ], y=40),
    ])


def rankings_dlg():
    rows = []
    for i in range(6):
        rows.append(picture("Row%d" % i, "list_row", 0, 225 - i * 92, 540, 84, sliced=True, children=[
            picture("Rank", "rank_%d" % (i + 1) if i < 3 else "circle_white", -225, 0, 60, 60,
                    None if i < 3 else "#C9D2F2", preserve=True),
            label("Place", "" if i < 3 else str(i + 1), -225, 0, 60, 60, 30, INK, True),
            picture("Avatar", "avatar_%d" % (i % 6), -150, 0, 64, 64, preserve=True),
            label("Name", "玩家%d" % (i + 1), -10, 0, 200, 60, 30, INK, True, ML),
            label("Score", "0超越", 190, 0, 150, 60, 28, INK_SOFT, True, MR),
        ]))
    return dialog("RankingsDlg", 5, [
        panel("Panel", 620, 920, "排行榜", [
            picture("Me", "list_row_me", 0, 310, 560, 100, sliced=True, children=[
                picture("Avatar", "avatar_0", -200, 0, 72, 72, preserve=True),
                label("Name", "我", -40, 0, 220, 60, 32, WHITE, True, ML),
                label("Place", "第1名", 180, 0, 160, 60, 32, GOLD, True, MR),
            ]),
            node("List", [rt(0, -80, 560, 560), {"type": "ScrollRect", "content": "RankingsDlg/Panel/List/Content",
                                                  "horizontal": False, "vertical": True}], [
                node("Content", [rt(0, 0, 560, 560)], rows),
            ]),
        ], y=40),
    ])


def help_dlg():
    lines = ["手指左右滑动，控制小球移动", "躲开障碍，踩上跳板飞越陷阱", "超越对手小球，刷新最高纪录", "收集钻石和金猪，解锁新皮肤"]
    return dialog("HelpDlg", 6, [
        panel("Panel", 600, 700, "游戏帮助", [
            node("Lines", [rt(0, 40, 520, 400)], [
                node("Line%d" % i, [rt(0, 140 - i * 95, 520, 80)], [
                    picture("Dot", "icon_star", -230, 0, 44, 44, preserve=True),
                    label("Text", t, 20, 0, 440, 70, 30, INK, True, ML),
                ]) for i, t in enumerate(lines)]),
            button("CloseBtn", 0, -250, 300, 100, "btn_green", "知道了", None, 38, inert=True),
        ], y=40),
    ])


def pig_info_dlg():
    return dialog("PigInfoDlg", 8, [
        dim(),
        panel("Panel", 600, 720, "金猪存钱罐", [
            picture("Pig", "icon_pig", 0, 140, 200, 200, preserve=True),
            label("Today", "今日金猪 0/10", 0, 0, 480, 60, 36, INK, True),
            label("Week", "本周金猪 0/1000", 0, -70, 480, 60, 32, INK_SOFT, True),
            button("CloseBtn", 0, -230, 300, 100, "btn_orange", "返回", None, 38, method="AllBackMainBtn"),
        ]),
    ])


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
                                     {"type": "Button", "onClick": [bind(".", "onBtnLisenter")]}], [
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
        button("allBackMainBtn", 58, -58, 88, 88, "btn_back", a=(0, 1), method="AllBackMainBtn", sliced=False,
               active=False),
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
    return node("GuideEndlessDlg", [full()], [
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
            button("EndlessBtn", 0, -105, 240, 80, "btn_green", "开始", None, 34, inert=True),
        ]),
    ], active=False)


def first_help():
    finger = anim([clip("Swipe", 1.6, [curve("position", [(0, [-120, -120]), (0.8, [120, -120]), (1.6, [-120, -120])], "Finger")],
                        loop=True)], "Swipe", auto=True)
    return node("FirstHelp", [full(), finger], [
        dim(color="#0B103099"),
        picture("Finger", "finger", 0, 0, 150, 150, preserve=True),
        label("Text", "左右滑动手指，控制小球躲避障碍", 0, 80, 640, 70, 38, WHITE, True, MC, OUTLINE),
        button("CloseBtn", 0, -330, 320, 110, "btn_green", "开始玩吧", None, 42, method="ClosePanel"),
    ], active=False)


def login_dlg():
    cards = []
    for d in range(7):
        if d < 6:
            x = -190 + (d % 3) * 190
            y = 190 - (d // 3) * 200
            w = 170
        else:
            x, y, w = 0, -210, 540
        cards.append(picture("Day%d" % d, "panel_card", x, y, w, 180, sliced=True, children=[
            label("Day", "第%d天" % (d + 1), 0, 58, 160, 44, 28, INK, True),
            picture("Icon", "icon_gift" if d == 6 else "icon_diamond", 0, -4, 80, 80, preserve=True),
            label("Num", "大礼包" if d == 6 else "+%d" % (50 * (d + 1)), 0, -62, 160, 40, 26, "#3A7BFF", True),
        ]))
    return node("LoginEveryDayDlg", [full(), anim([pop_in()], "PopIn", auto=True, unscaled=True)], [
        dim(),
        panel("Panel", 640, 900, "每日签到", cards + [
            button("ReceiveBtn", 0, -370, 360, 110, "btn_green", "领取", None, 44, inert=True),
            button("CloseBtn", 280, 410, 84, 84, "btn_close", method="ClosePanel", sliced=False),
        ]),
    ], active=False)


def small_popup(name, title, text, icon, buttons=None, active=False):
    kids = [picture("Icon", icon, 0, 90, 150, 150, preserve=True),
            label("Text", text, 0, -40, 480, 80, 36, INK, True)]
    kids += buttons or [button("CloseBtn", 0, -170, 300, 100, "btn_green", "好的", None, 40, method="ClosePanel")]
    return node(name, [full(), anim([pop_in()], "PopIn", auto=True, unscaled=True)], [dim(), panel("Panel", 560, 560, title, kids)],
                active=active)


def toast(name, text):
    return node(name, [full()], [
        node("Panel", [rt(0, 200, 480, 100), anim([clip("Toast", 1.6, [curve("alpha", [(0, [0]), (0.2, [1]), (1.3, [1]), (1.6, [0])]),
                                                                       ])],
                                                  "Toast", auto=True), {"type": "CanvasGroup"}], [
            picture("Bg", "panel_dark", 0, 0, 480, 100, "#000000B0", sliced=True),
            label("mTextName", text, 0, 0, 440, 80, 34, WHITE, True),
        ]),
    ], active=False)


def overlays():
    return [
        small_popup("ShowNewInfo", "获得新皮肤", "恭喜获得新的小球！", "icon_ball"),
        small_popup("LeveInfoDlg", "我的等级", "超越越多，等级越高", "level_0"),
        small_popup("ShowLvAddDlg", "等级提升", "恭喜你升级了！", "level_1"),
        small_popup("douYinTiShiObj", "小提示", "关注我们，获取更多福利", "icon_video"),
        small_popup("countDownAd", "宝箱", "看视频领取钻石奖励", "icon_gift"),
        small_popup("showDouble", "双倍奖励", "看视频奖励翻倍", "icon_diamond"),
        small_popup("commentDlg", "给个好评", "喜欢这个游戏吗？给我们好评吧", "icon_star"),
        small_popup("ExitGame", "退出游戏", "确定要退出游戏吗？", "icon_heart", [
            button("CloseBtn", -130, -170, 230, 100, "btn_green", "再玩会", None, 38, method="ClosePanel"),
            button("ExitGameBtn", 130, -170, 230, 100, "btn_red", "退出", None, 38, inert=True)]),
        toast("NotDiamonds", "钻石不足"),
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
        "NotDiamonds": "NotDiamonds",
        "LoginEveryDayDlg": "LoginEveryDayDlg",
        "BottomToggleList": ["Bottom/" + t[0] for t in TABS],
        "BottomToggleList2": ["Bottom/" + t[0] for t in TABS] + ["Bottom/BackMainBtn"],
        "FirstHelp": "FirstHelp",
        "ShowNewInfo": "ShowNewInfo",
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
        "GuideEndlessDlg": "GuideEndlessDlg",
        # One image per tab: the settings, rankings and help pages switch theirs off.
        "BottomList3": ["Bottom/SetUpBtn/Off", "Bottom/RankingsBtn/Off", "Bottom/HelpBtn/Off", "Bottom/RoleSkinBtn/Off",
                        "Bottom/StartBtn/Hit"],
        "allBackMainBtn": "TopBar/allBackMainBtn",
        "douYinTiShiObj": "douYinTiShiObj",
        "ConformingBuyAmin": "Bottom/ConformingBuyAmin",
        "countDownAd": "countDownAd",
        "showDouble": "showDouble",
        "objFPS": "objFPS",
        "commentDlg": "commentDlg",
        "StotDlg": "RunIngDlg/StopDlg",
    }
    mount = {"type": "UIMount", "dlgs": DLG_ORDER}
    closer = {"type": "PanelCloser"}
    children = [hud(), main_dlg(), result_dlg(), shop_dlg(), setup_dlg(), rankings_dlg(), help_dlg(), pig_info_dlg(),
                top_bar(), bottom(), sky_panel(), guide_endless(), revive_dlg(), first_help(), login_dlg()] + overlays()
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


def main():
    root = ui_root()
    with open(OUT, "w", encoding="utf-8") as f:
        f.write(compact(root) + "\n")
    print("wrote", os.path.relpath(OUT, ROOT))


if __name__ == "__main__":
    main()
