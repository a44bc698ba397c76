"""The lots' templates, read back from the committed collection: one per building type of the
catalogue with its picture in both seasons, the parts a lot makes, and pictures that the building
art draws."""
import os
import unittest

from assets import buildings as catalogue
from assets import lotcollection
from assets import lottemplates as lots
from assets.art import buildings as art
from assets.art import categories
from assets.common import ASSETS, REPO
from assets.render import load_scene


def collection():
    return {t.name: t for t in load_scene(os.path.join(ASSETS, lots.PATH)).children}


class LotTemplatesTest(unittest.TestCase):
    def setUp(self):
        self.templates = collection()
        # Pictures of every art category: parts other than the lots' own draw theirs elsewhere.
        self.pictures = {p.name for c in categories.CATEGORIES for p in c.pictures()}

    def test_every_type_has_a_template_and_every_part_is_there(self):
        names = [t["Name"] for t in catalogue.catalogue()]
        self.assertEqual(len(names), 28)
        for name in names + list(lots.PART_NAMES):
            self.assertIn(name, self.templates)

    def test_the_picture_follows_the_season(self):
        for t in catalogue.catalogue():
            image = [c for c in self.templates[t["Name"]].children if c.name == "Image"]
            self.assertEqual(len(image), 1, t["Name"])
            states = image[0].states
            self.assertTrue(set(lots.LOT_STATES) <= set(states), t["Name"])
            self.assertEqual(states["Setting4"].get("AtlasTexture"),
                             "Buildings/%s_Winter.png" % t["Name"])
            picture = [c for c in self.templates[t["Name"]].children if c.name == "Image"][0]
            self.assertEqual(picture.props.get("AtlasTexture"),
                             "Buildings/%s_Summer.png" % t["Name"])

    def test_no_picture_the_highlight_tints_changes_its_colour(self):
        """A lot's highlight gives every sprite among its template's direct children (but the
        parts it passes over) additive blending and a tint of its own, black once it ends: a
        colour a state gave such a picture was added to it (the cafe turned white in its happy
        hour). The colours of the lot's states are those of "Look", a node over the picture. (The
        asset lint checks the same with the highlight's own list of parts.)"""
        for t in catalogue.catalogue():
            template = [n for n in lotcollection.collection().children if n.name == t["Name"]][0]
            for child in template.children:
                if child.type != "SpriteNode" or child.name == "Selector":
                    continue
                for state in child.states:
                    for animation in state.main + state.start + state.end:
                        names = [p[0] for p in getattr(animation, "props", [])]
                        self.assertNotIn("TintColor", names, "%s/%s %s" % (
                            template.name, child.name, state.name))
        cafe = {c.name: c for c in self.templates["Cafe"].children}
        self.assertEqual(cafe["Look"].props.get("TintColor"), lots.CLEAR)
        self.assertEqual(cafe["Look"].states["Feature1"].get("TintColor"), lots.FEATURE_TINT)
        self.assertEqual(cafe["Look"].states["Feature1Stop"].get("TintColor"), lots.CLEAR)
        self.assertEqual(cafe["Look"].child("Picture").props.get("AtlasTexture"),
                         "Buildings/Cafe_Summer.png")

    def test_every_picture_named_is_drawn(self):
        with open(os.path.join(REPO, ASSETS, lots.PATH), encoding="utf-8-sig") as source:
            text = source.read()
        named = set()
        for part in text.split('Value="')[1:]:
            value = part.split('"', 1)[0]
            if value.endswith(".png"):
                named.add(os.path.normpath(os.path.join("levels/common", value)))
        self.assertTrue(named)
        self.assertEqual(sorted(n for n in named if n not in self.pictures), [])
        for name in (art.BUILDINGS + "Hostel2_Summer.png", art.BUILDINGS + "Hostel2_Winter.png"):
            self.assertIn(name, named)


if __name__ == "__main__":
    unittest.main()
