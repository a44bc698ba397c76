// The comics, upgrades and level scores tables read from XML fixtures.

#include <string>

#include <gtest/gtest.h>

#include "game/config/ComicsConfiguration.h"
#include "game/config/LevelScores.h"
#include "game/level/model/GBuildingsConfiguration.h"
#include "game/level/model/UpgradesConfiguration.h"
#include "game/level/model/GLevelConfiguration.h"
#include "game/level/model/GLevelModifier.h"
#include "tests/io/XmlTestUtils.h"
#include "tests/support/TestSupport.h"

using namespace oskel;
using namespace brasquel;

TEST(ComicsTable, TheFirstEntryOfALevelWinsAndOtherElementsAreSkipped) {
    auto comics = makeRef<ComicsConfiguration>();
    CRefPtr<CXmlReader> reader = test::readerOf(
        "\xEF\xBB\xBF<?xml version=\"1.0\"?><ComicsConfiguration>"
        "<Comics><Level Value=\"6\"/><ScenePath Value=\"scenes/Comics2.oscn\"/><Other Value=\"x\"/></Comics>"
        "<Note/>"
        "<Comics><ScenePath Value=\"scenes/Later.oscn\"/><Level Value=\"6\"/></Comics>"
        "<Comics><Level Value=\"0\"/><ScenePath Value=\"scenes/Comics\xC3\xA9.oscn\"/></Comics>"
        "<Comics><Level Value=\"9\"/></Comics>"
        "<Comics/>"
        "</ComicsConfiguration>");
    EXPECT_TRUE(comics->load(reader.get()));
    ASSERT_EQ(comics->size(), 3u);  // 6, 0, 9; the empty element (level 0) found its level taken
    ASSERT_NE(comics->find(6), nullptr);
    EXPECT_EQ(comics->find(6)->ScenePath, stringw(L"scenes/Comics2.oscn"));
    EXPECT_EQ(comics->find(0)->ScenePath, stringw(L"scenes/Comics\u00e9.oscn"));
    ASSERT_NE(comics->find(9), nullptr);
    EXPECT_TRUE(comics->find(9)->ScenePath.empty());  // users take it as no comic
    EXPECT_EQ(comics->find(7), nullptr);

    // A second load replaces the table; a file cut short keeps what it had.
    reader = test::readerOf("<ComicsConfiguration><Comics><Level Value=\"2\"/></Comics>");
    EXPECT_FALSE(comics->load(reader.get()));
    EXPECT_EQ(comics->size(), 1u);
    EXPECT_NE(comics->find(2), nullptr);
    EXPECT_FALSE(comics->load(nullptr));
    EXPECT_EQ(comics->size(), 0u);
}

