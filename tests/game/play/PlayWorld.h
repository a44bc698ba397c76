#pragma once

// The worlds of the play screen's tests.
//
// PlayWorld: the level world of the level tests (a windowless device, the lots' templates, a
// catalogue of building types, a level scene read from XML) with a second scene manager as the
// level layer, game services that hand in everything the play screen asks of the application
// (both scene managers, the level scores, the catalogue, an upgrades table, an achievements
// tracker, the developer switch, the dictionary, the files of the test's own folder), sound
// groups whose cues record every start, an active player kept in memory, and the play screen read
// from the fixture scene file with every node it binds. Clocks move only when a test steps them.
// With it, what the level end opens: the scene files of the achievement pop-up, the
// level-completed scene, the objectives panel and the in-game menu, loaded through the content
// manager with the node classes registered where content is made.
//
// PanelsWorld: a running level (the lots' world of the level tests) and, in the same shown
// scene, a play screen whose panel nodes are built here and handed to its parts directly, with
// the templates its buttons and lists take, a dictionary whose texts show their parameters, and
// the upgrades that allow the build menus' types.
//
// InfoWorld: the running level of the panel tests with a second play screen whose tree is built
// here as its scene file lays it out (the pages about a lot with their info panels and hint
// lines, the build pages with their labels, the floating boxes and tooltips) and bound by the
// screen itself. Its texts use the game's own fonts, copied from the assets, so line counts and
// text heights are the real ones.

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/CSoundGroupManager.h"
#include "engine/audio/SoundCue.h"
#include "engine/content/CResource.h"
#include "engine/nodes/ButtonNode.h"
#include "engine/nodes/ListNode.h"
#include "engine/nodes/ProgressBarNode.h"
#include "engine/nodes/TabSceneNode.h"
#include "engine/nodes/TextNode.h"
#include "engine/profiles/CProfileManager.h"
#include "engine/scene/CNodeFactory.h"
#include "engine/scene/SceneFile.h"
#include "engine/video/render2d/CFont.h"
#include "game/config/GAchievementsProgress.h"
#include "game/config/GExternalHooks.h"
#include "game/config/GProfileKeys.h"
#include "game/level/GEllipseSectorNode.h"
#include "game/level/model/GLevelUpgrades.h"
#include "game/level/model/UpgradesConfiguration.h"
#include "game/play/GGamePlayScene.h"
#include "game/play/parts/GPlayBuildMenus.h"
#include "game/play/parts/GPlayEnd.h"
#include "game/play/parts/GPlayGoals.h"
#include "game/play/parts/GPlayHud.h"
#include "game/play/parts/GPlayInfo.h"
#include "game/play/parts/GPlayLotPanels.h"
#include "game/play/parts/GPlayOfferTabs.h"
#include "game/scenes/GAchievementsScene.h"
#include "game/scenes/GInGameMenuScene.h"
#include "game/scenes/GLevelCompletedScene.h"
#include "game/scenes/GLevelObjectivesScene.h"
#include "tests/game/level/LevelWorld.h"
#include "tests/game/play/PlayPlayer.h"
#include "tests/support/FakeSound.h"

namespace brasquel::test {

// Game services of the play screen's tests: what TestGameServices keeps, plus an achievements
// tracker and the developer switch; the sound groups record every cue started (in `starts`).
class PlayServices : public TestGameServices {
public:
    // Every cue of the game's list, the level music of the settings 1 to 5, in group 0 except
    // the level's sounds, which play in the level's group.
    PlayServices() {
        groups = makeRef<CSoundGroupManager>();
        std::vector<std::string> names;
        for (u32 i = 0; i < GSoundCueIds::Count; ++i) names.push_back(GSoundCueIds::names()[i]);
        for (int setting = 1; setting <= 5; ++setting)
            names.push_back("GameMusicSetting" + std::to_string(setting));
        for (const std::string& name : names) {
            auto made = makeRef<SoundCue>(CNameId(name.c_str()));
            made->setGroup(name.rfind("GameMusicSetting", 0) == 0 || name == "AlmostEnd" ? 2 : 0);
            // The sound writes its cue's name into the list whenever it starts.
            auto sound = makeRef<FakeSound>();
            sound->onPlay([list = starts, name] { list->push_back(name); });
            made->addSound(sound.get());
            static_cast<void>(groups->registerCue(made.get()));
        }
    }
    GAchievementsProgress* getAchievementsProgress() const override { return progress.get(); }
    bool developerKeysEnabled() const override { return developerKeys; }

    // How many times the cue has been started so far.
    size_t started(const std::string& cue) const {
        size_t n = 0;
        for (const std::string& name : *starts) n += name == cue ? 1 : 0;
        return n;
    }

