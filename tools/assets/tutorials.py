"""The tutorials' step files: "levels/level1/Tutorial.xml", "levels/level2/Tutorial.xml" (the play
screen), "scenes/MapTutorial1.xml", "scenes/MapTutorial2.xml" (the world map) and
"scenes/ShopTutorial1.xml", "scenes/ShopTutorial2.xml" (the shop).

A file is a "Tutorial" of "Hint" steps. Every step is written in full: its window Position and
TextPosition, its TextBgType (1 for a step closed by the window's OK "Button", MessageBox "true",
0 for the others), its "Text" (a "%Tut_...%" key of the English texts), its "Actions" and its
"Arrows" ("Hint", "Actions" and "Arrows" always with an end tag, since the game's reader does not
know an element that closes itself). Numbers are whole; flags are written only when "true".

Nothing is placed by hand: an arrow stands over its target's rectangle as the target's scene
(the play screen's, the map's, the shop's, or a level's lots) lays it out, the tip on the middle
of the top edge pointing down, or on the middle of the bottom edge pointing up when there is no
room above; an arrow keeps clear of what the screen shows (the hint strip's line among it), and
reaches deeper into a button just below the strip; the window takes the first of its places that
keeps clear of the step's arrows.
Generators name building types, never lots.

Level 2's file is made before level 2 itself. Its steps ask of that level: "Cafe" on offer
(the joys list's first entry), an empty lot of the player's, a "Statue" and a "Camping1" standing
on lots. Arrows at level 2's lots come when its description exists.
"""
import os

from . import levels, mapscene, playscene, shopscenes
from .art import shop as shopart
from .common import PACKAGE, Output, asset, escape, xml_document
from .fonts import DESCRIPTION as FONT_DESCRIPTION
from .registry import Module
from .tutorialsteps import ACTIONS, BUILD_LISTS

PLAY_HOST = "InternalGamePlayScene"
SCENE_HOST = "Scene"
WINDOW = (420, 150)
WINDOW_LEFT = 96  # the guide stands left of the window
WINDOW_DEFAULT = playscene.TUTORIAL_WINDOW_AT[:2]
# Where the window may stand, in order of preference (a step without arrows takes the middle).
WINDOW_PLACES = (WINDOW_DEFAULT, (570, 120), (130, 120), (130, 516), (570, 330), (130, 330))
WINDOW_MIDDLE = (352, 300)
# On the play screen the window stays above the hint strip and clear of the top bar and the goals:
# the bottom of the map first, then its top, then its middle.
PLAY_WINDOW_PLACES = ((570, 440), (130, 440), (570, 160), (130, 80), (352, 300), (130, 260),
                      (570, 300))
# What the play screen shows that no window or arrow may hide: the hint strip, the goals, the
# top bar's panels and the stock counters on the tabs.
PLAY_INFORMATION = ("HintStrip", "GoalsNode", "MoneyNode", "RatingNode", "TimeNode",
                    "MaterialsAmountTabText", "WorkersAmountTabText")
# What a lot shows above itself: its building and, while it is built, the work's bar.
SITE_REACH_UP = 90
# What hovering a target of the play screen shows over the map, which a window leaves in sight:
# a building's button its tooltip, and a build list's entry its cost tooltip and its page's
# building card. The code hangs a tooltip at the x its control has in its own parent (an entry's:
# its list's and the entry's in the list), in the menu that holds the tooltips.
HOVER_TOOLTIPS = {"UpgradeButton": "MaterialsWorkersTooltipNode",
                  "RepairButton": "MaterialsWorkersTooltipNode",
                  "CustomServeButton": "MaterialsWorkersTooltipNode",
                  "CleanButton": "WorkersInfoNode", "DestroyButton": "WorkersInfoNode",
                  "BuyButton": "MoneyInfoNode", "SellButton": "MoneyInfoNode",
                  "ActiveFeature1Button": "FeatureInfoNode",
                  "ActiveFeature2Button": "FeatureInfoNode"}
