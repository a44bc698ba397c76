// The level's running: its step (deliveries, the day's end, letters, weather), the economy
// recalculation, the completion check, pause, entering and leaving, and the teardown.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level/GCloudShadowEffect.h"
#include "game/level/GConstructionProcess.h"
#include "game/level/model/GLevelConfiguration.h"
#include "game/level/model/GRandomEventRequest.h"
#include "tests/game/level/LevelWorld.h"
#include "tests/support/TestSupport.h"

using namespace oskel;
using namespace brasquel;
using namespace brasquel::test;

namespace {

// Fixture for the tests that need only one LevelWorld; gtest builds a new fixture for each test,
// so every test starts from a fresh world.
class LevelRunTest : public ::testing::Test {
protected:
    LevelWorld w;

    // One owned lot per type given, at its own place, then the level started.
    void startWith(const std::string& lots) {
        // A failed load ends only this helper through the fatal assertion, so start is skipped;
        // the test body then goes on and fails on its later expectations.
        ASSERT_TRUE(w.loadLevel(lots));
        w.start();
    }
};

// The step on which a 5000 ms delivery lands, at the delivery speed given (0: never within
// the steps tried).
u32 deliveryStep(LevelWorld& w, f32 speed, bool workers, u32 limit) {
    // The offer holds the amount (25), the price (100) and the delivery time (5000 ms), as the
    // expectations below read them: 25 materials or workers arrive and 100 money is taken.
    auto offer = makeRef<GLevelOffer>(25.0f, 100.0f, 5000.0f);
    const bool bought = workers ? w.level->trainWorkers(offer.get())
                                : w.level->buyMaterials(offer.get());
    // A refused purchase returns 0, the same answer as a delivery that never lands.
    if (!bought) return 0;
    // Both speed factors are set after the purchase, so one helper serves both kinds of order; the
    // speed only has to be in place before the first step.
    w.configuration->Factors.MaterialDeliveryTimeM = speed;
    w.configuration->Factors.WorkerDeliveryTimeM = speed;
    // Steps run one at a time so the first step on which the delivery is no longer in progress can
    // be returned; limit caps the search.
    for (u32 step = 1; step <= limit; ++step) {
        w.steps(1);
        const bool running = workers ? w.level->isWorkersDeliveryInProgress()
                                     : w.level->isMaterialsDeliveryInProgress();
        if (!running) return step;
    }
    return 0;
}

}  // namespace

TEST(LevelRun, DeliveriesLandOnTheStepTheirSpeedGives) {
    struct Case {
        f32 speed;
        u32 step;
    };
    // At 20 ms per step, 5000 ms is 250 steps; speed 1 is expected to land on step 251 and speed
    // 2, at half the time, on step 126. Speed 0 never lands within the 1000 steps tried.
    for (const Case& c : {Case{1.0f, 251}, Case{2.0f, 126}, Case{0.0f, 0}}) {
        for (bool workers : {false, true}) {
            LevelWorld world;
            // A day this long cannot end within 1000 steps of 0.02 s (20 s in all), so the day's
            // income never changes the money checked below.
            world.configuration->DayLength = 100000;
            // Two workers at the start make the trained total 2 + 25 = 27, which tells the new
            // workers apart from the old ones.
            world.configuration->InitWorkersCount = 2;
            ASSERT_TRUE(world.loadLevel(LotWorld::lot("A", "Empty", 100, 100, true)));
            world.start();
            EXPECT_EQ(deliveryStep(world, c.speed, workers, 1000), c.step)
                << c.speed << (workers ? " workers" : " materials");
            // With speed 0 nothing arrives: no materials, and the workers stay at the 2 the level
            // started with.
            if (c.step == 0) {
                EXPECT_EQ(world.level->Materials, 0.0f);
                EXPECT_EQ(world.level->WorkersTotal, 2);
                continue;
            }
            if (workers) {
                EXPECT_EQ(world.level->Workers, 27);
                EXPECT_EQ(world.level->WorkersTotal, 27);
                EXPECT_EQ(world.cues().back(), "WorkersTrained");
            } else {
                EXPECT_EQ(world.level->Materials, 25.0f);
                EXPECT_EQ(world.cues().back(), "MaterialsDelivered");
            }
            // The price of 100 was taken when the order was placed, leaving 900 whichever kind was
            // bought.
            EXPECT_EQ(world.level->Money, 900.0f);
        }
    }
}