TEST(UpgradesTable, RecordsWithEveryFieldInAnyOrder) {
    test::LogCapture logs;
    auto upgrades = makeRef<UpgradesConfiguration>();
    CRefPtr<CXmlReader> reader = test::readerOf(
        "\xEF\xBB\xBF<UpgradesConfiguration>"
        "<Upgrade>"
        "  <Price Value=\"1500\"/><Level Value=\"4\"/><Info Value=\"Bigger h\xC3\xB4tels\"/>"
        "  <AllowsBuilding Value=\"Hotel2\"/><AllowsBuilding Value=\"Hotel3\"/>"
        "  <AllowsBuildingFeature Building=\"Hotel2\" FeatureIndex=\"1\"/>"
        "  <AllowsBuildingFeature Building=\"Cafe\"/>"
        "  <LevelModifiers><Modifier Type=\"MaterialPriceM\" Value=\"0.5\"/></LevelModifiers>"
        "  <Name Value=\"Hotels\"/><Price Value=\"2000\"/><ObligatoryLevel/>"
        "</Upgrade>"
        "<Upgrade><Name Value=\"Cafe\"/><Price Value=\"0\"/></Upgrade>"
        "<Upgrade><Name Value=\"Hotels\"/><Price Value=\"1\"/></Upgrade>"
        "</UpgradesConfiguration>");
    EXPECT_TRUE(upgrades->load(reader.get()));
    ASSERT_EQ(upgrades->size(), 2u);
    const UpgradeRecord* hotels = upgrades->find(CNameId("Hotels"));
    ASSERT_NE(hotels, nullptr);
    EXPECT_EQ(hotels->Price, 2000);  // the repeated element overwrites; the second record is left out
    EXPECT_EQ(hotels->Level, 4);
    EXPECT_EQ(hotels->Info, stringw(L"Bigger h\u00f4tels"));
    EXPECT_EQ(hotels->ObligatoryLevel, 0);  // present without a value
    ASSERT_EQ(hotels->AllowsBuilding.size(), 2u);
    EXPECT_EQ(hotels->AllowsBuilding[1], CNameId("Hotel3"));
    ASSERT_EQ(hotels->AllowsBuildingFeature.size(), 2u);
    EXPECT_EQ(hotels->AllowsBuildingFeature[0].Building, CNameId("Hotel2"));
    EXPECT_EQ(hotels->AllowsBuildingFeature[0].FeatureIndex, 0);   // counted from 1 in the file
    EXPECT_EQ(hotels->AllowsBuildingFeature[1].FeatureIndex, -1);  // none given
    ASSERT_EQ(hotels->LevelModifiers->size(), 1u);
    auto configuration = makeRef<GLevelConfiguration>();
    hotels->LevelModifiers->applyAll(configuration.get());
    EXPECT_FLOAT_EQ(configuration->Factors.MaterialPriceM, 0.5f);

    const UpgradeRecord* cafe = upgrades->find(CNameId("Cafe"));
    ASSERT_NE(cafe, nullptr);
    EXPECT_EQ(cafe->ObligatoryLevel, -1);  // no element
    EXPECT_EQ(cafe->Price, 0);
    EXPECT_EQ(cafe->LevelModifiers->size(), 0u);  // an empty list, never none
    EXPECT_EQ(upgrades->find(CNameId("Parks")), nullptr);

    // Iteration follows the name ids.
    s32 last = -1;
    for (const auto& entry : upgrades->getRecords()) {
        EXPECT_GT(entry.first.getId(), last);
        last = entry.first.getId();
        EXPECT_EQ(entry.second->Name, entry.first);
    }
    // The feature entry without its index unlocks nothing, and says so.
    std::vector<std::string> lines;
    for (const auto& line : logs.lines()) lines.push_back(line.text + "|" + line.hint);
    EXPECT_EQ(lines, std::vector<std::string>{
                         "Upgrade names no feature of its building: it unlocks none|test.xml: "
                         "AllowsBuildingFeature FeatureIndex is missing (Building \"Cafe\")"});
}

// An upgrade without a name would sit under no name at all and still be listed by the shop and
// the map: it is left out, with a warning.
TEST(UpgradesTable, AnUpgradeWithoutANameIsLeftOutWithAWarning) {
    test::LogCapture logs;
    auto upgrades = makeRef<UpgradesConfiguration>();
    CRefPtr<CXmlReader> reader = test::readerOf(
        "<UpgradesConfiguration>"
        "<Upgrade><Price Value=\"10\"/></Upgrade>"
        "<Upgrade><Name Value=\"\"/><Price Value=\"20\"/></Upgrade>"
        "<Upgrade/>"
        "<Upgrade><Name Value=\"Parks\"/><Price Value=\"30\"/></Upgrade>"
        "</UpgradesConfiguration>");
    EXPECT_TRUE(upgrades->load(reader.get()));
    ASSERT_EQ(upgrades->size(), 1u);
    EXPECT_NE(upgrades->find(CNameId("Parks")), nullptr);
    EXPECT_EQ(upgrades->find(CNameId()), nullptr);
    size_t warnings = 0;
    for (const auto& line : logs.lines())
        if (line.text == "Upgrade without a name is left out" && line.level == LogWarning) ++warnings;
    EXPECT_EQ(warnings, 3u);
}

