"""Layout of the end-of-run screens and the reward popups, for tools/gen_ui.py.

The result dialog (endless panel, level-pass and failure panels, the four offers), the
level-up dialog, and under one always-active "Popups" holder the new-reward popup
(ShowNewInfo), the double-or-take popup (showDouble) and the short notice (NotDiamonds).
Every button names its own screen as its binding's target.
"""
import gen_ui as g

NEW_INFO = "Popups/ShowNewInfo"
DOUBLE = "Popups/showDouble"
NOTICE = "Popups/NotDiamonds"
# The top bar's diamond counter, from the canvas centre (the flying diamonds end there).
COUNTER = (-110, 582)


def _entrance(name, path="Panel", length=0.35):
    return g.clip(name, length, [
        g.curve("scale", [(0, [0.3, 0.3]), (length * 0.7, [1.08, 1.08]), (length, [1, 1])], path),
        g.curve("alpha", [(0, [0]), (length * 0.5, [1])], path),
    ])


def _fly_diamonds(name, start=(0, 40), length=0.7):
    """Three diamonds that leave the popup for the top bar's counter."""
    kids, curves = [], []
    for i, dx in enumerate((-60, 0, 60)):
        n = "D%d" % i
        kids.append(g.picture(n, "icon_diamond", start[0] + dx, start[1], 64, 64, preserve=True))
        delay = i * 0.08
        curves.append(g.curve("position", [(0, [start[0] + dx, start[1]]), (delay, [start[0] + dx, start[1]]),
                                           (length - 0.1 + delay * 0.3, list(COUNTER))], n))
        curves.append(g.curve("scale", [(0, [1.2, 1.2]), (length, [0.5, 0.5])], n))
    return kids, g.clip(name, length, curves)


def show_new_info():
    glow = g.node("qiu_guangAnin", [g.rt(0, 120, 380, 380), g.img("glow_rays", "#FFE27ACC"),
                                   g.anim([g.clip("Spin", 6, [g.curve("rotation", [(0, [0]), (6, [-360])], ease=False)],
                                                  loop=True)], "Spin", auto=True)], active=False)
    guang = g.node("Guang", [g.rt(0, 120, 320, 320), g.img("glow_soft", "#FFFFFFB0"),
                             g.anim([g.clip("Guang", 0.5, [g.curve("scale", [(0, [0.2, 0.2]), (0.5, [1.3, 1.3])])]),
                                     g.clip("Guang2", 1.2, [g.curve("scale", [(0, [1.3, 1.3]), (0.6, [1.1, 1.1]),
                                                                              (1.2, [1.3, 1.3])])], loop=True)])])
    player = g.node("Player", [g.rt(0, 0, 560, 620)], [
        glow, guang,
        _preview("ShowNewPlayer", 0, 120, 230),
        g.label("Caption", "新的小球皮肤！", 0, -50, 480, 60, 38, g.INK, True),
    ], active=False)
    diamonds = g.node("Diamonds", [g.rt(0, 0, 560, 620)], [
        g.picture("DiamondsBg", "glow_rays", 0, 120, 400, 400, "#7FC8FFAA"),
        g.picture("Icon", "icon_diamond", 0, 120, 200, 200, preserve=True),
        g.label("DiamondsText", "X0", 0, -50, 400, 80, 60, "#3A7BFF", True),
    ], active=False)
    fly, fly_clip = _fly_diamonds("AddDiamondAnim", (0, 40))
    card = g.panel("Panel", 600, 800, "恭喜获得", [
        player, diamonds,
        g.button("BtnClose", 0, -250, 360, 116, "btn_green", "收下", None, 44, NEW_INFO, "onBtnClose", active=False),
        g.button("adAgainBtn", 0, -180, 460, 120, "btn_orange", "看视频再得一个", "icon_video", 36, NEW_INFO,
                 "AdAgainBtnClick", active=False),
        g.button("btnClose2", 0, -310, 300, 72, "rounded_white", "不了，谢谢", None, 30, NEW_INFO, "onBtnClose2",
                 active=False, text_color=g.INK_SOFT, outline=None, tint="#DCE2F5"),
        g.button("btnClose3Obj", 0, -250, 360, 116, "btn_green", "好的", None, 44, NEW_INFO, "onBtnClose3",
                 active=False),
    ])
    return g.node("ShowNewInfo", [g.full(), g.anim([_entrance("ShowNewAnim")], unscaled=True)], [
        g.dim(),
        card,
        g.node("backBtn", [g.rt(0, 0, 10, 10)]),
        g.node("AddDiamondAnim", [g.full(), g.anim([fly_clip], unscaled=True)], fly, active=False),
    ], active=False)


