#include "game/play/GGamePlayScene.h"

#include <cmath>
#include <string>

#include "engine/audio/CSoundGroupManager.h"
#include "engine/content/CResource.h"
#include "engine/content/IContentManager.h"
#include "engine/core/CLogger.h"
#include "engine/core/ICursorControl.h"
#include "engine/core/StringUtils.h"
#include "engine/core/event/DeviceEvents.h"
#include "engine/core/event/VirtualKeys.h"
#include "engine/io/CFileSystem.h"
#include "engine/io/CTextDictionary.h"
#include "engine/io/CXmlReader.h"
#include "engine/nodes/ListNode.h"
#include "engine/nodes/TabSceneNode.h"
#include "engine/nodes/TextNode.h"
#include "engine/profiles/CProfileManager.h"
#include "engine/scene/ControlNode.h"
#include "engine/scene/NodeEvents.h"
#include "engine/scene/SceneContract.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateCollectionNode.h"
#include "game/config/GAchievementsProgress.h"
#include "game/config/GNodeTypeIds.h"
#include "game/config/GNumbers.h"
#include "game/config/GProfileKeys.h"
#include "game/config/GSoundCueIds.h"
#include "game/config/IGameServices.h"
#include "game/config/LevelScores.h"
#include "game/level/GBuildingNode.h"
#include "game/level/GGameLevelScene.h"
#include "game/level/model/GBuildingsConfiguration.h"
#include "game/level/model/GGameEvents.h"
#include "game/level/model/GLevelConfiguration.h"
#include "game/level/model/GLevelPaths.h"
#include "game/level/model/GLevelUpgrades.h"
#include "game/level/model/GSharedTables.h"
#include "game/play/GPlayOffers.h"
#include "game/play/GPlayScreenNames.h"
#include "game/play/parts/GPlayBinding.h"
#include "game/play/parts/GPlayBuildMenus.h"
#include "game/play/parts/GPlayEnd.h"
#include "game/play/parts/GPlayGoals.h"
#include "game/play/parts/GPlayHud.h"
#include "game/play/parts/GPlayInfo.h"
#include "game/play/parts/GPlayLotPanels.h"
#include "game/play/parts/GPlayOfferTabs.h"
#include "game/play/parts/IPlayContext.h"
#include "game/scenes/GLevelCompletedScene.h"
#include "game/scenes/GLevelObjectivesScene.h"
#include "game/scenes/GLoadingLevelScene.h"
#include "game/scenes/GSceneSupport.h"
#include "game/scenes/ITutorial.h"

