/*
 * Shared helpers for the layout tests, all working on the one campaign world that a gtest
 * environment builds before the tests run. A screen file is entered into the menus' scene manager
 * and its transitions are let to settle. Parts hidden behind tabs, or behind invisible nodes, are
 * then shown one at a time, and the check runs once for the screen as entered and once for each
 * part. The text checks read `collectDrawn` of the menus at the moment they are called, so they
 * only see what is shown right then. `Problems` collects every fault and merges faults whose text
 * is the same.
 */
#include "tests/assets/LayoutWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/core/CTimerScheduler.h"
#include "engine/core/StringUtils.h"
#include "engine/nodes/TabSceneNode.h"
#include "engine/nodes/TextNode.h"
#include "engine/scene/ControlNode.h"
#include "engine/video/render2d/CFont.h"
#include "game/scenes/GLoadingLevelScene.h"
#include "game/scenes/IMiniGame.h"

namespace brasquel::test {

using namespace oskel;

namespace {

// The templates file lies among the scenes but is not a screen, so `screenFiles` leaves it out.
constexpr const char* MenuTemplatesFile = "TemplateCollection.oscn";
// Each folder under levels whose name starts with this prefix is a mini-game, and adds its level
// scene file to the screens.
constexpr const char* MiniGameFolderPrefix = "minigame_";

// `layoutWorld` dereferences this pointer without a check, so it must be set, through the
// environment registered below, before any helper runs.
CampaignWorld* g_world = nullptr;
// Registered during static initialisation; the variable is kept only so that the call runs.
[[maybe_unused]] ::testing::Environment* const g_environment =
    addCampaignWorldEnvironment(BRASQUEL_ASSETS_DIR, g_world);

// Rounds to whole pixels, so 139.6 prints as "140".
std::string pixels(f32 value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
}

// One decimal place, so a contrast of 4.47 prints as "4.5".
std::string decimal(f32 value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Channels in 0..1 are scaled to 0..255 and rounded. For example r = 1, g = 0.5, b = 0 gives 255,
// 128 and 0, which prints as "#FF8000".
std::string hexColour(const SColorf& c) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<unsigned>(c.r * 255.0f + 0.5f),
                  static_cast<unsigned>(c.g * 255.0f + 0.5f),
                  static_cast<unsigned>(c.b * 255.0f + 0.5f));
    return text;
}

f32 width(const rectf& r) { return r.LowerRightCorner.X - r.UpperLeftCorner.X; }

// "x 12..140"
std::string span(const rectf& r) {
    return "x " + pixels(r.UpperLeftCorner.X) + ".." + pixels(r.LowerRightCorner.X);
}

// The start of every text fault: the node's path, then its label in brackets.
std::string head(const std::vector<SDrawn>& drawn, size_t index, const std::string& label) {
    return nodePath(drawn[index].node) + " [" + label + "]";
}

}  // namespace

CampaignWorld& layoutWorld() { return *g_world; }

// Faults are matched by their text alone. When the same fault comes again from any place, the
// count of states grows and the first place is kept, so one broken template shared by many screens
// is reported once.
void Problems::add(const std::string& where, const std::string& fault) {
    for (SFault& known : m_faults)
        if (known.fault == fault) {
            ++known.states;
            return;
        }
    m_faults.push_back(SFault{fault, where, 1});
}

// Searches the fault texts only, never the places they were found.
bool Problems::mentions(const std::string& text) const {
    for (const SFault& known : m_faults)
        if (known.fault.find(text) != std::string::npos) return true;
    return false;
}

// Each fault goes on its own indented line. A fault seen in 3 states ends with "(and in 2 more
// states)".
std::string Problems::text() const {
    std::string out;
    for (const SFault& known : m_faults) {
        out += "\n  " + known.firstWhere + ": " + known.fault;
        if (known.states > 1)
            out += " (and in " + std::to_string(known.states - 1) + " more states)";
    }
    return out;
}

std::string narrowText(const stringw& text) { return toUtf8(text.c_str()); }

