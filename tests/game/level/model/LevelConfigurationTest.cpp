// The level configuration: its defaults, its keys, the fixed offers and thresholds, damaged
// files and the level scores.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CRefPtr.h"
#include "engine/io/CMemoryFile.h"
#include "engine/properties/CPropertySet.h"
#include "game/config/FileValues.h"
#include "game/config/LevelScores.h"
#include "game/level/model/GLevelConfiguration.h"
#include "game/level/model/GLevelObjective.h"
#include "game/level/model/GRandomEventRequest.h"
#include "tests/io/XmlTestUtils.h"
#include "tests/support/TestSupport.h"

using namespace oskel;
using namespace brasquel;

namespace {

// Pairs the read configuration with what read() answered, so a test can check both the values kept
// and whether the file was read to its end.
struct SRead {
    CRefPtr<GLevelConfiguration> level;
    bool complete;
};

// Reads a fresh configuration from the given text and returns it even when read() answers false,
// so the prefix test can inspect what a cut-off file left behind.
SRead readLevel(const std::string& xml) {
    CRefPtr<CXmlReader> reader = test::readerOf(xml);
    auto level = makeRef<GLevelConfiguration>();
    const bool complete = level->read(reader.get());
    return {level, complete};
}

std::string levelWith(const std::string& properties) {
    return "<?xml version=\"1.0\"?><Level><Properties>" + properties + "</Properties></Level>";
}

// The offer tables every read configuration must hold: six materials offers and four workers
// offers, each row giving amount, price and time in that order.
void expectOffers(const GLevelConfiguration& level) {
    const f32 materials[][3] = {{125, 12500, 5000},  {250, 22500, 6000},    {500, 40000, 7000},
                                {1000, 75000, 9000}, {2500, 150000, 10000}, {5000, 250000, 12000}};
    const f32 workers[][3] = {
        {1, 50000, 5000}, {2, 90000, 7000}, {3, 125000, 10000}, {4, 150000, 12000}};
    // The sizes are asserted first so the loops below never index past a list that came out short.
    ASSERT_EQ(level.MaterialsOffers.size(), 6u);
    ASSERT_EQ(level.WorkersOffers.size(), 4u);
    for (u32 i = 0; i < 6; ++i) {
        EXPECT_EQ(level.MaterialsOffers[i]->Amount, materials[i][0]) << i;
        EXPECT_EQ(level.MaterialsOffers[i]->Price, materials[i][1]) << i;
        EXPECT_EQ(level.MaterialsOffers[i]->Time, materials[i][2]) << i;
    }
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_EQ(level.WorkersOffers[i]->Amount, workers[i][0]) << i;
        EXPECT_EQ(level.WorkersOffers[i]->Price, workers[i][1]) << i;
        EXPECT_EQ(level.WorkersOffers[i]->Time, workers[i][2]) << i;
    }
}

