"""The skin shop's layout (ShopDlg), used by gen_ui.py's shop_dlg().

The shop builds its cards at run time from the hidden template "ObjItem", one per row of
the role table, into the seven page containers of the scroll view's content. The pages
sit side by side, one screen wide; each holds twelve cards in a 3 x 4 grid in skin order,
which is what the marquee's landing counts on. The card's ball is the skin's own icon
("SkinIcons/icon_<n>", made by tools/gen_skin_icons.py) under a still highlight.
"""

PAGES = 7
PAGE_W = 720
PAGE_H = 720
CARD_W, CARD_H = 196, 178
PAGES_Y = -150

ORDINARY = "#FFFFFF00"
PREMIUM = "#FFC84A38"


# The card grid of a page: three columns, top-left card's centre, one step between cards.
GRID_COLUMNS = 3
GRID_FIRST = (-210, 270)
GRID_STEP = (210, -180)


def card_template(g):
    """The hidden card every skin button is copied from (its references are its own children)."""
    P = "ShopDlg/ObjItem/"
    btn = {"type": "ShopPlayerBtn", "shop": "ShopDlg", "Player": P + "Player", "Cude": P + "Cude",
           "unlocked": P + "unlocked", "locked": P + "locked", "SelectOk": P + "SelectOk", "PriceObj": P + "PriceObj",
           "PriceText": P + "PriceObj/PriceText", "Diamond": P + "Diamond", "Have2": P + "Have2",
           "adHavePlayer": {"AdPlayer": P + "AdPlayer", "HaveAdNum": P + "AdPlayer/HaveAdNum",
                            "AllAdNum": P + "AdPlayer/AllAdNum"}}
    kids = [
        g.picture("unlocked", "glow_soft", 0, 10, 170, 160, "#FFFFFFB0"),
        g.picture("Shadow", "circle_white", 0, -50, 86, 16, "#1B245040"),
        g.picture("Player", "SkinIcons/icon_0", 0, 10, 112, 112),
        g.picture("Shine", "SkinIcons/shine", 0, 10, 112, 112),
        g.node("locked", [g.rt(0, 0, CARD_W, CARD_H)], [
            g.picture("Veil", "circle_white", 0, 10, 114, 114, "#28305C78"),
            g.picture("Lock", "icon_lock", 46, -28, 46, 46, preserve=True),
        ], active=False),
        g.picture("Cude", "icon_lock", 0, 10, 60, 60, active=False, preserve=True),
        g.picture("Diamond", "icon_diamond", -70, 60, 34, 34, active=False, preserve=True),
        g.node("PriceObj", [g.rt(10, -62, 120, 34)], [g.label("PriceText", "0", 0, 0, 120, 34, 24, g.INK, True)],
               active=False),
        g.label("Have2", "0", 0, 0, 40, 20, 12, g.INK_SOFT, active=False),
        g.node("AdPlayer", [g.rt(0, -64, 150, 40)], [
            g.picture("Bg", "panel_dark", 0, 0, 150, 40, "#000000A0", sliced=True),
            g.picture("Icon", "icon_video", -46, 0, 32, 32, preserve=True),
            g.label("HaveAdNum", "0", 0, 0, 36, 36, 26, g.WHITE, True, g.MR),
            g.label("Slash", "/", 26, 0, 16, 36, 26, g.WHITE, True),
            g.label("AllAdNum", "1", 50, 0, 36, 36, 26, g.WHITE, True, g.ML),
        ], active=False),
        g.node("SelectOk", [g.rt(0, 0, CARD_W, CARD_H)], [
            g.picture("Ring", "SkinIcons/frame", 0, 0, CARD_W + 8, CARD_H + 8, "#7CF09A"),
            g.picture("Check", "icon_check", 70, 60, 44, 44, preserve=True),
            g.node("Tag", [g.rt(0, -64, 120, 36)], [
                g.picture("Bg", "rounded_white", 0, 0, 120, 36, g.GREEN, sliced=True),
                g.label("Label", "使用中", 0, 0, 120, 36, 24, g.WHITE, True),
            ]),
        ], active=False),
    ]
    comps = [g.rt(0, 0, CARD_W, CARD_H), g.img("panel_card", None, True, True),
             {"type": "Button", "onClick": [g.bind("ShopDlg/ObjItem", "BtnClick")]}, btn]
    return g.node("ObjItem", comps, kids, active=False)


