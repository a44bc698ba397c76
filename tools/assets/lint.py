"""A consistency check of the content as the game reads it, without the engine: scene files name
properties of the right types, every picture, font, sound and template a file names exists,
atlas regions lie on their pages, the sound pack's cues have their sounds, texts of the form
%Key% have a dictionary entry.

What the code relies on (the nodes, templates, lists and cues it names) is the C++ asset lint's
(tests/assets/AssetLintTest.cpp). Where a check here needs a fact of the code (the node classes
and their kinds, the build menus, the scenes opened over others), it reads it from the code's
contract: the JSON that the test
build's print_content_contract prints (tools/make_assets.py --check --contract FILE); without it
those checks are left out.

The engine's readers decide what is valid; this check catches the mistakes of generators and
hand edits early (the test command runs it with every asset check).
"""
import glob
import json
import os
import re

from PIL import Image

from . import campaign, render
from .buildings import BUILDING_KINDS, BUILDING_KINDS_FILE
from .common import ASSETS, REPO
from .lintkit import BUILDINGS_TABLE
from .lintkit import asset_path as _asset_path, node_name as _node_name, parse as _parse
from .scene import NODE_PROPERTIES, NODE_PROPERTIES_FILE, PROPERTY_TYPES, VALUE_TYPES
from . import tutorialsteps
from .sounds import PACK
from .layoutlint import lint_layouts
from .transitionlint import SceneStack, lint_transitions
from .tutoriallint import lint_tutorials



# The node kinds the content's checks ask about, as the contract names them.
BUTTON = "button"
# The pointer reaches only controls: a button below a node of another kind is never pressed.
CONTROL = "control"


class Contract:
    """What the game's code expects of the content, printed from the code's own tables by the
    test build's print_content_contract (tools/make_assets.py --check --contract FILE): the node
    classes with their kinds and property tables, and the build menus' types with their lock
    pictures."""

    def __init__(self, data):
        self.kinds = {c["name"]: set(c["kinds"]) for c in data["nodeClasses"]}
        self.game_classes = {c["name"] for c in data["nodeClasses"] if c.get("game")}
        # Class name -> its property table's rows (name, type, name in files); None when the
        # contract does not say.
        self.node_properties = data.get("nodeProperties")
        self.build_menus = {name: [(e["type"], e["lockPicture"]) for e in entries]
                            for name, entries in data["buildMenus"].items()}
        self.scene_stack = SceneStack(data["sceneStack"]) if "sceneStack" in data else None
        # Building kind name -> its number; None when the contract does not say.
        self.building_kinds = data.get("buildingKinds")

    @classmethod
    def load(cls, path, problems):
        """The contract in a JSON file; None (with the problem noted) when it does not read."""
        try:
            with open(path, encoding="utf-8") as source:
                return cls(json.load(source))
        except (OSError, ValueError, KeyError, TypeError) as error:
            problems.append("the contract %s does not read: %s" % (path, error))
            return None

    def of_kind(self, kind):
        return {name for name, kinds in self.kinds.items() if kind in kinds}


def _of_kind(cls, kind, content):
    """Whether a class is of the kind by the code's contract (without one it is not checked)."""
    return content.contract is None or cls in content.contract.of_kind(kind)


ANIMATIONS = {"KeyFrame", "SetProps", "SetStates"}
RESOURCE_TYPES = {"atlasTexture", "font", "sound"}
MENU_TEMPLATES = "scenes/TemplateCollection.oscn"
LEVEL_TEMPLATES = "levels/common/TemplateCollection.oscn"
TEXT_KEY = re.compile(r"%([^%\s]+)%")


# The shop sells the upgrades table (UPGRADES_TABLE): a GShopButton's UpgradeName names an
# upgrade of it.
SHOP_SCENE = "scenes/ShopScene.oscn"


def _resolve(file_folder, name):
    """A name inside a file, resolved against the file's folder (both from the asset root)."""
    return os.path.normpath(os.path.join(file_folder, name)).replace(os.sep, "/")


