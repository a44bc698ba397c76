/*
 * Turns the live scene tree into a flat view of clickable controls and draws random player actions
 * over that view. viewOfScene walks the top scene depth first, its template instances included,
 * and records each visible, enabled control with area inside the play area. For each it keeps the
 * path, class, bounds and whether a click on it is forbidden. CActionChooser draws from a
 * splitmix64 state, so one seed always gives one sequence. choose splits a roll below 100 into
 * click, click anywhere, key and text shares and never returns a point on or next to a forbidden
 * control.
 */
#include "tests/game/autoplay/RandomPlay.h"

#include <cstdio>

#include "engine/core/StringUtils.h"
#include "engine/nodes/ButtonNode.h"
#include "engine/nodes/EditNode.h"
#include "engine/nodes/MessageBoxNode.h"
#include "engine/scene/ControlNode.h"
#include "engine/scene/SceneNode.h"
#include "game/config/GNodeTypeIds.h"
#include "tests/game/autoplay/LiveTree.h"

namespace brasquel::autoplay {

using namespace oskel;

namespace {

// The quit question's button that ends the program.
constexpr const char* kQuitYes = "YesButton";
// Characters typed into edit fields: letters, digits, blanks, marks and two accented letters.
const char* const kTypedCharacters[] = {"a", "b", "e", "k", "o",        "s",       "z",
                                        "A", "M", "Q", "0", "3",        "7",       "9",
                                        " ", "-", ".", "!", "\xc3\xa9", "\xc3\xab"};
// A text action types 1 to 8 characters, from 1 + below(8).
constexpr u32 kMostTypedCharacters = 8;

// A nameless node (name id -1) is named by its index among its parent's children, so the fifth
// child is "#4"; a node without a parent gets "#0".
std::string nameOrPlace(const BaseNode* node) {
    if (node->getNameId() != -1) return node->getNodeName().c_str();
    const BaseNode* parent = node->getParent();
    size_t place = 0;
    if (parent)
        for (const BaseNode* sibling : parent->getChildren()) {
            if (sibling == node) break;
            ++place;
        }
    return "#" + std::to_string(place);
}

// Strict comparisons: rectangles that only share an edge do not overlap.
bool overlaps(const rectf& a, const rectf& b) {
    return a.UpperLeftCorner.X < b.LowerRightCorner.X &&
           b.UpperLeftCorner.X < a.LowerRightCorner.X &&
           a.UpperLeftCorner.Y < b.LowerRightCorner.Y && b.UpperLeftCorner.Y < a.LowerRightCorner.Y;
}

// Holds a reference to the view it fills, so the view must outlive the visits.
struct SCollector {
    SSceneView& view;
    const BaseNode* forbiddenButton;  // a message box's delete button, or none
    bool quitQuestion;

