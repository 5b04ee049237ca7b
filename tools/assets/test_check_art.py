#!/usr/bin/env python3
"""The line-art check's list of known faults lets a picture keep the faults it lists and no more,
and refuses a listed count above what the picture has, so the list only shrinks. The checker is
a stand-in that prints the measurements each case gives. Usage: test_check_art.py"""
import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "check_art.py")

# A stand-in checker: for every file it is given, clean measurements, and at 1x the faults in
# FAKE_FAULTS.
FAKE = """import json, os, sys
faults = json.loads(os.environ["FAKE_FAULTS"])
for path in [a for a in sys.argv[1:] if a.endswith(".png")]:
    density = 3 if "@3x" in path else 2 if "@2x" in path else 1
    entry = {"file": path, "width": 1024 * density, "height": 1024 * density, "regions": 5,
             "smallest": 5000, "largest": 500000, "underFloor": 0, "specks": 0, "grey": 0,
             "lineWidth": 11.0}
    if density == 1:
        entry["faults"] = faults
    else:
        entry["regionDifferences"] = 0
    print(json.dumps(entry))
"""


def island(x):
    return {"kind": "island", "x": x, "y": 10, "size": 200, "measure": 0.0}


class KnownFaults(unittest.TestCase):
    def run_check(self, faults, known_rows):
        with tempfile.TemporaryDirectory() as folder:
            bundle = os.path.join(folder, "bundle")
            os.makedirs(bundle)
            for suffix in ("", "@2x", "@3x"):
                open(os.path.join(bundle, "Space_big_1%s.png" % suffix), "wb").close()
            with open(os.path.join(bundle, "Content.json"), "w") as f:
                json.dump({"categories": [{"title": "Space", "images": [{"big": "1"}]}]}, f)
            listing = os.path.join(folder, "pictures.tsv")
            with open(listing, "w") as f:
                f.write("category\tbig\tsource\tstyle\tname\nSpace\t1\tours:star.svg\tlines\tStar\n")
            known = os.path.join(folder, "known-faults.tsv")
            with open(known, "w") as f:
                f.write("picture\tkind\tcount\tpage\n" + "".join("%s\n" % row for row in known_rows))
            fake = os.path.join(folder, "fake_checker.py")
            with open(fake, "w") as f:
                f.write(FAKE)
            stamp = os.path.join(folder, "stamp")
            result = subprocess.run(
                [sys.executable, CHECK, "--catalogue", os.path.join(bundle, "Content.json"), "--list", listing,
                 "--bundle", bundle, "--stamp", stamp, "--known-faults", known, "--", sys.executable, fake],
                capture_output=True, text=True, env=dict(os.environ, FAKE_FAULTS=json.dumps(faults)))
            return result.returncode, result.stderr, os.path.exists(stamp)

    def test_known_faults_pass_and_no_more(self):
        cases = [
            # what, faults the picture has, rows of the list, exit status, what the message says
            ("a clean picture passes", [], [], 0, ""),
            ("a fault the list does not give stops the build", [island(1)], [], 1, "1 ink pieces floating"),
            ("the listed faults pass", [island(1), island(2)], ["Space_big_1\tisland\t2\tcaps"], 0, ""),
            ("one more than listed stops the build", [island(1), island(2)], ["Space_big_1\tisland\t1\tcaps"], 1,
             "the known-faults list allows 1"),
            ("fewer than listed asks for the list to be lowered", [island(1)], ["Space_big_1\tisland\t2\tcaps"], 1,
             "lower it"),
        ]
        for what, faults, rows, status, message in cases:
            code, stderr, stamped = self.run_check(faults, rows)
            self.assertEqual(code, status, "%s: %s" % (what, stderr))
            self.assertIn(message, stderr, what)
            self.assertEqual(stamped, status == 0, what)


if __name__ == "__main__":
    unittest.main()
