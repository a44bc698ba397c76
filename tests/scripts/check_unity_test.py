#!/usr/bin/env python3
"""The unity batches' check passes on the tree and fails, naming both files and lines, on
file-local names that two sources of one target define, planted in a scratch copy of some
targets' sources; what may repeat (names in other targets, inside functions and classes, members
defined out of their class, external functions, test macros) passes.

Usage: check_unity_test.py BUILD_DIR (a configured build folder of the tree, unity batches on).
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

from scratch_copy import append_lines

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SCRIPT = os.path.join(ROOT, "scripts", "check-unity")
BUILD = None

# The targets whose sources the scratch copy holds, and the folder of their batches.
TARGETS = ("oskel_core", "brasquel_level", "brasquel_play", "game_level_tests")


def run(build, root):
    return subprocess.run([sys.executable, SCRIPT, "--build", build, "--root", root],
                          capture_output=True, text=True)


def batches_of(build, target):
    """The unity batch files CMake wrote for the target."""
    for folder, subfolders, files in os.walk(build):
        if folder.endswith(os.path.join("CMakeFiles", target + ".dir", "Unity")):
            return [os.path.join(folder, f) for f in sorted(files) if re.match(r"unity_\d+_cxx\.cxx$", f)]
    return []


class CheckUnity(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # A build folder of the chosen targets' batches only, and a copy of their sources.
        cls.scratch = tempfile.mkdtemp()
        cls.build = os.path.join(cls.scratch, "build")
        cls.root = os.path.join(cls.scratch, "tree")
        os.makedirs(cls.build)
        with open(os.path.join(BUILD, "CMakeCache.txt"), encoding="utf-8") as handle:
            home = next(line.split("=", 1)[1].strip() for line in handle
                        if line.startswith("CMAKE_HOME_DIRECTORY:"))
        with open(os.path.join(cls.build, "CMakeCache.txt"), "w", encoding="utf-8") as handle:
            handle.write(f"CMAKE_HOME_DIRECTORY:INTERNAL={home}\n")
        cls.sources = {}
        for target in TARGETS:
            batches = batches_of(BUILD, target)
            assert batches, f"no unity batches of {target} in {BUILD}"
            folder = os.path.join(cls.build, "CMakeFiles", target + ".dir", "Unity")
            os.makedirs(folder)
            for batch in batches:
                shutil.copy(batch, folder)
                with open(batch, encoding="utf-8") as handle:
                    for path in re.findall(r'#include "([^"]+)"', handle.read()):
                        relative = os.path.relpath(path, home)
                        cls.sources.setdefault(target, []).append(relative)
                        os.makedirs(os.path.dirname(os.path.join(cls.root, relative)), exist_ok=True)
                        shutil.copy(os.path.join(ROOT, relative), os.path.join(cls.root, relative))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch)

    def add_lines(self, relative, text):
        """Appends the text to a file of the scratch copy until the test ends; its first line's
        number."""
        return append_lines(self, os.path.join(self.root, relative), text)

    def test_the_tree_passes(self):
        result = run(BUILD, ROOT)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_the_copy_passes(self):
        result = run(self.build, self.root)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_clashes(self):
        level = self.sources["brasquel_level"]
        first, second = level[0], level[-1]  # in different batches
        tests = self.sources["game_level_tests"]
        cases = [
            # (first file, its text, second file, its text, the kind and name reported)
            (first, "namespace {\nint sharedStep(int value) { return value + 1; }\n}",
             second, "namespace {\nint sharedStep(int value) { return value + 2; }\n}",
             "function 'sharedStep'"),
            # Another signature is a clash too: a call in one source may take the other's.
            (first, "namespace {\nfloat halfOf(float value) { return value / 2; }\n}",
             second, "namespace {\nint halfOf(int value) { return value / 2; }\n}",
             "function 'halfOf'"),
            ("engine/core/CLogger.cpp", "static int clampStep(int value) { return value; }",
             "engine/core/CRandom.cpp", "static int clampStep(int value) { return value; }",
             "function 'clampStep'"),
            ("engine/core/CTimer.cpp", "namespace oskel {\nconstexpr int kSharedLimit = 3;\n}",
             "engine/core/Clock.cpp", "namespace oskel {\nconst char* const kSharedLimit = \"a\";\n}",
             "variable 'kSharedLimit'"),
            (first, "namespace {\nstruct SharedRow {\n    int value;\n};\n}",
             second, "namespace brasquel {\nclass SharedRow final : public oskel::IReferenceCounted {};\n}",
             "type 'SharedRow'"),
            (first, "namespace {\nusing SharedList = int;\n}",
             second, "namespace {\ntypedef long SharedList;\n}", "alias 'SharedList'"),
            (first, "namespace {\nenum { SharedFirst, SharedSecond = 2 };\n}",
             second, "namespace {\nconstexpr int SharedSecond = 2;\n}", "'SharedSecond'"),
            (first, "#define SHARED_MACRO 1", second, "#define SHARED_MACRO 2", "macro 'SHARED_MACRO'"),
            (first, "static const struct {\n    int a;\n} kSharedTable = {1};",
             second, "namespace {\nconstexpr int kSharedTable = 2;\n}", "variable 'kSharedTable'"),
            (first, "namespace {\nstatic void (*sharedHook)(int) = nullptr;\n}",
             second, "static int sharedHook = 0;", "variable 'sharedHook'"),
            (first, "namespace {\ntemplate <class T>\nT sharedMax(T a, T b) { return a < b ? b : a; }\n}",
             second, "namespace {\n[[maybe_unused]] int sharedMax(int a) { return a; }\n}",
             "function 'sharedMax'"),
            # Two sources of a test program.
            (tests[0], "namespace {\nstd::string sharedText() { return \"a\"; }\n}",
             tests[-1], "namespace {\nstd::string sharedText() { return \"b\"; }\n}",
             "function 'sharedText'"),
        ]
        # Every clash planted at once, each pair at lines of their own: the check names each one,
        # at the second file's line, with the first file's.
        placed = []
        for one, one_text, other, other_text, words in cases:
            one_line = self.add_lines(one, one_text)
            other_line = self.add_lines(other, other_text)
            placed.append((one, one_line, other, other_line, words))
        result = run(self.build, self.root)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        reported = result.stdout.splitlines()
        for one, one_line, other, other_line, words in placed:
            with self.subTest(clash=words):
                found = [r for r in reported if words in r and
                         {f"{one}:", f"{other}:"} <= set(re.findall(r"\S+?\.cpp:", r))]
                self.assertTrue(found, result.stdout)
                self.assertIn("same target", found[0])

    def test_what_may_repeat(self):
        level = self.sources["brasquel_level"]
        play = self.sources["brasquel_play"]
        tests = self.sources["game_level_tests"]
        first, second = level[0], level[-1]
        for one, one_text, other, other_text in [
            # The same file-local name in sources of different targets.
            (first, "namespace {\nint otherTarget() { return 1; }\n}",
             play[0], "namespace {\nint otherTarget() { return 2; }\n}"),
            # Names inside functions, classes and lambdas.
            (first, "namespace {\nstruct LocalA {\n    static int inner() { int same = 1; return same; }\n};\n}",
             second, "namespace {\nint localB() {\n    auto inner = [] { int same = 2; return same; };\n"
                     "    return inner();\n}\n}"),
            # Members defined out of their class, and a constructor's initialisers.
            (first, "namespace brasquel {\nstruct OuterA { OuterA(); void step(); int m{0}; };\n"
                    "OuterA::OuterA() : m{1} {}\nvoid OuterA::step() {}\n}",
             second, "namespace brasquel {\nstruct OuterB { void step(); };\nvoid OuterB::step() {}\n}"),
            # Functions of a named namespace are external: defined once in the program.
            (first, "namespace brasquel {\nint externalStep() { return 1; }\n}",
             second, "namespace brasquel {\nint externalStep();\nconst char* externalName = \"x\";\n}"),
            # A name declared, then defined, in one file; names in comments and strings.
            (first, "namespace {\nint twice();\nint twice() { return 2; }\nint commented() { return 0; }\n"
                    "int inString() { return 0; }\n}",
             second, "// namespace { int twice(); }\n/* static int commented(); */\nnamespace {\n"
                     "const char* const kText = \"namespace { int inString(); }\";\n}"),
            # GoogleTest's macros are no functions of the file.
            (tests[0], "namespace {\nTEST(SharedSuiteA, Case) { EXPECT_TRUE(true); }\n}",
             tests[-1], "namespace {\nTEST(SharedSuiteB, Case) { EXPECT_TRUE(true); }\n}"),
        ]:
            self.add_lines(one, one_text)
            self.add_lines(other, other_text)
        result = run(self.build, self.root)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    BUILD = os.path.abspath(sys.argv.pop(1))
    unittest.main()
