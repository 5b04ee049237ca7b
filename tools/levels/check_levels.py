#!/usr/bin/env python3
"""Fails when a source file under src/ includes a level it may not use, or when a file
outside src/platform can reach a system library's header through its includes.

The levels and what each may include are listed in src/README.md; LEVELS below is the same
table in code. A level may always include its own files.

Usage: check_levels.py [SRC_FOLDER]   (default: the src folder beside tools/)
"""
import os
import re
import sys

PLATFORM = ["platform/foundation", "platform/dispatch", "platform/graphics"]
UI = ["platform/ui/" + f for f in
      ["layers", "views", "gestures", "controls", "scrolling", "layout", "collection",
       "controllers", "interface"]]


def below(level_list, name):
    """The levels listed before `name` in `level_list`."""
    return level_list[:level_list.index(name)]


LEVELS = {
    "platform/foundation": [],
    "settings": [],
    "lineart": [],
    "platform/dispatch": ["platform/foundation"],
    "platform/graphics": ["platform/foundation", "platform/dispatch"],
    **{ui: PLATFORM + below(UI, ui) for ui in UI},
    "platform/media": PLATFORM + UI,
    "platform/backend": PLATFORM + UI,
    "engine": ["platform/foundation", "platform/dispatch", "platform/graphics"],
    "content": ["platform/foundation", "platform/dispatch", "platform/graphics", "lineart"],
    "sound": ["platform/foundation", "platform/dispatch", "platform/media", "settings"],
    "drawingview": PLATFORM + UI + ["engine"],
    "picker": PLATFORM + UI,
    "palettes": PLATFORM + UI + ["sound", "settings"],
    "screens/colouring": PLATFORM + UI + ["platform/media", "settings", "engine", "drawingview",
                                          "content", "sound", "palettes", "picker"],
    "screens/gallery": PLATFORM + UI + ["platform/media", "settings", "content", "sound"],
    "app": PLATFORM + UI + ["platform/media", "platform/backend", "settings", "lineart", "engine",
                            "drawingview", "content", "sound", "palettes", "picker",
                            "screens/colouring", "screens/gallery"],
}

# System libraries that only the platform may see.
SYSTEM = re.compile(r"#include\s*<(SDL|cairo|pango|turbojpeg|png\.h|rlottie|fontconfig|librsvg)")
LOCAL = re.compile(r'#include\s*"([^"]+)"')


def level_of(path):
    best = None
    for name in LEVELS:
        if path == name or path.startswith(name + "/"):
            if best is None or len(name) > len(best):
                best = name
    return best


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "src")
    src = os.path.normpath(src)
    includes, system = {}, {}
    for root, _, files in os.walk(src):
        for f in files:
            if not f.endswith((".hpp", ".cpp", ".h")):
                continue
            rel = os.path.relpath(os.path.join(root, f), src)
            text = open(os.path.join(root, f), encoding="utf-8").read()
            includes[rel] = LOCAL.findall(text)
            system[rel] = [m.group(1) for m in SYSTEM.finditer(text)]

    errors = []
    for rel, incs in sorted(includes.items()):
        mine = level_of(rel)
        if mine is None:
            errors.append(f"{rel}: in no level (add its folder to src/README.md and {__file__})")
            continue
        for inc in incs:
            theirs = level_of(inc)
            if inc not in includes:
                errors.append(f"{rel}: includes \"{inc}\", which is not a file under src/")
            elif theirs != mine and theirs not in LEVELS[mine]:
                errors.append(f"{rel}: {mine} may not include \"{inc}\" ({theirs})")

    # Everything each file reaches through its includes.
    reach = {}

    def reached(rel, stack=()):
        if rel in reach:
            return reach[rel]
        if rel in stack:
            return set()
        found = set(system.get(rel, []))
        for inc in includes.get(rel, []):
            found |= reached(inc, stack + (rel,))
        reach[rel] = found
        return found

    for rel in sorted(includes):
        if rel.startswith("platform/"):
            continue
        libs = reached(rel) - set(system[rel])
        if system[rel] or libs:
            errors.append(f"{rel}: reaches system headers {sorted(set(system[rel]) | libs)}"
                          " that only src/platform may see")

    for e in errors:
        print(e)
    if errors:
        print(f"{len(errors)} include(s) break the levels of src/README.md")
        return 1
    print(f"levels: {len(includes)} files checked, every include allowed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
