// The timed requests of a level: reading, timing on a scheduler stepped by 500 ms, the events
// they send, pausing, restarting and damaged ranges.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CRandom.h"
#include "engine/core/CRefPtr.h"
#include "engine/core/CTimerScheduler.h"
#include "engine/core/event/CEventReceiver.h"
#include "game/level/model/GRandomEventRequest.h"
#include "tests/io/XmlTestUtils.h"
#include "tests/support/TestSupport.h"

using namespace oskel;
using namespace brasquel;

namespace {

// Records every event it is given, with the scheduler update it came in; takes them or not.
class Recorder : public CEventReceiver {
public:
    // The flag is what onEvent returns: false leaves the event untaken, which is how the
    // parent-routing test gets its events past this receiver.
    explicit Recorder(bool takes = true) : m_takes(takes) {}
    // Holding a reference keeps each event alive after the sender lets go, so the tests can read
    // its type and cast it later; updates grows in step with events, so both share an index.
    bool onEvent(CEvent* event) override {
        events.push_back(CRefPtr<CEvent>(event));
        updates.push_back(currentUpdate);
        return m_takes;
    }
    // Records every mode it is routed with, then forwards to the parent if there is one; with no
    // parent the event ends here untaken.
    bool routeToParent(u32 mode, CEvent* event) override {
        parentModes.push_back(mode);
        return parent && parent->dispatchEvent(mode, event);
    }
    std::vector<CRefPtr<CEvent>> events;
    std::vector<int> updates;
    std::vector<u32> parentModes;
    // Zero before run is first called; run raises it before each step, so the first scheduler
    // update is numbered 1.
    int currentUpdate = 0;
    CEventReceiver* parent = nullptr;

private:
    bool m_takes;
};

// A request list read from "Event" elements.
CRefPtr<GRandomEventList> readEvents(const std::string& events, bool* complete = nullptr) {
    // The events are wrapped in a RandomEvents element, and the first read moves the reader onto
    // that element before the list reads its children.
    CRefPtr<CXmlReader> reader = test::readerOf("<RandomEvents>" + events + "</RandomEvents>");
    reader->read();
    auto list = makeRef<GRandomEventList>();
    // False when the XML ends before the list closes, as the truncated-document test shows;
    // callers that pass no flag ignore it.
    const bool ended = list->read(reader.get());
    if (complete) *complete = ended;
    return list;
}

// Runs the scheduler for a number of 500 ms updates, telling the recorder which one it is.
void run(CTimerScheduler& scheduler, Recorder& recorder, int updates) {
    for (int i = 0; i < updates; ++i) {
        ++recorder.currentUpdate;
        // Each step advances the scheduler by one request period, which these tests treat as 500
        // ms in their worked numbers.
        scheduler.update(RandomEventRequestPeriodMs);
    }
}

class RandomEventRequests : public ::testing::Test {
protected:
    // A fixed seed makes the drawn waits the same on every run; the tests still check drawn values
    // only against their ranges.
    void SetUp() override { CRandom::instance().seed(1234); }
    // Each test gets a fresh scheduler and recorder, so registrations and recorded events never
    // carry over.
    CRefPtr<CTimerScheduler> scheduler = makeRef<CTimerScheduler>();
    CRefPtr<Recorder> recorder = makeRef<Recorder>();
};

}  // namespace

TEST_F(RandomEventRequests, EveryTypeNameCreatesItsKind) {
    const char* kinds[] = {"OneTimeSellBuildingRequest",   "RegularSellBuildingRequest",
                           "OneTimeBrokenBuildingRequest", "RegularBrokenBuildingRequest",
                           "OneTimeDirtyBuildingRequest",  "RegularDirtyBuildingRequest",
                           "OneTimeCafeBuildingRequest",   "RegularCafeBuildingRequest",
                           "OneTimeLetterRequest",         "RegularLetterRequest",
                           "RegularWeatherEffectRequest"};
    const u32 events[] = {GameEventSellRequest,   GameEventSellRequest,   GameEventBrokenRequest,
                          GameEventBrokenRequest, GameEventDirtyRequest,  GameEventDirtyRequest,
                          GameEventCafeRequest,   GameEventCafeRequest,   GameEventLetterRequest,
                          GameEventLetterRequest, GameEventWeatherRequest};
    std::string xml;
    for (const char* kind : kinds) xml += std::string("<Event Type=\"") + kind + "\"/>";
    // Three entries that must be skipped: an unknown type name, an Event with no Type, and an
    // element that is not an Event. That is why 14 elements read as 11 requests.
    xml += "<Event Type=\"Sell\"/><Event/><Other Type=\"OneTimeSellBuildingRequest\"/>";
    CRefPtr<GRandomEventList> list = readEvents(xml);
    ASSERT_EQ(list->size(), 11u);
    // With no ranges every kind fires at its first update.
    list->startAll(recorder.get(), scheduler.get());
    run(*scheduler, *recorder, 1);
    ASSERT_EQ(recorder->events.size(), 11u);
    for (u32 i = 0; i < 11; ++i) {
        EXPECT_EQ(recorder->events[i]->getTypeId(), events[i]) << kinds[i];
        // Every regular kind's name starts with 'R' and every one-time kind's with 'O', so the
        // first letter predicts whether the request is a GRegularRequest.
        EXPECT_EQ(dynamic_cast<GRegularRequest*>(list->get(i)) != nullptr, kinds[i][0] == 'R')
            << kinds[i];
    }
}