ENTRY_TOOLTIP = "MaterialsWorkersTooltipNode"
ENTRY_CARD = "BuildingInfoNode"
ARROW_GAP = 4  # the tip reaches this far into the target
ARROW_DEPTH = 0.6  # the deepest an arrow's tip reaches into its target, of its height
ARROW_LENGTH = playscene.TUTORIAL_ARROW[1] + playscene.TUTORIAL_ARROW_BOB

# --- What a step says -------------------------------------------------------------------------

class Step:
    """One "Hint". `targets` name what its arrows point at: ("node", name), ("item", list, index)
    or ("lot", building type)."""

    def __init__(self, key, actions=(), targets=(), tip=False, message_box=False):
        self.key = key
        self.actions = list(actions)
        self.targets = list(targets)
        self.tip = tip
        self.message_box = message_box

    @property
    def text(self):
        return "%" + self.key + "%" if self.key else ""


def action(kind, **attributes):
    assert set(attributes) <= ACTIONS[kind], kind
    return (kind, attributes)


def press(control):
    return action("ControlPress", Controls=control)


def pick(list_name, index):
    return action("ListItemPress", List=list_name, Indices=str(index))


def note(key, targets=(), tip=False, pause=False):
    """A step the player closes with the window's OK button."""
    actions = [action("GeneratePauseRequest")] if pause else []
    return Step(key, actions, targets, tip=tip, message_box=True)


def reading(step):
    """The step pauses the level while it shows: its reading costs the player no level time.
    Only a step done on the play screen's own controls can: a lot's press plays on the level's
    clock, and a step that waits for building work waits for the level."""
    step.actions.append(action("GeneratePauseRequest"))
    return step


def level1():
    """A first camping, where materials and workers come from, an upgrade, the goals; tips on the
    clock and the goals button. The level pauses while a step is read and done on the play
    screen's controls, and the lesson on materials and workers points at the first offers
    without buying them (the level's stock builds all it asks for): a player who follows it
    earns the expert bonus."""
    return [
        note("Tut_L1_Welcome", pause=True),
        Step("Tut_L1_Lot", [action("BuildingPress", BuildingTypes="BuildingPlace")],
             [("lot", "BuildingPlace")]),
        reading(Step("Tut_L1_Hotels", [press("HotelsButton")], [("node", "HotelsButton")])),
        reading(Step("Tut_L1_Camping", [pick("HotelsBuildList", 0)],
                     [("item", "HotelsBuildList", 0)])),
        Step("Tut_L1_Building", [action("BuildingCompleted", Buildings="Camping1")]),
        reading(Step("Tut_L1_MaterialsTab", [press("Tab4Button")], [("node", "Tab4Button")])),
        reading(Step("Tut_L1_Materials",
                     [action("ListItemHovered", List="BuyMaterialsList", Indices="0")],
                     [("item", "BuyMaterialsList", 0)])),
        reading(Step("Tut_L1_WorkersTab", [press("Tab5Button")], [("node", "Tab5Button")])),
        reading(Step("Tut_L1_Workers",
                     [action("ListItemHovered", List="TrainWorkersList", Indices="0")],
                     [("item", "TrainWorkersList", 0)])),
        Step("Tut_L1_OldCamping", [action("BuildingPress", BuildingTypes="Camping1")],
             [("lot", "Camping1")]),
        reading(Step("Tut_L1_Upgrade", [press("UpgradeButton")], [("node", "UpgradeButton")])),
        Step("Tut_L1_Upgrading", [action("BuildingCompleted", Buildings="Camping2")]),
        note("Tut_L1_Goals", [("node", "GoalsNode")], pause=True),
        note("Tut_L1_TipClock", [("node", "TimeNode")], tip=True, pause=True),
        note("Tut_L1_TipGoals", [("node", "GoalsButton")], tip=True, pause=True),
    ]


