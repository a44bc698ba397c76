// The waits of the game's files, read by each of their readers: the buildings catalogue (a type's
// times, a feature's run and recharge), the timed requests, the level paths, the tutorial's timer
// and the level's sale and offer times. A wait of a quarter of an hour or of two hours is taken
// as written, without a word; one past the longest its member holds is that longest, never a
// shorter default; one below 0 keeps the reader's default with the range rule's warning.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/CRefPtr.h"
#include "engine/io/CMemoryFile.h"
#include "engine/io/CXmlReader.h"
#include "game/config/ConfigurationXml.h"
#include "game/level/model/GBuildingsConfiguration.h"
#include "game/level/model/GLevelConfiguration.h"
#include "game/level/model/GLevelPaths.h"
#include "game/level/model/GRandomEventRequest.h"
#include "game/play/tutorial/GTutorialAction.h"
#include "tests/io/XmlTestUtils.h"
#include "tests/support/TestSupport.h"

using namespace oskel;
using namespace brasquel;

namespace {

const char* const kDefaultKept = "Value out of range, the default is kept";
const char* const kNearestTaken = "Value out of range, the nearest sound value is taken";

// The longest each kind of member holds: an int, a float counted to the millisecond, and an int
// the file writes as a real number (the largest float an int holds).
constexpr f64 kLongestInt = std::numeric_limits<s32>::max();
constexpr f64 kLongestFloat = 16777216.0;
constexpr f64 kLongestWholeFloat = 2147483520.0;

// A reader on the text, as a file of the name.
CRefPtr<CXmlReader> readerOn(const std::string& xml, const char* file) {
    CRefPtr<CMemoryFile> bytes = oskel::test::memoryFile(xml, file);
    return makeRef<CXmlReader>(bytes.get());
}

// The text with every "%" replaced by the number.
std::string with(std::string text, const std::string& number) {
    for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at))
        text.replace(at, 1, number);
    return text;
}

// The type "T" of a catalogue whose one building holds the properties and features.
const GBuildingConfig* buildingOf(const std::string& inside,
                                  CRefPtr<GBuildingsConfiguration>& keep) {
    keep = makeRef<GBuildingsConfiguration>();
    CRefPtr<CXmlReader> reader = readerOn(
        "<BuildingsConfiguration><Building><Properties><string Name=\"Name\" "
        "Value=\"T\"/>" +
            inside + "</BuildingsConfiguration>",
        "levels/common/BuildingsConfiguration.xml");
    keep->read(reader.get());
    return keep->find(CNameId("T"));
}

std::vector<f64> buildingTime(const std::string& number, f32 GBuildingConfig::*field,
                              const char* key) {
    CRefPtr<GBuildingsConfiguration> table;
    const GBuildingConfig* type = buildingOf(
        with(std::string("<float Name=\"") + key + "\" Value=\"%\"/></Properties></Building>",
             number),
        table);
    if (!type) return {};
    return {type->*field};
}

std::vector<f64> featureTime(const std::string& number, s32 GBuildingFeature::*field,
                             const char* attributes) {
    CRefPtr<GBuildingsConfiguration> table;
    const GBuildingConfig* type = buildingOf(with(std::string("</Properties><ActiveFeature ") +
                                                      attributes + " MoneyCost=\"10\"/></Building>",
                                                  number),
                                             table);
    if (!type || type->Features.empty()) return {};
    return {static_cast<f64>(type->Features[0].*field)};
}

// The request of the one "Event" element.
CRefPtr<GRandomEventList> requestOf(const std::string& event) {
    CRefPtr<CXmlReader> reader =
        readerOn("<RandomEvents>" + event + "</RandomEvents>", "levels/x/LevelConfiguration.xml");
    reader->read();
    auto list = makeRef<GRandomEventList>();
    list->read(reader.get());
    return list;
}

std::vector<f64> pairOf(const SIntRange& range) {
    return {static_cast<f64>(range.first), static_cast<f64>(range.second)};
}

std::vector<f64> oneTimeRange(const std::string& number) {
    CRefPtr<GRandomEventList> list =
        requestOf(with("<Event Type=\"OneTimeSellBuildingRequest\" TimeRange=\"%;%\"/>", number));
    auto* request = list->size() == 1 ? dynamic_cast<GOneTimeRequest*>(list->get(0)) : nullptr;
    return request ? pairOf(request->TimeRange) : std::vector<f64>{};
}

std::vector<f64> regularRange(const std::string& number, SIntRange GRegularRequest::*field,
                              const char* attribute) {
    CRefPtr<GRandomEventList> list = requestOf(
        with(std::string("<Event Type=\"RegularSellBuildingRequest\" ") + attribute + "=\"%;%\"/>",
             number));
    auto* request = list->size() == 1 ? dynamic_cast<GRegularRequest*>(list->get(0)) : nullptr;
    return request ? pairOf(request->*field) : std::vector<f64>{};
}

