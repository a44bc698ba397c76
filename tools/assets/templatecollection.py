"""Gathers the menus' template collection ("scenes/TemplateCollection.oscn") and makes the skin
sampler scene of the tests ("tests/assets/SkinSampler.oscn").

The collection holds the controls of the template kit (templates.py) and the templates of single
screens, made with their screens: the shop's and the achievements' (shopscenes.py), the map's
location (mapscene.py), the options' switches and a comic page's paper (templates.py), the play
screen's (playscene.py) and the mini-games' effects (minigames/scenes.py).
"""
from . import mapscene, playscene, shopscenes
from . import templates as tpl
from .art import skin
from .art.map import BUTTON_SIZE as LOCATION_SIZE
from .common import Output, asset
from .fonts import DESCRIPTION as FONT_DESCRIPTION
from .minigames import scenes as minigames
from .registry import Module
from .scene import Node, scene_text, transitions

COLLECTION = "scenes/TemplateCollection.oscn"
SAMPLER = "tests/assets/SkinSampler.oscn"


def templates():
    made = tpl.control_templates()
    # Templates of one screen each, made with their screens.
    made += shopscenes.templates()
    made.append(mapscene.location_template())
    made += tpl.options_templates()
    made.append(tpl.page_paper_template())
    made += playscene.templates()
    # The mini-games' effects (they run in the first scene manager).
    made += minigames.templates()
    return made


def collection():
    root = Node("TemplateCollectionNode", "MenuTemplates")
    for template in templates():
        root.add(template)
    return root


# --- The skin sampler -----------------------------------------------------------------------

class Flow:
    """Places boxes left to right in rows inside a width."""

    def __init__(self, x, y, width, gap=16):
        self.left, self.x, self.y, self.right, self.gap = x, x, y, x + width, gap
        self.row = 0

    def place(self, size):
        w, h = size
        if self.x > self.left and self.x + w > self.right:
            self.newline()
        at = (self.x, self.y)
        self.x += w + self.gap
        self.row = max(self.row, h)
        return at

    def newline(self, extra=0):
        self.x, self.y, self.row = self.left, self.y + self.row + self.gap + extra, 0