// A one-time wait of 1000 ms fires once two updates have used it up (500 + 500). The regular one
// fires only in the update after its wait reaches zero, which is update 3.
TEST_F(RandomEventRequests, AOneTimeRequestFiresWhenItsWaitRunsOutAndARegularOneAfter) {
    CRefPtr<GRandomEventList> list = readEvents(
        "<Event Type=\"OneTimeCafeBuildingRequest\" TimeRange=\"1000;1000\"/>"
        "<Event Type=\"RegularDirtyBuildingRequest\" FirstTimeRange=\"1000;1000\" "
        "PeriodRange=\"60000;60000\"/>");
    list->startAll(recorder.get(), scheduler.get());
    run(*scheduler, *recorder, 4);
    ASSERT_EQ(recorder->events.size(), 2u);
    EXPECT_EQ(recorder->events[0]->getTypeId(), static_cast<u32>(GameEventCafeRequest));
    EXPECT_EQ(recorder->updates[0], 2);
    EXPECT_EQ(recorder->events[1]->getTypeId(), static_cast<u32>(GameEventDirtyRequest));
    EXPECT_EQ(recorder->updates[1], 3);
    // The one-time request has left the scheduler; the regular one waits its period.
    EXPECT_EQ(list->get(0)->getUpdateSource(), nullptr);
    EXPECT_EQ(list->get(1)->getUpdateSource(), scheduler.get());
}

// A lifetime of 1200 ms is 700 and then 200 after two updates, and runs out in update 3. The
// 120000 ms lifetime reaches exactly zero at update 2 + 1 + 236 + 1 = 240, and it ends at zero.
TEST_F(RandomEventRequests, ALifetimeEndsARegularRequestAtTheUpdateItRunsOut) {
    CRefPtr<GRandomEventList> list = readEvents(
        "<Event Type=\"RegularBrokenBuildingRequest\" LastTimeRange=\"1200;1200\"/>"
        "<Event Type=\"RegularSellBuildingRequest\" LastTimeRange=\"120000;120000\" "
        "PeriodRange=\"500;500\"/>");
    list->startAll(recorder.get(), scheduler.get());
    run(*scheduler, *recorder, 2);
    EXPECT_EQ(list->get(0)->getUpdateSource(), scheduler.get());
    run(*scheduler, *recorder, 1);
    EXPECT_EQ(list->get(0)->getUpdateSource(), nullptr);  // ended at its third update
    run(*scheduler, *recorder, 236);
    EXPECT_EQ(list->get(1)->getUpdateSource(), scheduler.get());
    const size_t before = recorder->events.size();
    run(*scheduler, *recorder, 1);  // the 240th update: 120000 ms since the start
    EXPECT_EQ(list->get(1)->getUpdateSource(), nullptr);
    EXPECT_EQ(recorder->events.size(), before);  // it ends without firing in that update
}

TEST_F(RandomEventRequests, ALifetimeDrawnAsZeroNeverEnds) {
    CRefPtr<GRandomEventList> list = readEvents(
        "<Event Type=\"RegularDirtyBuildingRequest\" LastTimeRange=\"0;1\" "
        "PeriodRange=\"1000;1000\"/>");
    list->startAll(recorder.get(), scheduler.get());
    // The range 0;1 can only draw 0, its upper bound being excluded as in the sell test below.
    EXPECT_EQ(dynamic_cast<GRegularRequest*>(list->get(0))->getLifetime(), 0);
    run(*scheduler, *recorder, 400);
    EXPECT_EQ(list->get(0)->getUpdateSource(), scheduler.get());
    // A 1000 ms period first fires at update 3 (1000, 500, 0, then below zero), then every third
    // update: 3, 6, …, 399, which is 133 events.
    EXPECT_EQ(recorder->events.size(), 133u);  // every third update, from the third on
}

