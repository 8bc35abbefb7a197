"""Layout of the menu's reward screens: the daily log-in, the gold-pig goals, the advert
box and the rating prompt. Called by tools/gen_ui.py; uses its building blocks."""


def _g():
    import gen_ui  # the building blocks (loaded once; gen_ui imports this module)
    return gen_ui


LOGIN_CARD_W, LOGIN_CARD_H = 170, 200


def login_dlg():
    g = _g()
    pre = "LoginEveryDayDlg/Panel/Content/EveryDayItem/"
    card_refs = {"type": "EveryDayItem", "DayNum": pre + "DayNum", "Diamonds": pre + "Diamonds", "Lock": pre + "Lock",
                 "Have_False": pre + "Have_False", "Have_True": pre + "Have_True", "Liang": pre + "Liang",
                 "An": pre + "An", "DiamondImage": pre + "DiamondImage", "PlayerImage": pre + "PlayerImage",
                 "StartColor": "#3A7BFF"}
    w, h = LOGIN_CARD_W, LOGIN_CARD_H
    template = g.node("EveryDayItem", [g.rt(0, 0, w, h), card_refs], [
        g.picture("An", "panel_card", 0, 0, w, h, "#C9D0E6", sliced=True),
        g.picture("Liang", "panel_card", 0, 0, w, h, "#FFC247", sliced=True, active=False),
        g.label("DayNum", "第1天", 0, 70, w - 10, 44, 30, g.INK, True),
        g.picture("DiamondImage", "icon_diamond", 0, 18, 70, 70, preserve=True),
        g.picture("PlayerImage", "icon_ball", 0, 18, 70, 70, preserve=True, active=False),
        g.label("Diamonds", "100", 0, -34, w - 10, 36, 28, "#3A7BFF", True),
        g.picture("Lock", "icon_lock", 56, 66, 40, 40, preserve=True, active=False),
        g.node("Have_False", [g.rt(0, 0, w, h)], [
            g.picture("Shade", "panel_card", 0, 0, w, h, "#2E3A6E66", sliced=True),
            g.picture("Check", "icon_check", 0, 8, 84, 84, preserve=True),
            g.label("Text", "已领取", 0, -70, w, 40, 26, g.WHITE, True, g.MC, g.OUTLINE)], active=False),
        g.button("Have_True", 0, -76, w - 30, 46, "btn_green", "领取", None, 26,
                 target="LoginEveryDayDlg/Panel/Content/EveryDayItem", method="BtnClick", active=False),
    ], active=False)
    places = [[-190, 200], [0, 200], [190, 200], [-190, -20], [0, -20], [190, -20], [0, -240]]
    dlg = {"type": "LoginEveryDayDlg", "EveryDayItem": "LoginEveryDayDlg/Panel/Content/EveryDayItem",
           "Content": "LoginEveryDayDlg/Panel/Content", "ShowPlayer": "LoginEveryDayDlg/Panel/ShowPlayer/Ball",
           # All seven cards fit on the page, so the list does not scroll to the day.
           "moveSteps": [0, 0, 0], "cardPlaces": places, "skinDayDiamonds": 300}
    return g.node("LoginEveryDayDlg", [g.full(), g.anim([g.pop_in()], "PopIn", auto=True, unscaled=True), dlg], [
        g.dim(),
        g.panel("Panel", 640, 940, "每日签到", [
            g.node("Content", [g.rt(0, 0, 600, 700)], [template]),
            g.node("ShowPlayer", [g.rt(200, -380, 200, 80)], [
                g.picture("Ball", "icon_ball", -60, 0, 64, 64, preserve=True),
                g.label("Text", "今日皮肤", 30, 0, 130, 44, 26, g.INK_SOFT, True)]),
            g.label("Hint", "连续签到七天，奖励更丰厚", -90, -380, 380, 44, 26, g.INK_SOFT, True),
            g.button("CloseBtn", 280, 430, 84, 84, "btn_close", target="LoginEveryDayDlg", method="BtnClose",
                     sliced=False),
        ]),
    ], active=False)


