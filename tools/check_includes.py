#!/usr/bin/env python3
"""Checks which way the includes of the game's sources run.

Rules (docs/ARCHITECTURE.md, "How subsystems meet"):
  - A file in src/game/<subsystem>/ includes, from another subsystem of the game, only
    that subsystem's public headers (PUBLIC below). context/ and foundation/ are shared by
    every subsystem and may be included anywhere in the game.
  - src/app/ includes nothing from game/; src/engine/ and src/ranking/ include nothing
    from game/ or automation/; src/game/ includes nothing from automation/ or app/.

Prints every include that breaks a rule as FILE:LINE: message and exits 1 when there is
one; exits 0 otherwise. Usage: check_includes.py [--root REPO]
"""
import argparse
import pathlib
import re
import sys

# The headers each subsystem offers the others: the services the game context serves
# (profile, store and save keys, tables, audio, device bridge) and the records they hand
# out. Everything else in a subsystem's folder is its own.
PUBLIC = {
    "save": {"game_data.h", "save_keys.h", "user_data.h", "rank_data.h"},
    "config": {"config_list.h", "config_tables.h", "table_numbers.h"},
    "audio": set(),
    "services": set(),
    "run": set(),
    "track": set(),
    "ui": set(),
    "effects": set(),
    "loading": set(),
}
SHARED = {"context", "foundation"}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCES = ("*.h", "*.cpp")


def includes(path):
    try:
        text = path.read_text(encoding="utf-8", errors="replace")
    except OSError as e:
        yield 0, f"<unreadable: {e}>"
        return
    for number, line in enumerate(text.splitlines(), 1):
        m = INCLUDE.match(line)
        if m:
            yield number, m.group(1)


def files(folder):
    for pattern in SOURCES:
        yield from sorted(folder.rglob(pattern))


def check(root):
    src = root / "src"
    faults = []

    def fault(path, line, message):
        faults.append(f"{path.relative_to(root)}:{line}: {message}")

    game = src / "game"
    for sub_dir in sorted(p for p in game.iterdir() if p.is_dir()):
        sub = sub_dir.name
        if sub not in PUBLIC and sub not in SHARED:
            fault(sub_dir, 0, f"subsystem '{sub}' is not listed in tools/check_includes.py (PUBLIC)")
            continue
        for path in files(sub_dir):
            for line, target in includes(path):
                parts = target.split("/")
                if parts[0] in ("automation", "app"):
                    fault(path, line, f'the game includes "{target}" (the layers above it)')
                    continue
                if parts[0] != "game" or len(parts) < 3:
                    continue
                other, rest = parts[1], "/".join(parts[2:])
                if other == sub or other in SHARED:
                    continue
                if other not in PUBLIC:
                    fault(path, line, f'"{target}": no subsystem "{other}"')
                elif rest not in PUBLIC[other]:
                    offered = ", ".join(sorted(PUBLIC[other])) or "none"
                    fault(path, line, f'"{target}" is not a public header of {other}/ (public: {offered}); '
                                      "go through the game context, its interfaces or an event")

    for layer, banned in (("app", ("game",)), ("engine", ("game", "automation", "app")),
                          ("ranking", ("game", "automation", "app"))):
        folder = src / layer
        if not folder.is_dir():
            continue
        for path in files(folder):
            for line, target in includes(path):
                if target.split("/")[0] in banned:
                    fault(path, line, f'src/{layer}/ includes "{target}"')
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=str(pathlib.Path(__file__).resolve().parent.parent))
    args = parser.parse_args()
    root = pathlib.Path(args.root).resolve()
    if not (root / "src" / "game").is_dir():
        print(f"check_includes: {root} has no src/game", file=sys.stderr)
        return 2
    faults = check(root)
    for f in faults:
        print(f)
    if faults:
        print(f"check_includes: {len(faults)} include(s) break the rules", file=sys.stderr)
        return 1
    print("check_includes: every include follows the rules")
    return 0


if __name__ == "__main__":
    sys.exit(main())
