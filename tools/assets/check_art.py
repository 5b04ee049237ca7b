#!/usr/bin/python3
"""Checks the line art of the bundle against the rules a child's colouring page needs.

Usage: check_art.py --catalogue Content.json --list pictures.tsv --bundle DIR --stamp FILE
                    [--report FILE] -- CHECKER [ARGS...]

CHECKER prints one JSON object per file (file, width, height, regions, smallest, largest,
specks, lineWidth), reading the picture's alpha the way the colouring canvas does. Rules:
  - every picture of the catalogue exists at @1x, @2x and @3x, at 1024, 2048 and 3072 pixels;
  - no two pictures share an artwork name (category title + number);
  - every picture has 8 to 200 fillable regions at every density (fewer is dull, more is
    beyond a small child's fingers);
  - at @1x no region is under 64 pixels, unless the picture list marks it as checked by eye;
  - at @1x the median line is at least 3 pixels thick, or fills seep through at a glance.
On any failure it lists every broken rule and exits 1, and the stamp is not written, so the
build stops and checks again next time.
"""

import argparse
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import art_list  # noqa: E402

CANVAS_POINTS = 1024
DENSITIES = (1, 2, 3)
MIN_REGIONS, MAX_REGIONS = 8, 200
MIN_REGION_PIXELS = 64
MIN_LINE_PIXELS = 3


def file_name(resource, density):
    return resource + ("" if density == 1 else "@%dx" % density) + ".png"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--catalogue", required=True)
    parser.add_argument("--list", required=True)
    parser.add_argument("--bundle", required=True)
    parser.add_argument("--stamp", required=True)
    parser.add_argument("--report")
    parser.add_argument("checker", nargs="+")
    args = parser.parse_args()

    with open(args.catalogue, encoding="utf-8") as f:
        catalogue = json.load(f)
    checked_by_eye = {p.resource for p in art_list.read(args.list) if p.checked_by_eye}

    problems = []
    resources = []
    for category in catalogue.get("categories", []):
        for image in category.get("images", []):
            resource = "%s_big_%s" % (category.get("title", ""), image.get("big", ""))
            if resource in resources:
                problems.append("%s: two pictures share this artwork name" % resource)
            resources.append(resource)

    files = []
    for resource in resources:
        for density in DENSITIES:
            path = os.path.join(args.bundle, file_name(resource, density))
            if os.path.isfile(path):
                files.append((resource, density, path))
            else:
                problems.append("%s: missing" % file_name(resource, density))

    result = subprocess.run(args.checker + [path for _, _, path in files], capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit("line-art check failed: %s exited with %d:\n%s"
                 % (os.path.basename(args.checker[0]), result.returncode, result.stderr))
    measured = {}
    for line in result.stdout.splitlines():
        if line.strip():
            entry = json.loads(line)
            measured[os.path.abspath(entry["file"])] = entry

    report = ["picture\tdensity\tregions\tsmallest\tspecks\tlineWidth"]
    for resource, density, path in files:
        entry = measured.get(os.path.abspath(path))
        name = file_name(resource, density)
        if entry is None:
            problems.append("%s: the checker printed nothing for it" % name)
            continue
        report.append("%s\t%d\t%d\t%d\t%d\t%s" % (resource, density, entry["regions"], entry["smallest"],
                                                  entry["specks"], entry["lineWidth"]))
        side = CANVAS_POINTS * density
        if (entry["width"], entry["height"]) != (side, side):
            problems.append("%s: %dx%d pixels, expected %dx%d"
                            % (name, entry["width"], entry["height"], side, side))
        if not MIN_REGIONS <= entry["regions"] <= MAX_REGIONS:
            problems.append("%s: %d fillable regions, expected %d to %d"
                            % (name, entry["regions"], MIN_REGIONS, MAX_REGIONS))
        if density != 1:
            continue
        if entry["specks"] > 0 and resource not in checked_by_eye:
            problems.append("%s: %d regions under %d pixels (smallest %d); close them or mark the "
                            "picture \"eye\" in the picture list after looking at it"
                            % (name, entry["specks"], MIN_REGION_PIXELS, entry["smallest"]))
        if entry["lineWidth"] < MIN_LINE_PIXELS:
            problems.append("%s: lines %s pixels thick, expected at least %d; raise its thicken value"
                            % (name, entry["lineWidth"], MIN_LINE_PIXELS))

    if args.report:
        with open(args.report, "w", encoding="utf-8") as f:
            f.write("\n".join(report) + "\n")
    if problems:
        sys.exit("line-art check failed (%d problems):\n  %s" % (len(problems), "\n  ".join(problems)))
    with open(args.stamp, "w", encoding="utf-8") as f:
        f.write("%d pictures checked\n" % len(resources))


if __name__ == "__main__":
    main()
