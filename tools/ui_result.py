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
        g.picture("ShowNewPlayer", "icon_ball", 0, 120, 230, 230, preserve=True),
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
        g.button("btnOk2", 0, -250, 360, 116, "btn_green", "领取", None, 44, DOUBLE, active=False),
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
        "AddDiamondAnim": DOUBLE + "/AddDiamondAnim", "btnOk2": DOUBLE + "/Panel/btnOk2"})
    notice = not_diamonds()
    notice["components"].append({"type": "NotDiamonds", "mText": NOTICE + "/Panel/mText"})
    return g.node("Popups", [g.full(), holder], [new_info, double, notice])
