#!/usr/bin/python3
"""Checks the line art of the bundle against the rules a child's colouring page needs.

Usage: check_art.py --catalogue Content.json --list pictures.tsv --bundle DIR --stamp FILE
                    [--known-faults FILE] [--report FILE] -- CHECKER [ARGS...]

CHECKER prints one JSON object per file (file, width, height, regions, smallest, largest,
underFloor, specks, grey, lineWidth and, for @2x and @3x, regionDifferences against @1x), reading
the picture's alpha the way the colouring canvas does. Rules:
  - every picture of the catalogue exists at @1x, @2x and @3x, at 1024, 2048 and 3072 pixels;
  - no two pictures share an artwork name (category title + number);
  - every picture has 3 to 200 fillable regions at every density, the page around the drawing
    included (fewer is a shape with nothing to choose, more is beyond a small child's fingers;
    the easiest opening pages, a strawberry or a pear, have three to seven);
  - no region is under 200 pixels at @1x (800 at @2x, 1800 at @3x): a smaller one is missed by
    a finger and stays a white speck on a finished page;
  - no specks (lone ink dots under 100 pixels at @1x) and no grey pixels (shading away from a
    line, which would tint any colour under it);
  - @2x and @3x have the same regions as @1x, so a page behaves alike on a phone and a tablet;
  - at @1x the median line is 8 to 12 pixels thick: thinner lets fills seep through at a
    glance, thicker swallows the drawing;
  - at @1x the page has none of the faults a parent sees (the checker's "faults", see
    PageFaults.hpp): the page background reaching into the drawing (leak), pockets of page shut
    in by strokes (pocket), ink floating loose in the page (island), solid black areas a child
    wants to colour (solid), regions under 400 pixels (small) or under 16 pixels wide on average
    (thin). A picture not yet mended may keep the faults the known-faults list gives it, no
    more; once it has fewer, the list must say so, so that the list only ever shrinks.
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
MIN_REGIONS, MAX_REGIONS = 3, 200
FLOOR_PIXELS = 200
SPECK_PIXELS = 100
MIN_LINE_PIXELS, MAX_LINE_PIXELS = 8, 12
FAULT_KINDS = ("leak", "pocket", "island", "solid", "small", "thin")
FAULT_WORDS = {
    "leak": "page background reaching into the drawing",
    "pocket": "pockets of page shut in by strokes",
    "island": "ink pieces floating loose in the page",
    "solid": "solid black areas thicker than 2.5 lines",
    "small": "regions under 400 pixels",
    "thin": "regions under 16 pixels wide on average",
}


def read_known_faults(path):
    """{(picture, kind): count} from a tab-separated list: picture, kind, count, reason."""
    known = {}
    if not path:
        return known
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if not line.strip() or line.startswith("#") or line.startswith("picture\t"):
                continue
            fields = line.rstrip("\n").split("\t")
            if len(fields) < 3 or fields[1] not in FAULT_KINDS or not fields[2].isdigit():
                sys.exit("%s:%d: expected picture, kind (%s), count and reason"
                         % (path, number, ", ".join(FAULT_KINDS)))
            known[(fields[0], fields[1])] = int(fields[2])
    return known


def file_name(resource, density):
    return resource + ("" if density == 1 else "@%dx" % density) + ".png"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--catalogue", required=True)
    parser.add_argument("--list", required=True)
    parser.add_argument("--bundle", required=True)
    parser.add_argument("--stamp", required=True)
    parser.add_argument("--report")
    parser.add_argument("--known-faults")
    parser.add_argument("checker", nargs="+")
    args = parser.parse_args()

    with open(args.catalogue, encoding="utf-8") as f:
        catalogue = json.load(f)
    art_list.read(args.list)  # exits with the line of a malformed row
    known = read_known_faults(args.known_faults)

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

    result = subprocess.run(args.checker + ["--floor", str(FLOOR_PIXELS), "--speck", str(SPECK_PIXELS)]
                            + [path for _, _, path in files], capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit("line-art check failed: %s exited with %d:\n%s"
                 % (os.path.basename(args.checker[0]), result.returncode, result.stderr))
    measured = {}
    for line in result.stdout.splitlines():
        if line.strip():
            entry = json.loads(line)
            measured[os.path.abspath(entry["file"])] = entry

    report = ["picture\tdensity\tregions\tsmallest\tunderFloor\tspecks\tgrey\tlineWidth\tregionDifferences"]
    for resource, density, path in files:
        entry = measured.get(os.path.abspath(path))
        name = file_name(resource, density)
        if entry is None:
            problems.append("%s: the checker printed nothing for it" % name)
            continue
        missing = [k for k in ("underFloor", "specks", "grey", "lineWidth") if k not in entry]
        if missing:
            problems.append("%s: the checker does not measure %s (use paintpot-artcheck)" % (name, ", ".join(missing)))
            continue
        differences = entry.get("regionDifferences", "-")
        report.append("%s\t%d\t%d\t%d\t%d\t%d\t%d\t%s\t%s" % (
            resource, density, entry["regions"], entry["smallest"], entry["underFloor"], entry["specks"],
            entry["grey"], entry["lineWidth"], differences))
        side = CANVAS_POINTS * density
        if (entry["width"], entry["height"]) != (side, side):
            problems.append("%s: %dx%d pixels, expected %dx%d"
                            % (name, entry["width"], entry["height"], side, side))
        if not MIN_REGIONS <= entry["regions"] <= MAX_REGIONS:
            problems.append("%s: %d fillable regions, expected %d to %d"
                            % (name, entry["regions"], MIN_REGIONS, MAX_REGIONS))
        if entry["underFloor"]:
            problems.append("%s: %d regions under %d pixels (smallest %d)"
                            % (name, entry["underFloor"], FLOOR_PIXELS * density * density, entry["smallest"]))
        if entry["specks"]:
            problems.append("%s: %d lone ink dots under %d pixels" % (name, entry["specks"],
                                                                     SPECK_PIXELS * density * density))
        if entry["grey"]:
            problems.append("%s: %d grey pixels away from the lines" % (name, entry["grey"]))
        if density != 1:
            if differences == "-":
                problems.append("%s: not compared with the @1x picture" % name)
            elif differences:
                problems.append("%s: %d regions differ from the @1x picture" % (name, differences))
            continue
        if not MIN_LINE_PIXELS <= entry["lineWidth"] <= MAX_LINE_PIXELS:
            problems.append("%s: lines %s pixels thick, expected %d to %d"
                            % (name, entry["lineWidth"], MIN_LINE_PIXELS, MAX_LINE_PIXELS))
        if "faults" not in entry:
            problems.append("%s: the checker does not look for faults (use paintpot-artcheck)" % name)
            continue
        for kind in FAULT_KINDS:
            found = [f for f in entry["faults"] if f["kind"] == kind]
            allowed = known.get((resource, kind), 0)
            if len(found) > allowed:
                places = ", ".join("%d px at %d,%d" % (f["size"], f["x"], f["y"]) for f in found[:6])
                problems.append("%s: %d %s (%s%s)%s" % (
                    name, len(found), FAULT_WORDS[kind], places, ", ..." if len(found) > 6 else "",
                    "" if not allowed else "; the known-faults list allows %d" % allowed))
            elif len(found) < allowed:
                problems.append("%s: %d %s, fewer than the known-faults list's %d: lower it"
                                % (name, len(found), FAULT_WORDS[kind], allowed))

    if args.report:
        with open(args.report, "w", encoding="utf-8") as f:
            f.write("\n".join(report) + "\n")
    if problems:
        sys.exit("line-art check failed (%d problems):\n  %s" % (len(problems), "\n  ".join(problems)))
    with open(args.stamp, "w", encoding="utf-8") as f:
        f.write("%d pictures checked\n" % len(resources))


if __name__ == "__main__":
    main()
