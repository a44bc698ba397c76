"""The lint of the tutorials' step files (run by lint.py's `lint_all`): what needs no build.

Each file reads to its closing "Tutorial" with no element or attribute the step files' elements
do not have; "Hint", "Actions" and "Arrows" have end tags (the game's reader does not know a
self-closing one); flags are exactly "true"; numbers are whole. What a step names exists:
building types in the buildings table, texts in the dictionary. A step closed by the OK button
(MessageBox) uses TextBgType 1, the others 0; its arrows stand on the screen. What the game's
code reads of them (the action kinds and their attributes, the hosts' controls and lists, the
lists' entries, what a level's file asks of its level) the C++ asset lint checks.
"""
import os
import re
import xml.etree.ElementTree as ET

from .common import ASSETS, BOM, REPO
from .lintkit import BUILDINGS_TABLE, asset_path, parse
from .tutorialsteps import ELEMENTS, WHOLE, names, numbers

SCREEN = (1024, 768)
PARENTS = {"Hint": {"Tutorial"}, "Position": {"Hint"}, "TextBgType": {"Hint"},
           "TextPosition": {"Hint"}, "Text": {"Hint"}, "ImageFilename": {"Hint"},
           "Actions": {"Hint"}, "Arrows": {"Hint"}, "Action": {"Actions"}, "Arrow": {"Arrows"}}
NEEDS_END_TAG = ("Hint", "Actions", "Arrows")
FLAGS = ("Tip", "MessageBox", "Linnet")
SELF_CLOSING = re.compile(r"<(%s)\b[^>]*/>" % "|".join(NEEDS_END_TAG))


def _building_types(problems):
    root = parse(asset_path(BUILDINGS_TABLE), problems)
    return {value.get("Value") for value in root.iter()
            if value.get("Name") == "Name"} if root is not None else set()


def _lint_raw(path, data, problems):
    if not data.startswith(BOM):
        problems.append("%s: no UTF-8 byte-order mark" % path)
    text = data.decode("utf-8", "replace")
    for match in SELF_CLOSING.finditer(text):
        problems.append("%s: a self-closing %s (the game's reader needs its end tag)"
                        % (path, match.group(1)))
    if "</Tutorial>" not in text:
        problems.append("%s: does not end with </Tutorial>" % path)


def _lint_structure(path, root, problems):
    if root.tag != "Tutorial":
        problems.append("%s: the root is %s, not Tutorial" % (path, root.tag))
    parents = {child: parent for parent in root.iter() for child in parent}
    for element in root.iter():
        if element.tag not in ELEMENTS:
            problems.append("%s: unknown element %s" % (path, element.tag))
            continue
        parent = parents.get(element)
        if element.tag in PARENTS and (parent is None or parent.tag not in PARENTS[element.tag]):
            problems.append("%s: %s outside %s" % (path, element.tag,
                                                   " or ".join(sorted(PARENTS[element.tag]))))
        known = set(ELEMENTS[element.tag])
        # an action's attributes are its kind's (the C++ asset lint knows the kinds)
        for attribute in element.attrib if element.tag != "Action" else ():
            if attribute not in known:
                problems.append("%s: %s has the unknown attribute %s" % (path, element.tag,
                                                                         attribute))
        for flag in FLAGS:
            if element.tag == "Hint" and flag in element.attrib and element.get(flag) != "true":
                problems.append("%s: the flag %s is %r, not \"true\"" % (path, flag,
                                                                        element.get(flag)))
        numeric = {"Position": ("Value",), "TextBgType": ("Value",), "TextPosition": ("Value",),
                   "Arrow": ("Position", "Rotation"), "Action": ("Indices", "Time")}
        for attribute in numeric.get(element.tag, ()):
            for number in numbers(element.get(attribute)):
                if not WHOLE.match(number):
                    problems.append("%s: %s %s holds %s, not a whole number"
                                    % (path, element.tag, attribute, number))


def lint_tutorial(path, content, types, problems, data=None):
    """One step file, from the asset root (its bytes read from there unless given)."""
    if data is None:
        with open(os.path.join(REPO, ASSETS, path), "rb") as source:
            data = source.read()
    _lint_raw(path, data, problems)
    try:
        root = ET.fromstring(data)
    except ET.ParseError as error:
        problems.append("%s: %s" % (path, error))
        return
    _lint_structure(path, root, problems)
    for number, hint in enumerate(root.iter("Hint"), 1):
        where = "%s: step %d" % (path, number)
        message_box = hint.get("MessageBox") == "true"
        bg = next((e.get("Value") for e in hint.findall("TextBgType")), "0")
        if bg != ("1" if message_box else "0"):
            problems.append("%s: TextBgType %s with MessageBox %s" % (where, bg,
                                                                     str(message_box).lower()))
        for text in hint.findall("Text"):
            for key in re.findall(r"%([^%\s]+)%", text.get("Value", "")):
                if key not in content.texts:
                    problems.append("%s: text key %%%s%% has no dictionary entry" % (where, key))
        for arrow in hint.iter("Arrow"):
            at = [int(n) for n in numbers(arrow.get("Position"))[:2] if WHOLE.match(n)]
            if len(at) != 2 or not (0 <= at[0] <= SCREEN[0] and 0 <= at[1] <= SCREEN[1]):
                problems.append("%s: an arrow at %s is off the screen" % (where,
                                                                         arrow.get("Position")))
        for act in hint.iter("Action"):
            for type_name in (n for a in ("BuildingTypes", "Buildings")
                              for n in names(act.get(a))):
                if type_name not in types:
                    problems.append("%s: %s is not a building type" % (where, type_name))


def _is_step_file(path):
    """A tutorial's step file: a level's, or one of the menus' ("scenes/...Tutorial....xml")."""
    folder, name = os.path.split(path)
    return name.endswith(".xml") and (
        (folder.startswith("levels/") and name == "Tutorial.xml") or
        (folder == "scenes" and "Tutorial" in name))


def lint_tutorials(content, problems):
    types = _building_types(problems)
    for path in sorted(f for f in content.files if _is_step_file(f)):
        lint_tutorial(path, content, types, problems)
