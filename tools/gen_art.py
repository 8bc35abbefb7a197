#!/usr/bin/env python3
"""Draws every picture of Rollrun: ball skins, trails, world textures, UI sprites.

Pure Python 3 standard library (zlib PNG writer, signed-distance drawing); every
picture comes from fixed numbers and seeds, so two runs write byte-identical
files. Output, under assets/:

  Textures/Skins/skin_<n>.png   n = 0..75, 128x128 ball textures (longitude x latitude)
  Textures/Trails/trail_<n>.png 64x16 trail strips, opaque at the ball end (x = 0)
  Textures/skin_colors.json     [[r, g, b], ...], one colour per skin number 0..75
  Textures/World/<name>.png     floor, walls, hazards, pads, pickups, sky, effects
  Textures/textures.json        world texture name -> file, size, wrap mode, purpose
  Sprites/<name>.png            UI sprites (RGBA)
  Sprites/sprites.json          sprite name -> file, size, 9-slice border

Usage: python3 tools/gen_art.py [--out ASSETS_DIR] [--jobs N] [--only PREFIX ...] [--check]
"""

import argparse
import json
import multiprocessing
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from art import png, skins, sprites, world  # noqa: E402
from art import signs  # noqa: E402,F401  (registers the warning signs)

SKIN_COUNT = 76


def jobs():
    """(relative path, kind, key) for every picture, in a fixed order."""
    out = []
    for n in range(SKIN_COUNT):
        out.append(("Textures/Skins/skin_%d.png" % n, "skin", n))
    for n in range(SKIN_COUNT):
        out.append(("Textures/Trails/trail_%d.png" % n, "trail", n))
    for name in world.WORLD:
        out.append(("Textures/World/%s.png" % name, "world", name))
    for name in sprites.SPRITES:
        out.append(("Sprites/%s.png" % name, "sprite", name))
    return out


def run(job):
    path, kind, key = job
    if kind == "skin":
        data = skins.render_skin(key)
    elif kind == "trail":
        data = skins.render_trail(key)
    elif kind == "world":
        data = world.render(key)
    else:
        data = sprites.render(key)
    return path, data


def json_text(obj):
    """One entry per line: small diffs when a picture changes, easy to read."""
    if isinstance(obj, dict):
        lines = ["  %s: %s" % (json.dumps(k), json.dumps(obj[k], sort_keys=True)) for k in sorted(obj)]
        return "{\n" + ",\n".join(lines) + "\n}\n"
    return "[\n" + ",\n".join("  " + json.dumps(v) for v in obj) + "\n]\n"


def indexes(sizes):
    """The three index files, from the size of every picture: relative path -> text."""
    return {
        "Textures/skin_colors.json": json_text(skins.skin_colours()),
        "Textures/textures.json": json_text({
            name: {"file": "World/%s.png" % name, "size": list(sizes["Textures/World/%s.png" % name]),
                   "wrap": wrap, "purpose": purpose}
            for name, (_, _, _, wrap, purpose) in world.WORLD.items()}),
        "Sprites/sprites.json": json_text({
            name: {"file": "%s.png" % name, "size": list(sizes["Sprites/%s.png" % name]),
                   "border": list(border)}
            for name, (_, _, _, border) in sprites.SPRITES.items()}),
    }


PICTURE_FOLDERS = ("Textures/Skins", "Textures/Trails", "Textures/World", "Sprites")


def check(out, results, drawn_all):
    """What differs from the committed files: the pictures drawn, the indexes (sizes of the
    pictures not drawn are read from the committed files) and pictures the tool no longer
    makes."""
    bad = []
    sizes = {}
    for path, data in results:
        sizes[path] = png.decode_size(data)
        try:
            with open(os.path.join(out, path), "rb") as f:
                if f.read() != data:
                    bad.append(path)
        except FileNotFoundError:
            bad.append(path)
    for path, _, _ in jobs():
        if path not in sizes:
            try:
                with open(os.path.join(out, path), "rb") as f:
                    sizes[path] = png.decode_size(f.read())
            except (OSError, ValueError):
                bad.append(path)
                sizes[path] = (0, 0)
    for rel, text in indexes(sizes).items():
        try:
            with open(os.path.join(out, rel), encoding="utf-8") as f:
                if f.read() != text:
                    bad.append(rel)
        except FileNotFoundError:
            bad.append(rel)
    made = set(p for p, _, _ in jobs())
    for sub in PICTURE_FOLDERS:
        folder = os.path.join(out, sub)
        for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
            if name.endswith(".png") and sub + "/" + name not in made:
                bad.append(sub + "/" + name + " (no longer made)")
    if not drawn_all:
        print("checked %d pictures, the indexes and the folders; the other pictures were not drawn"
              % len(results))
    return bad


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", default=os.path.join(here, "..", "assets"))
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    ap.add_argument("--only", nargs="*", help="draw only pictures whose path starts with one of "
                    "these (e.g. Sprites/icon_ Textures/Skins/skin_7); indexes are left alone")
    ap.add_argument("--check", action="store_true", help="write nothing; fail when the committed "
                    "pictures (those under --only, if given), the indexes or the folders differ")
    args = ap.parse_args(argv)

    todo = jobs()
    if skins.skin_count() != SKIN_COUNT:
        sys.exit("the skin table has %d entries, expected %d" % (skins.skin_count(), SKIN_COUNT))
    # The dark balls get colour 60 for their burst on the dark sky theme, which only
    # works while they really are dark and 60 really is bright.
    cols = skins.skin_colours()
    luma = [(0.2126 * r + 0.7152 * g + 0.0722 * b) / 255.0 for r, g, b in cols]
    wrong = [n for n in skins.DARK_SKINS if luma[n] > 0.3]
    if wrong or luma[60] < 0.6:
        sys.exit("skin colours: dark skins %s are too light, or colour 60 too dark" % wrong)
    if args.only:
        todo = [j for j in todo if any(j[0].startswith(p) for p in args.only)]
    if args.jobs > 1:
        with multiprocessing.Pool(args.jobs) as pool:
            results = pool.map(run, todo, chunksize=1)
    else:
        results = [run(j) for j in todo]
    if args.check:
        bad = check(args.out, results, not args.only)
        if bad:
            print("out of date:", *bad[:40], sep="\n  ")
            return 1
        return 0

    for sub in PICTURE_FOLDERS:
        os.makedirs(os.path.join(args.out, sub), exist_ok=True)

    sizes = {}
    total = 0
    for path, data in results:
        with open(os.path.join(args.out, path), "wb") as f:
            f.write(data)
        sizes[path] = png.decode_size(data)
        total += len(data)
    print("%d pictures, %d bytes" % (len(results), total))
    if args.only:
        return 0

    # Remove pictures that the tool no longer draws, so the folders hold exactly its output.
    made = set(p for p, _ in results)
    for sub in PICTURE_FOLDERS:
        for name in sorted(os.listdir(os.path.join(args.out, sub))):
            rel = sub + "/" + name
            if name.endswith(".png") and rel not in made:
                os.remove(os.path.join(args.out, rel))

    for rel, text in indexes(sizes).items():
        with open(os.path.join(args.out, rel), "w", encoding="utf-8") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
