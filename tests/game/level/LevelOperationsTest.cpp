// The player's operations on lots (build, upgrade, demolish, repair, clean, restore, custom
// service, features, buying and selling), the press on a lot or on the ground, the process events
// and the requests the level scene answers.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/level/model/GLevelConfiguration.h"
#include "game/level/model/GLevelUpgrades.h"
#include "tests/game/level/LevelWorld.h"
#include "tests/support/TestSupport.h"

using namespace oskel;
using namespace brasquel;
using namespace brasquel::test;

namespace {

class LevelOperationsTest : public ::testing::Test {
protected:
    LevelOperationsTest() {
        w.addOperationTypes();
        w.configuration->InitMoney = 5000.0f;
        w.configuration->InitMaterialsCount = 100.0f;
        w.configuration->InitWorkersCount = 10;
    }
    void startWith(const std::string& lots) {
        ASSERT_TRUE(w.loadLevel(lots));
        w.start();
        w.level->recalculateEconomy();
    }
    // Two cafes of the player with a hotel between them that both can serve.
    struct STwoCafes {
        GBuildingNode* first;
        GBuildingNode* hotel;
        GBuildingNode* second;
        s32 cafe;  // the type's name
    };
    STwoCafes startWithTwoCafes() {
        startWith(LotWorld::lot("C1", "Cafe", 100, 100, true) +
                  LotWorld::lot("H", "Hotel1", 200, 150, true) +
                  LotWorld::lot("C2", "Cafe", 300, 100, true));
        return {w.lotNamed("C1"), w.lotNamed("H"), w.lotNamed("C2"), CNameId("Cafe").getId()};
    }
    LevelWorld w;
};

std::vector<s32> actionsOf(const GGameLevelScene& level) {
    std::vector<s32> actions;
    for (const GLevelHistoryRecord& r : level.getHistory()) actions.push_back(r.action);
    return actions;
}

}  // namespace

// One table: the lot's state before, the operation, and what it takes and starts.
TEST(LevelOperations, EachOperationChecksItsConditionsAndTakesItsCosts) {
    struct Case {
        const char* name;
        const char* type;  // of the lot
        bool owned;
        s32 problem;
        s32 runningKind;  // a process kind already on the lot
        std::function<bool(GGameLevelScene&, GBuildingNode*)> operation;
        bool done;
        f32 money, materials;
        s32 workers;
        s32 kind;  // process kind afterwards
    };
    using namespace operations;
    const Case cases[] = {
        {"build", "BuildingPlace", true, 0, 0, build, true, 4700, 80, 8, 1},
        {"build not owned", "BuildingPlace", false, 0, 0, build, false, 5000, 100, 10, 0},
        {"build over a building", "Inn1", true, 0, 0, build, false, 5000, 100, 10, 0},
        {"build while demolished", "BuildingPlace", true, 0, BuildingProcessDemolition, build,
         false, 5000, 100, 10, 2},
        {"upgrade", "Inn1", true, 0, 0, upgrade, true, 4400, 70, 7, 1},
        {"upgrade without a next level", "Inn2", true, 0, 0, upgrade, false, 5000, 100, 10, 0},
        {"upgrade a broken lot", "Inn1", true, BuildingProblemBroken, 0, upgrade, false, 5000,
         100, 10, 0},
        {"destroy", "Inn1", true, 0, 0, destroy, true, 5000, 100, 9, 2},
        {"destroy a place", "BuildingPlace", true, 0, 0, destroy, false, 5000, 100, 10, 0},
        {"destroy while rebuilt", "Inn1", true, 0, BuildingProcessConstruction, destroy, false,
         5000, 100, 10, 1},
        {"repair", "Inn1", true, BuildingProblemBroken, 0, repair, true, 5000, 95, 9, 3},
        {"repair a sound lot", "Inn1", true, 0, 0, repair, false, 5000, 100, 10, 0},
        {"repair in maintenance", "Inn1", true, BuildingProblemBroken, BuildingProcessMaintenance,
         repair, false, 5000, 100, 10, 3},
        {"clean", "Lawn", true, BuildingProblemDirty, 0, clean, true, 5000, 97, 9, 3},
        {"restore", "Pool", true, BuildingProblemRuin, 0, restore, true, 5000, 60, 6, 3},
        {"buy a ruin", "Pool", false, 0, 0, buy, true, 2500, 100, 10, 0},
        {"buy an owned lot", "Inn1", true, 0, 0, buy, false, 5000, 100, 10, 0},
    };
    for (const Case& c : cases) {
        LevelWorld world;
        world.addOperationTypes();
        world.configuration->InitMoney = 5000.0f;
        world.configuration->InitMaterialsCount = 100.0f;
        world.configuration->InitWorkersCount = 10;
        ASSERT_TRUE(world.loadLevel(LotWorld::lot("L", c.type, 200, 200, c.owned)));
        world.start();
        GBuildingNode* lot = world.lotNamed("L");
        lot->setProblemState(c.problem);
        if (c.runningKind) lot->setProcess(c.runningKind, nullptr);
        world.level->recalculateEconomy();
        const size_t history = world.level->getHistory().size();
        EXPECT_EQ(c.operation(*world.level, lot), c.done) << c.name;
        EXPECT_EQ(world.level->Money, c.money) << c.name;
        EXPECT_EQ(world.level->Materials, c.materials) << c.name;
        EXPECT_EQ(world.level->Workers, c.workers) << c.name;
        EXPECT_EQ(lot->getProcessKind(), c.kind) << c.name;
        const bool bought = c.done && std::string(c.name).rfind("buy", 0) == 0;
        EXPECT_EQ(world.level->getHistory().size(), history + (bought ? 1u : 0u)) << c.name;
        if (bought) {
            EXPECT_TRUE(lot->isOwnedByThePlayer()) << c.name;
            EXPECT_EQ(lot->getProblemState(), BuildingProblemRuin) << c.name;  // to restore
            EXPECT_EQ(world.level->getHistory().back().action, LevelHistoryBought);
        }
        if (c.runningKind) lot->setProcess(BuildingProcessNone, nullptr);
    }
}

