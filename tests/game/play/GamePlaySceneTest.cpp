#include <gtest/gtest.h>

#include <functional>

#include "engine/core/event/DeviceEvents.h"
#include "engine/core/event/VirtualKeys.h"
#include "game/scenes/GAchievementsScene.h"
#include "game/scenes/GInGameMenuScene.h"
#include "game/scenes/GLevelObjectivesScene.h"
#include "tests/game/play/PlayWorld.h"

namespace brasquel::test {
namespace {

// Three objectives: workers (3 of 4 at the start), money and income.
const char* kThreeObjectives =
    "<Objective Type=\"Workers\" Value=\"4\"/>"
    "<Objective Type=\"Money\" Value=\"900000\"/>"
    "<Objective Type=\"Income\" Value=\"700000\"/>";

bool keyUp(GGamePlayScene* screen, u32 key, bool shift = false) {
    return screen->onEvent(makeEvent<CEventKeyboardKeyUp>(u16(0), key, shift, false).get());
}

// The play screen entered over a level of one hotel of the player's ("P1") at the point; the
// hotel, or none when the level did not load.
GBuildingNode* enterWithHotel(PlayWorld& world, f32 x, f32 y) {
    if (!world.prepare(LotWorld::lot("P1", "Hotel1", x, y, true))) return nullptr;
    world.enter();
    return world.lotNamed("P1");
}

// A card of the game menu's page, at (560, 310) - (660, 390).
ControlNode* addPageCard(PlayWorld& world) {
    auto* card = addControl<ControlNode>(world.find("GameMenu"), "PageCard", 560.0f, 310.0f,
                                         nullptr);
    addHitNode(card, "Face", 0.0f, 0.0f, 100.0f, 80.0f);
    return card;
}

// The pointer moved to the point as the device reports it, then a frame.
void movePointer(PlayWorld& world, s32 x, s32 y) {
    world.device.cursor.setPosition(x, y);
    world.manager->dispatchEvent(DispatchSelfThenChildren, makeEvent<CEventMouseMove>(x, y).get());
    world.advance(20);
}

size_t countOf(const std::vector<BaseNode*>& nodes, bool present) {
    size_t n = 0;
    for (BaseNode* node : nodes) n += (node != nullptr) == present ? 1 : 0;
    return n;
}

TEST(GamePlayScene, ClassIdentity) {
    PlayWorld world;
    GGamePlayScene* screen = world.loadPlayScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getTypeId(), GameNodeTypeGamePlayScene);
    for (s32 kind : {s32(GameNodeTypeGamePlayScene), s32(GameNodeTypeBaseScene), s32(NodeTypeScene),
                     s32(NodeTypeControl), s32(NodeTypeBase)})
        EXPECT_TRUE(screen->isKindOf(kind)) << kind;
    EXPECT_EQ(toUtf8(screen->getClassName().c_str()), "GGamePlayScene");
    EXPECT_EQ(screen->getUpdatePeriod(), GGamePlayScene::UpdatePeriod);
    EXPECT_NE(screen->getCategoryMask() & CategoryGame, 0u);
    EXPECT_EQ(IGamePlayScreen::of(screen), screen);
}

TEST(GamePlayScene, BindsEveryNodeOfTheFixture) {
    PlayWorld world;
    ASSERT_NE(world.loadPlayScreen(), nullptr);
    PlayScreenProbe* probe = world.probe();
    EXPECT_EQ(probe->m_gameMenu, world.find("GameMenu"));
    EXPECT_EQ(probe->m_moneyText, world.find("GameMenu/MoneyNode/MoneyText"));
    EXPECT_EQ(probe->m_dayBar, world.find("GameMenu/MoneyNode/ProgressBar"));
    EXPECT_EQ(probe->m_clockHand, world.find("GameMenu/TimeNode/LongArrow"));
    EXPECT_EQ(probe->m_timeSector, world.find("GameMenu/TimeNode/Ellipse"));
    EXPECT_EQ(probe->m_ratingStars.size(), 6u);
    EXPECT_EQ(countOf(probe->m_ratingStars, true), 6u);
    EXPECT_EQ(probe->m_goalBoxes.size(), 5u);
    EXPECT_EQ(countOf(probe->m_summaryStars, true), 6u);
    EXPECT_EQ(probe->m_summaryGoalBoxes.size(), 4u);
    for (u32 i = 0; i < 10; ++i) EXPECT_NE(probe->m_tabs[i], nullptr) << i;
}

TEST(GamePlayScene, MissingStarsAreKeptAsEmptyEntries) {
    PlayWorld world;
    std::string xml = playScreenFixture();
    // The first RatingNode of the file is the one under GameMenu.
    for (const char* star : {"Star2", "Star4", "Star5", "Star6"}) xml = withoutNode(xml, star);
    ASSERT_NE(world.loadPlayScreen(xml), nullptr);
    const std::vector<BaseNode*>& stars = world.probe()->m_ratingStars;
    ASSERT_EQ(stars.size(), 6u);
    const bool expected[6] = {true, false, true, false, false, false};
    for (u32 i = 0; i < 6; ++i) EXPECT_EQ(stars[i] != nullptr, expected[i]) << "star " << i + 1;
    EXPECT_EQ(countOf(world.probe()->m_summaryStars, true), 6u);
}

TEST(GamePlayScene, WithoutGameMenuNothingIsBoundAndTheLevelStillRuns) {
    PlayWorld world;
    ASSERT_NE(world.loadPlayScreen(withoutNode(playScreenFixture(), "GameMenu")), nullptr);
    PlayScreenProbe* probe = world.probe();
    EXPECT_NE(probe->m_internalScene, nullptr);
    EXPECT_EQ(probe->m_gameMenu, nullptr);
    EXPECT_EQ(probe->m_actionsTabScene, nullptr);
    EXPECT_TRUE(probe->m_ratingStars.empty());
    EXPECT_TRUE(probe->m_goalBoxes.empty());
    ASSERT_TRUE(world.prepare());
    world.enter();
    world.advance(3000);
    EXPECT_TRUE(probe->m_entered);
    EXPECT_TRUE(probe->m_objectivesShown);
}

TEST(GamePlayScene, LoadLevelRefusals) {
    struct Case {
        const char* name;
        std::function<void(PlayWorld&)> arrange;
        const char* folder;
        bool withLevel;
        bool logged;
    };
    const Case cases[] = {
        {"empty folder", [](PlayWorld&) {}, "", true, false},
        {"no level", [](PlayWorld&) {}, PlayWorld::Folder, false, false},
        {"no level layer", [](PlayWorld& w) { w.play.worldSceneManager = nullptr; },
         PlayWorld::Folder, true, false},
        {"no profile", [](PlayWorld&) { CProfileManager::instance().setActiveProfile(-1); },
         PlayWorld::Folder, true, false},
        {"no configuration file", [](PlayWorld&) {}, "levels/none/", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayWorld world;
        ASSERT_NE(world.loadPlayScreen(), nullptr);
        ASSERT_NE(world.makeLevel(), nullptr);
        c.arrange(world);
        LogCapture logs;
        EXPECT_FALSE(
            world.screenNode->loadLevel(c.folder, c.withLevel ? world.level.get() : nullptr));
        EXPECT_EQ(world.screenNode->getLevelScene(), nullptr);
        EXPECT_EQ(world.level->getLevelConfiguration(), nullptr);
        const std::vector<std::string> lines =
            linesOf(logs, "Unable to find configuration for the level");
        if (c.logged)
            EXPECT_EQ(lines, std::vector<std::string>{
                                 "Unable to find configuration for the level|levels/none/"});
        else
            EXPECT_TRUE(lines.empty());
    }
    // A play screen without InternalGamePlayScene.
    PlayWorld world;
    ASSERT_NE(world.loadPlayScreen(withoutNode(playScreenFixture(), "InternalGamePlayScene")),
              nullptr);
    ASSERT_NE(world.makeLevel(), nullptr);
    EXPECT_FALSE(world.screenNode->loadLevel(PlayWorld::Folder, world.level.get()));
    EXPECT_EQ(world.level->getLevelConfiguration(), nullptr);
}

// A level file the reader finds damaged (cut inside an element, or of another root) is not
// played: the play screen refuses the level with a line naming the file, and nothing of the
// level is taken. Before, a cut configuration gave a level without objectives, won at once.
TEST(GamePlayScene, DamagedLevelFilesAreNotPlayed) {
    const std::string whole =
        levelConfigurationXml("7", true, "<Objective Type=\"Workers\" Value=\"9\"/>");
    const std::string paths =
        "<LevelPaths><CarPaths><Path ID=\"NeutralCar\"><p p=\"0;0\"/><p p=\"10;0\"/></Path>"
        "</CarPaths></LevelPaths>";
    const struct {
        const char* name;
        std::string configuration;
        std::string paths;
        const char* hint;
    } cases[] = {
        {"configuration cut inside its properties", whole.substr(0, whole.find("InitMoney")), "",
         "levels/level7/LevelConfiguration.xml: it ends before the end of its \"Level\" element"},
        {"configuration of another root", "<Levels><Properties/></Levels>", "",
         "levels/level7/LevelConfiguration.xml: it ends before the end of its \"Level\" element"},
        {"empty configuration", " ", "",
         "levels/level7/LevelConfiguration.xml: it ends before the end of its \"Level\" element"},
        {"paths cut", whole, paths.substr(0, paths.size() / 2),
         "levels/level7/LevelPaths.xml: it ends before the end of its \"LevelPaths\" element"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayWorld world;
        world.writeLevel(c.configuration);
        if (!c.paths.empty())
            world.write(std::string(PlayWorld::Folder) + "LevelPaths.xml", c.paths);
        ASSERT_NE(world.loadPlayScreen(), nullptr);
        ASSERT_NE(world.makeLevel(), nullptr);
        LogCapture logs;
        EXPECT_FALSE(world.screenNode->loadLevel(PlayWorld::Folder, world.level.get()));
        EXPECT_EQ(world.screenNode->getLevelScene(), nullptr);
        EXPECT_EQ(world.level->getLevelConfiguration(), nullptr);
        EXPECT_EQ(linesOf(logs, "Level file is damaged: the level is not played"),
                  std::vector<std::string>{
                      std::string("Level file is damaged: the level is not played|") + c.hint});
    }
    // A level whose entry the scores table lacks, or holds damaged, is not played either: an
    // expert score of 0 would give the expert rank away.
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "scores entry damaged" : "scores entry missing");
        PlayWorld world;
        world.write("levels/common/LevelScores.xml",
                    damaged ? "<LevelScores><Level Name=\"level7\" Score=\"10\" ExpertScore=\"-3\" "
                              "Time=\"300\"/></LevelScores>"
                            : "<LevelScores><Level Name=\"level8\" Score=\"10\" ExpertScore=\"20\" "
                              "Time=\"300\"/></LevelScores>");
        CXmlReader* reader =
            world.device.getFileSystem()->createXmlReader("levels/common/LevelScores.xml");
        ASSERT_NE(reader, nullptr);
        static_cast<void>(world.play.scores->load(reader));
        reader->drop();
        ASSERT_NE(world.loadPlayScreen(), nullptr);
        ASSERT_NE(world.makeLevel(), nullptr);
        LogCapture logs;
        EXPECT_FALSE(world.screenNode->loadLevel(PlayWorld::Folder, world.level.get()));
        EXPECT_EQ(world.level->getLevelConfiguration(), nullptr);
        EXPECT_EQ(linesOf(logs, "Level file is damaged: the level is not played"),
                  std::vector<std::string>{
                      std::string("Level file is damaged: the level is not played|"
                                  "levels/common/LevelScores.xml: the entry of level7 is ") +
                      (damaged ? "damaged" : "missing")});
    }
    // Whole files with numbers out of range are played, with their defaults.
    PlayWorld world;
    std::string odd = whole;
    odd.replace(odd.find("<int Name=\"DayLength\" Value=\"20\"/>"), 34,
                "<int Name=\"DayLength\" Value=\"0\"/>");
    world.writeLevel(odd);
    world.write(std::string(PlayWorld::Folder) + "LevelPaths.xml", paths);
    LogCapture logs;
    ASSERT_TRUE(world.prepare());
    EXPECT_EQ(world.level->getLevelConfiguration()->DayLength, 60);
    EXPECT_EQ(
        linesOf(logs, "Value out of range, the default is kept"),
        std::vector<std::string>{"Value out of range, the default is kept|"
                                 "levels/level7/LevelConfiguration.xml: DayLength 0 (60 taken)"});
}

// A level that cannot be won as its files stand is not played either: one whose name names
// another level (it would be played, scored and ended as that one, and take its place in the
// campaign's end), one played on a table every level needs that did not open or ended early
// (its buildings, its upgrades), and one whose scene holds no lots. Each is refused with a line
// naming the file, and nothing of the level is taken.
TEST(GamePlayScene, LevelsThatCannotBeWonAsTheirFilesStandAreNotPlayed) {
    const std::string prefix = "Level file is damaged: the level is not played|";
    const struct {
        const char* name;
        void (*damage)(PlayWorld&);
        const char* lots;
        const char* hint;
    } cases[] = {
        {"a name of another level", [](PlayWorld& w) { w.writeLevel(levelConfigurationXml("35")); },
         nullptr,
         "levels/level7/LevelConfiguration.xml: its Name \"35\" names another level than "
         "its folder"},
        {"a name that is no level's", [](PlayWorld& w) { w.writeLevel(levelConfigurationXml("")); },
         nullptr,
         "levels/level7/LevelConfiguration.xml: its Name \"\" names another level than its "
         "folder"},
        {"a buildings catalogue that did not open",
         [](PlayWorld& w) {
             w.play.buildings->markUnread("levels/common/BuildingsConfiguration.xml");
         },
         nullptr,
         "levels/common/BuildingsConfiguration.xml: a table every level plays with is "
         "damaged"},
        {"an upgrades table cut short",
         [](PlayWorld& w) {
             CRefPtr<CXmlReader> reader = oskel::test::readerOf(
                 "<UpgradesConfiguration><Upgrade><Name Value=\"Hostel\"/><Price Value=\"1\"/>"
                 "</Upgrade><Upgrade><Name Val");
             EXPECT_FALSE(w.play.upgrades->load(reader.get()));
         },
         nullptr, "test.xml: a table every level plays with is damaged"},
        {"a scene without lots", [](PlayWorld&) {}, "",
         "levels/level7/Level.oscn: it holds no lots"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayWorld world;
        c.damage(world);
        ASSERT_NE(world.loadPlayScreen(), nullptr);
        ASSERT_NE(c.lots ? world.makeLevel(c.lots) : world.makeLevel(), nullptr);
        LogCapture logs;
        EXPECT_FALSE(world.screenNode->loadLevel(PlayWorld::Folder, world.level.get()));
        EXPECT_EQ(world.screenNode->getLevelScene(), nullptr);
        EXPECT_EQ(world.level->getLevelConfiguration(), nullptr);
        EXPECT_EQ(linesOf(logs, "Level file is damaged: the level is not played"),
                  std::vector<std::string>{prefix + c.hint});
    }
    // The same level of its own name, on whole tables and with a lot, is played.
    PlayWorld world;
    ASSERT_TRUE(world.prepare());
    EXPECT_EQ(world.level->getLevelConfiguration()->LevelNumber, 7);
}

namespace {

// The catalogue of the refused-record cases: an empty lot, the place a demolition leaves, an inn
// whose next level is a second inn, a tower, a kiosk, a mill, and a pool with two features; the
// type named refused (its cost below 0).
std::string refusingCatalogue(const std::string& refused) {
    std::string xml = "<BuildingsConfiguration>";
    for (const char* name :
         {"Empty", "BuildingPlace", "Inn1", "Inn2", "Tower", "Kiosk", "Mill", "Pool"}) {
        xml += std::string("<Building><Properties><string Name=\"Name\" Value=\"") + name + "\"/>";
        if (std::string(name) == "Inn1") xml += "<string Name=\"NextLevelName\" Value=\"Inn2\"/>";
        xml += std::string("<float Name=\"Cost\" Value=\"") + (refused == name ? "-1" : "100") +
               "\"/></Properties>";
        if (std::string(name) == "Pool")
            xml += "<ActiveFeature MoneyCost=\"10\"/><ActiveFeature MoneyCost=\"10\"/>";
        xml += "</Building>";
    }
    return xml + "</BuildingsConfiguration>";
}

}  // namespace

// A refused record of a table every level plays with stops only the levels that need it, each
// with a line that names the file and the record, which the play screen keeps for the box that
// tells the player: a building type the level can build, upgrade to (a type's next level, also
// of a type its scene holds) or holds in its scene, the place a demolition leaves; an upgrade its
// location requires, or one in effect at its location (Level 3 from location 3 on) that allows a
// type it can build or a further feature of a type it holds. A level that needs none of them
// plays, and keeps no refused records.
TEST(GamePlayScene, ALevelThatNeedsARefusedRecordIsNotPlayedAndOnlyThat) {
    const std::string buildings = "levels/common/BuildingsConfiguration.xml";
    const std::string upgrades = "levels/common/UpgradesConfiguration.xml";
    const struct {
        const char* name;
        const char* refusedType;  // the catalogue's refused type, if any
        const char* upgrade;      // the upgrades table's one record, refused by its price
        const char* available;    // the level's AvailableBuildingsForBuild
        const char* lotType;      // the type of the level's one lot
        s32 location;
        const char* refused;  // what the play screen names; empty: the level plays
    } cases[] = {
        {"a type no part of the level uses", "Mill", nullptr, "Inn1;Tower", "Empty", 6, ""},
        {"a type it can build", "Tower", nullptr, "Inn1;Tower", "Empty", 6,
         "levels/common/BuildingsConfiguration.xml (Tower)"},
        {"a type a type it can build is upgraded to", "Inn2", nullptr, "Inn1", "Empty", 6,
         "levels/common/BuildingsConfiguration.xml (Inn2)"},
        {"a type a lot it holds is upgraded to", "Inn2", nullptr, "Tower", "Inn1", 6,
         "levels/common/BuildingsConfiguration.xml (Inn2)"},
        {"a type only a lot it holds stands as", "Kiosk", nullptr, "Inn1", "Kiosk", 6,
         "levels/common/BuildingsConfiguration.xml (Kiosk)"},
        {"the place a demolition leaves", "BuildingPlace", nullptr, "Inn1", "Empty", 6,
         "levels/common/BuildingsConfiguration.xml (BuildingPlace)"},
        {"an upgrade allowing a type it can build, in effect", nullptr,
         "<Level Value=\"3\"/><AllowsBuilding Value=\"Tower\"/>", "Inn1;Tower", "Empty", 3,
         "levels/common/UpgradesConfiguration.xml (Towers)"},
        {"the same upgrade before it takes effect", nullptr,
         "<Level Value=\"3\"/><AllowsBuilding Value=\"Tower\"/>", "Inn1;Tower", "Empty", 2, ""},
        {"an upgrade allowing only a type it cannot build", nullptr,
         "<Level Value=\"3\"/><AllowsBuilding Value=\"Mill\"/>", "Inn1;Tower", "Empty", 6, ""},
        {"an upgrade its location requires", nullptr,
         "<Level Value=\"30\"/><ObligatoryLevel Value=\"7\"/>", "Inn1", "Empty", 6,
         "levels/common/UpgradesConfiguration.xml (Towers)"},
        {"an upgrade another location requires", nullptr,
         "<Level Value=\"30\"/><ObligatoryLevel Value=\"8\"/>", "Inn1", "Empty", 6, ""},
        {"an upgrade unlocking the second feature of a type it holds", nullptr,
         "<Level Value=\"3\"/><AllowsBuildingFeature Building=\"Pool\" FeatureIndex=\"2\"/>",
         "Inn1", "Pool", 6, "levels/common/UpgradesConfiguration.xml (Towers)"},
        {"an upgrade unlocking the first feature, always there", nullptr,
         "<Level Value=\"3\"/><AllowsBuildingFeature Building=\"Pool\" FeatureIndex=\"1\"/>",
         "Inn1", "Pool", 6, ""},
        {"an upgrade that only changes the economy", nullptr,
         "<Level Value=\"3\"/><LevelModifiers><Modifier Type=\"MaterialPriceM\" Value=\"0.5\"/>"
         "</LevelModifiers>",
         "Inn1;Tower", "Empty", 6, ""},
        {"a type and an upgrade", "Inn2", "<Level Value=\"3\"/><AllowsBuilding Value=\"Tower\"/>",
         "Inn1;Tower", "Empty", 6,
         "levels/common/BuildingsConfiguration.xml (Inn2), "
         "levels/common/UpgradesConfiguration.xml (Towers)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayWorld world;
        world.addOperationTypes();
        for (const char* type : {"Tower", "Kiosk", "Mill"})
            addHitNode(world.topTemplate(type), "Image", 0, 0, 135, 60);
        world.write(buildings, refusingCatalogue(c.refusedType ? c.refusedType : ""));
        world.write(upgrades, std::string("<UpgradesConfiguration>") +
                                  (c.upgrade ? std::string("<Upgrade><Name Value=\"Towers\"/>"
                                                           "<Price Value=\"-1\"/>") +
                                                   c.upgrade + "</Upgrade>"
                                             : std::string()) +
                                  "</UpgradesConfiguration>");
        world.play.buildings = makeRef<GBuildingsConfiguration>();
        CFileSystem* files = world.device.getFileSystem();
        CXmlReader* reader = files->createXmlReader(buildings.c_str());
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(world.play.buildings->read(reader), c.refusedType == nullptr);
        reader->drop();
        reader = files->createXmlReader(upgrades.c_str());
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(world.play.upgrades->load(reader), c.upgrade == nullptr);
        reader->drop();
        std::string level = levelConfigurationXml("7");
        level.insert(level.find("<Properties>") + 12,
                     std::string("<string Name=\"AvailableBuildingsForBuild\" Value=\"") +
                         c.available + "\"/>");
        world.writeLevel(level);
        world.player.profile()->setInt(ProfileKeyLevelIndex, c.location);
        ASSERT_NE(world.loadPlayScreen(), nullptr);
        ASSERT_NE(world.makeLevel(PlayWorld::lot("P1", c.lotType, 100, 100, true)), nullptr);
        LogCapture logs;
        const bool played = world.screenNode->loadLevel(PlayWorld::Folder, world.level.get());
        const std::string refused = c.refused;
        EXPECT_EQ(played, refused.empty());
        EXPECT_EQ(world.screenNode->getRefusedRecords(), stringc(c.refused));
        EXPECT_EQ(linesOf(logs, "Level file is damaged: the level is not played"),
                  refused.empty() ? std::vector<std::string>{}
                                  : std::vector<std::string>{
                                        "Level file is damaged: the level is not played|" +
                                        refused + ": the level needs what the file refused"});
        EXPECT_EQ(world.level->getLevelConfiguration() != nullptr, refused.empty());
    }
}

// The level scores as the file gives them: a level given twice plays with its last entry, and an
// expert time of 0 or none plays with a warning, without an expert time, and without the clock's
// alarm at its start (the clock counts no time down). The entry's numbers reach the level.
TEST(GamePlayScene, ALevelPlaysWithTheScoresTheFileGivesIt) {
    const struct {
        const char* name;
        const char* entries;  // the "Level" elements of the scores file
        s32 score, expertScore, time;
        const char* warning;  // the warning's text; none: no warning
    } cases[] = {
        {"given twice",
         "<Level Name=\"level7\" Score=\"10\" ExpertScore=\"20\" Time=\"300\"/>"
         "<Level Name=\"level7\" Score=\"11\" ExpertScore=\"21\" Time=\"301\"/>",
         11, 21, 301, "Level is given twice: its last entry is taken"},
        {"given twice, first damaged",
         "<Level Name=\"level7\" Score=\"0\" ExpertScore=\"0\" Time=\"0\"/>"
         "<Level Name=\"level7\" Score=\"12\" ExpertScore=\"22\" Time=\"302\"/>",
         12, 22, 302, "Level is given twice: its last entry is taken"},
        {"a time of 0", "<Level Name=\"level7\" Score=\"10\" ExpertScore=\"20\" Time=\"0\"/>", 10,
         20, 0, "Level has no expert time: no finish earns the expert score"},
        {"no time", "<Level Name=\"level7\" Score=\"10\" ExpertScore=\"20\"/>", 10, 20, 0,
         "Level has no expert time: no finish earns the expert score"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayWorld world;
        world.write("levels/common/LevelScores.xml",
                    std::string("<LevelScores>") + c.entries + "</LevelScores>");
        LogCapture logs;
        CXmlReader* reader =
            world.device.getFileSystem()->createXmlReader("levels/common/LevelScores.xml");
        ASSERT_NE(reader, nullptr);
        static_cast<void>(world.play.scores->load(reader));
        reader->drop();
        EXPECT_EQ(linesOf(logs, c.warning).size(), 1u);
        ASSERT_TRUE(world.prepare());
        const GLevelConfiguration* configuration = world.level->getLevelConfiguration();
        ASSERT_NE(configuration, nullptr);
        EXPECT_EQ(configuration->Score, c.score);
        EXPECT_EQ(configuration->ExpertScore, c.expertScore);
        EXPECT_EQ(configuration->LevelTime, c.time);
        // The level starts: no alarm at its first frames, nor later.
        world.enter();
        world.tick(20);
        world.tick(20);
        EXPECT_EQ(world.play.started("AlmostEnd"), 0u);
        EXPECT_EQ(world.play.started("TimeOver"), 0u);
        if (c.time == 0) {
            world.level->LevelTimeMs = 400000.0f;
            world.tick(20);
            EXPECT_EQ(world.play.started("AlmostEnd"), 0u);
            EXPECT_EQ(world.play.started("TimeOver"), 0u);
            // No finish earns the expert score.
            EXPECT_FALSE(configuration->isWithinExpertTime(20.0f));
        }
    }
}

TEST(GamePlayScene, LoadLevelSetsTheLevelUpInTheLevelLayer) {
    PlayWorld world;
    ASSERT_TRUE(world.prepare());
    EXPECT_EQ(world.screenNode->getLevelScene(), world.level.get());
    EXPECT_EQ(world.layer->getCurrentScene(), world.level.get());
    EXPECT_FALSE(world.level->isPaused());
    GLevelConfiguration* configuration = world.level->getLevelConfiguration();
    ASSERT_NE(configuration, nullptr);
    EXPECT_EQ(world.level->getBuildingsConfiguration(), world.catalogue.get());
    EXPECT_NE(world.level->getUpgradeEffects(), nullptr);
    EXPECT_NE(world.level->getLevelPaths(), nullptr);
    // The level plays with its entry in the scores table (the fixture's: 0, 0 and 360 s).
    EXPECT_EQ(configuration->Score, 0);
    EXPECT_EQ(configuration->ExpertScore, 0);
    EXPECT_EQ(configuration->LevelTime, 360);
    // The hint window waits hidden under InternalGamePlayScene, its skip button hidden too.
    BaseNode* window = world.screenNode->getHintWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getParent(), world.find(""));
    EXPECT_FALSE(window->isVisible());
    ASSERT_NE(window->findChildByName("SkipTutorialButton", 1), nullptr);
    EXPECT_FALSE(window->findChildByName("SkipTutorialButton", 1)->isVisible());
}

TEST(GamePlayScene, ScoresTableEntryOverridesTheConfiguration) {
    PlayWorld world;
    SLevelScore& entry = world.play.scores->get("level7");
    entry.Score = 1200;
    entry.ExpertScore = 2400;
    entry.Time = 300;
    ASSERT_TRUE(world.prepare());
    GLevelConfiguration* configuration = world.level->getLevelConfiguration();
    EXPECT_EQ(configuration->Score, 1200);
    EXPECT_EQ(configuration->ExpertScore, 2400);
    EXPECT_EQ(configuration->LevelTime, 300);
}

// The hint windows' templates the collection lacks are named, each once (with the collection's
// file when it has one).
std::vector<std::string> missingTemplates(const LogCapture& logs) {
    std::vector<std::string> names;
    for (const auto& line : logs.lines())
        if (line.text == "Template missing from its collection") {
            EXPECT_EQ(line.level, LogWarning);
            names.push_back(line.hint);
        }
    return names;
}

TEST(GamePlayScene, MissingHintWindowTemplateLeavesNoHintWindow) {
    LogCapture logs;
    PlayWorld world(false);
    ASSERT_TRUE(world.prepare());
    EXPECT_EQ(world.screenNode->getHintWindow(), nullptr);
    EXPECT_EQ(missingTemplates(logs),
              (std::vector<std::string>{"ObjectiveHintWindow", "TutorialWindow"}));
    const size_t children = world.find("")->getChildCount();
    world.enter();
    world.level->CompletionHint = "%GamePlay_CompleteHintWorkers%";
    world.advance(12000);
    EXPECT_EQ(world.screenNode->getHintWindow(), nullptr);
    // Only the level layer joined InternalGamePlayScene.
    EXPECT_EQ(world.find("")->getChildCount(), children + 1);
    EXPECT_EQ(world.play.started("TutorialWindow"), 0u);
}

// A collection without the objective hint's own window: the window it lacks is named, and the
// hints show in the tutorial's window, hidden until a hint comes, its skip button hidden.
TEST(GamePlayScene, WithoutItsOwnWindowTheObjectiveHintShowsInTheTutorialsWindow) {
    LogCapture logs;
    PlayWorld world(true, false);
    ASSERT_TRUE(world.prepare());
    BaseNode* window = world.screenNode->getHintWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getNodeName(), "TutorialWindow");
    EXPECT_EQ(window->getParent(), world.find(""));
    EXPECT_FALSE(window->isVisible());
    ASSERT_NE(window->findChildByName("SkipTutorialButton", 1), nullptr);
    EXPECT_FALSE(window->findChildByName("SkipTutorialButton", 1)->isVisible());
    EXPECT_EQ(missingTemplates(logs), (std::vector<std::string>{"ObjectiveHintWindow"}));
    world.enter();
    world.level->CompletionHint = "%GamePlay_CompleteHintWorkers%";
    world.advance(100);
    EXPECT_EQ(world.play.started("TutorialWindow"), 1u);
    auto* caption = dynamic_cast<TextNode*>(window->findChildByName("Text", 1));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getText(), stringw(L"%GamePlay_CompleteHintWorkers%"));
    EXPECT_EQ(missingTemplates(logs).size(), 1u);  // named once
}

// The objective hint's bubble lies over what is below it: a press on it (the bubble or the guide
// beside it) closes it and reaches no lot below; a press elsewhere leaves it to the press's
// control.
TEST(GamePlayScene, APressOnTheObjectiveHintsBubbleClosesIt) {
    PlayWorld world;
    ASSERT_TRUE(world.prepare());
    world.enter();
    world.level->CompletionHint = "%GamePlay_CompleteHintWorkers%";
    world.advance(100);
    BaseNode* window = world.screenNode->getHintWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(world.play.started("TutorialWindow"), 1u);
    window->setVisible(true);  // the test template's "NavTo" shows nothing by itself
    window->setPosition(vector3df(300.0f, 300.0f, 0.0f));
    world.advance(20);
    ASSERT_TRUE(world.screenNode->isHintShowing());
    auto down = [&](s32 x, s32 y) {
        return world.manager->dispatchEvent(DispatchSelfThenChildren,
                                            makeEvent<CEventMouseLeftDown>(x, y).get());
    };
    // Beside the bubble: the hint stays.
    down(100, 250);
    EXPECT_TRUE(world.screenNode->isHintShowing());
    // On the bubble: closed, the press taken.
    EXPECT_TRUE(down(500, 400));
    EXPECT_FALSE(world.screenNode->isHintShowing());
    // Another hint, shown once the window has gone: a press on the guide closes it too.
    window->setVisible(false);
    world.level->CompletionHint = "%GamePlay_CompleteHintMoney%";
    world.advance(20);
    ASSERT_EQ(world.play.started("TutorialWindow"), 2u);
    window->setVisible(true);
    world.advance(20);
    ASSERT_TRUE(world.screenNode->isHintShowing());
    EXPECT_TRUE(down(230, 380));
    EXPECT_FALSE(world.screenNode->isHintShowing());
}

// The bubble stands on the bottom panel, over the cards of its page. A press there closes the
// hint and reaches the card below it, which then answers the press as anywhere else; where no
// card lies (here a lot of the town) the press only closes the hint. The pointer moved over the
// bubble still hovers neither.
TEST(GamePlayScene, APressOnTheObjectiveHintReachesTheCardBelowIt) {
    PlayWorld world;
    GBuildingNode* lot = enterWithHotel(world, 300.0f, 300.0f);
    ASSERT_NE(lot, nullptr);
    ControlNode* card = addPageCard(world);
    BaseNode* window = world.screenNode->getHintWindow();
    ASSERT_NE(window, nullptr);
    // The bubble over the lot and the card: (250, 280) - (670, 430).
    window->setPosition(vector3df(250.0f, 280.0f, 0.0f));
    size_t shown = 0;
    auto showHint = [&](const char* hint) {
        window->setVisible(false);
        world.level->CompletionHint = hint;
        world.advance(20);
        ASSERT_EQ(world.play.started("TutorialWindow"), ++shown);
        window->setVisible(true);  // the test template's "NavTo" shows nothing by itself
        world.advance(20);
        ASSERT_TRUE(world.screenNode->isHintShowing());
    };
    auto send = [&](CEvent* event) {
        world.manager->dispatchEvent(DispatchSelfThenChildren, event);
        world.advance(20);
    };
    auto move = [&](s32 x, s32 y) { movePointer(world, x, y); };
    // A press and its release; whether the hint showed just after the press.
    auto click = [&](s32 x, s32 y) {
        world.manager->dispatchEvent(DispatchSelfThenChildren,
                                     makeEvent<CEventMouseLeftDown>(x, y).get());
        const bool showing = world.screenNode->isHintShowing();
        window->setVisible(false);  // the test template's "NavFrom" hides nothing by itself
        world.advance(20);
        send(makeEvent<CEventMouseLeftUp>(x, y).get());
        world.advance(200);
        return showing;
    };
    auto pressed = [](const LogCapture& logs, const char* name) {
        const std::string about = std::string("|") + name;
        size_t count = 0;
        for (const std::string& line : linesOf(logs, "Node was pressed"))
            if (line.size() > about.size() &&
                line.compare(line.size() - about.size(), about.size(), about) == 0)
                ++count;
        return count;
    };
    ASSERT_NO_FATAL_FAILURE(showHint("%GamePlay_CompleteHintWorkers%"));
    // The pointer over the bubble hovers nothing below it.
    move(600, 350);
    EXPECT_FALSE(card->isHovered());
    EXPECT_FALSE(lot->isHovered());
    move(320, 320);
    EXPECT_FALSE(card->isHovered());
    EXPECT_FALSE(lot->isHovered());
    EXPECT_TRUE(world.screenNode->isHintShowing());
    // A press on the bubble over the lot only closes the hint.
    {
        LogCapture logs;
        EXPECT_FALSE(click(320, 320));
        EXPECT_EQ(pressed(logs, "P1"), 0u);
        EXPECT_EQ(world.level->getFocusedBuilding(), nullptr);
    }
    // A press on the bubble over the card closes the hint and presses the card, once.
    ASSERT_NO_FATAL_FAILURE(showHint("%GamePlay_CompleteHintMoney%"));
    {
        LogCapture logs;
        EXPECT_FALSE(click(600, 350));
        EXPECT_EQ(pressed(logs, "PageCard"), 1u);
        EXPECT_EQ(pressed(logs, "P1"), 0u);
    }
    // The hint gone, the lot takes its own press again.
    click(320, 320);
    EXPECT_EQ(world.level->getFocusedBuilding(), lot);
}

// The game menu lies over the town and takes the moves that land on it. The pointer gone from a
// lot onto a card of the menu leaves the lot (its income box closes with it), so that the move
// back onto the lot hovers it again and shows its box; a move over the town beside the lots
// leaves nothing to the menu.
TEST(GamePlayScene, ThePointerBackOnALotFromTheMenuHoversItAgain) {
    PlayWorld world;
    GBuildingNode* lot = enterWithHotel(world, 100.0f, 100.0f);
    ASSERT_NE(lot, nullptr);
    ControlNode* card = addPageCard(world);
    BaseNode* box = world.find("GameMenu/IncomeGuestsInfoNode");
    ASSERT_NE(box, nullptr);
    struct Case {
        const char* where;
        s32 x, y;
        bool lotHovered, cardHovered;
    };
    const Case cases[] = {{"the lot", 150, 130, true, false},
                          {"the card", 600, 350, false, true},
                          {"the lot again", 150, 130, true, false},
                          {"the card again", 600, 350, false, true},
                          {"the town beside the lots", 400, 500, false, false},
                          {"the lot once more", 150, 130, true, false}};
    for (const Case& c : cases) {
        movePointer(world, c.x, c.y);
        EXPECT_EQ(lot->isHovered(), c.lotHovered) << c.where;
        EXPECT_EQ(card->isHovered(), c.cardHovered) << c.where;
        EXPECT_EQ(box->isVisible(), c.lotHovered) << c.where;
    }
}

// An entry of a list is a button like any other: a press on one while the objective hint shows
// closes the hint, then orders what the entry offers; without the hint the press orders alike.
TEST(GamePlayScene, APressOnAListEntryClosesTheObjectiveHintThenActs) {
    PlayWorld world;
    // The workers' page with its list of offers.
    std::string xml = playScreenFixture();
    const std::string buttons =
        "<string Name=\"Name\" Value=\"ButtonsNode\" /></Properties></SceneNode>";
    const size_t at = xml.find(buttons, xml.find("Value=\"Tab5\""));
    ASSERT_NE(at, std::string::npos);
    xml.replace(at, buttons.size(),
                "<string Name=\"Name\" Value=\"ButtonsNode\" /></Properties>"
                "<SceneNode Type=\"ListNode\"><Properties><string Name=\"Name\" "
                "Value=\"TrainWorkersList\" /></Properties></SceneNode></SceneNode>");
    ASSERT_NE(world.loadPlayScreen(xml), nullptr);
    ASSERT_TRUE(world.prepare());
    world.enter();
    ListNode* workers =
        asListNode(world.find("GameMenu/ActionsTabScene/Tab5/ButtonsNode/TrainWorkersList"));
    ASSERT_NE(workers, nullptr);
    ASSERT_GT(workers->getItemsCount(), 0u);
    BaseNode* window = world.screenNode->getHintWindow();
    ASSERT_NE(window, nullptr);
    world.level->Money = 1000000.0f;
    world.level->CompletionHint = "%GamePlay_CompleteHintWorkers%";
    world.advance(20);
    ASSERT_EQ(world.play.started("TutorialWindow"), 1u);
    window->setVisible(true);  // the test template's "NavTo" shows nothing by itself
    world.advance(20);
    ASSERT_TRUE(world.screenNode->isHintShowing());
    ASSERT_FALSE(world.level->isWorkersDeliveryInProgress());
    EXPECT_TRUE(world.screenNode->onListItemPressed(
        makeEvent<CEventNodeListItemPressed>(workers, 0).get()));
    EXPECT_FALSE(world.screenNode->isHintShowing());
    EXPECT_TRUE(world.level->isWorkersDeliveryInProgress());
    EXPECT_LT(world.level->Money, 1000000.0f);
    // No hint shows: the press orders all the same.
    window->setVisible(false);
    world.level->WorkersDeliveryRemaining = -1.0f;
    ASSERT_FALSE(world.screenNode->isHintShowing());
    EXPECT_TRUE(world.screenNode->onListItemPressed(
        makeEvent<CEventNodeListItemPressed>(workers, 0).get()));
    EXPECT_TRUE(world.level->isWorkersDeliveryInProgress());
}

// The pointer over the shown hint's bubble or guide is meant for the hint: the lot under it
// loses its hover and its income box, also when the bubble opens under a pointer that rests on
// the lot; off the bubble the lot hovers as before, and once the hint has gone the lot under
// where the bubble stood hovers again.
TEST(GamePlayScene, ThePointerOverTheObjectiveHintsBubbleHoversNothingBelow) {
    PlayWorld world;
    ASSERT_TRUE(world.prepare(LotWorld::lot("P1", "Hotel1", 100, 100, true) +
                              LotWorld::lot("P2", "Hotel1", 600, 300, true)));
    world.enter();
    GBuildingNode* under = world.lotNamed("P1");
    GBuildingNode* beside = world.lotNamed("P2");
    ASSERT_NE(under, nullptr);
    ASSERT_NE(beside, nullptr);
    auto move = [&](s32 x, s32 y) { movePointer(world, x, y); };
    // The notices of a lot's hover and unhover that reach the play screen (its hover card and
    // highlight follow them).
    auto notices = [](const LogCapture& logs, const char* lot) {
        const std::string about = std::string("|") + lot;
        auto any = [&](const char* title) {
            for (const std::string& line : linesOf(logs, title))
                if (line.size() > about.size() &&
                    line.compare(line.size() - about.size(), about.size(), about) == 0)
                    return true;
            return false;
        };
        return std::make_pair(any("Node was hovered"), any("Node was unhovered"));
    };
    // No hint: the pointer on the lot hovers it.
    move(400, 500);
    move(150, 130);
    ASSERT_TRUE(under->isHovered());
    // The hint opens with its bubble over the lot, under the resting pointer: the lot lets go.
    BaseNode* window = world.screenNode->getHintWindow();
    ASSERT_NE(window, nullptr);
    window->setPosition(vector3df(60.0f, 60.0f, 0.0f));
    world.level->CompletionHint = "%GamePlay_CompleteHintWorkers%";
    world.advance(20);
    ASSERT_EQ(world.play.started("TutorialWindow"), 1u);
    {
        LogCapture logs;
        window->setVisible(true);  // the test template's "NavTo" shows nothing by itself
        world.advance(40);
        ASSERT_TRUE(world.screenNode->isHintShowing());
        EXPECT_FALSE(under->isHovered());
        EXPECT_TRUE(notices(logs, "P1").second);
    }
    // The pointer on the bubble over the lot, on the guide, off them on the other lot, and back.
    struct Case {
        const char* where;
        s32 x, y;
        bool besideHovered;
    };
    const Case cases[] = {{"the bubble over the lot", 200, 140, false},
                          {"the guide", 10, 150, false},
                          {"the other lot, off the bubble", 650, 330, true},
                          {"the bubble again", 130, 120, false}};
    for (const Case& c : cases) {
        LogCapture logs;
        const bool before = beside->isHovered();
        move(c.x, c.y);
        EXPECT_TRUE(world.screenNode->isHintShowing()) << c.where;
        EXPECT_FALSE(under->isHovered()) << c.where;
        EXPECT_FALSE(notices(logs, "P1").first) << c.where;
        EXPECT_EQ(beside->isHovered(), c.besideHovered) << c.where;
        EXPECT_EQ(notices(logs, "P2"),
                  std::make_pair(!before && c.besideHovered, before && !c.besideHovered))
            << c.where;
    }
    // The hint gone, the lot where the bubble stood hovers again.
    world.advance(10000);
    window->setVisible(false);  // the test template's "NavFrom" hides nothing by itself
    ASSERT_FALSE(world.screenNode->isHintShowing());
    move(200, 140);
    EXPECT_TRUE(under->isHovered());
}

TEST(GamePlayScene, EnteringInsertsTheLevelLayerOnceAndRunsTheFlow) {
    PlayWorld world;
    ASSERT_TRUE(world.prepare());
    world.enter();
    BaseNode* internal = world.find("");
    ASSERT_FALSE(internal->getChildren().empty());
    EXPECT_EQ(internal->getChildren().front(), world.layer.get());
    EXPECT_EQ(world.level->getSceneManager(), world.layer.get());
    EXPECT_TRUE(world.probe()->m_entered);
    // The objectives scene file is missing: the level goes on as if it had been shown.
    EXPECT_TRUE(world.probe()->m_objectivesShown);
    EXPECT_EQ(world.screenNode->getPendingAction(), GGamePlayScene::PendingNone);
    world.visit<GInGameMenuScene>("Menu");
    world.visit<GInGameMenuScene>("Menu");
    size_t layers = 0;
    for (BaseNode* child : internal->getChildren()) layers += child == world.layer.get() ? 1 : 0;
    EXPECT_EQ(layers, 1u);
    EXPECT_EQ(internal->getChildren().front(), world.layer.get());
    EXPECT_EQ(world.textOf("GameMenu/TimeNode/TargetTimeText"), "06:00");
}

TEST(GamePlayScene, MusicStartsOnceAfterTwoSecondsAndNotAgainAfterTheMenu) {
    PlayWorld world;
    ASSERT_TRUE(world.prepare());
    world.enter();  // the entry itself takes part of the first second
    EXPECT_EQ(world.play.started("GameMusicSetting2"), 0u);
    world.advance(2000);
    EXPECT_EQ(world.play.started("GameMusicSetting2"), 1u);
    EXPECT_TRUE(world.screenNode->isLevelMusicPlaying());
    world.advance(3000);
    world.visit<GInGameMenuScene>("Menu");
    world.advance(3000);
    EXPECT_EQ(world.play.started("GameMusicSetting2"), 1u);
}

TEST(GamePlayScene, PendingActionFollowsTheSceneLeft) {
    PlayWorld world;
    ASSERT_TRUE(world.prepare());
    GGamePlayScene* screen = world.screenNode.get();
    auto objectives = makeScene<GLevelObjectivesScene>("Objectives");
    auto achievement = makeScene<GAchievementUnlockedScene>("Achievement");
    auto menu = makeScene<GInGameMenuScene>("Menu");
    struct Case {
        SceneNode* left;
        bool forward;
        s32 before;
        s32 expected;
    };
    const Case cases[] = {
        {nullptr, true, GGamePlayScene::PendingNone, GGamePlayScene::PendingShowObjectives},
        {menu.get(), true, GGamePlayScene::PendingNone, GGamePlayScene::PendingShowObjectives},
        {objectives.get(), false, GGamePlayScene::PendingNone,
         GGamePlayScene::PendingStartTutorial},
        {achievement.get(), false, GGamePlayScene::PendingNone,
         GGamePlayScene::PendingCheckLevelEnd},
        {menu.get(), false, GGamePlayScene::PendingNone, GGamePlayScene::PendingNone},
        {menu.get(), false, GGamePlayScene::PendingStartTutorial,
         GGamePlayScene::PendingStartTutorial},
    };
    for (const Case& c : cases) {
        if (c.before != GGamePlayScene::PendingNone)
            screen->onEvent(
                makeEvent<CEventNodeSceneSwitchEnd>(objectives.get(), screen, false).get());
        else
            world.probe()->update(0);  // nothing pending after a frame with no level end
        while (screen->getPendingAction() != c.before) world.probe()->update(0);
        EXPECT_TRUE(
            screen->onEvent(makeEvent<CEventNodeSceneSwitchEnd>(c.left, screen, c.forward).get()));
        EXPECT_EQ(screen->getPendingAction(), c.expected)
            << (c.left ? c.left->getNodeName().c_str() : "-") << (c.forward ? " forward" : "");
        EXPECT_TRUE(world.probe()->m_entered);
    }
}

TEST(GamePlayScene, TutorialPauseSurvivesAMenuTrip) {
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "running");
        PlayWorld world;
        // Open objectives, so that the level's time runs.
        world.writeLevel(levelConfigurationXml("7", true, kThreeObjectives));
        ASSERT_TRUE(world.prepare());
        world.enter();
        CTimerScheduler* clock = world.level->getTimerScheduler();
        ASSERT_NE(clock, nullptr);
        EXPECT_TRUE(clock->isEnabled());
        if (paused) {
            EXPECT_TRUE(world.level->onEvent(makeEvent<GEventTutorialFlag>(u8(1)).get()));
        }
        world.visit<GInGameMenuScene>("Menu");
        EXPECT_EQ(clock->isEnabled(), !paused);
        EXPECT_EQ(world.level->isPaused(), paused);
        const f32 before = world.level->LevelTimeMs;
        world.advance(1000);
        if (paused)
            EXPECT_EQ(world.level->LevelTimeMs, before);
        else
            EXPECT_GT(world.level->LevelTimeMs, before);
    }
}

