/*
 * Two overlay scenes used during play: the pause menu and the question that asks whether to quit.
 * Each one declares in contract() the nodes its scene file must hold. Each answers a scene-change
 * event when that change enters it. Each handles a button press by the pressed node's name, after
 * the base class has had the first chance at it. The pause menu keeps one flag from the end of its
 * entry until the next mouse move, so the ring is reset only after the pointer's hover has landed.
 * The quit question goes back through the panel id that matches the scene beneath it.
 */
#include "game/scenes/GInGameMenuScene.h"

#include "engine/core/CNameTable.h"
#include "engine/core/CRefPtr.h"
#include "engine/core/event/DeviceEvents.h"
#include "engine/core/event/VirtualKeys.h"
#include "engine/scene/ControlNode.h"
#include "engine/scene/NodeEvents.h"
#include "game/config/GNodeTypeIds.h"
#include "game/config/IGameServices.h"

namespace brasquel {

using namespace oskel;
using namespace scenes;

BRASQUEL_DEFINE_GAME_SCENE_CLASS(GInGameMenuScene, GameNodeTypeInGameMenuScene)

const SSceneContract& GInGameMenuScene::contract() {
    // Built once on the first call and returned by reference. Only Resume and MainMenu are named
    // here, so the Restart, Options, Help and ExitGame buttons handled below are not checked
    // through the contract.
    static const SSceneContract contract = {
        SceneFile,
        contractClass(staticClassName()),
        {{BodyNode, NodeTypeBase},
         {contractPath({BodyNode, ResumeButton}), NodeTypeButton, EContractNeed::KeyedWay},
         {contractPath({BodyNode, MainMenuButton}), NodeTypeButton, EContractNeed::Way}},
        {}};
    return contract;
}

GInGameMenuScene::GInGameMenuScene(const CCreationContext& context, BaseNode* parent,
                                   SceneManager* manager)
    : GBaseSceneNode(context, parent, manager) {
    setBackByKey(true);
}

bool GInGameMenuScene::onSceneChangeStarted(CEvent* event) {
    const bool base = GBaseSceneNode::onSceneChangeStarted(event);
    // True when the base class took the event or the change enters this scene; the base call runs
    // first either way.
    return base || entersThis(event, this);
}

bool GInGameMenuScene::onSceneChangeFinished(CEvent* event) {
    const bool base = GBaseSceneNode::onSceneChangeFinished(event);
    const bool entered = entersThis(event, this);
    // The entry ends with a move of the pointer where it rests (hovered buttons take the ring);
    // the ring goes back to the default once that move has reached the buttons. So on every
    // entry: opened over the play screen, and back on top after the options, the help or the quit
    // question (the ring stood on the button that opened them).
    if (entered) m_ringToDefault = true;
    return base || entered;
}

bool GInGameMenuScene::routeToChildren(u32 mode, CEvent* event) {
    const bool taken = GBaseSceneNode::routeToChildren(mode, event);
    // The base class routes first, so the entry's mouse move has reached the buttons before the
    // ring moves. The flag is cleared before focusing, so the reset happens once per entry.
    if (m_ringToDefault && event && event->isKindOf(EventMouseMove)) {
        m_ringToDefault = false;
        // Keeps a reference on this scene while the focus change runs.
        CRefPtr<BaseNode> self(this);
        // Nothing is focused when Scene is missing or is not a control node; the flag stays
        // cleared either way.
        if (BaseNode* body = findChildByName(CNameId(BodyNode).getId(), 1))
            if (body->isKindOf(NodeTypeControl))
                static_cast<ControlNode*>(body)->focusDefaultObject();
    }
    return taken;
}

bool GInGameMenuScene::onNodePressed(CEvent* event) {
    // The base class sees every press first. A name that matches none of the buttons returns
    // false, so the press goes on unhandled.
    if (GBaseSceneNode::onNodePressed(event)) return true;
    BaseNode* control = eventNode(event);
    if (isNamed(control, ResumeButton)) {
        goBack(0);
    } else if (isNamed(control, "RestartButton")) {
        // Restart and the main menu clear the upper layer before moving back. Resume goes back
        // with 0 and Restart with 1, while options, help and quit open as panels over this menu.
        clearUpperLayer();
        goBack(1);
    } else if (isNamed(control, "OptionsButton")) {
        openPanel(scenestack::InGameMenuOptions);
    } else if (isNamed(control, "HelpButton")) {
        openPanel(scenestack::InGameMenuHelp);
    } else if (isNamed(control, MainMenuButton)) {
        clearUpperLayer();
        goBackToType(GameNodeTypeMainMenuScene);
    } else if (isNamed(control, "ExitGameButton")) {
        openPanel(scenestack::InGameMenuQuit);
    } else {
        return false;
    }
    return true;
}

BRASQUEL_DEFINE_GAME_SCENE_CLASS(GQuitConfirmationScene, GameNodeTypeQuitConfirmationScene)

const SSceneContract& GQuitConfirmationScene::contract() {
    static const SSceneContract contract = {
        SceneFile,
        contractClass(staticClassName()),
        {{contractPath({GInGameMenuScene::BodyNode, NoButton}), NodeTypeButton,
          EContractNeed::KeyedWay},
         {contractPath({GInGameMenuScene::BodyNode, YesButton}), NodeTypeButton,
          EContractNeed::Way}},
        {}};
    return contract;
}

GQuitConfirmationScene::GQuitConfirmationScene(const CCreationContext& context, BaseNode* parent,
                                               SceneManager* manager)
    : GBaseSceneNode(context, parent, manager) {}

bool GQuitConfirmationScene::onSceneChangeStarted(CEvent* event) {
    const bool base = GBaseSceneNode::onSceneChangeStarted(event);
    return base || entersThis(event, this);
}

void GQuitConfirmationScene::stay() {
    const SceneNode* below = getPreviousScene();
    // A missing previous scene counts as the in-game case: only a main menu below selects
    // MainMenuQuit.
    goBackFromPanel(below && below->isKindOf(GameNodeTypeMainMenuScene)
                        ? scenestack::MainMenuQuit
                        : scenestack::InGameMenuQuit);
}

bool GQuitConfirmationScene::onNodePressed(CEvent* event) {
    if (GBaseSceneNode::onNodePressed(event)) return true;
    BaseNode* control = eventNode(event);
    if (isNamed(control, NoButton)) {
        stay();
    } else if (isNamed(control, YesButton)) {
        // With no game services the press is still reported as handled, and nothing else happens.
        if (IGameServices* services = IGameServices::get()) services->closeDevice();
    } else {
        return false;
    }
    return true;
}

bool GQuitConfirmationScene::onKeyUp(CEvent* event) {
    if (GBaseSceneNode::onKeyUp(event)) return true;
    // Only Escape counts as "no" here; any other key the base class did not take returns false.
    if (eventKey(event) != VirtualKeyEscape) return false;
    stay();
    return true;
}

}  // namespace brasquel
