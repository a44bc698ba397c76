#pragma once

#include <vector>

#include "engine/core/CRefPtr.h"
#include "engine/scene/SceneContract.h"
#include "game/config/GNodeClass.h"
#include "game/scenes/GBaseSceneNode.h"

namespace oskel {
class CResource;
}

namespace brasquel {

class IConfigurationTable;

// The preloader: runs the game's start-up loading in twelve weighted steps, one every other
// update so that the window stays responsive, widens the bar "Scene/Progress" over
// "Scene/ProgressBg" as the steps are done, and once everything is loaded and the bar is full
// switches to the main menu, once (logging "Loading finished" first).
class GIntroScene : public GBaseSceneNode {
public:
    static constexpr const char* SceneFile = "scenes/IntroScene.oscn";
    // The nodes the code binds below the root.
    static constexpr const char* BodyNode = "Scene";
    static constexpr const char* ProgressBackgroundNode = "ProgressBg";
    static constexpr const char* ProgressBarNode = "Progress";
    // What the code relies on in its scene file.
    static const oskel::SSceneContract& contract();
    static constexpr const char* NextSceneFile = "scenes/MainMenuScene.oscn";
    // A step runs when more than this much time has passed since the last one.
    static constexpr oskel::s32 StepInterval = 50;
    // The switch to the main menu is tried at this many step times; when it never loads (its
    // file is damaged: the content manager does not read it again), the player is told which
    // file and the game ends once the box is closed.
    static constexpr oskel::u32 SwitchAttempts = 10;
    // The dictionary text of that box, with the file as its parameter.
    static constexpr const char* DamagedFileText = "Damaged_GameFile";
    // The dictionary text of the box that tells, once the tables are read, that a table every
    // level plays with is damaged (damagedSharedTables), with its files as its parameter; the
    // main menu follows once it is closed.
    static constexpr const char* DamagedTablesText = "Damaged_SharedTable";
    // The dictionary text of the box that tells, when both tables were read to their ends but
    // refused records (refusedSharedRecords), the files that hold them as its parameter: the
    // levels that need them are not played, and a refused upgrade is not sold.
    static constexpr const char* RefusedRecordsText = "Damaged_SharedRecords";
    // The bar moves by this fraction of the whole per update.
    static constexpr oskel::f32 BarStepsToFill = 50.0f;

    // The files the steps read, in step order.
    static constexpr const char* SoundPackFile = "sounds/SoundPack.xml";
    static constexpr const char* MenuParticlesFile = "scenes/ParticleCollection.xml";
    static constexpr const char* MenuTemplatesFile = "scenes/TemplateCollection.oscn";
    static constexpr const char* LevelParticlesFile = "levels/common/ParticleCollection.xml";
    static constexpr const char* LevelTemplatesFile = "levels/common/TemplateCollection.oscn";
    static constexpr const char* BuildingsFile = "levels/common/BuildingsConfiguration.xml";
    static constexpr const char* UpgradesFile = "levels/common/UpgradesConfiguration.xml";
    static constexpr const char* LevelScoresFile = "levels/common/LevelScores.xml";
    static constexpr const char* ComicsFile = "scenes/ComicsConfiguration.xml";

    // One load step: the operation and its share of the bar.
    struct SLoadStep {
        void (GIntroScene::*run)();
        oskel::f32 weight;
    };
    static constexpr oskel::u32 StepCount = 12;
    static const SLoadStep* getLoadSteps();
    // The firework scenes that join the level's templates.
    static const char* const* getFireworkFiles(oskel::u32& count);

    GIntroScene(const oskel::CCreationContext& context, oskel::BaseNode* parent = nullptr,
                oskel::SceneManager* manager = nullptr);
    ~GIntroScene() override;

    BRASQUEL_NODE_CLASS()
    void onLoaded() override;

    bool onSceneChangeStarted(oskel::CEvent* event) override;
    bool onSceneChangeFinished(oskel::CEvent* event) override;
    bool onNodePressed(oskel::CEvent* event) override;
    bool onMessageBoxResult(oskel::CEvent* event) override;
    bool onUpdate(oskel::u32 periodMs) override;

    // The steps.
    void registerNodeClasses();
    void loadSoundPack();
    void loadBuildingsAtlas();
    void loadEnvironmentAtlases();
    void loadMiniGameAtlases();
    void loadMainMenuAtlas();
    void loadGameMenuAtlas();
    void loadOtherMenuAtlases();
    void loadMenuParticlesAndTemplates();
    void loadLevelParticlesAndTemplates();
    void loadConfiguration();
    void loadComicsConfiguration();

    oskel::u32 getNextStep() const { return m_nextStep; }
    oskel::f32 getShownProgress() const { return m_shownProgress; }
    oskel::f32 getReachedProgress() const { return m_reachedProgress; }
    oskel::f32 getTotalWeight() const { return m_totalWeight; }
    bool hasSwitched() const { return m_switched; }
    // The main menu never loaded: the player has been told, and the game ends.
    bool hasGivenUp() const { return m_gaveUp; }
    // The box of the damaged shared tables is open.
    bool isTellingDamagedTables() const { return m_tellingTables; }
    oskel::u32 getKeptAtlasCount() const { return static_cast<oskel::u32>(m_atlases.size()); }
    oskel::u32 getKeptParticleCount() const { return static_cast<oskel::u32>(m_particles.size()); }
    oskel::BaseNode* getProgressBackground() const { return m_progressBackground; }
    oskel::BaseNode* getProgressBar() const { return m_progressBar; }

private:
    void keepCollection(oskel::u32 typeCode, const char* path);
    // The template collection of the file, or none.
    oskel::CRefPtr<oskel::BaseNode> loadTemplates(const char* path);
    // Reads the table from its file; false when the file does not open.
    bool readTable(const char* path, IConfigurationTable* table);
    // Shows the box of the damaged shared tables, when there are any; whether it shows.
    bool tellDamagedTables();
    void updateBar();
    // The main menu cannot be loaded: the box that names its file, then the end.
    void giveUp();
    void endGame();

    oskel::BaseNode* m_progressBackground = nullptr;
    oskel::BaseNode* m_progressBar = nullptr;
    oskel::f32 m_shownProgress = 0.0f;
    oskel::f32 m_reachedProgress = 0.0f;
    oskel::f32 m_totalWeight = 0.0f;
    oskel::u32 m_nextStep = 0;
    oskel::s32 m_stepClock = 0;
    std::vector<oskel::CRefPtr<oskel::CResource>> m_atlases;
    std::vector<oskel::CRefPtr<oskel::CResource>> m_particles;
    bool m_switched = false;
    bool m_switchFailureLogged = false;
    oskel::u32 m_switchAttempts = 0;
    bool m_gaveUp = false;
    bool m_finishLogged = false;
    bool m_tablesChecked = false;
    bool m_tellingTables = false;
};

}  // namespace brasquel