TEST(GamePlayScene, LeavingStopsTheLevelClockAndPausesItsSounds) {
    PlayWorld world;
    ASSERT_TRUE(world.prepare());
    world.enter();
    auto menu = makeScene<GInGameMenuScene>("Menu");
    world.screenNode->switchTo(menu.get(), true);
    world.advance(1000);
    EXPECT_FALSE(world.level->getTimerScheduler()->isEnabled());
    EXPECT_TRUE(world.play.groups->getGroupSettings(2).paused);
}

// The level's sounds and clock around a trip to the menu, each checked right after the event
// that changes it: the switch away pauses both as it begins (its end is still to come); the
// switch back resumes the sounds as it begins and the clock only once it has ended.
TEST(GamePlayScene, TheLevelPausesAsTheSwitchAwayBeginsAndRunsAgainOnceTheSwitchBackEnds) {
    PlayWorld world;
    ASSERT_TRUE(world.prepare());
    world.enter();
    CTimerScheduler* clock = world.level->getTimerScheduler();
    ASSERT_NE(clock, nullptr);
    ASSERT_TRUE(clock->isEnabled());
    ASSERT_FALSE(world.play.groups->getGroupSettings(2).paused);
    auto menu = makeScene<GInGameMenuScene>("Menu");
    ASSERT_TRUE(world.screenNode->switchTo(menu.get(), true));
    EXPECT_TRUE(world.play.groups->getGroupSettings(2).paused);
    EXPECT_FALSE(clock->isEnabled());
    world.advance(1000);
    ASSERT_EQ(world.manager->getCurrentScene(), menu.get());
    ASSERT_TRUE(menu->goBack());
    EXPECT_FALSE(world.play.groups->getGroupSettings(2).paused);
    EXPECT_FALSE(clock->isEnabled());
    world.advance(20);
    EXPECT_TRUE(clock->isEnabled());
    EXPECT_FALSE(world.play.groups->getGroupSettings(2).paused);
}

