/*
 * Reads a level's XML description into one GLevelConfiguration and answers questions about it
 * afterwards. read walks the nodes until the end of "Level" and hands each "Properties" element to
 * readProperties, and each "Objectives" and "RandomEvents" element to its list. readProperties
 * checks every number against its range through config::FileValues. Once the end is reached, read
 * marks the level damaged when it has no goal or has a goal already met at the start.
 * joinLevelScores later overwrites Score, ExpertScore and LevelTime from the scores table, and
 * isWithinExpertTime judges a finished run against that LevelTime.
 */
#include "game/level/model/GLevelConfiguration.h"

#include <cmath>

#include "engine/core/StringUtils.h"
#include "engine/io/CXmlReader.h"
#include "engine/properties/CPropertyData.h"
#include "engine/properties/CPropertySet.h"
#include "game/config/FileValues.h"
#include "game/config/GListTexts.h"
#include "game/config/LevelScores.h"
#include "game/level/model/GLevelObjective.h"
#include "game/level/model/GLevelText.h"
#include "game/level/model/GRandomEventRequest.h"

namespace brasquel {

using namespace oskel;

namespace {

// One row of a fixed offer, handed to the GLevelOffer constructor in this order: amount, price,
// delivery time in ms.
struct SOfferValues {
    f32 amount, price, timeMs;
};

// The fixed offers of every level, in the order the play screen lists them.
constexpr SOfferValues kMaterialsOffers[LevelMaterialsOfferCount] = {
    {125.0f, 12500.0f, 5000.0f},  {250.0f, 22500.0f, 6000.0f},    {500.0f, 40000.0f, 7000.0f},
    {1000.0f, 75000.0f, 9000.0f}, {2500.0f, 150000.0f, 10000.0f}, {5000.0f, 250000.0f, 12000.0f},
};
// Here the amount is a number of workers, so the first offer sells one worker for 50000.
constexpr SOfferValues kWorkersOffers[LevelWorkersOfferCount] = {
    {1.0f, 50000.0f, 5000.0f},
    {2.0f, 90000.0f, 7000.0f},
    {3.0f, 125000.0f, 10000.0f},
    {4.0f, 150000.0f, 12000.0f},
};

// Copied into RatingThresholds by the constructor; getRatingThreshold repeats the last entry past
// the end.
constexpr s32 kRatingThresholds[] = {0, 50};
// Seconds that joinLevelScores writes into LevelTime when the table has no entry for the level.
constexpr s32 kLevelTimeWithoutScores = 360;
// The milliseconds of a second as the clock shows seconds.
constexpr f64 MsPerShownSecond = 1000.0;

// The ranges of the level's numbers.
constexpr config::SIntBounds kSettingBounds{1, LevelSettingCount};
// A limit of 0 or less means no clock; any other is at most the longest time a file may give.
constexpr config::SIntBounds kLevelTimeBounds{-1, config::SecondBounds.max};
// A day pays the lots' incomes: one of less than ten seconds pays them six times a minute and
// more, giving the level away; one of more than an hour pays nothing within a level's time.
constexpr config::SIntBounds kDayLengthBounds{10, config::SecondBounds.max};
// A buyer offers at most twice a lot's price: more would give the level's money away.
constexpr config::SFloatBounds kPriceMultiplierBounds{0.0f, 2.0f};
constexpr config::SFloatBounds kRatingBounds{0.0f, 1.0e6f};

// The key's two numbers go to Min and Max, each held to the same bounds.
void readRange(const config::FileValues& values, const CPropertySet& set, const char* key,
               SLevelRange& member, config::SFloatBounds bounds) {
    values.readPair(set, key, member.Min, member.Max, bounds);
}

// A missing key leaves the member at its default or at what an earlier property element set.
void readBool(const CPropertySet& set, const char* key, bool& member) {
    if (config::hasKey(set, key)) member = unboxPropertyBool(set.getProperty(key).get());
}

// The parsed list replaces the member whole; a later property element with the same key does not
// append to it.
void readNameList(const CPropertySet& set, const char* key, array<CNameId>& member) {
    if (config::hasKey(set, key)) member = parseNameIdList(set.getString(key));
}

// Split at every ';' without trimming; empty pieces stay, so "3;4;" gives "3", "4", "".
array<stringc> splitKeepingEmpty(const stringc& text) {
    array<stringc> pieces;
    stringc piece;
    for (u32 i = 0; i < text.size(); ++i) {
        if (text[i] == ';') {
            pieces.push_back(piece);
            piece = stringc();
        } else {
            piece += text[i];
        }
    }
    // The last piece is always pushed, so an empty text gives one empty piece and "3;" gives "3"
    // and "".
    pieces.push_back(piece);
    return pieces;
}

bool isElementNamed(const CXmlReader* reader, EXmlNodeType type, const wchar_t* name) {
    return reader->getNodeType() == type && reader->getNodeName() == stringw(name);
}

}  // namespace

// Both lists exist from construction on, so read and meetsNoGoalAtStart use them without null
// checks.
GLevelConfiguration::GLevelConfiguration()
    : Objectives(makeRef<GLevelObjectiveList>()), RandomEvents(makeRef<GRandomEventList>()) {
    for (s32 threshold : kRatingThresholds) RatingThresholds.push_back(threshold);
}

GLevelConfiguration::~GLevelConfiguration() = default;

bool GLevelConfiguration::read(CXmlReader* reader) {
    // Cleared at the start, so each read judges only what it reads itself.
    m_damaged = false;
    if (!reader) return false;
    bool ended = false;
    // The loop stops at the end of "Level" or when the document runs out; in the second case ended
    // stays false and the goal checks below are skipped.
    while (!ended && reader->read()) {
        if (isElementNamed(reader, XmlNodeElementEnd, L"Level")) {
            ended = true;
            continue;
        }
        // Text, comments and the end tags of nested elements are passed over here.
        if (reader->getNodeType() != XmlNodeElement) continue;
        const stringw& name = reader->getNodeName();
        if (name == stringw(L"Properties")) {
            // Each "Properties" element gets its own set; readProperties keeps members whose key
            // is missing, so a later element changes only the keys it lists.
            CRefPtr<CPropertySet> properties = makeRef<CPropertySet>();
            properties->readXml(reader);
            readProperties(*properties, reader->getFileName());
        } else if (name == stringw(L"Objectives")) {
            // A failing objective list marks the level damaged; RandomEvents->read has no such
            // effect.
            if (!Objectives->read(reader)) m_damaged = true;
        } else if (name == stringw(L"RandomEvents")) {
            RandomEvents->read(reader);
        } else if (name == stringw(L"Level") && reader->isEmptyElement()) {
            ended = true;  // "<Level/>": its end is its start
        }
    }
    // A level without a goal would be won at its first check.
    if (ended && Objectives->size() == 0 && !m_damaged) {
        // When the objective list has already failed, its own error stands and no second error
        // line is written.
        config::FileValues(reader).damaged("Objectives", "holds no goal");
        m_damaged = true;
    }
    // Runs even on a damaged level, so every goal met at the start still gets its own error line.
    if (ended && !meetsNoGoalAtStart(config::FileValues(reader))) m_damaged = true;
    return ended;
}

// Checks every goal without stopping at the first. A money goal of 5000 with InitMoney 5000 counts
// as met, because the test is <=.
bool GLevelConfiguration::meetsNoGoalAtStart(const config::FileValues& values) const {
    bool none = true;
    for (u32 i = 0; i < Objectives->size(); ++i) {
        const GLevelObjective* objective = Objectives->get(i);
        stringc detail;
        if (const auto* money = dynamic_cast<const GLevelObjectiveMoney*>(objective);
            money && money->Value <= InitMoney) {
            detail = config::numberText(money->Value);
            detail += " is met at the level's start: InitMoney is ";
            detail += config::numberText(InitMoney);
        } else if (const auto* workers = dynamic_cast<const GLevelObjectiveWorkers*>(objective);
                   workers && workers->Value <= InitWorkersCount) {
            detail = decimalText(workers->Value);
            detail += " is met at the level's start: InitWorkersCount is ";
            detail += decimalText(InitWorkersCount);
        } else {
            // Goals that are neither money nor workers, and those above the start values, are not
            // checked.
            continue;
        }
        values.damaged("Objective Value", detail);
        none = false;
    }
    return none;
}

void GLevelConfiguration::readProperties(const CPropertySet& set, const stringc& file) {
    // Built from the file name alone, so warnings name the file that held the properties.
    const config::FileValues values(file);
    if (config::hasKey(set, "Name")) Name = set.getStringW("Name");
    // Derived from Name on every call, even when this set has no "Name" key.
    LevelNumber = parseLevelNumber(Name);
    if (config::hasKey(set, "Description")) Description = set.getStringW("Description");
    values.readInt(set, "SettingIndex", SettingIndex, kSettingBounds);
    // Keeps empty entries: "3;4;" gives three entries, the last one empty.
    if (config::hasKey(set, "UnlockLevels"))
        UnlockLevels = splitKeepingEmpty(set.getString("UnlockLevels"));
    readNameList(set, "AvailableBuildingsForBuild", AvailableBuildingsForBuild);
    // LevelTime, Score and ExpertScore from the file hold only until joinLevelScores overwrites
    // them.
    values.readInt(set, "LevelTime", LevelTime, kLevelTimeBounds);
    values.readInt(set, "Score", Score, config::ScoreBounds);
    values.readInt(set, "ExpertScore", ExpertScore, config::ScoreBounds);
    values.readInt(set, "DayLength", DayLength, kDayLengthBounds);
    values.readFloat(set, "InitMoney", InitMoney, config::AmountBounds);
    values.readFloat(set, "InitRating", InitRating, kRatingBounds);
    values.readFloat(set, "InitMaterialsCount", InitMaterialsCount, config::AmountBounds);
    values.readInt(set, "InitWorkersCount", InitWorkersCount, config::CountBounds);
    values.readFloat(set, "IncomeBonus1", IncomeBonus1, config::PercentBounds);
    values.readFloat(set, "IncomeBonus2", IncomeBonus2, config::PercentBounds);
    readNameList(set, "PyramidIncomeBonusPlaces", PyramidIncomeBonusPlaces);
    values.readFloat(set, "StationIncomeBonus1", StationIncomeBonus1, config::PercentBounds);
    values.readFloat(set, "StationIncomeBonus2", StationIncomeBonus2, config::PercentBounds);
    readNameList(set, "StationIncomeBonus1BuildingTypes", StationIncomeBonus1BuildingTypes);
    readNameList(set, "StationIncomeBonus2BuildingTypes", StationIncomeBonus2BuildingTypes);
    readRange(values, set, "BuildingsSellTime", BuildingsSellTime, config::MillisecondFloatBounds);
    readRange(values, set, "BuildingsBuyRequestTime", BuildingsBuyRequestTime,
              config::MillisecondFloatBounds);
    readRange(values, set, "BuildingsBuyRequestTimeWaiting", BuildingsBuyRequestTimeWaiting,
              config::MillisecondFloatBounds);
    readRange(values, set, "BuildingsBuyRequestPriceMultiplier", BuildingsBuyRequestPriceMultiplier,
              kPriceMultiplierBounds);
    // The offers are the program's, not the file's: a second property element must not list
    // them twice.
    if (MaterialsOffers.empty())
        for (const SOfferValues& o : kMaterialsOffers)
            MaterialsOffers.push_back(makeRef<GLevelOffer>(o.amount, o.price, o.timeMs));
    // Same rule as the materials offers: filled only on the first call that finds the list empty.
    if (WorkersOffers.empty())
        for (const SOfferValues& o : kWorkersOffers)
            WorkersOffers.push_back(makeRef<GLevelOffer>(o.amount, o.price, o.timeMs));
    readBool(set, "IsRatingOn", IsRatingOn);
    readBool(set, "IsClockOn", IsClockOn);
    readBool(set, "IsBuildingLevelOn", IsBuildingLevelOn);
    readBool(set, "IsBuildingPlaceLuckinessOn", IsBuildingPlaceLuckinessOn);
    readBool(set, "IsSellOn", IsSellOn);
    readBool(set, "IsNotOwnedDecorationsDirty", IsNotOwnedDecorationsDirty);
}

// An empty list gives 0. With the thresholds 0 and 50, index 0 gives 0, index 1 gives 50 and index
// 7 gives 50 as well.
s32 GLevelConfiguration::getRatingThreshold(u32 index) const {
    if (RatingThresholds.empty()) return 0;
    return index < RatingThresholds.size() ? RatingThresholds[index]
                                           : RatingThresholds[RatingThresholds.size() - 1];
}

// Name is converted to UTF-8 after the prefix, so a level named "12" gets the key "level12".
stringc GLevelConfiguration::getScoresKey() const {
    stringc key(ScoresKeyPrefix);
    key += stringc(toUtf8(Name.c_str()).c_str());
    return key;
}

// All three members are overwritten even when the file set them; a missing entry resets them to 0,
// 0 and 360.
void GLevelConfiguration::joinLevelScores(const LevelScores& scores) {
    const SLevelScore* entry = scores.find(getScoresKey());
    Score = entry ? entry->Score : 0;
    ExpertScore = entry ? entry->ExpertScore : 0;
    LevelTime = entry ? entry->Time : kLevelTimeWithoutScores;
}

// With a clock, the ms are cut down to whole seconds: for LevelTime 90, 90999 ms gives 90 and
// passes, 91000 gives 91 and fails. With LevelTime 0 or less, the raw ms are compared with
// LevelTime x 1000.
bool GLevelConfiguration::isWithinExpertTime(f32 levelTimeMs) const {
    if (LevelTime <= 0) return levelTimeMs <= static_cast<f32>(LevelTime) * 1000.0f;
    const f64 shownSeconds = std::floor(static_cast<f64>(levelTimeMs) / MsPerShownSecond);
    return shownSeconds <= static_cast<f64>(LevelTime);
}

}  // namespace brasquel