def show_double():
    fly, fly_clip = _fly_diamonds("AddDiamondAnim", (0, 60))
    card = g.panel("Panel", 600, 800, "钻石奖励", [
        g.node("Diamonds", [g.rt(0, 60, 560, 500)], [
            g.picture("DiamondsBg", "glow_rays", 0, 60, 400, 400, "#7FC8FFAA"),
            g.picture("Icon", "icon_diamond", 0, 60, 200, 200, preserve=True),
            g.label("DiamondsText", "X0", 0, -150, 400, 80, 60, "#3A7BFF", True),
        ], active=False),
        g.button("BtnDouble", 0, -200, 440, 120, "btn_orange", "看视频双倍领取", "icon_video", 36, DOUBLE,
                 active=False),
        g.button("BtnOk", 0, -320, 300, 72, "rounded_white", "直接领取", None, 30, DOUBLE, active=False,
                 text_color=g.INK_SOFT, outline=None, tint="#DCE2F5"),
        g.button("BtnOk2", 0, -250, 360, 116, "btn_green", "领取", None, 44, DOUBLE, active=False),
        g.button("CloseBtn", 270, 370, 84, 84, "btn_close", None, None, 40, DOUBLE, "onBtnClose", sliced=False),
    ])
    card["components"].append(g.anim([_entrance("ShowNewAnim", "")], unscaled=True))
    return g.node("showDouble", [g.full()], [
        g.dim(),
        card,
        g.node("AddDiamondAnim", [g.full(), g.anim([fly_clip], unscaled=True)], fly, active=False),
    ], active=False)


def not_diamonds():
    card = g.panel("Panel", 520, 420, "提示", [
        g.picture("Icon", "icon_diamond", 0, 60, 110, 110, preserve=True),
        g.label("mText", "钻石不足！", 0, -40, 460, 70, 38, g.INK, True),
        g.button("CloseBtn", 0, -140, 280, 96, "btn_green", "知道了", None, 38, NOTICE),
    ])
    return g.node("NotDiamonds", [g.full(), g.anim([g.pop_in()], "PopIn", auto=True, unscaled=True)], [g.dim(), card],
                  active=False)


