"""The scenes' transitions: whichever way a scene is left, coming back to it shows it whole; and
a panel opened over a scene lies above all of it.

A scene switch plays a leave state on the direct children of the scene left and an enter state
on those of the scene entered. A scene that stays on the stack (a menu under a panel opened over
it) is left forward with one of the leave states below and comes back, when the scene above goes
back, with one of the return states the game uses for it. Every direct child of a scene root
must end such a pair as its file gives it, in every property the leave state changed and every
property the return state sets: the menu faded out by "NavFrom" and brought back by
"NavBackToSlide" (which only moves it) stayed invisible.

A state's end values: its start values, then the last key of each key-frame animation, then its
end values. Two key-frame animations of one state on one property end in an order the file does
not say: that is a fault of its own.
"""
import os

from .common import ASSETS, REPO
from .render import parse_value

# The states a scene that stays on the stack is left with.
FORWARD_LEAVES = ("NavFrom", "NavFromSlide", "NavFromComics3", "NoTransTo")
# The states the game comes back to a scene with: the default of going back, and for the main
# menu the slide back from the player selection, options, credits and achievements and the quit
# question's "NoTransTo", which the in-game menu gets too.
RETURNS = {
    "scenes/MainMenuScene.oscn": ("NavBackTo", "NavBackToSlide", "NoTransTo"),
    "scenes/InGameMenuScene.oscn": ("NavBackTo", "NoTransTo"),
}
DEFAULT_RETURNS = ("NavBackTo",)
# What a property is when the file does not set it.
DEFAULTS = {"TintColor": 0xFFFFFFFF, "Position": (0.0, 0.0, 0.0), "Scale": (1.0, 1.0, 1.0),
            "Visible": True}
NEAR = 0.01


def _same(a, b):
    if isinstance(a, tuple) and isinstance(b, tuple):
        return len(a) == len(b) and all(abs(x - y) <= NEAR for x, y in zip(a, b))
    return a == b


def _text(value):
    if isinstance(value, int) and not isinstance(value, bool) and value > 0xFFFF:
        return "%08x" % value
    if isinstance(value, tuple):
        return "(%s)" % ", ".join("%g" % v for v in value)
    return str(value)


def _name(element):
    for props in element.findall("Properties"):
        for value in props:
            if value.get("Name") == "Name":
                return value.get("Value")
    return "?"


def _rest(element):
    values = dict(DEFAULTS)
    for props in element.findall("Properties"):
        for value in props:
            values[value.get("Name")] = parse_value(value.tag, value.get("Value", ""))
    return values


def _set_values(animation, into):
    for value in animation:
        into[value.get("Name")] = parse_value(value.tag, value.get("Value", ""))


def state_ends(state, where, problems):
    """The values a state leaves its node with: {property: value}."""
    ends = {}
    for animation in state.findall("StartAnimator"):
        if animation.get("Type") == "SetProps":
            _set_values(animation, ends)
    keyed = set()
    for animation in state.findall("Animator"):
        if animation.get("Type") == "SetProps":
            _set_values(animation, ends)
            continue
        if animation.get("Type") != "KeyFrame":
            continue
        props = animation.find("Properties")
        keys = animation.findall("KeyFrame")
        if props is None or not keys:
            continue
        last = keys[-1]
        for index, value in enumerate(props):
            name = value.get("Name")
            if name in keyed:
                problems.append("%s: two key-frame animations move %s" % (where, name))
            keyed.add(name)
            if last.get("g") is not None:
                continue  # a loop has no end value
            ends[name] = parse_value(value.tag, last.get("Value%d" % index))
    for animation in state.findall("EndAnimator"):
        if animation.get("Type") == "SetProps":
            _set_values(animation, ends)
    return ends


def lint_node(file, node, returns, problems):
    states = {s.get("Name"): s for group in node.findall("States")
              for s in group.findall("State")}
    rest = _rest(node)
    name = _name(node)
    ends = {}
    for state in set(FORWARD_LEAVES + tuple(returns)) & set(states):
        ends[state] = state_ends(states[state], "%s: %s %s" % (file, name, state), problems)
    for leave in FORWARD_LEAVES:
        if leave not in ends:
            continue
        left = dict(rest, **ends[leave])
        changed = {p for p, v in ends[leave].items() if not _same(v, rest.get(p))}
        for back in returns:
            after = dict(left, **ends.get(back, {}))
            for prop in sorted(changed | set(ends.get(back, {}))):
                if not _same(after.get(prop), rest.get(prop)):
                    how = "by %s" % back if back in states else "with %s, which it has not," % back
                    problems.append("%s: %s left by %s comes back %s with %s %s, not %s" % (
                        file, name, leave, how, prop, _text(after.get(prop)),
                        _text(rest.get(prop))))


def lint_scene_file(file, root, problems):
    """Every direct child of a scene's root, against the returns the game uses for the file."""
    if root.get("Type") != "SceneNode":
        return
    returns = RETURNS.get(file, DEFAULT_RETURNS)
    for child in root.findall("SceneNode"):
        lint_node(file, child, returns, problems)


def lint_transitions(content, parse, problems):
    for file in sorted(f for f in content.files if f.endswith(".oscn")):
        if file.endswith("TemplateCollection.oscn"):
            continue
        root = parse(os.path.join(REPO, ASSETS, file), problems)
        if root is not None:
            lint_scene_file(file, root, problems)


# --- Panels over a scene ---------------------------------------------------------------------
# A scene kept in sight below a panel draws in one sorted list with it: the panel must lie above
# every node of it (the play screen's hint line lay over the objectives' OK button).
PANELS_OVER = {
    "scenes/GamePlayScene.oscn": ("scenes/LevelObjectivesScene.oscn",
                                  "scenes/LevelCompletedScene.oscn",
                                  "scenes/InGameMenuScene.oscn", "scenes/HelpScene.oscn"),
    "scenes/InGameMenuScene.oscn": ("scenes/OptionsScene.oscn", "scenes/HelpScene.oscn",
                                    "scenes/QuitConfirmationScene.oscn"),
    "scenes/MainMenuScene.oscn": ("scenes/SelectPlayerScene.oscn", "scenes/OptionsScene.oscn",
                                  "scenes/CreditsScene.oscn", "scenes/QuitConfirmationScene.oscn"),
    "scenes/SelectPlayerScene.oscn": ("scenes/SelectPlayerInputNameScene.oscn",),
    **{"levels/minigame_%s/Level.oscn" % game: ("scenes/MiniCompletedScene.oscn",)
       for game in ("hidden1", "hidden2", "hidden3", "auction")},
}


def _depths(element, above=0.0):
    """The absolute depths of a node and all below it."""
    z = above
    for props in element.findall("Properties"):
        for value in props:
            if value.get("Name") == "Position":
                z += parse_value(value.tag, value.get("Value", ""))[2]
    yield z
    for child in element.findall("SceneNode"):
        yield from _depths(child, z)


def lint_panel_depths(content, parse, problems):
    for base, panels in sorted(PANELS_OVER.items()):
        root = parse(os.path.join(REPO, ASSETS, base), problems)
        if root is None:
            continue
        deepest = max(_depths(root))
        for panel in panels:
            over = parse(os.path.join(REPO, ASSETS, panel), problems)
            if over is None:
                continue
            lowest = min(_depths(over))
            if lowest <= deepest:
                problems.append("%s lies at %g, not above %s, which reaches %g" % (
                    panel, lowest, base, deepest))
