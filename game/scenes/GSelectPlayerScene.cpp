/*
 * Two scenes manage the player profiles kept by the profile manager singleton. The select-player
 * scene binds its list and buttons when loaded, refills the list each time it is entered, and
 * enables its buttons from the profile count. OK, Enter or Escape makes the selected profile
 * active and returns to the main menu; New opens the name entry panel; Delete asks a yes/no
 * question whose answer comes back through onMessageBoxResult. The name entry scene starts empty
 * on each entry, enables OK only for an acceptable name, adds the profile and goes back. Each
 * change saves every profile, and a failed save is told from the select scene's update.
 */
#include "game/scenes/GSelectPlayerScene.h"

#include <algorithm>

#include "engine/core/CLogger.h"
#include "engine/core/event/VirtualKeys.h"
#include "engine/nodes/EditNode.h"
#include "engine/nodes/ListNode.h"
#include "engine/profiles/CProfileManager.h"
#include "engine/scene/NodeEvents.h"
#include "engine/scene/SceneManager.h"
#include "game/config/GAchievementsProgress.h"
#include "game/config/GNodeTypeIds.h"
#include "game/config/GProfileKeys.h"
#include "game/config/IGameServices.h"
#include "game/scenes/GSceneSupport.h"

namespace brasquel {

using namespace oskel;
using namespace scenes;

namespace {

CProfileManager& profiles() { return CProfileManager::instance(); }

// Tolerates a null control, so a button the scene file lacks (bound as null in onLoaded) is simply
// skipped.
void enable(ControlNode* control, bool on) {
    if (control) control->setEnabled(on);
}

}  // namespace

BRASQUEL_DEFINE_GAME_SCENE_CLASS(GSelectPlayerScene, GameNodeTypeSelectPlayerScene)

const SSceneContract& GSelectPlayerScene::contract() {
    // Built once, on the first call, and shared by every later call. OK needs KeyedWay and New
    // needs Way; Delete is required only as a control.
    static const SSceneContract contract = [] {
        using scenes::contractPath;
        return SSceneContract{
            SceneFile,
            scenes::contractClass(staticClassName()),
            {{BodyNode, NodeTypeBase},
             {contractPath({BodyNode, PlayersListNode}), NodeTypeList},
             {contractPath({BodyNode, OkButton}), NodeTypeControl, EContractNeed::KeyedWay},
             {contractPath({BodyNode, NewPlayerButton}), NodeTypeControl, EContractNeed::Way},
             {contractPath({BodyNode, DeletePlayerButton}), NodeTypeControl}},
            {}};
    }();
    return contract;
}

GSelectPlayerScene::GSelectPlayerScene(const CCreationContext& context, BaseNode* parent,
                                       SceneManager* manager)
    : GBaseSceneNode(context, parent, manager) {}

void GSelectPlayerScene::onLoaded() {
    GBaseSceneNode::onLoaded();
    // childOf gives none for a null parent, so a missing body leaves every member below null
    // rather than failing.
    BaseNode* scene = childOf(this, BodyNode);
    BaseNode* list = childOf(scene, PlayersListNode);
    // There is no list helper among the kind lookups, so the kind is checked here before the cast.
    m_playersList = list && list->isKindOf(NodeTypeList) ? static_cast<ListNode*>(list) : nullptr;
    m_okButton = controlChildOf(scene, OkButton);
    m_newPlayerButton = controlChildOf(scene, NewPlayerButton);
    m_deletePlayerButton = controlChildOf(scene, DeletePlayerButton);
}

void GSelectPlayerScene::fillPlayersList(bool markActive) {
    // Without a bound list nothing is filled and nothing is selected.
    if (!m_playersList) return;
    const u32 count = profiles().getProfileCount();
    m_playersList->setItemsCount(count);
    CProfile* active = profiles().getActiveProfile();
    // A name too long for its line (thousands of characters read from a profile) is shown cut,
    // as the greeting shows it; the profile keeps the whole name.
    TextNode* line = m_playersList->getElementTemplateText(0);
    for (u32 i = 0; i < count; ++i) {
        CProfile* profile = profiles().getProfile(static_cast<s32>(i));
        // A null profile still takes its slot, with an empty line, so list indices stay equal to
        // profile indices.
        m_playersList->setItemText(static_cast<s32>(i), 0,
                                   profile ? nameInside(line, profile->getName()) : stringw());
        // Only the forward entry marks the active profile; a back entry keeps the list's selection
        // or picks one itself.
        if (markActive && profile && profile == active)
            m_playersList->setSelectedItem(static_cast<s32>(i), true);
    }
    m_playersList->refreshElements();
}

// OK and Delete need at least one profile; New needs fewer than MaxPlayers, so with 10 profiles
// New is disabled.
void GSelectPlayerScene::enableButtons() {
    const u32 count = profiles().getProfileCount();
    enable(m_okButton, count > 0);
    enable(m_newPlayerButton, count < MaxPlayers);
    enable(m_deletePlayerButton, count > 0);
}

bool GSelectPlayerScene::onSceneChangeStarted(CEvent* event) {
    // The base handler always runs first; its result is returned only for events that neither
    // leave nor enter this scene.
    const bool base = GBaseSceneNode::onSceneChangeStarted(event);
    const u32 count = profiles().getProfileCount();
    if (leavesThis(event, this)) {
        // Remembered on leaving, so the back entry can tell whether the name entry added a player.
        m_knownPlayerCount = count;
        return true;
    }
    if (!entersThis(event, this)) return base;
    if (!isForwardSwitch(event)) {
        fillPlayersList(false);
        if (m_playersList) {
            // A changed, nonzero count selects the last item: for example, known 3 and now 4
            // selects index 3. An unchanged count keeps the current selection.
            if (count != m_knownPlayerCount && count != 0) {
                m_playersList->setSelectedItem(static_cast<s32>(count) - 1, true);
                m_playersList->refreshElements();
            }
            m_playersList->setFocused(true);
        }
    } else {
        fillPlayersList(true);
        // A forward entry resets the known count, so coming back without a change selects nothing
        // new.
        m_knownPlayerCount = count;
    }
    enableButtons();
    return true;
}

void GSelectPlayerScene::choosePlayer() {
    // Without a list index 0 is used; with one, whatever the list reports as selected is passed on
    // unchecked.
    const s32 index = m_playersList ? m_playersList->getSelectedItem() : 0;
    profiles().setActiveProfile(index);
    CProfile* active = profiles().getActiveProfile();
    // When no profile becomes active, nothing is saved and the scene stays.
    if (!active) return;
    // The result is ignored: a failure waits and is told by onUpdate, and the choice goes ahead
    // either way.
    static_cast<void>(scenes::saveUserProfiles());
    IGameServices* services = IGameServices::get();
    if (services) services->applySoundSettings();
    if (GAchievementsProgress* progress = services ? services->getAchievementsProgress() : nullptr)
        progress->load(active->getString(ProfileKeyAchievementsProgress));
    // Leaves through the main menu's select-player panel entry.
    goBackFromPanel(scenestack::MainMenuSelectPlayer);
}

void GSelectPlayerScene::deleteSelectedPlayer() {
    const s32 index = m_playersList ? m_playersList->getSelectedItem() : 0;
    // A missing selection (negative) or a stale index does nothing.
    if (index < 0 || index >= static_cast<s32>(profiles().getProfileCount())) return;
    profiles().removeProfile(index);
    static_cast<void>(scenes::saveUserProfiles());
    fillPlayersList(false);
    const u32 count = profiles().getProfileCount();
    if (count > 0) {
        if (m_playersList) {
            // Keeps the same position, or the last one when the end was removed: deleting index 4
            // of 5 leaves 4 profiles and selects min(4, 3) = 3.
            m_playersList->setSelectedItem(std::min(index, static_cast<s32>(count) - 1), true);
            m_playersList->refreshElements();
        }
    } else {
        // With no players left OK is disabled; while any remain, it keeps the enabled state it
        // already had.
        enable(m_okButton, false);
    }
    enable(m_newPlayerButton, count < MaxPlayers);
    enable(m_deletePlayerButton, count > 0);
}

bool GSelectPlayerScene::onNodePressed(CEvent* event) {
    // A press the base class handles is not looked at here.
    if (GBaseSceneNode::onNodePressed(event)) return true;
    BaseNode* control = eventNode(event);
    if (isNamed(control, OkButton)) {
        choosePlayer();
    } else if (isNamed(control, NewPlayerButton)) {
        openPanel(scenestack::SelectPlayerInputName);
    } else if (isNamed(control, DeletePlayerButton)) {
        // While the screen slides in or out no question can show: the press asks nothing.
        SceneManager* manager = getSceneManager();
        // The press is still consumed, so no other handler acts on it.
        if (manager && manager->isInTransition(this)) return true;
        array<stringw> captions;
        // Yes is pushed first, so it is button 0 in onMessageBoxResult.
        captions.push_back(stringw(L"%Yes%"));
        captions.push_back(stringw(L"%No%"));
        // A box that cannot be shown is only logged; the press still counts as handled.
        if (!showMessageBox(stateId(MessageBoxTemplate), captions, stringw(),
                            stringw(L"%SelectPlayer_WantDelete%")))
            CLogger::instance().logHint("Unable to show the message box", MessageBoxTemplate,
                                        LogWarning);
    } else {
        return false;
    }
    return true;
}

bool GSelectPlayerScene::onKeyUp(CEvent* event) {
    if (GBaseSceneNode::onKeyUp(event)) return true;
    const u32 key = eventKey(event);
    // Escape does not cancel here: both keys choose the selected player.
    if (key != VirtualKeyEscape && key != VirtualKeyEnter) return false;
    choosePlayer();
    return true;
}

bool GSelectPlayerScene::onMessageBoxResult(CEvent* event) {
    if (GBaseSceneNode::onMessageBoxResult(event)) return true;
    // Only button 0 (Yes) deletes; every other result is consumed without action.
    if (static_cast<CEventNodeMessageBoxResult*>(event)->getButton() == 0) deleteSelectedPlayer();
    return true;
}

bool GSelectPlayerScene::onUpdate(u32 periodMs) {
    GBaseSceneNode::onUpdate(periodMs);
    // Runs each frame, so a failure from any save made while this scene updates is told promptly.
    static_cast<void>(tellSaveFailure());
    return true;
}

BRASQUEL_DEFINE_GAME_SCENE_CLASS(GSelectPlayerInputNameScene,
                                 GameNodeTypeSelectPlayerInputNameScene)

const SSceneContract& GSelectPlayerInputNameScene::contract() {
    // Reuses the select scene's node names; the edit must be an edit node, and OK and Cancel both
    // carry KeyedWay.
    static const SSceneContract contract = [] {
        using scenes::contractPath;
        using Names = GSelectPlayerScene;
        return SSceneContract{Names::InputNameFile,
                              scenes::contractClass(staticClassName()),
                              {{Names::BodyNode, NodeTypeBase},
                               {contractPath({Names::BodyNode, Names::NameEditNode}), NodeTypeEdit},
                               {contractPath({Names::BodyNode, Names::OkButton}), NodeTypeControl,
                                EContractNeed::KeyedWay},
                               {contractPath({Names::BodyNode, Names::CancelButton}),
                                NodeTypeControl, EContractNeed::KeyedWay}},
                              {}};
    }();
    return contract;
}

GSelectPlayerInputNameScene::GSelectPlayerInputNameScene(const CCreationContext& context,
                                                         BaseNode* parent, SceneManager* manager)
    : GBaseSceneNode(context, parent, manager) {}

void GSelectPlayerInputNameScene::onLoaded() {
    GBaseSceneNode::onLoaded();
    using Names = GSelectPlayerScene;
    BaseNode* scene = childOf(this, Names::BodyNode);
    BaseNode* edit = childOf(scene, Names::NameEditNode);
    // Checked by kind before the cast; a node of another kind leaves the edit unbound.
    m_nameEdit = edit && edit->isKindOf(NodeTypeEdit) ? static_cast<EditNode*>(edit) : nullptr;
    m_okButton = controlChildOf(scene, Names::OkButton);
}

bool GSelectPlayerInputNameScene::isValidName(const stringw& name) {
    // The empty name is refused before the profiles are scanned.
    if (name.empty()) return false;
    const u32 count = profiles().getProfileCount();
    for (u32 i = 0; i < count; ++i) {
        CProfile* profile = profiles().getProfile(static_cast<s32>(i));
        // Every profile is compared with ==; a null profile is skipped.
        if (profile && profile->getName() == name) return false;
    }
    return true;
}

bool GSelectPlayerInputNameScene::onSceneChangeStarted(CEvent* event) {
    GBaseSceneNode::onSceneChangeStarted(event);
    // Events that do not enter this scene give false whatever the base returned.
    if (!entersThis(event, this)) return false;
    // Each entry starts with an empty name, and OK stays disabled until an edit makes the name
    // acceptable.
    if (m_nameEdit) m_nameEdit->setText(stringw());
    enable(m_okButton, false);
    return true;
}

bool GSelectPlayerInputNameScene::onValueChanged(CEvent* event) {
    GBaseSceneNode::onValueChanged(event);
    // Re-checked after each change; without an edit node OK stays disabled.
    enable(m_okButton, m_nameEdit && isValidName(m_nameEdit->getText()));
    return false;
}

void GSelectPlayerInputNameScene::createPlayer() {
    if (!m_nameEdit) return;
    // A refused add leaves the panel open with its text as it was.
    if (!profiles().addProfile(m_nameEdit->getText())) return;  // the name is taken
    static_cast<void>(scenes::saveUserProfiles());
    // Goes back to the select scene, whose back entry sees the count change and selects the last
    // item.
    goBack(0);
}

bool GSelectPlayerInputNameScene::onNodePressed(CEvent* event) {
    if (GBaseSceneNode::onNodePressed(event)) return true;
    BaseNode* control = eventNode(event);
    if (isNamed(control, GSelectPlayerScene::OkButton)) {
        createPlayer();
    } else if (isNamed(control, GSelectPlayerScene::CancelButton)) {
        goBack(0);
    } else {
        return false;
    }
    return true;
}

bool GSelectPlayerInputNameScene::onKeyUp(CEvent* event) {
    if (GBaseSceneNode::onKeyUp(event)) return true;
    const u32 key = eventKey(event);
    // Escape acts as Cancel.
    if (key == VirtualKeyEscape) {
        goBack(0);
        return true;
    }
    if (key == VirtualKeyEnter) {
        // As the OK button would: while it takes a press, or without one, while the name would
        // let it.
        const bool ok =
            m_okButton ? m_okButton->isEnabled() : m_nameEdit && isValidName(m_nameEdit->getText());
        // Enter is consumed even when the name is refused.
        if (ok) createPlayer();
        return true;
    }
    return false;
}

}  // namespace brasquel