// A complete level file: every kind of content once.
const std::string kFullLevel =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<Level>\n"
    " <Properties>\n"
    "  <stringw Name=\"Name\" Value=\"12\"/>\n"
    "  <stringw Name=\"Description\" Value=\"%Level12_Description%\"/>\n"
    "  <int Name=\"SettingIndex\" Value=\"4\"/>\n"
    "  <string Name=\"UnlockLevels\" Value=\"13;14\"/>\n"
    "  <string Name=\"AvailableBuildingsForBuild\" Value=\"Camping1;Cafe\"/>\n"
    "  <int Name=\"DayLength\" Value=\"45\"/>\n"
    "  <float Name=\"InitMoney\" Value=\"50000\"/>\n"
    "  <float Name=\"InitRating\" Value=\"10\"/>\n"
    "  <float Name=\"InitMaterialsCount\" Value=\"200\"/>\n"
    "  <int Name=\"InitWorkersCount\" Value=\"3\"/>\n"
    "  <float Name=\"IncomeBonus1\" Value=\"15\"/>\n"
    "  <float Name=\"IncomeBonus2\" Value=\"-10\"/>\n"
    "  <string Name=\"PyramidIncomeBonusPlaces\" Value=\"Place3\"/>\n"
    "  <float Name=\"StationIncomeBonus1\" Value=\"5\"/>\n"
    "  <string Name=\"StationIncomeBonus1BuildingTypes\" Value=\"Hostel1\"/>\n"
    "  <vector2d Name=\"BuildingsSellTime\" Value=\"20000;40000\"/>\n"
    "  <bool Name=\"IsClockOn\" Value=\"false\"/>\n"
    "  <bool Name=\"IsNotOwnedDecorationsDirty\" Value=\"true\"/>\n"
    " </Properties>\n"
    " <Objectives>\n"
    "  <Objective Type=\"Money\" Value=\"100000\" InfoStr=\"%Obj_Money%\"/>\n"
    "  <Objective Type=\"Workers\" Value=\"6\"/>\n"
    " </Objectives>\n"
    " <RandomEvents>\n"
    "  <Event Type=\"OneTimeSellBuildingRequest\" TimeRange=\"10000;20000\" "
    "BuildingTypes=\"Camping1\"/>\n"
    "  <Event Type=\"RegularWeatherEffectRequest\" PeriodRange=\"60000;90000\" "
    "DurationTimeRange=\"20000;30000\"/>\n"
    " </RandomEvents>\n"
    "</Level>\n";

}  // namespace

// An empty Properties element sets no key, so each field shows the value read() leaves; the offers
// are still appended, and expectOffers checks them.
TEST(LevelConfiguration, AnEmptyPropertiesElementGivesTheDefaults) {
    SRead r = readLevel("<Level><Properties></Properties></Level>");
    ASSERT_TRUE(r.complete);
    const GLevelConfiguration& l = *r.level;
    EXPECT_EQ(l.DayLength, 60);
    EXPECT_EQ(l.LevelTime, -1);
    EXPECT_EQ(l.SettingIndex, 1);
    EXPECT_EQ(l.Score, 0);
    EXPECT_EQ(l.ExpertScore, 0);
    // LevelNumber is 0 here while a configuration that was never read holds -1 (next test), so
    // read() sets it even when there is no Name key.
    EXPECT_EQ(l.LevelNumber, 0);
    EXPECT_TRUE(l.IsRatingOn);
    EXPECT_TRUE(l.IsClockOn);
    EXPECT_TRUE(l.IsBuildingLevelOn);
    EXPECT_TRUE(l.IsBuildingPlaceLuckinessOn);
    EXPECT_TRUE(l.IsSellOn);
    EXPECT_FALSE(l.IsNotOwnedDecorationsDirty);
    EXPECT_EQ(l.BuildingsSellTime.Min, 10000.0f);
    EXPECT_EQ(l.BuildingsSellTime.Max, 60000.0f);
    EXPECT_EQ(l.BuildingsBuyRequestTime.Min, 10000.0f);
    EXPECT_EQ(l.BuildingsBuyRequestTime.Max, 60000.0f);
    EXPECT_EQ(l.BuildingsBuyRequestTimeWaiting.Min, 10000.0f);
    EXPECT_EQ(l.BuildingsBuyRequestTimeWaiting.Max, 20000.0f);
    EXPECT_FLOAT_EQ(l.BuildingsBuyRequestPriceMultiplier.Min, 0.8f);
    EXPECT_FLOAT_EQ(l.BuildingsBuyRequestPriceMultiplier.Max, 1.0f);
    EXPECT_EQ(l.InitMoney, 0.0f);
    EXPECT_EQ(l.InitWorkersCount, 0);
    EXPECT_TRUE(l.UnlockLevels.empty());
    EXPECT_TRUE(l.AvailableBuildingsForBuild.empty());
    // After reading, Objectives and RandomEvents exist as empty lists; ASSERT stops the test
    // before size() could be called through a null pointer.
    ASSERT_TRUE(l.Objectives);
    EXPECT_EQ(l.Objectives->size(), 0u);
    ASSERT_TRUE(l.RandomEvents);
    EXPECT_EQ(l.RandomEvents->size(), 0u);
    expectOffers(l);
}