def pages(g):
    kids = []
    for p in range(PAGES):
        kids.append(g.node("Page%d" % p, [g.rt(PAGE_W / 2 + p * PAGE_W, 0, PAGE_W, PAGE_H, (0, 0.5))]))
    content = g.node("Content", [g.rt(0, 0, PAGE_W * PAGES, PAGE_H, (0, 0.5), p=(0, 0.5))], kids)
    helper = {"type": "ScrollRectHelper", "ShopDlg": "ShopDlg", "listItem": "ShopDlg/Pages/Content",
              "sRect": "ShopDlg/Pages", "pageCount": 1,
              "PageList": ["ShopDlg/PageList/Dot%d/On" % i for i in range(PAGES)]}
    scroll = {"type": "ScrollRect", "content": "ShopDlg/Pages/Content", "horizontal": True, "pageCount": PAGES}
    # The view catches the finger between and around the cards.
    return g.node("Pages", [g.rt(0, PAGES_Y, PAGE_W, PAGE_H), g.img("white", "#FFFFFF00", False, True), scroll,
                            helper], [content])


def marquee(g):
    twinkle = g.anim([g.clip("Twinkle", 0.9, [
        g.curve("alpha", [(0, [1]), (0.15, [0.15]), (0.3, [1]), (0.45, [0.15]), (0.6, [1]), (0.75, [0.15]), (0.9, [1])],
                ease=False),
        g.curve("scale", [(0, [1, 1]), (0.45, [1.08, 1.08]), (0.9, [1, 1])]),
    ])])
    frame = g.node("Marquee", [g.rt(0, 0, 212, 194), g.img("SkinIcons/frame"), {"type": "CanvasGroup", "blocksRaycasts": False},
                               twinkle], active=False)
    table = {"type": "RotaryTable", "Marquee": "ShopDlg/RotaryTable/Marquee", "Twinkle": "ShopDlg/RotaryTable/Marquee",
             "shop": "ShopDlg"}
    return g.node("RotaryTable", [g.rt(0, 0, 10, 10), table], [frame])


def showcase(g):
    entry = g.anim([g.clip("ShowPlayerIn", 0.35, [
        g.curve("scale", [(0, [0.3, 0.3]), (0.24, [1.12, 1.12]), (0.35, [1, 1])], "Ball"),
    ])])
    return g.node("Showcase", [g.rt(0, 375, 300, 170), entry], [
        g.picture("Glow", "glow_soft", 0, 0, 300, 170, "#FFFFFF80"),
        g.picture("Shadow", "circle_white", 0, -64, 110, 20, "#1B245040"),
        g.picture("Ball", "SkinIcons/icon_0", 0, 6, 136, 136),
        g.picture("Shine", "SkinIcons/shine", 0, 6, 136, 136),
    ])