def level2():
    """A cafe and its serve area, a dirty statue cleaned, a broken camping repaired, the cafe's
    happy hour. (No money letter: the town's lodgings receive none before the City Mall or the
    PR agency.) The cafe stands on whichever empty place the player chose, so the step that
    asks for it points at nothing."""
    return [
        Step("Tut_L2_Lot", [action("BuildingPress", BuildingTypes="BuildingPlace")],
             [("lot", "BuildingPlace")]),
        Step("Tut_L2_Joys", [press("JoysButton")], [("node", "JoysButton")]),
        Step("Tut_L2_ServeArea", [action("ListItemHovered", List="JoysBuildList", Indices="0")],
             [("item", "JoysBuildList", 0)]),
        Step("Tut_L2_Cafe", [pick("JoysBuildList", 0)], [("item", "JoysBuildList", 0)]),
        Step("Tut_L2_Building", [action("BuildingCompleted", Buildings="Cafe")]),
        Step("", [action("GenerateDirtyBuildingRequest", BuildingTypes="Statue"),
                  action("WaitDirty")]),
        Step("Tut_L2_Dirty", [action("BuildingPress", BuildingTypes="Statue")],
             [("lot", "Statue")]),
        Step("Tut_L2_Clean", [press("CleanButton")], [("node", "CleanButton")]),
        Step("", [action("GenerateBrokenBuildingRequest", BuildingTypes="Camping1")]),
        Step("Tut_L2_Broken", [action("BuildingPress", BuildingTypes="Camping1")],
             [("lot", "Camping1")]),
        Step("Tut_L2_Repair", [press("RepairButton")], [("node", "RepairButton")]),
        Step("Tut_L2_CafeAgain", [action("BuildingPress", BuildingTypes="Cafe")]),
        Step("Tut_L2_HappyHour", [press("ActiveFeature1Button")],
             [("node", "ActiveFeature1Button")]),
    ]


def map1():
    return [note("Tut_Map1_Locations", [("node", "Location0")]),
            Step("Tut_Map1_Play", [press("PlayButton")], [("node", "PlayButton")])]


def map2():
    # The first note names the town its arrow points at, which needs the hostels: true for a
    # player who owns them too (its place is then not red).
    return [note("Tut_Map2_ThisTown", [("node", "Location3")]),
            Step("Tut_Map2_Shop", [press("ShopButton")], [("node", "ShopButton")])]


# The upgrade the first shop tutorial has the player buy: on sale once three levels are done.
SHOP1_UPGRADE = "Hostel"
# The second-stage card the second shop tutorial shows.
SHOP2_FEATURE = "TruckStationFeature2"


def shop1():
    """The points, the hostels bought (or, for a player who bought them before, seen owned: the
    step's OK ends it, since the owned card takes no press), the new buildings."""
    buy = Step("Tut_Shop1_Buy", [press(SHOP1_UPGRADE)], [("node", SHOP1_UPGRADE)],
               message_box=True)
    return [note("Tut_Shop1_Points", [("node", "ScoreText")]), buy, note("Tut_Shop1_Bought")]


def shop2():
    return [note("Tut_Shop2_Features", [("node", SHOP2_FEATURE)]),
            note("Tut_Shop2_Later")]


# --- The hosts' layouts -----------------------------------------------------------------------