// Of two records of one name in a table every level plays with, the first stays, refused or not:
// a refused first record keeps its name refused (a later whole one does not take its place), and
// a refused record after a whole one changes nothing. Each refused record is named once, in file
// order; one without a name by its place among the file's records (the catalogue keeps types
// without a name under the name none, the upgrades table leaves them out unless refused).
TEST(SharedTablesRecords, TheFirstRecordOfANameStaysRefusedOrNot) {
    const auto upgrade = [](const char* name, const char* price) {
        return std::string("<Upgrade>") +
               (name ? std::string("<Name Value=\"") + name + "\"/>" : std::string()) +
               "<Price Value=\"" + price + "\"/></Upgrade>";
    };
    const auto building = [](const char* name, const char* cost) {
        return std::string("<Building><Properties>") +
               (name ? std::string("<string Name=\"Name\" Value=\"") + name + "\"/>"
                     : std::string()) +
               "<float Name=\"Cost\" Value=\"" + cost + "\"/></Properties></Building>";
    };
    // Refused first, then whole; whole first, then refused; a whole one; two refused without a
    // name (at places 5 and 6).
    const std::vector<std::pair<const char*, const char*>> records = {
        {"Mall", "-1"},  {"Mall", "10"},  {"Park", "20"}, {"Park", "-1"},
        {nullptr, "-1"}, {nullptr, "-1"}, {"Inn", "30"}};
    for (const bool upgrades : {true, false}) {
        SCOPED_TRACE(upgrades ? "upgrades" : "buildings");
        std::string xml = upgrades ? "<UpgradesConfiguration>" : "<BuildingsConfiguration>";
        for (const auto& [name, number] : records)
            xml += upgrades ? upgrade(name, number) : building(name, number);
        xml += upgrades ? "</UpgradesConfiguration>" : "</BuildingsConfiguration>";
        CRefPtr<CXmlReader> reader = test::readerOf(xml);
        auto upgradeTable = makeRef<UpgradesConfiguration>();
        auto buildingTable = makeRef<GBuildingsConfiguration>();
        test::LogCapture logs;
        EXPECT_FALSE(upgrades ? upgradeTable->load(reader.get())
                              : buildingTable->read(reader.get()));
        const STableReadState& state =
            upgrades ? upgradeTable->getReadState() : buildingTable->getReadState();
        EXPECT_FALSE(state.Damaged);
        EXPECT_EQ(state.File, stringc("test.xml"));
        // A type without a name goes under the name none, whose first type wins; an upgrade
        // without a name is one of its own.
        const std::vector<stringc> named = upgrades ? std::vector<stringc>{"Mall", "#5", "#6"}
                                                    : std::vector<stringc>{"Mall", "#5"};
        EXPECT_EQ(state.Refused, named);
        const auto found = [&](const char* name) {
            return upgrades ? upgradeTable->find(CNameId(name)) != nullptr
                            : buildingTable->find(CNameId(name)) != nullptr;
        };
        const auto refused = [&](const char* name) {
            return upgrades ? upgradeTable->isRefused(CNameId(name))
                            : buildingTable->isRefused(CNameId(name));
        };
        EXPECT_FALSE(found("Mall"));
        EXPECT_TRUE(refused("Mall"));
        EXPECT_TRUE(found("Park"));
        EXPECT_FALSE(refused("Park"));
        EXPECT_TRUE(found("Inn"));
        EXPECT_FALSE(refused("Inn"));
        if (upgrades) {
            EXPECT_EQ(upgradeTable->find(CNameId("Park"))->Price, 20);
            EXPECT_EQ(upgradeTable->getRefused().size(), 3u);
        } else {
            EXPECT_FLOAT_EQ(buildingTable->find(CNameId("Park"))->Cost, 20.0f);
        }
    }
}

