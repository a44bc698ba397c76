"""The layout lint: every lot of a level, its money letter and its price tag lie clear of what the
play screen draws over the town, and no level has more goals than the play screen's goal lists
show; the panels are read from the play screen's scene file as it shows at rest."""
import os
import tempfile
import unittest
import xml.etree.ElementTree as ET

from assets import layoutlint
from assets.render import SceneElement


def node(cls, name, position=(0, 0), bounds=None, children=(), visible=None, scale=None,
         pivot=None):
    element = ET.Element("SceneNode", Type=cls)
    props = ET.SubElement(element, "Properties")
    ET.SubElement(props, "string", Name="Name", Value=name)
    ET.SubElement(props, "vector3d", Name="Position", Value="%g;%g;0" % tuple(position))
    if bounds:
        ET.SubElement(props, "vector3d", Name="Bounds", Value="%g;%g;0" % tuple(bounds))
    if scale:
        ET.SubElement(props, "vector3d", Name="Scale", Value="%g;%g;1" % tuple(scale))
    if pivot:
        ET.SubElement(props, "vector2d", Name="PivotPoint", Value="%g;%g" % tuple(pivot))
    if visible is not None:
        ET.SubElement(props, "bool", Name="Visible", Value="true" if visible else "false")
    for child in children:
        element.append(child)
    return element


def goal_list(count, at=(0, 0)):
    return node("ControlNode", "GoalsNode", at, (300, 100),
                [node("CheckBoxNode", "Goal%d" % (i + 1), (0, 20 * i), (300, 16))
                 for i in range(count)])


def menu_templates(hint_at=(400, 644), name="ObjectiveHintWindow"):
    """The menus' templates with the objective hint's window, hidden as its template is: its
    guide left of its bubble, the text in the bubble."""
    window = node("ControlNode", name, hint_at, (412, 120), [
        node("SpriteNode", "Guide", (-77, 5), (88, 112)),
        node("SpriteNode", "Bg", (0, 0), (412, 120)),
        node("TextNode", "Text", (28, 14), (356, 88))], visible=False)
    return SceneElement(node("TemplateCollectionNode", "Templates", (0, 0), None, [window]),
                        "scenes")


def play_screen(goal_boxes=(5, 4), extra=(), templates=None):
    """A play screen like the game's: a top bar, a goal panel hanging below it at the right, tabs
    and a hint strip above the bottom panel, a hover card hidden until called for; with the
    menus' templates, the objective hint too."""
    top, status = goal_boxes
    menu = node("ControlNode", "GameMenu", (0, 0), None, [
        node("SpriteNode", "TopBar", (0, 0), (1024, 66)),
        node("ControlNode", "GoalsNode", (652, 4), (364, 150), [
            node("SpriteNode", "Panel", (0, 0), (364, 150))] +
            [node("CheckBoxNode", "Goal%d" % (i + 1), (10, 10 + 20 * i), (344, 16), visible=False)
             for i in range(top)]),
        node("SpriteNode", "BottomPanel", (0, 640), (1024, 128)),
        node("SpriteNode", "HintStrip", (326, 604), (486, 34)),
        node("BaseNode", "IncomeCard", (0, 0), (400, 500), [
            node("SpriteNode", "Back", (0, 0), (400, 500))], visible=False),
        node("TabSceneNode", "Tabs", (0, 600), (1024, 168), [
            node("ButtonNode", "Tab1Button", (8, 0), (96, 40)),
            node("ControlNode", "Tab8", (8, 48), (804, 112), [goal_list(status, (408, 6))]),
        ])] + list(extra))
    root = node("SceneNode", "GamePlayScene", (0, 0), None, [menu])
    return layoutlint.PlayScreen(SceneElement(root, "scenes"), templates=templates)


def lot_templates():
    """A lot's parts as the level templates hold them: a building picture standing on its pivot
    above the lot (a lower one for another type), a letter floating higher, the tag on the plot;
    a template of no building type is no lot."""
    image = node("SpriteNode", "Image", (67, 52), (150, 140), pivot=(75, 130))
    house = node("BaseNode", "House", (0, 0), None, [image])
    place = node("BaseNode", "Place", (0, 0), None,
                 [node("SpriteNode", "Image", (67, 52), (150, 100), pivot=(75, 100))])
    balloon = node("BaseNode", "Balloon", (0, 0), None,
                   [node("SpriteNode", "Image", (0, 0), (40, 400), pivot=(20, 400))])
    letter = node("BaseNode", "MoneyLetter", (40, -96), (64, 48), [
        node("SpriteNode", "Envelope", (4, 0), (56, 40)),
        node("SpriteNode", "Tag", (-20, 38), (104, 30))], pivot=(32, 24))
    tag = node("BaseNode", "ForSaleNode", (30, 2), (104, 30), [
        node("SpriteNode", "Tag", (0, 0), (104, 30))])
    root = node("TemplateCollectionNode", "LevelTemplates", (0, 0), None,
                [house, place, balloon, letter, tag])
    return layoutlint.LotParts(SceneElement(root, "levels/common"), {"House", "Place"})


