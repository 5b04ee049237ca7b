#!/usr/bin/python3
"""Lays out every picture of a bundle on one sheet, for looking over the whole book at once.

Usage: contact_sheet.py BUNDLE_DIR OUT.png [--cell PIXELS] [--density 1|2|3]

One row per category in catalogue order, each picture on white in its grid order, labelled with
its resource name. The sheet is an SVG with the pictures embedded, rendered by
rsvg-convert, so it needs nothing beyond the tools the bundle build already uses.
"""

import argparse
import base64
import html
import json
import os
import subprocess
import sys
import tempfile


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bundle")
    parser.add_argument("out")
    parser.add_argument("--cell", type=int, default=200, help="side of one picture on the sheet")
    parser.add_argument("--density", type=int, choices=(1, 2, 3), default=1)
    args = parser.parse_args()

    with open(os.path.join(args.bundle, "Content.json"), encoding="utf-8") as f:
        categories = json.load(f)["categories"]
    cell, label, gap = args.cell, 18, 8
    columns = max(len(c["images"]) for c in categories)
    title_width = 120
    suffix = "" if args.density == 1 else "@%dx" % args.density
    parts = []
    for row, category in enumerate(categories):
        top = row * (cell + label + gap)
        parts.append('<text x="4" y="%d" font-size="16" font-family="sans-serif" font-weight="bold">%s</text>'
                     % (top + cell // 2, html.escape(category["title"])))
        for column, image in enumerate(category["images"]):
            name = "%s_big_%s" % (category["title"], image["big"])
            path = os.path.join(args.bundle, name + suffix + ".png")
            left = title_width + column * (cell + gap)
            parts.append('<rect x="%d" y="%d" width="%d" height="%d" fill="white" stroke="#bbb"/>'
                         % (left, top, cell, cell))
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    data = base64.b64encode(f.read()).decode("ascii")
                parts.append('<image x="%d" y="%d" width="%d" height="%d" href="data:image/png;base64,%s"/>'
                             % (left, top, cell, cell, data))
            else:
                parts.append('<text x="%d" y="%d" font-size="14" fill="red" font-family="sans-serif">missing</text>'
                             % (left + 8, top + cell // 2))
            parts.append('<text x="%d" y="%d" font-size="12" font-family="sans-serif">%s</text>'
                         % (left + 2, top + cell + 13, html.escape(name)))
    width = title_width + columns * (cell + gap)
    height = len(categories) * (cell + label + gap)
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">'
           '<rect width="100%%" height="100%%" fill="white"/>%s</svg>' % (width, height, "".join(parts)))
    with tempfile.NamedTemporaryFile("w", suffix=".svg", encoding="utf-8", delete=False) as f:
        f.write(svg)
        sheet = f.name
    try:
        result = subprocess.run(["rsvg-convert", "-o", args.out, sheet], capture_output=True, text=True)
    finally:
        os.unlink(sheet)
    if result.returncode != 0:
        sys.exit("contact_sheet: rsvg-convert failed:\n" + result.stderr)


if __name__ == "__main__":
    main()