TEST(LevelOperations, DemolitionWithoutAPlaceTypeIsRefusedAndLogged) {
    LevelWorld world;  // the lots' catalogue alone: no "BuildingPlace"
    world.configuration->InitWorkersCount = 5;
    ASSERT_TRUE(world.loadLevel(LotWorld::lot("H", "Hotel1", 100, 100, true)));
    world.start();
    oskel::test::LogCapture logs;
    GBuildingNode* hotel = world.lotNamed("H");
    EXPECT_FALSE(world.level->destroyBuilding(hotel));
    EXPECT_EQ(hotel->getCurrentType()->Name, CNameId("Hotel1"));
    EXPECT_EQ(hotel->getProcessKind(), BuildingProcessNone);
    EXPECT_EQ(world.level->Workers, 5);
    bool logged = false;
    for (const auto& line : logs.lines())
        logged = logged || (line.level == LogError &&
                            line.text.find("BuildingPlace") != std::string::npos);
    EXPECT_TRUE(logged);
}

TEST_F(LevelOperationsTest, TheProcessEventsRecordTheHistoryAndClearTheLot) {
    startWith(LotWorld::lot("A", "Inn1", 100, 100, true));
    GBuildingNode* lot = w.lotNamed("A");
    lot->setProcess(BuildingProcessConstruction, nullptr);
    EXPECT_FALSE(w.level->onEvent(makeEvent<GEventBuildingBuilt>(lot, lot->getCurrentType()).get()));
    EXPECT_EQ(lot->getProcessKind(), BuildingProcessNone);
    EXPECT_EQ(lot->getMsSinceMaintenance(), 0);
    EXPECT_EQ(w.cues().back(), "Bus");  // the type's built cue
    lot->setProcess(BuildingProcessMaintenance, nullptr);
    EXPECT_FALSE(w.level->onEvent(makeEvent<GEventBuildingRepaired>(lot).get()));
    EXPECT_EQ(lot->getProcessKind(), BuildingProcessNone);
    lot->setProcess(BuildingProcessMaintenance, nullptr);
    EXPECT_FALSE(w.level->onEvent(makeEvent<GEventBuildingCleaned>(lot).get()));
    for (s32 index : {0, 1, 2, 5})
        EXPECT_FALSE(w.level->onEvent(makeEvent<GEventBuildingFeatureUsed>(lot, index).get()));
    EXPECT_EQ(actionsOf(*w.level),
              (std::vector<s32>{LevelHistoryBuilt, LevelHistoryRepaired, LevelHistoryCleaned,
                                LevelHistoryFeatureUsed, LevelHistoryFeature1Used,
                                LevelHistoryFeature2Used, LevelHistoryFeatureUsed}));
    EXPECT_EQ(w.level->getHistory()[0].buildingType, CNameId("Inn1").getId());
    EXPECT_EQ(w.level->getHistory()[0].lotName, CNameId("A").getId());

    // Money from a boosted feature and resources an aborted action gives back.
    EXPECT_FALSE(w.level->onEvent(makeEvent<GEventBuildingIncome>(lot, 250.0f).get()));
    EXPECT_FALSE(w.level->onEvent(makeEvent<GEventResourcesReturned>(lot, 7.0f, 2).get()));
    EXPECT_EQ(w.level->Money, 5250.0f);
    EXPECT_EQ(w.level->Materials, 107.0f);
    EXPECT_EQ(w.level->Workers, 12);
}