    std::shared_ptr<std::vector<std::string>> starts = std::make_shared<std::vector<std::string>>();
    CRefPtr<GAchievementsProgress> progress = makeRef<GAchievementsProgress>();
    bool developerKeys = false;
};

// The fixture scene file of the play screen (every node the play screen binds).
inline std::string playScreenFixture() {
    std::ifstream in(std::string(BRASQUEL_PLAY_FIXTURES) + "/PlayScreen.oscn", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fixture text without the element of the node named so (the node and its children).
inline std::string withoutNode(std::string xml, const std::string& name) {
    const std::string mark = "<string Name=\"Name\" Value=\"" + name + "\" />";
    const size_t at = xml.find(mark);
    if (at == std::string::npos) return xml;
    const size_t start = xml.rfind("<SceneNode", at);
    // The element ends where the count of open SceneNode elements drops back to zero.
    size_t pos = start;
    int depth = 0;
    while (pos < xml.size()) {
        const size_t open = xml.find("<SceneNode", pos + 1);
        const size_t close = xml.find("</SceneNode>", pos + 1);
        if (pos == start) depth = 1;
        if (open != std::string::npos && open < close) {
            ++depth;
            pos = open;
        } else {
            --depth;
            pos = close;
            if (depth == 0) break;
        }
    }
    const size_t end = pos + std::string("</SceneNode>").size();
    xml.erase(start, end - start);
    return xml;
}

// Two goals no test's level reaches (a level without a goal is not played), two so that the
// level gives no hint of the one goal left open.
constexpr const char* kGoalsNeverMet =
    "<Objective Type=\"Money\" Value=\"1000000000\"/><Objective Type=\"Workers\" "
    "Value=\"1000000\"/>";

// A level configuration file: its name, clock switch, day length and objectives (each an
// "Objective" element).
inline std::string levelConfigurationXml(const char* name, bool clockOn = true,
                                         const std::string& objectives = kGoalsNeverMet,
                                         int settingIndex = 2) {
    std::string xml = "<?xml version=\"1.0\"?>\n<Level><Properties>";
    xml += "<stringw Name=\"Name\" Value=\"" + std::string(name) + "\"/>";
    xml += "<int Name=\"SettingIndex\" Value=\"" + std::to_string(settingIndex) + "\"/>";
    xml += "<int Name=\"DayLength\" Value=\"20\"/>";
    xml += "<float Name=\"InitMoney\" Value=\"5000\"/>";
    xml += "<float Name=\"InitMaterialsCount\" Value=\"50\"/>";
    xml += "<int Name=\"InitWorkersCount\" Value=\"3\"/>";
    xml += std::string("<bool Name=\"IsClockOn\" Value=\"") + (clockOn ? "true" : "false") + "\"/>";
    xml += "</Properties><Objectives>" + objectives + "</Objectives></Level>\n";
    return xml;
}

// The play screen as the tests make it: the same class, with the flow's state open to the tests
// and, under their old names, the nodes and state of its parts (each a reference into the part).
class PlayScreenProbe : public GGamePlayScene {
public:
    using GGamePlayScene::GGamePlayScene;
    using GGamePlayScene::m_actionsTabScene;
    using GGamePlayScene::m_entered;
    using GGamePlayScene::m_gameMenu;
    using GGamePlayScene::m_internalScene;
    using GGamePlayScene::m_levelScene;
    using GGamePlayScene::m_musicStarted;
    using GGamePlayScene::m_objectivesShown;
    using GGamePlayScene::m_tabs;

    // The HUD's.
    BaseNode*& m_clockHand = hud().m_clockHand;
    BaseProgressBarNode*& m_dayBar = hud().m_dayBar;
    TextNode*& m_moneyText = hud().m_moneyText;
    TextNode*& m_incomeText = hud().m_incomeText;
    TextNode*& m_materialsAmountTabText = hud().m_materialsAmountTabText;
    TextNode*& m_workersAmountTabText = hud().m_workersAmountTabText;
    TextNode*& m_ratingText = hud().m_ratingText;
    BaseProgressBarNode*& m_ratingBar = hud().m_ratingBar;
    std::vector<BaseNode*>& m_ratingStars = hud().m_ratingStars;
    std::vector<BaseNode*>& m_summaryStars = hud().m_summaryStars;
    GEllipseSectorNode*& m_timeSector = hud().m_timeSector;
    // The goals'.
    std::vector<CheckBoxNode*>& m_goalBoxes = goals().m_goalBoxes;
    std::vector<CheckBoxNode*>& m_summaryGoalBoxes = goals().m_summaryGoalBoxes;
    // The build menus'.
    ListNode*& m_hotelsBuildList = buildMenus().m_hotelsBuildList;
    ListNode*& m_joysBuildList = buildMenus().m_joysBuildList;
    ListNode*& m_factoriesBuildList = buildMenus().m_factoriesBuildList;
    // The offer tabs'.
    BaseNode*& m_materialsProgressNode = offerTabs().m_materialsProgressNode;
    BaseNode*& m_materialsButtonsNode = offerTabs().m_materialsButtonsNode;
    TextNode*& m_materialsHintText = offerTabs().m_materialsHintText;
    BaseNode*& m_workersProgressNode = offerTabs().m_workersProgressNode;
    BaseNode*& m_workersButtonsNode = offerTabs().m_workersButtonsNode;
    TextNode*& m_workersHintText = offerTabs().m_workersHintText;
    // The lot pages'.
    ControlNode*& m_buildingProgressNode = lotPanels().m_buildingProgressNode;
    // The info part's.
    TextNode*& m_buildingHintText = info().m_buildingHintText;
    BaseNode*& m_incomeGuestsInfoNode = info().m_incomeGuestsInfoNode;
    BaseNode*& m_guestsInfoNode = info().m_guestsInfoNode;
    BaseNode*& m_materialsWorkersTooltipNode = info().m_materialsWorkersTooltipNode;
    BaseNode*& m_workersInfoNode = info().m_workersInfoNode;
    BaseNode*& m_moneyInfoNode = info().m_moneyInfoNode;
    BaseNode*& m_featureInfoNode = info().m_featureInfoNode;
    stringw& m_tooltipTitle = info().m_tooltipTitle;
    s32& m_describedFeature = info().m_describedFeature;
    GBuildingNode*& m_previewedPlace = info().m_previewedPlace;
    GBuildingConfig*& m_previewedType = info().m_previewedType;
};

struct PlayWorld : LevelWorld {
    // The level folder of the tests.
    static constexpr const char* Folder = "levels/level7/";

    // Without the flag the main templates lack the windows' templates: the hint window's
    // "ObjectiveHintWindow" and the tutorial's "TutorialWindow"; without the second, the hint
    // window's own only.
    explicit PlayWorld(bool hintWindowTemplate = true, bool objectiveHintTemplate = true) {
        layer = CRefPtr<SceneManager>::fromRaw(device.createSceneManager());
        layer->setSortEnabled(true);
        layer->setTemplateCollection(templates.get());
        factory.registerNodeClass(L"GGamePlayScene", [](const CCreationContext& c) -> BaseNode* {
            return new PlayScreenProbe(c);
        });
        // The goal check box: its caption in "Text".
        BaseNode* box = topTemplate("GoalBox", new ControlNode(context("")));
        text(box, "Text");
        // The hint window and the tutorial's, alike here.
        for (const char* name : {"ObjectiveHintWindow", "TutorialWindow"}) {
            if (!hintWindowTemplate) continue;
            if (!objectiveHintTemplate && std::string(name) == "ObjectiveHintWindow") continue;
            BaseNode* window = topTemplate(name, new ControlNode(context("")));
            states(window, {"NavTo", "NavFrom"});
            text(window, "Text");
            base(window, "SkipTutorialButton");
            // the guide beside the speech bubble, as the game's window lays them out
            add(window, new BaseNode(context("")), "Guide", -96.0f, 6.0f, 110.0f, 140.0f);
            add(window, new BaseNode(context("")), "Bg", 0.0f, 0.0f, 420.0f, 150.0f);
        }
        topTemplate("MoneyStar");

        play.sceneManager = manager.get();
        play.worldSceneManager = layer.get();
        play.buildings = catalogue;
        play.fileSystem = device.getFileSystem();
        play.dictionary = makeRef<CTextDictionary>();
        writeLevel(levelConfigurationXml("7"));
        // The test level's entry in the level scores, as every shipped level has one (a level
        // without its entry is not played): the table's default, Score 0, ExpertScore 0, 360 s.
        play.scores->get("level7");
    }
    ~PlayWorld() {
        layer->setScene(nullptr);
        manager->setScene(nullptr);
        deliver();
        screenNode = nullptr;
        level = nullptr;
    }

    // The level folder's configuration file.
    void writeLevel(const std::string& configuration) const {
        write(std::string(Folder) + "LevelConfiguration.xml", configuration);
    }

    // The play screen read from the scene file text (the fixture by default); none when it is
    // not a play screen.
    GGamePlayScene* loadPlayScreen(const std::string& xml = playScreenFixture()) {
        const size_t root = xml.find("<SceneNode");
        if (root == std::string::npos) return nullptr;
        CRefPtr<CXmlReader> reader = oskel::test::readerOf(xml.substr(root));
        if (!reader->read()) return nullptr;
        BaseNode* node =
            CSceneFile::createNode(reader.get(), &factory, context("scenes/GamePlayScene.oscn"));
        if (!node) return nullptr;
        if (!CSceneFile::read(node, reader.get(), &factory) ||
            !node->isKindOf(GameNodeTypeGamePlayScene)) {
            node->drop();
            return nullptr;
        }
        screenNode = CRefPtr<GGamePlayScene>::fromRaw(static_cast<GGamePlayScene*>(node));
        return screenNode.get();
    }

    // A level scene with the lots, held here only (not under the stand-in screen).
    GGameLevelScene* makeLevel(const std::string& lots = "") {
        GGameLevelScene* made = loadLevel(lots);
        if (!made) return nullptr;
        screen->removeChild(made);
        made->setNodeFactory(&factory);
        return made;
    }

    // The fixture play screen and a level with one owned empty place, loaded from the folder;
    // whether loadLevel answered true.
    bool prepare(const std::string& lots = lot("P1", "Empty", 100, 100, true)) {
        if (!screenNode && !loadPlayScreen()) return false;
        if (!level && !makeLevel(lots)) return false;
        return screenNode->loadLevel(Folder, level.get());
    }

    // The play screen shown as the level-loading scene does (a forward switch), its entry
    // finished.
    void enter() {
        manager->setScene(screenNode.get());
        advance(1000);
    }

    // Moves both layers' clocks in 20 ms steps, delivering both queues and drawing a frame
    // after each step, as the main loop does.
    void advance(u32 ms) {
        for (u32 t = 0; t < ms; t += 20) {
            for (SceneManager* m : {manager.get(), layer.get()})
                for (BaseNode* child : std::vector<BaseNode*>(m->getChildren()))
                    if (SceneNode* scene = asSceneNode(child))
                        if (CTimerScheduler* clock = scene->getTimerScheduler()) clock->update(20);
            layer->update(0);
            deliver();
            frame();
        }
    }

    PlayScreenProbe* probe() const { return static_cast<PlayScreenProbe*>(screenNode.get()); }

    // Runs the play screen's own frame update directly (its clock stands still meanwhile).
    void tick(u32 ms) { screenNode->update(ms); }

    // A scene of the class shown over the play screen, then gone back from.
    template <class T>
    void visit(const char* name) {
        auto over = makeScene<T>(name);
        screenNode->switchTo(over.get(), true);
        advance(1000);
        over->goBack();
        advance(1000);
    }

    std::string textOf(const char* path) const {
        BaseNode* node = find(path);
        return node && node->isKindOf(NodeTypeText)
                   ? toUtf8(static_cast<TextNode*>(node)->getText().c_str())
                   : std::string("<none>");
    }
    std::string captionOf(BaseNode* node) const {
        return node && node->isKindOf(NodeTypeButton)
                   ? toUtf8(static_cast<ButtonNode*>(node)->getText().c_str())
                   : std::string("<none>");
    }
    // The node at the path of names ("GameMenu/TimeNode/LongArrow") below InternalGamePlayScene.
    BaseNode* find(const std::string& path) const {
        BaseNode* node =
            screenNode ? screenNode->findChildByName("InternalGamePlayScene", 1) : nullptr;
        std::stringstream parts(path);
        std::string part;
        while (node && std::getline(parts, part, '/'))
            node = node->findChildByName(part.c_str(), 1);
        return node;
    }

    PlayServices play;
    PlayPlayer player;
    CRefPtr<SceneManager> layer;
    CRefPtr<GGamePlayScene> screenNode;
};

// ---- The level end ----

template <class T>
BaseNode* makeEndScene(const CCreationContext& context) {
    return new T(context, nullptr, nullptr);
}

// A scene file whose root is of the class, named so, with an empty "Scene" child.
inline std::string endSceneFile(const char* className, const char* name,
                                const std::string& inner = "") {
    return std::string("<?xml version=\"1.0\"?>") +
           "<SceneNode Type=\"SceneNode\" ClassOverride=\"" + className +
           "\"><Properties><string Name=\"Name\" Value=\"" + name +
           "\"/></Properties><SceneNode Type=\"BaseNode\"><Properties>"
           "<string Name=\"Name\" Value=\"Scene\"/></Properties>" +
           inner + "</SceneNode></SceneNode>";
}

// The pop-up with the text nodes it fills.
inline std::string achievementPopUpFile() {
    return endSceneFile("GAchievementUnlockedScene", "AchievementUnlockedScene",
                        "<SceneNode Type=\"TextNode\"><Properties>"
                        "<string Name=\"Name\" Value=\"AchName\"/></Properties></SceneNode>"
                        "<SceneNode Type=\"TextNode\"><Properties>"
                        "<string Name=\"Name\" Value=\"AchDesc\"/></Properties></SceneNode>");
}

// Registers the classes of the scenes the level end opens and writes the pop-up's and the
// level-completed scene's files into the world's folder.
inline void writeEndScenes(const PlayWorld& world) {
    CNodeFactory& factory = CNodeFactory::instance();
    factory.registerNodeClass(L"GAchievementUnlockedScene",
                              &makeEndScene<GAchievementUnlockedScene>);
    factory.registerNodeClass(L"GLevelCompletedScene", &makeEndScene<GLevelCompletedScene>);
    factory.registerNodeClass(L"GLevelObjectivesScene", &makeEndScene<GLevelObjectivesScene>);
    factory.registerNodeClass(L"GInGameMenuScene", &makeEndScene<GInGameMenuScene>);
    world.write(GAchievementUnlockedScene::SceneFile, achievementPopUpFile());
    world.write(GLevelCompletedScene::SceneFile,
                endSceneFile("GLevelCompletedScene", "LevelCompletedScene"));
}

// External hooks that record each completed level as "name|seconds".
class RecordingHooks : public GExternalHooks {
public:
    void onLevelCompleted(const stringc& levelName, const stringc& seconds) override {
        calls.push_back(std::string(levelName.c_str()) + "|" + seconds.c_str());
    }
    std::vector<std::string> calls;
};

// The play world's services with the frames drawn at once counted and the completed levels
// recorded; installed over the world's own while they live (make them after the world).
class EndServices : public PlayServices {
public:
    explicit EndServices(const PlayServices& from) {
        sceneManager = from.sceneManager;
        worldSceneManager = from.worldSceneManager;
        buildings = from.buildings;
        fileSystem = from.fileSystem;
        dictionary = from.dictionary;
        hooks = CRefPtr<GExternalHooks>(recorder.get());
    }
    void renderFrame() override { ++renders; }

    CRefPtr<RecordingHooks> recorder = makeRef<RecordingHooks>();
    int renders = 0;
};

// The name text of the pop-up on top (its achievement's name key), or "<none>".
inline std::string popUpName(const PlayWorld& world) {
    SceneNode* top = world.manager->getCurrentScene();
    if (!top || !top->isKindOf(GameNodeTypeAchievementUnlockedScene)) return "<none>";
    BaseNode* scene = top->findChildByName("Scene", 1);
    BaseNode* name = scene ? scene->findChildByName("AchName", 1) : nullptr;
    return name && name->isKindOf(NodeTypeText)
               ? toUtf8(static_cast<TextNode*>(name)->getText().c_str())
               : std::string("<none>");
}

// ---- The panels ----

// The catalogue of the panel tests: the lots' own types and the types of the build menus.
inline std::string panelCatalogue() {
    std::string text = lotCatalogue();
    text.erase(text.rfind("</BuildingsConfiguration>"));
    text += R"(
 <Building><Properties><string Name="Name" Value="BuildingPlace"/><int Name="Level" Value="0"/>
  </Properties></Building>
 <Building><Properties><string Name="Name" Value="Camping1"/><int Name="Level" Value="1"/>
  <int Name="Type" Value="0"/><float Name="Cost" Value="300"/><string Name="NextLevelName"
  Value="Camping2"/><float Name="BuildMaterialsCost" Value="10"/><int Name="BuildWorkersCost"
  Value="1"/><string Name="ButtonTemplate" Value="Game_CampingButton"/>
  <int Name="DestroyWorkersCost" Value="1"/><float Name="SellPrice" Value="1000"/>
  <float Name="RepairMaterialsCost" Value="5"/><int Name="RepairWorkersCost" Value="1"/>
  </Properties></Building>
 <Building><Properties><string Name="Name" Value="Camping2"/><int Name="Level" Value="2"/>
  <int Name="Type" Value="0"/><float Name="Cost" Value="600"/></Properties></Building>
 <Building><Properties><string Name="Name" Value="Hostel1"/><int Name="Level" Value="1"/>
  <int Name="Type" Value="0"/><float Name="Cost" Value="400"/>
  <string Name="ButtonTemplate" Value="Game_HostelButton"/></Properties></Building>
 <Building><Properties><string Name="Name" Value="CityMall"/><int Name="Level" Value="1"/>
  <int Name="Type" Value="1"/><float Name="Cost" Value="200"/>
  <string Name="ButtonTemplate" Value="Game_CityMallButton"/></Properties>
  <ActiveFeature ButtonName="Game_MallFeature1Button" MoneyCost="50"/></Building>
 <Building><Properties><string Name="Name" Value="Statue"/><int Name="Level" Value="1"/>
  <int Name="Type" Value="2"/><float Name="Cost" Value="200"/><string Name="DisplayName"
  Value="Statue"/><string Name="ButtonTemplate" Value="Game_StatueButton"/></Properties>
  <ActiveFeature ButtonName="Game_StatueFeature1Button" DurationTime="1000" RechargeTime="1000"
   MoneyCost="0"/>
  <ActiveFeature ButtonName="Game_StatueFeature2Button" DurationTime="1000" RechargeTime="1000"
   MoneyCost="0"/>
 </Building>
 <Building><Properties><string Name="Name" Value="TruckStation"/><int Name="Level" Value="1"/>
  <int Name="Type" Value="4"/><float Name="Cost" Value="100"/><float Name="SellPrice"
  Value="2500"/><float Name="BuildMaterialsCost" Value="10"/><int Name="BuildWorkersCost"
  Value="1"/><string Name="ButtonTemplate" Value="Game_TruckStationButton"/></Properties>
  <ActiveFeature ButtonName="Game_TruckFeature1Button" MoneyCost="150"/></Building>
</BuildingsConfiguration>
)";
    return text;
}

struct PanelsWorld : LevelWorld {
    PanelsWorld() {
        catalogue = makeRef<GBuildingsConfiguration>();
        CRefPtr<CXmlReader> reader = oskel::test::readerOf(panelCatalogue());
        static_cast<void>(catalogue->read(reader.get()));
        for (const char* name : {"BuildingPlace", "Camping1", "Camping2", "Hostel1", "CityMall",
                                 "Statue", "TruckStation"})
            addHitNode(topTemplate(name), "Image", 0, 0, 135, 60);
        // Button looks: a card of two sprites (face, fill) for every feature and offer button.
        for (const char* card :
             {"Game_MallFeature1Button", "Game_StatueFeature1Button", "Game_StatueFeature2Button",
              "Game_TruckFeature1Button", "Game_U", "Game_SellButton", "Game_UnSellButton",
              "Game_CafeOrderButton", "Game_RestoreButton"}) {
            BaseNode* t = topTemplate(card);
            sprite(t, "Face");
            sprite(t, "Fill");
        }
        writePicture("scenes/images/GameMenu/Buttons/StatueFeature2ButtonLock.png", 4, 4, 90);
        writePicture("scenes/images/GameMenu/Buttons/CampingButtonLock.png", 4, 4, 90);
        writePicture("scenes/images/GameMenu/Buttons/HostelButtonLock.png", 4, 4, 90);
        // Texts that show their parameters.
        write("Dictionary.xml",
              "<Dictionary><s n=\"MoneyDollar\">$#p</s><s n=\"GuestsSign\">#p guests</s>"
              "<s n=\"GamePlay_LEVEL\">Level #p</s><s n=\"GamePlay_MONEY\">Money #p</s>"
              "<s n=\"GamePlay_INCOME\">Income #p</s><s n=\"GamePlay_GUESTS\">Guests #p</s>"
              "<s n=\"GamePlay_POSSIBLE_INCOME\">Possible #p</s>"
              "<s n=\"GamePlay_POSSIBLE_GUESTS\">Could host #p</s>"
              "<s n=\"InProgress_PBMaterials\">#p materials coming</s>"
              "<s n=\"InProgress_PBWorker\">#p worker coming</s>"
              "<s n=\"InProgress_PBWorkers\">#p workers coming</s>"
              "<s n=\"Hint_MaterialsTab\">Buy materials</s>"
              "<s n=\"Hint_MaterialsBuy\">#p for #p</s>"
              "<s n=\"Hint_MaterialsCantBuy\">#p: too dear</s>"
              "<s n=\"Hint_WorkersTab\">Train workers</s></Dictionary>");
        services.dictionary = makeRef<CTextDictionary>(device.getFileSystem());
        static_cast<void>(services.dictionary->load(stringc("Dictionary.xml")));
        configuration->InitMoney = 5000.0f;
        configuration->InitMaterialsCount = 100.0f;
        configuration->InitWorkersCount = 10;
        buildScreen();
    }
    // The play screen's panels, as its scene file lays them out.
    void buildScreen() {
        play =
            CRefPtr<PlayScreenProbe>::fromRaw(new PlayScreenProbe(context("GamePlayScene.oscn")));
        play->setNameId(id("Play"));
        screen->addChild(play.get());
        PlayScreenProbe& p = *play;
        p.m_moneyText = static_cast<TextNode*>(text(play.get(), "MoneyText"));
        p.m_incomeText = static_cast<TextNode*>(text(play.get(), "IncomeText"));
        p.m_materialsAmountTabText =
            static_cast<TextNode*>(text(play.get(), "MaterialsAmountTabText"));
        p.m_workersAmountTabText = static_cast<TextNode*>(text(play.get(), "WorkersAmountTabText"));
        BaseNode* rating = base(play.get(), "RatingNode");
        p.m_ratingText = static_cast<TextNode*>(text(rating, "ProgressBarText"));
        p.m_ratingBar = static_cast<BaseProgressBarNode*>(
            add(rating, new ProgressBarNode(context("")), "ProgressBar"));
        for (const char* info : {"MaterialsWorkersTooltipNode", "WorkersInfoNode", "MoneyInfoNode",
                                 "IncomeGuestsInfoNode", "GuestsInfoNode"})
            base(play.get(), info)->setVisible(true);
        p.m_materialsWorkersTooltipNode = play->findChildByName("MaterialsWorkersTooltipNode", 1);
        p.m_workersInfoNode = play->findChildByName("WorkersInfoNode", 1);
        p.m_moneyInfoNode = play->findChildByName("MoneyInfoNode", 1);
        p.m_incomeGuestsInfoNode = play->findChildByName("IncomeGuestsInfoNode", 1);
        p.m_guestsInfoNode = play->findChildByName("GuestsInfoNode", 1);

        tabs = static_cast<TabSceneNode*>(
            add(play.get(), new TabSceneNode(context("")), "ActionsTabScene"));
        for (int k = 1; k <= 10; ++k) {
            const std::string name = "Tab" + std::to_string(k);
            p.m_tabs[k - 1] = add(tabs, new ControlNode(context("")), name.c_str());
        }
        tabs->setTabsCount(10);
        tabs->onLoaded();
        p.m_actionsTabScene = tabs;
        p.m_hotelsBuildList = list(p.m_tabs[0], "HotelsBuildList");
        p.m_factoriesBuildList = list(p.m_tabs[1], "FactoriesBuildList");
        p.m_joysBuildList = list(p.m_tabs[2], "JoysBuildList");
        offerTab(p.m_tabs[3], "BuyMaterialsList", p.m_materialsProgressNode,
                 p.m_materialsButtonsNode, p.m_materialsHintText);
        offerTab(p.m_tabs[4], "TrainWorkersList", p.m_workersProgressNode, p.m_workersButtonsNode,
                 p.m_workersHintText);
        // The building page: three button panels and the progress panel.
        BaseNode* building = p.m_tabs[5];
        ControlNode* hotel = control(building, "HotelButtonsNode");
        for (const char* b : {"UpgradeButton", "DestroyButton", "SellButton", "RepairButton",
                              "CustomAction1Button"})
            control(hotel, b);
        ControlNode* joy = control(building, "JoyButtonsNode");
        for (const char* b : {"DestroyButton", "SellButton", "CleanButton"}) control(joy, b);
        button(joy, "ActiveFeature1Button");
        sprite(button(joy, "ActiveFeature2Button"), "AddImage");
        control(control(building, "CustomServiceButtonsNode"), "CustomServeButton");
        p.m_buildingProgressNode = control(building, "ProgressNode");
        control(p.m_buildingProgressNode, "AbortButton");
        add(p.m_buildingProgressNode, new ProgressBarNode(context("")), "ProgressBar");
        p.m_buildingHintText = static_cast<TextNode*>(text(building, "HintText"));
        control(p.m_tabs[6], "BuyButton");
        text(p.m_tabs[6], "PriceText");
        for (const char* t : {"LevelText", "MoneyText", "IncomeText", "GuestsText",
                              "PossibleIncomeText", "PossibleGuestsText"})
            text(p.m_tabs[7], t);
        BaseNode* summary = base(p.m_tabs[7], "RatingNode");
        for (int i = 1; i <= 6; ++i) {
            const std::string star = "Star" + std::to_string(i);
            BaseNode* hud = base(rating, star.c_str());
            BaseNode* row = base(summary, star.c_str());
            states(hud, {"Full", "Empty"});
            states(row, {"Full", "Empty"});
            p.m_ratingStars.push_back(hud);
            p.m_summaryStars.push_back(row);
        }
        text(p.m_tabs[8], "OfferPriceText");
        for (const char* b : {"SellButton", "HotelsButton", "JoysButton", "FactoriesButton"})
            control(p.m_tabs[9], b);
    }
    ControlNode* control(BaseNode* parent, const char* name) {
        return static_cast<ControlNode*>(add(parent, new ControlNode(context("")), name));
    }
    ButtonNode* button(BaseNode* parent, const char* name) {
        return static_cast<ButtonNode*>(add(parent, new ButtonNode(context("")), name));
    }
    ListNode* list(BaseNode* parent, const char* name) {
        return static_cast<ListNode*>(add(parent, new ListNode(context("")), name, 0, 0, 600, 100));
    }
    void offerTab(BaseNode* page, const char* listName, BaseNode*& progress, BaseNode*& buttons,
                  TextNode*& hint) {
        progress = base(page, "ProgressNode");
        add(progress, new ProgressBarNode(context("")), "ProgressBar");
        text(progress, "Text");
        buttons = base(page, "ButtonsNode");
        list(buttons, listName);
        hint = static_cast<TextNode*>(text(page, "HintText"));
    }

    // Free upgrades that allow the types and unlock the features (type, index).
    void allow(std::initializer_list<const char*> types,
               std::initializer_list<std::pair<const char*, int>> features = {}) {
        std::string xml =
            "<UpgradesConfiguration><Upgrade><Name Value=\"Free\"/><Level "
            "Value=\"0\"/><Price Value=\"0\"/>";
        for (const char* type : types)
            xml += std::string("<AllowsBuilding Value=\"") + type + "\"/>";
        for (const auto& [type, index] : features)
            xml += std::string("<AllowsBuildingFeature Building=\"") + type + "\" FeatureIndex=\"" +
                   std::to_string(index) + "\"/>";
        xml += "</Upgrade></UpgradesConfiguration>";
        auto table = makeRef<UpgradesConfiguration>();
        CRefPtr<CXmlReader> reader = oskel::test::readerOf(xml);
        static_cast<void>(table->load(reader.get()));
        CProfileManager::instance().setActiveProfile(-1);
        upgrades = makeRef<GLevelUpgrades>();
        upgrades->collect(table.get(), nullptr, 0);
    }
    // The level of the lots started with the upgrades, handed to the play screen.
    void startWith(const std::string& lots) {
        if (!upgrades) allow({});
        ASSERT_TRUE(loadLevel(lots));
        level->setUpgradeEffects(upgrades.get());
        start();
        level->recalculateEconomy();
        play->m_levelScene = level;
    }
    GBuildingNode* focus(const char* name) {
        GBuildingNode* lot = lotNamed(name);
        lot->setFocused(true);
        return lot;
    }
    // A press of a control of that name, as its pressed notice reaches the screen.
    bool press(const char* name) {
        CRefPtr<ControlNode> pressed = makeRef<ControlNode>(context(""));
        pressed->setNameId(id(name));
        return play->onNodePressed(makeEvent<CEventNodePressed>(pressed.get()).get());
    }
    bool pressItem(ListNode* list, s32 item) {
        return play->onListItemPressed(makeEvent<CEventNodeListItemPressed>(list, item).get());
    }
    bool hoverItem(ListNode* list, s32 item) {
        return play->onListItemHovered(makeEvent<CEventNodeListItemHovered>(list, item).get());
    }
    static std::string textOf(const BaseNode* node) {
        return node && node->isKindOf(NodeTypeText)
                   ? toUtf8(static_cast<const TextNode*>(node)->getText().c_str())
                   : std::string("<none>");
    }
    ListNode* offerList(bool workers) const {
        return asListNode(
            (workers ? play->m_workersButtonsNode : play->m_materialsButtonsNode)
                ->findChildByName(workers ? "TrainWorkersList" : "BuyMaterialsList", 1));
    }

    CRefPtr<PlayScreenProbe> play;
    TabSceneNode* tabs = nullptr;
    CRefPtr<GLevelUpgrades> upgrades;
};

// ---- The info panel, tooltips and hints ----

// The types of the info tests, added to the panel tests' catalogue.
inline std::string infoCatalogue() {
    std::string text = panelCatalogue();
    text.erase(text.rfind("</BuildingsConfiguration>"));
    text += R"(
 <Building><Properties><string Name="Name" Value="Resort3"/><int Name="Level" Value="3"/>
  <int Name="Type" Value="0"/><string Name="DisplayName" Value="ResortName"/>
  <float Name="SellPrice" Value="120000.4"/><float Name="Cost" Value="80000.4"/>
  <int Name="GuestsCount" Value="20"/>
  <float Name="Income" Value="300"/><stringw Name="Description" Value="Sea view."/>
  <stringw Name="FullDescription" Value="Sea view, pools and a long beach."/></Properties>
 </Building>
 <Building><Properties><string Name="Name" Value="Palace1"/><int Name="Level" Value="1"/>
  <int Name="Type" Value="0"/><string Name="DisplayName" Value="PalaceName"/>
  <string Name="NextLevelName" Value="Palace2"/><float Name="SellPrice" Value="500"/>
  <int Name="GuestsCount" Value="10"/><float Name="Income" Value="100"/>
  <stringw Name="Description" Value="Rooms."/><stringw Name="FullDescription" Value="Rooms!"/>
  <float Name="BuildMaterialsCost" Value="30"/><int Name="BuildWorkersCost" Value="2"/>
  <float Name="RepairMaterialsCost" Value="7"/><int Name="RepairWorkersCost" Value="3"/>
  <int Name="DestroyWorkersCost" Value="4"/></Properties></Building>
 <Building><Properties><string Name="Name" Value="Palace2"/><int Name="Level" Value="2"/>
  <int Name="Type" Value="0"/><string Name="DisplayName" Value="PalaceName"/>
  <float Name="SellPrice" Value="900"/><float Name="Cost" Value="700"/>
  <int Name="GuestsCount" Value="14"/>
  <float Name="Income" Value="250"/><float Name="BuildMaterialsCost" Value="100"/>
  <int Name="BuildWorkersCost" Value="5"/><stringw Name="Description" Value="More rooms."/>
 </Properties></Building>
 <Building><Properties><string Name="Name" Value="Fountain"/><int Name="Level" Value="1"/>
  <int Name="Type" Value="2"/><string Name="DisplayName" Value="FountainName"/>
  <stringw Name="Description" Value="Water."/><stringw Name="FullDescription" Value="Water!"/>
  <float Name="SellPrice" Value="100"/></Properties>
  <ActiveFeature Name="Splash" InfoText="Splashes the guests." ButtonInfoText="Press to splash"
   DurationTime="1000" RechargeTime="1000" MoneyCost="0"/>
  <ActiveFeature Name="Lights" InfoText="Lights at night." ButtonInfoText="Press for lights"
   DurationTime="1000" RechargeTime="1000" MoneyCost="0"/></Building>
 <Building><Properties><string Name="Name" Value="Pyramid"/><int Name="Level" Value="1"/>
  <int Name="Type" Value="5"/><string Name="DisplayName" Value="PyramidName"/>
  <stringw Name="Description" Value="Old stones."/></Properties>
  <ActiveFeature Name="Show" MoneyCost="150.7"/></Building>
 <Building><Properties><string Name="Name" Value="Station"/><int Name="Level" Value="1"/>
  <int Name="Type" Value="6"/></Properties></Building>
 <Building><Properties><string Name="Name" Value="Agency"/><int Name="Level" Value="1"/>
  <int Name="Type" Value="1"/></Properties></Building>
 <Building><Properties><string Name="Name" Value="Quarters"/><int Name="Level" Value="1"/>
  <int Name="Type" Value="7"/></Properties></Building>
 <Building><Properties><string Name="Name" Value="Tower"/><int Name="Level" Value="1"/>
  <int Name="Type" Value="4"/><string Name="DisplayName" Value="TowerName"/>
  <float Name="SellPrice" Value="100"/><stringw Name="Description" Value="Views."/></Properties>
 </Building>
</BuildingsConfiguration>
)";
    return text;
}

struct InfoWorld : PanelsWorld {
    InfoWorld() {
        catalogue = makeRef<GBuildingsConfiguration>();
        CRefPtr<CXmlReader> reader = oskel::test::readerOf(infoCatalogue());
        static_cast<void>(catalogue->read(reader.get()));
        for (const char* name : {"Resort3", "Palace1", "Palace2", "Fountain", "Tower", "Pyramid",
                                 "Station", "Quarters"})
            addHitNode(topTemplate(name), "Image", 0, 0, 135, 60);
        // The game's fonts.
        const std::filesystem::path fonts =
            std::filesystem::path(BRASQUEL_ASSETS_DIR) / "scenes/fonts";
        std::filesystem::create_directories(folder / "scenes/fonts");
        for (const auto& entry : std::filesystem::directory_iterator(fonts))
            std::filesystem::copy_file(entry.path(),
                                       folder / "scenes/fonts" / entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        bodyFont = loadFont("scenes/fonts/body_18.ofnt");
        smallFont = loadFont("scenes/fonts/arial_14_crisp.ofnt");
        write("InfoDictionary.xml",
              "<Dictionary><s n=\"GamePlay_Income\">Income #p</s>"
              "<s n=\"GamePlay_Guests\">Guests #p</s>"
              "<s n=\"GamePlay_ServedGuests\">Serves #p</s>"
              "<s n=\"GamePlay_Worth\">worth #p</s>"
              "<s n=\"Hint_BuildTabBuild\">Build a #p here</s>"
              "<s n=\"ResortName\">Resort</s><s n=\"PalaceName\">Palace</s>"
              "<s n=\"FountainName\">Fountain</s><s n=\"TowerName\">Tower</s>"
              "<s n=\"LongName\">The grand old seaside palace of the western bay</s>"
              "<s n=\"InProgress_Building\">Building</s>"
              "<s n=\"InProgress_BuildingHint\">Workers are building</s>"
              "<s n=\"InProgress_Upgrade\">Upgrading</s>"
              "<s n=\"InProgress_UpgradeHint\">Workers are upgrading</s>"
              "<s n=\"Hint_BuildingTabCantUpgradeShort\">Upgrade needs #p</s>"
              "<s n=\"Hint_BuildingTabCantRepareShort\">Repair needs #p</s>"
              "<s n=\"Hint_BuildingTabCantCleanShort\">Cleaning needs #p</s>"
              "<s n=\"Hint_BuildingTabCantServeShort\">Service needs #p</s>"
              "<s n=\"Hint_BuildTabCantBuildShort\">Building needs #p</s>"
              "<s n=\"Hint_ShortMoney\">money</s><s n=\"Hint_ShortMaterials\">materials</s>"
              "<s n=\"Hint_ShortWorkers\">workers</s><s n=\"Hint_ShortAnd\">and</s>"
              "</Dictionary>");
        static_cast<void>(services.dictionary->load(stringc("InfoDictionary.xml")));
        buildPlayScreenProbe();
    }

    CRefPtr<CFont> loadFont(const char* path) {
        CRefPtr<CResource> loaded = CRefPtr<CResource>::fromRaw(
            content->getContentByPath(TypeCodeFont, stringc(path), false));
        EXPECT_TRUE(loaded && loaded->getTypeCode() == TypeCodeFont) << path;
        return CRefPtr<CFont>(loaded && loaded->getTypeCode() == TypeCodeFont
                                  ? static_cast<CFont*>(loaded.get())
                                  : nullptr);
    }
    // A text in one of the game's fonts, at its place with its width (word wrap on).
    TextNode* label(BaseNode* parent, const char* name, bool body, f32 x, f32 y, f32 w, f32 h,
                    s32 valign = 2) {
        auto* made =
            static_cast<TextNode*>(add(parent, new TextNode(context("")), name, x, y, w, h));
        made->setFont(body ? bodyFont.get() : smallFont.get());
        made->setFontSize(body ? 18.0f : 14.0f);
        made->setWordWrap(true);
        made->setTextVAlign(valign);
        return made;
    }
    // A "BuildingInfoNode" as the scene file lays it out, with three stars under its icon.
    BaseNode* infoPanel(BaseNode* page, s32 descriptionAlign = 1) {
        BaseNode* panel =
            add(page, new ControlNode(context("")), "BuildingInfoNode", 0, 0, 312, 110);
        BaseNode* preview = sprite(panel, "Preview", 4, 6);
        for (int k = 0; k < 3; ++k)
            sprite(preview, ("Star" + std::to_string(k + 1)).c_str(), 18.0f + 18.0f * k, 78);
        label(panel, "NameText", true, 84, 2, 224, 22);
        label(panel, "StatsText", false, 84, 26, 224, 36, 1);
        BaseNode* description = base(panel, "DescriptionNode", 84, 44);
        label(description, "Text", false, 0, 17, 224, 48, descriptionAlign);
        BaseNode* after = base(panel, "AfterUpgradeNode", 180, 58);
        label(base(after, "IncomeNode", 6, 17), "Text", false, 0, 0, 120, 16);
        label(base(after, "GuestsNode", 6, 33), "Text", false, 0, 0, 120, 16);
        label(base(panel, "BrokenNode", 84, 86), "Text", false, 0, 0, 220, 20);
        return panel;
    }
    BaseNode* floating(BaseNode* menu, const char* name, std::initializer_list<const char*> lines) {
        BaseNode* box = base(menu, name);
        box->setVisible(false);
        for (const char* line : lines) label(box, line, true, 0, 0, 200, 22);
        return box;
    }

    void buildPlayScreenProbe() {
        info =
            CRefPtr<PlayScreenProbe>::fromRaw(new PlayScreenProbe(context("GamePlayScene.oscn")));
        info->setNameId(id("Info"));
        screen->addChild(info.get());
        BaseNode* internal = base(info.get(), "InternalGamePlayScene");
        BaseNode* menu = control(internal, "GameMenu");
        auto* tabScene =
            static_cast<TabSceneNode*>(add(menu, new TabSceneNode(context("")), "ActionsTabScene"));
        for (int k = 1; k <= 10; ++k)
            pages[k - 1] =
                add(tabScene, new ControlNode(context("")), ("Tab" + std::to_string(k)).c_str());
        tabScene->setTabsCount(10);
        tabScene->onLoaded();
        const char* lists[3] = {"HotelsBuildList", "FactoriesBuildList", "JoysBuildList"};
        for (int k = 0; k < 3; ++k) {
            list(pages[k], lists[k]);
            control(pages[k], "BackToBuildButton");
            label(pages[k], "HintText", false, 8, 120, 900, 20);
            label(pages[k], "Label", true, 600, 6, 300, 22);
            label(pages[k], "LabelText", false, 600, 30, 300, 78, 1);
            infoPanel(pages[k])->setVisible(false);
        }
        BaseNode* building = pages[5];
        ControlNode* hotel = control(building, "HotelButtonsNode");
        for (const char* b : {"UpgradeButton", "DestroyButton", "SellButton", "RepairButton"})
            control(hotel, b)->setPosition(vector3df(b[0] == 'U' ? 400.0f : 500.0f, 10.0f, 0.0f));
        ControlNode* joy = control(building, "JoyButtonsNode");
        control(joy, "CleanButton");
        button(joy, "ActiveFeature1Button");
        button(joy, "ActiveFeature2Button");
        control(control(building, "CustomServiceButtonsNode"), "CustomServeButton");
        ControlNode* progress = control(building, "ProgressNode");
        label(progress, "Text", true, 0, 10, 350, 24);
        label(progress, "HintText", false, 0, 70, 350, 38);
        control(progress, "AbortButton");
        add(progress, new ProgressBarNode(context("")), "ProgressBar");
        for (int k : {5, 6, 8, 9}) {
            label(pages[k], "HintText", false, 8, 120, 900, 20);
            infoPanel(pages[k]);
        }
        control(pages[6], "BuyButton");
        label(pages[6], "PriceText", true, 400, 10, 200, 22);
        for (const char* b : {"AcceptSellOfferButton", "DeclineSellOfferButton"})
            control(pages[8], b);
        for (const char* b : {"SellButton", "HotelsButton", "JoysButton", "FactoriesButton"})
            control(pages[9], b);
        floating(menu, "IncomeGuestsInfoNode", {"NameText", "IncomeText", "GuestsText"});
        floating(menu, "GuestsInfoNode", {"NameText", "IncomeText", "GuestsText"});
        floating(menu, "MaterialsWorkersTooltipNode",
                 {"MaterialsText", "WorkersText", "NameText", "MoneyText"});
        floating(menu, "WorkersInfoNode", {"WorkersText", "NameText"});
        floating(menu, "MoneyInfoNode", {"MoneyText", "NameText"});
        floating(menu, "FeatureInfoNode", {"NameText", "MoneyText"});
        info->onLoaded();
    }

    // The level of the lots started, handed to both screens.
    void startInfo(const std::string& lots) {
        startWith(lots);
        info->m_levelScene = level;
    }
    // The level started with one empty place of the player's, focused, and the hotels' build
    // list filled with the types the free upgrades allow; the list.
    ListNode* startOnHotelsList(std::initializer_list<const char*> allowed) {
        allow(allowed);
        startInfo(LotWorld::lot("P1", "BuildingPlace", 100, 100, true));
        focus("P1");
        info->buildMenus().fillHotelsBuildList();
        return asListNode(page(1)->findChildByName("HotelsBuildList", 1));
    }
    // The node at the path of names below GameMenu.
    BaseNode* at(const std::string& path) const {
        BaseNode* node = info->findChildByName("InternalGamePlayScene", 1);
        node = node ? node->findChildByName("GameMenu", 1) : nullptr;
        std::stringstream parts(path);
        std::string part;
        while (node && std::getline(parts, part, '/'))
            node = node->findChildByName(part.c_str(), 1);
        return node;
    }
    BaseNode* page(int number) const { return pages[number - 1]; }
    std::string textAt(const std::string& path) const { return textOf(at(path)); }
    u32 tintAt(const std::string& path) const {
        const BaseNode* node = at(path);
        return node ? node->getTintColor() : 0u;
    }
    bool visibleAt(const std::string& path) const {
        const BaseNode* node = at(path);
        return node && node->isVisible();
    }
    // A hover or unhover notice of the named control (a fresh control of that name, or the
    // node given), as it reaches the screen.
    bool hover(BaseNode* node) {
        return info->onNodeHovered(makeEvent<CEventNodeHovered>(node, nullptr).get());
    }
    bool unhover(BaseNode* node) {
        return info->onNodeUnhovered(makeEvent<CEventNodeUnhovered>(node, nullptr).get());
    }

    CRefPtr<PlayScreenProbe> info;
    BaseNode* pages[10] = {};
    CRefPtr<CFont> bodyFont;
    CRefPtr<CFont> smallFont;
};

}  // namespace brasquel::test
