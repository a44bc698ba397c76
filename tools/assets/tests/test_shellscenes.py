"""The results panels: the level's lines hide with their rows; the mini-game's picture is true
whether the game was won or lost."""
import os
import unittest
import xml.etree.ElementTree as ET

from assets import fonts, shellscenes, texts
from assets.common import ASSETS, BOM, REPO

COMPLETED = "scenes/LevelCompletedScene.oscn"
MINI = "scenes/MiniCompletedScene.oscn"


def _tree(path):
    """The scene file's named nodes: for each, its position and bounds (x, y, w, h), its parent's
    name and its picture."""
    with open(os.path.join(REPO, ASSETS, path), "rb") as source:
        data = source.read()
    assert data.startswith(BOM), path
    found = {}

    def walk(element, parent):
        props = element.find("Properties")
        values = {p.get("Name"): p.get("Value") for p in props} if props is not None else {}
        name = values.get("Name")
        if name and "Position" in values and "Bounds" in values:
            x, y, _ = (float(v) for v in values["Position"].split(";"))
            w, h, _ = (float(v) for v in values["Bounds"].split(";"))
            found[name] = ((x, y, w, h), parent, values.get("AtlasTexture", ""))
        for child in element.findall("SceneNode"):
            walk(child, name or parent)

    walk(ET.fromstring(data), None)
    return found


class ResultsFormTest(unittest.TestCase):
    def test_each_line_belongs_to_its_row(self):
        # The first levels hide the two time rows, the last the three score rows: a line or the
        # score's plate lying apart from its row stayed behind as an empty row.
        nodes = _tree(COMPLETED)
        rows = ("ExpertTimeNode", "TimeNode", "TimeScoreNode", "ExpertScoreNode")
        for row in rows:
            w = nodes[row][0][2]
            (rx, ry, rw, _), parent, _ = nodes[row + "Rule"]
            self.assertEqual(parent, row)
            self.assertEqual((rx, rw), (0, w), row)
            self.assertTrue(16 < ry <= 36, row)
        (px, py, pw, ph), parent, _ = nodes["ScorePlate"]
        self.assertEqual(parent, "ScoreNode")
        _, _, sw, sh = nodes["ScoreNode"][0]
        self.assertTrue(px <= 0 and py <= 0 and px + pw >= sw - 16 and py + ph >= 32)

    def test_each_rows_widest_text_fits_its_line(self):
        # "- Expert time bonus +1,000" ran past its line. The campaign's scores have five digits.
        words = texts.load_texts()
        font = next(b for b in fonts.baked_fonts() if b.entry.file == "button_24")
        for key in ("LevelCompleted_ComplScoreTxt", "LevelCompleted_BonusScoreTxt",
                    "LevelCompleted_ScoreTxt"):
            line = "- " + words[key].replace("#p", "99,999")
            self.assertLessEqual(font.measure(line), shellscenes.RESULT_W, line)
        # A replay's completion row shows 0 (its completion counted in the best before).
        line = "- " + words["LevelCompleted_ComplScoreBeforeTxt"].replace("#p", "0")
        self.assertLessEqual(font.measure(line), shellscenes.RESULT_W, line)
        for key in ("LevelCompleted_ExpertTimeTxt", "LevelCompleted_TimeTxt"):
            line = "- " + words[key].replace("#p", "99:59")
            self.assertLessEqual(font.measure(line), shellscenes.RESULT_W, line)

    def test_the_mini_game_picture_claims_no_win(self):
        # The same panel follows an auction with no pick at all.
        for name, (_, _, picture) in _tree(MINI).items():
            for word in ("Trophy", "Star", "Cup", "Medal"):
                self.assertNotIn(word, picture, name)


if __name__ == "__main__":
    unittest.main()
