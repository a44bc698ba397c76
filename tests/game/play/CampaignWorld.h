#pragma once

// The game's real content on a windowless device, loaded by the preloader's own steps: the
// game's node classes, an active player kept in memory, the game services the scenes ask for
// (the sound groups set up, and the sound settings applied, as the game does), the menus' scene
// manager and the level layer. A campaign level folder is loaded as the loading
// screen loads it and handed to the play screen; a folder of copies is mounted before the
// assets, so that a test can put an edited copy of a file in place of the real one.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/AudioPropertyTypes.h"
#include "engine/audio/CNullAudioDriver.h"
#include "engine/content/CContentManager.h"
#include "engine/core/CTimerScheduler.h"
#include "engine/device/ContentProcessors.h"
#include "engine/io/CFileSystem.h"
#include "engine/io/CTextDictionary.h"
#include "engine/nodes/EngineNodes.h"
#include "engine/properties/CPropertyTypeRegistry.h"
#include "engine/scene/CNodeFactory.h"
#include "engine/scene/CSceneNodeProcessor.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateCollectionNode.h"
#include "engine/video/CMemoryTextureDriver.h"
#include "engine/video/render2d/RenderPropertyTypes.h"
#include "game/app/CSoundGroupControl.h"
#include "game/app/GNodeClassRegistration.h"
#include "game/app/GSceneContracts.h"
#include "game/config/ConfigurationFile.h"
#include "game/config/GListTexts.h"
#include "game/config/GNodeTypeIds.h"
#include "game/config/GProfileKeys.h"
#include "game/config/LevelScores.h"
#include "game/level/GGameLevelScene.h"
#include "game/level/model/GLevelConfiguration.h"
#include "game/level/model/UpgradesConfiguration.h"
#include "game/scenes/GIntroScene.h"
#include "game/scenes/GLoadingLevelScene.h"
#include "game/scenes/IGamePlayScreen.h"
#include "tests/game/play/PlayPlayer.h"
#include "tests/game/scenes/GameSceneWorld.h"

namespace brasquel::test {

// The campaign: five regions of seven levels.
inline constexpr s32 CampaignLevelCount = 35;
inline constexpr s32 LevelsPerRegion = 7;

// ---- What a player owns at a level ----

// The map location of a regular level: a mini-game stands after each region but the last.
inline s32 locationOfLevel(s32 level) { return level - 1 + (level - 1) / LevelsPerRegion; }

// The upgrades the campaign expects a player to have bought by the level: those the map makes
// obligatory up to it (the free ones count without being bought).
inline stringc boughtUpgradesAt(const UpgradesConfiguration& upgrades, s32 level) {
    stringc list;
    for (const auto& [name, upgrade] : upgrades.getRecords())
        if (upgrade->Price > 0 && upgrade->ObligatoryLevel > 0 && upgrade->ObligatoryLevel <= level)
            list = appendNameToList(list, name.getName());
    return list;
}

// ---- The game's content, loaded once ----

// The audio driver of the lints: every sound file gives a sound that plays whenever asked.
class SilentAudioDriver : public CNullAudioDriver {
public:
    using CNullAudioDriver::CNullAudioDriver;
    ISound* createSound(IReadableFile* file, const CCreationContext& context) override {
        return file ? new FakeSound(context) : nullptr;
    }
};

inline u32 registerPreloaderClasses() {
    u32 count = 0;
    const SGameNodeClass* rows = getPreloaderNodeClasses(count);
    return registerGameNodeClasses(CNodeFactory::instance(), rows, count);
}

// The game services of the world: the sound settings applied as the game applies them, to the
// world's sound groups and for the music the menus' scene stack calls for.
class CampaignServices : public TestGameServices {
public:
    void applySoundSettings() override {
        CSoundGroupControl control(groups.get());
        brasquel::applySoundSettings(CProfileManager::instance().getActiveProfile(), sceneManager,
                                     control);
    }
};

// A level folder loaded and started: the play screen showing it and the level scene.
struct SStartedLevel {
    CRefPtr<SceneNode> screen;
    CRefPtr<GGameLevelScene> level;
};

struct CampaignWorld {
    // A turn of the main loop, how long a level runs once its objectives window is closed, how
    // often a turn draws a frame, and how long the play screen may take to show its objectives
    // window.
    static constexpr u32 TurnMs = 20;
    static constexpr u32 RunMs = 3000;
    static constexpr u32 DrawEveryTurns = 10;
    static constexpr u32 ObjectivesWaitMs = 3000;
    static constexpr const char* DictionaryFile = "strings/Dictionary.xml";