void settle(u32 ms) {
    CampaignWorld& world = layoutWorld();
    SceneManager* menus = world.menus.get();
    // At most as many turns as TurnMs fits below `ms`. If `ms` were three TurnMs, turns 0, 1 and 2
    // could run. The loop stops early once no child is in transition.
    for (u32 turn = 0; turn * CampaignWorld::TurnMs < ms; ++turn) {
        bool moving = false;
        for (BaseNode* child : menus->getChildren()) moving = moving || menus->isInTransition(child);
        // The first turn always runs, so a scene that was just set gets at least one clock tick
        // and one update before the loop can stop.
        if (!moving && turn > 0) break;
        // The menus' clocks only: the level world beneath them goes on by itself and changes
        // nothing of the screen's layout.
        for (BaseNode* child : std::vector<BaseNode*>(menus->getChildren()))
            if (SceneNode* scene = asSceneNode(child))
                if (CTimerScheduler* clock = scene->getTimerScheduler())
                    clock->update(CampaignWorld::TurnMs);
        // A zero step: the clocks have already moved the timers, and this only lets the manager
        // apply what changed.
        menus->update(0);
    }
}

// Returns null when the file does not load as a scene. It also returns null when, after settling,
// the manager's current scene is no longer this one, for example when the scene has handed over to
// another.
CRefPtr<SceneNode> enterScene(const std::string& file) {
    CampaignWorld& world = layoutWorld();
    CRefPtr<BaseNode> loaded = world.loadScene(file);
    CRefPtr<SceneNode> scene(asSceneNode(loaded.get()));
    if (!scene) return nullptr;
    // A mini-game reads its folder's configuration first, as the loading screen has it do.
    if (IMiniGame* game = IMiniGame::of(scene.get()))
        static_cast<void>(game->loadConfiguration(
            stringc(std::filesystem::path(file).parent_path().string().c_str()) + "/"));
    world.menus->setScene(scene.get());
    world.menus->update(0);
    settle();
    // This test is made after `settle`, so a scene that replaces itself while entering counts as
    // not entered.
    if (world.menus->getCurrentScene() != scene.get()) return nullptr;
    return scene;
}

// The node counts as within itself, and a null node is within nothing.
bool isWithin(const BaseNode* node, const BaseNode* ancestor) {
    for (; node; node = node->getParent())
        if (node == ancestor) return true;
    return false;
}

// Used as the `wanted` filter of `visitHiddenParts`: a branch is worth revealing only if some node
// at or below it is a text.
bool holdsText(const BaseNode* node) {
    if (node->isKindOf(NodeTypeText)) return true;
    for (const BaseNode* child : node->getChildren())
        if (holdsText(child)) return true;
    return false;
}

// The same filter for controls. A node qualifies only if it is a control that can be hit, or holds
// one.
bool holdsControl(const BaseNode* node) {
    if (node->isKindOf(NodeTypeControl) && node->canBeHit()) return true;
    for (const BaseNode* child : node->getChildren())
        if (holdsControl(child)) return true;
    return false;
}

