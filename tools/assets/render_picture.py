#!/usr/bin/python3
"""Renders one SVG picture as colouring-book line art at every screen density.

The picture is measured on a probe rendering, then rendered once more at the master density so
that its drawing sits centred on the square canvas with an even margin. paintpot-ink traces that
one rendering into line art of an even weight and resamples it to every density, so
all densities come from one source and show the same regions (see tools/assets/PictureTracer.hpp).
"""

import argparse
import os
import subprocess
import sys
import tempfile


def run(command):
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit("render_picture: %s failed:\n%s%s" % (command[0], result.stdout, result.stderr))
    return result.stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--svg", required=True)
    parser.add_argument("--name", required=True, help="resource name without density and .png")
    parser.add_argument("--out-dir", required=True)
    parser.add_argument("--ink-tool", required=True)
    parser.add_argument("--style", choices=("lines", "shapes"), default="lines",
                        help="lines: keep a black-and-white drawing's dark lines; shapes: outline "
                             "every part of a coloured drawing")
    parser.add_argument("--canvas", type=float, default=1024, help="canvas side in points")
    parser.add_argument("--margin", type=float, default=64, help="free border in points")
    parser.add_argument("--scale", type=int, default=2, help="the density traced, the master")
    parser.add_argument("--largest", type=int, default=3, help="the largest density written")
    parser.add_argument("--line", type=float, default=10, help="line weight in points")
    parser.add_argument("--gap", type=float, default=6, help="gaps closed, in points")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="paintpot-art-") as scratch:
        probe = os.path.join(scratch, "probe.png")
        run(["rsvg-convert", "-w", "1024", "-h", "1024", "-a", "-o", probe, args.svg])
        bounds = [args.ink_tool, "--bounds", probe] + (["shapes"] if args.style == "shapes" else [])
        left, top, right, bottom, width, height = map(int, run(bounds).split())
        room = args.canvas - 2 * args.margin
        # Points of the canvas per pixel of the probe, then master pixels per probe pixel.
        zoom = min(room / (right - left), room / (bottom - top))
        scale = zoom * args.scale
        page = int(args.canvas * args.scale)
        offset_x = (page - (right - left) * scale) / 2 - left * scale
        offset_y = (page - (bottom - top) * scale) / 2 - top * scale
        master = os.path.join(scratch, "master.png")
        run(["rsvg-convert", "-w", "%.3f" % (width * scale), "-h", "%.3f" % (height * scale),
             "--page-width", "%d" % page, "--page-height", "%d" % page,
             "--left=%.3f" % offset_x, "--top=%.3f" % offset_y, "-o", master, args.svg])
        run([args.ink_tool, "--trace", master, os.path.join(args.out_dir, args.name),
             "--style", args.style, "--scale", str(args.scale), "--largest", str(args.largest), "--line", "%g" % args.line,
             "--gap", "%g" % args.gap])


if __name__ == "__main__":
    main()
