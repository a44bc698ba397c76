"""The lint of the levels' layouts against the play screen (run by lint.py's `lint_all`).

The play screen draws its panels over the town: the top bar with its money, rating and time
panels, the goal panel hanging below it at the right, the resource and status tabs and the hint
strip above the bottom panel, and the bottom panel itself. Every lot of every level lies clear of
them: the lot's building at the largest a building is drawn on a lot, the money letter that
floats over a lodging and the price tag of a lot for sale. And every goal of a level has a box in
each goal list of the play screen (the goal panel's and the status page's), so no level has more
goals than the shorter list holds.

Late in a level the play screen shows the level's objective hint, a bubble from the town planner
that it clones from the menus' templates and leaves where its template stands: it too lies clear
of every lot, letter and tag, and of everything the play screen shows at rest but the bottom
panel and the page on it (the page's goal list and texts are under it while it shows).

All of it is read from the committed files: the panels from the play screen's scene file (its
"GameMenu" as it shows at rest: what is hidden until it is called for, the hover cards, is left
out), the hint from the menus' template collection, the drawn extent of the lot's parts from the
level world's template collection (each picture by its visible pixels), the lots from each
level's scene file and the goals from its configuration.
"""
import glob
import os
import re
import xml.etree.ElementTree as ET

from . import render
from .common import ASSETS, REPO
from .lintkit import BUILDINGS_TABLE, asset_path, parse

PLAY_SCENE = "scenes/GamePlayScene.oscn"
MENU_TEMPLATES = "scenes/TemplateCollection.oscn"
# The objective hint's template, and what of the play screen it may stand on: the bottom panel,
# the page's back and the pages of the tab scene on it (not its tab buttons).
HINT_WINDOW = "ObjectiveHintWindow"
HINT_GROUND = re.compile(r"^GameMenu/(BottomPanel|PageBack|[^/]+/Tab\d+)(/|$)")
LEVEL_TEMPLATES = "levels/common/TemplateCollection.oscn"
# The play screen's node that holds what it draws over the level, and the goal lists in it.
HUD = "GameMenu"
GOAL_LIST = "GoalsNode"
GOAL_BOX_CLASS = "CheckBoxNode"
# The level scene's node that holds the lots, and the template parts a lot draws beyond its
# building: the money letter and the price tag.
LOTS = "Buildings"
LETTER = "MoneyLetter"
TAG = "ForSaleNode"
# A lot's building picture in its type's template.
BUILDING_PICTURE = "Image"
# The classes that draw their bounds (the others only hold what their children draw).
DRAWN_CLASSES = {"SpriteNode", "NineGridSpriteNode", "TextNode", "ButtonNode", "CheckBoxNode",
                 "ProgressBarNode", "ListNode", "GRectangleNode", "GEllipseSectorNode"}


def _place(transform, node):
    """The transform of a node below the one given: (x, y, sx, sy), as the engine composes a
    node's position, scale and pivot with its parent's."""
    px, py, psx, psy = transform
    pos = tuple(node.props.get("Position", ())) + (0.0, 0.0)
    scale = tuple(node.props.get("Scale", ())) + (1.0, 1.0)
    pivot = tuple(node.props.get("PivotPoint", ())) + (0.0, 0.0)
    return (px + psx * (pos[0] - scale[0] * pivot[0]), py + psy * (pos[1] - scale[1] * pivot[1]),
            psx * scale[0], psy * scale[1])


def _visible_box(pictures, node):
    """The part of a sprite's bounds its picture covers with visible pixels, as (x0, y0, x1, y1)
    in the node's own units; its whole bounds when the picture is not found."""
    w, h = tuple(node.props.get("Bounds", ()))[:2] or (0.0, 0.0)
    found = pictures.picture(_resolve(node)) if pictures is not None and \
        node.cls == "SpriteNode" and node.props.get("AtlasTexture") else None
    if found is None:
        return (0.0, 0.0, w, h)
    image = found[0]
    box = image.getchannel("A").getbbox()
    if box is None:
        return None
    fx, fy = w / image.width, h / image.height
    return (box[0] * fx, box[1] * fy, box[2] * fx, box[3] * fy)


def _resolve(node):
    return os.path.normpath(os.path.join(node.folder, node.props["AtlasTexture"])).replace(
        os.sep, "/")


def drawn_rects(node, pictures=None, transform=(0.0, 0.0, 1.0, 1.0), path=""):
    """(path, rect) of every node of the tree that draws and shows: its bounds (a sprite's
    visible pixels) on the screen, from the given transform of the node's parent."""
    if node.props.get("Visible") is False:
        return []
    here = _place(transform, node)
    path = "%s/%s" % (path, node.name) if path else (node.name or "")
    found = []
    if node.cls in DRAWN_CLASSES:
        box = _visible_box(pictures, node)
        if box is not None and box[2] > box[0] and box[3] > box[1]:
            x, y, sx, sy = here
            found.append((path, (x + sx * box[0], y + sy * box[1], x + sx * box[2],
                                 y + sy * box[3])))
    for child in node.children:
        found += drawn_rects(child, pictures, here, path)
    return found


def union(rects):
    rects = list(rects)
    if not rects:
        return None
    return (min(r[0] for r in rects), min(r[1] for r in rects),
            max(r[2] for r in rects), max(r[3] for r in rects))


def overlap(a, b):
    """Whether two rectangles (x0, y0, x1, y1) share an area."""
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


