"""Reading the picture list (resources/art/pictures.tsv), shared by the pipeline scripts."""

import os
import re
import sys

OPENCLIPART_ROOT = "/usr/share/openclipart/svg"
COLUMNS = ("category", "big", "source", "style", "name")
STYLES = ("lines", "shapes")


class Picture:
    def __init__(self, fields, art_dir, line_number):
        values = dict(zip(COLUMNS, fields))
        self.line_number = line_number
        self.category = values["category"]
        self.big = values["big"]
        self.source = values["source"]
        self.style = values["style"]
        if self.style not in STYLES:
            raise ValueError("style must be one of %s" % ", ".join(STYLES))
        self.name = values["name"]
        kind, _, path = self.source.partition(":")
        if kind == "openclipart":
            self.svg = os.path.join(OPENCLIPART_ROOT, path)
            self.ours = False
        elif kind == "ours":
            self.svg = os.path.join(art_dir, path)
            self.ours = True
        else:
            raise ValueError("source must start with openclipart: or ours:")

    @property
    def resource(self):
        """The resource name without density suffix and extension."""
        return "%s_big_%s" % (self.category, self.big)


def read(list_path):
    """Returns the pictures in list order, or exits with the list's line number of a bad row."""
    art_dir = os.path.dirname(os.path.abspath(list_path))
    pictures = []
    with open(list_path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#") or line.startswith("category\t"):
                continue
            fields = line.split("\t")
            if len(fields) != len(COLUMNS):
                sys.exit("%s:%d: expected %d tab-separated columns, found %d"
                         % (list_path, number, len(COLUMNS), len(fields)))
            try:
                pictures.append(Picture(fields, art_dir, number))
            except ValueError as error:
                sys.exit("%s:%d: %s" % (list_path, number, error))
    return pictures


def svg_author(path):
    """The creator recorded in an SVG's metadata, or None."""
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
    except OSError:
        return None
    match = re.search(r"<dc:creator>.*?<dc:title>([^<]+)</dc:title>", text, re.S)
    return match.group(1).strip() if match else None