class Layout:
    """Where a host's nodes lie, in the coordinates of the tutorial's host node; `information`
    names what the screen shows that its tutorial leaves in sight, `places` where its window may
    stand."""

    def __init__(self, root, host, templates=None, level=None, information=(),
                 places=WINDOW_PLACES, arrows_from_below=False, hover_popups=False):
        self.rects = {}
        self.lists = {}
        # every node's rectangle by its path of names from the host, the path of the first node
        # of each name, and the x each node has in its parent
        self.by_path = {}
        self.paths = {}
        self.own_x = {}
        # the play screen shows pop-ups over the map when its targets are hovered
        self.hover_popups = hover_popups
        self.templates = templates or {}
        self.information_names = information
        self.places = places
        # the shop shows a hovered card's hint above the card: its arrows come from below
        self.arrows_from_below = arrows_from_below
        start = root.find(host)
        self._walk(start, (0.0, 0.0, 1.0, 1.0), ())
        self.level = level  # the level's description, or None
        self.lots = []
        if level is not None:
            for lot in level["lots"]:
                x, y = lot["position"]
                self.lots.append((lot["type"], (x, y, x + levels.LOT_SIZE[0],
                                                y + levels.LOT_SIZE[1])))

    def _walk(self, node, frame, path):
        ox, oy, sx, sy = frame
        px, py = _pair(node.get("Position"), (0.0, 0.0))
        kx, ky = _pair(node.get("Scale"), (1.0, 1.0))
        vx, vy = _pair(node.get("PivotPoint"), (0.0, 0.0))
        rotation = node.get("Rotation")
        assert not rotation or not any(rotation), "a rotated node on the way to %s" % node.name
        own = (ox + sx * (px - kx * vx), oy + sy * (py - ky * vy), sx * kx, sy * ky)
        bw, bh = _pair(node.get("Bounds"), (0.0, 0.0))
        name = node.name
        rect = (own[0], own[1], own[0] + own[2] * bw, own[1] + own[3] * bh)
        path = path + (name,)
        self.by_path[path] = rect
        if name is not None and name not in self.rects:
            self.rects[name] = rect
            self.paths[name] = path
            self.own_x[name] = px
            if node.type == "ListNode":
                self.lists[name] = (node, own)
        for child in node.children:
            self._walk(child, own, path)

    def item_rect(self, list_name, index):
        node, (ox, oy, sx, sy) = self.lists[list_name]
        element = self.templates[node.get("TemplateName")].find("Element")
        ew, eh = _pair(element.get("Bounds"), (0.0, 0.0))
        orientation = node.get("Orientation", 0)
        col, row = (index, 0) if orientation == 1 else (0, index)
        x, y = ox + sx * col * ew, oy + sy * row * eh
        return (x, y, x + sx * ew, y + sy * eh)

    def lot_rect(self, type_name):
        """The first lot of the type the player owns (any lot of it when none is owned); None
        when the level is not there yet."""
        lots = self.lot_rects(type_name)
        return lots[0] if lots is not None else None

    def lot_rects(self, type_name):
        """Every lot of the type the player owns (every lot of it when none is owned), the first
        first; None when the level is not there yet."""
        if self.level is None:
            return None
        owned = [lot for lot in self.level["lots"] if lot["type"] == type_name and lot.get("owned")]
        chosen = owned or [lot for lot in self.level["lots"] if lot["type"] == type_name]
        if not chosen:
            raise ValueError("no lot of the type %s" % type_name)
        return [(x, y, x + levels.LOT_SIZE[0], y + levels.LOT_SIZE[1])
                for x, y in (lot["position"] for lot in chosen)]

    def information(self):
        """What the window and the arrows keep clear of."""
        return [self.rects[name] for name in self.information_names]

    def _tooltip(self, name, x):
        """The tooltip's panel as the code hangs it at x."""
        x0, y0, x1, y1 = self.by_path[self.paths[name] + ("Panel",)]
        return (x0 + x, y0, x1 + x, y1)

    def hover_rects(self, target):
        """What hovering the target shows over the map (nothing where the screen shows no
        pop-ups)."""
        if not self.hover_popups:
            return []
        if target[0] == "node" and target[1] in HOVER_TOOLTIPS:
            return [self._tooltip(HOVER_TOOLTIPS[target[1]], self.own_x[target[1]])]
        if target[0] == "item" and target[1] in BUILD_LISTS:
            node, _ = self.lists[target[1]]
            element = self.templates[node.get("TemplateName")].find("Element")
            ew, _ = _pair(element.get("Bounds"), (0.0, 0.0))
            column = target[2] if node.get("Orientation", 0) == 1 else 0
            card = self.paths[target[1]][:-1] + (ENTRY_CARD,)
            shown = [self.by_path[path] for path in self.by_path
                     if path[:len(card)] == card and len(path) <= len(card) + 1]
            return [self._tooltip(ENTRY_TOOLTIP, self.own_x[target[1]] + column * ew),
                    _union(shown)]
        return []

    def target_rect(self, target):
        if target[0] == "node":
            return self.rects[target[1]]
        if target[0] == "item":
            return self.item_rect(target[1], target[2])
        return self.lot_rect(target[1])


def _union(rects):
    return (min(r[0] for r in rects), min(r[1] for r in rects), max(r[2] for r in rects),
            max(r[3] for r in rects))