// The building list has spaces and an empty entry between semicolons; the test expects the names
// trimmed and the empty entry dropped. An empty PlaceNames gives an empty list.
TEST_F(RandomEventRequests, ASellRequestSendsItsTypesOnceBetweenItsTimes) {
    CRefPtr<GRandomEventList> list = readEvents(
        "<Event Type=\"OneTimeSellBuildingRequest\" TimeRange=\"10000;20000\" BuildingTypes=\" "
        "Camping1 ;; Hostel1\" "
        "PlaceNames=\"\"/>");
    list->startAll(recorder.get(), scheduler.get());
    const s32 wait = list->get(0)->getWait();
    EXPECT_GE(wait, 10000);
    EXPECT_LT(wait, 20000);
    run(*scheduler, *recorder, 60);
    ASSERT_EQ(recorder->events.size(), 1u);
    // A one-time request fires in the update where its wait runs out, so a wait of 10250 fires at
    // update (10250 + 499) / 500 = 21.
    EXPECT_EQ(recorder->updates[0], (wait + 499) / 500);
    auto* sell = dynamic_cast<GEventSellRequest*>(recorder->events[0].get());
    ASSERT_TRUE(sell);
    ASSERT_EQ(sell->BuildingTypes.size(), 2u);
    EXPECT_EQ(sell->BuildingTypes[0], CNameId("Camping1"));
    EXPECT_EQ(sell->BuildingTypes[1], CNameId("Hostel1"));
    EXPECT_TRUE(sell->PlaceNames.empty());
}

// WaitTimeRange is separated by a space rather than ';' and is expected to read the same. With
// FirstTimeRange 0;0, the wait read right after start lies in PeriodRange.
TEST_F(RandomEventRequests, LettersAndWeatherCarryTheirRanges) {
    CRefPtr<GRandomEventList> list = readEvents(
        "<Event Type=\"OneTimeLetterRequest\" MoneyRange=\"1000.5;5000\" WaitTimeRange=\"3000 "
        "8000\" "
        "PlaceNames=\"Place2\"/>"
        "<Event Type=\"RegularWeatherEffectRequest\" FirstTimeRange=\"0;0\" "
        "PeriodRange=\"60000;90000\" "
        "DurationTimeRange=\"20000;30000\"/>");
    list->startAll(recorder.get(), scheduler.get());
    const s32 weatherWait = list->get(1)->getWait();
    EXPECT_GE(weatherWait, 60000);
    EXPECT_LT(weatherWait, 90000);
    // 181 updates are 90500 ms, past the longest weather wait of 89999. The letter has no
    // TimeRange, so it is the first event.
    run(*scheduler, *recorder, 181);
    ASSERT_EQ(recorder->events.size(), 2u);
    auto* letter = dynamic_cast<GEventLetterRequest*>(recorder->events[0].get());
    ASSERT_TRUE(letter);
    EXPECT_FLOAT_EQ(letter->MoneyRange.first, 1000.5f);
    EXPECT_FLOAT_EQ(letter->MoneyRange.second, 5000.0f);
    EXPECT_FLOAT_EQ(letter->WaitTimeRange.first, 3000.0f);
    EXPECT_FLOAT_EQ(letter->WaitTimeRange.second, 8000.0f);
    ASSERT_EQ(letter->PlaceNames.size(), 1u);
    auto* weather = dynamic_cast<GEventWeatherRequest*>(recorder->events[1].get());
    ASSERT_TRUE(weather);
    EXPECT_EQ(weather->MinimumMs, 20000);
    EXPECT_EQ(weather->MaximumMs, 30000);
    // A weather wait of 60250 leaves 250 after 120 updates and goes below zero in update 60250 /
    // 500 + 1 = 121.
    EXPECT_EQ(recorder->updates[1], weatherWait / 500 + 1);
}

TEST_F(RandomEventRequests, WithoutATargetNothingIsSentAndTheTimingGoesOn) {
    CRefPtr<GRandomEventList> list = readEvents(
        "<Event Type=\"OneTimeSellBuildingRequest\"/><Event Type=\"RegularSellBuildingRequest\" "
        "PeriodRange=\"500;500\"/>");
    // With no target, the one-time request still leaves the scheduler after its first update, and
    // the regular one stays registered.
    list->startAll(nullptr, scheduler.get());
    run(*scheduler, *recorder, 5);
    EXPECT_TRUE(recorder->events.empty());
    EXPECT_EQ(list->get(0)->getUpdateSource(), nullptr);
    EXPECT_EQ(list->get(1)->getUpdateSource(), scheduler.get());
}

