"""The tutorials' step files: the generator's geometry (arrows on their targets, the window clear
of them), the lint, which must flag each kind of broken file, and what a level's file asks of
its level."""
import unittest

import xml.etree.ElementTree as ET

from assets import playscene, tutorials, tutorialsteps
from assets.common import BOM
from assets.tutoriallint import lint_tutorial
from assets.tutorialsteps import Level, level_problems

GOOD_STEP = ('<Hint MessageBox="true"><Position Value="352;300;0" />'
             '<TextBgType Value="1" /><TextPosition Value="28;14;0" />'
             '<Text Value="%Known%" /><Actions>{actions}</Actions>'
             '<Arrows><Arrow Position="100;200;0" Rotation="0" /></Arrows></Hint>')


class FakeContent:
    texts = {"Known"}
    files = set()


def lint(body, path="levels/level1/Tutorial.xml"):
    data = BOM + ('<?xml version="1.0" encoding="utf-8"?>\n' + body).encode("utf-8")
    problems = []
    lint_tutorial(path, FakeContent(), {"Camping1", "Camping2", "BuildingPlace", "Cafe",
                                        "Statue"}, problems, data=data)
    return problems


def asks_of(level, body):
    return level_problems("levels/level1/Tutorial.xml", ET.fromstring(body), level)


def steps(*bodies):
    return "<Tutorial>" + "".join(bodies) + "</Tutorial>\n"


def step(actions="", **changes):
    text = GOOD_STEP.format(actions=actions)
    for old, new in changes.items():
        text = text.replace(old.replace("_", " "), new)
    return text


class TutorialLintTest(unittest.TestCase):
    def test_a_sound_file_passes(self):
        self.assertEqual(lint(steps(step('<Action Type="GeneratePauseRequest" />'))), [])

    def test_each_fault_is_named(self):
        cases = [
            ("self-closing Hint", "<Tutorial><Hint /></Tutorial>", "self-closing Hint"),
            ("self-closing Actions", steps(GOOD_STEP.replace("<Actions>{actions}</Actions>",
                                                             "<Actions />")),
             "self-closing Actions"),
            ("no end", "<Tutorial>" + step(), "does not end with </Tutorial>"),
            ("another root", "<Steps></Steps>", "the root is Steps"),
            ("unknown element", steps(step().replace("<Arrows>", "<Arrows><Bow /></Arrows><Arrows>")),
             "unknown element Bow"),
            ("unknown attribute", steps(step().replace('Rotation="0"', 'Rotation="0" Colour="1"')),
             "unknown attribute Colour"),
            ("flag not true", steps(step().replace('MessageBox="true"', 'MessageBox="True"')),
             "not \"true\""),
            ("real number", steps(step().replace("352;300;0", "352.5;300;0")),
             "not a whole number"),
            ("TextBgType of a MessageBox", steps(step().replace('TextBgType Value="1"',
                                                                'TextBgType Value="0"')),
             "TextBgType 0 with MessageBox true"),
            ("missing key", steps(step().replace("%Known%", "%Unknown%")), "%Unknown%"),
            ("unknown type", steps(step('<Action Type="BuildingPress" BuildingTypes="Castle" />')),
             "Castle is not a building type"),
            ("off screen arrow", steps(step().replace("100;200;0", "1100;200;0")),
             "off the screen"),
        ]
        for label, body, expected in cases:
            with self.subTest(label):
                problems = lint(body)
                self.assertTrue(any(expected in p for p in problems), problems)
        level_cases = [
            ("entry not offered", '<Action Type="ListItemPress" List="JoysBuildList" Indices="0" />',
             "Cafe, which the level does not offer"),
            ("pressed type nowhere", '<Action Type="BuildingPress" BuildingTypes="Statue" />',
             "no Statue stands on a lot"),
            ("generated type nowhere",
             '<Action Type="GenerateDirtyBuildingRequest" BuildingTypes="Cafe" />',
             "no Cafe stands on a lot"),
        ]
        level = Level(allowed={"Camping1", "Camping2"}, lots={"BuildingPlace", "Camping1"})
        for label, actions, expected in level_cases:
            with self.subTest(label):
                problems = asks_of(level, steps(step(actions)))
                self.assertTrue(any(expected in p for p in problems), problems)

    def test_what_cannot_happen_in_the_level_is_refused(self):
        """A money letter where none can come or on a type that receives none, a feature button
        pressed on a type without that feature; each beside its passing twin."""
        press = '<Action Type="BuildingPress" BuildingTypes="{}" />'
        feature = '<Action Type="ControlPress" Controls="ActiveFeature{}Button" />'
        letter = '<Action Type="GenerateLetterRequest" BuildingTypes="{}" />'
        wait = '<Action Type="WaitLetter" />'

        def level(letters):
            return Level(allowed={"Camping1", "Cafe"}, lots={"Camping1", "Cafe", "Statue"},
                         letters=letters, receivers={"Camping1"},
                         features={"Cafe": 1, "Camping1": 0, "Statue": 0})

        cases = [
            ("a letter where none can come", level(False), [letter.format("Camping1")],
             "no money letter can come"),
            ("a wait for a letter where none can come", level(False), [wait],
             "no money letter can come"),
            ("a letter on a type that receives none", level(True), [letter.format("Cafe")],
             "a Cafe receives no money letters"),
            ("a feature the pressed type lacks", level(True),
             [press.format("Statue"), feature.format(1)], "the pressed Statue has no feature 1"),
            ("a second feature of a one-feature type", level(True),
             [press.format("Cafe"), feature.format(2)], "the pressed Cafe has no feature 2"),
        ]
        for label, made, actions, expected in cases:
            with self.subTest(label):
                problems = asks_of(made, steps(*(step(a) for a in actions)))
                self.assertTrue(any(expected in p for p in problems), problems)
        for label, actions in (("a letter on a lodging", [letter.format("Camping1"), wait]),
                               ("the cafe's happy hour",
                                [press.format("Cafe"), feature.format(1)])):
            with self.subTest(label):
                self.assertEqual(asks_of(level(True), steps(*(step(a) for a in actions))), [])

    def test_a_type_built_by_an_earlier_step_may_be_pressed(self):
        level = Level(allowed={"Camping1"}, lots={"BuildingPlace"})
        press = '<Action Type="BuildingPress" BuildingTypes="Camping1" />'
        build = '<Action Type="ListItemPress" List="HotelsBuildList" Indices="0" />'
        self.assertEqual(asks_of(level, steps(step(build), step(press))), [])
        self.assertTrue(asks_of(level, steps(step(press), step(build))))

    def test_the_committed_files_pass(self):
        from assets import lint as whole
        problems = [p for p in whole.lint_all() if "Tutorial" in p]
        self.assertEqual(problems, [])