def _pair(value, default):
    if value is None:
        return default
    return float(value[0]), float(value[1])


def play_layout(level_number):
    path = os.path.join(PACKAGE, "levels", "campaign", "level%02d.toml" % level_number)
    description = levels.load(path, tutorial=False) if os.path.exists(path) else None
    templates = {t.name: t for t in playscene.templates()}
    return Layout(playscene.play_scene(), PLAY_HOST, templates, description, PLAY_INFORMATION,
                  PLAY_WINDOW_PLACES, hover_popups=True)


def map_layout():
    return Layout(mapscene.map_scene(), SCENE_HOST)


def shop_layout():
    return Layout(shopscenes.shop_scene(shopart.upgrade_names()), SCENE_HOST,
                  arrows_from_below=True)


# --- Placing arrows and windows ---------------------------------------------------------------

def arrow_for(rect, avoid=(), from_below=False):
    """(tip x, tip y, rotation): down onto the top edge, or up onto the bottom edge when the arrow
    would leave the screen above (or comes from below); the tip in the middle of the edge, or as
    near to it as keeps the arrow off the rectangles to avoid. Where no place on the edge does
    (a target just below the hint strip, whose line no arrow may hide), an arrow from above
    reaches deeper into its target until it clears them: at most ARROW_DEPTH of the way down,
    above the caption of a card."""
    x0, y0, x1, y1 = rect
    cx = round((x0 + x1) / 2.0)
    if y0 + ARROW_GAP - ARROW_LENGTH >= 0 and not from_below:
        tip_y, rotation = round(y0 + ARROW_GAP), 0
        deepest = max(tip_y, round(y0 + (y1 - y0) * ARROW_DEPTH))
    else:
        tip_y, rotation = round(y1 - ARROW_GAP), 180
        deepest = tip_y
    reach = int((x1 - x0) / 2.0 - ARROW_GAP)
    for y in range(tip_y, deepest + 1):
        for shift in sorted(range(-reach, reach + 1), key=abs):
            arrow = (cx + shift, y, rotation)
            if not any(_overlap(arrow_box(arrow), box) for box in avoid):
                return arrow
    raise ValueError("no arrow onto %s keeps clear of the screen's information" % (rect,))


def arrow_box(arrow):
    x, y, rotation = arrow
    half = playscene.TUTORIAL_ARROW[0] / 2.0
    if rotation == 0:
        return (x - half, y - ARROW_LENGTH, x + half, y)
    return (x - half, y, x + half, y + ARROW_LENGTH)


def _overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def window_box(place):
    x, y = place
    return (x - WINDOW_LEFT, y, x + WINDOW[0], y + WINDOW[1])


def window_place(keep_clear, places=WINDOW_PLACES, pointed=True):
    """The first of the places whose window clears every rectangle to keep clear; a step that
    points at nothing takes the middle when it can."""
    candidates = places if pointed else (WINDOW_MIDDLE,) + tuple(places)
    for place in candidates:
        if not any(_overlap(window_box(place), box) for box in keep_clear):
            return place
    raise ValueError("no place for the window clears the step's arrows and what it shows")


# --- Writing ----------------------------------------------------------------------------------

def _attributes(pairs):
    return "".join(' %s="%s"' % (name, escape(str(value))) for name, value in pairs)


def _vector(x, y):
    return "%d;%d;0" % (round(x), round(y))


def _site(rect):
    """A lot with what rises above it while it is built on."""
    x0, y0, x1, y1 = rect
    return (x0, y0 - SITE_REACH_UP, x1, y1)