    // The top scene itself is never recorded, only what lies below it. An invisible or disabled
    // node stops the walk for its whole subtree, while a node that is not a control is passed
    // through to its children.
    void visit(BaseNode* node, const std::string& path, bool isTop) {
        if (!node || !node->isVisible()) return;
        ControlNode* control = ControlNode::asControlNode(node);
        if (control && !control->isEnabled()) return;
        if (control && !isTop) {
            // The transform is refreshed first so the absolute bounds are current.
            if (node->isTransformDirty()) node->updateAbsoluteTransform();
            const rectf rect = node->getAbsoluteBoundsRect();
            if (hasArea(rect) && overlaps(rect, view.area)) {
                SControlView seen;
                seen.path = path;
                seen.kind = toUtf8(node->getClassName().c_str());
                seen.rect = rect;
                // Forbidden is the given message box button or, on the quit question, any named
                // "YesButton" at any depth.
                seen.forbidden = node == forbiddenButton ||
                                 (quitQuestion && node->getNameId() != -1 &&
                                  std::string(node->getNodeName().c_str()) == kQuitYes);
                seen.editFocused = node->isKindOf(NodeTypeEdit) && control->isFocused();
                view.editFocused = view.editFocused || seen.editFocused;
                view.controls.push_back(seen);
            }
        }
        for (BaseNode* child : node->getChildren())
            visit(child, path + "/" + nameOrPlace(child), false);
        // Template instance children come after the node's own children and share its path prefix.
        if (control && control->getTemplateInstance())
            for (BaseNode* child : control->getTemplateInstance()->getChildren())
                visit(child, path + "/" + nameOrPlace(child), false);
    }
};

}  // namespace

// The design screen is 1024 by 768. When the tree cannot map it, that raw rectangle is the area,
// and it is set even when there is no top scene.
SSceneView viewOfScene(const CLiveTree& tree) {
    SSceneView view;
    SceneNode* top = tree.getTopScene();
    SWalkRegion design;
    design.isArea = true;
    design.x2 = 1024;
    design.y2 = 768;
    std::string error;
    if (!tree.regionRect(design, view.area, error)) view.area = rectf(0, 0, 1024, 768);
    if (!top) return view;
    view.scene = toUtf8(top->getClassName().c_str());
    const BaseNode* forbiddenButton = nullptr;
    // Only a message box directly above the player selection forbids its first button.
    if (top->isKindOf(NodeTypeMessageBox)) {
        const SceneNode* asking = top->getPreviousScene();
        if (asking && asking->isKindOf(GameNodeTypeSelectPlayerScene))
            forbiddenButton = static_cast<MessageBoxNode*>(top)->getButton(0);
    }
    SCollector collector{view, forbiddenButton, top->isKindOf(GameNodeTypeQuitConfirmationScene)};
    collector.visit(top, nameOrPlace(top), true);
    return view;
}

// The point reads like " (640,425)", so a click reads "click Quit/Scene/NoButton (640,425)"; the
// return after the switch covers values outside the enumeration.
std::string SAction::describe() const {
    char point[48];
    std::snprintf(point, sizeof point, " (%d,%d)", x, y);
    switch (kind) {
        case EActionKind::Wait:
            return "wait";
        case EActionKind::Click:
            return "click " + target + point;
        case EActionKind::ClickAnywhere:
            return std::string("click anywhere") + point;
        case EActionKind::Key:
            return "key " + key;
        case EActionKind::Text:
            return "text " + quoteWord(text);
    }
    return "wait";
}

// Built once on first use: 19 named strokes, then A to Z and 0 to 9, 55 entries in all; E, U and R
// appear twice, so they are drawn twice as often.
const std::vector<std::string>& CActionChooser::keys() {
    static const std::vector<std::string> strokes = [] {
        std::vector<std::string> list = {
            "Escape", "Return",     "Left",     "Right",        "Up",          "Down", "Space",
            "Tab",    "Backspace",  "E",        "shift+E",      "U",           "R",    "KpPlus",
            "-",      "KpMultiply", "KpDivide", "ctrl+shift+S", "ctrl+shift+R"};
        for (char c = 'A'; c <= 'Z'; ++c) list.emplace_back(1, c);
        for (char c = '0'; c <= '9'; ++c) list.emplace_back(1, c);
        return list;
    }();
    return strokes;
}

// Each call advances the state by a fixed step and mixes it, so the output depends only on the
// seed and the number of calls.
uint64_t CActionChooser::next() {
    // splitmix64: the same numbers on every machine.
    uint64_t z = (m_state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// n of 0 gives 0 without drawing, so the state does not advance.
u32 CActionChooser::below(u32 n) { return n == 0 ? 0 : static_cast<u32>(next() % n); }

// For a control spanning 300 to 460 on x, the margins forbid every x from 299 through 460.
bool CActionChooser::onForbidden(const SSceneView& view, s32 x, s32 y) {
    const f32 px = static_cast<f32>(x), py = static_cast<f32>(y);
    // A pixel's click lands anywhere inside it: its whole square counts, with a pixel to spare.
    for (const SControlView& control : view.controls)
        if (control.forbidden && px + 2.0f > control.rect.UpperLeftCorner.X &&
            px - 1.0f < control.rect.LowerRightCorner.X &&
            py + 2.0f > control.rect.UpperLeftCorner.Y &&
            py - 1.0f < control.rect.LowerRightCorner.Y)
            return true;
    return false;
}

// A roll past all four shares falls through and returns the untouched action, which the tests
// count as a wait.
SAction CActionChooser::choose(const SSceneView& view) {
    SAction action;
    std::vector<const SControlView*> allowed;
    for (const SControlView& control : view.controls)
        if (!control.forbidden) allowed.push_back(&control);
    u32 roll = below(100);
    // Text goes to a focused edit field; without one the share goes to the keys.
    if (!view.editFocused && roll >= ClickPercent + AnywherePercent + KeyPercent &&
        roll < ClickPercent + AnywherePercent + KeyPercent + TextPercent)
        roll = ClickPercent + AnywherePercent;
    // A scene without controls to click takes a click anywhere instead.
    if (allowed.empty() && roll < ClickPercent) roll = ClickPercent;

    if (roll < ClickPercent) {
        // Each try takes a random allowed control's centre, truncated to whole pixels; when every
        // try lands on a forbidden control, the untouched action comes back.
        for (u32 i = 0; i < PointTries; ++i) {
            const SControlView& control = *allowed[below(static_cast<u32>(allowed.size()))];
            const vector2df centre = control.rect.getCenter();
            const s32 x = static_cast<s32>(centre.X), y = static_cast<s32>(centre.Y);
            if (onForbidden(view, x, y)) continue;
            action.kind = EActionKind::Click;
            action.target = control.path;
            action.x = x;
            action.y = y;
            return action;
        }
        return action;
    }
    roll -= ClickPercent;
    if (roll < AnywherePercent) {
        const rectf& area = view.area;
        const u32 width = static_cast<u32>(area.getWidth()),
                  height = static_cast<u32>(area.getHeight());
        // A zero width or height skips the loop; x runs from the left edge to width - 1 past it.
        for (u32 i = 0; i < PointTries && width > 0 && height > 0; ++i) {
            const s32 x = static_cast<s32>(area.UpperLeftCorner.X) + static_cast<s32>(below(width));
            const s32 y =
                static_cast<s32>(area.UpperLeftCorner.Y) + static_cast<s32>(below(height));
            if (onForbidden(view, x, y)) continue;
            action.kind = EActionKind::ClickAnywhere;
            action.x = x;
            action.y = y;
            return action;
        }
        return action;
    }
    roll -= AnywherePercent;
    if (roll < KeyPercent) {
        action.kind = EActionKind::Key;
        action.key = keys()[below(static_cast<u32>(keys().size()))];
        return action;
    }
    roll -= KeyPercent;
    if (roll < TextPercent) {
        action.kind = EActionKind::Text;
        // The accented letters take two bytes each, so the text's byte length can exceed count.
        const u32 count = 1 + below(kMostTypedCharacters);
        constexpr u32 choices = sizeof kTypedCharacters / sizeof kTypedCharacters[0];
        for (u32 i = 0; i < count; ++i) action.text += kTypedCharacters[below(choices)];
        return action;
    }
    return action;
}

}  // namespace brasquel::autoplay
