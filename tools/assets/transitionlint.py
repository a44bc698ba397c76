"""The scenes' transitions: whichever way a scene is left, coming back to it shows it whole.

A scene switch plays a leave state on the direct children of the scene left and an enter state
on those of the scene entered. A scene that stays on the stack (a menu under a panel opened over
it) is left forward with one of the leave states the game's code opens panels with and comes
back, when the scene above goes back, with one of the return states the code uses for it (the
engine's default, or the state a panel over it goes back with): both from the code's contract
(`SceneStack`). Every direct child of a scene root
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


class SceneStack:
    """The scenes the game's code opens over others, from its contract ("sceneStack"): each panel
    with the scene file it opens over (or the start of the names of the scene files it opens
    over), the state that scene is left with, the one
    it comes back with (None: the panel goes further back) and whether it stays in sight; the
    state a scene comes back with by default; the play screen, and the depth its tutorial draws
    up to over it."""

    def __init__(self, data):
        self.panels = [(p["below"], p["panel"], p["leave"], p["backTo"], p["inSight"])
                       for p in data["panels"]]
        self.default_return = data["defaultReturn"]
        self.tutorial_scene = data["tutorialScene"]
        self.tutorial_depth = data["tutorialDepth"]

    def leaves(self):
        """The states a scene that stays on the stack is left with, in the table's order."""
        return tuple(dict.fromkeys(leave for _, _, leave, _, _ in self.panels))

    def returns(self, file):
        """The states the game comes back to the scene file with."""
        return tuple(dict.fromkeys([self.default_return] + [
            back for below, _, _, back, _ in self.panels
            if back is not None and file.startswith(below)]))

    def in_sight(self, files):
        """(scene file, panel file) for every panel drawn over a scene file of `files`: those
        the code opens over it, and those opened over a panel that keeps it in sight."""
        over = {}
        for below, panel, _, _, in_sight in self.panels:
            if in_sight:
                for file in sorted(f for f in files
                                   if f.endswith(".oscn") and f.startswith(below)):
                    over.setdefault(file, []).append(panel)

        def above(file, seen):
            for panel in over.get(file, ()):
                if panel not in seen:
                    seen.append(panel)
                    above(panel, seen)
            return seen

        return [(file, panel) for file in sorted(over) for panel in above(file, [])]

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


def lint_node(file, node, leaves, returns, problems):
    states = {s.get("Name"): s for group in node.findall("States")
              for s in group.findall("State")}
    rest = _rest(node)
    name = _name(node)
    ends = {}
    for state in set(leaves + tuple(returns)) & set(states):
        ends[state] = state_ends(states[state], "%s: %s %s" % (file, name, state), problems)
    for leave in leaves:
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


def lint_scene_file(file, root, stack, problems):
    """Every direct child of a scene's root, against the returns the game uses for the file."""
    if root.get("Type") != "SceneNode":
        return
    for child in root.findall("SceneNode"):
        lint_node(file, child, stack.leaves(), stack.returns(file), problems)


def lint_transitions(content, parse, problems):
    """Every scene file, with the code's scene stack (without its contract, not checked)."""
    stack = content.contract.scene_stack if content.contract is not None else None
    if stack is None:
        return
    for file in sorted(f for f in content.files if f.endswith(".oscn")):
        if file.endswith("TemplateCollection.oscn"):
            continue
        root = parse(os.path.join(REPO, ASSETS, file), problems)
        if root is not None:
            lint_scene_file(file, root, stack, problems)
