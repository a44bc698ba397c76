// The objectives measured against a running level: when each kind is met and the progress text
// it shows.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/StringUtils.h"
#include "game/config/GMoneyText.h"
#include "game/level/model/GLevelConfiguration.h"
#include "tests/game/level/LevelWorld.h"

using namespace oskel;
using namespace brasquel;
using namespace brasquel::test;

namespace {

class ObjectiveEvaluationTest : public ::testing::Test {
protected:
    // The level with the lots and the one objective given.
    GLevelObjective* objective(const std::string& lots, const std::string& xml) {
        // Returns null when the lots fail to load or the XML yields anything but exactly one
        // objective, so every caller asserts on the result before using it.
        w.objectives(xml);
        if (!w.loadLevel(lots)) return nullptr;
        w.start();
        // Recomputes the economy before the first check, so the income and guest figures the
        // objectives read reflect the loaded lots.
        w.level->recalculateEconomy();
        return w.configuration->Objectives->size() == 1 ? w.configuration->Objectives->get(0)
                                                        : nullptr;
    }
    std::string progress(GLevelObjective* o) const {
        // The wide progress text, such as "3/5", is converted to UTF-8 so it can be compared with
        // narrow literals.
        return toUtf8(o->getProgressText(*w.level, nullptr).c_str()).c_str();
    }
    LevelWorld w;
};

}  // namespace

// The Workers objective reads the level's running total of workers, not the number currently idle.
TEST_F(ObjectiveEvaluationTest, WorkersCountEveryWorkerEverHad) {
    w.configuration->InitWorkersCount = 3;
    // The level starts with three of the five workers the objective asks for.
    GLevelObjective* o = objective(LotWorld::lot("A", "Empty", 100, 100, true),
                                   "<Objective Type=\"Workers\" Value=\"5\"/>");
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->isCompleted(*w.level));
    EXPECT_EQ(progress(o), "3/5");
    auto offer = makeRef<GLevelOffer>(2.0f, 10.0f, 100.0f);
    ASSERT_TRUE(w.level->trainWorkers(offer.get()));
    // The total of 5 asserted after six steps shows that this training offer adds two workers to
    // the initial three.
    w.steps(6);
    EXPECT_EQ(w.level->WorkersTotal, 5);
    // With no worker idle the goal is still met, which proves the idle count plays no part.
    w.level->Workers = 0;  // all of them busy
    EXPECT_TRUE(o->isCompleted(*w.level));
    EXPECT_EQ(progress(o), "5/5");
}

TEST_F(ObjectiveEvaluationTest, IncomeAndMoneyCompareWithTheirOwnValue) {
    // Income is set to exactly the goal, so the objective is met at equality.
    w.type("Hotel1")->Income = 1000.0f;
    GLevelObjective* o = objective(LotWorld::lot("H", "Hotel1", 100, 100, true),
                                   "<Objective Type=\"Income\" Value=\"1000\"/>");
    ASSERT_TRUE(o);
    // Money is zeroed so the Income objective cannot be met by cash held.
    w.level->Money = 0.0f;
    EXPECT_TRUE(o->isCompleted(*w.level));
    EXPECT_EQ(progress(o), "1,000/1,000");
    // A broken hotel yields nothing once the economy is recalculated, so the income shown drops to
    // 0.
    w.lotNamed("H")->setProblemState(BuildingProblemBroken);
    w.level->recalculateEconomy();
    EXPECT_FALSE(o->isCompleted(*w.level));
    EXPECT_EQ(progress(o), "0/1,000");

    // A standalone money objective, not taken from the configuration, evaluated directly against
    // the level.
    GLevelObjectiveMoney money;
    money.Value = 1500.0f;
    // The money held reads as the top bar shows it, the fraction cut off: one short of the
    // goal is not written as the goal ("$1,601,413" beside the bar's "$1,601,412").
    w.level->Money = 1499.5f;
    // 1499.5 is cut to 1499, which is below 1500, so the goal is not met even though the value
    // rounds up to it.
    EXPECT_FALSE(money.isCompleted(*w.level));
    EXPECT_EQ(toUtf8(money.getProgressText(*w.level, nullptr).c_str()), "1,499/1,500");
    EXPECT_EQ(heldMoney(w.level->Money), 1499);
    // Floats at this size step by 0.125, so 1601412.875 is held exactly and its fraction is
    // dropped to 1,601,412.
    w.level->Money = 1601412.875f;
    EXPECT_EQ(toUtf8(money.getProgressText(*w.level, nullptr).c_str()), "1,601,412/1,500");
    w.level->Money = 1500.0f;
    EXPECT_TRUE(money.isCompleted(*w.level));
}