TEST_F(LevelOperationsTest, TheEndOfAServiceClearsOnlyATimedService) {
    startWith(LotWorld::lot("A", "Inn1", 100, 100, true));
    GBuildingNode* lot = w.lotNamed("A");
    lot->setProcess(BuildingProcessTimedService, nullptr);
    w.level->onEvent(makeEvent<GEventBuildingProcessEnded>(lot).get());
    EXPECT_EQ(lot->getProcessKind(), BuildingProcessNone);
    // A recharge that ends while another action runs leaves that action alone.
    for (s32 kind : {BuildingProcessConstruction, BuildingProcessDemolition,
                     BuildingProcessMaintenance, BuildingProcessFeature}) {
        lot->setProcess(kind, nullptr);
        w.level->onEvent(makeEvent<GEventBuildingProcessEnded>(lot).get());
        EXPECT_EQ(lot->getProcessKind(), kind);
    }
    lot->setProcess(BuildingProcessNone, nullptr);
}

TEST_F(LevelOperationsTest, DemolitionFreesTheLotsItServed) {
    // Two cafes serve the hotel; demolishing its server hands it to the other one.
    const auto [c1, hotel, c2, cafe] = startWithTwoCafes();
    hotel->setServingBuilding(cafe, c1);
    ASSERT_TRUE(w.level->destroyBuilding(c1));
    EXPECT_EQ(c1->getCurrentType()->Name, CNameId("BuildingPlace"));
    EXPECT_EQ(c1->getProcessKind(), BuildingProcessDemolition);
    EXPECT_EQ(hotel->getServingBuilding(cafe), c2);
    // Counted as the type it was while it is pulled down.
    EXPECT_EQ(w.level->countBuildingsOfType(cafe), 2);
    EXPECT_FALSE(w.level->onEvent(makeEvent<GEventBuildingDestroyed>(c1).get()));
    EXPECT_EQ(w.level->getHistory().back().action, LevelHistoryDemolished);
    EXPECT_EQ(w.level->getHistory().back().buildingType, cafe);
    EXPECT_EQ(w.level->countBuildingsOfType(cafe), 1);
}

TEST_F(LevelOperationsTest, CustomServiceNeedsAnIdleProvider) {
    startWith(LotWorld::lot("W", "Laundry", 100, 100, true) +
              LotWorld::lot("H", "Inn1", 400, 100, true) +
              LotWorld::lot("I", "Inn1", 400, 400, true));
    GBuildingNode* laundry = w.lotNamed("W");
    GBuildingNode* inn = w.lotNamed("H");
    GBuildingNode* other = w.lotNamed("I");
    inn->setProblemState(BuildingProblemServiceB);
    other->setProblemState(BuildingProblemServiceB);
    w.level->recalculateEconomy();
    ASSERT_TRUE(w.level->customServeBuilding(inn));
    EXPECT_EQ(laundry->getProcessKind(), BuildingProcessTimedService);
    EXPECT_EQ(inn->getProcessKind(), BuildingProcessMaintenance);
    EXPECT_EQ(inn->getProblemState(), BuildingProblemNone);
    EXPECT_TRUE(w.level->getIdleServices().empty() ||
                w.level->getIdleServices()[0] != BuildingProblemServiceB);
    // The provider is busy: the second lot waits.
    EXPECT_FALSE(w.level->customServeBuilding(other));
    EXPECT_EQ(other->getProblemState(), BuildingProblemServiceB);
    // A service no lot provides any more is let off once the lists no longer name it.
    ASSERT_TRUE(w.level->destroyBuilding(laundry));
    EXPECT_EQ(laundry->getProcessKind(), BuildingProcessDemolition);
    EXPECT_TRUE(w.level->getProvidedServices().empty());
    w.level->clearOrphanServiceRequests();
    EXPECT_EQ(other->getProblemState(), BuildingProblemNone);
    // The timed service's end leaves the demolition alone.
    w.level->onEvent(makeEvent<GEventBuildingProcessEnded>(laundry).get());
    EXPECT_EQ(laundry->getProcessKind(), BuildingProcessDemolition);
}

