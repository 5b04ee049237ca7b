#!/usr/bin/env python3
"""The level check passes on the source tree and refuses, on a copy of it, each kind of include
the levels forbid. Usage: test_check_levels.py SRC_FOLDER"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_levels.py")
SRC = None


def run_check(folder):
    return subprocess.run([sys.executable, CHECK, folder], capture_output=True, text=True)


class LevelCheck(unittest.TestCase):
    def test_the_source_tree_keeps_its_levels(self):
        result = run_check(SRC)
        self.assertEqual(result.returncode, 0, result.stdout)

    def test_refuses_includes_that_break_a_level(self):
        cases = [
            # file that gains the include, the include, what the report names
            ("engine/RegionMap.cpp", '#include "platform/ui/views/View.hpp"', "engine may not include"),
            ("platform/ui/views/View.cpp", '#include "platform/ui/controllers/ViewController.hpp"',
             "platform/ui/views may not include"),
            ("screens/gallery/HomeViewController.cpp", '#include "screens/colouring/DrawingViewController.hpp"',
             "screens/gallery may not include"),
            ("content/DataManager.cpp", '#include "app/ScriptDriver.hpp"', "content may not include"),
            ("engine/RegionMap.hpp", "#include <cairo.h>", "reaches system headers"),
            ("settings/SettingsManager.hpp", '#include "platform/ui/layers/LayerRenderer.hpp"',
             "reaches system headers"),
        ]
        for path, include, message in cases:
            with self.subTest(path=path, include=include), tempfile.TemporaryDirectory() as tmp:
                copy = os.path.join(tmp, "src")
                shutil.copytree(SRC, copy)
                with open(os.path.join(copy, path), "a", encoding="utf-8") as f:
                    f.write("\n" + include + "\n")
                result = run_check(copy)
                self.assertNotEqual(result.returncode, 0, result.stdout)
                self.assertIn(message, result.stdout)

    def test_reads_the_levels_from_the_table_of_the_readme(self):
        cases = [
            # the engine's row of the table as edited, what the report names
            ("| foundation, dispatch |", "engine may not include"),
            ("| foundation, dispatch, graphcs |", "\"graphcs\" names no single level"),
        ]
        for row, message in cases:
            with self.subTest(row=row), tempfile.TemporaryDirectory() as tmp:
                copy = os.path.join(tmp, "src")
                shutil.copytree(SRC, copy)
                readme = os.path.join(copy, "README.md")
                with open(readme, encoding="utf-8") as f:
                    lines = f.read().split("\n")
                engine = [i for i, line in enumerate(lines) if line.startswith("| `engine` |")]
                self.assertEqual(len(engine), 1)
                cells = lines[engine[0]].rsplit("|", 2)
                lines[engine[0]] = cells[0] + row.strip()
                with open(readme, "w", encoding="utf-8") as f:
                    f.write("\n".join(lines))
                result = run_check(copy)
                self.assertNotEqual(result.returncode, 0, result.stdout)
                self.assertIn(message, result.stdout)

    def test_lists_each_library_with_the_libraries_below_it(self):
        result = subprocess.run([sys.executable, CHECK, "--libraries", SRC], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout)
        links = {line.split()[0]: line.split()[1:] for line in result.stdout.splitlines()}
        self.assertEqual(len(links), 16)
        self.assertEqual(links["engine"], ["foundation", "dispatch", "graphics"])
        self.assertEqual(links["ui"], ["foundation", "dispatch", "graphics"], "the ui levels make one library")
        self.assertNotIn("screens", links["screens"])
        self.assertIn("screens", links["app"])


if __name__ == "__main__":
    SRC = sys.argv.pop(1)
    unittest.main()