// Both hotels together give at least 30 guests; once J is on sale only H's 10 remain.
TEST_F(ObjectiveEvaluationTest, GuestsOfTheWorkingLots) {
    GLevelObjective* o = objective(LotWorld::lot("H", "Hotel1", 100, 100, true) +
                                       LotWorld::lot("J", "Hotel3", 400, 100, true),
                                   "<Objective Type=\"GuestsCount\" Value=\"30\"/>");
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->isCompleted(*w.level));
    w.lotNamed("J")->setForSale(true);
    w.level->recalculateEconomy();
    EXPECT_FALSE(o->isCompleted(*w.level));
    EXPECT_EQ(progress(o), "10/30");
}

TEST_F(ObjectiveEvaluationTest, EachTypeCountsUpToItsValue) {
    GLevelObjective* o = objective(
        LotWorld::lot("A", "Hotel1", 100, 100, true) + LotWorld::lot("B", "Hotel1", 300, 100) +
            LotWorld::lot("C", "Hotel1", 500, 100, true) + LotWorld::lot("D", "Cafe", 100, 400),
        "<Objective Type=\"HaveEachTypeBuildingsCount\" BuildingTypes=\"Hotel1;Cafe\" "
        "Value=\"2\"/>");
    ASSERT_TRUE(o);
    // Each listed type counts up to its Value of 2. Three hotels are capped at 2 and the one cafe
    // adds 1, giving 3 of 4.
    EXPECT_EQ(progress(o), "3/4");
    EXPECT_FALSE(o->isCompleted(*w.level));
    // With MustOwn only the healthy owned lots count.
    auto* each = static_cast<GLevelObjectiveHaveEachTypeBuildingsCount*>(o);
    each->MustOwn = true;
    // With MustOwn only the owned hotels A and C count, and cafe D is not owned, so 2 of 4.
    EXPECT_EQ(progress(o), "2/4");
    // An empty list is met from the start.
    each->BuildingTypes.clear();
    EXPECT_TRUE(o->isCompleted(*w.level));
    EXPECT_EQ(progress(o), "0/0");
}

// Each step below narrows the same objective by mutating its fields in place and reading the
// progress again.
TEST_F(ObjectiveEvaluationTest, TypedCountWithAndWithoutOwnership) {
    GLevelObjective* o = objective(
        LotWorld::lot("A", "Hotel1", 100, 100, true) + LotWorld::lot("B", "Hotel1", 300, 100) +
            LotWorld::lot("C", "Empty", 500, 100, true),
        "<Objective Type=\"HaveTypedBuildingsCount\" Value=\"2\"/>");
    ASSERT_TRUE(o);
    // MustOwn absent: the lot of somebody else counts; the empty place never does.
    EXPECT_EQ(progress(o), "2/2");
    EXPECT_TRUE(o->isCompleted(*w.level));
    auto* typed = static_cast<GLevelObjectiveHaveTypedBuildingsCount*>(o);
    typed->MustOwn = true;
    // Only A is owned.
    EXPECT_EQ(progress(o), "1/2");
    typed->MustOwn = false;
    typed->PlaceNames.push_back(CNameId("B"));
    // PlaceNames limits the count to lot B.
    EXPECT_EQ(progress(o), "1/2");
    // A lot under construction counts as the type it had; one pulled down as none.
    typed->PlaceNames.clear();
    typed->BuildingTypes.push_back(CNameId("Hotel1"));
    w.lotNamed("A")->setProcess(BuildingProcessDemolition, nullptr);
    // A under demolition counts as no type, so only B remains.
    EXPECT_EQ(progress(o), "1/2");
    // The process is reset after the check so the lot is not left under demolition.
    w.lotNamed("A")->setProcess(BuildingProcessNone, nullptr);
}