TEST_F(LevelOperationsTest, AFeatureNeedsItsUpgrade) {
    startWith(LotWorld::lot("R", "REAgency", 100, 100, true) +
              LotWorld::lot("P", "Pool", 400, 100, true));
    // Locked without the bought upgrades: nothing starts, nothing is paid.
    for (const char* name : {"R", "P"}) {
        GBuildingNode* lot = w.lotNamed(name);
        EXPECT_FALSE(w.level->activateFeature(lot, 0)) << name;
        EXPECT_EQ(lot->getFeatureState(0), GBuildingFeatureState::Ready) << name;
        EXPECT_EQ(lot->getProcessKind(), BuildingProcessNone) << name;
    }
    EXPECT_FALSE(w.level->activateFeature(w.lotNamed("R"), 7));
    EXPECT_EQ(w.level->Money, 5000.0f);
}

// A feature is paid when it starts: one the money does not cover is refused, whether the lot
// starts it itself or a process does, and nothing is taken.
TEST_F(LevelOperationsTest, AFeatureTheMoneyDoesNotCoverIsRefused) {
    w.type("REAgency")->Features[0].MoneyCost = 50.0f;
    startWith(LotWorld::lot("R", "REAgency", 100, 100, true) +
              LotWorld::lot("P", "Pool", 400, 100, true));
    auto none = makeRef<GLevelUpgrades>();
    w.level->setUpgradeEffects(none.get());
    ASSERT_EQ(w.lotNamed("R")->getCurrentType()->Features[0].MoneyCost, 50.0f);
    struct Case {
        const char* lot;
        f32 money;
        bool started;
    };
    // The pool's feature costs 150 and runs as a process.
    const Case cases[] = {{"R", 10.0f, false}, {"R", 49.5f, false}, {"R", 50.0f, true},
                          {"P", 149.0f, false}, {"P", 150.0f, true}};
    for (const Case& c : cases) {
        GBuildingNode* lot = w.lotNamed(c.lot);
        if (traitsOf(lot->getCurrentType()->Type).startsAsRuin)
            lot->setProblemState(BuildingProblemNone);
        w.level->Money = c.money;
        const f32 cost = lot->getCurrentType()->Features[0].MoneyCost;
        EXPECT_EQ(w.level->activateFeature(lot, 0), c.started) << c.lot << " " << c.money;
        EXPECT_EQ(w.level->Money, c.started ? c.money - cost : c.money) << c.lot << " " << c.money;
        EXPECT_GE(w.level->Money, 0.0f);
        EXPECT_EQ(lot->getFeatureState(0) == GBuildingFeatureState::Active, c.started) << c.lot;
    }
}

// A sold lot lets go of the guests it served: the next lot of its type takes them, and a lot
// of another owner neither keeps nor takes any.
TEST_F(LevelOperationsTest, ASoldLotLetsGoOfTheGuestsItServed) {
    const auto [c1, hotel, c2, cafe] = startWithTwoCafes();
    ASSERT_EQ(hotel->getServingBuilding(cafe), c1);
    // Hotel 100, the first cafe 50 + 10 guests x 2, the second 50.
    EXPECT_FLOAT_EQ(w.level->Income, 220.0f);
    c1->setForSale(true);
    c1->showBuyOffer(true);
    ASSERT_TRUE(w.level->acceptSellOffer(c1));
    EXPECT_EQ(hotel->getServingBuilding(cafe), c2);
    EXPECT_EQ(c1->countServedGuests(nullptr), 0);
    EXPECT_EQ(c2->countServedGuests(nullptr), 10);
    EXPECT_FLOAT_EQ(w.level->Income, 170.0f);
    // Bought back, it serves no one the second cafe already serves.
    c1->setForSale(true);
    w.level->Money = 100000.0f;
    ASSERT_TRUE(w.level->buyBuilding(c1));
    EXPECT_EQ(hotel->getServingBuilding(cafe), c2);
    EXPECT_FLOAT_EQ(w.level->Income, 220.0f);
}