def popups():
    holder = {"type": "RewardPopups", "showNewInfo": NEW_INFO, "showDouble": DOUBLE, "notDiamonds": NOTICE}
    new_info = show_new_info()
    new_info["components"].append({
        "type": "ShowNewInfo", "Player": NEW_INFO + "/Panel/Player", "Diamonds": NEW_INFO + "/Panel/Diamonds",
        "DiamondsText": NEW_INFO + "/Panel/Diamonds/DiamondsText", "BtnClose": NEW_INFO + "/Panel/BtnClose",
        "ShowNewAnim": NEW_INFO, "ShowNewPlayer": NEW_INFO + "/Panel/Player/ShowNewPlayer",
        "DiamondsBg": NEW_INFO + "/Panel/Diamonds/DiamondsBg", "backBtn": NEW_INFO + "/backBtn",
        "addDiamondAnim": NEW_INFO + "/AddDiamondAnim", "btnClose2": NEW_INFO + "/Panel/btnClose2",
        "adAgainBtn": NEW_INFO + "/Panel/adAgainBtn", "qiu_guangAnin": NEW_INFO + "/Panel/Player/qiu_guangAnin",
        "btnClose3Obj": NEW_INFO + "/Panel/btnClose3Obj", "guangAnin": NEW_INFO + "/Panel/Player/Guang"})
    double = show_double()
    double["components"].append({
        "type": "ShowDouble", "Diamonds": DOUBLE + "/Panel/Diamonds", "DiamondsText": DOUBLE + "/Panel/Diamonds/DiamondsText",
        "BtnDouble": DOUBLE + "/Panel/BtnDouble", "ShowNewAnim": DOUBLE + "/Panel",
        "DiamondsBg": DOUBLE + "/Panel/Diamonds/DiamondsBg", "BtnOk": DOUBLE + "/Panel/BtnOk",
        "AddDiamondAnim": DOUBLE + "/AddDiamondAnim", "btnOk2": DOUBLE + "/Panel/BtnOk2"})
    notice = not_diamonds()
    notice["components"].append({"type": "NotDiamonds", "mText": NOTICE + "/Panel/mText"})
    return g.node("Popups", [g.full(), holder], [new_info, double, notice])


# ---- the result dialog ---------------------------------------------------------------------

R = "ResultDlg"


def _run_figures(prefix):
    """The run's overtakes and diamonds, on a panel."""
    return [
        g.label("ScoreCaption", "本局超越", 0, 170, 400, 50, 34, g.INK_SOFT, True),
        g.label("RunScore", "0", 0, 95, 400, 100, 88, g.INK, True),
        g.node("Diamonds", [g.rt(0, 10, 300, 70)], [
            g.picture("Icon", "icon_diamond", -70, 0, 60, 60, preserve=True),
            g.label("RunDiamonds", "+0", 30, 0, 160, 60, 40, "#3A7BFF", True, g.ML),
        ]),
    ]


def _preview(name, x, y, size, active=True):
    return g.picture(name, "icon_ball", x, y, size, size, preserve=True, active=active)


