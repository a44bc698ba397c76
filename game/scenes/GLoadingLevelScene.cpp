/*
 * Loads a level behind a progress bar, running at most one stage per update, then switches to
 * whatever runs it. On entry the level sound group is stopped and the stages restart. The level
 * scene is read from the level's folder and then identified: a mini-game gets its configuration
 * and is switched to directly, while a level needs the game play screen read, the level loaded
 * into it and a switch to that screen. A failing stage shows a notice when it can and goes back
 * once that notice is answered; otherwise it goes back at once.
 */
#include "game/scenes/GLoadingLevelScene.h"

#include "engine/audio/CSoundGroupManager.h"
#include "engine/content/IContentManager.h"
#include "engine/core/CLogger.h"
#include "engine/core/StringUtils.h"
#include "engine/io/CXmlReader.h"
#include "game/config/GNodeTypeIds.h"
#include "game/config/IGameServices.h"
#include "game/level/IGameLevelInfo.h"
#include "game/scenes/GSceneSupport.h"
#include "game/scenes/IGamePlayScreen.h"
#include "game/scenes/IMiniGame.h"

namespace brasquel {

using namespace oskel;

namespace {

void logFailure(const char* text, const stringc& hint) {
    CLogger::instance().logHint(text, hint.c_str(), LogError);
}

IGamePlayScreen* playScreenOf(SceneNode* scene) { return IGamePlayScreen::of(scene); }

IMiniGame* miniGameOf(SceneNode* scene) { return IMiniGame::of(scene); }

// A level's world: of the level scene's kind and answering what the panels read of a level.
bool isLevelScene(SceneNode* scene) { return IGameLevelInfo::of(scene) != nullptr; }

}  // namespace

GLoadingLevelScene* asLoadingLevelScene(BaseNode* node) {
    return node && node->isKindOf(GameNodeTypeLoadingLevelScene)
               ? static_cast<GLoadingLevelScene*>(node)
               : nullptr;
}

GLoadingLevelScene::GLoadingLevelScene(const CCreationContext& context, BaseNode* parent,
                                       SceneManager* manager)
    : GBaseSceneNode(context, parent, manager) {}

GLoadingLevelScene::~GLoadingLevelScene() {
    m_levelScene = nullptr;
    m_gamePlayScene = nullptr;
}

BRASQUEL_DEFINE_NODE_CLASS(GLoadingLevelScene, GameNodeTypeLoadingLevelScene, GBaseSceneNode)

const SSceneContract& GLoadingLevelScene::contract() {
    static const SSceneContract contract = {
        SceneFile,
        scenes::contractClass(staticClassName()),
        {{BodyNode, NodeTypeBase},
         {scenes::contractPath({BodyNode, ProgressBackgroundNode}), NodeTypeBase},
         {scenes::contractPath({BodyNode, ProgressBarNode}), NodeTypeBase}},
        {{BodyNode, scenes::navigationStates({FromComicState})}}};
    return contract;
}

void GLoadingLevelScene::onLoaded() {
    GBaseSceneNode::onLoaded();
    // Without a body both progress nodes stay null; updateProgressBar still moves its value but
    // draws nothing.
    BaseNode* body = findChildByName(BodyNode, 1);
    m_progressBg = body ? body->findChildByName(ProgressBackgroundNode, 1) : nullptr;
    m_progressBar = body ? body->findChildByName(ProgressBarNode, 1) : nullptr;
}

// Builds LevelsFolder, then the level name, then a slash. loadLevelScene appends the scene file to
// it, and startLevel and the mini-game's configuration read from it.
stringc GLoadingLevelScene::getLevelFolder() const {
    stringc folder(LevelsFolder);
    folder += m_levelName;
    folder += "/";
    return folder;
}

bool GLoadingLevelScene::onSceneChangeStarted(CEvent* event) {
    GBaseSceneNode::onSceneChangeStarted(event);
    // The shown value is not reset here, so a bar left at 100 by an earlier load drops to 0
    // through the clamp in updateProgressBar. A change that does not enter this scene reports
    // whether it leaves it.
    if (entersThis(event, this)) {
        IGameServices* services = IGameServices::get();
        if (CSoundGroupManager* groups = services ? services->getSoundGroupManager() : nullptr)
            groups->stopGroup(LevelSoundGroup);
        m_targetProgress = 0.0f;
        m_loadStep = LoadWait;
        m_refusedRecords = stringc();
        updateProgressBar();
        return true;
    }
    return leavesThis(event, this);
}

void GLoadingLevelScene::updateProgressBar() {
    // A zero step moves nothing. Otherwise the shown value climbs one step per call and is clamped
    // at the target, so a value above the target (100 against a new 0) falls to it at once.
    if (m_progressStep == 0.0f || m_shownProgress == m_targetProgress) return;
    m_shownProgress += m_progressStep;
    if (m_shownProgress > m_targetProgress) m_shownProgress = m_targetProgress;
    if (!m_progressBg || !m_progressBar) return;
    const vector3df& full = m_progressBg->getBounds();
    m_progressBar->setBounds(full.X * m_shownProgress / m_progressStep, full.Y);
    m_progressBar->updateAbsoluteTransform();
}

bool GLoadingLevelScene::onUpdate(u32 periodMs) {
    GBaseSceneNode::onUpdate(periodMs);
    // switchTo and goBack below can release this scene; this local reference keeps it alive until
    // the update returns.
    CRefPtr<BaseNode> self(this);  // a switch may let go of this scene
    // The targets run 10 after StartDelayMs and 50 once the scene file is read. Then comes 60 for
    // a level or 100 for a switched mini-game, 80 once the play screen is read, and 100 when the
    // level starts. A failing stage returns failLoading's false and skips the bar update.
    switch (m_loadStep) {
        case LoadWait:
            if (getElapsedTime() > StartDelayMs) {
                m_targetProgress = 10.0f;
                m_loadStep = LoadLevel;
            }
            break;
        case LoadLevel:
            if (!loadLevelScene()) return failLoading();
            m_targetProgress = 50.0f;
            m_loadStep = LoadIdentify;
            break;
        case LoadIdentify: {
            bool switched = false;
            if (!identifyLevelScene(switched)) return failLoading();
            if (switched) {
                m_targetProgress = 100.0f;
                m_loadStep = LoadIdle;
            } else {
                m_targetProgress = 60.0f;
                m_loadStep = LoadPlayScreen;
            }
            break;
        }
        case LoadPlayScreen:
            if (!loadGamePlayScene()) return failLoading();
            m_targetProgress = 80.0f;
            m_loadStep = LoadStart;
            break;
        case LoadStart:
            if (!startLevel()) return failLoading();
            break;
        default:
            break;
    }
    updateProgressBar();
    return true;
}

bool GLoadingLevelScene::failLoading() {
    m_loadStep = LoadIdle;
    // A level that silently does not open reads as a crash: the player is told first.
    const stringw notice =
        m_refusedRecords.empty()
            ? scenes::dictionaryText(DamagedLevelText, stringw())
            : scenes::dictionaryText(RefusedRecordsText, widenLatin1(m_refusedRecords));
    // When the notice shows, going back waits for onMessageBoxResult and false is returned now.
    // When it cannot show, the scene goes back at once.
    if (showNotice(notice)) {
        m_tellingFailure = true;
        return false;
    }
    return goBackFromLoading();
}

bool GLoadingLevelScene::onMessageBoxResult(CEvent* event) {
    GBaseSceneNode::onMessageBoxResult(event);
    // Only the answer to the failure notice is handled. The flag is cleared first, so a later
    // result cannot go back a second time.
    if (!m_tellingFailure) return false;
    m_tellingFailure = false;
    CRefPtr<BaseNode> self(this);  // the going back lets go of this scene
    goBackFromLoading();
    return true;
}

bool GLoadingLevelScene::goBackFromLoading() {
    // Going idle first stops any further stage. The result of goBack is dropped and false is
    // returned, which onUpdate passes on.
    m_loadStep = LoadIdle;
    static_cast<void>(goBack(0, transitionStates().NavBackFrom, transitionStates().NavBackTo));
    return false;
}

bool GLoadingLevelScene::loadLevelScene() {
    if (m_levelName.empty()) return false;
    const stringc folder = getLevelFolder();
    stringc path = folder;
    path += LevelSceneFile;
    IContentManager* content = getContentManager();
    CResource* loaded =
        content ? content->getContentByPath(TypeCodeSceneNode, path, true) : nullptr;
    SceneNode* scene = loaded && loaded->getTypeCode() == TypeCodeSceneNode
                           ? asSceneNode(static_cast<BaseNode*>(loaded))
                           : nullptr;
    // A resource that is not a scene node is dropped before failing. On success the handed-out
    // reference is adopted with fromRaw rather than dropped. An empty level name fails above
    // without a log entry.
    if (!scene) {
        if (loaded) loaded->drop();
        logFailure("Unable to load level scene", folder);
        return false;
    }
    m_levelScene = CRefPtr<SceneNode>::fromRaw(scene);
    return true;
}

bool GLoadingLevelScene::identifyLevelScene(bool& switched) {
    switched = false;
    if (!m_levelScene) return false;
    // A level goes on to the play screen stage with switched left false.
    if (isLevelScene(m_levelScene.get())) return true;
    if (IMiniGame* miniGame = miniGameOf(m_levelScene.get())) {
        // The configuration result is ignored. The member is cleared before the switch, so the
        // loader no longer holds the mini-game, and a refused switch counts as a load failure.
        static_cast<void>(miniGame->loadConfiguration(getLevelFolder()));
        CRefPtr<SceneNode> game = m_levelScene;
        m_levelScene = nullptr;
        const bool done =
            switchTo(game.get(), true, transitionStates().NavFrom, transitionStates().NavTo);
        switched = done;
        return done;
    }
    logFailure("Unable to identify level scene", getLevelFolder());
    return false;
}

bool GLoadingLevelScene::loadGamePlayScene() {
    IContentManager* content = getContentManager();
    CResource* loaded =
        content ? content->getContentByPath(TypeCodeSceneNode, stringc(GamePlayFile), true)
                : nullptr;
    if (!loaded) {
        CLogger::instance().log("Unable to load GamePlayScene.oscn", LogError);
        return false;
    }
    SceneNode* scene = loaded->getTypeCode() == TypeCodeSceneNode
                           ? asSceneNode(static_cast<BaseNode*>(loaded))
                           : nullptr;
    // A resource of the wrong type, or a scene that is not a play screen, is dropped and logged.
    if (!playScreenOf(scene)) {
        loaded->drop();
        CLogger::instance().log("Unable to identify GamePlayScene.oscn", LogError);
        return false;
    }
    m_gamePlayScene = CRefPtr<SceneNode>::fromRaw(scene);
    return true;
}

bool GLoadingLevelScene::startLevel() {
    IGamePlayScreen* screen = playScreenOf(m_gamePlayScene.get());
    // Without the play screen or a level scene that answers the level info, this returns false
    // before anything is released.
    if (!screen || !m_levelScene || !isLevelScene(m_levelScene.get())) return false;
    const bool loaded = screen->loadLevel(getLevelFolder(), m_levelScene.get());
    // Refused records are kept only on failure, for the notice in failLoading. The switch happens
    // only after a successful load, and its result is ignored.
    m_refusedRecords = loaded ? stringc() : screen->getRefusedRecords();
    if (loaded)
        static_cast<void>(switchTo(m_gamePlayScene.get(), false, transitionStates().NavFrom,
                                   transitionStates().NavTo));
    // Both references are let go whether or not the level loaded, and the target and idle step
    // below are set either way.
    m_levelScene = nullptr;
    m_gamePlayScene = nullptr;
    // The level's files are read: the text memory kept for more goes back.
    CXmlReader::releaseKeptText();
    m_targetProgress = 100.0f;
    m_loadStep = LoadIdle;
    return loaded;
}

}  // namespace brasquel
