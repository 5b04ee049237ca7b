#!/usr/bin/env python3
"""The texts a person reads, gathered from the sources, and the message catalogues that
translate them.

  messages.py pot   --source ROOT --out FILE       write the template of every text
  messages.py check --source ROOT --po-dir DIR     every catalogue translates exactly those texts

Texts are the English originals: the string literals of tr(...) and translatable(...) in src/,
the "text" and "title" values of the interface files in resources/ui/, and the category titles
of resources/art/pictures.tsv. The check fails on a text missing from a catalogue, one left
untranslated or fuzzy, one the sources no longer have, and a translation that loses or adds the
"{}" where a path or a word goes. Standard library only.
"""

import argparse
import json
import pathlib
import re
import sys

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
CALL = re.compile(r"\b(?:tr|translatable)\(\s*(?=\")")


def unescape(text):
    return re.sub(r'\\(.)', lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), text)


def escape(text):
    return text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n").replace("\t", "\\t")


def cpp_texts(path):
    """The literal first argument of each tr(...) or translatable(...), adjacent literals joined."""
    source = path.read_text(encoding="utf-8")
    for call in CALL.finditer(source):
        at, parts = call.end(), []
        while True:
            literal = LITERAL.match(source, at)
            if not literal:
                break
            parts.append(unescape(literal.group(1)))
            at = literal.end()
            while at < len(source) and source[at].isspace():
                at += 1
        yield "".join(parts)


def interface_texts(node):
    if isinstance(node, dict):
        for key, value in node.items():
            if key in ("text", "title") and isinstance(value, str) and any(c.isalpha() for c in value):
                yield value
            else:
                yield from interface_texts(value)
    elif isinstance(node, list):
        for item in node:
            yield from interface_texts(item)


def category_texts(path):
    for row in path.read_text(encoding="utf-8").splitlines():
        if row and not row.startswith("#") and not row.startswith("category\t"):
            yield row.split("\t")[0]


def source_texts(root):
    """Every text in the order first met, each once."""
    texts = []
    for path in sorted((root / "src").rglob("*.cpp")):
        texts += cpp_texts(path)
    for path in sorted((root / "resources" / "ui").glob("*.json")):
        texts += interface_texts(json.loads(path.read_text(encoding="utf-8")))
    texts += category_texts(root / "resources" / "art" / "pictures.tsv")
    return list(dict.fromkeys(t for t in texts if t))


def read_po(path):
    """{msgid: (msgstr, fuzzy)} of a catalogue written one string per line (no plural forms)."""
    entries, fuzzy, field, current = {}, False, None, {}

    def finish():
        nonlocal current, fuzzy
        if "msgid" in current and current["msgid"]:
            entries[current["msgid"]] = (current.get("msgstr", ""), fuzzy)
        current, fuzzy = {}, False

    for line in path.read_text(encoding="utf-8").splitlines():
        line = line.strip()
        if line.startswith("#,") and "fuzzy" in line:
            fuzzy = True
        elif line.startswith("msgid "):
            finish()
            fuzzy = fuzzy or False
            field = "msgid"
            current[field] = unescape(LITERAL.match(line, 6).group(1))
        elif line.startswith("msgstr "):
            field = "msgstr"
            current[field] = unescape(LITERAL.match(line, 7).group(1))
        elif line.startswith('"') and field:
            current[field] += unescape(LITERAL.match(line).group(1))
    finish()
    return entries


def check(root, po_dir):
    texts = source_texts(root)
    catalogues = sorted(po_dir.glob("*.po"))
    problems = []
    if not catalogues:
        problems.append(f"no catalogues in {po_dir}")
    for po in catalogues:
        entries = read_po(po)
        for text in texts:
            if text not in entries:
                problems.append(f"{po.name}: missing {text!r}")
                continue
            translation, fuzzy = entries[text]
            if not translation or fuzzy:
                problems.append(f"{po.name}: untranslated {text!r}")
            elif translation.count("{}") != text.count("{}"):
                problems.append(f"{po.name}: {text!r} has {text.count('{}')} '{{}}', its translation {translation.count('{}')}")
        for text in entries:
            if text not in texts:
                problems.append(f"{po.name}: {text!r} is no longer in the sources")
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


def write_pot(root, out):
    lines = ['msgid ""', 'msgstr ""', '"Content-Type: text/plain; charset=UTF-8\\n"', ""]
    for text in source_texts(root):
        lines += [f'msgid "{escape(text)}"', 'msgstr ""', ""]
    out.write_text("\n".join(lines), encoding="utf-8")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("command", choices=["pot", "check"])
    parser.add_argument("--source", type=pathlib.Path, required=True)
    parser.add_argument("--po-dir", type=pathlib.Path)
    parser.add_argument("--out", type=pathlib.Path)
    args = parser.parse_args()
    if args.command == "pot":
        return write_pot(args.source, args.out)
    return check(args.source, args.po_dir)


if __name__ == "__main__":
    sys.exit(main())