    explicit CampaignWorld(std::filesystem::path assetsFolder)
        : assets(std::move(assetsFolder)) {
        registerRenderPropertyTypes(CPropertyTypeRegistry::instance());
        registerAudioPropertyTypes(CPropertyTypeRegistry::instance());
        registerEngineNodes(CNodeFactory::instance());
        u32 count = 0;
        const SGameNodeClass* rows = getApplicationNodeClasses(count);
        registerGameNodeClasses(CNodeFactory::instance(), rows, count);

        std::filesystem::remove_all(copies);
        std::filesystem::create_directories(copies);
        files = device.getFileSystem();
        EXPECT_TRUE(files->addArchive(stringc(copies.string().c_str()), false, false));
        EXPECT_TRUE(files->addArchive(stringc(assets.string().c_str()), false, false));
        device.setVideoDriver(createMemoryTextureDriver(SDeviceParameters(), files));
        device.getVideoDriver()->setTextureCreationFlag(ETCF_CREATE_MIP_MAPS, false);
        audio = CRefPtr<SilentAudioDriver>::fromRaw(new SilentAudioDriver(files));
        processors = createContentProcessors(device.getVideoDriver(), audio.get(), files);
        // The screens' files are checked against what the screens bind, as the game checks them.
        if (CSceneNodeProcessor* scenes = CSceneNodeProcessor::of(processors))
            scenes->setContracts(&gameSceneContracts());
        content = CRefPtr<CContentManager>::fromRaw(new CContentManager(files, processors));

        menus = CRefPtr<SceneManager>::fromRaw(device.createSceneManager());
        layer = CRefPtr<SceneManager>::fromRaw(device.createSceneManager());
        menus->setSortEnabled(true);
        layer->setSortEnabled(true);
        services.sceneManager = menus.get();
        services.worldSceneManager = layer.get();
        services.fileSystem = files;
        services.groups = CRefPtr<CSoundGroupManager>(device.getSoundGroupManager());
        configureSoundGroups(services.groups.get());
        services.dictionary = CRefPtr<CTextDictionary>(device.getTextDictionary());
        services.registerClasses = &registerPreloaderClasses;
        EXPECT_TRUE(services.dictionary->load(stringc(DictionaryFile)));

        // The preloader's steps, in its order.
        intro = makeRef<GIntroScene>(CCreationContext(content.get(), ""));
        const GIntroScene::SLoadStep* steps = GIntroScene::getLoadSteps();
        for (u32 i = 0; i < GIntroScene::StepCount; ++i) (intro.get()->*steps[i].run)();
        for (const auto& line : log.lines())
            if (line.level >= LogWarning)
                preloaderProblems.push_back(line.text + " [" + line.hint + "]");
        // The level start adds an entry for a level the table lacks: the lint reads its own.
        EXPECT_EQ(readConfigurationFile(files, GIntroScene::LevelScoresFile, scoresOnFile.get()),
                  ConfigurationFileRead);
    }

    ~CampaignWorld() {
        menus->setScene(nullptr);
        layer->setScene(nullptr);
        menus->update(0);
        menus->setTemplateCollection(nullptr);
        layer->setTemplateCollection(nullptr);
        intro = nullptr;
        services.groups = nullptr;
        services.dictionary = nullptr;
        content->releaseAll();
        content = nullptr;
        processors->drop();
        audio = nullptr;
        std::filesystem::remove_all(copies);
    }

    CampaignWorld(const CampaignWorld&) = delete;
    CampaignWorld& operator=(const CampaignWorld&) = delete;

    TemplateCollectionNode* levelTemplates() const { return layer->getTemplateCollection(); }
    TemplateCollectionNode* menuTemplates() const { return menus->getTemplateCollection(); }

    // The scene file loaded as the game loads it (none when it does not load as a scene node).
    CRefPtr<BaseNode> loadScene(const std::string& file) {
        CRefPtr<CResource> loaded = CRefPtr<CResource>::fromRaw(
            content->getContentByPath(TypeCodeSceneNode, stringc(file.c_str()), true));
        if (!loaded || loaded->getTypeCode() != TypeCodeSceneNode) return nullptr;
        return CRefPtr<BaseNode>(static_cast<BaseNode*>(loaded.get()));
    }