// With MustOwn a lot counts only while it is healthy: owned, not on sale, under no maintenance
// and without a problem. Each condition on its own holds the lot back, in both kinds.
TEST(ObjectiveEvaluation, MustOwnCountsOnlyHealthyLots) {
    // Each row gives one lot state and whether the one-hotel objective is met in it.
    struct Case {
        const char* name;
        bool owned;
        bool forSale;
        s32 process;
        s32 problem;
        bool counts;
    };
    const Case cases[] = {
        {"healthy", true, false, BuildingProcessNone, BuildingProblemNone, true},
        {"another owner's", false, false, BuildingProcessNone, BuildingProblemNone, false},
        {"on sale", true, true, BuildingProcessNone, BuildingProblemNone, false},
        {"under maintenance", true, false, BuildingProcessMaintenance, BuildingProblemNone, false},
        {"broken", true, false, BuildingProcessNone, BuildingProblemBroken, false},
        {"dirty", true, false, BuildingProcessNone, BuildingProblemDirty, false},
        {"a ruin", true, false, BuildingProcessNone, BuildingProblemRuin, false},
        {"wanting a service", true, false, BuildingProcessNone, BuildingProblemServiceB, false},
        {"serving", true, false, BuildingProcessTimedService, BuildingProblemNone, true},
    };
    // The same rows run for both objective kinds, each on a fresh LevelWorld so no lot state
    // carries over between cases.
    for (const char* kind : {"HaveTypedBuildingsCount", "HaveEachTypeBuildingsCount"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind) + ", " + c.name);
            LevelWorld world;
            world.objectives(std::string("<Objective Type=\"") + kind +
                             "\" BuildingTypes=\"Hotel1\" Value=\"1\" MustOwn=\"true\"/>");
            ASSERT_TRUE(world.loadLevel(LotWorld::lot("A", "Hotel1", 100, 100, c.owned)));
            world.start();
            ASSERT_EQ(world.configuration->Objectives->size(), 1u);
            GLevelObjective* o = world.configuration->Objectives->get(0);
            GBuildingNode* lot = world.lotNamed("A");
            if (c.forSale) lot->setForSale(true);
            // The sale flag, process and problem are applied after start, each case changing one
            // of them from the healthy row.
            lot->setProcess(c.process, nullptr);
            lot->setProblemState(c.problem);
            EXPECT_EQ(o->isCompleted(*world.level), c.counts);
            // The process is cleared before the world is destroyed, as in the other tests.
            lot->setProcess(BuildingProcessNone, nullptr);
        }
    }
}

// Action 3 counts sales; the objective needs two sales of a Hotel1 lot.
TEST_F(ObjectiveEvaluationTest, HistoryCountsEverySale) {
    GLevelObjective* o = objective(
        LotWorld::lot("S", "Hotel1", 100, 100, true),
        "<Objective Type=\"TypedHistoryActionsCount\" Action=\"3\" Value=\"2\" "
        "BuildingTypes=\"Hotel1\"/>");
    ASSERT_TRUE(o);
    GBuildingNode* lot = w.lotNamed("S");
    // Enough money to buy the lot back after each sale, so the same lot can be sold twice.
    w.level->Money = 100000.0f;
    for (int sale = 0; sale < 2; ++sale) {
        // The check comes before each sale, so the objective is unmet after none and after one
        // sale.
        EXPECT_FALSE(o->isCompleted(*w.level));
        lot->setForSale(true);
        lot->showBuyOffer(true);
        ASSERT_TRUE(w.level->acceptSellOffer(lot)) << sale;
        ASSERT_TRUE(w.level->buyBuilding(lot)) << sale;
    }
    EXPECT_EQ(progress(o), "2/2");
    EXPECT_TRUE(o->isCompleted(*w.level));
}

// Once both features have been running at the same time the objective stays met, even after the
// features stop.
TEST_F(ObjectiveEvaluationTest, ConcurrentFeaturesLatchUntilReset) {
    GLevelObjective* o = objective(
        LotWorld::lot("C", "Cafe", 100, 100, true) + LotWorld::lot("R", "REAgency", 400, 100, true),
        "<Objective Type=\"HaveConcurrentFeatures\" BuildingTypes=\"Cafe;REAgency;Shop\" "
        "FeatureIndices=\"0;1\"/>");
    ASSERT_TRUE(o);
    auto* concurrent = static_cast<GLevelObjectiveHaveConcurrentFeatures*>(o);
    // Only two of the three types have a feature index, so the objective keeps two pairs.
    ASSERT_EQ(concurrent->BuildingTypes.size(), 2u);  // the third type has no index
    EXPECT_EQ(progress(o), "0/2");
    w.lotNamed("C")->startFeature(0);
    EXPECT_EQ(progress(o), "1/2");
    EXPECT_FALSE(o->isCompleted(*w.level));
    w.lotNamed("R")->startFeature(1);
    EXPECT_TRUE(o->isCompleted(*w.level));
    // The features run out: still met.
    w.lotNamed("C")->advanceFeatures(20000);
    w.lotNamed("R")->advanceFeatures(20000);
    EXPECT_EQ(progress(o), "0/2");
    EXPECT_TRUE(o->isCompleted(*w.level));
    // Until the configuration is handed to a level again.
    w.level->setLevelConfiguration(w.configuration.get());
    EXPECT_FALSE(o->isCompleted(*w.level));
}