TEST_F(RandomEventRequests, AnEventTheTargetDoesNotTakeGoesToItsParents) {
    auto level = makeRef<Recorder>(false);
    level->parent = recorder.get();
    CRefPtr<GRandomEventList> list = readEvents("<Event Type=\"OneTimeDirtyBuildingRequest\"/>");
    list->startAll(level.get(), scheduler.get());
    // The level recorder is passed to run so that its own update counter moves.
    run(*scheduler, *level, 1);
    EXPECT_EQ(level->events.size(), 1u);
    EXPECT_EQ(level->parentModes, std::vector<u32>{DispatchSelfThenParents});
    EXPECT_EQ(recorder->events.size(), 1u);
}

// While paused, 40 updates change neither the one-time wait nor the regular lifetime. After
// resuming, the 1000 ms waits run out at updates 42 and 43, as in the unpaused test.
TEST_F(RandomEventRequests, APausedRequestCountsNothingUntilResumed) {
    CRefPtr<GRandomEventList> list = readEvents(
        "<Event Type=\"OneTimeSellBuildingRequest\" TimeRange=\"1000;1000\"/>"
        "<Event Type=\"RegularSellBuildingRequest\" FirstTimeRange=\"1000;1000\" "
        "LastTimeRange=\"5000;5000\" "
        "PeriodRange=\"9000;9000\"/>");
    list->startAll(recorder.get(), scheduler.get());
    list->setPaused(true);
    run(*scheduler, *recorder, 40);
    EXPECT_TRUE(recorder->events.empty());
    EXPECT_EQ(list->get(0)->getWait(), 1000);
    EXPECT_EQ(dynamic_cast<GRegularRequest*>(list->get(1))->getLifetime(), 5000);
    EXPECT_EQ(list->get(1)->getUpdateSource(), scheduler.get());
    list->setPaused(false);
    run(*scheduler, *recorder, 3);
    ASSERT_EQ(recorder->events.size(), 2u);
    EXPECT_EQ(recorder->updates[0], 42);
    EXPECT_EQ(recorder->updates[1], 43);
}

// The one-time request fires at update 1. The regular request's 1000 ms lifetime ends at update 2,
// before its 20000 ms period, so only one event comes.
TEST_F(RandomEventRequests, AFinishedRequestStartedAgainDrawsItsWaitsAfresh) {
    CRefPtr<GRandomEventList> list = readEvents(
        "<Event Type=\"OneTimeBrokenBuildingRequest\" TimeRange=\"500;500\"/>"
        "<Event Type=\"RegularCafeBuildingRequest\" LastTimeRange=\"1000;1000\" "
        "PeriodRange=\"20000;20000\"/>");
    list->startAll(recorder.get(), scheduler.get());
    run(*scheduler, *recorder, 3);
    EXPECT_EQ(recorder->events.size(), 1u);
    EXPECT_EQ(list->get(0)->getUpdateSource(), nullptr);
    EXPECT_EQ(list->get(1)->getUpdateSource(), nullptr);
    list->startAll(recorder.get(), scheduler.get());
    EXPECT_EQ(list->get(1)->getWait(), 20000);
    EXPECT_EQ(dynamic_cast<GRegularRequest*>(list->get(1))->getLifetime(), 1000);
    // The restarted one-time request fires again at update 4. Its second event shows a finished
    // request can be started again.
    run(*scheduler, *recorder, 1);
    EXPECT_EQ(recorder->events.size(), 2u);
    EXPECT_EQ(list->get(1)->getUpdateSource(), scheduler.get());
    // stopAll clears the target as well as the scheduler registration.
    list->stopAll();
    EXPECT_EQ(list->get(1)->getUpdateSource(), nullptr);
    EXPECT_EQ(list->get(1)->getTarget(), nullptr);
}