TEST_F(LevelOperationsTest, ALotOfAnotherOwnerClaimsNoGuestsUntilItIsBought) {
    startWith(LotWorld::lot("Theirs", "Cafe", 100, 100, false) +
              LotWorld::lot("H", "Hotel1", 200, 150, true) +
              LotWorld::lot("Mine", "Cafe", 300, 100, true));
    GBuildingNode* theirs = w.lotNamed("Theirs");
    GBuildingNode* hotel = w.lotNamed("H");
    const s32 cafe = CNameId("Cafe").getId();
    EXPECT_EQ(hotel->getServingBuilding(cafe), w.lotNamed("Mine"));
    EXPECT_EQ(w.lotNamed("Mine")->countServedGuests(nullptr), 10);
    // Once the player's own cafe is gone, a cafe bought later takes the hotel.
    ASSERT_TRUE(w.level->destroyBuilding(w.lotNamed("Mine")));
    EXPECT_EQ(hotel->getServingBuilding(cafe), nullptr);
    theirs->setForSale(true);
    ASSERT_TRUE(w.level->buyBuilding(theirs));
    EXPECT_EQ(hotel->getServingBuilding(cafe), theirs);
    EXPECT_EQ(theirs->countServedGuests(nullptr), 10);
}

// Demolishing a lot while one of its features runs: the feature's process ends without
// touching the demolition, and the lot takes no other work until the demolition is done.
TEST_F(LevelOperationsTest, AFeatureProcessEndsOnlyItself) {
    // A goal far off keeps the level running, so that its steps move the actions.
    w.objectives("<Objective Type=\"Money\" Value=\"100000000\"/>");
    startWith(LotWorld::lot("P", "Pool", 400, 100, true));
    auto none = makeRef<GLevelUpgrades>();
    w.level->setUpgradeEffects(none.get());
    GBuildingNode* pool = w.lotNamed("P");
    w.type("Pool")->DestroyTime = 600000.0f;
    w.type("BuildingPlace")->DestroyTime = 600000.0f;
    pool->setProblemState(BuildingProblemNone);
    w.level->recalculateEconomy();
    ASSERT_TRUE(w.level->activateFeature(pool, 0));
    ASSERT_EQ(pool->getProcessKind(), BuildingProcessFeature);
    ASSERT_TRUE(w.level->destroyBuilding(pool));
    GBuildingProcess* demolition = pool->getProcess();
    ASSERT_EQ(pool->getProcessKind(), BuildingProcessDemolition);
    ASSERT_FALSE(w.level->Completed);
    w.steps(3);
    EXPECT_EQ(pool->getProcessKind(), BuildingProcessDemolition);
    EXPECT_EQ(pool->getProcess(), demolition);
    // No build over it while it is pulled down.
    EXPECT_FALSE(w.level->buildBuilding(pool, w.type("Inn1")));
    EXPECT_EQ(pool->getProcess(), demolition);
}