def result_dlg():
    endless = g.node("control", [g.full()], [
        g.panel("Panel", 600, 640, "本局结束", _run_figures("control") + [
            g.label("BestCaption", "最高纪录", -60, -70, 200, 50, 30, g.INK_SOFT, True),
            g.label("maxScore", "0", 80, -70, 160, 50, 36, g.ORANGE, True, g.ML),
            g.button("BackMainBtn", -135, -200, 240, 110, "btn_orange", "主页", "icon_home", 38, R, "BackMain"),
            g.button("AgainBtn", 135, -200, 240, 110, "btn_green", "再来", "icon_play", 38, R, "BtnRestartClick"),
        ], y=110),
    ], active=False)
    S = R + "/SuccessControl"
    star_spin = g.anim([g.clip("ShowNewAnim", 0.8, [
        g.curve("scale", [(0, [0.2, 0.2]), (0.5, [1.2, 1.2]), (0.8, [1, 1])], "Star"),
        g.curve("rotation", [(0, [-40]), (0.8, [0])], "Star")])])
    success = g.node("SuccessControl", [g.full()], [
        g.panel("Panel", 600, 760, "闯关成功", _run_figures("success") + [
            g.node("ShowNewAnim", [g.rt(0, 0, 10, 10), star_spin], [
                g.picture("Star", "icon_star", 0, 290, 90, 90, g.GOLD, preserve=True)]),
            g.node("Player", [g.rt(0, -95, 520, 120)], [
                g.picture("Glow", "glow_soft", -150, 0, 150, 150, "#FFE27AAA"),
                _preview("ShowNewPlayer", -150, 0, 100),
                g.label("Caption", "获得关卡皮肤！", 50, 0, 320, 60, 34, g.ORANGE, True),
            ], active=False),
            g.label("NoCheckpointObj", "关卡皮肤已全部获得", 0, -95, 480, 60, 32, g.INK_SOFT, True, active=False),
            g.button("backMain", 0, -260, 360, 110, "btn_orange", "回主页", "icon_home", 38, S, "BackMain",
                     active=False),
            g.button("btnRestart", -135, -260, 240, 110, "btn_blue", "重玩", "icon_play", 38, S, "BtnRestartClick",
                     active=False),
            g.node("btnNextPass", [g.rt(0, -260, 520, 120)], [
                g.button("NextPassBtn", 0, 0, 400, 116, "btn_green", "下一关", "icon_play", 42, S,
                         "BtnNextPassClick"),
                g.button("NextPassOnBtn", 0, 0, 460, 116, "btn_orange", "领皮肤再闯关", "icon_video", 36, S,
                         "BtnNextPassOn", active=False,
                         extra_children=[_preview("ShowPlayer3", 200, 50, 64)]),
            ]),
            g.button("backMainBtn", -250, 330, 84, 84, "btn_round_orange", None, "icon_home", 40, S, "BackMain",
                     sliced=False, active=False),
            g.node("backBtn", [g.rt(0, 0, 10, 10)]),
        ], y=110),
    ], active=False)
    F = R + "/FailControl"
    fail = g.node("FailControl", [g.full()], [
        g.panel("Panel", 600, 640, "闯关失败", _run_figures("fail") + [
            g.button("BackMainBtn", -135, -200, 240, 110, "btn_orange", "主页", "icon_home", 38, F, "BackMain"),
            g.button("RestartBtn", 135, -200, 240, 110, "btn_green", "再试一次", "icon_play", 34, F,
                     "BtnRestartClick"),
            g.button("RestartBtn2", 135, -200, 240, 110, "btn_green", "再试一次", "icon_play", 34, F,
                     "BtnNextPassClick", active=False, extra_children=[_preview("ShowPlayer2", 100, 50, 56)]),
        ], y=110),
    ], active=False)
    offers = g.node("Offers", [g.rt(0, -440, 640, 150)], [
        g.button("Btn0", 0, 0, 520, 120, "btn_yellow", "320钻石 随机皮肤", "icon_diamond", 34, R, active=False,
                 text_color=g.INK, outline=None),
        g.button("Btn1", 0, 0, 520, 120, "btn_purple", "看视频 领钻石", "icon_video", 36, R, active=False),
        g.button("Btn2", 0, 0, 520, 120, "btn_pink", "看视频 抽皮肤/钻石", "icon_video", 34, R, active=False),
        g.button("Btn3", 0, 0, 520, 120, "btn_cyan", "看视频 领这个皮肤", "icon_video", 34, R, active=False,
                 extra_children=[_preview("ShowPlayer", 230, 45, 70)]),
    ])
    badge = g.node("newScore", [g.rt(170, 360, 190, 70), g.anim([])], [
        g.picture("Bg", "btn_red", 0, 0, 190, 70, sliced=True),
        g.label("Text", "新纪录!", 0, 3, 180, 60, 34, g.WHITE, True, g.MC, "#7A0000A0"),
    ], active=False)
    reward_pulse = g.anim([g.clip("ScoreRewardAnim", 0.05, [g.curve("scale", [(0, [1.08, 1.08]), (0.05, [1, 1])],
                                                                    "Num")])])
    roll = {"type": "NumRoll", "text": "TopBar/DiamondsPill/DiamondsText", "icon": "TopBar/DiamondsPill/Icon"}
    # Between the card and the offer, clear of the card's ribbon and the top bar.
    score_reward = g.node("ScoreReward", [g.rt(0, -300, 520, 120), reward_pulse, roll], [
        g.picture("Bg", "panel_dark", 0, 0, 520, 120, "#000000A0", sliced=True),
        g.label("score", "0M", -150, 0, 180, 80, 40, g.GOLD, True, g.MC, g.OUTLINE),
        g.label("Caption", "超越奖励", -10, 0, 140, 60, 30, g.WHITE, True),
        g.picture("Icon", "icon_diamond", 110, 0, 56, 56, preserve=True),
        g.label("Num", "+", 150, 0, 40, 60, 40, "#7FD4FF", True),
        g.label("scoreRewardText", "0", 200, 0, 90, 60, 40, "#7FD4FF", True, g.ML),
    ], active=False)
    opening = g.clip("ResultDlgAnim", 0.35, [
        g.curve("scale", [(0, [0.3, 0.3]), (0.25, [1.06, 1.06]), (0.35, [1, 1])], "Control"),
        g.curve("alpha", [(0, [0]), (0.2, [1])], "Control")])
    new_best = g.clip("newScore", 0.5, [g.curve("scale", [(0, [2.2, 2.2]), (0.3, [0.9, 0.9]), (0.5, [1, 1])],
                                                "Control/newScore")])
    comp = {
        "type": "ResultDlg", "id": 1, "maxScore": R + "/Control/control/Panel/maxScore", "ResultDlgAnim": R,
        "Control": R + "/Control", "newScore": R + "/Control/newScore",
        "BtnList": [R + "/Control/Offers/Btn%d" % i for i in range(4)],
        "ScoreReward": R + "/Control/ScoreReward", "scoreRewardText": R + "/Control/ScoreReward/scoreRewardText",
        "score": R + "/Control/ScoreReward/score",
        "ShowPlayer": R + "/Control/Offers/Btn3/ShowPlayer",
        "ShowPlayer2": F + "/Panel/RestartBtn2/ShowPlayer2",
        "ShowPlayer3": S + "/Panel/btnNextPass/NextPassOnBtn/ShowPlayer3",
        "control": R + "/Control/control", "successControl": S, "failControl": F,
        "SuccessBtnList": [S + "/Panel/btnNextPass/NextPassBtn", S + "/Panel/btnNextPass/NextPassOnBtn"],
        "FailBtnList": [F + "/Panel/RestartBtn", F + "/Panel/RestartBtn2"],
        "numRoll": R + "/Control/ScoreReward",
        "runScoreTexts": [R + "/Control/control/Panel/RunScore", S + "/Panel/RunScore", F + "/Panel/RunScore"],
        "runDiamondsTexts": [R + "/Control/control/Panel/Diamonds/RunDiamonds", S + "/Panel/Diamonds/RunDiamonds",
                             F + "/Panel/Diamonds/RunDiamonds"],
    }
    success["components"].append({
        "type": "SuccessControl", "Player": S + "/Panel/Player", "ShowNewAnim": S + "/Panel/ShowNewAnim",
        "ShowNewPlayer": S + "/Panel/Player/ShowNewPlayer", "backMain": S + "/Panel/backMain",
        "btnRestart": S + "/Panel/btnRestart", "btnNextPass": S + "/Panel/btnNextPass", "backBtn": S + "/Panel/backBtn",
        "NoCheckpointObj": S + "/Panel/NoCheckpointObj", "backMainBtn": S + "/Panel/backMainBtn"})
    fail["components"].append({"type": "FailControl"})
    # The level panels stay direct children of the dialog (the run HUD finds them there).
    return g.dialog(R, 1, [
        g.dim(),
        g.node("Control", [g.full()], [endless, offers, score_reward, badge]),
        success, fail,
    ], comps=[comp, g.anim([opening, new_best], unscaled=True)])