def step_lines(step, layout, sites=(), candidates=()):
    """The step's lines; `sites` are the lots the player watches being built on in this step,
    `candidates` the lots the step may have the player press (the window leaves them in sight)."""
    arrows = []
    keep_clear = layout.information() + [_site(lot) for lot in sites] + list(candidates)
    for target in step.targets:
        rect = layout.target_rect(target)
        if rect is None:
            continue
        arrow = arrow_for(rect, [box for box in layout.information() if box != rect],
                          layout.arrows_from_below)
        arrows.append(arrow)
        keep_clear += [rect, arrow_box(arrow)] + layout.hover_rects(target)
        if target[0] == "lot":
            keep_clear += [_site(lot) for lot in layout.lot_rects(target[1])]
    place = window_place(keep_clear, layout.places, pointed=bool(step.targets))
    flags = [(flag, "true") for flag, on in (("Tip", step.tip), ("MessageBox", step.message_box))
             if on]
    text_x, text_y = playscene.TUTORIAL_TEXT_AT
    lines = ["\t<Hint%s>" % _attributes(flags),
             "\t\t<Position Value=\"%s\" />" % _vector(*place),
             "\t\t<TextBgType Value=\"%d\" />" % (1 if step.message_box else 0),
             "\t\t<TextPosition Value=\"%s\" />" % _vector(text_x, text_y),
             "\t\t<Text%s />" % _attributes([("Value", step.text)]),
             "\t\t<Actions>"]
    for kind, attributes in step.actions:
        lines.append("\t\t\t<Action%s />" % _attributes([("Type", kind)] +
                                                        sorted(attributes.items())))
    lines.append("\t\t</Actions>")
    lines.append("\t\t<Arrows>")
    for x, y, rotation in arrows:
        lines.append("\t\t\t<Arrow%s />" % _attributes([("Position", _vector(x, y)),
                                                         ("Rotation", rotation)]))
    lines.append("\t\t</Arrows>")
    lines.append("\t</Hint>")
    return lines


def tutorial_file(steps, layout):
    lines = ["<Tutorial>"]
    # The types each lot may have by the step (its own and those built on it since), and the
    # lots the last step that has the player press a lot lets him press: what the player then
    # watches being built on.
    lots = [(lot, {lot["type"]}) for lot in (layout.level or {}).get("lots", [])]
    pressed = []
    for step in steps:
        candidates = []
        for kind, attributes in step.actions:
            if kind == "BuildingPress":
                types = set(attributes["BuildingTypes"].split(";"))
                found = [(lot, may) for lot, may in lots if may & types]
                pressed = [entry for entry in found if entry[0].get("owned")] or found
                candidates += [_lot_rect(lot) for lot, _ in pressed]
        built = [attributes["Buildings" if kind == "BuildingCompleted" else "BuildingTypes"]
                 for kind, attributes in step.actions
                 if kind in ("BuildingCompleted", "BuildingCompletedOrExist")]
        sites = [_lot_rect(lot) for lot, _ in pressed] if built else []
        for types in built:
            for _, may in pressed:
                may.update(types.split(";"))
        lines += step_lines(step, layout, sites, candidates)
    lines.append("</Tutorial>")
    return xml_document("\n".join(lines) + "\n")


def _lot_rect(lot):
    x, y = lot["position"]
    return (x, y, x + levels.LOT_SIZE[0], y + levels.LOT_SIZE[1])


# file -> (steps, layout maker, the host's scene file)
FILES = {
    "levels/level1/Tutorial.xml": (level1, lambda: play_layout(1), playscene.FILE),
    "levels/level2/Tutorial.xml": (level2, lambda: play_layout(2), playscene.FILE),
    "scenes/MapTutorial1.xml": (map1, map_layout, mapscene.MAP_FILE),
    "scenes/MapTutorial2.xml": (map2, map_layout, mapscene.MAP_FILE),
    "scenes/ShopTutorial1.xml": (shop1, shop_layout, shopscenes.SHOP_FILE),
    "scenes/ShopTutorial2.xml": (shop2, shop_layout, shopscenes.SHOP_FILE),
}


def text_keys():
    """Every dictionary key the files use."""
    return sorted({step.key for steps, _, _ in FILES.values() for step in steps() if step.key})


def build():
    out = Output()
    for path, (steps, layout, _) in FILES.items():
        out.add(asset(path), tutorial_file(steps(), layout()))
    return out


MODULE = Module("tutorials", build, __file__,
                inputs=[FONT_DESCRIPTION, levels.DESCRIPTIONS + "/campaign/*.toml",
                        levels.DESCRIPTIONS + "/layouts/*.toml"],
                outputs=[asset(path) for path in FILES])