class PlayScreen:
    """What the play screen draws over the town at rest, how many goals its lists show, and the
    objective hint as it shows (from the menus' `templates`, when given)."""

    def __init__(self, root, pictures=None, templates=None):
        hud = root.find(HUD)
        if hud is None:
            raise ValueError("no %s" % HUD)
        # The panel's rectangles, named by the path below the play screen's node.
        self.panels = drawn_rects(hud, pictures)
        lists = [sum(1 for c in goals.children if c.cls == GOAL_BOX_CLASS)
                 for goals in hud.all_named(GOAL_LIST)]
        self.goal_boxes = min(lists) if lists else 0
        self.hint = []
        if templates is not None:
            window = templates.child(HINT_WINDOW)
            if window is None:
                raise ValueError("no %s template" % HINT_WINDOW)
            shown = window.copy()
            shown.props.pop("Visible", None)
            self.hint = drawn_rects(shown, pictures)

    @classmethod
    def load(cls, pictures=None):
        return cls(render.load_scene(os.path.join(ASSETS, PLAY_SCENE)), pictures,
                   render.load_scene(os.path.join(ASSETS, MENU_TEMPLATES)))

    def hint_problems(self):
        """Where the objective hint covers what the play screen shows at rest off its ground."""
        return ["the objective hint's %s (%d, %d to %d, %d) lies over the play screen's %s "
                "(%d, %d to %d, %d)" % ((part,) + tuple(rect) + (panel,) + tuple(area))
                for part, rect in self.hint for panel, area in self.panels
                if not HINT_GROUND.match(panel) and overlap(rect, area)]


class LotParts:
    """The drawn extent of a lot's parts, relative to the lot's position: "building" (the lot's
    plot and the largest a building's picture is drawn there, over every type), "letter" (the
    money letter) and "tag" (the price tag)."""

    def __init__(self, collection, types, pictures=None):
        templates = {t.name: t for t in collection.children}
        buildings = []
        for template in collection.children:
            picture = template.child(BUILDING_PICTURE) if template.name in types else None
            if picture is None:
                continue
            here = _place((0.0, 0.0, 1.0, 1.0), template)
            # every setting's picture (the winter one is another drawing)
            for props in [{}] + [s for s in picture.states.values() if "AtlasTexture" in s]:
                twin = picture.copy()
                twin.props.update(props)
                twin.children = []
                buildings += [r for _, r in drawn_rects(twin, pictures, here)]
        if not buildings or LETTER not in templates or TAG not in templates:
            raise ValueError("the level templates lack %s"
                             % ("building pictures" if not buildings else
                                LETTER if LETTER not in templates else TAG))
        self.parts = {"building": union(buildings),
                      "letter": union(r for _, r in drawn_rects(templates[LETTER], pictures)),
                      "tag": union(r for _, r in drawn_rects(templates[TAG], pictures))}

    @classmethod
    def load(cls, pictures=None):
        problems = []
        table = parse(asset_path(BUILDINGS_TABLE), problems)
        if table is None:
            raise ValueError("; ".join(problems))
        types = {value.get("Value") for building in table.iter("Building")
                 for value in building.iter() if value.get("Name") == "Name"}
        return cls(render.load_scene(os.path.join(ASSETS, LEVEL_TEMPLATES)), types, pictures)

    def at(self, position):
        x, y = position
        return {name: (r[0] + x, r[1] + y, r[2] + x, r[3] + y) for name, r in self.parts.items()}


def check_level(where, lots, goals, screen, parts, problems):
    """One level: `lots` (name, (x, y)) of its lots, `goals` how many it has."""
    for name, position in lots:
        for part, rect in sorted(parts.at(position).items()):
            for panel, area in screen.panels + screen.hint:
                if overlap(rect, area):
                    problems.append("%s: the %s of lot %s (%d, %d to %d, %d) lies under the play "
                                    "screen's %s (%d, %d to %d, %d)"
                                    % ((where, part, name) + tuple(rect) + (panel,) +
                                       tuple(area)))
    if goals > screen.goal_boxes:
        problems.append("%s: %d goals, but the play screen's goal lists show %d"
                        % (where, goals, screen.goal_boxes))


def level_lots(path):
    """(name, (x, y)) of the lots of a level's scene file."""
    scene = render.load_scene(path)
    holder = scene.find(LOTS)
    lots = []
    for lot in holder.children if holder is not None else ():
        x, y = tuple(lot.props.get("Position", ()))[:2] or (0.0, 0.0)
        lots.append((lot.name, (x, y)))
    return lots


def level_goals(path):
    with open(path, "rb") as source:
        root = ET.fromstring(source.read())
    return sum(len(group.findall("Objective")) for group in root.iter("Objectives"))


def lint_layouts(problems, levels=None, screen=None, parts=None):
    """Every level folder of the assets (or the folders given) against the play screen."""
    pictures = render.Pictures() if screen is None or parts is None else None
    try:
        screen = screen or PlayScreen.load(pictures)
        parts = parts or LotParts.load(pictures)
    except (OSError, ValueError, ET.ParseError) as error:
        problems.append("the levels' layouts are not checked: %s" % error)
        return
    problems += screen.hint_problems()
    if levels is None:
        levels = sorted(os.path.dirname(p) for p in glob.glob(
            os.path.join(REPO, ASSETS, "levels", "level*", "Level.oscn")))
    for folder in levels:
        where = os.path.relpath(folder, REPO)
        config = os.path.join(folder, "LevelConfiguration.xml")
        goals = level_goals(config) if os.path.exists(config) else 0
        check_level(where, level_lots(os.path.join(folder, "Level.oscn")), goals, screen, parts,
                    problems)