// A level given twice takes its last entry, with a warning, and that entry is checked as any
// other: a damaged last entry damages the level whatever came before it, a whole one mends an
// earlier damaged one. The others are read as given.
TEST(LevelScoresTable, ALevelGivenTwiceTakesItsLastEntryAndMissingNamesGetTheDefaults) {
    test::LogCapture logs;
    auto scores = makeRef<LevelScores>();
    CRefPtr<CXmlReader> reader = test::readerOf(
        "<LevelScores>"
        "<Level Name=\"level1\" Score=\"1000\" ExpertScore=\"1500\" Time=\"300\"/>"
        "<Level Name=\"level2\" Score=\"2000\" ExpertScore=\"2500\" Time=\"400\"/>"
        "<Level Name=\"level1\" Score=\"1100\" ExpertScore=\"1600\" Time=\"320\"/>"
        "<Level Name=\"level4\" Score=\"1\" ExpertScore=\"1\" Time=\"1\"/>"
        "<Level Name=\"level4\" Score=\"0\" ExpertScore=\"0\" Time=\"0\"/>"
        "<Level Name=\"level5\" Score=\"-1\" ExpertScore=\"1\" Time=\"1\"/>"
        "<Level Name=\"level5\" Score=\"4\" ExpertScore=\"5\" Time=\"6\"/>"
        "<Other Name=\"level3\" Score=\"5\"/>"
        "</LevelScores>");
    EXPECT_FALSE(scores->load(reader.get()));  // level4's last entry is damaged
    EXPECT_EQ(scores->size(), 3u);
    const struct {
        const char* name;
        s32 score, expertScore, time;
    } taken[] = {{"level1", 1100, 1600, 320}, {"level2", 2000, 2500, 400}, {"level5", 4, 5, 6}};
    for (const auto& t : taken) {
        ASSERT_NE(scores->find(t.name), nullptr) << t.name;
        EXPECT_FALSE(scores->isDamaged(t.name)) << t.name;
        EXPECT_EQ(scores->find(t.name)->Score, t.score) << t.name;
        EXPECT_EQ(scores->find(t.name)->ExpertScore, t.expertScore) << t.name;
        EXPECT_EQ(scores->find(t.name)->Time, t.time) << t.name;
    }
    // A second entry of zeros is still refused, for its score of 0.
    EXPECT_EQ(scores->find("level4"), nullptr);
    EXPECT_TRUE(scores->isDamaged("level4"));
    std::vector<std::string> refused, twice;
    for (const auto& line : logs.lines()) {
        if (line.level == LogError) refused.push_back(line.hint);
        if (line.text == "Level is given twice: its last entry is taken" &&
            line.level == LogWarning)
            twice.push_back(line.hint);
    }
    EXPECT_EQ(refused,
              (std::vector<std::string>{"test.xml: Level Score 0", "test.xml: Level ExpertScore 0",
                                        "test.xml: Level Score -1"}));
    EXPECT_EQ(twice, (std::vector<std::string>{"test.xml: Level Name \"level1\" is given twice",
                                               "test.xml: Level Name \"level4\" is given twice",
                                               "test.xml: Level Name \"level5\" is given twice"}));
    // A name the file lacks: added with the defaults.
    EXPECT_EQ(scores->find("level3"), nullptr);
    const SLevelScore& added = scores->get("level3");
    EXPECT_EQ(added.Score, 0);
    EXPECT_EQ(added.ExpertScore, 0);
    EXPECT_EQ(added.Time, 360);
    EXPECT_NE(scores->find("level3"), nullptr);
    EXPECT_EQ(scores->size(), 4u);

    reader = test::readerOf("<LevelScores><Level Name=\"x\" Score=\"1\" ExpertScore=\"2\" Time=\"3\"/>");
    EXPECT_FALSE(scores->load(reader.get()));  // cut short: what was read stays
    EXPECT_EQ(scores->size(), 1u);
    EXPECT_FALSE(scores->isDamaged("level1"));  // a new load forgets the old damage
}