// The level ends only when no owned lot is broken, dirty or in maintenance; lots of another
// owner never hold it back.
TEST(LevelOperations, OnlyOwnedLotsHoldBackTheEnd) {
    struct Case {
        const char* type;
        bool owned;
        s32 problem;
        s32 process;
        const char* hint;  // empty: the level ends
    };
    const Case cases[] = {
        {"Inn1", true, BuildingProblemNone, BuildingProcessNone, ""},
        {"Inn1", true, BuildingProblemBroken, BuildingProcessNone, "%GamePlay_CompleteBlocked2Hint%"},
        {"Inn1", true, BuildingProblemNone, BuildingProcessMaintenance,
         "%GamePlay_CompleteBlocked2Hint%"},
        {"Lawn", true, BuildingProblemDirty, BuildingProcessNone, "%GamePlay_CompleteBlocked3Hint%"},
        {"Lawn", true, BuildingProblemNone, BuildingProcessMaintenance,
         "%GamePlay_CompleteBlocked3Hint%"},
        {"Inn1", false, BuildingProblemBroken, BuildingProcessNone, ""},
        {"Inn1", false, BuildingProblemNone, BuildingProcessMaintenance, ""},
        {"Lawn", false, BuildingProblemDirty, BuildingProcessNone, ""},
    };
    for (const Case& c : cases) {
        LevelWorld world;
        world.addOperationTypes();
        // The one objective is met once the lot's state is set.
        world.objectives("<Objective Type=\"Money\" Value=\"2000\"/>");
        ASSERT_TRUE(world.loadLevel(LotWorld::lot("L", c.type, 200, 200, c.owned)));
        world.start();
        ASSERT_FALSE(world.level->Completed);
        GBuildingNode* lot = world.lotNamed("L");
        lot->setProblemState(c.problem);
        lot->setProcess(c.process, nullptr);
        world.level->Money = 5000.0f;
        world.level->recalculateEconomy();
        const std::string where = std::string(c.type) + (c.owned ? " owned" : " theirs") + " " +
                                  std::to_string(c.problem) + "/" + std::to_string(c.process);
        EXPECT_EQ(world.level->Completed && world.level->CompletionHint.empty(), *c.hint == 0)
            << where;
        EXPECT_EQ(std::string(world.level->CompletionHint.c_str()), c.hint) << where;
        lot->setProcess(BuildingProcessNone, nullptr);
    }
}

TEST_F(LevelOperationsTest, AnOfferPaysItsShownAmount) {
    startWith(LotWorld::lot("S", "Inn1", 100, 100, true));
    GBuildingNode* lot = w.lotNamed("S");
    w.configuration->Factors.OwnedBuildingPriceBonus = 10.0f;
    lot->setForSale(true);
    lot->showBuyOffer(true);
    const s32 amount = lot->getOfferAmount();
    ASSERT_GT(amount, 0);
    ASSERT_TRUE(w.level->acceptSellOffer(lot));
    EXPECT_EQ(w.level->Money, 5000.0f + static_cast<f32>(amount));
    EXPECT_FALSE(lot->isOwnedByThePlayer());
    EXPECT_FALSE(lot->isForSale());
    EXPECT_EQ(w.level->getHistory().back().action, LevelHistorySold);
    EXPECT_EQ(w.cues().back(), "Sold");
    // No offer, no sale.
    EXPECT_FALSE(w.level->acceptSellOffer(lot));
}

