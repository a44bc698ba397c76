"""The comic pages: the words of a panel sit in its sky, and no figure's head reaches up into
it, so that no box covers a speaker's face."""
import unittest

import numpy as np

from assets import comicscenes
from assets.art import comics


class ComicPanelsTest(unittest.TestCase):
    def test_every_box_lies_in_its_panels_sky(self):
        for page, sizes in comics.PAGES.items():
            for index, (w, h) in enumerate(sizes):
                boxes = comicscenes.STORY[page][index]
                for (kind, where, _), y in zip(boxes, comicscenes.box_heights(boxes, (w, h))):
                    height = comics.CAPTION[1] if where == "caption" else comics.BUBBLE[1]
                    self.assertLessEqual(y + height + 8, h * comics.SKY, (page, index, kind))

    def test_no_head_reaches_into_the_sky(self):
        # Faces are drawn in the skin colour: the sky band holds at most a raised hand of it.
        skin = np.array([round(c * 255) for c in comics.SKIN[:3]])
        for page, sizes in comics.PAGES.items():
            for index, size in enumerate(sizes):
                picture = np.asarray(comics.panel(page, index, size).convert("RGB")).astype(int)
                band = picture[:int(size[1] * comics.SKY)]
                near = int((np.abs(band - skin).sum(axis=2) < 40).sum())
                self.assertLess(near, 150, (page, index))


if __name__ == "__main__":
    unittest.main()