// A purchase is paid at once: materials and workers alike are refused when the money, with the
// price factor, does not cover them, whatever the caller checked.
TEST_F(LevelRunTest, APurchaseTheMoneyDoesNotCoverIsRefused) {
    startWith(LotWorld::lot("A", "Empty", 100, 100, true));
    struct Case {
        f32 money;
        f32 factor;
        bool bought;
    };
    // The cost is 100 times the price factor; money equal to the cost is enough (100 at x1, 200 at
    // x2, 50 at x0.5), and anything less is refused.
    const Case cases[] = {{99.0f, 1.0f, false}, {100.0f, 1.0f, true}, {150.0f, 2.0f, false},
                          {200.0f, 2.0f, true}, {49.0f, 0.5f, false}, {50.0f, 0.5f, true}};
    auto offer = makeRef<GLevelOffer>(20.0f, 100.0f, 5000.0f);
    for (bool workers : {false, true}) {
        for (const Case& c : cases) {
            const std::string what = std::string(workers ? "workers " : "materials ") +
                                     std::to_string(c.money) + " x" + std::to_string(c.factor);
            // With both remainders at -1 no delivery counts as running, so an earlier case's
            // purchase cannot make the next one refused for a running delivery.
            w.level->MaterialsDeliveryRemaining = -1.0f;
            w.level->WorkersDeliveryRemaining = -1.0f;
            w.level->Money = c.money;
            w.configuration->Factors.MaterialPriceM = c.factor;
            w.configuration->Factors.WorkerPriceM = c.factor;
            const bool bought = workers ? w.level->trainWorkers(offer.get())
                                        : w.level->buyMaterials(offer.get());
            EXPECT_EQ(bought, c.bought) << what;
            // Money drops by 100 × factor only when the purchase goes through, e.g. 200 − 100 × 2
            // = 0 for the fourth case.
            EXPECT_EQ(w.level->Money, c.bought ? c.money - 100.0f * c.factor : c.money) << what;
        }
    }
}

TEST_F(LevelRunTest, ASecondPurchaseWaitsForTheRunningDelivery) {
    startWith(LotWorld::lot("A", "Empty", 100, 100, true));
    auto first = makeRef<GLevelOffer>(20.0f, 100.0f, 5000.0f);
    auto second = makeRef<GLevelOffer>(50.0f, 200.0f, 8000.0f);
    // The first order costs 100, leaving 900.
    ASSERT_TRUE(w.level->buyMaterials(first.get()));
    // The first amount is not lost and the second one is not paid.
    EXPECT_FALSE(w.level->buyMaterials(second.get()));
    EXPECT_EQ(w.level->MaterialsOrdered, 20.0f);
    EXPECT_EQ(w.level->MaterialsDeliveryTotal, 5000.0f);
    EXPECT_EQ(w.level->Money, 900.0f);
    // Materials and workers run separate deliveries, so training still goes through while the
    // materials are on their way; it costs another 100.
    ASSERT_TRUE(w.level->trainWorkers(first.get()));
    EXPECT_FALSE(w.level->trainWorkers(second.get()));
    EXPECT_EQ(w.level->WorkersOrdered, 20);
    EXPECT_EQ(w.level->Money, 800.0f);
    // 251 steps land the 5000 ms delivery at speed 1, as the first test shows.
    w.steps(251);
    EXPECT_EQ(w.level->Materials, 20.0f);
    // Once landed, the next order goes through.
    EXPECT_TRUE(w.level->buyMaterials(second.get()));
    EXPECT_EQ(w.level->Money, 600.0f);
    // Too dear, or without an offer: refused, nothing taken.
    EXPECT_FALSE(w.level->trainWorkers(nullptr));
    auto dear = makeRef<GLevelOffer>(1.0f, 5000.0f, 10.0f);
    // A price of 5000 is more than the 600 left.
    EXPECT_FALSE(w.level->trainWorkers(dear.get()));
    EXPECT_EQ(w.level->Money, 600.0f);
}