// Construction alone leaves both offer lists empty and LevelNumber at -1; only read() fills them,
// so code that uses offers needs a configuration that has been read.
TEST(LevelConfiguration, BeforeReadingThereAreNoOffersAndTheLevelNumberIsUnset) {
    GLevelConfiguration l;
    EXPECT_EQ(l.LevelNumber, -1);
    EXPECT_TRUE(l.MaterialsOffers.empty());
    EXPECT_TRUE(l.WorkersOffers.empty());
}

TEST(LevelConfiguration, AKeyOfAnotherTypeGivesZeroAndAMissingOneKeepsItsDefault) {
    SRead r =
        readLevel(levelWith("<int Name=\"InitMoney\" Value=\"5000\"/>"
                            "<float Name=\"DayLength\" Value=\"30\"/>"
                            "<int Name=\"IsSellOn\" Value=\"1\"/>"
                            "<float Name=\"BuildingsSellTime\" Value=\"5\"/>"));
    ASSERT_TRUE(r.complete);
    // InitMoney written as an int reads as 0, not 5000: the value is looked up with the field's
    // own type, and a mismatch gives zero.
    EXPECT_EQ(r.level->InitMoney, 0.0f);
    // 0 is no length of a day: the range rule keeps the default.
    EXPECT_EQ(r.level->DayLength, 60);
    // IsSellOn written as an int gives false, the zero of a bool, in place of its default true;
    // unlike DayLength, a false flag breaks no range rule.
    EXPECT_FALSE(r.level->IsSellOn);
    // The vector2d field written as a float gets 0 at both ends, and 0;0 is kept because no time
    // below 0 is involved.
    EXPECT_EQ(r.level->BuildingsSellTime.Min, 0.0f);
    EXPECT_EQ(r.level->BuildingsSellTime.Max, 0.0f);
    // Keys that are absent from the file keep their defaults: 1 and true.
    EXPECT_EQ(r.level->SettingIndex, 1);
    EXPECT_TRUE(r.level->IsClockOn);
}