std::vector<f64> weatherRange(const std::string& number) {
    CRefPtr<GRandomEventList> list = requestOf(
        with("<Event Type=\"RegularWeatherEffectRequest\" DurationTimeRange=\"%;%\"/>", number));
    auto* request =
        list->size() == 1 ? dynamic_cast<RegularWeatherEffectRequest*>(list->get(0)) : nullptr;
    return request ? pairOf(request->DurationTimeRange) : std::vector<f64>{};
}

std::vector<f64> letterWait(const std::string& number) {
    CRefPtr<GRandomEventList> list =
        requestOf(with("<Event Type=\"OneTimeLetterRequest\" WaitTimeRange=\"%;%\"/>", number));
    auto* request = list->size() == 1 ? dynamic_cast<OneTimeLetterRequest*>(list->get(0)) : nullptr;
    if (!request) return {};
    return {request->WaitTimeRange.first, request->WaitTimeRange.second};
}

std::vector<f64> pathTime(const std::string& number) {
    CRefPtr<CXmlReader> reader = readerOn(
        with("<LevelPaths><CarPaths><Path ID=\"G\" Time=\"%;%\"><p p=\"1;1\"/><p p=\"2;2\"/>"
             "</Path></CarPaths></LevelPaths>",
             number),
        "levels/x/LevelPaths.xml");
    auto paths = makeRef<GLevelPaths>();
    paths->read(reader.get());
    const GLevelPaths::PathList group = paths->getCarPaths(CNameId("G").getId());
    if (group.size() != 1) return {};
    return {static_cast<f64>(group[0]->Time[0]), static_cast<f64>(group[0]->Time[1])};
}

std::vector<f64> tutorialPause(const std::string& number) {
    CRefPtr<CXmlReader> reader =
        readerOn(with("<Actions><Action Type=\"Timed\" Time=\"%\"/></Actions>", number),
                 "levels/x/Tutorial.xml");
    while (reader->read() && !config::isElement(reader.get(), L"Actions")) {
    }
    array<CRefPtr<GTutorialAction>> actions;
    readTutorialActions(reader.get(), actions);
    auto* timer = actions.size() == 1 ? dynamic_cast<GTimedAction*>(actions[0].get()) : nullptr;
    return timer ? std::vector<f64>{static_cast<f64>(timer->getRemainingMs())} : std::vector<f64>{};
}

std::vector<f64> levelRange(const std::string& number, SLevelRange GLevelConfiguration::*field,
                            const char* key) {
    CRefPtr<CXmlReader> reader =
        readerOn(with(std::string("<Level><Properties><vector2d Name=\"") + key +
                          "\" Value=\"%;%\"/></Properties><Objectives><Objective Type=\"Money\" "
                          "Value=\"100000\"/></Objectives></Level>",
                      number),
                 "levels/x/LevelConfiguration.xml");
    auto level = makeRef<GLevelConfiguration>();
    level->read(reader.get());
    const SLevelRange& range = (*level).*field;
    return {range.Min, range.Max};
}

using ReadWait = std::function<std::vector<f64>(const std::string&)>;

ReadWait building(f32 GBuildingConfig::*field, const char* key) {
    return [field, key](const std::string& n) { return buildingTime(n, field, key); };
}
ReadWait feature(s32 GBuildingFeature::*field, const char* attributes) {
    return [field, attributes](const std::string& n) { return featureTime(n, field, attributes); };
}
ReadWait regular(SIntRange GRegularRequest::*field, const char* attribute) {
    return [field, attribute](const std::string& n) { return regularRange(n, field, attribute); };
}
ReadWait level(SLevelRange GLevelConfiguration::*field, const char* key) {
    return [field, key](const std::string& n) { return levelRange(n, field, key); };
}

struct SWaitField {
    const char* field;
    ReadWait read;
    size_t numbers;  // 1, or 2 for a range
    f64 longest;     // what a number past the longest its member holds reads as
    // The warnings it gives: one a number, or one for a property's pair; none where an int's
    // reader takes such a text as the longest by itself.
    size_t longestWarnings;
    // What a number below 0 reads as: the reader's default (the second for a range).
    f64 negative;
    f64 negativeSecond;
};