// Reveals hidden parts in two ways. In a tab scene, each inactive page is selected, settled,
// visited and searched, and then the original tab is selected again. Elsewhere, an invisible child
// that passes `wanted` is shown in place of the visible siblings it overlaps. It is visited and
// searched, and then everything is put back as it was. Visible children are only searched.
void visitHiddenParts(BaseNode* node, bool (*wanted)(const BaseNode*),
                      const std::function<void(const BaseNode*)>& visit) {
    if (node->isKindOf(NodeTypeTabScene)) {
        auto* tabs = static_cast<TabSceneNode*>(node);
        const s32 active = tabs->getActiveTabIndex();
        // When no tab is active, every page counts as inactive and is visited.
        for (u32 i = 0; i < tabs->getPageCount(); ++i) {
            BaseNode* page = tabs->getPage(i);
            if (!page) continue;
            // The active page was already checked with the screen as entered, so it is only
            // searched for hidden parts inside it.
            if (static_cast<s32>(i) != active) {
                tabs->selectTab(static_cast<s32>(i), true);
                settle();
                visit(page);
            }
            visitHiddenParts(page, wanted, visit);
        }
        // Restores the tab that was active, so later checks and the next screen see the state as
        // it was entered.
        tabs->selectTab(active, true);
        settle();
    }
    // In a tab scene only the buttons are handled here; its pages were handled above.
    for (BaseNode* child : std::vector<BaseNode*>(node->getChildren())) {
        if (node->isKindOf(NodeTypeTabScene) && !child->isKindOf(NodeTypeButton)) continue;
        if (!wanted(child)) continue;
        if (child->isVisible()) {
            visitHiddenParts(child, wanted, visit);
            continue;
        }
        std::vector<BaseNode*> replaced;
        // Brings the absolute transforms up to date so the bounds of a hidden child reflect where
        // it would be drawn.
        updateTransformChain(child);
        const rectf place = boundsRect(*child);
        for (BaseNode* sibling : node->getChildren())
            if (sibling != child && sibling->isVisible() && overlaps(boundsRect(*sibling), place))
                replaced.push_back(sibling);
        for (BaseNode* sibling : replaced) sibling->setVisible(false);
        child->setVisible(true);
        visit(child);
        visitHiddenParts(child, wanted, visit);
        child->setVisible(false);
        for (BaseNode* sibling : replaced) sibling->setVisible(true);
    }
}

// Each screen is checked as entered, with no parts, and then once for each revealed part. A screen
// that cannot be entered adds "not entered" and is skipped. Clearing the scene afterwards makes
// the next screen start from an empty manager.
void checkEveryScreen(
    bool (*wanted)(const BaseNode*),
    const std::function<void(const std::string&, const std::vector<const BaseNode*>&)>& check,
    Problems& problems) {
    CampaignWorld& world = layoutWorld();
    for (const std::string& file : screenFiles()) {
        CRefPtr<SceneNode> scene = enterScene(file);
        if (!scene) {
            problems.add(file, "not entered");
            continue;
        }
        check(file, {});
        visitHiddenParts(scene.get(), wanted,
                         [&](const BaseNode* part) { check(file, {part}); });
        world.menus->setScene(nullptr);
        world.menus->update(0);
    }
}

// With no parts, every drawn text is checked; otherwise only the texts under one of the parts.
// `covers` adds the check that nothing later in the draw order lies over the text.
void checkDrawnTexts(const std::string& where, const std::vector<const BaseNode*>& parts,
                     bool covers, Problems& problems) {
    const std::vector<SDrawn> drawn = collectDrawn(layoutWorld().menus.get());
    for (size_t i = 0; i < drawn.size(); ++i) {
        if (!drawn[i].text) continue;
        bool inPart = parts.empty();
        for (const BaseNode* part : parts) inPart = inPart || isWithin(drawn[i].node, part);
        if (!inPart) continue;
        const std::string label = textLabel(*static_cast<TextNode*>(drawn[i].node));
        checkTextFits(drawn, i, where, label, problems);
        if (covers) checkTextUncovered(drawn, i, where, label, problems);
    }
}

void checkTextsInsideBox(const std::string& where, const BaseNode* part, const BaseNode* box,
                         f32 border, Problems& problems) {
    const std::vector<SDrawn> drawn = collectDrawn(layoutWorld().menus.get());
    const auto found = std::find_if(drawn.begin(), drawn.end(),
                                    [&](const SDrawn& item) { return item.node == box; });
    if (found == drawn.end() || isEmpty(found->rect)) {
        problems.add(where, (box ? nodePath(box) : std::string("a box")) + " draws nothing");
        return;
    }
    rectf inner = found->rect;
    inner.UpperLeftCorner += vector2df(border, border);
    inner.LowerRightCorner -= vector2df(border, border);
    for (size_t i = 0; i < drawn.size(); ++i) {
        if (!drawn[i].text || !isWithin(drawn[i].node, part) || isEmpty(drawn[i].rect)) continue;
        if (liesWithin(drawn[i].rect, inner, BorderMargin)) continue;
        const std::string label = textLabel(*static_cast<TextNode*>(drawn[i].node));
        problems.add(where, head(drawn, i, label) + ": its text " + describe(drawn[i].rect) +
                                " touches the border of " + nodePath(box) + ", whose inside is " +
                                describe(inner));
    }
}