TEST(LevelConfiguration, NumbersNoLevelCanHaveKeepTheirDefaultsWithAWarningNamingTheFile) {
    const std::string xml = levelWith(
        "<int Name=\"DayLength\" Value=\"0\"/><float Name=\"InitMoney\" Value=\"1e39\"/>"
        "<int Name=\"InitWorkersCount\" Value=\"-3\"/><int Name=\"SettingIndex\" Value=\"9\"/>"
        "<float Name=\"InitMaterialsCount\" Value=\"-1\"/><int Name=\"Score\" "
        "Value=\"-2147483648\"/>"
        "<vector2d Name=\"BuildingsSellTime\" Value=\"-5;3e9\"/>"
        "<float Name=\"IncomeBonus1\" Value=\"25\"/><int Name=\"LevelTime\" Value=\"300\"/>");
    // A CMemoryFile with a path is built here instead of test::readerOf, so the reader has a file
    // name to put at the front of each warning's hint.
    CRefPtr<CMemoryFile> file =
        makeRef<CMemoryFile>(const_cast<char*>(xml.data()), static_cast<s32>(xml.size()),
                             "levels/level1/LevelConfiguration.xml", false);
    CRefPtr<CXmlReader> reader = makeRef<CXmlReader>(file.get());
    auto level = makeRef<GLevelConfiguration>();
    // The capture must exist before read() runs to collect the warnings it logs.
    test::LogCapture log;
    ASSERT_TRUE(level->read(reader.get()));
    EXPECT_EQ(level->DayLength, 60);
    // 1e39 is past the float range and parses to the largest float (3.40282347e+38 in the hint);
    // the range rule then puts back the default 0.
    EXPECT_EQ(level->InitMoney, 0.0f);
    EXPECT_EQ(level->InitWorkersCount, 0);
    EXPECT_EQ(level->SettingIndex, 1);
    EXPECT_EQ(level->InitMaterialsCount, 0.0f);
    EXPECT_EQ(level->Score, 0);
    // A time below 0 keeps its default; one past what a float counts is the longest it counts.
    EXPECT_EQ(level->BuildingsSellTime.Min, 10000.0f);
    // Each end is checked on its own: Min -5 goes back to its default 10000, and Max 3e9 is cut to
    // config::MaxFloatMilliseconds, 16777216 (2^24) according to the hint.
    EXPECT_EQ(level->BuildingsSellTime.Max, config::MaxFloatMilliseconds);
    // Sound numbers are taken as they are.
    EXPECT_EQ(level->IncomeBonus1, 25.0f);
    EXPECT_EQ(level->LevelTime, 300);
    std::vector<std::string> hints;
    // Only the range warnings are kept, with their hints in the order they were logged.
    for (const auto& line : log.lines())
        if (line.text == "Value out of range, the default is kept") hints.push_back(line.hint);
    const std::string file_ = "levels/level1/LevelConfiguration.xml: ";
    // The expected order (SettingIndex, Score, DayLength, InitMoney, …) is not the order of the
    // XML, so the hints follow the order in which the checks run; IncomeBonus1 and LevelTime
    // produce none.
    EXPECT_EQ(
        hints,
        (std::vector<std::string>{
            file_ + "SettingIndex 9 (1 taken)", file_ + "Score -2147483648 (0 taken)",
            file_ + "DayLength 0 (60 taken)", file_ + "InitMoney 3.40282347e+38 (0 taken)",
            file_ + "InitMaterialsCount -1 (0 taken)", file_ + "InitWorkersCount -3 (0 taken)",
            file_ + "BuildingsSellTime -5;3e+09 (10000;16777216 taken)"}));
}

// LevelNumber is the Name parsed as an integer: "-3" gives -3, "Beach" and "" give 0, and
// "99999999999" saturates at 2147483647. The scores key is "level" followed by the Name exactly as
// written.
TEST(LevelConfiguration, TheNameGivesTheLevelNumberAndTheScoresKey) {
    struct {
        const char* name;
        s32 number;
    } cases[] = {{"12", 12}, {"-3", -3}, {"Beach", 0}, {"", 0}, {"99999999999", 2147483647}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SRead r =
            readLevel(levelWith(std::string("<stringw Name=\"Name\" Value=\"") + c.name + "\"/>"));
        EXPECT_EQ(r.level->LevelNumber, c.number);
        EXPECT_EQ(std::string(r.level->getScoresKey().c_str()), std::string("level") + c.name);
    }
}

// Building names are split on ';', trimmed of spaces and tabs, and empty pieces are dropped, so "
// Camping1 ;;\t Cafe ;" gives two names. UnlockLevels keeps its empty pieces: "3;4;" gives three,
// and an empty value gives one empty piece.
TEST(LevelConfiguration, NameListsAreTrimmedAndUnlockLevelsKeepEmptyPieces) {
    SRead r = readLevel(
        levelWith("<string Name=\"AvailableBuildingsForBuild\" Value=\"  Camping1 ;;\t Cafe ;\"/>"
                  "<string Name=\"UnlockLevels\" Value=\"3;4;\"/>"));
    ASSERT_EQ(r.level->AvailableBuildingsForBuild.size(), 2u);
    EXPECT_EQ(r.level->AvailableBuildingsForBuild[0], CNameId("Camping1"));
    EXPECT_EQ(r.level->AvailableBuildingsForBuild[1], CNameId("Cafe"));
    ASSERT_EQ(r.level->UnlockLevels.size(), 3u);
    EXPECT_STREQ(r.level->UnlockLevels[0].c_str(), "3");
    EXPECT_STREQ(r.level->UnlockLevels[1].c_str(), "4");
    EXPECT_STREQ(r.level->UnlockLevels[2].c_str(), "");
    SRead empty = readLevel(levelWith("<string Name=\"UnlockLevels\" Value=\"\"/>"));
    ASSERT_EQ(empty.level->UnlockLevels.size(), 1u);
    EXPECT_STREQ(empty.level->UnlockLevels[0].c_str(), "");
}

