// The game's own level, upgrades, buildings and level scores files, each damaged in one number
// (or its list of goals) at a time, left out or out of range, and read with the game's readers. A
// number whose default would decide the game (a goal met at once, something given as owned or free,
// a bonus out of reach) refuses the file with an error that names it; every other number keeps its
// default with the range rule's warning.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>

#include "engine/core/CRefPtr.h"
#include "game/config/LevelScores.h"
#include "game/level/model/GBuildingsConfiguration.h"
#include "game/level/model/GLevelConfiguration.h"
#include "game/level/model/GLevelObjective.h"
#include "game/level/model/UpgradesConfiguration.h"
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
    CRefPtr<CMemoryFile> file = test::memoryFile(bytes, name.c_str());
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

struct SDamage {
    const char* what;
    const char* file;
    const char* pattern;      // the first match is replaced
    const char* replacement;  // may use $1...
    const char* element;      // named by the error line
    ReadFile read;
};

const ReadFile kLevel = readLevelFile;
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
    {"a level's score below 0", "levels/common/LevelScores.xml", R"((Name="level1" Score=")[^"]*)",
     "$01-1", "Level Score", scores("level1")},
};

// Whether a warning or error names the file and the element.
bool named(const test::LogCapture& log, const char* file, const char* element, s32 level) {
    for (const test::LogCapture::Line& line : log.lines())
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
            test::LogCapture log;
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
        test::LogCapture log;
        CRefPtr<CXmlReader> reader = readerNamed(copy, row.file);
        const STaken taken = row.read(reader.get());
        EXPECT_FALSE(taken.whole) << row.what;
        EXPECT_FALSE(taken.kept) << row.what << ": still played, bought or built";
        EXPECT_TRUE(log.contains(kRefused, LogError)) << row.what;
        EXPECT_TRUE(named(log, row.file, row.element, LogError))
            << row.what << test::joined(log.warningsSince(0));
    }
}

TEST(DamagedGameFiles, AnyOtherNumberKeepsItsDefaultWithAWarning) {
    for (const SDamage& row : kDefaulting) {
        const std::string copy = damagedCopy(assetText(row.file), row.pattern, row.replacement);
        ASSERT_FALSE(copy.empty()) << row.what << ": the pattern no longer matches the file";
        test::LogCapture log;
        CRefPtr<CXmlReader> reader = readerNamed(copy, row.file);
        const STaken taken = row.read(reader.get());
        EXPECT_TRUE(taken.whole && taken.kept) << row.what;
        EXPECT_FALSE(log.contains(kRefused)) << row.what;
        EXPECT_TRUE(named(log, row.file, row.element, LogWarning))
            << row.what << test::joined(log.warningsSince(0));
    }
}