def shop_dlg(g):
    S = "ShopDlg/"
    shop = {"type": "ShopDlg", "id": 3, "ObjItem": S + "ObjItem",
            "LeveList": [S + "Pages/Content/Page%d" % p for p in range(PAGES)],
            "ShowPlayer": S + "Showcase/Ball", "showPlayerAnim": S + "Showcase",
            "OrdinaryHave": S + "Counts/OrdinaryHave", "SeniorHave": S + "Counts/SeniorHave",
            "PayBtn": [S + "PayBtn1", S + "PayBtn2"], "Type": [S + "Type0", S + "Type1"],
            "RotaryTable": S + "RotaryTable", "payBtn1": S + "PayBtn1", "payBtn2": S + "PayBtn2",
            "backBtn": S + "BackBtn", "AdBtn": S + "AdBtn", "scrollRect": S + "Pages", "pager": S + "Pages",
            "bg": [S + "Tint"], "ColorNum": [ORDINARY, PREMIUM], "bgSprite": ["bg_shop", "bg_shop_premium"],
            "BG": S + "Bg", "RegularBg": S + "RegularBg", "checkpointDes": S + "checkpointDes",
            # Local positions of the 400-diamond button: alone, or beside the video button.
            "v1": [0, -590, 0], "v2": [-160, -590, 0],
            "cellFirst": list(GRID_FIRST), "cellStep": list(GRID_STEP), "columns": GRID_COLUMNS}
    dots = [g.node("Dot%d" % i, [g.rt(-120 + i * 40, 0, 24, 24), g.img("page_dot_off")],
                   [g.picture("On", "page_dot_on", 0, 0, 24, 24, active=i == 0)]) for i in range(PAGES)]
    target = "ShopDlg"
    # Placed by its local position (v1 or v2), as the shop moves it.
    pay1 = g.button("PayBtn1", 0, 0, 300, 104, "btn_yellow", "400 随机", "icon_diamond", 36, target=target,
                    text_color=g.INK, outline=None, active=False)
    pay1["position"] = [0, -590, 0]
    return g.dialog("ShopDlg", 3, [
        g.picture("Bg", "bg_shop", 0, 0, g.W, g.H),
        g.node("Tint", [g.full(), g.img("white", ORDINARY)]),
        g.label("Title", "皮肤商店", 170, 582, 300, 80, 46, g.WHITE, True, g.MC, g.OUTLINE),
        g.node("Counts", [g.rt(0, 500, 560, 44)], [
            g.label("OrdinaryLabel", "普通", -190, 0, 90, 44, 28, g.WHITE, True, g.MR, g.OUTLINE),
            g.label("OrdinaryHave", "1/64", -86, 0, 110, 44, 28, g.GOLD, True, g.ML, g.OUTLINE),
            g.label("SeniorLabel", "高级", 70, 0, 90, 44, 28, g.WHITE, True, g.MR, g.OUTLINE),
            g.label("SeniorHave", "0/12", 176, 0, 110, 44, 28, g.GOLD, True, g.ML, g.OUTLINE),
        ]),
        showcase(g),
        g.label("Type0", "普通皮肤", 0, 262, 620, 50, 30, g.WHITE, True, g.MC, g.OUTLINE, active=False),
        g.label("Type1", "高级皮肤", 0, 262, 620, 50, 30, g.GOLD, True, g.MC, g.OUTLINE),
        pages(g),
        card_template(g),
        marquee(g),
        g.button("LeftBtn", -336, PAGES_Y, 48, 110, "btn_blue", icon="icon_arrow_left", target=S + "Pages",
                 method="BtnLeftGo"),
        g.button("RightBtn", 336, PAGES_Y, 48, 110, "btn_blue", icon="icon_arrow_right", target=S + "Pages",
                 method="BtnRightGo"),
        g.node("PageList", [g.rt(0, -532, 300, 30)], dots),
        pay1,
        g.button("PayBtn2", 0, -590, 360, 104, "btn_orange", "1000 随机", "icon_diamond", 36, target=target,
                 active=False),
        g.button("AdBtn", 180, -590, 300, 104, "btn_green", "+100 钻石", "icon_video", 34, target=target, active=False),
        g.node("RegularBg", [g.rt(0, -590, 520, 96)], [
            g.picture("Bg", "panel_dark", 0, 0, 520, 96, "#000000A0", sliced=True),
            g.label("Text", "点击高级皮肤，看视频解锁", 0, 0, 500, 80, 32, g.WHITE, True),
        ], active=False),
        g.node("checkpointDes", [g.rt(0, -590, 520, 96)], [
            g.picture("Bg", "panel_dark", 0, 0, 520, 96, "#000000A0", sliced=True),
            g.label("Text", "闯过关卡即可获得关卡皮肤", 0, 0, 500, 80, 32, g.WHITE, True),
        ], active=False),
        g.button("BackBtn", -300, 560, 96, 96, "btn_back", target=target, sliced=False),
    ], comps=[shop])
