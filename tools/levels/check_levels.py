#!/usr/bin/env python3
"""Fails when a source file under src/ includes a level it may not use, or when a file
outside src/platform can reach a system library's header through its includes.

The levels and what each may include are the table of src/README.md, read here; the build reads
the same table through --libraries. A level may always include its own files.

Usage: check_levels.py [SRC_FOLDER]              (default: the src folder beside tools/)
       check_levels.py --libraries [SRC_FOLDER]  one line per library: its name, then the
                                                  libraries of the levels it may include
"""
import os
import re
import sys

ROW = re.compile(r"^\|\s*`([a-z/]+)`\s*\|[^|]*\|\s*(.*?)\s*\|\s*$")


class TableError(Exception):
    pass


def read_levels(readme):
    """{level: [levels it may include]}, in the table's order, from src/README.md."""
    levels = {}
    previous = []
    for line in open(readme, encoding="utf-8"):
        match = ROW.match(line)
        if not match:
            continue
        name, column = match.groups()
        allowed = []
        words = [w.strip() for w in column.split(",")] if column not in ("—", "-", "") else []
        if words and words[0].startswith("+"):
            allowed = list(previous)
            words[0] = words[0][1:].strip()
        for word in words:
            allowed += resolve(word, levels, line)
        levels[name] = list(dict.fromkeys(allowed))
        previous = levels[name] + [name]
    if not levels:
        raise TableError(f"{readme}: no level table")
    return levels


def resolve(word, levels, line):
    """The levels one word of the "may include" column stands for, among those above."""
    if word == "everything":
        return list(levels)
    if word == "platform":
        return [f"platform/{n}" for n in ("foundation", "dispatch", "graphics")]
    if word == "ui":
        return [n for n in levels if n.startswith("platform/ui/")]
    found = [n for n in levels if n == word or n.endswith("/" + word)]
    if len(found) != 1:
        raise TableError(f"src/README.md: \"{word}\" names no single level above it, in: {line.strip()}")
    return found


def library_of(level):
    """The library a level is built into: its folder without platform/, up to the first slash."""
    return level.removeprefix("platform/").split("/")[0]


LEVELS = {}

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


def print_libraries(levels):
    libraries = {}
    for level, allowed in levels.items():
        mine = library_of(level)
        deps = libraries.setdefault(mine, [])
        for library in map(library_of, allowed):
            if library != mine and library not in deps:
                deps.append(library)
    for name, deps in libraries.items():
        print(" ".join([name] + deps))
    return 0


def main():
    args = sys.argv[1:]
    libraries = bool(args) and args[0] == "--libraries"
    if libraries:
        args = args[1:]
    src = args[0] if args else os.path.join(os.path.dirname(__file__), "..", "..", "src")
    src = os.path.normpath(src)
    try:
        LEVELS.update(read_levels(os.path.join(src, "README.md")))
    except TableError as error:
        print(error)
        return 1
    if libraries:
        return print_libraries(LEVELS)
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
            errors.append(f"{rel}: in no level (add its folder to the table of src/README.md)")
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
