#!/usr/bin/env python3
"""The catalogue step writes the bundle's table of page moves, and refuses a table that would
hand a child's saved colouring to the wrong page. Usage: test_make_catalogue.py"""
import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
MAKE = os.path.join(HERE, "make_catalogue.py")

# A book of one category of eight pages, drawn by us: page n is p<n>.svg.
PICTURES = "category\tbig\tsource\tstyle\tname\n" + "".join(
    "Sea\t%d\tours:p%d.svg\tlines\tPage %d\n" % (n, n, n) for n in range(1, 9))


class PageMovesTable(unittest.TestCase):
    def run_make(self, move_rows):
        with tempfile.TemporaryDirectory() as folder:
            for n in range(1, 9):
                open(os.path.join(folder, "p%d.svg" % n), "w").close()
            listing = os.path.join(folder, "pictures.tsv")
            with open(listing, "w") as f:
                f.write(PICTURES)
            moves = os.path.join(folder, "page-moves.tsv")
            with open(moves, "w") as f:
                f.write("version\tfrom\tto\tsource\tname\n" + "".join(row + "\n" for row in move_rows))
            out = os.path.join(folder, "bundle", "PageMoves.json")
            result = subprocess.run(
                [sys.executable, MAKE, "--list", listing, "--moves", moves, "--page-moves", out,
                 "--catalogue", os.path.join(folder, "bundle", "Content.json"),
                 "--credits", os.path.join(folder, "bundle", "credits.txt")],
                capture_output=True, text=True)
            table = json.load(open(out)) if result.returncode == 0 else None
            return result.returncode, result.stderr, table

    def test_moves_are_checked_against_the_picture_list(self):
        swap = ["2\tSea 1\tSea 2\tours:p2.svg\tPage 2", "2\tSea 2\tSea 1\tours:p1.svg\tPage 1"]
        cases = [
            # what, rows, exit status, what the message says
            ("a swap and a drop pass", swap + ["2\tSea 9\t-\tours:gone.svg\tGone"], 0, ""),
            ("an older version is not checked against today's list",
             ["2\tSea 3\tSea 4\tours:old.svg\tOld"] + ["3" + row[1:] for row in swap], 0, ""),
            ("a move must arrive where the list has that picture", ["2\tSea 1\tSea 3\tours:p2.svg\tPage 2"], 1,
             "the picture list has ours:p3.svg at Sea 3, not ours:p2.svg"),
            ("two pages cannot reach one place", swap + ["2\tSea 5\tSea 1\tours:p1.svg\tPage 1"], 1,
             "another page reaches Sea 1 in version 2"),
            ("one page cannot leave twice", swap + ["2\tSea 1\t-\tours:p1.svg\tPage 1"], 1,
             "another page leaves Sea 1 in version 2"),
            ("places are numbered from 1", ["2\tSea 0\t-\tours:p1.svg\tPage 1"], 1, "a number from 1"),
        ]
        for what, rows, status, message in cases:
            code, stderr, _ = self.run_make(rows)
            self.assertEqual(code, status, "%s: %s" % (what, stderr))
            self.assertIn(message, stderr, what)

    def test_the_table_counts_places_from_0_as_saved_work_does(self):
        _, _, table = self.run_make(["2\tSea 1\tSea 2\tours:p2.svg\tPage 2", "2\tSea 9\t-\tours:gone.svg\tGone"])
        self.assertEqual(table, {"version": 2, "versions": [{"version": 2, "moves": [
            {"from": {"category": "Sea", "index": 0}, "to": {"category": "Sea", "index": 1}, "name": "Page 2"},
            {"from": {"category": "Sea", "index": 8}, "to": None, "name": "Gone"}]}]})
        _, _, empty = self.run_make([])
        self.assertEqual(empty, {"version": 1, "versions": []})


if __name__ == "__main__":
    unittest.main()