class TutorialGeneratorTest(unittest.TestCase):
    def test_arrows_stand_on_their_targets(self):
        layout = tutorials.play_layout(1)
        button = layout.rects["HotelsButton"]
        x, y, rotation = tutorials.arrow_for(button)
        self.assertEqual(rotation, 0)
        self.assertTrue(button[0] <= x <= button[2] and button[1] <= y <= button[3])
        # the build list is drawn at 80 %: its first entry is narrower than the template's
        item = layout.item_rect("HotelsBuildList", 0)
        self.assertAlmostEqual(item[2] - item[0], playscene.CARD_STEP * playscene.BUILD_LIST_SCALE)
        # a target at the top of the screen gets an arrow from below, pointing up
        x, y, rotation = tutorials.arrow_for(layout.rects["TimeNode"])
        self.assertEqual(rotation, 180)
        self.assertGreater(y, layout.rects["TimeNode"][1])
        # a button just below the hint strip: the arrow reaches into it, clear of the strip's
        # line, its tip no deeper than the button allows
        strip = layout.rects["HintStrip"]
        arrow = tutorials.arrow_for(button, [strip])
        self.assertEqual(arrow[2], 0)
        self.assertFalse(tutorials._overlap(tutorials.arrow_box(arrow), strip))
        depth = (arrow[1] - button[1]) / (button[3] - button[1])
        self.assertGreater(arrow[1], button[1] + tutorials.ARROW_GAP)
        self.assertLessEqual(depth, tutorials.ARROW_DEPTH)
        # one that no depth clears is refused
        with self.assertRaises(ValueError):
            tutorials.arrow_for(button, [(0, 0, 1024, button[1] + 80)])

    def test_the_window_keeps_clear_of_the_arrows(self):
        for path, (steps_of, layout_of, _) in tutorials.FILES.items():
            layout = layout_of()
            for step in steps_of():
                boxes = []
                for target in step.targets:
                    rect = layout.target_rect(target)
                    if rect is not None:
                        boxes += [rect, tutorials.arrow_box(tutorials.arrow_for(rect))]
                window = tutorials.window_box(tutorials.window_place(boxes))
                for box in boxes:
                    self.assertFalse(tutorials._overlap(window, box), (path, step.key))
                self.assertTrue(0 <= window[0] and window[2] <= 1024 and window[3] <= 768)

    def test_the_window_keeps_clear_of_what_hovering_the_target_shows(self):
        layout = tutorials.play_layout(1)
        # a building's button: its tooltip, at the button's own x, above the hint strip
        (tooltip,) = layout.hover_rects(("node", "UpgradeButton"))
        self.assertEqual(tooltip[0], layout.own_x["UpgradeButton"])
        self.assertLessEqual(tooltip[3], layout.rects["HintStrip"][1])
        # a build list's entry: its cost tooltip and its page's building card
        tooltip, card = layout.hover_rects(("item", "HotelsBuildList", 0))
        self.assertLess(card[3], tooltip[1])
        self.assertEqual(layout.hover_rects(("item", "BuyMaterialsList", 0)), [])
        self.assertEqual(tutorials.map_layout().hover_rects(("node", "PlayButton")), [])
        for level, steps_of in ((1, tutorials.level1), (2, tutorials.level2)):
            layout = tutorials.play_layout(level)
            for step in steps_of():
                shown = [box for target in step.targets for box in layout.hover_rects(target)]
                line = next(line for line in tutorials.step_lines(step, layout)
                            if "<Position " in line)
                x, y, _ = line.split('"')[1].split(";")
                window = tutorials.window_box((int(x), int(y)))
                for box in shown:
                    self.assertFalse(tutorials._overlap(window, box), (level, step.key, box))

    def test_steps_without_text_are_only_generators(self):
        for steps_of, _, _ in tutorials.FILES.values():
            for step in steps_of():
                if not step.key:
                    kinds = {kind for kind, _ in step.actions}
                    self.assertTrue(kinds & tutorialsteps.GENERATORS, kinds)


if __name__ == "__main__":
    unittest.main()
