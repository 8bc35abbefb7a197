#!/usr/bin/env python3
"""Draws Rollrun's application icon for the desktop menu.

Pure Python 3 standard library, like gen_art.py; the same numbers always give the same
bytes. Output, under packaging/icons/ (the freedesktop icon theme layout):

  hicolor/<n>x<n>/apps/rollrun.png   n = 256, 128, 64, 48, each drawn at its own size
  hicolor/scalable/apps/rollrun.svg  the same picture as vector shapes

Usage: python3 tools/gen_icons.py [--out DIR] [--check]
"""

import argparse
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import output_check  # noqa: E402
from art import app_icon  # noqa: E402

SIZES = (256, 128, 64, 48)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", default=os.path.join(here, "..", "packaging", "icons"))
    ap.add_argument("--check", action="store_true", help="fail when the committed icons differ")
    args = ap.parse_args(argv)
    if args.check:
        with tempfile.TemporaryDirectory() as fresh:
            main(["--out", fresh])
            return output_check.report(output_check.differing(fresh, args.out, output_check.files_under(fresh)))
    for n in SIZES:
        d = os.path.join(args.out, "hicolor", "%dx%d" % (n, n), "apps")
        os.makedirs(d, exist_ok=True)
        with open(os.path.join(d, "rollrun.png"), "wb") as f:
            f.write(app_icon.render_png(n))
    d = os.path.join(args.out, "hicolor", "scalable", "apps")
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "rollrun.svg"), "w", encoding="utf-8") as f:
        f.write(app_icon.render_svg())
    print("%d PNG sizes and one SVG under %s" % (len(SIZES), os.path.normpath(args.out)))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