def sampler():
    """A scene showing every template of the collection, enabled and disabled, checked and not.
    It names no picture or font of its own (only templates), so it loads from any folder."""
    z = 10  # controls lie over the backdrop
    root = Node("SceneNode", "SkinSampler")
    body = root.add(Node("BaseNode", "Scene"))
    transitions.fade(body)
    body.add(Node("ControlNode", "Backdrop", Position=(32, 32, 0), Bounds=(960, 704, 0),
                  TemplateName="PanelLarge", WantFocus=False))
    flow = Flow(64, 60, 896)

    def control(cls, name, template, size, **props):
        x, y = flow.place(size)
        return body.add(Node(cls, name, Position=(x, y, z), Bounds=(size[0], size[1], 0),
                             TemplateName=template, **props))

    for size_name, size in tpl.BUTTON_SIZES.items():
        for kind in skin.BUTTON_KINDS:
            control("ButtonNode", "%s%sButton" % (kind, size_name),
                    "Button%s%s" % (kind, size_name), size, Text="%Ok%")
        flow.newline()
    control("ButtonNode", "LargeDisabledButton", "ButtonGreenLarge", tpl.BUTTON_SIZES["Large"],
            Text="%Cancel%", Enabled=False)
    control("ButtonNode", "SmallDisabledButton", "ButtonOrangeSmall", tpl.BUTTON_SIZES["Small"],
            Text="%Cancel%", Enabled=False)
    control("ButtonNode", "CloseButton", "CloseButton", (44, 44))
    for direction in ("Up", "Down", "Left", "Right"):
        control("ButtonNode", "Arrow%s" % direction, "Arrow%sButton" % direction, tpl.ARROW_SIZE)
    # the map's location, at half size to keep to the row
    x, y = flow.place((LOCATION_SIZE[0] // 2, LOCATION_SIZE[1] // 2))
    body.add(Node("ButtonNode", "MapLocation", Position=(x, y, z),
                  Bounds=(LOCATION_SIZE[0], LOCATION_SIZE[1], 0), TemplateName="MapLocationButton",
                  Scale=(0.5, 0.5, 1.0)))
    flow.newline()
    for index in range(3):
        control("ButtonNode", "Tab%dButton" % (index + 1), "TabButton", (160, 44),
                Text=("%Back%", "%Next%", "%Close%")[index], Enabled=index != 2)
    control("SliderNode", "Slider", "Slider", (260, 32), Value=35.0)
    flow.newline()
    for index, (checked, enabled) in enumerate(((False, True), (True, True), (False, False),
                                                (True, False))):
        control("CheckBoxNode", "CheckBox%d" % index, "CheckBox", (280, 36),
                Text="%Skin_CheckBox%", IsChecked=checked, Enabled=enabled)
        if index == 1:
            control("ProgressBarNode", "ProgressBar", "ProgressBar", (300, 28), KnobType=1,
                    Value=60.0)
            flow.newline()
    flow.newline(8)
    list_x, list_y = flow.place((320 + 60, 280))
    body.add(Node("ListNode", "List", Position=(list_x + 8, list_y + 8, z), Bounds=(320, 280, 0),
                  TemplateName="List", Circular=False,
                  Strings=["Item %d" % (i + 1) for i in range(12)]))
    edit_x = flow.x + 16
    body.add(Node("EditNode", "Edit", Position=(edit_x, list_y, z), Bounds=(300, 44, 0),
                  TemplateName="EditField", Text="%Skin_EditHint%", MaxTextLength=16))
    body.add(Node("EditNode", "EditDisabled", Position=(edit_x, list_y + 56, z),
                  Bounds=(300, 44, 0), TemplateName="EditField", Enabled=False))
    body.add(Node("ControlNode", "SmallPanel", Position=(edit_x + 320, list_y, z - 5),
                  Bounds=(400, 300, 0), TemplateName="PanelSmall", WantFocus=False,
                  Scale=(0.3, 0.3, 1.0)))
    # a message box as a control (the scene manager shows real ones over their scene)
    body.add(Node("ControlNode", "MessageBox", Position=(edit_x, list_y + 112, z),
                  Bounds=(520, 260, 0), TemplateName="MessageBox2Buttons", WantFocus=False,
                  Scale=(0.7, 0.7, 1.0)))
    # The templates of single screens, made small, in the free corners on the right.
    body.add(Node("ButtonNode", "ShopCard", Position=(852, 60, z), Bounds=(136, 150, 0),
                  TemplateName="ShopButton", Scale=(0.8, 0.8, 1.0)))
    for index, name in enumerate(("AchievementsList", "AchievementsEarnedList")):
        w, h = shopscenes.ELEMENT
        body.add(Node("ListNode", name, Position=(858, 552 + index * 68, z),
                      Bounds=(w, h * shopscenes.LIST_ROWS, 0), TemplateName=name,
                      Circular=False, Scale=(0.12, 0.12, 1.0),
                      Strings=["Item %d" % (i + 1) for i in range(8)]))
    # the options' switches, made small, after the small buttons; their slider beside the check
    # boxes, and a comic page's paper, small, right of the slider
    body.add(Node("ButtonNode", "OnOffGreen", Position=(592, 132, z), Bounds=(120, 44, 0),
                  TemplateName="Options_OnOffButtonGreen", Text="%Options_On%",
                  Scale=(0.6, 0.6, 1.0)))
    body.add(Node("ButtonNode", "OnOffRed", Position=(680, 132, z), Bounds=(120, 44, 0),
                  TemplateName="Options_OnOffButtonRed", Text="%Options_Off%",
                  Scale=(0.6, 0.6, 1.0)))
    body.add(Node("SliderNode", "OptionsSlider", Position=(672, 378, z), Bounds=(232, 32, 0),
                  TemplateName="Options_Slider", MinValue=0.0, MaxValue=100.0, Value=20.0))
    body.add(Node("ControlNode", "PagePaper", Position=(872, 236, z), Bounds=(1024, 768, 0),
                  TemplateName="ComicsPaper", WantFocus=False, Scale=(0.07, 0.07, 1.0)))
    # the play screen's templates, tiny, in three grids clear of the bands the sampler's test
    # keeps plain around the other controls: between the shop card and the paper, one row below
    # the paper, and right of the options' slider; the bar at the end of the last
    cell, icon = 7, 6.0
    places = [(852 + c * cell, 194 + r * cell) for r in range(3) for c in range(18)]
    places += [(852 + c * cell, 303) for c in range(18)]
    places += [(920 + c * cell, 366 + r * cell) for r in range(7) for c in range(8)]
    lists = iter([(920 + i * 16, 382) for i in range(3)])
    places = iter(places)
    for template in playscene.templates():
        w, h = template.get("Bounds", (10, 10, 0))[:2]
        scale = min(icon / w, icon / h)
        cls = ("CheckBoxNode" if template.name.endswith("GoalCheckBox") else
               "ProgressBarNode" if template.name == "Game_Bar" else
               "ListNode" if template.name.endswith("List") else "ButtonNode")
        props = {"Strings": ["1"]} if cls == "ListNode" else {}
        if cls == "ListNode":  # one element, larger: its slot is pale
            w, h = template.find("Element").get("Bounds")[:2]
            scale = 13.0 / w
            x, y = next(lists)
        else:
            x, y = next(places)
        if cls == "CheckBoxNode":  # the box alone: its text lies beside it
            props["IsChecked"] = True
            w, h = playscene.GOAL_BOX, playscene.GOAL_BOX
            scale = icon / w
        if cls == "ProgressBarNode":  # a bar is long: a third of its size
            props.update(KnobType=1, Value=60.0)
            scale, x, y = 1 / 3.0, 920, 417
        body.add(Node(cls, "Play_" + template.name, Position=(x, y, z), Bounds=(w, h, 0),
                      TemplateName=template.name, Scale=(scale, scale, 1.0), **props))
    # the mini-games' effects, small, below the right-hand grid, two to a row (their parts hang
    # about their origin)
    for index, template in enumerate(minigames.templates()):
        body.add(Node("ControlNode", "MiniGame_" + template.name,
                      Position=(934 + index % 2 * 26, 440 + index // 2 * 24, z),
                      Bounds=(16, 16, 0),
                      TemplateName=template.name, WantFocus=False, Scale=(0.5, 0.5, 1.0)))
    return root


def build():
    out = Output()
    out.add_xml(asset(COLLECTION), scene_text(collection()))
    out.add_xml(SAMPLER, scene_text(sampler()))
    return out


MODULE = Module("templates", build, __file__, inputs=[FONT_DESCRIPTION],
                outputs=[asset(COLLECTION), SAMPLER])