def show_lv_add_dlg():
    P = "ShowLvAddDlg"
    card = g.panel("Panel", 560, 620, "等级提升", [
        g.picture("BG", "glow_rays", 0, 60, 420, 420, "#FFE27ACC"),
        g.picture("LvImage", "level_1", 0, 60, 200, 200, preserve=True),
        g.label("Name", "", 0, -100, 400, 70, 48, g.ORANGE, True),
        g.button("CloseBtn", 0, -220, 300, 100, "btn_green", "好的", None, 40, P, "BtnClose"),
    ])
    return g.node(P, [g.full(), g.anim([g.pop_in()], "PopIn", auto=True, unscaled=True),
                      {"type": "ShowLvAddDlg", "LvSpriteList": ["level_%d" % i for i in range(7)],
                       "LvImage": P + "/Panel/LvImage", "BG": P + "/Panel/BG", "Name": P + "/Panel/Name"}],
                  [g.dim(), card], active=False)


# ---- pickup fly-ins ---------------------------------------------------------------------------

FLY = "FlyIns"


def fly_ins():
    """The coin's plus-ten on the diamond counter and the two pools of flying pictures."""
    plus_ten = g.node("AddDiamondAnim2", [g.rt(COUNTER[0] + 40, COUNTER[1] - 70, 160, 60),
                                         g.anim([g.clip("AddDiamondAnim2", 0.6, [
                                             g.curve("position", [(0, [COUNTER[0] + 40, COUNTER[1] - 90]),
                                                                  (0.6, [COUNTER[0] + 40, COUNTER[1] - 40])]),
                                             g.curve("alpha", [(0, [1]), (0.4, [1]), (0.6, [0])])]),
                                         ]), {"type": "CanvasGroup"}], [
        g.label("Text", "+10", 0, 0, 160, 60, 40, g.GOLD, True, g.MC, g.OUTLINE)], active=False)
    img_pool = g.node("ImgAnimPool", [g.full(), {
        "type": "ImgAnimPool", "imgObj": "Prefab/UI/ImgObj", "icon": "TopBar/DiamondsPill/Icon",
        "topPoint": FLY + "/ImgAnimPool/topPoint", "anin": FLY + "/ImgAnimPool/AddDiamondAnim2"}], [
        g.node("topPoint", [g.rt(0, 400, 10, 10)]),
        plus_ten,
    ])
    # Launch points are given from the canvas's top-right corner.
    pig_pool = g.node("PigUpAnimPool", [g.rt(0, 0, 0, 0, (1, 1)), {
        "type": "PigUpAnimPool", "item": "Prefab/UI/PigUpAnimItem", "endObj": "RunIngDlg/Pigs/Icon"}])
    fly = g.node(FLY, [g.full(), {"type": "PickupFlyIns", "imgAnimPool": FLY + "/ImgAnimPool",
                                  "pigUpAnimPool": FLY + "/PigUpAnimPool"}], [img_pool, pig_pool])
    return fly


