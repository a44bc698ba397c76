"""The final credits: each line is written inside its ribbon's panel, wrapped there when long,
never past the ribbon's ends."""
import unittest

from assets import fonts, menuscene, texts
from assets.scene import Node
from assets.art import menu


def _wrapped(font, text, width):
    """The lines of the text broken at spaces, as the engine's word wrap breaks them."""
    lines, current = [], ""
    for word in text.split(" "):
        trial = word if not current else current + " " + word
        if current and font.measure(trial) > width:
            lines.append(current)
            current = word
        else:
            current = trial
    lines.append(current)
    return lines


class CreditsRibbonTest(unittest.TestCase):
    def test_every_line_fits_inside_its_ribbon(self):
        words = texts.load_texts()
        file, size = menuscene.CREDITS_FONT
        font = next(b for b in fonts.baked_fonts() if b.entry.file == file)
        scale = size / font.entry.size
        roll = menuscene.credits(Node("BaseNode", "Parent")).children[0]
        px, py, pw, ph = menu.CREDITS_RIBBON_PANEL
        for index, key in enumerate(menuscene.CREDITS):
            node = next(c for c in roll.children if c.name == "Line%d" % index)
            x, y, _ = node.get("Position")
            w, h, _ = node.get("Bounds")
            line_y = index * menuscene.CREDITS_LINE
            # the box inside the panel of the ribbon it rolls on
            self.assertTrue(px <= x and x + w <= px + pw, key)
            self.assertTrue(line_y + py <= y and y + h <= line_y + py + ph, key)
            lines = _wrapped(font, words[key], w / scale)
            self.assertTrue(all(font.measure(line) * scale <= w for line in lines), lines)
            self.assertLessEqual(len(lines) * font.line_height * scale, h, lines)


if __name__ == "__main__":
    unittest.main()