// Numbers no table can hold (levels beyond the campaign) keep their defaults, each with a
// warning; a feature index not given or below 1 unlocks nothing, and an expert time below 1
// holds for no finish, each with a warning. A price, an obligatory level, a score or an expert
// score out of range would give the upgrade as owned, stop the map asking for it, give a rank
// for any finish or the expert rank away: the record is left out with an error and the file is
// damaged.
TEST(ConfigurationTables, NumbersOutOfTheirRangeKeepTheirDefaultsWithAWarning) {
    test::LogCapture logs;
    auto upgrades = makeRef<UpgradesConfiguration>();
    CRefPtr<CXmlReader> reader = test::readerOf(
        "<UpgradesConfiguration><Upgrade><Name Value=\"Parks\"/><Price Value=\"-10\"/>"
        "</Upgrade><Upgrade><Name Value=\"Gardens\"/><Price Value=\"10\"/>"
        "<Level Value=\"2147483647\"/><ObligatoryLevel/>"
        "<AllowsBuildingFeature Building=\"CityMall\"/>"
        "<AllowsBuildingFeature Building=\"CityMall\" FeatureIndex=\"2\"/>"
        "</Upgrade><Upgrade><Name Value=\"Malls\"/><Price Value=\"10\"/>"
        "<ObligatoryLevel Value=\"-2147483648\"/></Upgrade>"
        "<Upgrade><Name Value=\"Statues\"/><Price Value=\"10\"/>"
        "<AllowsBuildingFeature Building=\"CityMall\" FeatureIndex=\"-2147483648\"/>"
        "</Upgrade></UpgradesConfiguration>");
    EXPECT_FALSE(upgrades->load(reader.get()));
    EXPECT_EQ(upgrades->find(CNameId("Parks")), nullptr);
    // An obligatory level out of range leaves out the upgrade: the map would stop asking for it.
    EXPECT_EQ(upgrades->find(CNameId("Malls")), nullptr);
    // A feature index out of range unlocks nothing; the upgrade stays.
    const UpgradeRecord* statues = upgrades->find(CNameId("Statues"));
    ASSERT_NE(statues, nullptr);
    ASSERT_EQ(statues->AllowsBuildingFeature.size(), 1u);
    EXPECT_EQ(statues->AllowsBuildingFeature[0].FeatureIndex, -1);
    const UpgradeRecord* gardens = upgrades->find(CNameId("Gardens"));
    ASSERT_NE(gardens, nullptr);
    EXPECT_EQ(gardens->Price, 10);
    EXPECT_EQ(gardens->Level, 0);
    EXPECT_EQ(gardens->ObligatoryLevel, 0);
    ASSERT_EQ(gardens->AllowsBuildingFeature.size(), 2u);
    EXPECT_EQ(gardens->AllowsBuildingFeature[0].FeatureIndex, -1);
    EXPECT_EQ(gardens->AllowsBuildingFeature[1].FeatureIndex, 1);

    auto scores = makeRef<LevelScores>();
    reader = test::readerOf(
        "<LevelScores><Level Name=\"level1\" Score=\"-1\" ExpertScore=\"1e12\" Time=\"-360\"/>"
        "<Level Name=\"level2\" Score=\"-1\" ExpertScore=\"20\" Time=\"30\"/>"
        "</LevelScores>");
    EXPECT_FALSE(scores->load(reader.get()));
    EXPECT_EQ(scores->find("level1"), nullptr);
    EXPECT_TRUE(scores->isDamaged("level1"));
    EXPECT_EQ(scores->find("level2"), nullptr);
    EXPECT_TRUE(scores->isDamaged("level2"));

    auto comics = makeRef<ComicsConfiguration>();
    reader = test::readerOf(
        "<ComicsConfiguration><Comics><Level Value=\"-4\"/><ScenePath Value=\"c.oscn\"/></Comics>"
        "</ComicsConfiguration>");
    ASSERT_TRUE(comics->load(reader.get()));
    ASSERT_NE(comics->find(0), nullptr);
    EXPECT_EQ(comics->find(0)->ScenePath, stringw(L"c.oscn"));

    size_t warnings = 0, errors = 0, features = 0, times = 0;
    for (const auto& line : logs.lines()) {
        if (line.text == "Value out of range, the default is kept" && line.level == LogWarning)
            ++warnings;
        if (line.text == "Upgrade names no feature of its building: it unlocks none" &&
            line.level == LogWarning)
            ++features;
        if (line.text == "Level has no expert time: no finish earns the expert score" &&
            line.level == LogWarning)
            ++times;
        if (line.text == "Value that decides the game is damaged: the file is refused" &&
            line.level == LogError)
            ++errors;
    }
    EXPECT_EQ(warnings, 2u);  // Level, the comic
    EXPECT_EQ(features, 2u);  // the index not given, the one below 1
    EXPECT_EQ(times, 1u);     // level1's time below 0
    // The price, the obligatory level, the two scores, the expert score.
    EXPECT_EQ(errors, 5u);
}
