#!/usr/bin/python3
"""Writes the picture catalogue (Content.json) and the picture credits from the picture list.

The list is checked first, because mistakes in it would otherwise show up only on a child's
screen: a category title ending in a digit makes file names ambiguous ("Cars1" + "_big_" + "2"
could be read more ways than one), two rows with the same title and number would share saved
artwork, and a category outside 8 to 12 pictures either looks empty or is too long a row to browse.
"""

import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import art_list  # noqa: E402

MIN_PER_CATEGORY, MAX_PER_CATEGORY = 8, 12

LICENCE_OPENCLIPART = ("Public domain (Creative Commons Public Domain Dedication), from the Open Clip Art "
                       "Library as shipped in the Debian package openclipart-svg")
LICENCE_OURS = "CC0 1.0 (public domain dedication), drawn for Paintpot"


def check(pictures, list_path):
    problems = []
    seen = {}
    counts = {}
    for p in pictures:
        where = "%s:%d" % (list_path, p.line_number)
        if not p.category or p.category[-1].isdigit():
            problems.append("%s: category title %r must not be empty or end in a digit" % (where, p.category))
        # A title is shown as it is written ("Fairy tales"), so single spaces between its words
        # are allowed; they are ordinary characters in a file name. Spaces at either end or two
        # in a row would make names that look alike but are not.
        if (any(c in p.category for c in "/\\\"\t") or "_big_" in p.category
                or p.category != p.category.strip() or "  " in p.category):
            problems.append("%s: category title %r cannot be part of a file name" % (where, p.category))
        if p.resource in seen:
            problems.append("%s: %s is already used on line %d; no two pictures may share an artwork name"
                            % (where, p.resource, seen[p.resource]))
        seen[p.resource] = p.line_number
        if not os.path.isfile(p.svg):
            problems.append("%s: source %s does not exist (is openclipart-svg installed?)" % (where, p.svg))
        counts[p.category] = counts.get(p.category, 0) + 1
    for category, count in counts.items():
        if not MIN_PER_CATEGORY <= count <= MAX_PER_CATEGORY:
            problems.append("%s: category %s has %d pictures, it needs %d to %d"
                            % (list_path, category, count, MIN_PER_CATEGORY, MAX_PER_CATEGORY))
    if problems:
        sys.exit("picture list check failed:\n  " + "\n  ".join(problems))


def catalogue(pictures):
    categories = []
    by_title = {}
    for p in pictures:
        if p.category not in by_title:
            by_title[p.category] = {"title": p.category, "images": []}
            categories.append(by_title[p.category])
        by_title[p.category]["images"].append({"big": p.big})
    return {"categories": categories}


def credits(pictures):
    # One line per paragraph: the settings page wraps the text to the screen's width.
    lines = ["Pictures of the colouring book", "",
             "Each picture was traced from the source below: the borders of its parts (its dark lines, "
             "or for a coloured drawing every change of colour) were redrawn as even lines, colours and "
             "shading dropped.", ""]
    for p in pictures:
        lines.append("%s (%s.png)" % (p.name, p.resource))
        if p.ours:
            lines.append("  Source: resources/art/%s, by the Paintpot developers" % os.path.basename(p.svg))
            lines.append("  Licence: " + LICENCE_OURS)
        else:
            author = art_list.svg_author(p.svg)
            lines.append("  Source: openclipart-svg, %s" % p.source.partition(":")[2])
            if author:
                lines.append("  Author: " + author)
            lines.append("  Licence: " + LICENCE_OPENCLIPART)
        lines.append("")
    return "\n".join(lines)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path + ".tmp", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(path + ".tmp", path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--list", required=True)
    parser.add_argument("--catalogue", required=True)
    parser.add_argument("--credits", required=True)
    args = parser.parse_args()
    pictures = art_list.read(args.list)
    check(pictures, args.list)
    write(args.catalogue, json.dumps(catalogue(pictures), indent=2) + "\n")
    write(args.credits, credits(pictures))


if __name__ == "__main__":
    main()
