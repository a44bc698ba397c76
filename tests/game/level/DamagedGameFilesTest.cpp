// The game's own level, upgrades, buildings, level scores and logos files, each damaged in one
// number (or its list of goals) at a time, left out, out of range or written as more than a number
// ("14,000.00", read as 14, or a word, read as 0), and read with the game's readers. A number whose
// default would decide the game (a goal met at once, something given as owned or free, a bonus out
// of reach, a level scored twice) refuses the file with an error that names it; every other number
// keeps its default with the range rule's warning. A table every level plays with that refused a
// record is damaged as a whole, by its file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>

#include "engine/core/CRefPtr.h"
#include "game/config/GLogosConfiguration.h"
#include "game/config/LevelScores.h"
#include "game/level/model/GBuildingsConfiguration.h"
#include "game/level/model/GLevelConfiguration.h"
#include "game/level/model/GLevelObjective.h"
#include "game/level/model/GSharedTables.h"
#include "game/level/model/UpgradesConfiguration.h"
#include "tests/game/config/FakeGameServices.h"
#include "tests/io/XmlTestUtils.h"
#include "tests/support/TestSupport.h"

using namespace oskel;
using namespace brasquel;

namespace {

const std::filesystem::path kShippedAssets = BRASQUEL_ASSETS_DIR;
const char* const kRefused = "Value that decides the game is damaged: the file is refused";

std::string assetText(const std::string& path) {
    std::ifstream in(kShippedAssets / path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The file's text with the first match of the pattern replaced; empty when nothing matches.
std::string damagedCopy(const std::string& text, const std::string& pattern,
                        const std::string& replacement) {
    const std::regex expression(pattern);
    if (!std::regex_search(text, expression)) return std::string();
    return std::regex_replace(text, expression, replacement,
                              std::regex_constants::format_first_only);
}

CRefPtr<CXmlReader> readerNamed(const std::string& bytes, const std::string& name) {
    CRefPtr<CMemoryFile> file = oskel::test::memoryFile(bytes, name.c_str());
    return makeRef<CXmlReader>(file.get());
}

// How a reader took a copy: whether it called it whole, and whether the thing the damaged number
// belongs to is still there to be played, bought or built.
struct STaken {
    bool whole;
    bool kept;
};

using ReadFile = std::function<STaken(CXmlReader*)>;

STaken readLevelFile(CXmlReader* reader) {
    auto level = makeRef<GLevelConfiguration>();
    const bool whole = level->read(reader) && !level->isDamaged();
    return {whole, whole};
}

STaken readUpgrades(CXmlReader* reader, const char* name) {
    auto table = makeRef<UpgradesConfiguration>();
    const bool whole = table->load(reader);
    return {whole, table->find(CNameId(name)) != nullptr};
}

STaken readBuildings(CXmlReader* reader, const char* name) {
    auto table = makeRef<GBuildingsConfiguration>();
    const bool whole = table->read(reader);
    return {whole, table->find(CNameId(name)) != nullptr};
}

STaken readScores(CXmlReader* reader, const char* name) {
    auto table = makeRef<LevelScores>();
    const bool whole = table->load(reader);
    return {whole, table->find(name) != nullptr && !table->isDamaged(name)};
}

STaken readLogos(CXmlReader* reader) {
    auto logos = makeRef<GLogosConfiguration>();
    const bool whole = logos->load(reader);
    return {whole, !logos->getLogos().empty()};
}

struct SDamage {
    const char* what;
    const char* file;
    const char* pattern;      // the first match is replaced
    const char* replacement;  // may use $1...
    const char* element;      // named by the error line
    ReadFile read;
};

const ReadFile kLevel = readLevelFile;
const ReadFile kLogos = readLogos;
ReadFile upgrade(const char* name) {
    return [name](CXmlReader* r) { return readUpgrades(r, name); };
}
ReadFile building(const char* name) {
    return [name](CXmlReader* r) { return readBuildings(r, name); };
}
ReadFile scores(const char* name) {
    return [name](CXmlReader* r) { return readScores(r, name); };
}

// Every number whose default would decide the game, one row each.
const SDamage kFatal[] = {
    {"a money goal below 0", "levels/level2/LevelConfiguration.xml",
     R"((Type="Money"[^>]*Value=")[^"]*)", "$01-1", "Objective Value", kLevel},
    {"a money goal without its value", "levels/level2/LevelConfiguration.xml",
     R"((Type="Money"[^>]*) Value="[^"]*")", "$01", "Objective Value", kLevel},
    {"an income goal below 0", "levels/level1/LevelConfiguration.xml",
     R"((Type="Income" Value=")[^"]*)", "$01-5", "Objective Value", kLevel},
    {"an income goal that is no number", "levels/level1/LevelConfiguration.xml",
     R"((Type="Income" Value=")[^"]*)", "$01abc", "Objective Value", kLevel},
    {"a workers goal below 0", "levels/level8/LevelConfiguration.xml",
     R"((Type="Workers" Value=")[^"]*)", "$01-4", "Objective Value", kLevel},
    {"a guests goal past the counts' range", "levels/level8/LevelConfiguration.xml",
     R"((Type="GuestsCount" Value=")[^"]*)", "$0199999999", "Objective Value", kLevel},
    {"a typed buildings goal below 0", "levels/level2/LevelConfiguration.xml",
     R"((Type="HaveTypedBuildingsCount"[^>]*Value=")[^"]*)", "$01-1", "Objective Value", kLevel},
    {"a typed buildings goal's bonus filter out of range", "levels/level2/LevelConfiguration.xml",
     R"((Type="HaveTypedBuildingsCount"[^>]*Value="[^"]*"))", "$01 MinIncomeBonus=\"-20000\"",
     "Objective MinIncomeBonus", kLevel},
    {"a typed buildings goal's guests filter below 0", "levels/level2/LevelConfiguration.xml",
     R"((Type="HaveTypedBuildingsCount"[^>]*Value="[^"]*"))", "$01 MinServedGuests=\"-3\"",
     "Objective MinServedGuests", kLevel},
    {"an each-type goal below 0", "levels/level15/LevelConfiguration.xml",
     R"((Type="HaveEachTypeBuildingsCount"[^>]*Value=")[^"]*)", "$01-2", "Objective Value", kLevel},
    {"an each-type goal without types", "levels/level15/LevelConfiguration.xml",
     R"((Type="HaveEachTypeBuildingsCount"[^>]*BuildingTypes=")[^"]*)", "$01",
     "Objective HaveEachTypeBuildingsCount", kLevel},
    {"a history goal below 0", "levels/level1/LevelConfiguration.xml",
     R"((Type="TypedHistoryActionsCount"[^>]*Value=")[^"]*)", "$01-1", "Objective Value", kLevel},
    {"a history goal of no known action", "levels/level1/LevelConfiguration.xml",
     R"((Type="TypedHistoryActionsCount"[^>]*Action=")[^"]*)", "$0199", "Objective Action", kLevel},
    {"a history goal without its action", "levels/level1/LevelConfiguration.xml",
     R"((Type="TypedHistoryActionsCount"[^>]*) Action="[^"]*")", "$01", "Objective Action", kLevel},
    {"a features goal with a feature no type has", "levels/level22/LevelConfiguration.xml",
     R"((Type="HaveConcurrentFeatures"[^>]*FeatureIndices=")[^"]*)", "$010;500",
     "Objective FeatureIndices", kLevel},
    {"a features goal that lost a feature", "levels/level24/LevelConfiguration.xml",
     R"((Type="HaveConcurrentFeatures"[^>]*FeatureIndices=")[^"]*)", "$010;0",
     "Objective FeatureIndices", kLevel},
    {"a features goal without pairs", "levels/level22/LevelConfiguration.xml",
     R"((Type="HaveConcurrentFeatures"[^>]*BuildingTypes=")[^"]*)", "$01",
     "Objective HaveConcurrentFeatures", kLevel},
    {"a goal of an unknown type", "levels/level1/LevelConfiguration.xml", R"(Type="Income")",
     "Type=\"Incomme\"", "Objective Type", kLevel},
    {"a list of goals with none left", "levels/level1/LevelConfiguration.xml",
     R"(<Objectives>[\s\S]*</Objectives>)", "<Objectives></Objectives>", "Objectives", kLevel},
    {"a list of goals written empty", "levels/level1/LevelConfiguration.xml",
     R"(<Objectives>[\s\S]*</Objectives>)", "<Objectives />", "Objectives", kLevel},
    {"a level without its list of goals", "levels/level1/LevelConfiguration.xml",
     R"(<Objectives>[\s\S]*</Objectives>)", "", "Objectives", kLevel},
    {"an upgrade's price below 0", "levels/common/UpgradesConfiguration.xml",
     R"((<Name Value="Hostel" />[\s\S]*?<Price Value=")[^"]*)", "$01-1", "Price Value",
     upgrade("Hostel")},
    {"an upgrade's price that is no number", "levels/common/UpgradesConfiguration.xml",
     R"((<Name Value="Hostel" />[\s\S]*?<Price Value=")[^"]*)", "$01free", "Price Value",
     upgrade("Hostel")},
    {"an upgrade's price without its value", "levels/common/UpgradesConfiguration.xml",
     R"((<Name Value="Hostel" />[\s\S]*?<Price) Value="[^"]*")", "$01", "Price Value",
     upgrade("Hostel")},
    {"an upgrade without its price", "levels/common/UpgradesConfiguration.xml",
     R"((<Name Value="Hostel" />[\s\S]*?)<Price Value="[^"]*" />)", "$01", "Upgrade Price",
     upgrade("Hostel")},
    {"a building's cost below 0", "levels/common/BuildingsConfiguration.xml",
     R"((<string Name="Name" Value="Cafe" />[\s\S]*?<float Name="Cost" Value=")[^"]*)", "$01-100",
     "Cost", building("Cafe")},
    {"a building on the build menu without its cost", "levels/common/BuildingsConfiguration.xml",
     R"((<string Name="Name" Value="Cafe" />[\s\S]*?)<float Name="Cost" Value="[^"]*" />)", "$01",
     "Cost", building("Cafe")},
    {"a feature's money cost below 0", "levels/common/BuildingsConfiguration.xml",
     R"((<string Name="Name" Value="CityMall" />[\s\S]*?MoneyCost=")[^"]*)", "$01-1",
     "ActiveFeature MoneyCost", building("CityMall")},
    {"a feature without its money cost", "levels/common/BuildingsConfiguration.xml",
     R"((<string Name="Name" Value="CityMall" />[\s\S]*?) MoneyCost="[^"]*")", "$01",
     "ActiveFeature MoneyCost", building("CityMall")},
    {"an expert score below 0", "levels/common/LevelScores.xml",
     R"((Name="level1"[^>]*ExpertScore=")[^"]*)", "$01-1", "Level ExpertScore", scores("level1")},
    {"an expert score left out", "levels/common/LevelScores.xml",
     R"((Name="level1"[^>]*) ExpertScore="[^"]*")", "$01", "Level ExpertScore", scores("level1")},
    {"an expert time left out", "levels/common/LevelScores.xml",
     R"((Name="level1"[^>]*) Time="[^"]*")", "$01", "Level Time", scores("level1")},
    {"an expert time that is no number", "levels/common/LevelScores.xml",
     R"((Name="level1"[^>]*Time=")[^"]*)", "$01soon", "Level Time", scores("level1")},
    {"an expert time below 0", "levels/common/LevelScores.xml",
     R"((Name="level1"[^>]*Time=")[^"]*)", "$01-1", "Level Time", scores("level1")},
    // A goal met at the level's start: the level would be won before the player does anything.
    {"an income goal of 0", "levels/level1/LevelConfiguration.xml",
     R"((Type="Income" Value=")[^"]*)", "$010", "Objective Value", kLevel},
    {"a history goal of 0", "levels/level1/LevelConfiguration.xml",
     R"((Type="TypedHistoryActionsCount"[^>]*Value=")[^"]*)", "$010", "Objective Value", kLevel},
    {"a guests goal of 0", "levels/level8/LevelConfiguration.xml",
     R"((Type="GuestsCount" Value=")[^"]*)", "$010", "Objective Value", kLevel},
    {"a typed buildings goal of 0", "levels/level2/LevelConfiguration.xml",
     R"((Type="HaveTypedBuildingsCount"[^>]*Value=")[^"]*)", "$010", "Objective Value", kLevel},
    {"an each-type goal of 0", "levels/level15/LevelConfiguration.xml",
     R"((Type="HaveEachTypeBuildingsCount"[^>]*Value=")[^"]*)", "$010", "Objective Value", kLevel},
    {"a money goal the start money meets", "levels/level2/LevelConfiguration.xml",
     R"((Type="Money"[^>]*Value=")[^"]*)", "$0160000", "Objective Value 60000", kLevel},
    {"a workers goal the start workers meet", "levels/level8/LevelConfiguration.xml",
     R"((Type="Workers" Value=")[^"]*)", "$013", "Objective Value 3", kLevel},
    // A number followed by more: read as the number it starts with.
    {"an income goal written with its digits grouped", "levels/level1/LevelConfiguration.xml",
     R"((Type="Income" Value=")[^"]*)", "$0114,000.00", "Objective Value \"14,000.00\"", kLevel},
    {"a workers goal with a unit", "levels/level8/LevelConfiguration.xml",
     R"((Type="Workers" Value=")[^"]*)", "$017 men", "Objective Value \"7 men\"", kLevel},
    {"an upgrade's obligatory level that is a word", "levels/common/UpgradesConfiguration.xml",
     R"((<Name Value="CityMall" />[\s\S]*?<ObligatoryLevel Value=")[^"]*)", "$01thirteen",
     "ObligatoryLevel Value \"thirteen\"", upgrade("CityMall")},
    {"an upgrade's obligatory level out of range", "levels/common/UpgradesConfiguration.xml",
     R"((<Name Value="CityMall" />[\s\S]*?<ObligatoryLevel Value=")[^"]*)", "$015000",
     "ObligatoryLevel Value 5000", upgrade("CityMall")},
    {"an upgrade's feature beyond a type's", "levels/common/UpgradesConfiguration.xml",
     R"((<AllowsBuildingFeature Building="TruckStation" FeatureIndex=")[^"]*)", "$01200",
     "AllowsBuildingFeature FeatureIndex 200", upgrade("TruckStationFeature2")},
    {"an upgrade's price written with its digits grouped",
     "levels/common/UpgradesConfiguration.xml",
     R"((<Name Value="Hostel" />[\s\S]*?<Price Value=")[^"]*)", "$011,500", "Price Value \"1,500\"",
     upgrade("Hostel")},
    {"a building's cost written with its digits grouped",
     "levels/common/BuildingsConfiguration.xml",
     R"((<string Name="Name" Value="Cafe" />[\s\S]*?<float Name="Cost" Value=")[^"]*)",
     "$0110,000.00", "Cost is not a number (it reads as 10)", building("Cafe")},
    {"a building's cost written as a whole number's property",
     "levels/common/BuildingsConfiguration.xml",
     R"((<string Name="Name" Value="Cafe" />[\s\S]*?)<float Name="Cost" Value="([^".]*)[^"]*")",
     "$01<int Name=\"Cost\" Value=\"$02\"", "Cost is no number of its type (int)",
     building("Cafe")},
    {"a feature's money cost written with its digits grouped",
     "levels/common/BuildingsConfiguration.xml",
     R"((<string Name="Name" Value="CityMall" />[\s\S]*?MoneyCost=")[^"]*)", "$012,500",
     "ActiveFeature MoneyCost \"2,500\"", building("CityMall")},
    {"an expert score written with its digits grouped", "levels/common/LevelScores.xml",
     R"((Name="level1"[^>]*ExpertScore=")[^"]*)", "$011,500", "Level ExpertScore",
     scores("level1")},
    // The level scores: a score gives the rank as the expert score gives the expert's.
    {"a level's score below 0", "levels/common/LevelScores.xml", R"((Name="level1" Score=")[^"]*)",
     "$01-1", "Level Score -1", scores("level1")},
    {"a level's score of 0", "levels/common/LevelScores.xml", R"((Name="level1" Score=")[^"]*)",
     "$010", "Level Score 0", scores("level1")},
    {"a level's score left out", "levels/common/LevelScores.xml",
     R"((Name="level1") Score="[^"]*")", "$01", "Level Score is missing", scores("level1")},
    {"a level's score that is no number", "levels/common/LevelScores.xml",
     R"((Name="level1" Score=")[^"]*)", "$01many", "Level Score \"many\"", scores("level1")},
    {"an expert score of 0", "levels/common/LevelScores.xml",
     R"((Name="level1"[^>]*ExpertScore=")[^"]*)", "$010", "Level ExpertScore 0", scores("level1")},
    {"an expert time of 0", "levels/common/LevelScores.xml", R"((Name="level1"[^>]*Time=")[^"]*)",
     "$010", "Level Time 0", scores("level1")},
    {"an expert time past an hour", "levels/common/LevelScores.xml",
     R"((Name="level1"[^>]*Time=")[^"]*)", "$013601", "Level Time 3601", scores("level1")},
    {"a level given twice", "levels/common/LevelScores.xml", R"((<Level Name="level1"[^>]*>))",
     "$01<Level Name=\"level1\" Score=\"1\" ExpertScore=\"2\" "
     "Time=\"900\" />",
     "Level Name \"level1\" is given twice", scores("level1")},
};

// Numbers whose default harms no goal, price or bonus: taken as their default with a warning.
const SDamage kDefaulting[] = {
    {"a level's start money below 0", "levels/level1/LevelConfiguration.xml",
     R"((Name="InitMoney" Value=")[^"]*)", "$01-5", "InitMoney", kLevel},
    {"a level's day of no length", "levels/level1/LevelConfiguration.xml",
     R"((Name="DayLength" Value=")[^"]*)", "$010", "DayLength", kLevel},
    {"an upgrade's level below 0", "levels/common/UpgradesConfiguration.xml",
     R"((<Name Value="Hostel" />[\s\S]*?<Level Value=")[^"]*)", "$01-3", "Level Value",
     upgrade("Hostel")},
    {"a building's sale price below 0", "levels/common/BuildingsConfiguration.xml",
     R"((<string Name="Name" Value="Cafe" />[\s\S]*?<float Name="SellPrice" Value=")[^"]*)",
     "$01-1", "SellPrice", building("Cafe")},
    {"a building's workers below 0", "levels/common/BuildingsConfiguration.xml",
     R"((<string Name="Name" Value="Cafe" />[\s\S]*?<int Name="BuildWorkersCost" Value=")[^"]*)",
     "$01-1", "BuildWorkersCost", building("Cafe")},
    // A number followed by more, or a word: read as the number it starts with, or as 0.
    {"a level's start money written with its digits grouped",
     "levels/level1/LevelConfiguration.xml", R"((Name="InitMoney" Value=")[^"]*)", "$01120,000.00",
     "InitMoney is not a number (it reads as 120)", kLevel},
    {"an upgrade's level that is a word", "levels/common/UpgradesConfiguration.xml",
     R"((<Name Value="Hostel" />[\s\S]*?<Level Value=")[^"]*)", "$01two", "Level Value \"two\"",
     upgrade("Hostel")},
    {"a building's workers with a unit", "levels/common/BuildingsConfiguration.xml",
     R"((<string Name="Name" Value="Cafe" />[\s\S]*?<int Name="BuildWorkersCost" Value=")[^"]*)",
     "$012 men", "BuildWorkersCost is not a number (it reads as 2)", building("Cafe")},
    {"a feature's time that is a word", "levels/common/BuildingsConfiguration.xml",
     R"((<string Name="Name" Value="CityMall" />[\s\S]*?DurationTime=")[^"]*)", "$01long",
     "ActiveFeature DurationTime \"long\"", building("CityMall")},
    // A day or a logo past what a player can sit through, a wait of less than no time (a longer
    // wait than ten minutes is no damage), and a day or a buyer that gives the level away.
    {"a level's day of two hours", "levels/level1/LevelConfiguration.xml",
     R"((Name="DayLength" Value=")[^"]*)", "$017200", "DayLength 7200", kLevel},
    {"a level's day of five seconds", "levels/level1/LevelConfiguration.xml",
     R"((Name="DayLength" Value=")[^"]*)", "$015", "DayLength 5", kLevel},
    {"a buyer paying ten times a lot's price", "levels/level1/LevelConfiguration.xml",
     R"((<float Name="InitMoney"))",
     "<vector2d Name=\"BuildingsBuyRequestPriceMultiplier\" Value=\"10;20\" />$01",
     "BuildingsBuyRequestPriceMultiplier 10;20", kLevel},
    {"a construction of less than no time", "levels/common/BuildingsConfiguration.xml",
     R"((<string Name="Name" Value="Cafe" />[\s\S]*?<float Name="BuildTime" Value=")[^"]*)",
     "$01-1", "BuildTime -1 (5000 taken)", building("Cafe")},
    {"a feature's recharge of less than no time", "levels/common/BuildingsConfiguration.xml",
     R"((<string Name="Name" Value="CityMall" />[\s\S]*?RechargeTime=")[^"]*)", "$01-1",
     "ActiveFeature RechargeTime -1", building("CityMall")},
    {"a logo shown for eleven days", "logos/Logos.xml", R"((Time=")[^"]*)", "$011000000000",
     "Logo Time 1000000000", kLogos},
    {"a logo's time with a unit", "logos/Logos.xml", R"((Time=")[^"]*)", "$013000ms",
     "Logo Time \"3000ms\"", kLogos},
};

// Whether a warning or error names the file and the element.
bool named(const oskel::test::LogCapture& log, const char* file, const char* element, s32 level) {
    for (const oskel::test::LogCapture::Line& line : log.lines())
        if (line.level == level && line.hint.rfind(std::string(file) + ": ", 0) == 0 &&
            line.hint.find(element) != std::string::npos)
            return true;
    return false;
}

}  // namespace

TEST(DamagedGameFiles, AHealthyCopyOfEachFileIsWhole) {
    for (const SDamage* rows : {kFatal, kDefaulting}) {
        const size_t count = rows == kFatal ? std::size(kFatal) : std::size(kDefaulting);
        for (size_t i = 0; i < count; ++i) {
            const SDamage& row = rows[i];
            oskel::test::LogCapture log;
            CRefPtr<CXmlReader> reader = readerNamed(assetText(row.file), row.file);
            const STaken taken = row.read(reader.get());
            EXPECT_TRUE(taken.whole && taken.kept) << row.what;
            EXPECT_EQ(log.warningsSince(0), std::vector<std::string>()) << row.what;
        }
    }
}

TEST(DamagedGameFiles, ANumberThatDecidesTheGameRefusesItsFileByName) {
    for (const SDamage& row : kFatal) {
        const std::string copy = damagedCopy(assetText(row.file), row.pattern, row.replacement);
        ASSERT_FALSE(copy.empty()) << row.what << ": the pattern no longer matches the file";
        oskel::test::LogCapture log;
        CRefPtr<CXmlReader> reader = readerNamed(copy, row.file);
        const STaken taken = row.read(reader.get());
        EXPECT_FALSE(taken.whole) << row.what;
        EXPECT_FALSE(taken.kept) << row.what << ": still played, bought or built";
        EXPECT_TRUE(log.contains(kRefused, LogError)) << row.what;
        EXPECT_TRUE(named(log, row.file, row.element, LogError))
            << row.what << oskel::test::joined(log.warningsSince(0));
    }
}

TEST(DamagedGameFiles, AnyOtherNumberKeepsItsDefaultWithAWarning) {
    for (const SDamage& row : kDefaulting) {
        const std::string copy = damagedCopy(assetText(row.file), row.pattern, row.replacement);
        ASSERT_FALSE(copy.empty()) << row.what << ": the pattern no longer matches the file";
        oskel::test::LogCapture log;
        CRefPtr<CXmlReader> reader = readerNamed(copy, row.file);
        const STaken taken = row.read(reader.get());
        EXPECT_TRUE(taken.whole && taken.kept) << row.what;
        EXPECT_FALSE(log.contains(kRefused)) << row.what;
        EXPECT_TRUE(named(log, row.file, row.element, LogWarning))
            << row.what << oskel::test::joined(log.warningsSince(0));
    }
}

// A refused record of the buildings catalogue or of the upgrades table marks the table damaged
// by its file: no level is played on it and the shop sells nothing. A whole read mends it, and a
// table whose file did not open is damaged too.
TEST(DamagedGameFiles, ATableEveryLevelPlaysWithIsDamagedByARefusedRecord) {
    for (const SDamage& row : kFatal) {
        const std::string file = row.file;
        if (file != "levels/common/BuildingsConfiguration.xml" &&
            file != "levels/common/UpgradesConfiguration.xml")
            continue;
        brasquel::test::FakeGameServices services;
        CRefPtr<CXmlReader> whole = readerNamed(assetText(row.file), row.file);
        ASSERT_TRUE(file == "levels/common/UpgradesConfiguration.xml"
                        ? services.upgrades->load(whole.get())
                        : services.buildings->read(whole.get()))
            << row.what;
        EXPECT_EQ(damagedSharedTables(&services), stringc()) << row.what;
        const std::string copy = damagedCopy(assetText(row.file), row.pattern, row.replacement);
        CRefPtr<CXmlReader> reader = readerNamed(copy, row.file);
        oskel::test::LogCapture log;
        if (file == "levels/common/UpgradesConfiguration.xml")
            services.upgrades->load(reader.get());
        else
            services.buildings->read(reader.get());
        EXPECT_EQ(damagedSharedTables(&services), stringc(row.file)) << row.what;
    }
    brasquel::test::FakeGameServices services;
    EXPECT_EQ(damagedSharedTables(nullptr), stringc());
    services.buildings->markUnread("levels/common/BuildingsConfiguration.xml");
    services.upgrades->markUnread("levels/common/UpgradesConfiguration.xml");
    EXPECT_EQ(damagedSharedTables(&services), stringc("levels/common/BuildingsConfiguration.xml, "
                                                      "levels/common/UpgradesConfiguration.xml"));
    EXPECT_EQ(services.buildings->size(), 0u);
    // A file cut short is damaged as well.
    const std::string text = assetText("levels/common/UpgradesConfiguration.xml");
    CRefPtr<CXmlReader> cut =
        readerNamed(text.substr(0, text.size() / 2), "levels/common/UpgradesConfiguration.xml");
    services.buildings = makeRef<GBuildingsConfiguration>();
    EXPECT_FALSE(services.upgrades->load(cut.get()));
    EXPECT_EQ(damagedSharedTables(&services), stringc("levels/common/UpgradesConfiguration.xml"));
}