def pig_info_dlg():
    g = _g()
    rows = []
    names = ["今日目标一", "今日目标二", "今日目标三", "今日目标四", "本周大奖"]
    for i in range(5):
        weekly = i == 4
        path = "PigInfoDlg/Panel/Goals/Item%d/" % i
        item = {"type": "PigInfoItem", "index": min(i, 3), "ImgList": ["icon_pig", "icon_pig", "icon_gift", "icon_gift"],
                "typeImage": path + "typeImage", "have_True": path + "have_True", "have_False": path + "have_False",
                "mLock": path + "mLock", "haveNumPig": path + "haveNumPig", "diamondsNum": 100}
        if weekly:
            item["cardType"] = "week"  # the card's "type" field; "type" itself names the component
        y = 190 - i * 116
        row = g.node("Item%d" % i, [g.rt(0, y, 560, 104), item], [
            g.picture("Bg", "panel_inner", 0, 0, 560, 104, "#FFF3D6" if weekly else None, sliced=True),
            g.picture("typeImage", "icon_pig", -228, 0, 72, 72, preserve=True),
            g.label("Name", names[i], -90, 20, 200, 40, 28, g.INK, True, g.ML),
            g.label("haveNumPig", "0/10", -90, -22, 200, 40, 28, g.ORANGE, True, g.ML),
            g.label("Reward", "钻石大奖" if weekly else "+100", 58, 0, 120, 40, 28, "#3A7BFF", True),
            g.button("have_True", 196, 0, 140, 70, "btn_green", "领取", None, 30, target="PigInfoDlg/Panel/Goals/Item%d" % i,
                     active=False),
            g.label("have_False", "已领取", 196, 0, 140, 70, 28, g.INK_SOFT, True, active=False),
            g.label("mLock", "未达成", 196, 0, 140, 70, 28, g.INK_SOFT, True, active=False),
        ])
        rows.append(row)
    dlg = {"type": "PigInfoDlg", "id": 8, "showPig": "PigInfoDlg/Panel/showPig"}
    return g.dialog("PigInfoDlg", 8, [
        g.dim(),
        g.panel("Panel", 620, 1000, "金猪存钱罐", [
            g.picture("showPig", "icon_pig", 0, 330, 150, 150, preserve=True),
            g.node("Goals", [g.rt(0, -20, 560, 600)], rows),
            g.button("CloseBtn", 0, -420, 300, 100, "btn_orange", "返回", None, 38, target="PigInfoDlg"),
        ]),
    ], comps=[dlg])


def countdown_ad():
    g = _g()
    refs = {"type": "CountDownAd", "timeNum": "countDownAd/Panel/Left/timeNum", "btnClose": "countDownAd/Panel/BtnClose",
            "adBtn": "countDownAd/Panel/AdBtn", "adBtnNo": "countDownAd/Panel/AdBtnNo",
            "rotateBg": "countDownAd/Panel/Rays", "diamondsNum": 100}
    return g.node("countDownAd", [g.full(), g.anim([g.pop_in()], "PopIn", auto=True, unscaled=True), refs], [
        g.dim(),
        g.panel("Panel", 560, 640, "宝箱", [
            g.picture("Rays", "glow_rays", 0, 110, 360, 360, "#FFD84A80"),
            g.picture("Icon", "icon_gift", 0, 110, 170, 170, preserve=True),
            g.label("Text", "看视频领取100钻石", 0, -40, 480, 60, 34, g.INK, True),
            g.node("Left", [g.rt(0, -100, 400, 44)], [
                g.label("Caption", "今日剩余次数：", -40, 0, 240, 44, 28, g.INK_SOFT, True, g.MR),
                g.label("timeNum", "3", 100, 0, 60, 44, 30, g.ORANGE, True, g.ML)]),
            g.button("AdBtn", 0, -200, 320, 100, "btn_green", "看视频", "icon_video", 36, target="countDownAd"),
            g.button("AdBtnNo", 0, -200, 320, 100, "btn_grey", "明天再来", None, 36, target="countDownAd", active=False),
            g.button("BtnClose", 240, 280, 84, 84, "btn_close", target="countDownAd", sliced=False, active=False),
        ]),
    ], active=False)


def comment_dlg():
    g = _g()
    return g.node("commentDlg", [g.full(), g.anim([g.pop_in()], "PopIn", auto=True, unscaled=True), {"type": "CommentDlg"}], [
        g.dim(),
        g.panel("Panel", 560, 560, "给个好评", [
            g.picture("Icon", "icon_star", 0, 90, 150, 150, preserve=True),
            g.label("Text", "喜欢这个游戏吗？好评送新皮肤", 0, -40, 480, 80, 34, g.INK, True),
            g.button("CommentBtn", 0, -170, 300, 100, "btn_green", "去好评", None, 40, target="commentDlg"),
            g.button("CloseBtn", 230, 230, 84, 84, "btn_close", target="commentDlg", sliced=False),
        ]),
    ], active=False)