TEST(GamePlayScene, ClockAlarmsAroundTheLevelTime) {
    struct Step {
        f32 levelTimeMs;
        size_t almostEnd;
        size_t timeOver;
        f32 hand;
        s32 sector;
    };
    struct Case {
        const char* name;
        s32 levelTime;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        // The time is over once the clock shows a second past the limit: an end before that is
        // still within the expert time.
        {"300 s",
         300,
         {{150000.0f, 0, 0, 180.0f, 180},
          {285001.0f, 1, 0, 342.0012f, 342},
          {290000.0f, 1, 0, 348.0f, 348},
          {300001.0f, 1, 0, 360.0f, 360},
          {300999.0f, 1, 0, 360.0f, 360},
          {301000.0f, 1, 1, 360.0f, 360},
          {310000.0f, 1, 1, 360.0f, 360}}},
        // No time limit: no countdown, the hand stays at twelve and no alarm sounds.
        {"0 s", 0, {{20.0f, 0, 0, 0.0f, 0}, {400000.0f, 0, 0, 0.0f, 0}}},
        {"-5 s", -5, {{20.0f, 0, 0, 0.0f, 0}, {400000.0f, 0, 0, 0.0f, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayWorld world;
        world.play.scores->get("level7").Time = c.levelTime;
        ASSERT_TRUE(world.prepare());
        world.enter();
        BaseNode* hand = world.find("GameMenu/TimeNode/LongArrow");
        for (const Step& step : c.steps) {
            world.level->LevelTimeMs = step.levelTimeMs;
            world.tick(20);
            world.tick(20);
            EXPECT_EQ(world.play.started("AlmostEnd"), step.almostEnd) << step.levelTimeMs;
            EXPECT_EQ(world.play.started("TimeOver"), step.timeOver) << step.levelTimeMs;
            EXPECT_NEAR(hand->getRotation().Z, step.hand, 0.01f) << step.levelTimeMs;
            EXPECT_EQ(world.probe()->m_timeSector->Angle1, step.sector) << step.levelTimeMs;
        }
    }
}

TEST(GamePlayScene, TimeTextShowsTheLevelTime) {
    PlayWorld world;
    ASSERT_TRUE(world.prepare());
    world.enter();
    world.level->LevelTimeMs = 125999.0f;
    world.tick(20);
    EXPECT_EQ(world.textOf("GameMenu/TimeNode/TimeText"), "02:05");
}

TEST(GamePlayScene, GoalRowsFillStackAndHide) {
    PlayWorld world;
    world.writeLevel(levelConfigurationXml("7", true, kThreeObjectives));
    ASSERT_TRUE(world.prepare());
    world.enter();
    const std::vector<CheckBoxNode*>& boxes = world.probe()->m_goalBoxes;
    ASSERT_EQ(boxes.size(), 5u);
    for (u32 i = 0; i < 5; ++i) EXPECT_EQ(boxes[i]->isVisible(), i < 3) << i;
    // Without a font a caption has no height: each row lies 1 below the last.
    EXPECT_EQ(boxes[0]->getPosition().Y, 50.0f);
    EXPECT_EQ(boxes[1]->getPosition().Y, 51.0f);
    EXPECT_EQ(boxes[2]->getPosition().Y, 52.0f);
    EXPECT_EQ(boxes[3]->getPosition().Y, 140.0f);  // hidden ones keep their place
    EXPECT_NE(world.captionOf(boxes[0]).find("(3/4)"), std::string::npos)
        << world.captionOf(boxes[0]);
    EXPECT_FALSE(boxes[0]->isChecked());
    // The status page's rows have no progress and lie 4 apart.
    const std::vector<CheckBoxNode*>& summary = world.probe()->m_summaryGoalBoxes;
    ASSERT_EQ(summary.size(), 4u);
    EXPECT_EQ(summary[0]->getPosition().Y, 30.0f);
    EXPECT_EQ(summary[1]->getPosition().Y, 34.0f);
    EXPECT_EQ(summary[2]->getPosition().Y, 38.0f);
    EXPECT_FALSE(summary[3]->isVisible());
    EXPECT_EQ(world.captionOf(summary[0]).find('('), std::string::npos);
}

TEST(GamePlayScene, TwoGoalBoxesTakeTheFirstTwoObjectives) {
    PlayWorld world;
    world.writeLevel(levelConfigurationXml("7", true, kThreeObjectives));
    std::string xml = playScreenFixture();
    for (const char* goal : {"Goal3", "Goal4", "Goal5"}) xml = withoutNode(xml, goal);
    ASSERT_NE(world.loadPlayScreen(xml), nullptr);
    ASSERT_TRUE(world.prepare());
    world.enter();
    const std::vector<CheckBoxNode*>& boxes = world.probe()->m_goalBoxes;
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0]->isVisible());
    EXPECT_TRUE(boxes[1]->isVisible());
    EXPECT_NE(world.captionOf(boxes[0]).find("(3/4)"), std::string::npos);
    EXPECT_NE(world.captionOf(boxes[1]).find('('), std::string::npos);
}

TEST(GamePlayScene, DoneGoalLosesItsBracketsAndIsTicked) {
    PlayWorld world;
    world.writeLevel(levelConfigurationXml("7", true, kThreeObjectives));
    ASSERT_TRUE(world.prepare());
    world.enter();
    world.level->WorkersTotal = 4;
    world.screenNode->onLevelChanged(nullptr);
    CheckBoxNode* box = world.probe()->m_goalBoxes[0];
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(world.captionOf(box).find('('), std::string::npos) << world.captionOf(box);
    EXPECT_TRUE(world.probe()->m_summaryGoalBoxes[0]->isChecked());
    EXPECT_FALSE(world.probe()->m_goalBoxes[1]->isChecked());
    EXPECT_NE(world.captionOf(world.probe()->m_goalBoxes[1]).find('('), std::string::npos);
}

TEST(GamePlayScene, WithoutDeveloperKeysOnlyEscapeIsTaken) {
    PlayWorld world;
    ASSERT_TRUE(world.prepare());
    world.enter();
    const f32 money = world.level->Money;
    for (u32 key :
         {u32(VirtualKeyE), u32(VirtualKeyR), u32(VirtualKeyNumPadAdd), u32(VirtualKeyMinus),
          u32(VirtualKeyNumPadMultiply), u32(VirtualKeyNumPadDivide)})
        EXPECT_FALSE(keyUp(world.screenNode.get(), key)) << key;
    EXPECT_EQ(world.level->Money, money);
    EXPECT_FALSE(world.screenNode->end().isForcedEnd());
    LogCapture logs;
    EXPECT_TRUE(keyUp(world.screenNode.get(), VirtualKeyEscape));
    // The test's folder has no in-game menu: the switch is tried and fails.
    EXPECT_EQ(linesOf(logs, "Unable to load scene file"),
              std::vector<std::string>{"Unable to load scene file|scenes/InGameMenuScene.oscn"});
}

TEST(GamePlayScene, DeveloperKeysChangeTheLevel) {
    struct Case {
        u32 key;
        f32 money;
        f32 materials;
        s32 workers;
    };
    const Case cases[] = {
        {VirtualKeyNumPadAdd, 105000.0f, 50.0f, 3},
        {VirtualKeyMinus, -95000.0f, 50.0f, 3},
        {VirtualKeyNumPadMultiply, 5000.0f, 1050.0f, 3},
        {VirtualKeyNumPadDivide, 5000.0f, 50.0f, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        PlayWorld world;
        world.play.developerKeys = true;
        world.writeLevel(levelConfigurationXml("7", true, kThreeObjectives));
        ASSERT_TRUE(world.prepare());
        world.enter();
        ASSERT_EQ(world.level->Money, 5000.0f);
        EXPECT_TRUE(keyUp(world.screenNode.get(), c.key));
        EXPECT_EQ(world.level->Money, c.money);
        EXPECT_EQ(world.level->Materials, c.materials);
        EXPECT_EQ(world.level->Workers, c.workers);
        // A worker given by the key was never trained: the total, and the workers goal that
        // counts it, stay as they were.
        EXPECT_EQ(world.level->WorkersTotal, 3);
        const std::string caption = world.captionOf(world.probe()->m_goalBoxes[0]);
        EXPECT_NE(caption.find("(3/4)"), std::string::npos) << caption;
    }
}

TEST(GamePlayScene, DeveloperKeysWeatherAndForcedEnd) {
    PlayWorld world;
    world.play.developerKeys = true;
    ASSERT_TRUE(world.prepare());
    world.enter();
    ASSERT_NE(world.level->getWeatherNode(), nullptr);
    const s32 before = world.level->getWeatherTime();
    EXPECT_TRUE(keyUp(world.screenNode.get(), VirtualKeyR));
    EXPECT_EQ(world.level->getWeatherTime(), before + 30000);
    EXPECT_FALSE(world.screenNode->end().isForcedEnd());
    EXPECT_TRUE(keyUp(world.screenNode.get(), VirtualKeyE, true));
    EXPECT_TRUE(world.screenNode->end().isForcedEnd());
    EXPECT_FALSE(keyUp(world.screenNode.get(), VirtualKeySpace));
}

TEST(GamePlayScene, DeveloperKeysWithoutALevelAreNotTaken) {
    PlayWorld world;
    world.play.developerKeys = true;
    ASSERT_NE(world.loadPlayScreen(), nullptr);
    for (u32 key : {u32(VirtualKeyR), u32(VirtualKeyNumPadAdd), u32(VirtualKeyMinus),
                    u32(VirtualKeyNumPadMultiply), u32(VirtualKeyNumPadDivide)})
        EXPECT_FALSE(keyUp(world.screenNode.get(), key)) << key;
    EXPECT_EQ(world.screenNode->getLevelScene(), nullptr);
}

TEST(GamePlayScene, DayEndBurstsMoneyOnlyOverWorkingIncomes) {
    PlayWorld world;
    ASSERT_TRUE(world.prepare(PlayWorld::lot("H1", "Hotel1", 100, 100, true) +
                              PlayWorld::lot("G1", "Garden", 300, 100, true) +
                              PlayWorld::lot("E1", "Empty", 500, 100, true)));
    world.enter();
    for (const char* name : {"H1", "G1", "E1"}) {
        GBuildingNode* lot = world.lotNamed(name);
        ASSERT_NE(lot, nullptr);
        lot->addState(animatorWith("MoneyBurst").get());
        world.recordStates(lot, name);
    }
    ASSERT_GE(world.lotNamed("H1")->getIncome(nullptr), 1.0f);
    ASSERT_LT(world.lotNamed("G1")->getIncome(nullptr), 1.0f);
    EXPECT_TRUE(world.screenNode->onEvent(makeEvent<GEventDayEnded>().get()));
    world.deliver();
    EXPECT_EQ(world.statesOf("H1"), std::vector<std::string>{"MoneyBurst"});
    EXPECT_TRUE(world.statesOf("G1").empty());
    EXPECT_TRUE(world.statesOf("E1").empty());
}

TEST(GamePlayScene, IncomeBurstNeedsTheMoneyStarTemplate) {
    PlayWorld world;
    ASSERT_TRUE(world.prepare(PlayWorld::lot("H1", "Hotel1", 100, 100, true)));
    world.enter();
    GBuildingNode* lot = world.lotNamed("H1");
    lot->addState(animatorWith("MoneyBurst").get());
    world.recordStates(lot, "H1");
    EXPECT_TRUE(world.screenNode->onEvent(makeEvent<GEventBuildingIncome>(lot, 10.0f).get()));
    world.deliver();
    EXPECT_EQ(world.statesOf("H1"), std::vector<std::string>{"MoneyBurst"});
}

TEST(GamePlayScene, BuiltCountsAchievementsForNewBuildingsOnly) {
    PlayWorld world;
    writeEndScenes(world);
    ASSERT_TRUE(world.prepare(PlayWorld::lot("H1", "Hotel1", 100, 100, true) +
                              PlayWorld::lot("H3", "Hotel3", 300, 100, true)));
    world.enter();
    GAchievementsProgress& progress = *world.play.progress;
    // One short of counter 4's threshold, so that this building crosses it.
    progress.addProgress(4, progress.getThreshold(4) - 1);
    const s32 before4 = progress.getCounter(4);
    GBuildingNode* upgraded = world.lotNamed("H3");
    EXPECT_TRUE(world.screenNode->onEvent(
        makeEvent<GEventBuildingBuilt>(upgraded, upgraded->getCurrentType()).get()));
    EXPECT_EQ(progress.getCounter(4), before4);
    EXPECT_EQ(progress.getCounter(5), 0);
    EXPECT_EQ(progress.getCounter(6), 0);
    GBuildingNode* built = world.lotNamed("H1");
    EXPECT_TRUE(world.screenNode->onEvent(
        makeEvent<GEventBuildingBuilt>(built, built->getCurrentType()).get()));
    EXPECT_EQ(progress.getCounter(4), before4 + 1);
    EXPECT_EQ(progress.getCounter(5), 1);
    EXPECT_EQ(progress.getCounter(6), 1);
    // The crossed counter's pop-up is shown at once.
    EXPECT_TRUE(world.screenNode->end().getAchievementQueue().empty());
    world.advance(1000);
    EXPECT_EQ(popUpName(world), "%Achievements_5Name%");
    EXPECT_EQ(world.play.started("AchievementUnlocked"), 1u);
    EXPECT_FALSE(world.player.profile()->getString(ProfileKeyAchievementsProgress).empty());
}

TEST(GamePlayScene, IgnoredEventIsTakenOthersPassOn) {
    PlayWorld world;
    ASSERT_TRUE(world.prepare(PlayWorld::lot("H1", "Hotel1", 100, 100, true)));
    world.enter();
    EXPECT_TRUE(world.screenNode->onEvent(makeEvent<TGameEvent<GameEventIgnored>>().get()));
    EXPECT_FALSE(
        world.screenNode->onEvent(makeEvent<GEventBuildingRepaired>(world.lotNamed("H1")).get()));
    EXPECT_TRUE(
        world.screenNode->onEvent(makeEvent<GEventResourcesReturned>(nullptr, 0.0f, 0).get()));
}

TEST(GamePlayScene, UnfocusedLotHidesItsServeArea) {
    PlayWorld world;
    ASSERT_TRUE(world.prepare(PlayWorld::lot("C1", "Cafe", 100, 100, true)));
    world.enter();
    GBuildingNode* lot = world.lotNamed("C1");
    EXPECT_TRUE(world.screenNode->onEvent(
        makeEvent<CEventNodeUnfocused>(static_cast<BaseNode*>(lot), nullptr).get()));
    EXPECT_FALSE(world.screenNode->onEvent(
        makeEvent<CEventNodeUnfocused>(world.find("GameMenu"), nullptr).get()));
}

}  // namespace
}  // namespace brasquel::test
