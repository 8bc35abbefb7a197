#!/usr/bin/env python3
"""Draws the shop's skin icons: assets/Sprites/SkinIcons/icon_<n>.png, n = 0..75, with the
highlight laid over them (shine.png) and the marquee's frame (frame.png).

Pure Python 3 standard library, like gen_art.py, and made from the same skin patterns;
the same numbers always give the same bytes. The sprites are named "SkinIcons/icon_<n>"
in the interface's data (they keep out of gen_art.py's own Sprites folder listing).

Usage: python3 tools/gen_skin_icons.py [--out ASSETS_DIR] [--jobs N] [--check]
"""

import argparse
import multiprocessing
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import output_check  # noqa: E402
from art import skin_icons, skins  # noqa: E402


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", default=os.path.join(here, "..", "assets"))
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    ap.add_argument("--check", action="store_true", help="fail when the committed icons differ")
    args = ap.parse_args(argv)
    count = skins.skin_count()
    with multiprocessing.Pool(max(1, args.jobs)) as pool:
        pictures = pool.map(skin_icons.render_icon, range(count), chunksize=1)
    files = {"icon_%d.png" % n: data for n, data in enumerate(pictures)}
    files["shine.png"] = skin_icons.render_shine()
    files["frame.png"] = skin_icons.render_frame()
    folder = os.path.join(args.out, "Sprites", "SkinIcons")
    if args.check:
        bad = []
        for name, data in sorted(files.items()):
            try:
                with open(os.path.join(folder, name), "rb") as f:
                    if f.read() != data:
                        bad.append(name)
            except FileNotFoundError:
                bad.append(name)
        return output_check.report(bad)
    os.makedirs(folder, exist_ok=True)
    total = 0
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
        total += len(data)
    print("%d skin icons, a highlight and a frame, %d bytes" % (count, total))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