    // The folder ("levels/NAME/") loaded as the loading screen loads it and handed to the play
    // screen by a player who owns what the campaign expects at the level's number; the play
    // screen is not shown yet. What went wrong goes to the problems.
    SStartedLevel load(const std::string& folder, s32 level, std::vector<std::string>& problems) {
        SStartedLevel out;
        player.profile()->setInt(ProfileKeyLevelIndex, locationOfLevel(level));
        player.profile()->setInt(ProfileKeyMaxUnlockedLevelIndex, locationOfLevel(level));
        player.profile()->setString(ProfileKeyBoughtUpgrades,
                                    boughtUpgradesAt(*services.upgrades, level));
        CRefPtr<BaseNode> node = loadScene(folder + GLoadingLevelScene::LevelSceneFile);
        if (!node || !node->isKindOf(GameNodeTypeGameLevelScene)) {
            problems.push_back(std::string("its ") + GLoadingLevelScene::LevelSceneFile +
                               " does not load as a level scene");
        } else {
            out.level = CRefPtr<GGameLevelScene>(static_cast<GGameLevelScene*>(node.get()));
        }
        CRefPtr<BaseNode> screenFile = loadScene(GLoadingLevelScene::GamePlayFile);
        SceneNode* screen = asSceneNode(screenFile.get());
        IGamePlayScreen* play = IGamePlayScreen::of(screen);
        if (!play) problems.push_back("the play screen does not load");
        if (out.level && play) {
            if (play->loadLevel(stringc(folder.c_str()), out.level.get()))
                out.screen = CRefPtr<SceneNode>(screen);
            else
                problems.push_back("the play screen does not start it");
        }
        return out;
    }

    // The folder loaded, the play screen shown and the level played on for a while (`run`);
    // every warning or error logged on the way is a problem.
    SStartedLevel start(const std::string& folder, s32 level, std::vector<std::string>& problems) {
        const size_t firstLine = log.lines().size();
        SStartedLevel out = load(folder, level, problems);
        if (out.screen) run(out, problems);
        for (size_t i = firstLine; i < log.lines().size(); ++i) {
            const auto& line = log.lines()[i];
            if (line.level >= LogWarning)
                problems.push_back("logged \"" + line.text + "\" [" + line.hint + "]");
        }
        return out;
    }

    // The play screen shown and its objectives window closed as the player closes it; false
    // (with the problem) when the window does not show or does not close. The level's time at
    // the close goes to `closedAt` when given.
    bool show(const SStartedLevel& started, std::vector<std::string>& problems,
              s32* closedAt = nullptr) {
        menus->setScene(started.screen.get());
        u32 turn = 0;
        SceneNode* shown = nullptr;
        for (; turn * TurnMs < ObjectivesWaitMs && !shown; ++turn) {
            step(turn % DrawEveryTurns == 0);
            SceneNode* current = menus->getCurrentScene();
            if (current && current->isKindOf(GameNodeTypeLevelObjectivesScene)) shown = current;
        }
        if (!shown) {
            problems.push_back("its objectives window does not show");
            return false;
        }
        CRefPtr<SceneNode> objectives(shown);
        for (; turn * TurnMs < ObjectivesWaitMs && menus->isInTransition(shown); ++turn)
            step(turn % DrawEveryTurns == 0);
        if (closedAt) *closedAt = started.level->getLevelTime();
        if (!objectives->goBack(0)) {
            problems.push_back("its objectives window does not close");
            return false;
        }
        return true;
    }

    // The play screen shown as the player sees it (`show`), then the level played on.
    void run(const SStartedLevel& started, std::vector<std::string>& problems) {
        s32 before = 0;
        if (!show(started, problems, &before)) return;
        for (u32 turn = 0; turn * TurnMs < RunMs; ++turn) step(turn % DrawEveryTurns == 0);
        if (started.level->getLevelTime() - before < static_cast<s32>(RunMs / 2))
            problems.push_back("its clock does not run after the objectives window");
    }

    // Takes the started level off both scene managers again.
    void stop(SStartedLevel& started) {
        menus->setScene(nullptr);
        layer->setScene(nullptr);
        menus->update(0);
        if (BaseNode* holder = layer->getParent()) holder->removeChild(layer.get());
        started.screen = nullptr;
        started.level = nullptr;
    }

