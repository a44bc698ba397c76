// Every tutorial step shows what it points at: each step of the step files of levels 1 and 2, the
// map and the shop shown by the game's own tutorial controller on its screen as the steps before
// it leave the screen (on the play screen their lots, controls and entries pressed and the
// buildings they wait for finished), its window and arrows drawn as the game draws them; neither
// covers the controls, list entries and lots the step names or waits on (nor what hovering them
// shows), nor the play screen's hint line, goals and counters. The window's text fits its bubble.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/io/CFileSystem.h"
#include "engine/io/CXmlReader.h"
#include "engine/nodes/ListNode.h"
#include "engine/nodes/TextNode.h"
#include "engine/scene/NodeEvents.h"
#include "game/level/GBuildingNode.h"
#include "game/level/model/GBuildingsConfiguration.h"
#include "game/play/GGamePlayScene.h"
#include "game/play/tutorial/GTutorialAction.h"
#include "game/play/tutorial/GTutorialController.h"
#include "game/play/tutorial/GTutorialHint.h"
#include "tests/assets/LayoutWorld.h"

namespace brasquel::test {

using namespace oskel;

namespace {

// How much a window or an arrow may share with what it must leave in sight (its soft edge).
constexpr f32 CoverTolerance = 2.0f;
// How long the arrows' bob is sampled, and in what steps (over a hovered control's line, in
// longer steps).
constexpr u32 BobMs = 700;
constexpr u32 BobStepMs = 50;
constexpr u32 HoverBobStepMs = 100;
// The play screen's cost tooltip, and how far its parts lie above the screen's other pop-ups'
// depth (over the tutorial's window and arrows).
constexpr const char* CostTooltipPath =
    "InternalGamePlayScene/GameMenu/MaterialsWorkersTooltipNode";
constexpr f32 PopUpLift = 1100.0f;
// How long a building the tutorial waits for may take to be finished.
constexpr u32 BuildWaitMs = 120000;
// The play screen's information a step's window and arrows leave in sight: the hint line, the
// goals and the counters (paths below the play screen).
constexpr const char* PlayScreenInformation[] = {
    "InternalGamePlayScene/GameMenu/HintStrip",     "InternalGamePlayScene/GameMenu/GoalsNode",
    "InternalGamePlayScene/GameMenu/MoneyNode",     "InternalGamePlayScene/GameMenu/RatingNode",
    "InternalGamePlayScene/GameMenu/TimeNode",
    "InternalGamePlayScene/GameMenu/MaterialsAmountTabText",
    "InternalGamePlayScene/GameMenu/WorkersAmountTabText"};

// Of that information, what the screen draws beneath the tutorial's arrows, which an arrow may
// cross, beside the words of its line: the hint strip.
constexpr const char* CrossedByArrows[] = {"InternalGamePlayScene/GameMenu/HintStrip"};

// A thing the step leaves in sight: its name for the problems, its rectangle, and which of the
// step's arrows are drawn over it (every one over the level world, which lies beneath them all);
// whether an arrow drawn over it may cross it.
struct SKeptInSight {
    std::string name;
    rectf rect;
    std::vector<bool> arrowsOver;
    bool crossable = false;
};

std::string readText(const std::string& file) {
    IReadableFile* opened = layoutWorld().files->createAndOpenFile(stringc(file.c_str()));
    if (!opened) return std::string();
    std::string text(static_cast<size_t>(opened->getSize()), '\0');
    opened->read(text.data(), static_cast<u32>(text.size()));
    opened->drop();
    return text;
}

// The step file with its steps one by one: each a file of that step alone.
std::vector<std::string> singleStepFiles(const std::string& text) {
    std::vector<std::string> files;
    size_t at = 0;
    while ((at = text.find("<Hint", at)) != std::string::npos) {
        const size_t end = text.find("</Hint>", at);
        if (end == std::string::npos) break;
        files.push_back("<?xml version=\"1.0\"?>\n<Tutorial>\n" +
                        text.substr(at, end + 7 - at) + "\n</Tutorial>\n");
        at = end + 7;
    }
    return files;
}

// The game's own reading of the step file.
std::vector<CRefPtr<GTutorialHint>> readSteps(const std::string& file) {
    array<CRefPtr<GTutorialHint>> steps;
    CXmlReader* reader = layoutWorld().files->createXmlReader(stringc(file.c_str()));
    if (reader) {
        static_cast<void>(readTutorialSteps(reader, steps));
        reader->drop();
    }
    std::vector<CRefPtr<GTutorialHint>> out;
    for (u32 i = 0; i < steps.size(); ++i) out.push_back(steps[i]);
    return out;
}

// The place in the frame's drawing order of the last item the node draws (-1 when it draws
// nothing).
long depthOf(const std::vector<SDrawn>& drawn, const BaseNode* node) {
    long depth = -1;
    for (size_t i = 0; i < drawn.size(); ++i)
        if (isWithin(drawn[i].node, node) && !drawn[i].moving)
            depth = std::max(depth, static_cast<long>(i));
    return depth;
}

// Which of the arrows (the children of the tutorial's arrow layer) the same frame draws after its
// item at `depth`; every one for -1 (the level world, or what is not drawn).
std::vector<bool> arrowsOver(const std::vector<SDrawn>& drawn, const BaseNode* layer, long depth) {
    std::vector<bool> over;
    if (!layer) return over;
    for (const BaseNode* arrow : layer->getChildren())
        over.push_back(depth < 0 || depthOf(drawn, arrow) > depth);
    return over;
}

// What the node draws now (its own drawn items' rectangles), or its Bounds when it draws
// nothing; with the arrows of the layer drawn over it.
SKeptInSight sightOf(const std::vector<SDrawn>& drawn, const BaseNode* node,
                     const std::string& name, const BaseNode* arrowLayer) {
    SKeptInSight kept{name, rectf(0.0f, 0.0f, 0.0f, 0.0f), {}};
    for (size_t i = 0; i < drawn.size(); ++i)
        if (isWithin(drawn[i].node, node) && !drawn[i].moving)
            kept.rect = unite(kept.rect, drawn[i].rect);
    if (isEmpty(kept.rect)) kept.rect = boundsRect(*node);
    kept.arrowsOver = arrowsOver(drawn, arrowLayer, depthOf(drawn, node));
    return kept;
}

// Whether the node and all its parents are visible.
bool isShown(const BaseNode* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

// Every node shown now below the root (itself and its parents visible).
std::set<const BaseNode*> visibleNodes(const BaseNode* root) {
    std::set<const BaseNode*> shown;
    std::vector<const BaseNode*> pending{root};
    while (!pending.empty()) {
        const BaseNode* node = pending.back();
        pending.pop_back();
        if (!node->isVisible()) continue;
        shown.insert(node);
        pending.insert(pending.end(), node->getChildren().begin(), node->getChildren().end());
    }
    return shown;
}

// What a hover has shown since `before` (each part that came into sight whole), kept in sight.
void keepShown(const BaseNode* root, const std::set<const BaseNode*>& before,
               const std::string& how, const BaseNode* arrowLayer,
               std::vector<SKeptInSight>& kept) {
    const std::set<const BaseNode*> now = visibleNodes(root);
    const std::vector<SDrawn> drawn = collectDrawn(layoutWorld().menus.get());
    for (const BaseNode* node : now)
        if (!before.count(node) && (!node->getParent() || before.count(node->getParent())))
            kept.push_back(sightOf(drawn, node, nodePath(node) + " " + how, arrowLayer));
}

class LotTypes;

// The screen a step file runs on, with the node its tutorial hangs from, what hovering a control
// or an entry there shows, and what the player does there to end a step.
class TutorialScreen {
public:
    virtual ~TutorialScreen() = default;
    virtual BaseNode* host() const = 0;
    virtual SceneNode* scene() const = 0;
    virtual GGameLevelScene* level() const { return nullptr; }
    // Hover and unhover a control, or an entry of a list, through the screen's own handlers.
    virtual void hover(BaseNode* control, bool on) {
        if (on)
            scene()->onEvent(makeEvent<CEventNodeHovered>(control, nullptr).get());
        else
            scene()->onEvent(makeEvent<CEventNodeUnhovered>(control, nullptr).get());
    }
    virtual void hoverItem(ListNode*, s32, bool) {}
    // The step ended as the player ends it, as far as that changes what the screen shows the
    // steps after it. The menus' steps end by leaving their screen or buying: nothing.
    virtual void carryOut(const GTutorialHint&, const LotTypes&) {}
};

class MenuScreen : public TutorialScreen {
public:
    explicit MenuScreen(const std::string& file) : m_scene(enterScene(file)) {}
    BaseNode* host() const override {
        return m_scene ? m_scene->findChildByName("Scene", 1) : nullptr;
    }
    SceneNode* scene() const override { return m_scene.get(); }

private:
    CRefPtr<SceneNode> m_scene;
};

class PlayScreen : public TutorialScreen {
public:
    explicit PlayScreen(s32 levelNumber) {
        std::vector<std::string> problems;
        const std::string folder = "levels/level" + std::to_string(levelNumber) + "/";
        m_started = layoutWorld().load(folder, levelNumber, problems);
        if (m_started.screen) layoutWorld().show(m_started, problems);
        settle();
    }
    ~PlayScreen() override { layoutWorld().stop(m_started); }
    BaseNode* host() const override {
        return m_started.screen ? m_started.screen->findChildByName("InternalGamePlayScene", 1)
                                : nullptr;
    }
    SceneNode* scene() const override { return m_started.screen.get(); }
    GGameLevelScene* level() const override { return m_started.level.get(); }
    void hoverItem(ListNode* list, s32 item, bool on) override {
        auto* play = dynamic_cast<GGamePlayScene*>(scene());
        if (!play) return;
        if (on)
            play->onListItemHovered(makeEvent<CEventNodeListItemHovered>(list, item).get());
        else
            play->onNodeUnhovered(makeEvent<CEventNodeUnhovered>(list, nullptr).get());
    }
    void carryOut(const GTutorialHint& step, const LotTypes& lots) override;

private:
    SStartedLevel m_started;
};

// The lots a step's building types stand on, as the tutorial has left them so far: each lot
// with the types it may have by this step (its own, and those built on it by earlier steps).
class LotTypes {
public:
    explicit LotTypes(GGameLevelScene* level) {
        if (!level) return;
        for (const CRefPtr<GBuildingNode>& lot : level->getBuildings()) {
            if (!lot->getCurrentType()) continue;
            m_types[lot.get()].insert(lot->getCurrentType()->Name.getId());
            m_owned[lot.get()] = lot->isOwnedByThePlayer();
        }
    }
    // The lots the player can press for one of the types: those of the player's that may have
    // one, or any that may when none of the player's does.
    std::vector<GBuildingNode*> pressable(const array<CNameId>& types) const {
        std::vector<GBuildingNode*> owned, any;
        for (const auto& [lot, names] : m_types)
            for (u32 i = 0; i < types.size(); ++i)
                if (names.count(types[i].getId())) {
                    any.push_back(lot);
                    if (m_owned.at(lot)) owned.push_back(lot);
                    break;
                }
        return owned.empty() ? any : owned;
    }
    // A step that waits for types to be built: they rise on the lots last pressed.
    void build(const array<CNameId>& types) {
        for (GBuildingNode* lot : m_pressed)
            for (u32 i = 0; i < types.size(); ++i) m_types[lot].insert(types[i].getId());
    }
    void press(const std::vector<GBuildingNode*>& lots) { m_pressed = lots; }
    const std::vector<GBuildingNode*>& pressed() const { return m_pressed; }

private:
    std::map<GBuildingNode*, std::set<s32>> m_types;
    std::map<GBuildingNode*, bool> m_owned;
    std::vector<GBuildingNode*> m_pressed;
};

// A press of the node, reported as the engine reports one: from the node up through its parents.
void pressNode(BaseNode* node) {
    node->routeToParent(DispatchSelfThenParents, makeEvent<CEventNodePressed>(node).get());
}

// The first node of the name below the root that is shown.
BaseNode* firstShown(BaseNode* root, const std::string& name) {
    std::vector<BaseNode*> found;
    collectNamed(root, name, found);
    for (BaseNode* node : found)
        if (isShown(node)) return node;
    return nullptr;
}

// The lot pressed (the first the step lets the player press), the control pressed (its page
// shown), the entry pressed (a building started, stock bought), and the building the step waits
// for finished: the level runs until the lot it was started on holds it.
void PlayScreen::carryOut(const GTutorialHint& step, const LotTypes& lots) {
    GBuildingNode* lot = lots.pressed().empty() ? nullptr : lots.pressed().front();
    for (u32 a = 0; a < step.Actions.size(); ++a) {
        GTutorialAction* action = step.Actions[a].get();
        if (dynamic_cast<GBuildingPressAction*>(action)) {
            if (lot) pressNode(lot);
        } else if (auto* press = dynamic_cast<GControlPressAction*>(action)) {
            for (u32 c = 0; c < press->getControls().size(); ++c)
                if (BaseNode* control =
                        firstShown(scene(), press->getControls()[c].getName().c_str())) {
                    pressNode(control);
                    break;
                }
        } else if (auto* pick = dynamic_cast<GListItemPressAction*>(action)) {
            BaseNode* list =
                firstShown(scene(), CNameId::fromId(pick->getListName()).getName().c_str());
            if (list && !pick->getIndices().empty())
                list->routeToParent(
                    DispatchSelfThenParents,
                    makeEvent<CEventNodeListItemPressed>(list, pick->getIndices()[0]).get());
        } else if (auto* built = dynamic_cast<GBuildingBuiltAction*>(action)) {
            auto holds = [&] {
                for (u32 i = 0; i < built->getBuildingTypes().size(); ++i)
                    if (lot->getCurrentType() &&
                        lot->getCurrentType()->Name == built->getBuildingTypes()[i] &&
                        !lot->getProcess())
                        return true;
                return false;
            };
            for (u32 ms = 0; lot && ms < BuildWaitMs && !holds(); ms += CampaignWorld::TurnMs)
                layoutWorld().step(false);
            EXPECT_TRUE(lot && holds()) << "the building the step waits for is not finished";
        }
    }
    settle();
}

// Everything a lot shows in any of its states (its building, its work, its signs), on the
// screen: the lot's parts' Bounds, its serve area left out.
rectf lotExtent(GBuildingNode* lot) {
    updateTransformChain(lot);
    rectf extent = boundsRect(*lot);
    std::vector<BaseNode*> pending(lot->getChildren().begin(), lot->getChildren().end());
    while (!pending.empty()) {
        BaseNode* part = pending.back();
        pending.pop_back();
        if (part == lot->getView().getServeAreaNode()) continue;
        part->updateAbsoluteTransform();
        extent = unite(extent, boundsRect(*part));
        pending.insert(pending.end(), part->getChildren().begin(), part->getChildren().end());
    }
    return extent;
}

// The entry of a list on the screen (its element's rectangle).
rectf itemRect(ListNode* list, s32 item) {
    const std::string element = "Element" + std::to_string(item - list->getTopItem());
    if (BaseNode* node = nodeAtPath(list, element)) {
        updateTransformChain(node);
        return boundsRect(*node);
    }
    return rectf(0.0f, 0.0f, 0.0f, 0.0f);
}

// The rectangles the arrows and the window cover over a whole bob of the arrows.
struct SArrow {
    rectf rect{0.0f, 0.0f, 0.0f, 0.0f};
    vector2df tip;
};

struct SPointers {
    std::vector<SArrow> arrows;
    rectf window{0.0f, 0.0f, 0.0f, 0.0f};
    // What the frame draws over an arrow's own pixels ("arrow N under PATH"), once each.
    std::vector<std::string> hidden;
    // The words of the strip's line an arrow hides ("arrow N hides a word of PATH ..."), once
    // each.
    std::vector<std::string> words;
};

// How finely an arrow's pixels are sampled for what is drawn over them.
constexpr f32 ArrowSampleStep = 2.0f;

// Each node drawn after the arrow's item `index` (neither the arrow layer's nor moving) that
// draws an opaque pixel over one of the arrow's own opaque pixels: "arrow K under PATH".
void findDrawnOverArrow(const std::vector<SDrawn>& drawn, size_t index, size_t k,
                        const BaseNode* layer, std::vector<std::string>& hidden) {
    const SDrawn& arrow = drawn[index];
    if (isEmpty(arrow.rect)) return;
    for (size_t j = index + 1; j < drawn.size(); ++j) {
        const SDrawn& over = drawn[j];
        if (isWithin(over.node, layer) || over.moving || isEmpty(over.rect) ||
            !overlaps(over.rect, arrow.rect))
            continue;
        const std::string found = "arrow " + std::to_string(k + 1) + " under " +
                                  nodePath(over.node) + " " + describe(over.rect);
        if (std::find(hidden.begin(), hidden.end(), found) != hidden.end()) continue;
        bool covers = false;
        for (f32 y = arrow.rect.UpperLeftCorner.Y; !covers && y < arrow.rect.LowerRightCorner.Y;
             y += ArrowSampleStep)
            for (f32 x = arrow.rect.UpperLeftCorner.X;
                 !covers && x < arrow.rect.LowerRightCorner.X; x += ArrowSampleStep) {
                const vector2df point(x, y);
                covers = isOpaqueAt(arrow, point) && isOpaqueAt(over, point);
            }
        if (covers) hidden.push_back(found);
    }
}

// Each text drawn beneath an arrow (the hint strip's line, a button's caption, any other) of
// which the arrow covers a glyph with an opaque pixel: "arrow K hides a word of PATH "TEXT"",
// once each (`how` says when: while a control is hovered).
void findGlyphsUnderArrows(const std::vector<SDrawn>& drawn, const BaseNode* layer,
                           const std::string& how, std::vector<std::string>& hidden) {
    if (!layer) return;
    for (size_t i = 0; i < drawn.size(); ++i) {
        const SDrawn& text = drawn[i];
        if (!text.text || !text.node->isKindOf(NodeTypeText) || isWithin(text.node, layer) ||
            isEmpty(text.rect))
            continue;
        const auto* node = static_cast<const TextNode*>(text.node);
        const std::vector<rectf> glyphs = glyphRects(*node);
        for (size_t j = i + 1; j < drawn.size(); ++j) {
            const SDrawn& arrow = drawn[j];
            if (!isWithin(arrow.node, layer) || !overlaps(arrow.rect, text.rect)) continue;
            size_t k = 0;
            while (k < layer->getChildren().size() &&
                   !isWithin(arrow.node, layer->getChildren()[k]))
                ++k;
            const std::string found = "arrow " + std::to_string(k + 1) + " hides a word of " +
                                      nodePath(text.node) + " \"" +
                                      toUtf8(node->getText().c_str()) + "\"" + how;
            if (std::find(hidden.begin(), hidden.end(), found) != hidden.end()) continue;
            for (const rectf& glyph : glyphs)
                if (overlaps(glyph, arrow.rect) && isOpaqueWithin(arrow, glyph)) {
                    hidden.push_back(found);
                    break;
                }
        }
    }
}

SPointers pointersOf(GTutorialController& tutorial) {
    SPointers out;
    BaseNode* layer = tutorial.getArrowLayer();
    BaseNode* window = tutorial.getWindow();
    const size_t arrows = layer ? layer->getChildren().size() : 0;
    out.arrows.resize(arrows);
    for (size_t k = 0; k < arrows; ++k) {
        const vector3df& at = layer->getChildren()[k]->getPosition();
        out.arrows[k].tip = vector2df(at.X, at.Y);
    }
    for (u32 t = 0; t <= BobMs; t += BobStepMs) {
        const std::vector<SDrawn> drawn = collectDrawn(layoutWorld().menus.get());
        for (size_t i = 0; i < drawn.size(); ++i) {
            for (size_t k = 0; k < arrows; ++k)
                if (isWithin(drawn[i].node, layer->getChildren()[k])) {
                    out.arrows[k].rect = unite(out.arrows[k].rect, drawn[i].rect);
                    findDrawnOverArrow(drawn, i, k, layer, out.hidden);
                }
            if (window && window->isVisible() && isWithin(drawn[i].node, window) &&
                !drawn[i].node->isKindOf(NodeTypeText))
                out.window = unite(out.window, drawn[i].rect);
        }
        findGlyphsUnderArrows(drawn, layer, "", out.words);
        settle(BobStepMs);
    }
    return out;
}

// The pointers of every step of the file on its screen against what the step leaves in sight.
void checkSteps(const std::string& file, TutorialScreen& screen, Problems& problems) {
    BaseNode* host = screen.host();
    ASSERT_NE(host, nullptr) << file;
    const std::vector<CRefPtr<GTutorialHint>> steps = readSteps(file);
    const std::vector<std::string> singles = singleStepFiles(readText(file));
    ASSERT_EQ(steps.size(), singles.size()) << file;
    ASSERT_FALSE(steps.empty()) << file;
    LotTypes lots(screen.level());
    for (size_t s = 0; s < steps.size(); ++s) {
        const GTutorialHint& step = *steps[s];
        const std::string where = file + ": step " + std::to_string(s + 1) + " " +
                                  (step.Text.empty() ? std::string("(no text)")
                                                     : narrowText(step.Text));
        // What the step names or waits on.
        std::vector<BaseNode*> controls;
        std::vector<std::pair<ListNode*, s32>> items;
        std::vector<GBuildingNode*> sites;
        for (u32 a = 0; a < step.Actions.size(); ++a) {
            GTutorialAction* action = step.Actions[a].get();
            if (auto* press = dynamic_cast<GControlPressAction*>(action)) {
                for (u32 c = 0; c < press->getControls().size(); ++c)
                    collectNamed(screen.scene(), press->getControls()[c].getName().c_str(), controls);
            } else if (auto* pick = dynamic_cast<GListItemAction*>(action)) {
                std::vector<BaseNode*> lists;
                collectNamed(screen.scene(), CNameId::fromId(pick->getListName()).getName().c_str(),
                             lists);
                for (BaseNode* list : lists)
                    for (u32 k = 0; k < pick->getIndices().size(); ++k)
                        if (list->isKindOf(NodeTypeList))
                            items.emplace_back(static_cast<ListNode*>(list), pick->getIndices()[k]);
            } else if (auto* building = dynamic_cast<GBuildingPressAction*>(action)) {
                const std::vector<GBuildingNode*> found = lots.pressable(building->getBuildingTypes());
                lots.press(found);
                sites.insert(sites.end(), found.begin(), found.end());
            } else if (auto* built = dynamic_cast<GBuildingBuiltAction*>(action)) {
                // The lots last pressed turn into the building while the player watches.
                sites.insert(sites.end(), lots.pressed().begin(), lots.pressed().end());
                lots.build(built->getBuildingTypes());
            } else if (auto* request = dynamic_cast<GGenerateRequestAction*>(action)) {
                const std::vector<GBuildingNode*> found = lots.pressable(request->getBuildingTypes());
                sites.insert(sites.end(), found.begin(), found.end());
            }
        }

        // The step shown by the game's controller, alone, on the screen.
        auto tutorial = makeRef<GTutorialController>(host, layoutWorld().menuTemplates(),
                                                     layoutWorld().content.get());
        std::string xml = singles[s];
        IReadableFile* memory = layoutWorld().files->createMemoryReadFile(
            xml.data(), static_cast<s32>(xml.size()), stringc("step.xml"), false);
        CXmlReader* reader = layoutWorld().files->createXmlReader(memory);
        ASSERT_TRUE(reader && tutorial->load(reader, nullptr)) << where;
        reader->drop();
        memory->drop();
        tutorial->start();
        settle();
        SPointers pointers = pointersOf(*tutorial);
        // The texts hovering a named control or entry shows (the hint strip's line), over a
        // whole bob.
        const auto hoveredWords = [&](const std::string& how) {
            for (u32 t = 0; t <= BobMs; t += HoverBobStepMs) {
                findGlyphsUnderArrows(collectDrawn(layoutWorld().menus.get()),
                                      tutorial->getArrowLayer(), how, pointers.words);
                settle(HoverBobStepMs);
            }
        };

        // What stays in sight as the step shows, each measured in this frame; then what hovering
        // each named control or entry shows, each in the frame of its hover.
        std::vector<SKeptInSight> kept;
        const BaseNode* layer = tutorial->getArrowLayer();
        const std::vector<SDrawn> drawn = collectDrawn(layoutWorld().menus.get());
        for (BaseNode* control : controls)
            kept.push_back(sightOf(drawn, control, "the control " + nodePath(control), layer));
        for (const auto& [list, item] : items)
            kept.push_back(SKeptInSight{"entry " + std::to_string(item) + " of " + nodePath(list),
                                        itemRect(list, item),
                                        arrowsOver(drawn, layer, depthOf(drawn, list))});
        for (GBuildingNode* lot : sites)
            kept.push_back(SKeptInSight{
                std::string("the lot ") + lot->getNodeName().c_str() + " with all it shows",
                lotExtent(lot), arrowsOver(drawn, layer, -1)});
        if (screen.level())
            for (const char* path : PlayScreenInformation)
                if (BaseNode* node = nodeAtPath(screen.scene(), path)) {
                    kept.push_back(sightOf(drawn, node, nodePath(node), layer));
                    kept.back().crossable =
                        std::any_of(std::begin(CrossedByArrows), std::end(CrossedByArrows),
                                    [&](const char* crossed) { return path == std::string(crossed); });
                }
        for (BaseNode* control : controls) {
            const std::set<const BaseNode*> before = visibleNodes(screen.scene());
            screen.hover(control, true);
            const std::string hovering = "hovering " + std::string(control->getNodeName().c_str());
            keepShown(screen.scene(), before, "that " + hovering + " shows", layer, kept);
            hoveredWords(" while " + hovering);
            screen.hover(control, false);
        }
        for (const auto& [list, item] : items) {
            const std::set<const BaseNode*> before = visibleNodes(screen.scene());
            screen.hoverItem(list, item, true);
            const std::string hovering = "hovering entry " + std::to_string(item);
            keepShown(screen.scene(), before, "that " + hovering + " shows", layer, kept);
            hoveredWords(" while " + hovering);
            screen.hoverItem(list, item, false);
        }

        for (const SKeptInSight& thing : kept) {
            // The window and what must stay in sight never share a place: one would hide the
            // other.
            if (!isEmpty(pointers.window) && overlaps(pointers.window, thing.rect, CoverTolerance))
                problems.add(where, "its window " + describe(pointers.window) + " covers " +
                                        thing.name + " " + describe(thing.rect));
            for (size_t k = 0; k < pointers.arrows.size(); ++k) {
                // An arrow's tip lies on what it points at; an arrow drawn beneath a thing
                // leaves it in sight (what the step's frame draws over an arrow's pixels is
                // found below), and one drawn over the hint strip may cross it.
                const SArrow& arrow = pointers.arrows[k];
                const rectf& r = thing.rect;
                const bool pointed = arrow.tip.X >= r.UpperLeftCorner.X &&
                                     arrow.tip.X <= r.LowerRightCorner.X &&
                                     arrow.tip.Y >= r.UpperLeftCorner.Y &&
                                     arrow.tip.Y <= r.LowerRightCorner.Y;
                const bool over = k >= thing.arrowsOver.size() || thing.arrowsOver[k];
                if (!pointed && over && !thing.crossable &&
                    overlaps(arrow.rect, thing.rect, CoverTolerance))
                    problems.add(where, "its arrow " + describe(arrow.rect) + " covers " +
                                            thing.name + " " + describe(thing.rect));
            }
        }
        // Every arrow shows whole where it points: nothing the step's frame draws lies over its
        // pixels; and it hides no word of the strip's line beneath it.
        for (const std::string& hidden : pointers.hidden)
            problems.add(where, "its " + hidden + " hides part of it");
        for (const std::string& word : pointers.words) problems.add(where, "its " + word);
        // The window's text fits its bubble, above its buttons.
        if (BaseNode* text = tutorial->getTextNode(); text && text->isVisible())
            checkDrawnTexts(where, {text}, true, problems);
        if (!isEmpty(pointers.window) &&
            !liesWithin(pointers.window, rectf(0.0f, 0.0f, DesignWidth, DesignHeight)))
            problems.add(where, "its window " + describe(pointers.window) + " leaves the screen");
        tutorial->stop();
        screen.carryOut(step, lots);
    }
}

}  // namespace

TEST(TutorialPointers, TheFirstLevelsSteps) {
    Problems problems;
    PlayScreen screen(1);
    checkSteps("levels/level1/Tutorial.xml", screen, problems);
    EXPECT_TRUE(problems.empty()) << problems.text();
}

TEST(TutorialPointers, TheSecondLevelsSteps) {
    Problems problems;
    PlayScreen screen(2);
    checkSteps("levels/level2/Tutorial.xml", screen, problems);
    EXPECT_TRUE(problems.empty()) << problems.text();
}

// The step file cut after its first `count` steps.
void keepSteps(std::string& text, size_t count) {
    size_t end = 0;
    for (size_t s = 0; s < count; ++s) {
        end = text.find("</Hint>", end);
        ASSERT_NE(end, std::string::npos);
        end += 7;
    }
    text.replace(end, std::string::npos, "\n</Tutorial>\n");
}

// A copy of the first level's first steps whose hotels step puts its window over the hints strip
// and the hotels button it points at: the check names the file, the step and what is covered.
TEST(TutorialPointers, FindAWindowMovedOverItsTarget) {
    const std::string copy = layoutWorld().copyFile(
        "levels/level1/Tutorial.xml", "levels/brokencopy/Tutorial.xml", [](std::string& text) {
            keepSteps(text, 3);
            const size_t step = text.find("%Tut_L1_Hotels%");
            ASSERT_NE(step, std::string::npos);
            const size_t hint = text.rfind("<Hint", step);
            const size_t position = text.find("<Position Value=\"", hint);
            const size_t end = text.find("\"", position + 17);
            text.replace(position + 17, end - position - 17, "352;560;0");
        });
    Problems problems;
    PlayScreen screen(1);
    checkSteps(copy, screen, problems);
    const std::string text = problems.text();
    EXPECT_NE(text.find(copy + ": step 3 %Tut_L1_Hotels%: its window x "), std::string::npos)
        << text;
    EXPECT_TRUE(problems.mentions("covers the control InternalGamePlayScene/GameMenu/"
                                  "ActionsTabScene/Tab10/HotelsButton"))
        << text;
    EXPECT_TRUE(problems.mentions("covers InternalGamePlayScene/GameMenu/HintStrip")) << text;
}

// The first level's steps up to the camping's entry on a play screen whose cost tooltip is drawn
// beneath the tutorial's arrows: the arrow onto the entry, shown on the hotels' page the steps
// before it open, hides the figures that hovering the entry shows.
TEST(TutorialPointers, FindAnArrowOverWhatHoveringItsEntryShows) {
    const std::string copy = layoutWorld().copyFile(
        "levels/level1/Tutorial.xml", "levels/brokencopy/Tutorial.xml",
        [](std::string& text) { keepSteps(text, 4); });
    PlayScreen screen(1);
    BaseNode* tooltip = nodeAtPath(screen.scene(), CostTooltipPath);
    ASSERT_NE(tooltip, nullptr);
    for (BaseNode* part : tooltip->getChildren()) {
        vector3df at = part->getPosition();
        at.Z -= PopUpLift;
        part->setPosition(at);
    }
    Problems problems;
    checkSteps(copy, screen, problems);
    const std::string text = problems.text();
    EXPECT_NE(text.find(copy + ": step 4 %Tut_L1_Camping%: its arrow x "), std::string::npos)
        << text;
    EXPECT_TRUE(problems.mentions(std::string("covers ") + CostTooltipPath +
                                  " that hovering entry 0 shows"))
        << text;
}

// A copy of the first level's first steps whose hotels step puts its arrow's tip on the top edge
// of the hotels button again, its body across the hint strip's line: the check names the step,
// the arrow and the line whose word it hides, at rest and while the button is hovered.
TEST(TutorialPointers, FindAnArrowOverTheHintStripsWords) {
    const std::string copy = layoutWorld().copyFile(
        "levels/level1/Tutorial.xml", "levels/brokencopy/Tutorial.xml", [](std::string& text) {
            keepSteps(text, 3);
            const size_t step = text.find("%Tut_L1_Hotels%");
            ASSERT_NE(step, std::string::npos);
            const size_t arrow = text.find("<Arrow Position=\"", step);
            ASSERT_NE(arrow, std::string::npos);
            const size_t end = text.find("\"", arrow + 17);
            const std::string at = text.substr(arrow + 17, end - arrow - 17);
            text.replace(arrow + 17, end - arrow - 17, at.substr(0, at.find(';')) + ";657;0");
        });
    Problems problems;
    PlayScreen screen(1);
    checkSteps(copy, screen, problems);
    const std::string text = problems.text();
    const std::string line = "InternalGamePlayScene/GameMenu/ActionsTabScene/Tab10/HintText";
    EXPECT_NE(text.find(copy + ": step 3 %Tut_L1_Hotels%: its arrow 1 hides a word of " + line +
                        " \"%Hint_BuildingPlace%\""),
              std::string::npos)
        << text;
    EXPECT_TRUE(problems.mentions("hides a word of " + line +
                                  " \"%Hint_BuildingPlaceHotels%\" while hovering HotelsButton"))
        << text;
}

TEST(TutorialPointers, TheMapsAndTheShopsSteps) {
    Problems problems;
    for (const char* file : {"scenes/MapTutorial1.xml", "scenes/MapTutorial2.xml"}) {
        MenuScreen screen("scenes/MapScene.oscn");
        checkSteps(file, screen, problems);
    }
    for (const char* file : {"scenes/ShopTutorial1.xml", "scenes/ShopTutorial2.xml"}) {
        MenuScreen screen("scenes/ShopScene.oscn");
        checkSteps(file, screen, problems);
    }
    layoutWorld().menus->setScene(nullptr);
    EXPECT_TRUE(problems.empty()) << problems.text();
}

}  // namespace brasquel::test