TEST_F(LevelOperationsTest, ALetterIsDrawnSeededAndAPressCollectsIt) {
    w.type("Hotel1")->Income = 1000.0f;
    startWith(LotWorld::lot("H", "Hotel1", 100, 100, true) +
              LotWorld::lot("G", "Garden", 400, 100, true));
    w.configuration->Factors.CanReceiveMoneyLetters = true;
    GBuildingNode* hotel = w.lotNamed("H");
    ASSERT_EQ(hotel->getIncome(), 1000.0f);
    auto request = makeEvent<GEventLetterRequest>(GEventLetterRequest::Range{50.0f, 50.0f},
                                                  GEventLetterRequest::Range{3000.0f, 4000.0f});
    CRandom::instance().seed(77);
    u32 z = 0, ww = 0;
    CRandom::instance().getLowGeneratorState(z, ww);
    EXPECT_TRUE(w.level->onEvent(request.get()));
    ASSERT_EQ(w.level->getLetters().size(), 1u);
    const GMoneyLetter letter = w.level->getLetters()[0];
    EXPECT_EQ(letter.amount, 50100);
    EXPECT_EQ(letter.lot, hotel);
    EXPECT_GE(letter.waitTime, 3000);
    EXPECT_LE(letter.waitTime, 4000);
    EXPECT_EQ(w.cues().back(), "MoneyLetter");
    EXPECT_EQ(LotWorld::runningState(letter.node.get()), "Appear");
    // One letter per lot at a time; the garden is no lodging.
    EXPECT_TRUE(w.level->onEvent(request.get()));
    EXPECT_EQ(w.level->getLetters().size(), 1u);

    // The press collects without selecting.
    const f32 money = w.level->Money;
    EXPECT_TRUE(w.level->onEvent(makeEvent<CEventNodePressed>(hotel).get()));
    EXPECT_EQ(w.level->Money, money + 50100.0f);
    EXPECT_TRUE(w.level->getLetters().empty());
    EXPECT_EQ(w.level->getSelectedBuilding(), nullptr);
    EXPECT_EQ(w.cues().back(), "ObjFound");
    EXPECT_EQ(LotWorld::runningState(letter.node.get()), "DisappearHit");
    EXPECT_EQ(w.events.count(GameEventBuildingSelected), 0u);
    // A lot whose letter just went waits before the next one.
    EXPECT_TRUE(w.level->onEvent(request.get()));
    EXPECT_TRUE(w.level->getLetters().empty());
    // The same seed draws the same letter again (the recalculation at the collection rebuilt
    // the factors: the letters are switched on again).
    w.configuration->Factors.CanReceiveMoneyLetters = true;
    hotel->setMsSinceMoneyLetter(5000);
    CRandom::instance().seed(77);
    CRandom::instance().setLowGeneratorState(z, ww);
    EXPECT_TRUE(w.level->onEvent(request.get()));
    ASSERT_EQ(w.level->getLetters().size(), 1u);
    EXPECT_EQ(w.level->getLetters()[0].amount, letter.amount);
    EXPECT_EQ(w.level->getLetters()[0].waitTime, letter.waitTime);
    EXPECT_TRUE(w.level->onEvent(makeEvent<CEventNodePressed>(hotel).get()));

    // A second press selects; a press on the ground drops the selection.
    EXPECT_TRUE(w.level->onEvent(makeEvent<CEventNodePressed>(hotel).get()));
    EXPECT_EQ(w.level->getSelectedBuilding(), hotel);
    EXPECT_EQ(w.events.count(GameEventBuildingSelected), 1u);
    EXPECT_FALSE(w.level->onEvent(makeEvent<CEventNodePressed>(w.level.get()).get()));
    EXPECT_EQ(w.level->getSelectedBuilding(), nullptr);
    EXPECT_EQ(w.level->getPreviousSelectedBuilding(), hotel);
    EXPECT_EQ(w.events.count(GameEventBuildingSelected), 2u);
}

// The panels answer the selection by reading the focused lot: when the report arrives, the lot
// just pressed has the focus already, whichever lot had it before.
TEST_F(LevelOperationsTest, APressFocusesTheLotBeforeTheSelectionIsReported) {
    startWith(LotWorld::lot("Own", "Inn1", 100, 100, true) +
              LotWorld::lot("Sale", "Inn1", 400, 100, false));
    struct FocusAtReport : CEventReceiver {
        bool onEvent(CEvent* event) override {
            if (event->getTypeId() == GameEventBuildingSelected) {
                GBuildingNode* focused = level->getFocusedBuilding();
                seen.push_back(focused ? std::string(focused->getNodeName().c_str()) : "-");
            }
            return false;
        }
        GGameLevelScene* level = nullptr;
        std::vector<std::string> seen;
    } focus;
    focus.level = w.level.get();
    w.screen->addPreReceiver(&focus);
    for (const char* name : {"Own", "Sale", "Own"})
        EXPECT_TRUE(w.level->onEvent(makeEvent<CEventNodePressed>(w.lotNamed(name)).get()));
    EXPECT_FALSE(w.level->onEvent(makeEvent<CEventNodePressed>(w.level.get()).get()));
    w.screen->removePreReceiver(&focus);
    EXPECT_EQ(focus.seen, (std::vector<std::string>{"Own", "Sale", "Own", "-"}));
}