def unit_prefabs():
    """The pooled pictures, as prefabs of their own (assets/Prefab/UI)."""
    pig = g.node("PigUpAnimItem", [g.rt(0, 0, 64, 64), g.img("icon_pig", preserve=True),
                                   g.anim([g.clip("PigUpAnimItem", 0.2, [
                                       g.curve("scale", [(0, [1.4, 1.4]), (0.2, [1, 1])])])]),
                                   {"type": "PigUpAnimItem", "anim": "."}])
    img = g.node("ImgObj", [g.rt(0, 0, 56, 56), g.img("icon_diamond", preserve=True),
                            g.anim([g.clip("ImgObjAnim", 0.15, [g.curve("scale", [(0, [1.5, 1.5]), (0.15, [1, 1])])])]),
                            {"type": "ImgObj", "anin": "."}])
    return {"PigUpAnimItem": pig, "ImgObj": img}


def write_prefabs(compact, check=False):
    """Writes the fly-ins' pooled prefabs; with `check`, writes nothing and returns the
    committed ones that differ."""
    import os
    folder = os.path.join(g.ROOT, "assets", "Prefab", "UI")
    stale = []
    for name, prefab in unit_prefabs().items():
        path = os.path.join(folder, name + ".json")
        text = compact(prefab) + "\n"
        rel = os.path.relpath(path, g.ROOT)
        if check:
            try:
                with open(path, encoding="utf-8") as f:
                    if f.read() != text:
                        stale.append(rel)
            except FileNotFoundError:
                stale.append(rel)
            continue
        os.makedirs(folder, exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        print("wrote", rel)
    return stale
