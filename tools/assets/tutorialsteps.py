"""The tutorials' step files as the generators write them: their elements, the action kinds with
the attributes each carries, and what a play screen step file asks of its level, which the level
generator refuses a description for lacking (`level_problems`). The asset lint checks the written
files against the game's own tables.
"""
import re

ELEMENTS = {"Tutorial": set(), "Hint": {"Tip", "MessageBox", "Linnet"}, "Position": {"Value"},
            "TextBgType": {"Value"}, "TextPosition": {"Value"}, "Text": {"Value"},
            "ImageFilename": {"Value"}, "Actions": set(), "Arrows": set(), "Action": {"Type"},
            "Arrow": {"Position", "Rotation"}}
_REQUEST = {"BuildingTypes", "PlaceNames"}
ACTIONS = {"Timed": {"Time"}, "MouseClick": set(), "BuildingPress": {"BuildingTypes"},
           "ControlPress": {"Controls"}, "ListItemPress": {"List", "Indices"},
           "ListItemHovered": {"List", "Indices"}, "BuildingCompleted": {"Buildings"},
           "BuildingCompletedOrExist": {"BuildingTypes"}, "WaitDirty": set(),
           "WaitLetter": set(), "GenerateSellBuildingRequest": _REQUEST,
           "GenerateBrokenBuildingRequest": _REQUEST, "GenerateDirtyBuildingRequest": _REQUEST,
           "GenerateLetterRequest": _REQUEST, "GeneratePauseRequest": set()}
# The kinds that make the level post a request about a lot of their building types.
GENERATORS = {"GenerateSellBuildingRequest", "GenerateBrokenBuildingRequest",
              "GenerateDirtyBuildingRequest", "GenerateLetterRequest"}
# The play screen's build lists, entry by entry, as its code fills them (the lint compares them
# with the code's build menus).
BUILD_LISTS = {"HotelsBuildList": ("Camping1", "Hostel1", "GuestHouse1", "BusinessHotel1",
                                   "HotelN51", "HotelN61"),
               "JoysBuildList": ("Cafe", "CityMall", "AquaPark", "Statue", "Garden", "Memorial"),
               "FactoriesBuildList": ("TruckStation", "REAgency", "PRAgency")}
WHOLE = re.compile(r"^-?\d+$")


def names(text):
    return [piece.strip() for piece in (text or "").split(";") if piece.strip()]


def numbers(text):
    return [piece for piece in re.split(r"[;,\s]+", text or "") if piece]


# The buttons that start a building's features, by the feature's number (from 1).
FEATURE_BUTTONS = {"ActiveFeature1Button": 1, "ActiveFeature2Button": 2}
# The kinds that ask for a money letter.
LETTER_KINDS = {"GenerateLetterRequest", "WaitLetter"}


class Level:
    """What a level offers: the types on offer, the types standing on its lots and the lots'
    names; whether money letters can come from its start (an upgrade the player owns there lets
    lodgings receive them), the types that receive them, and each type's feature count (None:
    not known, not checked)."""

    def __init__(self, allowed, lots, places=None, letters=None, receivers=None, features=None):
        self.allowed, self.lots = set(allowed), set(lots)
        self.places = None if places is None else set(places)
        self.letters = letters
        self.receivers = None if receivers is None else set(receivers)
        self.features = features


def _named_types(act):
    return [n for a in ("BuildingTypes", "Buildings") for n in names(act.get(a))]


def level_problems(path, root, level):
    """What a play screen step file asks of its level and the level lacks: a build list entry
    it does not offer, a completed type it can never have, a pressed or generated type that
    stands on no lot and was not built by an earlier step, a lot name it does not have (when
    the level's lot names are known); where the level says, a money letter it can never show (no
    owned upgrade lets letters come, or a type that receives none) and a feature button pressed
    on a type without that feature. `root` is the file's parsed "Tutorial"."""
    problems = []
    built = set()
    pressed = set()  # the types the last building press allowed
    for number, hint in enumerate(root.iter("Hint"), 1):
        where = "%s: step %d" % (path, number)
        step_built = set()
        for act in hint.iter("Action"):
            kind = act.get("Type")
            list_name = act.get("List")
            for index in (int(n) for n in numbers(act.get("Indices")) if WHOLE.match(n)):
                if list_name in BUILD_LISTS and 0 <= index < len(BUILD_LISTS[list_name]):
                    entry = BUILD_LISTS[list_name][index]
                    if entry not in level.allowed:
                        problems.append("%s: %s %d is %s, which the level does not offer"
                                        % (where, list_name, index, entry))
                    if kind == "ListItemPress":
                        step_built.add(entry)
            named = _named_types(act)
            if kind == "BuildingCompleted":
                step_built.update(named)
                for type_name in named:
                    if type_name not in level.allowed | level.lots:
                        problems.append("%s: %s can never be completed in the level"
                                        % (where, type_name))
            if kind == "BuildingPress" or kind in GENERATORS:
                for type_name in named:
                    if type_name not in level.lots | built:
                        problems.append("%s: no %s stands on a lot or was built before"
                                        % (where, type_name))
            if level.places is not None:
                for place in names(act.get("PlaceNames")):
                    if place not in level.places:
                        problems.append("%s: the level has no lot %s" % (where, place))
            if kind in LETTER_KINDS and level.letters is False:
                problems.append("%s: no money letter can come in the level (no upgrade owned "
                                "there lets lodgings receive one)" % where)
            if kind == "GenerateLetterRequest" and level.receivers is not None:
                for type_name in named:
                    if type_name not in level.receivers:
                        problems.append("%s: a %s receives no money letters" % (where, type_name))
            if kind == "ControlPress" and level.features is not None:
                for control in names(act.get("Controls")):
                    number = FEATURE_BUTTONS.get(control)
                    for type_name in sorted(pressed) if number else ():
                        if level.features.get(type_name, 0) < number:
                            problems.append("%s: the pressed %s has no feature %d"
                                            % (where, type_name, number))
            if kind == "BuildingPress":
                pressed = set(named)
        built |= step_built
    return problems