// getRatingThreshold needs no read: index 0 gives 0, and every index from 1 up gives 50 (checked
// at 1 and 7).
TEST(LevelConfiguration, RatingThresholdsAreZeroAndFiftyForEveryLaterIndex) {
    GLevelConfiguration l;
    EXPECT_EQ(l.getRatingThreshold(0), 0);
    EXPECT_EQ(l.getRatingThreshold(1), 50);
    EXPECT_EQ(l.getRatingThreshold(7), 50);
}

// kFullLevel gives most keys a value other than their default, so each check shows the key was
// read and not defaulted.
TEST(LevelConfiguration, AFullFileReadsEveryPart) {
    SRead r = readLevel(kFullLevel);
    ASSERT_TRUE(r.complete);
    const GLevelConfiguration& l = *r.level;
    EXPECT_EQ(l.Name, stringw(L"12"));
    EXPECT_EQ(l.Description, stringw(L"%Level12_Description%"));
    EXPECT_EQ(l.SettingIndex, 4);
    EXPECT_EQ(l.DayLength, 45);
    EXPECT_EQ(l.InitMoney, 50000.0f);
    EXPECT_EQ(l.InitRating, 10.0f);
    EXPECT_EQ(l.InitMaterialsCount, 200.0f);
    EXPECT_EQ(l.InitWorkersCount, 3);
    EXPECT_EQ(l.IncomeBonus1, 15.0f);
    EXPECT_EQ(l.IncomeBonus2, -10.0f);
    ASSERT_EQ(l.PyramidIncomeBonusPlaces.size(), 1u);
    EXPECT_EQ(l.StationIncomeBonus1, 5.0f);
    ASSERT_EQ(l.StationIncomeBonus1BuildingTypes.size(), 1u);
    EXPECT_EQ(l.StationIncomeBonus1BuildingTypes[0], CNameId("Hostel1"));
    EXPECT_EQ(l.BuildingsSellTime.Min, 20000.0f);
    EXPECT_EQ(l.BuildingsSellTime.Max, 40000.0f);
    EXPECT_FALSE(l.IsClockOn);
    EXPECT_TRUE(l.IsNotOwnedDecorationsDirty);
    ASSERT_EQ(l.Objectives->size(), 2u);
    // Objectives keep the order of the file: Money first, then Workers.
    EXPECT_EQ(l.Objectives->get(0)->getKind(), LevelObjectiveMoney);
    EXPECT_EQ(l.Objectives->get(1)->getKind(), LevelObjectiveWorkers);
    ASSERT_EQ(l.RandomEvents->size(), 2u);
    expectOffers(l);
}

// Whatever prefix of a file the reader sees, it stops without fault, answers false and keeps
// what the prefix held.
TEST(LevelConfiguration, EveryPrefixOfAFileReadsWithoutFaultAndKeepsWhatCameFirst) {
    // 13 is the length of "</Properties>" and of "</Objectives>", so each index points just past
    // its closing tag; a prefix at least that long holds the whole section.
    const size_t propertiesEnd = kFullLevel.find("</Properties>") + 13;
    const size_t objectivesEnd = kFullLevel.find("</Objectives>") + 13;
    // Lengths stop at size()-2, so even the longest prefix drops the ">\n" that ends "</Level>",
    // and every read must answer false.
    for (size_t length = 0; length < kFullLevel.size() - 1; ++length) {
        SCOPED_TRACE(length);
        // Silences the errors that truncated input logs.
        test::LogCapture quiet;
        SRead r = readLevel(kFullLevel.substr(0, length));
        EXPECT_FALSE(r.complete);
        if (length >= objectivesEnd) {
            EXPECT_EQ(r.level->Objectives->size(), 2u);
        }
        if (length >= propertiesEnd) {
            // Once </Properties> is in the prefix, the properties and the appended offers are
            // already in place, even though the read as a whole fails.
            EXPECT_EQ(r.level->DayLength, 45);
            EXPECT_EQ(r.level->MaterialsOffers.size(), 6u);
        }
    }
}