// The list is sorted because directory iteration order is unspecified, and a stable order keeps
// reports and first places repeatable.
std::vector<std::string> screenFiles() {
    std::vector<std::string> files;
    const std::filesystem::path assets = layoutWorld().assets;
    for (const auto& entry : std::filesystem::directory_iterator(assets / "scenes"))
        if (entry.path().extension() == ".oscn" && entry.path().filename() != MenuTemplatesFile)
            files.push_back("scenes/" + entry.path().filename().string());
    // `rfind(prefix, 0) == 0` is a starts-with test on the folder name.
    for (const auto& entry : std::filesystem::directory_iterator(assets / "levels"))
        if (entry.path().filename().string().rfind(MiniGameFolderPrefix, 0) == 0)
            files.push_back("levels/" + entry.path().filename().string() + "/" +
                            GLoadingLevelScene::LevelSceneFile);
    std::sort(files.begin(), files.end());
    return files;
}

// When the text shown differs from its source, both are given. For example, source MENU_PLAY shown
// as Play reads MENU_PLAY "Play".
std::string textLabel(const TextNode& text) {
    const std::string source = narrowText(text.getText());
    const std::string shown = narrowText(text.getDisplayText());
    if (source == shown) return "\"" + shown + "\"";
    return source + " \"" + shown + "\"";
}

// The scene the node belongs to: its ancestor a scene manager holds.
const BaseNode* sceneOf(const BaseNode* node) {
    // Stops at the node whose parent is a scene manager. If there is none, the topmost ancestor is
    // returned, or null for a null node.
    for (; node && node->getParent(); node = node->getParent())
        if (node->getParent()->isKindOf(NodeTypeSceneManager)) return node;
    return node;
}

// Whether the node belongs to a control that is switched off: its look says so on purpose.
bool isDisabled(const BaseNode* node) {
    for (; node; node = node->getParent())
        if (node->isKindOf(NodeTypeControl) && !static_cast<const ControlNode*>(node)->isEnabled())
            return true;
    return false;
}

// Returns an index into `drawn`, or a negative value when the text stands on nothing. Without a
// panel this is the backdrop under the text's anchor. With a panel, the backdrop wins only when it
// belongs to the panel's parent.
int standsOn(const std::vector<SDrawn>& drawn, size_t index) {
    const int under = backdropOf(drawn, index, anchorOf(drawn[index]));
    const int panel = panelOf(drawn, index);
    if (panel < 0) return under;
    // A part of its panel (a ribbon, a strip) drawn over the panel is what the text stands on;
    // anything else under it means it has left its panel.
    const BaseNode* holder = drawn[static_cast<size_t>(panel)].node->getParent();
    if (under >= 0 && isWithin(drawn[static_cast<size_t>(under)].node, holder)) return under;
    return panel;
}

