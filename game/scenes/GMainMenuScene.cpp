/*
 * Reads the background paths file into its own GLevelPaths at construction and, on each load,
 * binds the body, the greeting text, the back button and the clip node by name, binding any node
 * of the wrong kind as null. Scene changes drive the rest. Entering the menu shows the cursor,
 * unpauses the street's sound group, starts the menu music and fills in the greeting. It then
 * either rolls the credits, when coming from the level-completed screen, or hides them. Leaving
 * snaps the credits shut and, towards the map, stops the menu cues. Once the entry has finished,
 * the start notice or the player prompt follows, and the notice's message box result continues
 * that prompt. Button presses open panels or start a game. closeScroll ends a credits roll when
 * its state finishes, when the back button is pressed or when the menu is left.
 */
#include "game/scenes/GMainMenuScene.h"

#include "engine/audio/CSoundGroupManager.h"
#include "engine/core/CLogger.h"
#include "engine/core/ICursorControl.h"
#include "engine/io/CFileSystem.h"
#include "engine/io/CTextDictionary.h"
#include "engine/io/CXmlReader.h"
#include "engine/nodes/TextNode.h"
#include "engine/profiles/CProfileManager.h"
#include "engine/properties/CPropertyData.h"
#include "engine/scene/ControlNode.h"
#include "engine/scene/ISceneHost.h"
#include "engine/scene/NodeEvents.h"
#include "engine/scene/SceneManager.h"
#include "game/config/GNodeTypeIds.h"
#include "game/config/GProfileKeys.h"
#include "game/config/GSoundCueIds.h"
#include "game/config/IGameServices.h"
#include "game/level/model/GLevelPaths.h"
#include "game/scenes/GLoadingLevelScene.h"
#include "game/scenes/GSceneMusic.h"
#include "game/scenes/GSceneSupport.h"