class Content:
    """What the asset tree holds: atlas regions, files, templates, texts."""

    def __init__(self, problems, contract=None):
        self.problems = problems
        self.contract = contract  # the code's Contract; None: the checks of code facts are left out
        self.regions = {}  # name -> collection
        self.files = set()
        root = os.path.join(REPO, ASSETS)
        for folder, _, names in os.walk(root):
            for name in names:
                self.files.add(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
        self.texts = self._dictionary()
        self._collections()
        self.templates = {MENU_TEMPLATES: self._template_names(MENU_TEMPLATES),
                          LEVEL_TEMPLATES: self._template_names(LEVEL_TEMPLATES)}

    def _dictionary(self):
        keys = set()
        path = _asset_path("strings/Dictionary.xml")
        if not os.path.exists(path):
            self.problems.append("assets/strings/Dictionary.xml is missing")
            return keys
        root = _parse(path, self.problems)
        for entry in root.iter("s") if root is not None else ():
            key = entry.get("n", "")
            if key in keys:
                self.problems.append("Dictionary.xml: key %s twice" % key)
            keys.add(key)
        return keys

    def _collections(self):
        for file in sorted(f for f in self.files if f.startswith("atlases/") and f.endswith(".xml")):
            root = _parse(_asset_path(file), self.problems)
            if root is None:
                continue
            if root.tag != "AtlasTextureCollection":
                self.problems.append("%s: root is %s" % (file, root.tag))
            pages = []
            for page in root.iter("a"):
                page_file = _resolve(os.path.dirname(file), page.get("f", ""))
                if page_file not in self.files:
                    self.problems.append("%s: page %s is missing" % (file, page_file))
                    pages.append(None)
                else:
                    with Image.open(_asset_path(page_file)) as image:
                        pages.append(image.size)
            for region in root.iter("t"):
                name = region.get("n", "")
                index = int(float(region.get("i", "0")))
                box = [int(float(v)) for v in region.get("r", "").split(",")]
                if name in self.regions:
                    self.problems.append("%s: region %s is also in %s" % (file, name,
                                                                          self.regions[name]))
                self.regions[name] = file
                if not 0 <= index < len(pages) or pages[index] is None:
                    self.problems.append("%s: %s lies on no page" % (file, name))
                    continue
                w, h = pages[index]
                if len(box) != 4 or not (0 <= box[0] <= box[2] <= w and 0 <= box[1] <= box[3] <= h):
                    self.problems.append("%s: %s has the box %s outside its page" % (file, name, box))

    def _template_names(self, path):
        full = _asset_path(path)
        if not os.path.exists(full):
            return set()
        root = _parse(full, self.problems)
        names = set()
        for child in root.findall("SceneNode") if root is not None else ():
            names.add(_node_name(child))
        return names

    def picture_exists(self, name):
        return name in self.regions or name in self.files


def _check_value(where, type_name, name, value, content, folder, problems):
    if type_name not in VALUE_TYPES:
        problems.append("%s: %s has the unknown type %s" % (where, name, type_name))
        return
    expected = PROPERTY_TYPES.get(name)
    if expected and expected != type_name:
        problems.append("%s: %s is a %s, not a %s" % (where, name, expected, type_name))
    if type_name in RESOURCE_TYPES and value:
        target = _resolve(folder, value)
        if type_name == "atlasTexture" and not content.picture_exists(target):
            problems.append("%s: picture %s (%s) does not exist" % (where, value, target))
        if type_name in ("font", "sound") and target not in content.files:
            problems.append("%s: %s %s (%s) does not exist" % (where, type_name, value, target))
    if type_name in ("stringw", "string") and value:
        for key in TEXT_KEY.findall(value):
            if key not in content.texts:
                problems.append("%s: text key %%%s%% has no dictionary entry" % (where, key))


def lint_scene(path, content, problems, templates):
    """One scene file; `path` from the repository root; names resolve from the asset root (files
    outside the asset tree may name only templates)."""
    rel = os.path.relpath(path, REPO).replace(os.sep, "/")
    in_assets = rel.startswith(ASSETS + "/")
    folder = os.path.dirname(os.path.relpath(path, os.path.join(REPO, ASSETS))) if in_assets else None
    root = _parse(path, problems)
    if root is None:
        return
    if root.tag != "SceneNode":
        problems.append("%s: the root is %s" % (rel, root.tag))
    for node in root.iter("SceneNode"):
        cls = node.get("ClassOverride") or node.get("Type")
        name = _node_name(node) or "(unnamed)"
        where = "%s: %s" % (rel, name)
        if node.get("File"):
            if in_assets and _resolve(folder, node.get("File")) not in content.files:
                problems.append("%s: child file %s does not exist" % (where, node.get("File")))
            continue
        if node.get("Type") is None:
            problems.append("%s: a node without Type" % where)
        if content.contract is not None and cls not in content.contract.kinds:
            problems.append("%s: unknown node class %s" % (where, cls))
        if name == "BackButton" and not _of_kind(cls, BUTTON, content):
            problems.append("%s: a BackButton must be a button, not a %s" % (where, cls))
        for props in node.findall("Properties"):
            for value in props:
                _check_value(where, value.tag, value.get("Name", ""), value.get("Value", ""),
                             content, folder if in_assets else "", problems)
                if value.get("Name") == "TemplateName" and value.get("Value") and \
                        value.get("Value") not in templates:
                    problems.append("%s: template %s is not in the collection"
                                    % (where, value.get("Value")))
        for states in node.findall("States"):
            for state in states.findall("State"):
                _lint_state(where, state, content, folder if in_assets else "", problems)
    # the game's own scenes (a test's sampler is only looked at)
    if in_assets and content.contract is not None and \
            _of_kind(root.get("ClassOverride") or root.get("Type"), CONTROL, content):
        _lint_pointer_reach(rel, root, [], content, problems)
    if not in_assets:
        for value in root.iter():
            if value.tag in RESOURCE_TYPES and value.get("Value"):
                problems.append("%s: names %s, which resolves against the file's own folder"
                                % (rel, value.get("Value")))


def _lint_pointer_reach(rel, node, ancestors, content, problems):
    """Buttons of a scene sit below controls only, or the pointer never reaches them."""
    cls = node.get("ClassOverride") or node.get("Type")
    if _of_kind(cls, BUTTON, content):
        blocking = [_node_name(a) or "(unnamed)" for a in ancestors
                    if not _of_kind(a.get("ClassOverride") or a.get("Type"), CONTROL, content)]
        if blocking:
            problems.append("%s: %s is out of the pointer's reach below %s, which is no control"
                            % (rel, _node_name(node), blocking[-1]))
    for child in node.findall("SceneNode"):
        _lint_pointer_reach(rel, child, ancestors + [node], content, problems)


def _lint_state(where, state, content, folder, problems):
    where = "%s, state %s" % (where, state.get("Name"))
    if not state.get("Name"):
        problems.append("%s: a state without a name" % where)
    for animation in state:
        kind = animation.get("Type")
        if animation.tag not in ("Animator", "StartAnimator", "EndAnimator") or \
                kind not in ANIMATIONS:
            problems.append("%s: unknown animation %s %s" % (where, animation.tag, kind))
            continue
        if kind == "SetProps":
            for value in animation:
                _check_value(where, value.tag, value.get("Name", ""), value.get("Value", ""),
                             content, folder, problems)
        if kind == "KeyFrame":
            props = animation.find("Properties")
            types = [(v.tag, v.get("Name")) for v in props] if props is not None else []
            keys = animation.findall("KeyFrame")
            for t, n in types:
                _check_value(where, t, n, "", content, folder, problems)
            for index, key in enumerate(keys):
                for i, (t, n) in enumerate(types):
                    if "Value%d" % i not in key.attrib:
                        problems.append("%s: key %d has no value for %s" % (where, index, n))
                    else:
                        _check_value(where, t, n, key.get("Value%d" % i), content, folder,
                                     problems)
                goto = int(key.get("g", "-1"))
                if goto >= len(keys):
                    problems.append("%s: key %d jumps past the last key" % (where, index))
                if goto >= 0 and goto <= index and \
                        sum(int(k.get("t", "0")) for k in keys[goto + 1:index + 1]) == 0:
                    problems.append("%s: key %d loops without time passing" % (where, index))
            if keys and keys[0].get("i") is not None:
                problems.append("%s: the first key glides from nothing" % where)


def lint_fonts(content, problems):
    for file in sorted(f for f in content.files if f.endswith(".ofnt")):
        root = _parse(_asset_path(file), problems)
        if root is None:
            continue
        if root.tag != "Font" or root.get("Type") != "Bitmap":
            problems.append("%s: not a bitmap font" % file)
        sizes = []
        for texture in root.iter("Texture"):
            page = _resolve(os.path.dirname(file), texture.get("Filename", ""))
            if page not in content.files:
                problems.append("%s: page %s is missing" % (file, page))
                sizes.append(None)
            else:
                with Image.open(_asset_path(page)) as image:
                    sizes.append(image.size)
        chars = set()
        for glyph in root.iter("c"):
            char = glyph.get("c", "")
            if len(char) != 1 or char in chars:
                problems.append("%s: glyph %r twice or not one character" % (file, char))
            chars.add(char)
            box = [int(v) for v in glyph.get("r").split(",")]
            page = int(glyph.get("i", "0"))
            if box[2] > box[0]:
                if not 0 <= page < len(sizes) or sizes[page] is None or \
                        box[2] > sizes[page][0] or box[3] > sizes[page][1]:
                    problems.append("%s: glyph %r lies outside its page" % (file, char))
        if " " not in chars:
            problems.append("%s: no space glyph (the default glyph)" % file)
        for pair in root.iter("k"):
            if len(pair.get("c", "")) != 2:
                problems.append("%s: kerning pair %r is not two characters" % (file, pair.get("c")))


def lint_sound_pack(content, problems):
    path = _asset_path(PACK)
    if not os.path.exists(path):
        problems.append("assets/%s is missing" % PACK)
        return
    root = _parse(path, problems)
    names = set()
    for cue in root.iter("SoundCue") if root is not None else ():
        names.add(cue.get("Name"))
        if cue.get("GroupID") not in ("0", "1", "2"):
            problems.append("%s: cue %s in group %s" % (PACK, cue.get("Name"), cue.get("GroupID")))
        sounds = cue.findall("Sound")
        if not sounds:
            problems.append("%s: cue %s has no sound" % (PACK, cue.get("Name")))
        for sound in sounds:
            if _resolve(os.path.dirname(PACK), sound.get("Filename", "")) not in content.files:
                problems.append("%s: %s is missing" % (PACK, sound.get("Filename")))


def _child_path(root, path):
    """The node at a path of names, each a direct child of the one before, or None."""
    node = root
    for name in path.split("/") if path else ():
        node = next((c for c in node.findall("SceneNode") if _node_name(c) == name), None)
        if node is None:
            return None
    return node


def _position(node):
    properties = node.find("Properties")
    for value in properties if properties is not None else ():
        if value.get("Name") == "Position":
            return tuple(float(v) for v in value.get("Value", "0;0;0").split(";"))
    return (0.0, 0.0, 0.0)


# The scenes the game opens over another that it keeps in sight (the code's scene stack, from its
# contract) draw in one list sorted by depth with the one above, so all that a panel draws lies
# above all that the scene below it draws, its hidden pop-ups and hints included (they show while
# the panel is open when the pointer rested on them), and the play screen's tutorial window and
# arrows.
# The classes that only hold other nodes and draw nothing of their own.
HOLDER_CLASSES = {"BaseNode", "ControlNode", "SceneNode", "TabSceneNode"}


def _drawn_depths(root):
    """The depths (their Positions' Z added from the root) of the nodes of the tree that draw."""
    depths = []

    def walk(node, z):
        z += _position(node)[2]
        if (node.get("ClassOverride") or node.get("Type")) not in HOLDER_CLASSES \
                and node.get("Type") not in HOLDER_CLASSES:
            depths.append(z)
        for child in node.findall("SceneNode"):
            walk(child, z)

    walk(root, 0.0)
    return depths


def lint_opened_over(content, problems):
    stack = content.contract.scene_stack if content.contract is not None else None
    if stack is None:
        return
    trees = {}

    def depths(path):
        if path not in trees:
            root = _parse(_asset_path(path), problems)
            trees[path] = _drawn_depths(root) if root is not None else []
        return trees[path]

    for below, panel in stack.in_sight(content.files):
        under = depths(below)
        if not under:
            continue
        top = max(under + ([stack.tutorial_depth] if below == stack.tutorial_scene else []))
        drawn = depths(panel)
        if drawn and min(drawn) <= top:
            problems.append("%s: drawn from depth %g, not above %s, which draws up to %g"
                            % (panel, min(drawn), below, top))


# A panel the code keeps the scene below in sight for (the flag of its scene-stack row) lets that
# scene show through; one that covers the whole screen with an opaque picture (the loading screen
# over the comics) hides it, and its row says so. The panel is drawn alone on a clear screen, at
# rest, the way the previews draw scenes: it hides the scene below when no pixel is left clear.
def lint_panels_in_sight(content, problems):
    stack = content.contract.scene_stack if content.contract is not None else None
    if stack is None:
        return
    renderer, hides = None, {}
    for below, panel, _, _, in_sight in stack.panels:
        if panel not in content.files:
            continue
        if panel not in hides:
            root = _parse(_asset_path(panel), problems)
            if root is None:
                continue
            renderer = renderer or render.Renderer()
            renderer.canvas = Image.new("RGBA", renderer.canvas.size, (0, 0, 0, 0))
            renderer.draw_node(render.SceneElement(root, os.path.dirname(panel)))
            renderer.flush()
            hides[panel] = renderer.canvas.getchannel("A").getextrema()[0] == 255
        if in_sight == hides[panel]:
            problems.append("%s over %s: the scene stack has the scene below %s, but the panel "
                            "%s it" % (panel, below, "in sight" if in_sight else "out of sight",
                                       "covers the screen and hides" if hides[panel]
                                       else "leaves part of the screen clear and shows"))


def lint_level_paths(path, problems):
    """One level folder's paths: every path has two points or more (the cars the traffic's paths
    name are the C++ lint's)."""
    root = _parse(path, problems)
    if root is None:
        return
    where = os.path.relpath(path, REPO)
    for group in ("CarPaths", "PedestrianPaths"):
        for paths in root.findall(group):
            for index, element in enumerate(paths.findall("Path")):
                name = element.get("ID") or "#%d" % index
                if len(element.findall("p")) < 2:
                    problems.append("%s: the path %s of %s has fewer than two points"
                                    % (where, name, group))


def lint_level_folders(problems):
    folders = sorted(glob.glob(os.path.join(REPO, ASSETS, "levels", "*", "LevelPaths.xml")))
    folders += sorted(glob.glob(os.path.join(REPO, "bench", "levels", "*", "LevelPaths.xml")))
    for path in folders:
        lint_level_paths(path, problems)


# The campaign's level folders: the files the play screen reads from each, and the levels whose
# folders are still to come (the list ends empty once every level of the map is made).
LEVEL_FILES = ("Level.oscn", "LevelConfiguration.xml", "LevelPaths.xml")
LEVELS_PENDING = set()


def _properties_of(root):
    """The values of a file's top "Properties" set, by name."""
    found = {}
    for group in root.findall("Properties") if root is not None else ():
        for prop in group:
            found[prop.get("Name")] = prop.get("Value")
    return found


def lint_campaign_levels(problems, root=None):
    """Every regular level of the map has its folder (but the pending ones, which must not be
    there yet), and its configuration agrees with its place on the map: "Name" the level's
    number, "SettingIndex" its region's, "UnlockLevels" the next level, its description's text
    key. `root` is the asset folder (the repository's by default)."""
    root = root or os.path.join(REPO, ASSETS)
    for number in range(1, campaign.LEVEL_COUNT + 1):
        folder = "levels/" + campaign.folder_name(number)
        present = [f for f in LEVEL_FILES if os.path.exists(os.path.join(root, folder, f))]
        if number in LEVELS_PENDING:
            if present:
                problems.append("%s exists now: take level %d off the pending list"
                                % (folder, number))
            continue
        for name in LEVEL_FILES:
            if name not in present:
                problems.append("%s/%s is missing" % (folder, name))
        if "LevelConfiguration.xml" not in present:
            continue
        config = _parse(os.path.join(root, folder, "LevelConfiguration.xml"), problems)
        values = _properties_of(config)
        expected = {"Name": str(number), "SettingIndex": str(campaign.setting_of(number)),
                    "Description": "%" + campaign.description_key(number) + "%",
                    "UnlockLevels": str(number + 1) if number < campaign.LEVEL_COUNT else None}
        for key, value in expected.items():
            if values.get(key) != value:
                problems.append("%s/LevelConfiguration.xml: %s is %r, not %r"
                                % (folder, key, values.get(key), value))
        _lint_goals_at_start("%s/LevelConfiguration.xml" % folder, config, values, problems)


# What a goal is measured against at a level's start, as the file gives it: a money goal against
# the start money, a workers goal against the start workers, every other goal with a "Value"
# against nothing (a count or an income of 0).
GOAL_START_KEYS = {"Money": "InitMoney", "Workers": "InitWorkersCount"}


def _number(text):
    try:
        return float(text)
    except (TypeError, ValueError):
        return None


def _lint_goals_at_start(where, config, values, problems):
    """A goal met at the level's start (the game refuses such a level as damaged): one the player
    holds before doing anything."""
    for objectives in config.findall("Objectives") if config is not None else ():
        for index, objective in enumerate(objectives.findall("Objective")):
            kind = objective.get("Type")
            if "Value" not in objective.attrib:
                continue
            target = _number(objective.get("Value"))
            start_key = GOAL_START_KEYS.get(kind)
            start = _number(values.get(start_key, "0")) if start_key else 0.0
            if target is None or start is None:
                problems.append("%s: goal %d (%s) has a Value that is no number"
                                % (where, index + 1, kind))
            elif target <= start:
                problems.append("%s: goal %d (%s) asks for %g, which the level's start meets (%s)"
                                % (where, index + 1, kind, target,
                                   "%s %g" % (start_key, start) if start_key else "nothing yet"))


def lint_shop_upgrades(content, problems):
    if SHOP_SCENE not in content.files or UPGRADES_TABLE not in content.files:
        return
    table = _parse(_asset_path(UPGRADES_TABLE), problems)
    scene = _parse(_asset_path(SHOP_SCENE), problems)
    if table is None or scene is None:
        return
    names = {u.find("Name").get("Value") for u in table.findall("Upgrade")
             if u.find("Name") is not None}
    for node in scene.iter("SceneNode"):
        if node.get("ClassOverride") != "GShopButton" and node.get("Type") != "GShopButton":
            continue
        upgrade = None
        for props in node.findall("Properties"):
            for value in props:
                if value.get("Name") == "UpgradeName":
                    upgrade = value.get("Value")
        if upgrade not in names:
            problems.append("%s: the button %s sells %s, which the upgrades table lacks"
                            % (SHOP_SCENE, _node_name(node), upgrade))


UPGRADES_TABLE = "levels/common/UpgradesConfiguration.xml"
LEVEL_SCORES = "levels/common/LevelScores.xml"


def _building_features(problems):
    """The buildings configuration's types with the number of their active features."""
    root = _parse(_asset_path(BUILDINGS_TABLE), problems)
    types = {}
    for building in root.iter("Building") if root is not None else ():
        name = None
        for prop in building.iter():
            if prop.get("Name") == "Name" and prop.tag == "string":
                name = prop.get("Value")
        if name:
            types[name] = len(building.findall("ActiveFeature"))
    return types


def _text_key(value):
    match = TEXT_KEY.fullmatch(value or "")
    return match.group(1) if match else None


def lint_upgrades(content, problems):
    """Every upgrade has a name with a dictionary text and an Info text; the buildings and features
    it allows exist in the buildings configuration."""
    root = _parse(_asset_path(UPGRADES_TABLE), problems)
    if root is None:
        return
    types = _building_features(problems)
    seen = set()
    for upgrade in root.iter("Upgrade"):
        fields = {child.tag: child for child in upgrade}
        name = fields["Name"].get("Value") if "Name" in fields else None
        where = "%s: upgrade %s" % (UPGRADES_TABLE, name)
        if not name:
            problems.append("%s: an upgrade without a name" % UPGRADES_TABLE)
            continue
        if name in seen:
            problems.append("%s twice" % where)
        seen.add(name)
        if name not in content.texts:
            problems.append("%s has no dictionary text of its name" % where)
        info = _text_key(fields["Info"].get("Value")) if "Info" in fields else None
        if not info or info not in content.texts:
            problems.append("%s: its Info is no dictionary text" % where)
        for allowed in upgrade.findall("AllowsBuilding"):
            if allowed.get("Value") not in types:
                problems.append("%s allows the unknown building %s" % (where, allowed.get("Value")))
        for feature in upgrade.findall("AllowsBuildingFeature"):
            building = feature.get("Building")
            number = int(feature.get("FeatureIndex", "0"))
            if building not in types:
                problems.append("%s unlocks a feature of the unknown building %s" % (where, building))
            elif not 1 <= number <= types[building]:
                problems.append("%s unlocks feature %d of %s, which has %d"
                                % (where, number, building, types[building]))
        if int(fields["Price"].get("Value", "0")) < 0 if "Price" in fields else False:
            problems.append("%s has a negative price" % where)


def lint_level_scores(problems):
    """The scores rise along the map (the file lists the locations in order) and the expert score
    lies above the score."""
    root = _parse(_asset_path(LEVEL_SCORES), problems)
    if root is None:
        return
    previous = None
    names = set()
    for level in root.iter("Level"):
        name = level.get("Name")
        score, expert = int(level.get("Score", "0")), int(level.get("ExpertScore", "0"))
        if name in names:
            problems.append("%s: %s twice" % (LEVEL_SCORES, name))
        names.add(name)
        if expert < score:
            problems.append("%s: %s's expert score lies below its score" % (LEVEL_SCORES, name))
        if name.startswith(MINI_GAME_PREFIX):
            continue  # a mini-game scores by its own rules
        if previous is not None and (score < previous[0] or expert < previous[1]):
            problems.append("%s: %s scores less than the location before it" % (LEVEL_SCORES, name))
        previous = (score, expert)


def _value_of(element, name):
    """A property's value in a node element (None when absent)."""
    for group in element.findall("Properties"):
        for prop in group:
            if prop.get("Name") == name:
                return prop.get("Value")
    return None




def _states(element):
    return {s.get("Name") for states in element.findall("States") for s in states.findall("State")}




# ---- The play screen's info panel, tooltips and hints ----
# The catalogue's texts the panel shows (its icons, and the texts and stars the play screen's code
# names, are the C++ lint's).
# A text the panel shows as it stands in the catalogue: "%Key%" is looked up, a bare name too.
TYPE_TEXTS = ("DisplayName", "Description", "FullDescription")
FEATURE_TEXTS = ("Name", "InfoText", "ButtonInfoText")


def _text_keys_of(value):
    """The dictionary keys a catalogue text names: its %Key% markers, or the bare key."""
    found = TEXT_KEY.findall(value)
    return found if found else [value]


def lint_play_info(content, problems):
    table = _parse(_asset_path(BUILDINGS_TABLE), problems) \
        if BUILDINGS_TABLE in content.files else None
    if table is None:
        problems.append("%s is missing" % BUILDINGS_TABLE)
        return
    for building in table.iter("Building"):
        group = building.find("Properties")
        props = {p.get("Name"): p.get("Value") for p in group} if group is not None else {}
        type_name = props.get("Name", "(unnamed)")
        wanted = ["DisplayName"]
        if int(props.get("Level", "0") or 0) > 0:
            wanted += ["Description", "FullDescription"]
        for field in wanted:
            if not props.get(field):
                problems.append("%s: %s has no %s" % (BUILDINGS_TABLE, type_name, field))
                continue
            for key in _text_keys_of(props[field]):
                if key not in content.texts:
                    problems.append("%s: the %s of %s, %s, is not in the dictionary"
                                    % (BUILDINGS_TABLE, field, type_name, key))
        for index, feature in enumerate(building.findall("ActiveFeature")):
            for field in FEATURE_TEXTS:
                value = feature.get(field, "")
                if not value:
                    problems.append("%s: feature %d of %s has no %s"
                                    % (BUILDINGS_TABLE, index + 1, type_name, field))
                    continue
                for key in _text_keys_of(value):
                    if key not in content.texts:
                        problems.append("%s: the %s of feature %d of %s, %s, is not in the "
                                        "dictionary" % (BUILDINGS_TABLE, field, index + 1,
                                                        type_name, key))


def lint_contract_copies(content, problems):
    """The tutorial generators' copy of the build menus (the level generator checks the step files
    while the levels are made, without a build) agrees with the code's."""
    if content.contract is None:
        return
    lists = {"hotels": "HotelsBuildList", "factories": "FactoriesBuildList",
             "joys": "JoysBuildList"}
    for menu, entries in sorted(content.contract.build_menus.items()):
        types = tuple(name for name, _ in entries)
        copied = tutorialsteps.BUILD_LISTS.get(lists.get(menu))
        if copied != types:
            problems.append("the tutorial generators' %s is %s, the code's build menu %s"
                            % (lists.get(menu), copied, types))


def lint_node_properties(content, problems, copied=None):
    """The scene writer's copy of the engine's property tables (read without a build) is the
    code's: the contract's tables of every class the game does not define."""
    if content.contract is None or content.contract.node_properties is None:
        return
    copied = NODE_PROPERTIES if copied is None else copied
    code = {cls: rows for cls, rows in content.contract.node_properties.items()
            if cls not in content.contract.game_classes}
    if copied == code:
        return
    differences = []
    for cls in sorted(set(copied) | set(code)):
        if cls not in code:
            differences.append("%s is no engine class of the code" % cls)
        elif cls not in copied:
            differences.append("%s is missing" % cls)
        elif copied[cls] != code[cls]:
            rows = [r for r in code[cls] if r not in copied[cls]] + \
                   [r for r in copied[cls] if r not in code[cls]]
            differences.append("%s differs at %s" % (cls, ", ".join(
                sorted({r["name"] for r in rows})) or "the rows' order"))
    problems.append("%s is not the code's property tables (%s): print it anew with the test "
                    "build's print_content_contract --node-properties"
                    % (NODE_PROPERTIES_FILE, "; ".join(differences)))


def lint_building_kinds(content, problems, copied=None):
    """The catalogue generator's copy of the building kinds (read without a build) is the code's:
    the same names with the same numbers, in the same order."""
    if content.contract is None or content.contract.building_kinds is None:
        return
    copied = BUILDING_KINDS if copied is None else copied
    code = content.contract.building_kinds
    if list(copied.items()) == list(code.items()):
        return
    differences = []
    for name in sorted(set(copied) | set(code)):
        if name not in code:
            differences.append("%s is no kind of the code" % name)
        elif name not in copied:
            differences.append("%s is missing" % name)
        elif copied[name] != code[name]:
            differences.append("%s is %s, the code's %s" % (name, copied[name], code[name]))
    problems.append("%s is not the code's building kinds (%s): print it anew with the test "
                    "build's print_content_contract --building-kinds"
                    % (BUILDING_KINDS_FILE, "; ".join(differences) or "the kinds' order"))


def lint_level_texts(content, problems):
    """Every %Key% a level's configuration shows (its description, its objectives' texts) is in
    the dictionary."""
    for path in sorted(glob.glob(os.path.join(REPO, ASSETS, "levels", "*",
                                              "LevelConfiguration.xml"))):
        level = _parse(path, problems)
        for element in level.iter() if level is not None else ():
            for value in element.attrib.values():
                for key in TEXT_KEY.findall(value):
                    if key not in content.texts:
                        problems.append("%s: the text %%%s%% is not in the dictionary"
                                        % (os.path.relpath(path, REPO), key))


def lint_all(contract_path=None):
    """Every check; those of the code's facts only with the code's contract (a JSON file that
    print_content_contract of the test build writes), else a line says they were left out."""
    problems = []
    contract = Contract.load(contract_path, problems) if contract_path else None
    if contract is None and not contract_path:
        print("lint: no contract of the code given (--contract FILE): checked only what needs no "
              "build, not the node classes, build menus and scene stack of the code")
    content = Content(problems, contract)
    for file in sorted(f for f in content.files if f.endswith(".oscn")):
        templates = content.templates[LEVEL_TEMPLATES if file.startswith("levels/") and
                                      not file.startswith("levels/" + MINI_GAME_PREFIX)
                                      else MENU_TEMPLATES]
        lint_scene(_asset_path(file), content, problems, templates)
    tests = os.path.join(REPO, "tests", "assets")
    if os.path.isdir(tests):
        for name in sorted(os.listdir(tests)):
            if name.endswith(".oscn"):
                lint_scene(os.path.join(tests, name), content, problems,
                           content.templates[MENU_TEMPLATES])
    lint_fonts(content, problems)
    lint_sound_pack(content, problems)
    lint_opened_over(content, problems)
    lint_panels_in_sight(content, problems)
    lint_level_folders(problems)
    lint_campaign_levels(problems)
    lint_shop_upgrades(content, problems)
    lint_contract_copies(content, problems)
    lint_node_properties(content, problems)
    lint_building_kinds(content, problems)
    lint_upgrades(content, problems)
    lint_level_scores(problems)
    lint_play_info(content, problems)
    lint_level_texts(content, problems)
    # The levels' lots clear of the play screen's panels, their goals within its goal lists.
    lint_layouts(problems)
    # The tutorials' step files.
    lint_tutorials(content, problems)
    lint_transitions(content, _parse, problems)
    return ["lint: " + p for p in problems]


# --- The mini-games ---------------------------------------------------------------------------
# Their level folders carry this prefix. They run in the first scene manager, so they take the
# menus' templates, and each scores by its own rules (the C++ mini-games' lint checks their
# folders against what the games' code relies on).
MINI_GAME_PREFIX = "minigame_"
