/*
 * Three scenes built on GBaseSceneNode: the help scene pages a tab scene with its previous and
 * next buttons and goes back by its close button or by key; the credits go back to the main menu
 * panel by button, Escape or Return; the debug overlay builds a text node of its own on each entry
 * and rewrites it with frame statistics on every scheduler update. Each handler lets the base
 * handle the event first.
 */
#include "game/scenes/GHelpScene.h"

#include "engine/content/IContentManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/event/VirtualKeys.h"
#include "engine/nodes/ButtonNode.h"
#include "engine/nodes/TabSceneNode.h"
#include "engine/nodes/TextNode.h"
#include "engine/scene/CNodeFactory.h"
#include "engine/scene/NodeEvents.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/render2d/CFont.h"
#include "game/config/GNodeTypeIds.h"
#include "game/config/IGameServices.h"

namespace brasquel {

using namespace oskel;
using namespace scenes;

BRASQUEL_DEFINE_GAME_SCENE_CLASS(GHelpScene, GameNodeTypeHelpScene)

const SSceneContract& GHelpScene::contract() {
    // Built once on first call; lists the nodes that onLoaded and the handlers bind, each with the
    // type it must have.
    static const SSceneContract contract = [] {
        using scenes::contractPath;
        return SSceneContract{
            SceneFile,
            scenes::contractClass(staticClassName()),
            {{BodyNode, NodeTypeBase},
             {contractPath({BodyNode, PagesNode}), NodeTypeTabScene},
             {contractPath({BodyNode, PreviousButton}), NodeTypeButton},
             {contractPath({BodyNode, NextButton}), NodeTypeButton},
             {contractPath({BodyNode, CloseButton}), NodeTypeButton, EContractNeed::KeyedWay}},
            {}};
    }();
    return contract;
}

GHelpScene::GHelpScene(const CCreationContext& context, BaseNode* parent, SceneManager* manager)
    : GBaseSceneNode(context, parent, manager) {
    // The base then goes back on Escape or Return, so this scene needs no key handler.
    setBackByKey(true);
}

void GHelpScene::onLoaded() {
    GBaseSceneNode::onLoaded();
    BaseNode* scene = childOf(this, BodyNode);
    BaseNode* tabs = childOf(scene, PagesNode);
    // A pages node of another type leaves m_tabScene null, and the previous and next buttons then
    // do nothing.
    m_tabScene =
        tabs && tabs->isKindOf(NodeTypeTabScene) ? static_cast<TabSceneNode*>(tabs) : nullptr;
    m_prevButton = buttonChildOf(scene, PreviousButton);
    m_nextButton = buttonChildOf(scene, NextButton);
}

bool GHelpScene::onSceneChangeStarted(CEvent* event) {
    GBaseSceneNode::onSceneChangeStarted(event);
    if (!entersThis(event, this)) return false;
    // Only the previous button is set on entry; the next button keeps its state until the first
    // page turn.
    if (m_prevButton) m_prevButton->setEnabled(false);
    return true;
}

bool GHelpScene::onNodePressed(CEvent* event) {
    if (GBaseSceneNode::onNodePressed(event)) return true;
    BaseNode* control = eventNode(event);
    // The close button is matched by name, not by a bound pointer.
    if (isNamed(control, CloseButton)) {
        goBack(0);
        return true;
    }
    if (!m_tabScene || !control) return false;
    const bool prev = control == m_prevButton;
    const bool next = control == m_nextButton;
    if (!prev && !next) return false;
    const s32 active = m_tabScene->getActiveTabIndex();
    const s32 count = m_tabScene->getTabsCount();
    // The turn is clamped to the tab range, then both buttons follow the page now active: with 3
    // tabs and page 1 active, next selects page 2, enabling previous (2 > 0) and disabling next (3
    // < 3 fails).
    if (prev && active > 0) m_tabScene->selectTab(active - 1, false);
    if (next && active + 1 < count) m_tabScene->selectTab(active + 1, false);
    const s32 now = m_tabScene->getActiveTabIndex();
    if (m_prevButton) m_prevButton->setEnabled(now > 0);
    if (m_nextButton) m_nextButton->setEnabled(now + 1 < count);
    // A page turn is not consumed.
    return false;
}

BRASQUEL_DEFINE_GAME_SCENE_CLASS(GCreditsScene, GameNodeTypeCreditsScene)

const SSceneContract& GCreditsScene::contract() {
    static const SSceneContract contract = [] {
        using scenes::contractPath;
        return SSceneContract{SceneFile,
                              scenes::contractClass(staticClassName()),
                              {{GHelpScene::BodyNode, NodeTypeBase},
                               {contractPath({GHelpScene::BodyNode, BackButton}), NodeTypeButton,
                                EContractNeed::KeyedWay}},
                              {}};
    }();
    return contract;
}

GCreditsScene::GCreditsScene(const CCreationContext& context, BaseNode* parent,
                             SceneManager* manager)
    : GBaseSceneNode(context, parent, manager) {}

void GCreditsScene::onLoaded() {
    GBaseSceneNode::onLoaded();
    static_cast<void>(childOf(this, GHelpScene::BodyNode));  // nothing of it is kept
}

bool GCreditsScene::onSceneChangeStarted(CEvent* event) {
    const bool base = GBaseSceneNode::onSceneChangeStarted(event);
    // Consumed when the base consumed it or the switch enters this scene; there is nothing else to
    // do on entry.
    return base || entersThis(event, this);
}

void GCreditsScene::leave() { goBackFromPanel(scenestack::MainMenuCredits); }

bool GCreditsScene::onNodePressed(CEvent* event) {
    if (GBaseSceneNode::onNodePressed(event)) return true;
    if (!isNamed(eventNode(event), BackButton)) return false;
    leave();
    return true;
}

bool GCreditsScene::onKeyUp(CEvent* event) {
    if (GBaseSceneNode::onKeyUp(event)) return true;
    const u32 key = eventKey(event);
    // Back by key is not switched on here, so this scene handles Escape and Return itself, leaving
    // with the credits' panel states.
    if (key != VirtualKeyEscape && key != VirtualKeyEnter) return false;
    leave();
    return true;
}

BRASQUEL_DEFINE_GAME_SCENE_CLASS(GDebugStatsScene, GameNodeTypeDebugStatsScene)

GDebugStatsScene::GDebugStatsScene(const CCreationContext& context, BaseNode* parent,
                                   SceneManager* manager)
    : GBaseSceneNode(context, parent, manager) {
    setUpdatePeriod(0);  // every update of the scheduler
}

GDebugStatsScene::~GDebugStatsScene() = default;

bool GDebugStatsScene::onSceneChangeStarted(CEvent* event) {
    GBaseSceneNode::onSceneChangeStarted(event);
    if (!entersThis(event, this)) return false;
    // Each entry replaces the text node of the previous one, so a re-entered overlay never holds
    // two.
    if (m_statsText) {
        removeChild(m_statsText.get());
        m_statsText = nullptr;
    }
    BaseNode* made = CNodeFactory::instance().createNode(L"TextNode", CCreationContext());
    // A factory result of another kind is dropped; without a text node the event is still consumed
    // and onUpdate shows nothing.
    if (made && !made->isKindOf(NodeTypeText)) {
        made->drop();
        made = nullptr;
    }
    if (!made) return true;
    m_statsText = CRefPtr<TextNode>::fromRaw(static_cast<TextNode*>(made));
    addChild(m_statsText.get());
    // Pinned at the scene's top-left corner, pivot included.
    m_statsText->setPivotPoint(vector2df(0.0f, 0.0f));
    m_statsText->setPosition(vector3df(0.0f, 0.0f, 0.0f));
    m_statsText->setText(stringw(L"0"));
    if (IContentManager* content = getCreationContext().getOwner()) {
        if (CResource* font = content->getContentByPath(TypeCodeFont, FontFile, true)) {
            if (font->getTypeCode() == TypeCodeFont)
                m_statsText->setFont(static_cast<CFont*>(font));
            // The reference from getContentByPath is dropped whether or not the resource was a
            // font.
            font->drop();
        }
    }
    return true;
}

bool GDebugStatsScene::onUpdate(u32 periodMs) {
    GBaseSceneNode::onUpdate(periodMs);
    IGameServices* services = IGameServices::get();
    IVideoDriver* driver = services ? services->getVideoDriver() : nullptr;
    // True keeps the overlay scheduled even while it has nothing to show or no driver.
    if (!m_statsText || !driver) return true;
    // One buffer for the whole run.
    static stringw text;
    text = stringw(L"fps: ");
    text += stringw(std::to_wstring(driver->getFPS()).c_str());
    text += stringw(L"\nms:");
    text += stringw(std::to_wstring(services->getLastStep()).c_str());
    text += stringw(L"\n");
    // Three lines: "fps: " with the rate, "ms:" with the last step, then the primitive count drawn
    // halved, so 300 primitives show 150.
    text += stringw(std::to_wstring(driver->getPrimitiveCountDrawn(0) / 2).c_str());
    m_statsText->setText(text);
    return true;
}

}  // namespace brasquel