TEST(LevelRun, TheDayEndsOnTheStepItsTimerReachesTheLength) {
    for (bool earning : {true, false}) {
        LevelWorld world;
        // A DayLength of 1 makes the day timer end once its 0.02 s sums reach 1.0.
        world.configuration->DayLength = 1;
        // An objective that cannot be met keeps the level from completing, which would stop the
        // step (see the completion test).
        world.objectives("<Objective Type=\"Money\" Value=\"1000000000\"/>");
        ASSERT_TRUE(world.loadLevel(
            LotWorld::lot("A", earning ? "Hotel1" : "Empty", 100, 100, true)));
        world.start();
        // Income is filled in by the recalculation, so it is read after this call.
        world.level->recalculateEconomy();
        const f32 income = world.level->Income;
        EXPECT_EQ(income, earning ? world.level->getBuildings()[0]->getIncome() : 0.0f);
        // The day timer is a float sum of 0.02 s per step.
        u32 expected = 0;
        // The count repeats the timer's own float sum, so it matches the level's rounding whether
        // that comes to 50 or 51 steps.
        for (f32 t = 0.0f; t < 1.0f; t += 0.02f) ++expected;
        const f32 money = world.level->Money;
        const size_t cuesBefore = world.cues().size();
        // One step short of the count, the day has not ended yet.
        world.steps(expected - 1);
        EXPECT_EQ(world.events.count(GameEventDayEnded), 0u);
        world.steps(1);
        EXPECT_EQ(world.events.count(GameEventDayEnded), 1u);
        EXPECT_EQ(world.level->DayTime, 0.0f);  // the excess is dropped
        // The day's end adds the day's income once; the empty lot earns 0 and leaves the money as
        // it was.
        EXPECT_EQ(world.level->Money, money + income);
        const std::vector<std::string> cues = world.cues();
        // The Income cue is expected only when there was income to add; with no new cue the check
        // is false.
        const bool incomeCue =
            cues.size() > cuesBefore && cues.back() == std::string("Income");
        EXPECT_EQ(incomeCue, earning);
        // The change is told after the day's end.
        ASSERT_FALSE(world.events.ids.empty());
        EXPECT_EQ(world.events.ids.back(), GameEventLevelChanged);
    }
}

TEST_F(LevelRunTest, RecalculationCountsWorkingBrokenOnSaleAndUnownedLots) {
    // InitRating 50 is the floor that the second recalculation falls back to.
    w.configuration->InitRating = 50.0f;
    startWith(LotWorld::lot("Work", "Hotel1", 100, 100, true) +
              LotWorld::lot("Broke", "Hotel3", 400, 100, true) +
              LotWorld::lot("Sale", "Hotel1", 100, 400, true) +
              LotWorld::lot("Theirs", "Hotel3", 400, 400, false));
    GBuildingNode* work = w.lotNamed("Work");
    GBuildingNode* broke = w.lotNamed("Broke");
    w.lotNamed("Sale")->setForSale(true);
    broke->setProblemState(BuildingProblemBroken);
    w.level->Rating = 80.0f;
    w.level->recalculateEconomy();
    // Only the owned lot that works counts toward Income: the broken one, the one on sale and the
    // unowned one do not.
    EXPECT_EQ(w.level->Income, work->getIncome());
    EXPECT_EQ(w.level->Guests, 10);
    // TotalIncome also counts the broken lot, at its type's income, but not the lot on sale or the
    // unowned one.
    EXPECT_EQ(w.level->TotalIncome, work->getIncome() + broke->getIncome(broke->getCurrentType()));
    // The working Hotel1 gives 10 guests (see Guests), so the broken Hotel3 makes up the other 20
    // of the 30.
    EXPECT_EQ(w.level->TotalGuests, 30);
    EXPECT_EQ(w.level->Rating, 80.0f);  // never below an earlier value
    // A rating below both the earlier value and InitRating is raised back to InitRating (50).
    w.level->Rating = 10.0f;
    w.level->recalculateEconomy();
    EXPECT_EQ(w.level->Rating, 50.0f);  // nor below the start
    // While breakdowns are allowed, the recalculation leaves the broken lot broken; compare the
    // next test.
    EXPECT_EQ(broke->getProblemState(), BuildingProblemBroken);
}