// An empty ink rectangle is skipped. Otherwise four checks run: the ink against its box, against
// its clip or the screen, against its backdrop's margin, and its colour's contrast against that
// backdrop.
void checkTextFits(const std::vector<SDrawn>& drawn, size_t index, const std::string& where,
                   const std::string& label, Problems& problems) {
    const SDrawn& item = drawn[index];
    const rectf& ink = item.rect;
    if (isEmpty(ink)) return;
    const std::string about = head(drawn, index, label);
    // Only the sides are compared, and only a spill of more than BoxTolerance counts; height is
    // not checked against the box.
    const rectf box = boundsRect(*item.node);
    if (ink.UpperLeftCorner.X < box.UpperLeftCorner.X - BoxTolerance ||
        ink.LowerRightCorner.X > box.LowerRightCorner.X + BoxTolerance)
        problems.add(where, about + ": its text is " + pixels(width(ink)) + " px wide (" +
                           span(ink) + "), its box " + pixels(width(box)) + " px (" + span(box) +
                           ")");
    const rectf screen(0.0f, 0.0f, DesignWidth, DesignHeight);
    // A clip that does not cover the whole design area means the text is drawn inside a smaller
    // clip.
    const bool clipped = !liesWithin(screen, item.clip);
    if (clipped) {
        // What a clip holds scrolls through it (a list, the final credits): it may pass its
        // top and bottom, never its sides.
        if (ink.UpperLeftCorner.X < item.clip.UpperLeftCorner.X ||
            ink.LowerRightCorner.X > item.clip.LowerRightCorner.X)
            problems.add(where, about + ": its text " + describe(ink) + " is cut by " +
                                    describe(item.clip));
    } else if (!liesWithin(ink, screen)) {
        problems.add(where, about + ": its text " + describe(ink) + " runs off the screen");
    }
    const int backdrop = standsOn(drawn, index);
    if (backdrop >= 0) {
        const SDrawn& under = drawn[static_cast<size_t>(backdrop)];
        // The ink must stay within the backdrop's rectangle, allowing for BackdropMargin, so a
        // text hanging off its panel is reported even when the contrast would be fine.
        if (!liesWithin(ink, under.rect, BackdropMargin))
            problems.add(where, about + ": its text " + describe(ink) + " leaves the " +
                               std::to_string(static_cast<int>(BackdropMargin)) +
                               " px margin of " + nodePath(under.node) + " " +
                               describe(under.rect));
        // A face without an outline of its own is read by its colour against the ground.
        CFont* font = static_cast<TextNode*>(item.node)->getFont();
        SColorf ground;
        // Contrast is judged only for a font without a dark outline, for a text not inside a
        // disabled control, and only when a mean ground colour could be measured under the ink.
        if (font && !hasDarkOutline(*font) && !isDisabled(item.node) &&
            meanColourWithin(under, ink, ground)) {
            const SColorf colour(SColor(item.node->getAbsoluteColor()));
            const f32 contrast = contrastRatio(colour, ground);
            if (contrast < MinimumContrast)
                problems.add(where, about + ": its colour " + hexColour(colour) + " on " +
                                        hexColour(ground) + " of " + nodePath(under.node) +
                                        " has a contrast of " + decimal(contrast) + ", below " +
                                        decimal(MinimumContrast));
        }
    }
}

void checkTextUncovered(const std::vector<SDrawn>& drawn, size_t index, const std::string& where,
                        const std::string& label, Problems& problems) {
    // Moving texts and empty ink are skipped, as they have no settled place to be covered at.
    const SDrawn& item = drawn[index];
    // The level world's own texts (price tags, counts on lots) lie under the screen's panels by
    // design.
    if (isEmpty(item.rect) || item.moving || isWithin(item.node, layoutWorld().layer.get())) return;
    const BaseNode* scene = sceneOf(item.node);
    // Only items after this one in `drawn` are checked, since they are drawn later and so lie
    // above it.
    for (size_t above = index + 1; above < drawn.size(); ++above) {
        const SDrawn& other = drawn[above];
        // Moving items and items that overlap by no more than OverlapTolerance are never counted
        // as covering.
        if (other.moving || !overlaps(other.rect, item.rect, OverlapTolerance)) continue;
        // A scene opened over another (a message box, a window) covers it on purpose.
        if (sceneOf(other.node) != scene) continue;
        // A frame's outline crosses the text only where the text reaches past it; a picture
        // covers it only with its opaque pixels.
        if (other.outline ? liesWithin(item.rect, other.rect, 1.0f)
                          : !isOpaqueWithin(other, item.rect))
            continue;
        // One fault is added for each covering item, so a text under two pictures gives two
        // faults.
        problems.add(where, head(drawn, index, label) + ": its text " + describe(item.rect) +
                                " lies under " + nodePath(other.node) + " " +
                                describe(other.rect));
    }
}

}  // namespace brasquel::test
