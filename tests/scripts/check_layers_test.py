#!/usr/bin/env python3
"""The layering check passes on the tree and fails, naming the file and line, on includes and
calls placed against its rules in a scratch copy."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from scratch_copy import append_lines

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SCRIPT = os.path.join(ROOT, "scripts", "check-layers")


def run(root):
    return subprocess.run([sys.executable, SCRIPT, "--root", root], capture_output=True, text=True)


class CheckLayers(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp()
        for top in ("engine", "game"):
            shutil.copytree(os.path.join(ROOT, top), os.path.join(cls.scratch, top))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch)

    def add_line(self, relative, line):
        """Appends the line to a file of the scratch copy until the test ends; its number."""
        return append_lines(self, os.path.join(self.scratch, relative), line)

    def test_the_tree_passes(self):
        result = run(ROOT)
        self.assertEqual(result.returncode, 0, result.stdout)

    def test_offences(self):
        cases = [
            ("engine/core/CLogger.cpp", '#include "engine/io/CFileSystem.h"', "not below it"),
            ("engine/io/CFileSystem.cpp", '#include "engine/scene/BaseNode.h"', "not below it"),
            ("engine/video/opengl/COpenGLDriver.cpp", '#include "engine/video/d3d9/CD3D9Driver.h"',
             "not below it"),
            ("engine/video/CNullDriver.cpp", '#include "engine/video/render2d/CFont.h"', "not below it"),
            ("engine/scene/BaseNode.cpp", '#include "game/app/GApplication.h"', "the engine includes the game"),
            ("engine/io/CXmlReader.cpp", "#include <unistd.h>", "platform header"),
            ("engine/scene/SceneManager.cpp", "static void* fetched() { return getDevice(); }",
             "fetches the device"),
            ("game/config/IGameServices.cpp", "static void* fetched() { return getDevice(); }",
             "fetches the device"),
            ("game/level/model/GLevelModifier.cpp", "static void* fetched() { return oskel::getDevice(); }",
             "fetches the device"),
            ("game/config/IGameServices.cpp", '#include "game/app/GApplication.h"', "not below it"),
            # The configuration lies below the level model: the two never include each other both
            # ways.
            ("game/config/GSoundCueIds.cpp", '#include "game/level/model/GLevelModifier.h"', "not below it"),
            # A part of the play screen never includes the screen that owns it, and the tables the
            # parts share include no part.
            ("game/play/parts/GPlayHud.cpp", '#include "game/play/GGamePlayScene.h"', "not below it"),
            ("game/play/parts/GPlayInfo.h", '#include "game/play/GGamePlayScene.h"', "not below it"),
            ("game/play/GPlayOffers.cpp", '#include "game/play/parts/GPlayLotPanels.h"',
             "not below it"),
            # The play screen and the mini-games stand side by side, at every height of either.
            ("game/minigames/GMiniGameScene.cpp", '#include "game/play/GPlayScreenNames.h"',
             "stands beside it"),
            ("game/minigames/GMiniGameScene.h", '#include "game/play/parts/GPlayHud.h"',
             "stands beside it"),
            ("game/play/parts/GPlayEnd.cpp", '#include "game/minigames/GMiniGameScene.h"',
             "stands beside it"),
            ("game/play/GGamePlayScene.cpp", '#include "game/minigames/GMiniGameLevels.h"',
             "stands beside it"),
        ]
        # Every offence placed at once, each at a line of its own: the check names each one, at
        # its file and line, with its reason (one run of the check over the copy, not one each).
        placed = [(relative, self.add_line(relative, line), line, words)
                  for relative, line, words in cases]
        result = run(self.scratch)
        self.assertEqual(result.returncode, 1, result.stdout)
        reported = result.stdout.splitlines()
        for relative, number, line, words in placed:
            with self.subTest(file=relative, line=line):
                found = [r for r in reported if f"{relative}:{number}:" in r]
                self.assertTrue(found, result.stdout)
                self.assertIn(words, found[0])

    def test_allowed_includes(self):
        for relative, line in [
            ("engine/scene/BaseNode.cpp", '#include "engine/scene/animation/Animator.h"'),
            ("engine/core/CTimerScheduler.cpp", '#include "engine/core/event/CEvent.h"'),
            ("engine/video/opengl/COpenGLDriver.cpp", "#include <unistd.h>"),
            ("engine/device/CDeviceBase.cpp", "static void* fetched() { return getDevice(); }"),
            ("game/app/GApplication.cpp", "static void* fetched() { return getDevice(); }"),
            ("game/level/model/GLevelModifier.cpp", '#include "game/config/GSoundCueIds.h"'),
            # The parts read the names table and their own interfaces; the screen owns the parts;
            # the application joins the play screen and the mini-games.
            ("game/play/parts/GPlayHud.cpp", '#include "game/play/GPlayScreenNames.h"'),
            ("game/play/parts/GPlayHud.cpp", '#include "game/play/parts/IPlayInfo.h"'),
            ("game/play/GGamePlayScene.cpp", '#include "game/play/parts/GPlayHud.h"'),
            ("game/play/GGamePlayTutorial.cpp", '#include "game/play/tutorial/GTutorialController.h"'),
            ("game/app/GApplication.cpp", '#include "game/minigames/GMiniGameScene.h"'),
            ("game/app/GApplication.cpp", '#include "game/play/GGamePlayScene.h"'),
            ("engine/scene/BaseNode.cpp", "// a comment may say getDevice() without calling it"),
        ]:
            self.add_line(relative, line)
        # All of them together pass.
        result = run(self.scratch)
        self.assertEqual(result.returncode, 0, result.stdout)


if __name__ == "__main__":
    unittest.main()