    // One turn of the main loop: both layers' clocks, their queues, the sounds' fades, and a
    // frame when asked.
    void step(bool draw) {
        for (SceneManager* m : {menus.get(), layer.get()})
            for (BaseNode* child : std::vector<BaseNode*>(m->getChildren()))
                if (SceneNode* scene = asSceneNode(child))
                    if (CTimerScheduler* clock = scene->getTimerScheduler()) clock->update(TurnMs);
        layer->update(0);
        menus->update(0);
        services.groups->update(TurnMs);
        if (draw) menus->render(device.getVideoDriver());
    }

    // A copy of the asset level folder ("level1") as the level of the name ("levels/level" and the
    // name, the copy's "Name" the name, its scores those of the original), each file passed
    // through the edit first; its folder.
    std::string copyLevel(const std::string& from, const std::string& name,
                          const std::function<void(const std::string&, std::string&)>& edit) {
        // A level's name and its folder agree ("levels/level" followed by the name), or the play
        // screen refuses it: the copy is named after its folder and scored as its original.
        const std::string folder = GLevelConfiguration::ScoresKeyPrefix + name;
        for (LevelScores* table : {services.scores.get(), scoresOnFile.get()})
            if (const SLevelScore* entry = table->find(stringc(from.c_str())))
                table->get(stringc(folder.c_str())) = *entry;
        const std::string originalName =
            from.substr(std::string(GLevelConfiguration::ScoresKeyPrefix).size());
        const std::string nameBefore = "<stringw Name=\"Name\" Value=\"" + originalName + "\"";
        const std::string nameAfter = "<stringw Name=\"Name\" Value=\"" + name + "\"";
        const std::filesystem::path target = copies / "levels" / folder;
        std::filesystem::create_directories(target);
        for (const auto& entry : std::filesystem::directory_iterator(assets / "levels" / from)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
            if (entry.path().filename() == "LevelConfiguration.xml") {
                const size_t at = bytes.find(nameBefore);
                if (at != std::string::npos) bytes.replace(at, nameBefore.size(), nameAfter);
            }
            edit(entry.path().filename().string(), bytes);
            std::ofstream(target / entry.path().filename(), std::ios::binary) << bytes;
        }
        return "levels/" + folder + "/";
    }

    // A copy of one asset file under another name (from the asset root), passed through the edit.
    std::string copyFile(const std::string& from, const std::string& name,
                         const std::function<void(std::string&)>& edit) {
        std::ifstream in(assets / from, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        edit(bytes);
        const std::filesystem::path target = copies / name;
        std::filesystem::create_directories(target.parent_path());
        std::ofstream(target, std::ios::binary) << bytes;
        return name;
    }

    LogCapture log;
    CursorDevice device;
    std::filesystem::path assets;
    std::filesystem::path copies = std::filesystem::temp_directory_path() /
                                   ("brasquel-campaign-" + std::to_string(::getpid()));
    CFileSystem* files = nullptr;
    CRefPtr<SilentAudioDriver> audio;
    CContentProcessorsManager* processors = nullptr;
    CRefPtr<CContentManager> content;
    CampaignServices services;
    CRefPtr<SceneManager> menus;
    CRefPtr<SceneManager> layer;
    CRefPtr<GIntroScene> intro;
    PlayPlayer player;
    std::vector<std::string> preloaderProblems;
    CRefPtr<LevelScores> scoresOnFile = makeRef<LevelScores>();
};

// Registers the world of the content in `assetsFolder` for a test program: loaded once before its
// first test, pointed at by `world` until after its last, and let go before the program ends (so
// that the leak checker sees nothing held). Called at namespace scope.
inline ::testing::Environment* addCampaignWorldEnvironment(std::filesystem::path assetsFolder,
                                                           CampaignWorld*& world) {
    class Environment : public ::testing::Environment {
    public:
        Environment(std::filesystem::path folder, CampaignWorld*& into)
            : m_folder(std::move(folder)), m_world(into) {}
        void SetUp() override { m_world = new CampaignWorld(m_folder); }
        void TearDown() override {
            delete m_world;
            m_world = nullptr;
        }

    private:
        std::filesystem::path m_folder;
        CampaignWorld*& m_world;
    };
    return ::testing::AddGlobalTestEnvironment(new Environment(std::move(assetsFolder), world));
}

}  // namespace brasquel::test