TEST_F(LevelRunTest, WithoutBreakdownsBrokenLotsAreRepairedAtTheRecalculation) {
    // The Garden's level modifier sets CanBuildingsBroke to 0 once the lot is owned and the
    // economy is recalculated.
    w.type("Garden")->LevelModifiers = LevelWorld::modifiers({{L"CanBuildingsBroke", 0.0f}});
    startWith(LotWorld::lot("G", "Garden", 100, 100, true) +
              LotWorld::lot("H", "Hotel1", 400, 100, true));
    GBuildingNode* hotel = w.lotNamed("H");
    hotel->setProblemState(BuildingProblemBroken);
    w.level->recalculateEconomy();
    EXPECT_FALSE(w.configuration->Factors.CanBuildingsBroke);
    EXPECT_EQ(hotel->getProblemState(), BuildingProblemNone);
    // A broken request is taken and breaks nothing.
    hotel->setMsSinceMaintenance(60000);
    EXPECT_TRUE(w.level->onEvent(makeEvent<GEventBrokenRequest>().get()));
    EXPECT_EQ(hotel->getProblemState(), BuildingProblemNone);
}

TEST_F(LevelRunTest, ServiceListsNameOwnedProvidersAndTheIdleOnes) {
    w.type("Shop")->ProvidedService = BuildingProblemServiceA;
    w.type("Cafe")->ProvidedService = BuildingProblemServiceB;
    startWith(LotWorld::lot("S", "Shop", 100, 100, true) +
              LotWorld::lot("C", "Cafe", 400, 100, true) +
              LotWorld::lot("X", "Shop", 100, 400, false) +
              LotWorld::lot("H", "Hotel1", 400, 400, true));
    w.lotNamed("C")->setForSale(true);  // on sale still counts
    // A timed service process makes the owned shop busy, so it is left out of the idle list.
    w.lotNamed("S")->setProcess(BuildingProcessTimedService, nullptr);
    w.level->recalculateEconomy();
    // The unowned shop X adds nothing; the cafe on sale still provides B.
    EXPECT_EQ(w.level->getProvidedServices(),
              (std::vector<s32>{BuildingProblemServiceA, BuildingProblemServiceB}));
    // The idle list has one entry for each idle owned lot; the hotel provides no service, so its
    // entry is BuildingNoService.
    EXPECT_EQ(w.level->getIdleServices(),
              (std::vector<s32>{BuildingProblemServiceB, BuildingNoService}));
    // The one owned provider of A is busy, so no idle provider of A is found.
    EXPECT_EQ(w.level->findIdleServiceProvider(BuildingProblemServiceA), nullptr);
    EXPECT_EQ(w.level->findIdleServiceProvider(BuildingProblemServiceB), w.lotNamed("C"));
}

TEST(LevelRun, CompletionFollowsTheObjectivesAndTheBlockingLots) {
    struct Case {
        const char* name;
        const char* objectives;
        s32 hotelProblem;   // of the owned lodging
        s32 gardenProblem;  // of the owned decoration
        bool completed;
        const char* hint;
    };
    // Reading the cases: no hint when two objectives are open and a named hint when one is; a
    // broken lodging, a dirty decoration or both give the blocked hints while Completed stays
    // true.
    const Case cases[] = {
        {"none", "", 0, 0, true, ""},
        {"one open", "<Objective Type=\"Money\" Value=\"5000\"/>", 0, 0, false,
         "%GamePlay_CompleteHintMoney%"},
        {"two open",
         "<Objective Type=\"Money\" Value=\"5000\"/><Objective Type=\"Workers\" Value=\"9\"/>", 0,
         0, false, ""},
        {"met", "<Objective Type=\"Money\" Value=\"500\"/>", 0, 0, true, ""},
        {"both marks", "", BuildingProblemBroken, BuildingProblemDirty, true,
         "%GamePlay_CompleteBlocked1Hint%"},
        {"breakdown", "", BuildingProblemBroken, 0, true, "%GamePlay_CompleteBlocked2Hint%"},
        {"dirt", "", 0, BuildingProblemDirty, true, "%GamePlay_CompleteBlocked3Hint%"},
    };
    for (const Case& c : cases) {
        LevelWorld world;
        world.objectives(c.objectives);
        ASSERT_TRUE(world.loadLevel(LotWorld::lot("H", "Hotel1", 100, 100, true) +
                                    LotWorld::lot("G", "Garden", 400, 100, true)));
        world.start();
        world.lotNamed("H")->setProblemState(c.hotelProblem);
        world.lotNamed("G")->setProblemState(c.gardenProblem);
        world.level->recalculateEconomy();
        EXPECT_EQ(world.level->Completed, c.completed) << c.name;
        EXPECT_EQ(std::string(world.level->CompletionHint.c_str()), c.hint) << c.name;
        // The level counts as ended only when it is completed and no blocked hint holds it back.
        const bool ends = c.completed && std::string(c.hint).empty();
        EXPECT_EQ(world.events.count(GameEventLevelCompleted), ends ? 1u : 0u) << c.name;
        EXPECT_EQ(world.level->isReadyToComplete(), ends) << c.name;
        // The end is told once; afterwards the step stands still.
        world.level->recalculateEconomy();
        EXPECT_EQ(world.events.count(GameEventLevelCompleted), ends ? 1u : 0u) << c.name;
        const f32 time = world.level->LevelTimeMs;
        world.steps(3);
        // Three steps add 3 × 20 = 60 ms, except after the end, when the level time no longer
        // moves.
        EXPECT_EQ(world.level->LevelTimeMs, ends ? time : time + 60.0f) << c.name;
    }
}