namespace brasquel {

using namespace oskel;

namespace {

// The template of the window that shows the level's objective hints.
constexpr const char* HintWindowTemplate = playnames::ObjectiveHintTemplate;
// The scene time after which the level's music starts, and the time left at which the
// clock's alarm sounds (milliseconds).
constexpr u32 MusicDelayMs = 2000;
constexpr s32 AlarmLeadMs = 15000;
// How long the hint window shows a hint, and the pause after it closes (milliseconds).
constexpr s32 HintShowMs = 10000;
constexpr s32 HintPauseMs = 30000;
// Levels up to this number never show the hint window.
constexpr s32 LastLevelWithoutHints = 2;
// What the developer keys add, and the length of the weather they ask for.
constexpr f32 DeveloperMoneyStep = 100000.0f;
constexpr f32 DeveloperMaterialsStep = 1000.0f;
constexpr s32 DeveloperWeatherMs = 30000;
// The achievement counters a newly built building counts toward.
constexpr u32 BuiltCounters[3] = {GAchievementsProgress::FirstBuildsFew,
                                  GAchievementsProgress::FirstBuildsMore,
                                  GAchievementsProgress::FirstBuildsMany};

using playbind::anyChild;
using playbind::childOfKind;
using scenes::dictionary;
using scenes::services;

CSoundGroupManager* groups() {
    IGameServices* s = services();
    return s ? s->getSoundGroupManager() : nullptr;
}

SceneManager* levelLayer() {
    IGameServices* s = services();
    return s ? s->getWorldSceneManager() : nullptr;
}

stringw widen(const stringc& text) { return widenLatin1(text); }

// The scene file loaded through the content manager, when it is of the node type; none
// otherwise (the caller holds the one reference).
CRefPtr<SceneNode> loadSceneOfType(IContentManager* content, const char* path, s32 typeId) {
    CResource* loaded =
        content ? content->getContentByPath(TypeCodeSceneNode, stringc(path), true) : nullptr;
    if (!loaded) return nullptr;
    SceneNode* scene = loaded->getTypeCode() == TypeCodeSceneNode
                           ? asSceneNode(static_cast<BaseNode*>(loaded))
                           : nullptr;
    if (!scene || !scene->isKindOf(typeId)) {
        loaded->drop();
        return nullptr;
    }
    return CRefPtr<SceneNode>::fromRaw(scene);
}

// The level's timer scheduler switched on or off (none without a level); an ended level's
// clock is never switched on again.
void setLevelClockEnabled(GGameLevelScene* level, bool on) {
    if (!level || (on && level->isRunEnded())) return;
    if (CTimerScheduler* clock = level->getTimerScheduler()) clock->setEnabled(on);
}

void playMoneyBurst(GBuildingNode* building) {
    if (building) building->setState(CNameId("MoneyBurst").getId());
}

}  // namespace

// ---- The context the parts reach the screen through ----

class GGamePlayScene::PartContext final : public IPlayContext {
public:
    explicit PartContext(GGamePlayScene& screen) : m_screen(screen) {}
    GGameLevelScene* levelScene() const override { return m_screen.m_levelScene.get(); }
    IGameServices* gameServices() const override { return IGameServices::get(); }
    CSoundGroupManager* sounds() const override { return groups(); }
    CTextDictionary* texts() const override { return dictionary(); }
    IContentManager* content() const override { return m_screen.getContentManager(); }
    ITutorial* tutorial() const override { return m_screen.m_tutorial.get(); }
    BaseNode* page(s32 tab) const override {
        return tab >= 0 && static_cast<u32>(tab) < playnames::TabCount ? m_screen.m_tabs[tab]
                                                                       : nullptr;
    }
    CRefPtr<SceneNode> loadScene(const char* path, s32 typeId) override {
        return loadSceneOfType(m_screen.getContentManager(), path, typeId);
    }
    bool switchToScene(SceneNode* scene) override {
        return m_screen.switchTo(scene, true, transitionStates().NavFrom, transitionStates().NavTo);
    }
    bool tellPlayer(const stringw& body) override { return m_screen.showNotice(body) != nullptr; }
    void stopLevelMusic() override {
        CSoundGroupManager* sounds = groups();
        if (sounds && m_screen.m_musicCue >= 0)
            sounds->stopCue(CNameId::fromId(m_screen.m_musicCue), 0);
    }
    // No other opens once the level has ended (the hint window asks the level's end).
    void closeObjectiveHint() override { m_screen.closeHint(); }
    void closePointerPopups() override {
        m_screen.m_info->hideTooltips();
        m_screen.m_info->hideIncomeInfo();
    }
    void showPage(s32 tab) override {
        if (m_screen.m_actionsTabScene) m_screen.m_actionsTabScene->selectTab(tab, false);
    }
    void reselectBuilding(GBuildingNode* building) override { m_screen.reselectBuilding(building); }
    void refreshBuildingTab() override { m_screen.m_lotPanels->refreshBuildingTab(); }
    bool checkMoneyAchievements() override { return m_screen.m_end->checkMoneyAchievements(); }

private:
    GGamePlayScene& m_screen;
};

OSKEL_BEGIN_EVENT_MAP(GGamePlayScene, GBaseSceneNode)
OSKEL_EVENT_HANDLER(GameEventLevelCompleted, onLevelFinished)
OSKEL_EVENT_HANDLER(GameEventDayEnded, onDayEnded)
OSKEL_EVENT_HANDLER(GameEventBuildingSelected, onBuildingSelected)
OSKEL_EVENT_ENTRY(GameEventIgnored, [](CEventReceiver*, CEvent*) -> bool { return true; })
OSKEL_EVENT_HANDLER(GameEventLevelChanged, onLevelChanged)
OSKEL_EVENT_HANDLER(GameEventBuildingBuilt, onBuildingBuilt)
OSKEL_EVENT_HANDLER(GameEventBuildingIncome, onBuildingIncome)
OSKEL_EVENT_HANDLER(GameEventResourcesReturned, onResourcesReturned)
OSKEL_END_EVENT_MAP()

GGamePlayScene::GGamePlayScene(const CCreationContext& context, BaseNode* parent,
                               SceneManager* manager)
    : GBaseSceneNode(context, parent, manager),
      m_context(std::make_unique<PartContext>(*this)),
      m_info(std::make_unique<GPlayInfo>(*m_context)),
      m_hud(std::make_unique<GPlayHud>(*m_context)),
      m_goals(std::make_unique<GPlayGoals>(*m_context)),
      m_buildMenus(std::make_unique<GPlayBuildMenus>(*m_context, *m_info)),
      m_offerTabs(std::make_unique<GPlayOfferTabs>(*m_context)),
      m_lotPanels(std::make_unique<GPlayLotPanels>(*m_context, *m_info)),
      m_end(std::make_unique<GPlayEnd>(*m_context)),
      m_parts{m_hud.get(),       m_goals.get(), m_buildMenus.get(), m_offerTabs.get(),
              m_lotPanels.get(), m_info.get(),  m_end.get()} {
    setUpdatePeriod(UpdatePeriod);
    addCategory(CategoryGame);
}

GGamePlayScene::~GGamePlayScene() {
    stopTutorial();
    m_levelScene = nullptr;
    if (m_musicCue >= 0)
        if (CSoundGroupManager* sounds = groups()) sounds->stopCue(CNameId::fromId(m_musicCue), 0);
}

BRASQUEL_DEFINE_NODE_CLASS(GGamePlayScene, GameNodeTypeGamePlayScene, GBaseSceneNode)

const SSceneContract& GGamePlayScene::contract() {
    static const SSceneContract contract = {
        GLoadingLevelScene::GamePlayFile,
        scenes::contractClass(staticClassName()),
        playScreenBoundNodes(),
        {{playnames::InternalGamePlayScene, scenes::navigationStates()}}};
    return contract;
}

// ---- Binding ----

void GGamePlayScene::onLoaded() {
    GBaseSceneNode::onLoaded();
    m_internalScene = anyChild(this, playnames::InternalGamePlayScene);
    m_gameMenu = anyChild(m_internalScene, playnames::GameMenu);
    if (!m_gameMenu) return;
    BaseNode* menu = m_gameMenu;
    m_actionsTabScene =
        childOfKind<TabSceneNode>(menu, playnames::ActionsTabScene, NodeTypeTabScene);
    if (m_actionsTabScene)
        for (u32 i = 0; i < playnames::TabCount; ++i) {
            const std::string name = playnames::TabPrefix + std::to_string(i + 1);
            m_tabs[i] = anyChild(m_actionsTabScene, name.c_str());
        }
    for (GPlayPart* part : m_parts) part->bind(menu);
}

// ---- Game events ----

bool GGamePlayScene::onDayEnded(CEvent*) {
    if (!m_levelScene) return true;
    for (const CRefPtr<GBuildingNode>& building : m_levelScene->getBuildings()) {
        const GBuildingConfig* type = building->getCurrentType();
        if (!type || type->Level == 0 || !building->isWorking()) continue;
        if (building->getIncome(nullptr) >= 1.0f) playMoneyBurst(building.get());
    }
    static_cast<void>(m_end->checkMoneyAchievements());
    return true;
}

bool GGamePlayScene::onBuildingBuilt(CEvent* event) {
    onLevelChanged(nullptr);
    GBuildingNode* building = static_cast<GEventBuildingBuilt*>(event)->Building;
    const GBuildingConfig* type = building ? building->getCurrentType() : nullptr;
    IGameServices* s = services();
    GAchievementsProgress* progress = s ? s->getAchievementsProgress() : nullptr;
    if (type && type->Level == 1 && progress) {
        for (u32 counter : BuiltCounters)
            if (progress->addProgress(counter, 1))
                m_end->queueAchievement(static_cast<s32>(counter));
        progress->save();
        static_cast<void>(m_end->showNextAchievement());
    }
    return true;
}

bool GGamePlayScene::onBuildingIncome(CEvent* event) {
    onLevelChanged(nullptr);
    SceneManager* manager = getSceneManager();
    TemplateCollectionNode* templates = manager ? manager->getTemplateCollection() : nullptr;
    BaseNode* star = templates
                         ? templates->findTemplate(CNameId(playnames::MoneyStarTemplate).getId())
                         : nullptr;
    GBuildingNode* building = static_cast<GEventBuildingIncome*>(event)->Building;
    if (star && building) playMoneyBurst(building);
    static_cast<void>(m_end->checkMoneyAchievements());
    return true;
}

bool GGamePlayScene::onResourcesReturned(CEvent*) {
    onLevelChanged(nullptr);
    return true;
}

bool GGamePlayScene::onNodeUnfocused(CEvent* event) {
    BaseNode* node = scenes::noticeNode(event);
    if (!node || !node->isKindOf(GameNodeTypeBuildingNode)) return false;
    static_cast<GBuildingNode*>(node)->getView().showServeArea(nullptr);
    return true;
}

// ---- Level start ----

namespace {

// A level file the reader found damaged: the level is not played. A file that is whole but
// holds a damaged value (named on the line before) has no root given.
bool refuseDamagedLevelFile(const stringc& folder, const char* file, const char* root) {
    std::string hint = folder.c_str();
    hint += file;
    if (root) {
        hint += ": it ends before the end of its \"";
        hint += root;
        hint += "\" element";
    } else {
        hint += ": a value that decides the level is damaged";
    }
    CLogger::instance().logHint("Level file is damaged: the level is not played", hint.c_str(),
                                LogError);
    return false;
}

// A level's file damaged in what it says rather than in its form: the file and the damage.
bool refuseLevel(const std::string& file, const char* damage) {
    const std::string hint = file + ": " + damage;
    CLogger::instance().logHint("Level file is damaged: the level is not played", hint.c_str(),
                                LogError);
    return false;
}

// The folder's own name: "level1" of "levels/level1/".
std::string folderName(const stringc& folder) {
    std::string name = folder.c_str();
    while (!name.empty() && name.back() == '/') name.pop_back();
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

bool GGamePlayScene::loadLevel(const stringc& folder, SceneNode* level) {
    if (folder.empty() || !level || !level->isKindOf(GameNodeTypeGameLevelScene)) return false;
    if (!m_internalScene || m_internalScene->getParent() != this) return false;
    IGameServices* s = services();
    SceneManager* layer = levelLayer();
    CProfile* profile = scenes::activeProfile();
    if (!s || !layer || !profile) return false;
    auto* levelScene = static_cast<GGameLevelScene*>(level);
    m_refusedRecords = stringc();

    // A shared table damaged as a whole may lack what this level needs to be won (the player was
    // told when the game started).
    const stringc damagedTables = damagedSharedTables(s);
    if (!damagedTables.empty())
        return refuseLevel(damagedTables.c_str(), "a table every level plays with is damaged");

    CFileSystem* files = s->getFileSystem();
    CXmlReader* reader =
        files ? files->createXmlReader(folder + stringc("LevelConfiguration.xml")) : nullptr;
    if (!reader) {
        CLogger::instance().logHint("Unable to find configuration for the level", folder.c_str(),
                                    LogError);
        return false;
    }
    auto configuration = makeRef<GLevelConfiguration>();
    const bool configurationWhole = configuration->read(reader);
    reader->drop();
    if (!configurationWhole)
        return refuseDamagedLevelFile(folder, "LevelConfiguration.xml", "Level");
    if (configuration->isDamaged())
        return refuseDamagedLevelFile(folder, "LevelConfiguration.xml", nullptr);
    // A name that names another level would play this one under that level's number, time and
    // scores, and end the campaign in its place.
    if (std::string(configuration->getScoresKey().c_str()) != folderName(folder)) {
        const std::string damage = "its Name \"" + toUtf8(configuration->Name.c_str()) +
                                   "\" names another level than its folder";
        return refuseLevel(std::string(folder.c_str()) + "LevelConfiguration.xml", damage.c_str());
    }
    // A record of the shared tables that the level needs and they refused: a type it can build,
    // upgrade to or holds, an upgrade it needs. What needs none of them plays.
    {
        array<CNameId> sceneTypes;
        for (const CRefPtr<GBuildingNode>& lot : levelScene->getBuildings())
            sceneTypes.push_back(CNameId::fromId(lot->getTemplateName()));
        const SRefusedRecords refused = refusedRecordsOfLevel(
            s, *configuration, sceneTypes, profile->getInt(ProfileKeyLevelIndex));
        if (!refused.empty()) {
            m_refusedRecords = refused.text(NoticeRecordsPerFile);
            return refuseLevel(refused.text().c_str(), "the level needs what the file refused");
        }
    }

    if (LevelScores* scores = s->getLevelScores()) {
        // A damaged or missing entry would give a rank for any finish, or the expert rank away
        // (a score or an expert score of 0, an expert time past an hour).
        const bool damaged = scores->isDamaged(configuration->getScoresKey());
        const SLevelScore* entry = damaged ? nullptr : scores->find(configuration->getScoresKey());
        if (!entry) {
            std::string hint = scores->getFile().c_str();
            hint += ": the entry of ";
            hint += configuration->getScoresKey().c_str();
            hint += damaged ? " is damaged" : " is missing";
            CLogger::instance().logHint("Level file is damaged: the level is not played",
                                        hint.c_str(), LogError);
            return false;
        }
        configuration->Score = entry->Score;
        configuration->ExpertScore = entry->ExpertScore;
        configuration->LevelTime = entry->Time;
    }

    // A level without paths has no traffic; one whose paths are damaged is not played.
    auto paths = makeRef<GLevelPaths>();
    if (CXmlReader* pathReader = files->createXmlReader(folder + stringc(GLevelPaths::LevelFile))) {
        const bool pathsWhole = paths->read(pathReader);
        pathReader->drop();
        if (!pathsWhole)
            return refuseDamagedLevelFile(folder, GLevelPaths::LevelFile, "LevelPaths");
    }

    // A level scene whose lots are lost (a damaged scene file) has nothing to build on: it
    // cannot be won.
    if (levelScene->getBuildings().empty())
        return refuseLevel(std::string(folder.c_str()) + GLoadingLevelScene::LevelSceneFile,
                           "it holds no lots");

    // The old level's tutorial lets go of the old level before the new one takes its place.
    stopTutorial();
    m_levelScene = CRefPtr<GGameLevelScene>(levelScene);
    m_end->resetLevelEnd();
    setUpTutorial(folder);

    m_hud->showLevelStart(*configuration);

    if (!m_hintWindow) {
        SceneManager* menus = s->getSceneManager();
        TemplateCollectionNode* templates = menus ? menus->getTemplateCollection() : nullptr;
        BaseNode* templ =
            templates ? templates->findNamedTemplate(CNameId(HintWindowTemplate).getId()) : nullptr;
        // A collection without the hint's own window shows the hints in the tutorial's (its
        // skip button hidden); without either the level runs without a hint window.
        if (!templ && templates)
            templ =
                templates->findNamedTemplate(CNameId(playnames::TutorialWindowTemplate).getId());
        if (templ) {
            // The clone belongs to its parent; the play screen keeps a reference of its own.
            BaseNode* window = templ->clone(m_internalScene, getSceneManager());
            if (window) {
                m_hintWindow = CRefPtr<BaseNode>(window);
                window->setVisible(false);
                if (BaseNode* skip = anyChild(window, playnames::SkipTutorialButton))
                    skip->setVisible(false);
            }
        }
    }

    levelScene->setBuildingsConfiguration(s->getBuildingsConfiguration());
    levelScene->setLevelConfiguration(configuration.get());
    {
        auto upgrades = makeRef<GLevelUpgrades>();
        upgrades->collect(s->getUpgradesConfiguration(), &configuration->AvailableBuildingsForBuild,
                          profile->getInt(ProfileKeyLevelIndex));
        levelScene->setUpgradeEffects(upgrades.get());
    }
    levelScene->setLevelPaths(paths.get());
    levelScene->setPaused(false);

    layer->setScene(levelScene);
    return true;
}

// ---- Scene changes ----

bool GGamePlayScene::onSceneChangeStarted(CEvent* event) {
    if (GBaseSceneNode::onSceneChangeStarted(event)) return true;
    m_entered = false;
    if (entersThis(event, this)) {
        if (CSoundGroupManager* sounds = groups()) {
            sounds->setGroupPaused(false, LevelSoundGroup);
            sounds->stopCue(GSoundCueIds::get().MenuMusic, 0);
        }
        const GLevelConfiguration* configuration =
            m_levelScene ? m_levelScene->getLevelConfiguration() : nullptr;
        if (configuration) {
            const std::string cue =
                "GameMusicSetting" + std::to_string(configuration->SettingIndex);
            m_musicCue = CNameId(cue.c_str()).getId();
        }
        if (scenes::isForwardSwitch(event)) {
            SceneManager* layer = levelLayer();
            if (layer && m_internalScene && layer->getParent() != m_internalScene)
                m_internalScene->insertChild(layer, nullptr);
            m_musicStarted = false;
        }
        m_buildMenus->refreshCategoryButtons();
        m_buildMenus->fillHotelsBuildList();
        m_buildMenus->fillJoysBuildList();
        m_buildMenus->fillFactoriesBuildList();
        m_offerTabs->fillMaterialsList();
        m_offerTabs->fillWorkersList();
        m_goals->initGoals();
        m_info->updateBuildingTabHint(nullptr);
        m_info->updateBuildingPlaceHint(nullptr);
        update(0);
        onLevelChanged(nullptr);
        m_hud->showEntry(configuration);
        return true;
    }
    if (leavesThis(event, this)) {
        setLevelClockEnabled(m_levelScene.get(), false);
        if (CSoundGroupManager* sounds = groups()) sounds->setGroupPaused(true, LevelSoundGroup);
    }
    return false;
}

bool GGamePlayScene::onSceneChangeFinished(CEvent* event) {
    if (GBaseSceneNode::onSceneChangeFinished(event)) return true;
    if (entersThis(event, this)) {
        m_entered = true;
        const SceneNode* left = static_cast<CEventNodeSceneSwitch*>(event)->getFromScene();
        if (scenes::isForwardSwitch(event))
            m_pendingAction = PendingShowObjectives;
        else if (left && left->isKindOf(GameNodeTypeLevelObjectivesScene))
            m_pendingAction = PendingStartTutorial;
        else if (left && left->isKindOf(GameNodeTypeAchievementUnlockedScene))
            m_pendingAction = PendingCheckLevelEnd;
        // A level the tutorial paused stays paused until the tutorial resumes it.
        if (m_levelScene && !m_levelScene->isPaused())
            setLevelClockEnabled(m_levelScene.get(), true);
        return true;
    }
    if (leavesThis(event, this)) {
        setLevelClockEnabled(m_levelScene.get(), false);
        if (CSoundGroupManager* sounds = groups()) sounds->setGroupPaused(true, LevelSoundGroup);
    }
    return false;
}

// ---- Frame update ----

bool GGamePlayScene::onUpdate(u32 periodMs) {
    GBaseSceneNode::onUpdate(periodMs);
    CRefPtr<BaseNode> self(this);  // a switch may let go of this scene
    SceneManager* manager = getSceneManager();
    if (manager && manager->getCurrentScene() && manager->getCurrentScene() != this) return true;

    if (getElapsedTime() >= MusicDelayMs && !m_musicStarted) {
        playLevelMusic();
        m_musicStarted = true;
    }
    if (runPendingAction()) return true;
    // A level whose goals were met before its notice could reach this screen ends now.
    if (m_entered && m_objectivesShown && m_end->owesLevelEnd()) {
        static_cast<void>(m_end->completeLevel(false));
        return true;
    }

    if (m_levelScene && dictionary()) {
        updateClock();
        m_hud->showDay();
        if (GBuildingNode* focused = m_levelScene->getFocusedBuilding())
            if (focused->getProcess() || focused->getFeatureState(0) != 0 ||
                focused->getFeatureState(1) != 0)
                m_lotPanels->refreshBuildingTab();
        if (m_levelScene->MaterialsDeliveryRemaining >= 0.0f) m_offerTabs->refreshMaterialsTab();
        if (m_levelScene->WorkersDeliveryRemaining >= 0.0f) m_offerTabs->refreshWorkersTab();
    }

    if (m_tutorial && !m_tutorial->update(periodMs)) stopTutorial();
    updateHintWindow(periodMs);
    return true;
}

bool GGamePlayScene::runPendingAction() {
    switch (m_pendingAction) {
        case PendingShowObjectives: {
            CRefPtr<SceneNode> objectives =
                loadSceneOfType(getContentManager(), GLevelObjectivesScene::SceneFile,
                                GameNodeTypeLevelObjectivesScene);
            if (objectives) {
                static_cast<GLevelObjectivesScene*>(objectives.get())
                    ->setLevelScene(m_levelScene.get());
                static_cast<void>(switchToPanel(objectives.get(), scenestack::PlayObjectives));
            }
            m_objectivesShown = true;
            m_pendingAction = PendingNone;
            return true;
        }
        case PendingStartTutorial:
            if (m_objectivesShown && !m_tutorialStarted) {
                m_tutorialStarted = true;
                if (m_tutorial) m_tutorial->start();
            }
            m_pendingAction = PendingNone;
            return true;
        case PendingCheckLevelEnd:
            if (!m_end->showNextAchievement() && m_levelScene) {
                // An end not yet recorded is recorded first; that opens the results itself.
                if (m_end->owesLevelEnd())
                    static_cast<void>(m_end->completeLevel(false));
                else if (m_levelScene->isReadyToComplete() || m_end->isForcedEnd())
                    static_cast<void>(m_end->showLevelCompleted());
            }
            m_pendingAction = PendingNone;
            return true;
        default:
            return false;
    }
}

void GGamePlayScene::updateClock() {
    const GLevelConfiguration* configuration = m_levelScene->getLevelConfiguration();
    if (!m_hud->hasClock() || !configuration || !configuration->IsClockOn) return;
    // A level without a time limit has no countdown: the hand rests at twelve, no alarm sounds.
    const bool counting = configuration->LevelTime > 0;
    f32 fraction = 0.0f;
    s32 remaining = 0;
    if (counting) {
        const f32 limit = static_cast<f32>(configuration->LevelTime) * 1000.0f;
        fraction = m_levelScene->LevelTimeMs / limit;
        remaining = clampToInt(std::floor(static_cast<f64>(limit) -
                                          static_cast<f64>(m_levelScene->LevelTimeMs) + 0.5));
        if (fraction > 1.0f) fraction = 1.0f;
    }
    m_hud->showClock(fraction, m_levelScene->LevelTimeMs);
    if (counting) {
        CSoundGroupManager* sounds = groups();
        // The time is over when the level's end would no longer earn the expert score: once the
        // clock shows a second past the limit.
        const bool over = !configuration->isWithinExpertTime(m_levelScene->LevelTimeMs);
        if (!over && remaining < AlarmLeadMs && !m_alarmOn) {
            if (sounds) sounds->playCue(GSoundCueIds::get().AlmostEnd, false, 0);
            m_alarmOn = true;
        } else if (over && m_alarmOn) {
            if (sounds) {
                sounds->stopCue(GSoundCueIds::get().AlmostEnd, 0);
                sounds->playCue(GSoundCueIds::get().TimeOver, false, 0);
            }
            m_alarmOn = false;
        }
    }
}

void GGamePlayScene::updateHintWindow(u32 elapsedMs) {
    // An ended level shows no hint: its results lie over the screen.
    if (m_tutorial || !m_hintWindow || !m_levelScene || m_end->isLevelCompleted()) return;
    // A pointer that rests where the bubble has opened leaves what it hovered below.
    if (!m_hintPointerChecked && isHintShowing()) {
        m_hintPointerChecked = true;
        SceneManager* manager = getSceneManager();
        ISceneHost* host = manager ? manager->getHost() : nullptr;
        if (ICursorControl* cursor = host ? host->getCursorControl() : nullptr) {
            const vector2di at = cursor->getPosition();
            if (isOverHint(at.X, at.Y)) unhoverBelowHint();
        }
    }
    const GLevelConfiguration* configuration = m_levelScene->getLevelConfiguration();
    if (!configuration || configuration->LevelNumber <= LastLevelWithoutHints) return;
    const stringc& hint = m_levelScene->CompletionHint;
    if (!hint.empty()) {
        m_hintCountdown -= static_cast<s32>(elapsedMs);
        if (m_hintCountdown > 0) return;
        if (m_hintWindow->isVisible()) {
            m_hintCountdown = HintPauseMs;
            m_hintWindow->playState(transitionStates().NavFrom);
            return;
        }
        const stringw text = widen(hint);
        for (const stringw& shown : m_shownHints)
            if (shown == text) return;
        if (CSoundGroupManager* sounds = groups())
            sounds->playCue(GSoundCueIds::get().TutorialWindow, false, 0);
        m_hintCountdown = HintShowMs;
        m_hintWindow->playState(transitionStates().NavTo);
        m_hintPointerChecked = false;
        if (TextNode* caption =
                childOfKind<TextNode>(m_hintWindow.get(), playnames::Text, NodeTypeText))
            caption->setText(text);
        m_shownHints.push_back(text);
        return;
    }
    if (m_hintWindow->isVisible()) {
        m_hintCountdown = 0;
        m_hintWindow->playState(transitionStates().NavFrom);
    }
}

void GGamePlayScene::stopTutorial() {
    if (!m_tutorial) return;
    ITutorial* tutorial = m_tutorial.get();
    removePreReceiver(tutorial);
    if (m_levelScene) {
        m_levelScene->removePreReceiver(tutorial);
        for (const CRefPtr<GBuildingNode>& building : m_levelScene->getBuildings())
            building->removePreReceiver(tutorial);
    }
    if (m_actionsTabScene) m_actionsTabScene->removePreReceiver(tutorial);
    tutorial->stop();
    m_tutorial = nullptr;
}

// ---- Music ----

bool GGamePlayScene::isLevelMusicPlaying() const {
    CSoundGroupManager* sounds = groups();
    return sounds && m_musicCue >= 0 && sounds->isCuePlaying(CNameId::fromId(m_musicCue));
}

CNameId GGamePlayScene::getLevelMusicCue() const { return CNameId::fromId(m_musicCue); }

void GGamePlayScene::playLevelMusic() {
    CSoundGroupManager* sounds = groups();
    if (sounds && m_musicCue >= 0) sounds->playCue(CNameId::fromId(m_musicCue), true, 0);
}

// ---- Keys ----

bool GGamePlayScene::onKeyUp(CEvent* event) {
    if (GBaseSceneNode::onKeyUp(event)) return true;
    const u32 key = scenes::eventKey(event);
    if (key == VirtualKeyEscape) {
        static_cast<void>(openPanel(scenestack::PlayInGameMenu));
        return true;
    }
    IGameServices* s = services();
    if (!s || !s->developerKeysEnabled()) return false;
    return runDeveloperKey(key, static_cast<CEventKeyboardKey*>(event)->isShift());
}

bool GGamePlayScene::runDeveloperKey(u32 key, bool shift) {
    if (key == VirtualKeyE) {
        m_end->setForcedEnd();
        static_cast<void>(m_end->completeLevel(shift));
        return true;
    }
    // The other keys change the level; without one they are not taken.
    if (!m_levelScene) return false;
    switch (key) {
        case VirtualKeyNumPadAdd:
            m_levelScene->Money += DeveloperMoneyStep;
            break;
        case VirtualKeyMinus:
            m_levelScene->Money -= DeveloperMoneyStep;
            break;
        case VirtualKeyNumPadMultiply:
            m_levelScene->Materials += DeveloperMaterialsStep;
            break;
        case VirtualKeyNumPadDivide:
            // A worker more at hand; none was trained, so the total stays.
            m_levelScene->Workers += 1;
            break;
        case VirtualKeyR: {
            auto request = makeRef<GEventWeatherRequest>(DeveloperWeatherMs, DeveloperWeatherMs);
            static_cast<void>(m_levelScene->onEvent(request.get()));
            break;
        }
        default:
            return false;
    }
    onLevelChanged(nullptr);
    return true;
}

// ---- Presses and hovers ----

bool GGamePlayScene::isHintShowing() const {
    return m_hintWindow && m_hintWindow->isVisible() && m_hintCountdown > 0;
}

void GGamePlayScene::closeHint() {
    if (!isHintShowing()) return;
    m_hintCountdown = 0;
    m_hintWindow->playState(SceneNode::transitionStates().NavFrom, nullptr, -1);
}

bool GGamePlayScene::isOverHint(s32 x, s32 y) const {
    if (!isHintShowing()) return false;
    const vector2df point(static_cast<f32>(x), static_cast<f32>(y));
    for (const char* part : {playnames::HintBubble, playnames::HintGuide}) {
        BaseNode* node = m_hintWindow->findChildByName(CNameId(part).getId(), 1);
        if (node && node->isVisible() && node->getAbsoluteBoundsRect().isPointInside(point))
            return true;
    }
    return false;
}

void GGamePlayScene::unhoverBelowHint() {
    // Every control below lets go of its hover (its card or tooltip closes with it); the
    // window's own nodes take no hover.
    CRefPtr<CEvent> leave = makeEvent<CEventNodeHoverLeaveOthers>(nullptr, nullptr);
    GBaseSceneNode::routeToChildren(DispatchSelfThenChildren, leave.get());
}

bool GGamePlayScene::routeToChildren(u32 mode, CEvent* event) {
    // The bubble and its guide lie over the bottom panel's page. A move there is meant for the
    // bubble: it hovers nothing below. A press there closes the hint and goes on to the panel's
    // control below it, which acts as it would without the hint (the player aimed at it); where
    // no control lies it only closes the hint, and it never reaches a lot of the town.
    const bool press = event && event->isKindOf(EventMouseLeftDown);
    if ((press || (event && event->isKindOf(EventMouseMove))) && isHintShowing()) {
        auto* mouse = static_cast<CEventMousePosition*>(event);
        if (isOverHint(mouse->getX(), mouse->getY())) {
            CRefPtr<BaseNode> self(this);
            if (!press) {
                unhoverBelowHint();
                return true;
            }
            closeHint();
            if (m_gameMenu && m_gameMenu->acceptsEvent(event))
                static_cast<void>(m_gameMenu->dispatchEvent(mode, event));
            return true;
        }
    }
    const bool taken = GBaseSceneNode::routeToChildren(mode, event);
    if (event && event->isKindOf(EventMouseMove)) leaveTownUnderMenu();
    return taken;
}

void GGamePlayScene::leaveTownUnderMenu() {
    // The game menu lies over the town and takes the moves that land on it, which then never
    // reach the town's layer: the lot the pointer came from lets go of its hover here (its card
    // closes, and the next move back onto it hovers it again).
    const ControlNode* menu = ControlNode::asControlNode(m_gameMenu);
    if (!menu || !menu->isHovered() || !m_levelScene) return;
    bool lotHovered = false;
    for (const CRefPtr<GBuildingNode>& lot : m_levelScene->getBuildings())
        lotHovered = lotHovered || lot->isHovered();
    if (!lotHovered) return;
    CRefPtr<CEvent> leave = makeEvent<CEventNodeHoverLeaveOthers>(nullptr, nullptr);
    CRefPtr<GGameLevelScene> level(m_levelScene);
    static_cast<void>(level->dispatchEvent(DispatchSelfThenChildren, leave.get()));
}

bool GGamePlayScene::onNodePressed(CEvent* event) {
    if (GBaseSceneNode::onNodePressed(event)) return true;
    CRefPtr<BaseNode> self(this);
    // Any press closes the objective hint.
    closeHint();
    BaseNode* node = scenes::eventNode(event);
    if (!node) return false;
    static const CNameId MenuButton(playnames::MenuButton);
    static const CNameId HelpButton(playnames::HelpButton);
    static const CNameId GoalsButton(playnames::GoalsButton);
    const s32 name = node->getNameId();

    if (name == MenuButton.getId()) {
        openPanel(scenestack::PlayInGameMenu);
        return true;
    }
    if (name == HelpButton.getId()) {
        openPanel(scenestack::PlayHelp);
        return true;
    }
    bool consumed = false;
    for (GPlayPart* part : m_parts)
        if (part->press(name, consumed)) return consumed;
    if (pressSkipTutorial(name)) return false;
    if (name == GoalsButton.getId()) {
        openObjectives();
        return false;
    }
    return false;
}

void GGamePlayScene::openObjectives() {
    IContentManager* content = getContentManager();
    if (!content) return;
    CRefPtr<CResource> loaded = CRefPtr<CResource>::fromRaw(content->getContentByPath(
        TypeCodeSceneNode, stringc(GLevelObjectivesScene::SceneFile), true));
    if (!loaded || loaded->getTypeCode() != TypeCodeSceneNode) return;
    auto* node = static_cast<BaseNode*>(loaded.get());
    if (!node->isKindOf(GameNodeTypeLevelObjectivesScene)) return;
    auto* objectives = static_cast<GLevelObjectivesScene*>(node);
    objectives->setLevelScene(m_levelScene.get());
    switchToPanel(objectives, scenestack::PlayObjectives);
}

bool GGamePlayScene::onListItemPressed(CEvent* event) {
    if (GBaseSceneNode::onListItemPressed(event)) return true;
    auto* notice = static_cast<CEventNodeListItem*>(event);
    ListNode* list = asListNode(notice->getList());
    if (!list) return false;
    CRefPtr<BaseNode> self(this);
    // An entry of a list is a button too: its press closes the objective hint first.
    closeHint();
    for (GPlayPart* part : m_parts)
        if (part->pressListItem(list, notice->getItem())) return true;
    return false;
}

bool GGamePlayScene::onListItemHovered(CEvent* event) {
    if (GBaseSceneNode::onListItemHovered(event)) return true;
    auto* notice = static_cast<CEventNodeListItem*>(event);
    ListNode* list = asListNode(notice->getList());
    if (!list) return false;
    CRefPtr<BaseNode> self(this);
    for (GPlayPart* part : m_parts)
        if (part->hoverListItem(list, notice->getItem())) return true;
    return false;
}

bool GGamePlayScene::onNodeHovered(CEvent* event) {
    if (GBaseSceneNode::onNodeHovered(event)) return true;
    CRefPtr<BaseNode> self(this);
    BaseNode* node = scenes::noticeNode(event);
    m_info->hoverOver(node);
    if (!node) return false;
    for (GPlayPart* part : m_parts)
        if (part->hover(node)) return true;
    return false;
}

bool GGamePlayScene::onNodeUnhovered(CEvent* event) {
    if (GBaseSceneNode::onNodeUnhovered(event)) return true;
    CRefPtr<BaseNode> self(this);
    BaseNode* node = scenes::noticeNode(event);
    m_info->leaveTooltipOf(node);
    if (!node) return false;
    for (GPlayPart* part : m_parts)
        if (part->unhover(node)) return true;
    return false;
}

// ---- The level's changes and the selected lot ----

bool GGamePlayScene::onLevelChanged(CEvent*) {
    if (!m_levelScene) return true;
    CRefPtr<BaseNode> self(this);
    CRefPtr<GGameLevelScene> level(m_levelScene);
    for (GPlayPart* part : m_parts) part->onLevelChanged();
    return true;
}

void GGamePlayScene::refreshPanels() {
    m_buildMenus->onLevelChanged();
    m_offerTabs->onLevelChanged();
    m_lotPanels->onLevelChanged();
    m_hud->refreshStatusTexts();
}

bool GGamePlayScene::onBuildingSelected(CEvent* event) {
    if (!event || !event->isKindOf(GameEventBuildingSelected)) return false;
    CRefPtr<BaseNode> self(this);
    const auto* selection = static_cast<GEventBuildingSelected*>(event);
    GBuildingNode* place = selection->Selected;
    GBuildingNode* previous = selection->Previous;
    if (previous) previous->stopStateSound();
    if (place && place != previous) place->playStateSound();
    if (m_actionsTabScene) {
        const s32 page = playoffers::pageOfLot(place);
        m_actionsTabScene->selectTab(page, false);
        m_lotPanels->showLotPage(page);
    }
    m_info->showRememberedPreview();
    return true;
}

void GGamePlayScene::reselectBuilding(GBuildingNode* building) {
    CRefPtr<CEvent> event = makeEvent<GEventBuildingSelected>(building, building);
    onBuildingSelected(event.get());
}

// ---- Level end and window focus ----

bool GGamePlayScene::onLevelFinished(CEvent* event) {
    // Only the level's own notice ends the level.
    const auto* notice = dynamic_cast<const GEventLevelCompleted*>(event);
    if (!notice || notice->Flag == 0) return false;
    return m_end->completeLevel(false);
}

bool GGamePlayScene::onWindowActivation(CEvent* event) {
    if (GBaseSceneNode::onWindowActivation(event)) return true;
    if (!event || !event->isKindOf(EventSystemFlowWindowFocus) ||
        static_cast<CEventSystemFlowWindowFocus*>(event)->isActive())
        return false;
    if (CSoundGroupManager* sounds = groups()) sounds->setGroupPaused(true, LevelSoundGroup);
    SceneManager* manager = getSceneManager();
    if (manager && manager->getCurrentScene() == this && m_entered && m_objectivesShown) {
        static_cast<void>(openPanel(scenestack::PlayInGameMenu));
        // The window may not be drawn again until it is active: show the menu now.
        if (IGameServices* s = services()) s->renderFrame();
    }
    return false;
}

void GGamePlayScene::onCoveredByNotice(bool covered) {
    CTimerScheduler* clock = m_levelScene ? m_levelScene->getTimerScheduler() : nullptr;
    if (covered) {
        if (!clock || !clock->isEnabled()) return;
        m_stoppedForNotice = true;
        clock->setEnabled(false);
        if (CSoundGroupManager* sounds = groups()) sounds->setGroupPaused(true, LevelSoundGroup);
        return;
    }
    if (!m_stoppedForNotice) return;
    m_stoppedForNotice = false;
    if (CSoundGroupManager* sounds = groups()) sounds->setGroupPaused(false, LevelSoundGroup);
    setLevelClockEnabled(m_levelScene.get(), true);
}

bool GGamePlayScene::onMessageBoxResult(CEvent* event) {
    GBaseSceneNode::onMessageBoxResult(event);
    if (!m_end->isTellingSaveFailure()) return false;
    m_end->continueAfterSaveFailure();
    return true;
}

}  // namespace brasquel
