"""Layout helpers for the rankings, the level card, the settings and the small panels.

Used by tools/gen_ui.py; the building blocks (node, rt, picture, label, button...) are
passed in so this module has no import cycle with it.
"""

# The level titles in level-table order (assets/Config/LevelConfig.csv).
LEVEL_NAMES = ["青铜", "白银", "黄金", "铂金", "钻石", "星耀", "王者"]

# Place colours: first, second, third, everyone else.
PLACE_COLOURS = ["#E8A200", "#7D8DB5", "#C8743A", "#2E3A6E"]


def with_sound(n):
    """Adds the controller's "Btn" sound to a button's click (the controller's BtnSound)."""
    for c in n["components"]:
        if c.get("type") == "Button":
            c.setdefault("onClick", []).append({"target": ".", "method": "BtnSound"})
    return n