const SWaitField kWaitFields[] = {
    {"a building's BuildTime", building(&GBuildingConfig::BuildTime, "BuildTime"), 1, kLongestFloat,
     1, 5000.0, 0.0},
    {"a building's RepairTime", building(&GBuildingConfig::RepairTime, "RepairTime"), 1,
     kLongestFloat, 1, 2000.0, 0.0},
    {"a building's DestroyTime", building(&GBuildingConfig::DestroyTime, "DestroyTime"), 1,
     kLongestFloat, 1, 1500.0, 0.0},
    {"a building's ServeTime", building(&GBuildingConfig::ServeTime, "ServeTime"), 1, kLongestFloat,
     1, 2000.0, 0.0},
    {"a feature's DurationTime",
     feature(&GBuildingFeature::DurationTime, "DurationTime=\"%\" RechargeTime=\"4000\""), 1,
     kLongestInt, 0, 15000.0, 0.0},
    {"a feature's RechargeTime",
     feature(&GBuildingFeature::RechargeTime, "DurationTime=\"8000\" RechargeTime=\"%\""), 1,
     kLongestInt, 0, 8000.0, 0.0},
    {"a request's TimeRange", oneTimeRange, 2, kLongestInt, 0, 0.0, 0.0},
    {"a request's FirstTimeRange", regular(&GRegularRequest::FirstTimeRange, "FirstTimeRange"), 2,
     kLongestInt, 0, 0.0, 0.0},
    {"a request's PeriodRange", regular(&GRegularRequest::PeriodRange, "PeriodRange"), 2,
     kLongestInt, 0, 0.0, 0.0},
    {"a request's LastTimeRange", regular(&GRegularRequest::LastTimeRange, "LastTimeRange"), 2,
     kLongestInt, 0, 0.0, 0.0},
    {"a weather's DurationTimeRange", weatherRange, 2, kLongestInt, 0, 0.0, 0.0},
    {"a letter's WaitTimeRange", letterWait, 2, kLongestFloat, 2, 0.0, 0.0},
    {"a path's Time", pathTime, 2, kLongestWholeFloat, 2, 0.0, 0.0},
    {"a tutorial's timer", tutorialPause, 1, kLongestWholeFloat, 1, 0.0, 0.0},
    {"a level's BuildingsSellTime",
     level(&GLevelConfiguration::BuildingsSellTime, "BuildingsSellTime"), 2, kLongestFloat, 1,
     10000.0, 60000.0},
    {"a level's BuildingsBuyRequestTime",
     level(&GLevelConfiguration::BuildingsBuyRequestTime, "BuildingsBuyRequestTime"), 2,
     kLongestFloat, 1, 10000.0, 60000.0},
    {"a level's BuildingsBuyRequestTimeWaiting",
     level(&GLevelConfiguration::BuildingsBuyRequestTimeWaiting, "BuildingsBuyRequestTimeWaiting"),
     2, kLongestFloat, 1, 10000.0, 20000.0},
};

// The field's numbers, each the value (or the first and the second).
std::vector<f64> numbersOf(const SWaitField& field, f64 first, f64 second) {
    return field.numbers == 1 ? std::vector<f64>{first} : std::vector<f64>{first, second};
}

size_t linesOf(const oskel::test::LogCapture& log, const char* text) {
    size_t count = 0;
    for (const auto& line : log.lines()) count += line.level == LogWarning && line.text == text;
    return count;
}

}  // namespace

// A quarter of an hour and two hours: as written, in every field, without a word.
TEST(LongWaits, AQuarterOfAnHourAndTwoHoursAreReadAsWritten) {
    for (const SWaitField& field : kWaitFields) {
        for (const f64 ms : {900000.0, 7200000.0}) {
            SCOPED_TRACE(std::string(field.field) + " of " + std::to_string(ms));
            oskel::test::LogCapture log;
            const std::vector<f64> read = field.read(std::to_string(static_cast<s64>(ms)));
            EXPECT_EQ(read, numbersOf(field, ms, ms));
            EXPECT_EQ(log.warningsSince(0), std::vector<std::string>());
        }
    }
}

// Past the longest its member holds, a wait is that longest (a float counted to the millisecond
// holds 2^24 ms, an int 24 days, an int written as a real number the largest float it holds),
// never its shorter default. The refusal side: a wait below 0 is no wait, and keeps the reader's
// default with the warning.
TEST(LongWaits, PastTheLongestItIsTheLongestAndBelowZeroItKeepsItsDefault) {
    for (const SWaitField& field : kWaitFields) {
        for (const bool past : {true, false}) {
            SCOPED_TRACE(std::string(field.field) + (past ? " past the longest" : " below 0"));
            oskel::test::LogCapture log;
            EXPECT_EQ(field.read(past ? "1e30" : "-5"),
                      past ? numbersOf(field, field.longest, field.longest)
                           : numbersOf(field, field.negative, field.negativeSecond));
            EXPECT_EQ(linesOf(log, kNearestTaken), past ? field.longestWarnings : 0u)
                << oskel::test::joined(log.warningsSince(0));
            if (past) {
                EXPECT_EQ(linesOf(log, kDefaultKept), 0u);
            } else {
                EXPECT_GE(linesOf(log, kDefaultKept), 1u);
            }
        }
    }
}