TEST_F(LevelRunTest, PauseFreezesLettersDeliveriesTheDayAndRequests) {
    // With a one-second day, the 100 paused steps (2 s) would end the day twice if the level ran.
    w.configuration->DayLength = 1;
    w.objectives("<Objective Type=\"Money\" Value=\"1000000\"/>");
    {
        // A cafe request that repeats every 100 ms goes into the configuration before the start,
        // so it would have fired during the paused steps had it been counting.
        CRefPtr<CXmlReader> reader = oskel::test::readerOf(
            "<RandomEvents><Event Type=\"RegularCafeBuildingRequest\" PeriodRange=\"100;100\"/>"
            "</RandomEvents>");
        reader->read();
        static_cast<void>(w.configuration->RandomEvents->read(reader.get()));
    }
    startWith(LotWorld::lot("H", "Hotel1", 100, 100, true));
    // The level is entered so that its requests and letters take part in the run.
    w.enter();
    // Money letters must be allowed, or the letter request below places nothing.
    w.configuration->Factors.CanReceiveMoneyLetters = true;
    auto request = makeEvent<GEventLetterRequest>(GEventLetterRequest::Range{50.0f, 50.0f},
                                                  GEventLetterRequest::Range{1000.0f, 1000.0f});
    w.level->onEvent(request.get());
    ASSERT_EQ(w.level->getLetters().size(), 1u);
    auto offer = makeRef<GLevelOffer>(5.0f, 10.0f, 5000.0f);
    ASSERT_TRUE(w.level->buyMaterials(offer.get()));
    // The remainder is kept to show that the paused steps leave it as it was.
    const f32 remaining = w.level->MaterialsDeliveryRemaining;
    GRandomEventRequest* cafe = w.configuration->RandomEvents->get(0);
    const s32 wait = cafe->getWait();

    // Pausing the level also pauses the configuration's random-event requests.
    w.level->setPaused(true);
    EXPECT_TRUE(cafe->isPaused());
    for (int i = 0; i < 100; ++i) w.step(20);  // the clock moves, the level does not
    EXPECT_EQ(w.level->getLetters()[0].elapsed, 0);
    EXPECT_EQ(w.level->MaterialsDeliveryRemaining, remaining);
    EXPECT_EQ(w.level->DayTime, 0.0f);
    EXPECT_EQ(w.events.count(GameEventDayEnded), 0u);
    EXPECT_EQ(cafe->getWait(), wait);
    EXPECT_EQ(w.level->LevelTimeMs, 0.0f);

    // The tutorial's flag pauses the same way and stops the level's own clock.
    w.level->setPaused(false);
    EXPECT_FALSE(cafe->isPaused());
    // Flag 1 pauses the level and its requests; flag 0 lifts both.
    EXPECT_TRUE(w.level->onEvent(makeEvent<GEventTutorialFlag>(1).get()));
    EXPECT_TRUE(w.level->isPaused());
    EXPECT_TRUE(cafe->isPaused());
    EXPECT_TRUE(w.level->onEvent(makeEvent<GEventTutorialFlag>(0).get()));
    EXPECT_FALSE(w.level->isPaused());
    w.steps(1);
    // After the pause is lifted, one step adds 20 ms to the letter and to the level time.
    EXPECT_EQ(w.level->getLetters()[0].elapsed, 20);
    EXPECT_EQ(w.level->LevelTimeMs, 20.0f);
}