namespace brasquel {

using namespace oskel;
using scenes::activeProfile;
using scenes::childOf;
using scenes::sceneLeft;
using scenes::soundGroups;
using scenes::stateId;

namespace {

// The caller must pass a scene-switch event; the cast is not checked.
const SceneNode* sceneEntered(const CEvent* event) {
    return static_cast<const CEventNodeSceneSwitch*>(event)->getToScene();
}

// A switch with no target scene counts as not entering the map.
bool entersMap(const CEvent* event) {
    const SceneNode* to = sceneEntered(event);
    return to && to->isKindOf(GameNodeTypeMapScene);
}

}  // namespace

GMainMenuScene::GMainMenuScene(const CCreationContext& context, BaseNode* parent,
                               SceneManager* manager)
    : GBaseSceneNode(context, parent, manager), m_paths(makeRef<GLevelPaths>()) {
    // An empty GLevelPaths already exists before the read, so the menu always has a paths object,
    // even when nothing could be read into it.
    readPaths();
}

GMainMenuScene::~GMainMenuScene() {
    if (m_clipNode) m_clipNode->removePreReceiver(this);
}

void GMainMenuScene::readPaths() {
    IGameServices* services = IGameServices::get();
    CFileSystem* files = services ? services->getFileSystem() : nullptr;
    CXmlReader* reader = files ? files->createXmlReader(stringc(PathsFile)) : nullptr;
    if (!reader) return;  // the street stays empty
    if (!m_paths->read(reader))
        CLogger::instance().logHint("Paths file damaged", PathsFile, LogWarning);
    // The reader is dropped after a failed read as well as after a good one.
    reader->drop();
}

BRASQUEL_DEFINE_NODE_CLASS(GMainMenuScene, GameNodeTypeMainMenuScene, GBaseSceneNode)

const SSceneContract& GMainMenuScene::contract() {
    // The contract is built once, on the first call, and the same object is returned afterwards.
    static const SSceneContract contract = [] {
        using scenes::contractPath;
        const char* back = contractPath({BackgroundNode, ActiveBackgroundNode, ScrollBackButton});
        const char* clip = contractPath({BackgroundNode, ActiveBackgroundNode, ClipNode});
        SSceneContract made = {
            SceneFile,
            scenes::contractClass(staticClassName()),
            {{BodyNode, NodeTypeBase},
             {contractPath({BodyNode, WelcomeTextNode}), NodeTypeText},
             {back, NodeTypeControl},
             {clip, NodeTypeBase}},
            {{BackgroundNode,
              scenes::navigationStates({SlideAwayState, SlideBackState, NoTransitionState})},
             {BodyNode, scenes::navigationStates({SlideAwayState, SlideBackState})},
             {back, {AppearState, DisappearState}},
             {clip, {ScrollingState}}}};
        // Each of the eight buttons is required as a control below the body; NewGame and Quit are
        // marked Way, all the others Filled.
        for (const char* button :
             {NewGameButton, ChangePlayerButton, OptionsButton, AchievementsButton, CreditsButton,
              QuitButton, BalloonButton, SecondBalloonButton})
            made.nodes.push_back({contractPath({BodyNode, button}), NodeTypeControl,
                                  button == NewGameButton || button == QuitButton
                                      ? EContractNeed::Way
                                      : EContractNeed::Filled});
        return made;
    }();
    return contract;
}

void GMainMenuScene::onLoaded() {
    GBaseSceneNode::onLoaded();
    // onLoaded can run again on an already bound scene, so the old clip node stops sending to this
    // scene before m_clipNode is replaced.
    if (m_clipNode) m_clipNode->removePreReceiver(this);
    m_sceneNode = childOf(this, BodyNode);
    BaseNode* text = childOf(m_sceneNode, WelcomeTextNode);
    m_welcomeText = text && text->isKindOf(NodeTypeText) ? static_cast<TextNode*>(text) : nullptr;
    BaseNode* active = childOf(childOf(this, BackgroundNode), ActiveBackgroundNode);
    BaseNode* back = childOf(active, ScrollBackButton);
    m_backButton =
        back && back->isKindOf(NodeTypeControl) ? static_cast<ControlNode*>(back) : nullptr;
    m_clipNode = childOf(active, ClipNode);
}

void GMainMenuScene::stopMenuCues() {
    CSoundGroupManager* groups = soundGroups();
    if (!groups) return;
    const GSoundCueIds& cues = GSoundCueIds::get();
    groups->stopCue(cues.MainMenuAmbient, 0);
    groups->stopCue(cues.MainMenuCarOut, 0);
    groups->stopCue(cues.MainMenuCarTo, 0);
}

void GMainMenuScene::resumeStreetSounds(CSoundGroupManager* groups) {
    // The street's cues share the level's group, which the play screen pauses when it is left and
    // resumes only when it is entered again. The menu is entered with the level closed: what the
    // level left paused there is stopped unheard, and the group plays again for the street.
    const s32 group = LevelSoundGroup;
    // A group that is already playing is left alone, so street cues sounding on it are not cut.
    if (!groups->getGroupSettings(group).paused) return;
    groups->stopGroup(group);
    groups->setGroupPaused(false, group);
}

bool GMainMenuScene::onSceneChangeStarted(CEvent* event) {
    GBaseSceneNode::onSceneChangeStarted(event);
    if (entersThis(event, this)) {
        if (IGameServices* services = IGameServices::get()) services->releaseUnused();
        SceneManager* manager = getSceneManager();
        ISceneHost* host = manager ? manager->getHost() : nullptr;
        if (ICursorControl* cursor = host ? host->getCursorControl() : nullptr)
            cursor->setVisible(true);
        if (CSoundGroupManager* groups = soundGroups()) {
            resumeStreetSounds(groups);
            for (const CNameId& cue : menuMusicCues()) groups->playCue(cue, true, 0);
        }
        if (m_welcomeText) {
            IGameServices* services = IGameServices::get();
            CTextDictionary* dictionary = services ? services->getTextDictionary() : nullptr;
            // The greeting is only rewritten when the services offer a dictionary; otherwise it
            // keeps whatever text it had.
            if (dictionary)
                scenes::setTextWithName(m_welcomeText, WelcomeKey, scenes::activePlayerName());
        }
        const SceneNode* from = sceneLeft(event);
        // Coming from the level-completed screen, the body is hidden and moved ScrollShift (1024)
        // along X, the clip node starts Scrolling and the back button appears enabled. Any other
        // entry hides the clip node and disables the back button, so an earlier roll never shows
        // again.
        if (from && from->isKindOf(GameNodeTypeLevelCompletedScene)) {
            if (m_sceneNode) {
                m_sceneNode->setVisible(false);
                m_sceneNode->setPosition(vector3df(ScrollShift, 0.0f, 0.0f));
            }
            if (m_clipNode) {
                m_clipNode->removePreReceiver(this);  // heard once
                m_clipNode->addPreReceiver(this);
                m_clipNode->setVisible(true);
                m_clipNode->setState(stateId(ScrollingState));
            }
            if (m_backButton) {
                m_backButton->setEnabled(true);
                m_backButton->setVisible(true);
                m_backButton->playState(stateId(AppearState));
            }
        } else {
            if (m_clipNode) m_clipNode->setVisible(false);
            if (m_backButton) {
                m_backButton->setEnabled(false);
                m_backButton->setVisible(false);
            }
        }
        return true;
    }
    if (leavesThis(event, this)) {
        // Leaving always snaps the menu back without transitions, so the next entry starts from
        // the normal layout whether or not the credits were rolling.
        closeScroll(true);
        // The menu cues are stopped here and again when the change finishes, but only when the
        // next scene is a map.
        if (entersMap(event)) stopMenuCues();
        return true;
    }
    return false;
}

bool GMainMenuScene::onSceneChangeFinished(CEvent* event) {
    GBaseSceneNode::onSceneChangeFinished(event);
    if (entersThis(event, this)) {
        // The player is asked for at once only when no start notice opened; otherwise
        // onMessageBoxResult asks once the box is closed.
        if (!tellStartNotice()) askForPlayer();
        return true;
    }
    if (leavesThis(event, this)) {
        if (entersMap(event)) stopMenuCues();
        return true;
    }
    return false;
}

bool GMainMenuScene::onUpdate(u32 periodMs) {
    GBaseSceneNode::onUpdate(periodMs);
    // Whether a save failure was told is ignored; the update reports true every time.
    static_cast<void>(tellSaveFailure());
    return true;
}

bool GMainMenuScene::tellStartNotice() {
    IGameServices* services = IGameServices::get();
    // Nothing is shown without services or when takeStartNotice declines. Even after a notice is
    // taken, a storage state other than the two failure cases shows nothing.
    if (!services || !services->takeStartNotice()) return false;
    const char* text = nullptr;
    switch (CProfileManager::instance().getStorage()) {
        case ProfileStorageNoFolder:
            text = NoDataFolderText;
            break;
        case ProfileStorageReadOnly:
            text = ReadOnlyFolderText;
            break;
        default:
            return false;
    }
    CLogger::instance().logHint("The player is told that progress cannot be saved", text,
                                LogInformation);
    // When showNotice opens no box, the flag stays false and the result is false, so the caller
    // asks for the player straight away.
    m_tellingStartNotice = showNotice(scenes::dictionaryText(text, stringw())) != nullptr;
    return m_tellingStartNotice;
}

void GMainMenuScene::askForPlayer() {
    // With a profile already active, no panel opens.
    if (activeProfile()) return;
    // The name entry opens over the player selection, both over the menu; a selection that
    // cannot open has told the player so, and the menu stays.
    if (openPanel(scenestack::MainMenuSelectPlayerAtStart))
        openPanel(scenestack::SelectPlayerInputName);
}

bool GMainMenuScene::onMessageBoxResult(CEvent* event) {
    GBaseSceneNode::onMessageBoxResult(event);
    // Only the start notice's box is handled here; any other result returns false after the base
    // has seen it.
    if (!m_tellingStartNotice) return false;
    m_tellingStartNotice = false;
    askForPlayer();
    return true;
}

bool GMainMenuScene::onStateFinished(CEvent* event) {
    auto* finished = static_cast<CEventNodeStateFinished*>(event);
    // The clip node finishing Scrolling means the credits have rolled to their end, and the menu
    // comes back with its transitions.
    if (m_clipNode && finished->getNode() == m_clipNode &&
        finished->getStateId() == stateId(ScrollingState)) {
        closeScroll(false);
        return true;
    }
    return GBaseSceneNode::onStateFinished(event);
}

bool GMainMenuScene::onNodeHovered(CEvent* event) { return GBaseSceneNode::onNodeHovered(event); }

void GMainMenuScene::startNewGame() {
    CProfile* profile = activeProfile();
    if (!profile) return;
    const s32 index = profile->getPropertyIndex(ProfileKeyMaxUnlockedLevelIndex);
    // A missing key counts as -1, just like a stored -1. A profile without the key therefore gets
    // level index 0 and goes through the loading screen into "level1", while any other stored
    // value, such as 3, leads to the map.
    const s32 maxUnlocked =
        index < 0 ? -1
                  : unboxPropertyInt(profile->getProperty(ProfileKeyMaxUnlockedLevelIndex).get());
    const s32 from = transitionStates().NavFrom;
    const s32 to = transitionStates().NavTo;
    if (maxUnlocked == -1) {
        profile->setInt(ProfileKeyLevelIndex, 0);
        SceneNode* loading = switchToSceneFile(LoadingLevelFile, false, from, to);
        // When the switch yields no loading-level scene, no level name is set.
        if (GLoadingLevelScene* screen = asLoadingLevelScene(loading))
            screen->setLevelName(FirstLevelName);
        return;
    }
    switchToSceneFile(MapFile, false, from, to);
}

bool GMainMenuScene::onNodePressed(CEvent* event) {
    // The base handles the press first; the menu's own buttons are only looked at when the base
    // declines.
    if (GBaseSceneNode::onNodePressed(event)) return true;
    BaseNode* control = static_cast<CEventNodeOneNode*>(event)->getNode();
    if (!control) return false;
    const stringc& name = control->getNodeName();
    if (name == QuitButton) {
        openPanel(scenestack::MainMenuQuit);
    } else if (name == ChangePlayerButton) {
        openPanel(scenestack::MainMenuSelectPlayer);
    } else if (name == NewGameButton) {
        startNewGame();
    } else if (name == CreditsButton) {
        openPanel(scenestack::MainMenuCredits);
    } else if (name == OptionsButton) {
        openPanel(scenestack::MainMenuOptions);
    } else if (name == AchievementsButton) {
        openPanel(scenestack::MainMenuAchievements);
    } else if (name == BalloonButton || name == SecondBalloonButton) {
        // nothing more than the base's press
    } else if (name == ScrollBackButton) {
        closeScroll(false);
    } else {
        // Presses on nodes with any other name are left unhandled.
        return false;
    }
    return true;
}

void GMainMenuScene::closeScroll(bool immediately) {
    // The scene holds a reference to itself for the whole call.
    CRefPtr<BaseNode> self(this);
    if (m_sceneNode) {
        m_sceneNode->setVisible(true);
        m_sceneNode->playState(stateId(SlideBackState), nullptr, -1);
        if (immediately) {
            m_sceneNode->stopAllStates(true);
            // Every state stopped to its end leaves its last values, in the order the states
            // are kept: the slide back in, once more, has the last word on where the part stands.
            m_sceneNode->stopState(stateId(SlideBackState), true);
        }
    }
    if (m_clipNode) {
        m_clipNode->removePreReceiver(this);
        m_clipNode->setVisible(false);
        // The children are copied into owning references first, so the loop walks a fixed list
        // even if stopping a state changes the clip node's children.
        std::vector<CRefPtr<BaseNode>> children(m_clipNode->getChildren().begin(),
                                                m_clipNode->getChildren().end());
        for (const CRefPtr<BaseNode>& child : children) child->stopAllStates(false);
    }
    if (m_backButton) {
        m_backButton->setEnabled(false);
        m_backButton->playState(stateId(DisappearState));
        // With immediately set, the back button's Disappear is stopped at once instead of playing
        // out.
        if (immediately) m_backButton->stopAllStates(true);
    }
}

}  // namespace brasquel