TEST_F(LevelOperationsTest, RequestsMatchTheirListsAndDrawAmongTheCandidates) {
    startWith(LotWorld::lot("A", "Hotel1", 100, 100, false) +
              LotWorld::lot("B", "Hotel1", 300, 100, false) +
              LotWorld::lot("C", "Cafe", 500, 100, false) +
              LotWorld::lot("D", "Hotel1", 100, 400, true));
    auto sell = makeEvent<GEventSellRequest>();
    sell->BuildingTypes.push_back(CNameId("Hotel1"));
    // Candidates A and B (D is owned, C of another type): the seeded draw picks.
    CRandom::instance().seed(5);
    const u32 pick = CRandom::instance().next() % 2;
    CRandom::instance().seed(5);
    EXPECT_TRUE(w.level->onEvent(sell.get()));
    EXPECT_EQ(w.lotNamed(pick == 0 ? "A" : "B")->isForSale(), true);
    EXPECT_EQ(w.lotNamed(pick == 0 ? "B" : "A")->isForSale(), false);
    EXPECT_FALSE(w.lotNamed("C")->isForSale());
    // By place name only.
    auto byPlace = makeEvent<GEventSellRequest>();
    byPlace->PlaceNames.push_back(CNameId("C"));
    w.level->onEvent(byPlace.get());
    EXPECT_TRUE(w.lotNamed("C")->isForSale());
    // Nothing left to match: taken all the same.
    auto none = makeEvent<GEventSellRequest>();
    none->PlaceNames.push_back(CNameId("Z"));
    EXPECT_TRUE(w.level->onEvent(none.get()));
    EXPECT_TRUE(w.level->onEvent(makeEvent<GEventCafeRequest>().get()));
}

TEST_F(LevelOperationsTest, BreakdownsAndDirtWaitForTheMaintenanceGrace) {
    startWith(LotWorld::lot("H", "Hotel1", 100, 100, true) +
              LotWorld::lot("G", "Garden", 400, 100, true));
    GBuildingNode* hotel = w.lotNamed("H");
    GBuildingNode* garden = w.lotNamed("G");
    hotel->setMsSinceMaintenance(9999);
    garden->setMsSinceMaintenance(9999);
    w.level->onEvent(makeEvent<GEventBrokenRequest>().get());
    w.level->onEvent(makeEvent<GEventDirtyRequest>().get());
    EXPECT_EQ(hotel->getProblemState(), BuildingProblemNone);
    EXPECT_EQ(garden->getProblemState(), BuildingProblemNone);
    hotel->setMsSinceMaintenance(10000);
    garden->setMsSinceMaintenance(10000);
    w.level->onEvent(makeEvent<GEventBrokenRequest>().get());
    EXPECT_EQ(w.cues().back(), "Broken");
    w.level->onEvent(makeEvent<GEventDirtyRequest>().get());
    EXPECT_EQ(w.cues().back(), "Dirty");
    EXPECT_EQ(hotel->getProblemState(), BuildingProblemBroken);
    EXPECT_EQ(garden->getProblemState(), BuildingProblemDirty);
    EXPECT_EQ(w.level->Income, 0.0f);  // the broken hotel earns nothing
}

TEST_F(LevelOperationsTest, AParentSeesTheLotEventsButNeverTheRequests) {
    startWith(LotWorld::lot("H", "Hotel1", 100, 100, true));
    GBuildingNode* hotel = w.lotNamed("H");
    w.events.ids.clear();
    // As the processes and lots send them: the level first, then its parents.
    auto post = [&](CEvent* e) {
        if (!w.level->onEvent(e)) w.level->routeToParent(DispatchSelfThenParents, e);
    };
    post(makeEvent<GEventBuildingBuilt>(hotel, hotel->getCurrentType()).get());
    post(makeEvent<GEventBuildingIncome>(hotel, 10.0f).get());
    post(makeEvent<GEventResourcesReturned>(hotel, 1.0f, 1).get());
    post(makeEvent<GEventSellRequest>().get());
    post(makeEvent<GEventBrokenRequest>().get());
    post(makeEvent<GEventDirtyRequest>().get());
    post(makeEvent<GEventCafeRequest>().get());
    post(makeEvent<GEventLetterRequest>(GEventLetterRequest::Range{1.0f, 1.0f},
                                        GEventLetterRequest::Range{1.0f, 1.0f})
             .get());
    post(makeEvent<GEventWeatherRequest>(1, 1).get());
    post(makeEvent<GEventTutorialFlag>(0).get());
    post(makeEvent<GEventHasBuildingQuery>(array<CNameId>()).get());
    EXPECT_EQ(w.events.count(GameEventBuildingBuilt), 1u);
    EXPECT_EQ(w.events.count(GameEventBuildingIncome), 1u);
    EXPECT_EQ(w.events.count(GameEventResourcesReturned), 1u);
    for (u32 id = GameEventSellRequest; id <= GameEventWeatherRequest; ++id)
        EXPECT_EQ(w.events.count(id), 0u) << id;
}