// The second Properties element adds its keys to those of the first, and expectOffers, which
// requires exactly six and four, shows the offers were not appended a second time.
TEST(LevelConfiguration, TwoPropertiesElementsAppendTheOffersOnce) {
    SRead r = readLevel(
        "<Level><Properties><int Name=\"DayLength\" Value=\"30\"/></Properties>"
        "<Properties><float Name=\"InitMoney\" Value=\"10\"/></Properties></Level>");
    ASSERT_TRUE(r.complete);
    EXPECT_EQ(r.level->DayLength, 30);
    EXPECT_EQ(r.level->InitMoney, 10.0f);
    expectOffers(*r.level);
}

TEST(LevelConfiguration, TheLevelScoresEntryOverridesScoresAndTime) {
    CRefPtr<CXmlReader> reader = test::readerOf(
        "<LevelScores><Level Name=\"level12\" Score=\"900\" ExpertScore=\"1500\" "
        "Time=\"420\"/></LevelScores>");
    auto scores = makeRef<LevelScores>();
    ASSERT_TRUE(scores->load(reader.get()));
    SRead twelve =
        readLevel(levelWith("<stringw Name=\"Name\" Value=\"12\"/><int Name=\"Score\" Value=\"5\"/>"
                            "<int Name=\"LevelTime\" Value=\"100\"/>"));
    // Looks up the entry named by getScoresKey(), here "level12", and its Score, ExpertScore and
    // Time replace the file's 5 and 100.
    twelve.level->joinLevelScores(*scores);
    EXPECT_EQ(twelve.level->Score, 900);
    EXPECT_EQ(twelve.level->ExpertScore, 1500);
    EXPECT_EQ(twelve.level->LevelTime, 420);
    SRead other = readLevel(
        levelWith("<stringw Name=\"Name\" Value=\"13\"/><int Name=\"Score\" Value=\"5\"/>"));
    // There is no "level13" entry, yet joining still sets the fields: Score drops from the file's
    // 5 to 0, ExpertScore stays 0, and LevelTime goes from its default -1 to 360.
    other.level->joinLevelScores(*scores);
    EXPECT_EQ(other.level->Score, 0);
    EXPECT_EQ(other.level->ExpertScore, 0);
    EXPECT_EQ(other.level->LevelTime, 360);
    // A lookup of a missing key must not insert it.
    EXPECT_EQ(scores->size(), 1u);  // nothing was added
}

// The expert time holds while the clock, the results and the map show at most the limit: they
// show whole seconds, cut off, so the limit's last millisecond is still within it. Without a
// clock only a time at most the (zero or negative) limit is.
TEST(LevelConfiguration, TheExpertTimeHoldsWhileTheClockShowsTheLimit) {
    struct Case {
        s32 limitSeconds;
        f32 levelTimeMs;
        bool within;
    };
    const Case cases[] = {
        {230, 0.0f, true},          {230, 229999.0f, true}, {230, 230000.0f, true},
        {230, 230240.0f, true},     {230, 230999.0f, true}, {230, 231000.0f, false},
        {230, 400000.0f, false},    {0, 0.0f, true},        {0, 1.0f, false},
        {-5, 0.0f, false},
    };
    for (const Case& c : cases) {
        auto configuration = makeRef<GLevelConfiguration>();
        // LevelTime is set in seconds, while isWithinExpertTime takes milliseconds; a limit of 230
        // therefore admits up to 230999 ms, and 231000 ms shows 231 s.
        configuration->LevelTime = c.limitSeconds;
        EXPECT_EQ(configuration->isWithinExpertTime(c.levelTimeMs), c.within)
            << c.limitSeconds << " s, " << c.levelTimeMs << " ms";
    }
}
