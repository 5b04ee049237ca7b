#!/usr/bin/python3
"""Renders one SVG picture as colouring-book line art at every screen density.

The picture's ink is measured on a probe rendering, then the SVG is rendered again for each
density so that its ink, not its page, sits centred on the square canvas with an even margin.
Each rendering goes through paintpot-ink, which keeps the dark lines, drops fills and dots,
thickens thin lines and closes pockets too small to colour. Sizes given in points are
multiplied by the density, so every density shows the same drawing.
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
    parser.add_argument("--canvas", type=float, default=1024, help="canvas side in points")
    parser.add_argument("--margin", type=float, default=64, help="free border in points")
    parser.add_argument("--thicken", type=float, default=0, help="line growth in points")
    parser.add_argument("--specks", type=float, default=12, help="smallest ink dot kept, in square points")
    parser.add_argument("--min-region", type=float, default=64, help="smallest open area kept, in square points")
    parser.add_argument("--densities", default="1,2,3", help="comma-separated screen scales")
    args = parser.parse_args()
    densities = [int(d) for d in args.densities.split(",")]

    with tempfile.TemporaryDirectory(prefix="paintpot-art-") as scratch:
        probe = os.path.join(scratch, "probe.png")
        run(["rsvg-convert", "-w", "1024", "-h", "1024", "-a", "-o", probe, args.svg])
        left, top, right, bottom, width, height = map(int, run([args.ink_tool, "--bounds", probe]).split())
        room = args.canvas - 2 * args.margin
        # Points of the canvas per pixel of the probe.
        zoom = min(room / (right - left), room / (bottom - top))
        for density in densities:
            scale = zoom * density
            page = args.canvas * density
            offset_x = (page - (right - left) * scale) / 2 - left * scale
            offset_y = (page - (bottom - top) * scale) / 2 - top * scale
            rendered = os.path.join(scratch, "render@%dx.png" % density)
            run(["rsvg-convert", "-w", "%.3f" % (width * scale), "-h", "%.3f" % (height * scale),
                 "--page-width", "%d" % page, "--page-height", "%d" % page,
                 "--left=%.3f" % offset_x, "--top=%.3f" % offset_y,
                 "-o", rendered, args.svg])
            suffix = "" if density == 1 else "@%dx" % density
            target = os.path.join(args.out_dir, "%s%s.png" % (args.name, suffix))
            area = density * density
            run([args.ink_tool, rendered, target + ".tmp",
                 "--specks", "%g" % (args.specks * area),
                 "--thicken", "%g" % (args.thicken * density),
                 "--min-region", "%g" % (args.min_region * area)])
            os.replace(target + ".tmp", target)


if __name__ == "__main__":
    main()
