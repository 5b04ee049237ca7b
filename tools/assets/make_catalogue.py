#!/usr/bin/python3
"""Writes the picture catalogue (Content.json), the picture credits and the table of page moves
(PageMoves.json) from the picture list and the list of page moves.

The list is checked first, because mistakes in it would otherwise show up only on a child's
screen: a category title ending in a digit makes file names ambiguous ("Cars1" + "_big_" + "2"
could be read more ways than one), two rows with the same title and number would share saved
artwork, and a category outside 8 to 12 pictures either looks empty or is too long a row to browse.
The page moves are checked against the picture list for the same reason: a move naming the wrong
place would hand a child's colouring to another page.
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


class Move:
    def __init__(self, version, origin, to, source, name, where):
        self.version, self.origin, self.to, self.source, self.name, self.where = \
            version, origin, to, source, name, where


def parse_place(text):
    """("Food", 5) for "Food 5"; None for "-"; raises ValueError otherwise."""
    if text == "-":
        return None
    category, _, number = text.rpartition(" ")
    if not category or not number.isdigit() or int(number) < 1:
        raise ValueError("a place is a category and a number from 1, like \"Food 5\", or \"-\": %r" % text)
    return (category, int(number))


def read_moves(path):
    moves = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#") or line.startswith("version\t"):
                continue
            where = "%s:%d" % (path, number)
            fields = line.split("\t")
            if len(fields) != 5:
                sys.exit("%s: expected 5 tab-separated columns, found %d" % (where, len(fields)))
            try:
                if not fields[0].isdigit() or int(fields[0]) < 2:
                    raise ValueError("the version is a number from 2 up")
                origin = parse_place(fields[1])
                if origin is None:
                    raise ValueError("a move starts from a place")
                moves.append(Move(int(fields[0]), origin, parse_place(fields[2]), fields[3], fields[4], where))
            except ValueError as error:
                sys.exit("%s: %s" % (where, error))
    return moves


def check_moves(moves, pictures):
    """Each place is left and reached at most once per version, and the newest version's moves
    arrive where the picture list has that very picture."""
    problems = []
    latest = max((m.version for m in moves), default=1)
    places = {(p.category, int(p.big)): p for p in pictures}
    for version in sorted({m.version for m in moves}):
        rows = [m for m in moves if m.version == version]
        for what, key in (("leaves", lambda m: m.origin), ("reaches", lambda m: m.to)):
            seen = {}
            for m in rows:
                place = key(m)
                if place is None:
                    continue
                if place in seen:
                    problems.append("%s: another page %s %s %d in version %d (%s)"
                                    % (m.where, what, place[0], place[1], version, seen[place]))
                seen[place] = m.where
        if version != latest:
            continue
        for m in rows:
            if m.to is None:
                continue
            picture = places.get(m.to)
            if picture is None or picture.source != m.source:
                problems.append("%s: the picture list has %s at %s %d, not %s"
                                % (m.where, picture.source if picture else "no picture", m.to[0], m.to[1], m.source))
    if problems:
        sys.exit("page moves check failed:\n  " + "\n  ".join(problems))


def page_moves(moves):
    """The bundle's table: positions from 0, as the app names saved work."""
    def place(p):
        return None if p is None else {"category": p[0], "index": p[1] - 1}
    versions = []
    for version in sorted({m.version for m in moves}):
        versions.append({"version": version, "moves": [
            {"from": place(m.origin), "to": place(m.to), "name": m.name} for m in moves if m.version == version]})
    return {"version": max((m.version for m in moves), default=1), "versions": versions}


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
    parser.add_argument("--moves", required=True, help="the list of page moves (page-moves.tsv)")
    parser.add_argument("--page-moves", required=True, help="the bundle's table of page moves to write")
    args = parser.parse_args()
    pictures = art_list.read(args.list)
    check(pictures, args.list)
    moves = read_moves(args.moves)
    check_moves(moves, pictures)
    write(args.catalogue, json.dumps(catalogue(pictures), indent=2) + "\n")
    write(args.credits, credits(pictures))
    write(args.page_moves, json.dumps(page_moves(moves), indent=2) + "\n")


if __name__ == "__main__":
    main()