TEST_F(LevelRunTest, ALetterAgesWhileItsLotWorksAndGoesAtItsWait) {
    startWith(LotWorld::lot("H", "Hotel1", 100, 100, true));
    w.configuration->Factors.CanReceiveMoneyLetters = true;
    GBuildingNode* hotel = w.lotNamed("H");
    // Amount 50, wait 100 ms: the letter goes on the fifth step of 20 ms.
    auto request = makeEvent<GEventLetterRequest>(GEventLetterRequest::Range{50.0f, 50.0f},
                                                  GEventLetterRequest::Range{100.0f, 100.0f});
    w.level->onEvent(request.get());
    ASSERT_EQ(w.level->getLetters().size(), 1u);
    EXPECT_FALSE(hotel->getWantFocus());
    CRefPtr<BaseNode> letter = w.level->getLetters()[0].node;
    // The letter's node is placed under the hotel it came for.
    EXPECT_EQ(letter->getParent(), hotel);
    // Four steps are 80 ms, still short of the 100 ms wait.
    w.steps(4);
    EXPECT_EQ(w.level->getLetters().size(), 1u);
    w.steps(1);  // 100 ms: its wait is over
    EXPECT_TRUE(w.level->getLetters().empty());
    // When its letter goes, the hotel asks for focus and its time since a money letter starts
    // again at 0.
    EXPECT_TRUE(hotel->getWantFocus());
    EXPECT_EQ(hotel->getMsSinceMoneyLetter(), 0);
    EXPECT_EQ(LotWorld::runningState(letter.get()), "Disappear");

    // A lot that stops working loses its letter at the next step.
    hotel->setMsSinceMoneyLetter(5000);
    w.level->onEvent(request.get());
    ASSERT_EQ(w.level->getLetters().size(), 1u);
    // Broken, the hotel no longer works, and one step removes its letter.
    hotel->setProblemState(BuildingProblemBroken);
    w.steps(1);
    EXPECT_TRUE(w.level->getLetters().empty());
}

