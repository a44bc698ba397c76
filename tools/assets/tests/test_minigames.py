"""The mini-games' folders: layout, click points, hint paths, configurations and scores (the C++
mini-games' lint checks the folders against the games' code)."""
import copy
import unittest

from PIL import Image, ImageOps

from assets import upgrades
from assets.minigames import art, description, scenes


class MiniGamesTest(unittest.TestCase):
    def test_a_click_point_lies_inside_a_solid_patch(self):
        image = Image.new("RGBA", (20, 10), (0, 0, 0, 0))
        for px in range(12, 19):
            for py in range(2, 9):
                image.putpixel((px, py), (9, 9, 9, 255))
        self.assertEqual(scenes.click_point(image), (15, 5))
        line = Image.new("RGBA", (12, 12), (0, 0, 0, 0))
        for px in range(12):
            for py in (5, 6, 7, 8):  # four rows: no pixel has two solid rows on both sides
                line.putpixel((px, py), (9, 9, 9, 255))
        self.assertIsNone(scenes.click_point(line))

    def test_items_keep_apart_from_each_other_and_the_interface(self):
        game = copy.deepcopy(description.by_folder("minigame_hidden1"))
        scenes.check_layout(game)
        game["items"][1]["box"] = list(game["items"][0]["box"])
        with self.assertRaisesRegex(ValueError, "lies on"):
            scenes.check_layout(game)
        game = copy.deepcopy(description.by_folder("minigame_hidden2"))
        game["items"][0]["box"] = [20, 20, 30, 30]  # the preview panel
        with self.assertRaisesRegex(ValueError, "interface"):
            scenes.check_layout(game)

    def test_every_item_has_a_path_from_the_hint_button_to_its_click_point(self):
        for game in description.games():
            points = scenes.item_points(game)
            text = scenes.hint_paths_text(game)
            for name, (x, y) in points.items():
                path = scenes.hint_path(scenes.HINT_START, (x, y))
                self.assertGreaterEqual(len(path), 2)
                self.assertEqual(path[0], scenes.HINT_START)
                self.assertEqual(path[-1], (float(x), float(y)))
                self.assertIn('ID="%s"' % name, text)

    def test_level_scores_follow_the_configurations(self):
        table = upgrades.scores_text()
        expected = {"minigame_hidden1": (1000, 1000, 180), "minigame_hidden2": (1200, 1200, 150),
                    "minigame_auction": (450, 900, 60), "minigame_hidden3": (1400, 1400, 180)}
        for folder, (score, expert, time) in expected.items():
            self.assertIn('Name="%s" Score="%d" ExpertScore="%d" Time="%d"'
                          % (folder, score, expert, time), table)
            self.assertIn('<MaxLevelTime Value="%d"' % (time * 1000),
                          scenes.configuration_text(description.by_folder(folder)))

    def test_the_ordered_game_names_a_preview_per_item_and_its_trail(self):
        game = description.by_folder("minigame_hidden2")
        text = scenes.configuration_text(game)
        for item in game["items"]:
            self.assertIn('<Item Name="%s" Filename="%s"' % (item["name"], item["name"]), text)
        self.assertIn('<HintTrailVelocity Value="240.', text)
        self.assertIn('<HintTrailPPS Value="60"', text)
        names = {p.name for p in art.CATEGORY.pictures()}
        for item in game["items"]:
            self.assertIn("levels/minigame_hidden2/Preview/%s.png" % item["name"], names)

    def test_the_preview_lies_in_its_panel_under_the_label(self):
        # The ordered game sets the preview's pivot to its centre: it is drawn centred on its
        # Position, which must put it inside the "Find this:" panel, below the label.
        root = scenes.hidden_scene(description.by_folder("minigame_hidden2"))
        ui = root.find("UI")
        preview, label = ui.find("PrevewImage"), ui.find("PreviewLabel")
        px, py, _ = preview.get("Position")
        pw, ph, _ = preview.get("Bounds")
        left, top = px - pw // 2, py - ph // 2
        x, y, w, h = scenes.PREVIEW_PANEL
        self.assertTrue(x <= left and left + pw <= x + w and top + ph <= y + h, (left, top))
        lx, ly, _ = label.get("Position")
        self.assertGreaterEqual(top, ly + label.get("Bounds")[1])

    def test_banknotes_differ_in_colour_and_light_up_under_the_pointer(self):
        game = description.by_folder("minigame_auction")
        centres = set()
        for value, colour in enumerate(game["banknotes"], start=1):
            normal = art.banknote(value, art.rgb(colour), False)
            over = art.banknote(value, art.rgb(colour), True)
            pixel = normal.getpixel((20, 20))
            centres.add(pixel[:3])
            self.assertGreater(sum(over.getpixel((20, 20))[:3]), sum(pixel[:3]))
        self.assertEqual(len(centres), 6)

    def test_a_banknote_reads_the_same_mirrored(self):
        # The game mirrors about half of the notes: each is its own mirror image, and its value
        # is the number of seals across its middle, not digits.
        game = description.by_folder("minigame_auction")
        for value, colour in enumerate(game["banknotes"], start=1):
            for over in (False, True):
                note = art.banknote(value, art.rgb(colour), over)
                self.assertEqual(list(note.getdata()),
                                 list(ImageOps.mirror(note).getdata()), (value, over))
            note = art.banknote(value, art.rgb(colour), False).convert("RGB")
            middle = [note.getpixel((x, 38)) for x in range(note.width)]  # above their rings
            gold = [sum(abs(a - b) for a, b in zip(p, (247, 197, 55))) < 60 for p in middle]
            runs = "".join("g" if g else "." for g in gold).split(".")
            seals = sum(1 for run in runs if len(run) >= 4)
            self.assertEqual(seals, value)


if __name__ == "__main__":
    unittest.main()


class AuctionZonesTest(unittest.TestCase):
    def test_a_press_of_a_zone_plays_a_banknote_state_that_ends(self):
        # A zone's press plays "Press" on its banknote; without a state of that name it would
        # fall back to "Normal", whose picture is set in its main list and never ends: the
        # press would never complete.
        from assets.scene import KeyFrame, SetProps
        for index in (1, 2, 3):
            obj = scenes.zone(index).find("Obj")
            press = [s for s in obj.states if s.name == "Press"]
            self.assertEqual(len(press), 1, index)
            self.assertTrue(press[0].main)
            self.assertTrue(all(isinstance(a, KeyFrame) for a in press[0].main), index)
            self.assertGreater(press[0].duration(), 0)
            normal = [s for s in obj.states if s.name == "Normal"][0]
            self.assertIsInstance(normal.main[0], SetProps)  # where the game sets the picture
