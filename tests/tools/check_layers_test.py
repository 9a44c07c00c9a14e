#!/usr/bin/env python3
"""Checks the include check on small trees of its own: the layer order and circles of includes."""
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parent.parent.parent / "tools" / "check-layers.py"
LAYERS = "low\nhigh\n"


def check(files):
    """Runs the check over a tree of the given files; returns its exit code and what it printed."""
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        (root / "tools").mkdir()
        shutil.copy(SCRIPT, root / "tools")
        (root / "src").mkdir()
        (root / "src" / "layers.txt").write_text(LAYERS)
        for name, includes in files.items():
            path = root / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text("".join(f'#include "{include}"\n' for include in includes))
        done = subprocess.run([sys.executable, str(root / "tools" / "check-layers.py")], capture_output=True, text=True)
        return done.returncode, done.stdout


class CheckLayersTest(unittest.TestCase):
    def test_trees(self):
        cases = [
            # A diamond and a test that includes the sources: no circle.
            (
                "diamond",
                {
                    "src/low/A.h": [],
                    "src/low/B.h": ["low/A.h"],
                    "src/high/C.h": ["low/A.h", "low/B.h"],
                    "src/high/C.cpp": ["C.h", "low/B.h"],
                    "tests/high/CTest.cpp": ["high/C.h"],
                },
                None,
            ),
            (
                "circle of three, through a relative include",
                {
                    "src/low/A.h": ["low/B.h"],
                    "src/low/B.h": ["C.h"],
                    "src/low/C.h": ["low/A.h"],
                    "src/low/A.cpp": ["A.h"],
                },
                "an include cycle: src/low/A.h -> src/low/B.h -> src/low/C.h -> src/low/A.h",
            ),
            (
                "a circle among test helpers",
                {"tests/support/X.h": ["support/Y.h"], "tests/support/Y.h": ["support/X.h"]},
                "an include cycle: tests/support/X.h -> tests/support/Y.h -> tests/support/X.h",
            ),
            ("a header that includes itself", {"src/low/A.h": ["A.h"]}, "an include cycle: src/low/A.h -> src/low/A.h"),
            (
                "a lower layer that includes a higher one",
                {"src/high/C.h": [], "src/low/A.h": ["high/C.h"]},
                "low/A.h: includes high/C.h of high, a layer above low",
            ),
        ]
        for name, files, failure in cases:
            with self.subTest(name):
                code, output = check(files)
                if failure is None:
                    self.assertEqual((code, output), (0, ""))
                else:
                    self.assertEqual(code, 1)
                    self.assertEqual(output.splitlines(), [failure])


if __name__ == "__main__":
    unittest.main()