TEST_F(LevelRunTest, EnteringTwiceMakesOneCloudEffectAndKeepsTheRequestsAsTheyRun) {
    {
        // A one-time request at 1000 ms and a regular one every 3000 ms are read before the start.
        CRefPtr<CXmlReader> reader = oskel::test::readerOf(
            "<RandomEvents><Event Type=\"OneTimeCafeBuildingRequest\" TimeRange=\"1000;1000\"/>"
            "<Event Type=\"RegularCafeBuildingRequest\" PeriodRange=\"3000;3000\"/>"
            "</RandomEvents>");
        reader->read();
        static_cast<void>(w.configuration->RandomEvents->read(reader.get()));
    }
    startWith(LotWorld::lot("H", "Hotel1", 100, 100, true));
    w.enter();
    // Counts the cloud shadow effects among the level's processes.
    auto clouds = [&] {
        size_t n = 0;
        for (const auto& p : w.level->getProcesses())
            n += dynamic_cast<GCloudShadowEffect*>(p.get()) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(clouds(), 1u);
    GRandomEventRequest* once = w.configuration->RandomEvents->get(0);
    GRandomEventRequest* regular = w.configuration->RandomEvents->get(1);
    // Once entered, the level updates from the scene binding's scheduler.
    EXPECT_EQ(w.level->getUpdateSource(), w.level->getSceneBinding().scheduler);
    ASSERT_TRUE(w.level->getUpdateSource());
    // 60 steps of 20 ms are 1200 ms, past the one-time request's 1000 ms.
    for (int i = 0; i < 60; ++i) w.step(20);  // the one-time request fires and ends
    EXPECT_FALSE(once->isRunning());
    const s32 wait = regular->getWait();
    // The regular request's wait has been counting down from 3000.
    EXPECT_LT(wait, 3000);
    w.leave();
    // Leaving clears the level's update source.
    EXPECT_EQ(w.level->getUpdateSource(), nullptr);
    // A second enter must neither add a cloud effect nor reset the requests' state.
    w.enter();
    EXPECT_EQ(clouds(), 1u);
    EXPECT_FALSE(once->isRunning());     // not re-armed
    EXPECT_EQ(regular->getWait(), wait);  // not drawn again
    EXPECT_TRUE(regular->getUpdateSource());
}

TEST_F(LevelRunTest, TheWeatherNodeIsMadeOnceAndRunsItsTime) {
    // Setting index 4 gives the snow effect; the default setting in the next test gives rain.
    w.configuration->SettingIndex = 4;
    // An objective that cannot be met keeps the level from completing, so its steps keep running.
    w.objectives("<Objective Type=\"Money\" Value=\"1000000000\"/>");
    startWith(LotWorld::lot("H", "Hotel1", 100, 100, true));
    w.enter();
    // The weather node is made when the level is entered; the harness makes it a
    // RecordingWeatherNode.
    auto* weather = dynamic_cast<RecordingWeatherNode*>(w.level->getWeatherNode());
    ASSERT_TRUE(weather);
    EXPECT_EQ(weather->getParent(), w.level.get());
    EXPECT_EQ(weather->getPosition(), vector3df(0.0f, 0.0f, 5000.0f));
    EXPECT_EQ(weather->ConfigurationFilename, stringc("levels/common/Effects/Snow.xml"));
    // The node stays off until a weather request comes.
    EXPECT_FALSE(weather->Enabled);
    w.leave();
    // Leaving and entering again keeps the same node rather than making a new one.
    w.enter();
    EXPECT_EQ(w.level->getWeatherNode(), weather);

    EXPECT_TRUE(w.level->onEvent(makeEvent<GEventWeatherRequest>(100, 100).get()));
    EXPECT_TRUE(weather->Enabled);
    EXPECT_EQ(w.level->getWeatherTime(), 100);
    for (const std::string& cue : w.cues()) EXPECT_NE(cue, "Rain");  // snow falls quietly
    // Four steps are 80 ms of the 100 ms weather time; the fifth step turns the weather off.
    w.steps(4);
    EXPECT_TRUE(weather->Enabled);
    w.steps(1);
    EXPECT_FALSE(weather->Enabled);
}

TEST_F(LevelRunTest, RainPlaysItsCueOnceWhileItFalls) {
    startWith(LotWorld::lot("H", "Hotel1", 100, 100, true));
    w.enter();
    auto* weather = dynamic_cast<RecordingWeatherNode*>(w.level->getWeatherNode());
    ASSERT_TRUE(weather);
    EXPECT_EQ(weather->ConfigurationFilename, stringc("levels/common/Effects/Rain.xml"));
    w.level->onEvent(makeEvent<GEventWeatherRequest>(1000, 1000).get());
    // Weather on weather adds its time: 1000 + 500 = 1500 ms, while the Rain cue plays only for
    // the first request.
    w.level->onEvent(makeEvent<GEventWeatherRequest>(500, 500).get());
    EXPECT_EQ(w.level->getWeatherTime(), 1500);
    size_t rain = 0;
    for (const std::string& cue : w.cues()) rain += cue == "Rain" ? 1 : 0;
    EXPECT_EQ(rain, 1u);
}

// Weather on weather adds up to the longest time the level's clock holds, and no further.
TEST_F(LevelRunTest, WeatherOnWeatherStopsAtTheLongestTimeTheClockHolds) {
    w.objectives("<Objective Type=\"Money\" Value=\"1000000000\"/>");
    startWith(LotWorld::lot("H", "Hotel1", 100, 100, true));
    w.enter();
    auto* weather = dynamic_cast<RecordingWeatherNode*>(w.level->getWeatherNode());
    ASSERT_TRUE(weather);
    // The largest s32, the limit the weather time is held to.
    constexpr s32 longest = 2147483647;
    w.level->onEvent(makeEvent<GEventWeatherRequest>(longest - 1000, longest - 1000).get());
    EXPECT_EQ(w.level->getWeatherTime(), longest - 1000);
    w.level->onEvent(makeEvent<GEventWeatherRequest>(999, 999).get());
    // (longest − 1000) + 999 = longest − 1, still within the range.
    EXPECT_EQ(w.level->getWeatherTime(), longest - 1);
    w.level->onEvent(makeEvent<GEventWeatherRequest>(2, 2).get());
    // Another 2 would pass the largest s32, so the time stops at longest.
    EXPECT_EQ(w.level->getWeatherTime(), longest);
    w.level->onEvent(makeEvent<GEventWeatherRequest>(longest, longest).get());
    EXPECT_EQ(w.level->getWeatherTime(), longest);
    // One step counts the capped time down, and the weather stays on.
    w.steps(1);
    EXPECT_LT(w.level->getWeatherTime(), longest);
    EXPECT_TRUE(weather->Enabled);
}

TEST(LevelRun, WithoutAWeatherClassTheRequestDoesNothing) {
    // Built on LotWorld rather than LevelWorld, so no weather class is registered.
    LotWorld plain;  // no class of the weather's name
    ASSERT_TRUE(plain.loadLevel(LotWorld::lot("H", "Hotel1", 100, 100, true)));
    plain.level->setNodeFactory(&plain.factory);
    plain.start();
    // The scene-switch begin event aimed at the level leaves it without a weather node when the
    // class is missing.
    plain.level->onEvent(
        makeEvent<CEventNodeSceneSwitchBegin>(nullptr, plain.level.get(), true).get());
    EXPECT_EQ(plain.level->getWeatherNode(), nullptr);
    // The request is still reported as taken, but no weather time is set.
    EXPECT_TRUE(plain.level->onEvent(makeEvent<GEventWeatherRequest>(100, 100).get()));
    EXPECT_EQ(plain.level->getWeatherTime(), 0);
}

TEST_F(LevelRunTest, TeardownWithARunningConstructionLeavesNothingBehind) {
    // Enough materials and workers for the construction to start.
    w.configuration->InitMaterialsCount = 100.0f;
    w.configuration->InitWorkersCount = 5;
    startWith(LotWorld::lot("A", "Empty", 100, 100, true));
    GBuildingNode* lot = w.lotNamed("A");
    // This extra reference keeps the lot alive after the scene is gone, so its state can be
    // checked afterwards.
    CRefPtr<GBuildingNode> kept(lot);
    ASSERT_TRUE(w.level->buildBuilding(lot, w.type("Hotel1")));
    ASSERT_EQ(lot->getProcessKind(), BuildingProcessConstruction);
    BaseNode* cargos = w.level->getCargosNode();
    // The cargo layer is held in the same way; the running construction has post receivers
    // registered on it.
    CRefPtr<BaseNode> layer(cargos);
    EXPECT_GT(layer->getPostReceivers().size(), 0u);
    w.steps(3);
    // The scene goes; the lot and the layer stay alive elsewhere.
    w.screen->removeChild(w.level.get());
    // The screen's focus moves on, so that only the test holds the scene.
    ControlNode* other = addControl(w.screen.get(), "Other", 0, 0, nullptr);
    other->setFocused(true);
    // One more step after the focus change, before the reference count is checked.
    w.step(20);
    ASSERT_EQ(w.level->getReferenceCount(), 1);
    // Dropping the last reference destroys the scene while the construction is still running.
    w.level = nullptr;
    // The lot survives, cut off from the scene: no level, no update source, no process and no
    // receivers.
    EXPECT_EQ(kept->getLevelScene(), nullptr);
    EXPECT_EQ(kept->getUpdateSource(), nullptr);
    EXPECT_EQ(kept->getProcess(), nullptr);
    EXPECT_EQ(kept->getPostReceivers().size(), 0u);
    EXPECT_EQ(layer->getPostReceivers().size(), 0u);
    // Later steps must not reach the destroyed scene through anything it left behind.
    for (int i = 0; i < 10; ++i) w.step(20);  // nothing reaches the gone scene
}

TEST_F(LevelRunTest, RatingLevelAndTheBuildingQuery) {
    // A starting rating of 120 gives rating level 2.
    w.configuration->InitRating = 120.0f;
    startWith(LotWorld::lot("H", "Hotel1", 100, 100, true) +
              LotWorld::lot("C", "Cafe", 400, 100, false));
    w.level->recalculateEconomy();
    EXPECT_EQ(w.level->Rating, 120.0f);
    EXPECT_EQ(w.level->getRatingLevel(), 2);
    array<CNameId> wanted;
    wanted.push_back(CNameId("Cafe"));
    auto query = makeEvent<GEventHasBuildingQuery>(wanted);
    EXPECT_TRUE(w.level->onEvent(query.get()));
    // The Cafe lot exists but is not owned, so the query answers false.
    EXPECT_FALSE(query->Answer);  // not owned
    wanted.push_back(CNameId("Hotel1"));
    query = makeEvent<GEventHasBuildingQuery>(wanted);
    w.level->onEvent(query.get());
    // One owned type in the list is enough for a true answer.
    EXPECT_TRUE(query->Answer);
    query = makeEvent<GEventHasBuildingQuery>(array<CNameId>());
    w.level->onEvent(query.get());
    // An empty list answers false.
    EXPECT_FALSE(query->Answer);
}
