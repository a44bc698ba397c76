/*
 * Runs the start-up loading as twelve weighted steps, one per update once the time gathered since
 * the last step passes the step interval. A progress bar advances in fixed increments toward the
 * weight reached so far. onLoaded binds the bar nodes and totals the weights, and
 * onSceneChangeFinished restarts the step clock. onUpdate calls the steps in kLoadSteps through
 * member pointers, then waits for the bar to fill, reports damaged shared tables once, and tries
 * to switch to the main menu, giving up after a fixed number of tries. Atlases and particle
 * collections are held in member vectors for the scene's life, and the template collections go to
 * the menu and world scene managers.
 */
#include "game/scenes/GIntroScene.h"

#include "engine/audio/SoundPack.h"
#include "engine/content/IContentManager.h"
#include "engine/core/CLogger.h"
#include "engine/core/StringUtils.h"
#include "engine/io/CFileSystem.h"
#include "engine/io/CXmlReader.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateCollectionNode.h"
#include "game/config/ComicsConfiguration.h"
#include "game/config/ConfigurationFile.h"
#include "game/config/GExternalHooks.h"
#include "game/config/GNodeTypeIds.h"
#include "game/config/IConfigurationTable.h"
#include "game/config/IGameServices.h"
#include "game/config/LevelScores.h"
#include "game/level/model/GBuildingsConfiguration.h"
#include "game/level/model/GSharedTables.h"
#include "game/level/model/UpgradesConfiguration.h"
#include "game/scenes/GSceneSupport.h"