def problems_of(lots, goals=4, screen=None):
    problems = []
    layoutlint.check_level("levels/level9", lots, goals, screen or play_screen(),
                           lot_templates(), problems)
    return problems


class LayoutLintTest(unittest.TestCase):
    def test_the_panels_are_the_drawn_nodes_shown_at_rest(self):
        screen = play_screen()
        panels = dict(screen.panels)
        self.assertEqual(panels["GameMenu/GoalsNode/Panel"], (652, 4, 1016, 154))
        self.assertEqual(panels["GameMenu/Tabs/Tab1Button"], (8, 600, 104, 640))
        self.assertEqual(panels["GameMenu/HintStrip"], (326, 604, 812, 638))
        # hidden until called for: no panel over the town at rest
        self.assertFalse(any("IncomeCard" in name for name in panels))
        self.assertNotIn("GameMenu/GoalsNode/Goal1", panels)
        self.assertIn("GameMenu/Tabs/Tab8/GoalsNode/Goal1", panels)
        scaled = play_screen(extra=[node("SpriteNode", "Bar", (100, 300), (50, 10), scale=(2, 3))])
        self.assertEqual(dict(scaled.panels)["GameMenu/Bar"], (100, 300, 200, 330))

    def test_the_lot_parts_are_the_largest_building_the_letter_and_the_tag(self):
        parts = lot_templates().parts
        # the taller of the two types' pictures, from its pivot on the lot
        self.assertEqual(parts["building"], (-8, -78, 142, 62))
        self.assertEqual(parts["letter"], (-12, -120, 92, -52))
        self.assertEqual(parts["tag"], (30, 2, 134, 32))

    def test_a_lot_clear_of_every_panel_passes(self):
        self.assertEqual(problems_of([("Place1", (20, 230)), ("Place2", (500, 300)),
                                      ("Place3", (870, 540))]), [])

    def test_a_lot_under_the_goal_panel_fails(self):
        # the building reaches the goal panel from below; one pixel lower it is clear
        problems = problems_of([("Place4", (700, 231))])
        self.assertTrue(any("Place4" in p and "GoalsNode/Panel" in p and "building" in p
                            for p in problems), problems)
        clear = problems_of([("Place4", (700, 232))])
        self.assertFalse(any("building" in p for p in clear), clear)
        # the letter floats higher: it is under the panel until the lot stands lower still
        self.assertTrue(any("letter" in p and "GoalsNode" in p for p in clear), clear)
        self.assertEqual(problems_of([("Place4", (700, 274))]), [])
        # left of the panel the letter and the building clear it
        self.assertEqual(problems_of([("Place4", (509, 232))]), [])
        self.assertTrue(problems_of([("Place4", (511, 210))]))

    def test_the_letter_under_the_top_bar_and_the_tag_and_building_under_the_tabs_fail(self):
        problems = problems_of([("Place1", (300, 185))])
        self.assertTrue(any("letter" in p and "TopBar" in p for p in problems), problems)
        self.assertEqual(problems_of([("Place1", (300, 186))]), [])
        problems = problems_of([("Place7", (30, 539))])
        self.assertTrue(any("building" in p and "Tab1Button" in p for p in problems), problems)
        self.assertEqual(problems_of([("Place7", (30, 538))]), [])
        problems = problems_of([("Place8", (400, 543))])
        self.assertTrue(any("HintStrip" in p for p in problems), problems)
        # right of the hint strip only the bottom panel bounds a lot
        self.assertEqual(problems_of([("Place8", (830, 578))]), [])

    def test_no_more_goals_than_the_shorter_goal_list_shows(self):
        self.assertEqual(problems_of([], goals=4), [])
        problems = problems_of([], goals=5)
        self.assertEqual(len(problems), 1)
        self.assertIn("5 goals", problems[0])
        self.assertEqual(problems_of([], goals=5, screen=play_screen((5, 5))), [])
        self.assertTrue(problems_of([], goals=4, screen=play_screen((3, 5))))

    def test_the_objective_hint_is_read_shown_where_its_template_stands(self):
        self.assertEqual(play_screen().hint, [])
        hint = dict(play_screen(templates=menu_templates()).hint)
        self.assertEqual(hint, {"ObjectiveHintWindow/Guide": (323, 649, 411, 761),
                                "ObjectiveHintWindow/Bg": (400, 644, 812, 764),
                                "ObjectiveHintWindow/Text": (428, 658, 784, 746)})
        with self.assertRaises(ValueError):
            play_screen(templates=menu_templates(name="TutorialWindow"))

    def test_a_lot_under_the_objective_hint_fails(self):
        # where the tutorial's window rests, over the town, the hint covers a lot; on the bottom
        # panel it covers none
        high = play_screen(templates=menu_templates((570, 516)))
        problems = problems_of([("Place5", (600, 470))], screen=high)
        self.assertTrue(any("Place5" in p and "ObjectiveHintWindow/Bg" in p for p in problems),
                        problems)
        # the guide, left of the bubble, covers a lot of its own
        problems = problems_of([("Place6", (420, 480))], screen=high)
        self.assertTrue(any("Place6" in p and "ObjectiveHintWindow/Guide" in p
                            for p in problems), problems)
        # on the bottom panel neither covers them, nor a lot low beside the guide
        low = play_screen(templates=menu_templates())
        self.assertEqual(problems_of([("Place5", (600, 470)), ("Place6", (420, 480))],
                                     screen=low), [])
        self.assertEqual(problems_of([("Place6", (300, 500))], screen=low), [])

    def test_the_objective_hint_stands_only_on_the_bottom_panel_and_its_page(self):
        # on the bottom panel and over the status page it covers nothing it may not
        self.assertEqual(play_screen(templates=menu_templates()).hint_problems(), [])
        cases = [((400, 520), "HintStrip"), ((100, 560), "Tab1Button"),
                 ((620, 100), "GoalsNode/Panel"), ((620, 644), "Bar")]
        for at, covered in cases:
            screen = play_screen(templates=menu_templates(at),
                                 extra=[node("SpriteNode", "Bar", (1000, 700), (20, 20))])
            problems = screen.hint_problems()
            self.assertTrue(any(covered in p and "objective hint" in p for p in problems),
                            (at, problems))
            self.assertFalse(any("BottomPanel" in p or "Tab8" in p for p in problems),
                             (at, problems))

    def test_a_level_folder_is_read_for_its_lots_and_goals(self):
        with tempfile.TemporaryDirectory() as folder:
            level = node("SceneNode", "Level", (0, 0), None, [
                node("BaseNode", "Buildings", (0, 0), None, [
                    node("BaseNode", "Place1", (20, 230)),
                    node("BaseNode", "Place2", (700, 200))])])
            ET.ElementTree(level).write(os.path.join(folder, "Level.oscn"))
            config = ET.Element("Level")
            goals = ET.SubElement(config, "Objectives")
            for value in range(5):
                ET.SubElement(goals, "Objective", Type="Income", Value=str(value))
            ET.ElementTree(config).write(os.path.join(folder, "LevelConfiguration.xml"))
            problems = []
            layoutlint.lint_layouts(problems, [folder], play_screen(), lot_templates())
        self.assertTrue(any("Place2" in p and "GoalsNode" in p for p in problems), problems)
        self.assertFalse(any("Place1" in p for p in problems), problems)
        self.assertTrue(any("5 goals" in p for p in problems), problems)


class ShippedLayoutsTest(unittest.TestCase):
    def test_the_play_screen_is_read_for_its_panels(self):
        screen = layoutlint.PlayScreen.load()
        panels = dict(screen.panels)
        for name in ("GameMenu/TopBar", "GameMenu/GoalsNode/Panel", "GameMenu/HintStrip",
                     "GameMenu/BottomPanel", "GameMenu/ActionsTabScene/Tab4Button"):
            self.assertIn(name, panels)
        self.assertEqual(panels["GameMenu/GoalsNode/Panel"], (652, 4, 1016, 154))
        self.assertEqual(screen.goal_boxes, 4)
        # the objective hint, read from the menus' templates, stands on the bottom panel
        hint = dict(screen.hint)
        self.assertIn("ObjectiveHintWindow/Bg", hint)
        self.assertGreaterEqual(min(r[1] for r in hint.values()), 640)
        self.assertEqual(screen.hint_problems(), [])

    def test_every_level_is_clear_of_the_panels(self):
        problems = []
        layoutlint.lint_layouts(problems)
        self.assertEqual(problems, [])


if __name__ == "__main__":
    unittest.main()
