"""The results panel as a form: the rows the level passes over read as its unused lines."""
import os
import unittest
import xml.etree.ElementTree as ET

from assets.common import ASSETS, BOM, REPO

COMPLETED = "scenes/LevelCompletedScene.oscn"


def _nodes(path):
    """Every named node of the scene file: its position and bounds (x, y, w, h)."""
    with open(os.path.join(REPO, ASSETS, path), "rb") as source:
        data = source.read()
    assert data.startswith(BOM), path
    found = {}
    for props in ET.fromstring(data).iter("Properties"):
        values = {p.get("Name"): p.get("Value") for p in props}
        if "Name" not in values or "Position" not in values or "Bounds" not in values:
            continue
        x, y, _ = (float(v) for v in values["Position"].split(";"))
        w, h, _ = (float(v) for v in values["Bounds"].split(";"))
        found[values["Name"]] = (x, y, w, h)
    return found


class ResultsFormTest(unittest.TestCase):
    def test_every_figure_row_has_its_line_and_the_score_its_plate(self):
        # Levels 1 to 3 hide the time rows at their fixed places (two lines above the bonus and
        # the score): without a line under each row the panel showed a two-line gap there.
        nodes = _nodes(COMPLETED)
        rows = ("ExpertTimeNode", "TimeNode", "TimeScoreNode", "ExpertScoreNode")
        for row in rows:
            x, y, w, h = nodes[row]
            rx, ry, rw, _ = nodes[row + "Rule"]
            self.assertEqual((rx, rw), (x, w), row)
            self.assertTrue(y + h / 2 < ry <= y + h + 4, row)
        # Evenly ruled: the empty rows read as the form's lines.
        gaps = {round(nodes[b + "Rule"][1] - nodes[a + "Rule"][1]) for a, b in zip(rows, rows[1:])}
        self.assertEqual(len(gaps), 1, gaps)
        sx, sy, sw, sh = nodes["ScoreNode"]
        px, py, pw, ph = nodes["ScorePlate"]
        self.assertTrue(px <= sx and py <= sy and px + pw >= sx + sw - 16 and py + ph >= sy + 32)
        self.assertGreater(py, nodes["ExpertScoreNodeRule"][1])


if __name__ == "__main__":
    unittest.main()