namespace brasquel {

using namespace oskel;

namespace {

// Order matters: node classes are registered first so that the scene files read by later steps can
// be built, and the configuration tables come last. The weights total 160, so the sound pack's 20
// fills an eighth of the bar.
const GIntroScene::SLoadStep kLoadSteps[GIntroScene::StepCount] = {
    {&GIntroScene::registerNodeClasses, 10.0f},
    {&GIntroScene::loadSoundPack, 20.0f},
    {&GIntroScene::loadBuildingsAtlas, 10.0f},
    {&GIntroScene::loadEnvironmentAtlases, 10.0f},
    {&GIntroScene::loadMiniGameAtlases, 10.0f},
    {&GIntroScene::loadMainMenuAtlas, 10.0f},
    {&GIntroScene::loadGameMenuAtlas, 10.0f},
    {&GIntroScene::loadOtherMenuAtlases, 10.0f},
    {&GIntroScene::loadMenuParticlesAndTemplates, 30.0f},
    {&GIntroScene::loadLevelParticlesAndTemplates, 30.0f},
    {&GIntroScene::loadConfiguration, 5.0f},
    {&GIntroScene::loadComicsConfiguration, 5.0f},
};

// Each of these four scenes is added as a template to the level collection in
// loadLevelParticlesAndTemplates.
const char* const kFireworkFiles[] = {
    "levels/common/Fireworks/1/f.oscn",
    "levels/common/Fireworks/2/f.oscn",
    "levels/common/Fireworks/3/f.oscn",
    "levels/common/Fireworks/4/f.oscn",
};

}  // namespace

const GIntroScene::SLoadStep* GIntroScene::getLoadSteps() { return kLoadSteps; }

const char* const* GIntroScene::getFireworkFiles(u32& count) {
    // The element count of the array, 4 for the list above.
    count = sizeof(kFireworkFiles) / sizeof(kFireworkFiles[0]);
    return kFireworkFiles;
}

GIntroScene::GIntroScene(const CCreationContext& context, BaseNode* parent, SceneManager* manager)
    : GBaseSceneNode(context, parent, manager) {}

GIntroScene::~GIntroScene() = default;

BRASQUEL_DEFINE_NODE_CLASS(GIntroScene, GameNodeTypeIntroScene, GBaseSceneNode)

const SSceneContract& GIntroScene::contract() {
    static const SSceneContract contract = {
        SceneFile,
        scenes::contractClass(staticClassName()),
        {{scenes::contractPath({BodyNode, ProgressBackgroundNode}), NodeTypeBase},
         {scenes::contractPath({BodyNode, ProgressBarNode}), NodeTypeBase}},
        {{"", {NavToState, NavFromState}}}};
    return contract;
}

void GIntroScene::onLoaded() {
    GBaseSceneNode::onLoaded();
    BaseNode* body = findChildByName(BodyNode, 1);
    // Both stay null when Scene or either child is missing; updateBar then advances the progress
    // without drawing it.
    m_progressBackground = body ? body->findChildByName(ProgressBackgroundNode, 1) : nullptr;
    m_progressBar = body ? body->findChildByName(ProgressBarNode, 1) : nullptr;
    m_totalWeight = 0.0f;
    // Summing from kLoadSteps keeps the bar's end at the last step if a weight changes; with the
    // table above the total is 160.
    for (u32 i = 0; i < StepCount; ++i) m_totalWeight += kLoadSteps[i].weight;
}

bool GIntroScene::onSceneChangeStarted(CEvent* event) {
    GBaseSceneNode::onSceneChangeStarted(event);
    // Unlike the menus, the base result is ignored: only an entry into this scene counts as
    // handled.
    return entersThis(event, this);
}

bool GIntroScene::onSceneChangeFinished(CEvent* event) {
    GBaseSceneNode::onSceneChangeFinished(event);
    if (!entersThis(event, this)) return false;
    // Restarting the clock makes the first step wait a full interval after the transition ends.
    m_stepClock = 0;
    return true;
}

bool GIntroScene::onNodePressed(CEvent* event) { return GBaseSceneNode::onNodePressed(event); }

bool GIntroScene::onUpdate(u32 periodMs) {
    GBaseSceneNode::onUpdate(periodMs);
    // After a switch or a give-up nothing more runs here, though the base update above still does.
    if (m_switched || m_gaveUp) return true;
    m_stepClock += static_cast<s32>(periodMs);
    // The test is strictly greater. With 16 ms updates the clock reads 16, 32, 48, then 64, so a
    // step runs on every fourth update and the clock restarts from 0, dropping the extra 14 ms.
    if (m_stepClock > StepInterval) {
        m_stepClock = 0;
        if (m_nextStep < StepCount) {
            // The step runs through its member pointer, and its weight is added after it returns,
            // whether or not its files loaded.
            const SLoadStep& step = kLoadSteps[m_nextStep];
            (this->*step.run)();
            m_reachedProgress += step.weight;
            ++m_nextStep;
        } else if (m_shownProgress == m_reachedProgress) {
            if (!m_finishLogged) {
                CLogger::instance().logHint("Loading finished", "GIntroScene", LogInformation);
                m_finishLogged = true;
            }
            // A damaged shared table is told once, before the main menu; the box holds the
            // switch until it is closed.
            if (!m_tablesChecked) {
                m_tablesChecked = true;
                // When the box shows, this update ends here. The flag set just before means the
                // tables are examined only once.
                if (tellDamagedTables()) return true;
            }
            // onMessageBoxResult clears this flag when the box closes.
            if (m_tellingTables) return true;
            // Until the main menu can be loaded the switch is refused: it is tried again at every
            // step time and logged once; giving up tells the player.
            CRefPtr<BaseNode> keep(this);
            // A reference on this scene is held across the switch. After the first failure the
            // attempt is made quietly, so the log holds one line for the whole run of retries.
            if (switchToSceneFile(
                    NextSceneFile, false, transitionStates().NavFrom, transitionStates().NavTo,
                    m_switchFailureLogged ? EFileFailure::Quiet : EFileFailure::Log)) {
                m_switched = true;
                setUpdateSource(nullptr);
                // The start-up's files are read: the text memory kept for more goes back.
                CXmlReader::releaseKeptText();
                return true;
            }
            m_switchFailureLogged = true;
            // Attempts are counted only at step times: the tenth comes nine step times after the
            // first, which is 576 ms with 16 ms updates.
            if (++m_switchAttempts >= SwitchAttempts) giveUp();
        }
    }
    updateBar();
    return true;
}

void GIntroScene::giveUp() {
    m_gaveUp = true;
    CLogger::instance().logHint("Main menu cannot be loaded: the game ends", NextSceneFile,
                                LogError);
    // When no box can be shown the game ends at once; otherwise onMessageBoxResult ends it when
    // the box closes.
    if (!showNotice(scenes::dictionaryText(DamagedFileText, stringw(NextSceneFile)))) endGame();
}

bool GIntroScene::tellDamagedTables() {
    IGameServices* services = IGameServices::get();
    // Whole damaged tables come first: when any are reported, refused records are not looked at.
    const stringc files = damagedSharedTables(services);
    if (!files.empty()) {
        CLogger::instance().logHint(
            "Shared table is damaged: no level is played and the shop sells nothing", files.c_str(),
            LogError);
        // The flag follows whether a box actually appeared, so a notice that could not be shown
        // lets the switch go ahead on the same update.
        m_tellingTables =
            showNotice(scenes::dictionaryText(DamagedTablesText, widenLatin1(files))) != nullptr;
        return m_tellingTables;
    }
    // Whole files that refused records: only what needs those records stops. The log line names
    // every record, the box the files.
    const SRefusedRecords records = refusedSharedRecords(services);
    // With no damaged tables and no refused records there is nothing to tell, and the switch is
    // tried on this same update.
    if (records.empty()) return false;
    CLogger::instance().logHint(
        "Shared table records are refused: the levels that need them are "
        "not played, and a refused upgrade is not sold",
        records.text().c_str(), LogError);
    m_tellingTables = showNotice(scenes::dictionaryText(RefusedRecordsText,
                                                        widenLatin1(records.files()))) != nullptr;
    return m_tellingTables;
}

void GIntroScene::endGame() {
    if (IGameServices* services = IGameServices::get()) services->closeDevice();
}

bool GIntroScene::onMessageBoxResult(CEvent* event) {
    GBaseSceneNode::onMessageBoxResult(event);
    // Any closed box clears the table flag. After a give-up, closing the damaged-file box ends the
    // game.
    if (m_gaveUp) endGame();
    m_tellingTables = false;
    return true;
}

void GIntroScene::updateBar() {
    // Nothing is done before the weights are totalled, or once the bar has caught up.
    if (m_totalWeight == 0.0f || m_shownProgress == m_reachedProgress) return;
    // Each update adds a fiftieth of the total, which is 3.2 with a total of 160. After the sound
    // pack raises the target from 10 to 30, the shown value goes 13.2, 16.4, and so on, and is
    // clamped to 30 on the seventh update.
    m_shownProgress += m_totalWeight / BarStepsToFill;
    if (m_shownProgress > m_reachedProgress) m_shownProgress = m_reachedProgress;
    // The clamp above runs before this check, so missing bar nodes never keep onUpdate waiting for
    // the bar.
    if (!m_progressBackground || !m_progressBar) return;
    const vector3df& full = m_progressBackground->getBounds();
    // The width is the background's width scaled by the shown fraction, and the height is the
    // background's: at 40 of 160 over a background 400 wide, the bar is 100 wide.
    m_progressBar->setBounds(full.X * m_shownProgress / m_totalWeight, full.Y);
    m_progressBar->markTransformDirty();
    m_progressBar->updateAbsoluteTransform();
}

void GIntroScene::keepCollection(u32 typeCode, const char* path) {
    IContentManager* content = getContentManager();
    // A null content manager is handled like a missing file.
    CResource* loaded =
        content ? content->getContentByPath(typeCode, stringc(path), true) : nullptr;
    if (!loaded) {
        CLogger::instance().logHint("Preloader skips a missing file", path, LogWarning);
        return;
    }
    // Particle collections go to m_particles; every other type code is kept with the atlases.
    std::vector<CRefPtr<CResource>>& kept =
        typeCode == TypeCodeParticleCollection ? m_particles : m_atlases;
    // The vectors live as long as the scene, so each collection stays referenced until the scene
    // is destroyed.
    kept.push_back(CRefPtr<CResource>::fromRaw(loaded));
}

CRefPtr<BaseNode> GIntroScene::loadTemplates(const char* path) {
    IContentManager* content = getContentManager();
    CResource* loaded =
        content ? content->getContentByPath(TypeCodeSceneNode, stringc(path), true) : nullptr;
    if (!loaded) {
        CLogger::instance().logHint("Preloader skips a missing file", path, LogWarning);
        return nullptr;
    }
    // Held so that every early return below releases the load.
    CRefPtr<CResource> held = CRefPtr<CResource>::fromRaw(loaded);
    // A resource that is not a scene returns no templates without a warning, while a scene that is
    // not a template collection is logged.
    if (loaded->getTypeCode() != TypeCodeSceneNode) return nullptr;
    auto* node = static_cast<BaseNode*>(loaded);
    if (!node->isKindOf(NodeTypeTemplateCollection)) {
        CLogger::instance().logHint("Not a template collection", path, LogWarning);
        return nullptr;
    }
    // Built while held still references the node, and held then ends with this scope.
    return CRefPtr<BaseNode>(node);
}

bool GIntroScene::readTable(const char* path, IConfigurationTable* table) {
    IGameServices* services = IGameServices::get();
    CFileSystem* files = services ? services->getFileSystem() : nullptr;
    // With no table or no file system nothing is read and true is returned, so the caller marks
    // nothing unread. Any result other than ConfigurationFileMissing counts as opened.
    if (!table || !files) return true;
    return readConfigurationFile(files, path, table) != ConfigurationFileMissing;
}

void GIntroScene::registerNodeClasses() {
    if (IGameServices* services = IGameServices::get()) services->registerNodeClasses();
    // A scene file asked for before its classes were known is read again.
    if (IContentManager* content = getContentManager()) content->forgetFailedLoads();
}

void GIntroScene::loadSoundPack() {
    IContentManager* content = getContentManager();
    CResource* loaded =
        content ? content->getContentByPath(TypeCodeSoundPack, stringc(SoundPackFile), true)
                : nullptr;
    if (!loaded) {
        CLogger::instance().logHint("Preloader skips a missing file", SoundPackFile, LogWarning);
        return;
    }
    IGameServices* services = IGameServices::get();
    // Cues are registered only when the resource is a SoundPack and services exist. The pack
    // itself is not kept: its reference is dropped below in every case.
    if (auto* pack = dynamic_cast<SoundPack*>(loaded); pack && services)
        pack->registerCues(services->getSoundGroupManager());
    loaded->drop();
}

void GIntroScene::loadBuildingsAtlas() {
    keepCollection(TypeCodeAtlasCollection, "atlases/Buildings.xml");
}

void GIntroScene::loadEnvironmentAtlases() {
    keepCollection(TypeCodeAtlasCollection, "atlases/Env1.xml");
    keepCollection(TypeCodeAtlasCollection, "atlases/Env2.xml");
}

void GIntroScene::loadMiniGameAtlases() {
    keepCollection(TypeCodeAtlasCollection, "atlases/Minigame1.xml");
    keepCollection(TypeCodeAtlasCollection, "atlases/Minigame2.xml");
    keepCollection(TypeCodeAtlasCollection, "atlases/Minigame3.xml");
    keepCollection(TypeCodeAtlasCollection, "atlases/Minigame4.xml");
}

void GIntroScene::loadMainMenuAtlas() {
    keepCollection(TypeCodeAtlasCollection, "atlases/MainMenu.xml");
}

void GIntroScene::loadGameMenuAtlas() {
    keepCollection(TypeCodeAtlasCollection, "atlases/GameMenu.xml");
}

void GIntroScene::loadOtherMenuAtlases() {
    keepCollection(TypeCodeAtlasCollection, "atlases/ObjMenu.xml");
    keepCollection(TypeCodeAtlasCollection, "atlases/ShopMenu.xml");
    keepCollection(TypeCodeAtlasCollection, "atlases/MapMenu.xml");
}

void GIntroScene::loadMenuParticlesAndTemplates() {
    keepCollection(TypeCodeParticleCollection, MenuParticlesFile);
    CRefPtr<BaseNode> templates = loadTemplates(MenuTemplatesFile);
    IGameServices* services = IGameServices::get();
    SceneManager* menus = services ? services->getSceneManager() : nullptr;
    // The collection is set only when both it and the menu scene manager exist; the local
    // reference ends when this step returns.
    if (templates && menus)
        menus->setTemplateCollection(static_cast<TemplateCollectionNode*>(templates.get()));
}

void GIntroScene::loadLevelParticlesAndTemplates() {
    keepCollection(TypeCodeParticleCollection, LevelParticlesFile);
    CRefPtr<BaseNode> templates = loadTemplates(LevelTemplatesFile);
    // Without the level templates, the fireworks are not loaded either.
    if (!templates) return;
    auto* collection = static_cast<TemplateCollectionNode*>(templates.get());
    IGameServices* services = IGameServices::get();
    // The world manager gets the collection before the fireworks are added, but they go into the
    // same object.
    if (SceneManager* world = services ? services->getWorldSceneManager() : nullptr)
        world->setTemplateCollection(collection);
    IContentManager* content = getContentManager();
    for (const char* file : kFireworkFiles) {
        CResource* loaded =
            content ? content->getContentByPath(TypeCodeSceneNode, stringc(file), true) : nullptr;
        if (!loaded) {
            CLogger::instance().logHint("Preloader skips a missing file", file, LogWarning);
            continue;
        }
        // A loaded file of any other type is skipped without a warning but is still dropped.
        if (loaded->getTypeCode() == TypeCodeSceneNode)
            collection->addTemplate(static_cast<BaseNode*>(loaded));
        loaded->drop();
    }
}

void GIntroScene::loadConfiguration() {
    IGameServices* services = IGameServices::get();
    if (!services) return;
    // The catalogue and the upgrades table that do not open are damaged: every level needs them.
    if (GBuildingsConfiguration* buildings = services->getBuildingsConfiguration();
        !readTable(BuildingsFile, buildings))
        buildings->markUnread(BuildingsFile);
    if (UpgradesConfiguration* upgrades = services->getUpgradesConfiguration();
        !readTable(UpgradesFile, upgrades))
        upgrades->markUnread(UpgradesFile);
    // A feature an upgrade unlocks that its type lacks unlocks nothing: the level maker is told.
    if (const GBuildingsConfiguration* buildings = services->getBuildingsConfiguration())
        if (const UpgradesConfiguration* upgrades = services->getUpgradesConfiguration())
            static_cast<void>(warnFeaturesNoTypeHas(*buildings, *upgrades));
    // The level scores are read without marking anything unread, so a missing scores file is not
    // reported as damage.
    readTable(LevelScoresFile, services->getLevelScores());
}

void GIntroScene::loadComicsConfiguration() {
    IGameServices* services = IGameServices::get();
    if (!services) return;
    // This is the last step: the external hooks hear that loading has finished before the bar has
    // caught up and before the main menu loads.
    readTable(ComicsFile, services->getComicsConfiguration());
    if (GExternalHooks* hooks = services->getExternalHooks()) hooks->onLoadingFinished();
}

}  // namespace brasquel