TEST_F(RandomEventRequests, ReadingAgainReplacesEveryRequestAndLeavesTheScheduler) {
    CRefPtr<CXmlReader> reader = test::readerOf(
        "<Level><RandomEvents><Event Type=\"RegularSellBuildingRequest\"/><Event "
        "Type=\"OneTimeSellBuildingRequest\"/>"
        "</RandomEvents><RandomEvents><Event "
        "Type=\"RegularLetterRequest\"/></RandomEvents></Level>");
    auto list = makeRef<GRandomEventList>();
    // Two reads step through Level to the first RandomEvents; the third read moves to the second
    // RandomEvents.
    reader->read();
    reader->read();
    ASSERT_TRUE(list->read(reader.get()));
    ASSERT_EQ(list->size(), 2u);
    list->startAll(recorder.get(), scheduler.get());
    CRefPtr<GRandomEventRequest> old(list->get(0));
    reader->read();
    // The second read drops the started requests and takes them off the scheduler. The new request
    // is not started, so two updates send nothing.
    ASSERT_TRUE(list->read(reader.get()));
    ASSERT_EQ(list->size(), 1u);
    EXPECT_NE(dynamic_cast<RegularLetterRequest*>(list->get(0)), nullptr);
    EXPECT_EQ(old->getUpdateSource(), nullptr);
    run(*scheduler, *recorder, 2);
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(RandomEventRequests, ARangeGivenBackwardsIsSwappedWithAWarning) {
    test::LogCapture log;
    CRefPtr<GRandomEventList> list = readEvents(
        "<Event Type=\"RegularSellBuildingRequest\" PeriodRange=\"90000;60000\"/>"
        "<Event Type=\"OneTimeSellBuildingRequest\" TimeRange=\"3000.9;-1\"/>");
    auto* regular = dynamic_cast<GRegularRequest*>(list->get(0));
    ASSERT_TRUE(regular);
    EXPECT_EQ(regular->PeriodRange, (SIntRange{60000, 90000}));
    auto* once = dynamic_cast<GOneTimeRequest*>(list->get(1));
    ASSERT_TRUE(once);
    // -1 is no wait: it is read as 0 with the range rule's warning, and the range then runs
    // backwards.
    EXPECT_EQ(once->TimeRange, (SIntRange{0, 3000}));
    size_t warnings = 0, ranges = 0;
    for (const auto& line : log.lines()) {
        if (line.level == LogWarning && line.text.find("backwards") != std::string::npos)
            ++warnings;
        if (line.text == "Value out of range, the default is kept") ++ranges;
    }
    EXPECT_EQ(warnings, 2u);
    EXPECT_EQ(ranges, 1u);
    list->startAll(recorder.get(), scheduler.get());
    EXPECT_GE(regular->getWait(), 60000);
    EXPECT_LT(regular->getWait(), 90000);
}

// Times no request can wait (the smallest int) and shares of money no letter can bring are read
// as 0, each with a warning; the longest time an int holds is taken as it is; the requests then
// run without overflowing their waits.
TEST_F(RandomEventRequests, TimesAndSharesOutOfRangeAreReadAsZero) {
    test::LogCapture log;
    CRefPtr<GRandomEventList> list = readEvents(
        "<Event Type=\"OneTimeSellBuildingRequest\" TimeRange=\"-2147483648;-2147483648\"/>"
        "<Event Type=\"RegularLetterRequest\" PeriodRange=\"500;2147483647\" "
        "MoneyRange=\"-1;1e39\" WaitTimeRange=\"100;-5\"/>");
    auto* once = dynamic_cast<GOneTimeRequest*>(list->get(0));
    ASSERT_TRUE(once);
    EXPECT_EQ(once->TimeRange, (SIntRange{0, 0}));
    auto* letter = dynamic_cast<GRegularRequest*>(list->get(1));
    ASSERT_TRUE(letter);
    EXPECT_EQ(letter->PeriodRange, (SIntRange{500, 2147483647}));
    size_t ranges = 0;
    for (const auto& line : log.lines())
        if (line.text == "Value out of range, the default is kept") ++ranges;
    // Five rejected values: both smallest-int times, the -1 and 1e39 shares, and the -5 wait.
    EXPECT_EQ(ranges, 5u);
    list->startAll(recorder.get(), scheduler.get());
    // The scheduler is stepped directly, so the recorder's update numbers stay 0; only whether
    // something fired is checked.
    for (int i = 0; i < 5; ++i) scheduler->update(RandomEventRequestPeriodMs);
    EXPECT_FALSE(recorder->events.empty());
}

TEST_F(RandomEventRequests, AListThatEndsEarlyKeepsWhatWasReadAndAnswersFalse) {
    CRefPtr<CXmlReader> reader =
        test::readerOf("<RandomEvents><Event Type=\"OneTimeSellBuildingRequest\"/><Ev");
    reader->read();
    auto list = makeRef<GRandomEventList>();
    EXPECT_FALSE(list->read(reader.get()));
    EXPECT_EQ(list->size(), 1u);
}
