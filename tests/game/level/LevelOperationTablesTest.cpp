// The player's operations run through the level scene's own entry points, each against the level
// and the lot as they stood before it: what an abort gives back and what it keeps, and the
// refusal of every paying operation that finds one unit of its price missing.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/level/model/GLevelConfiguration.h"
#include "game/level/model/GLevelUpgrades.h"
#include "tests/game/level/LevelWorld.h"

using namespace oskel;
using namespace brasquel;
using namespace brasquel::test;

namespace {

using namespace brasquel::test::operations;

constexpr f32 StartMoney = 5000.0f;
constexpr f32 StartMaterials = 100.0f;
constexpr s32 StartWorkers = 10;

// A level with the lot "L" of the type given (and a laundry "S" that provides the custom
// service), started with the stock above.
void startLotLevel(LevelWorld& w, const char* type, bool owned) {
    w.addOperationTypes();
    w.configuration->InitMoney = StartMoney;
    w.configuration->InitMaterialsCount = StartMaterials;
    w.configuration->InitWorkersCount = StartWorkers;
    ASSERT_TRUE(w.loadLevel(LotWorld::lot("L", type, 200, 200, owned) +
                            LotWorld::lot("S", "Laundry", 500, 200, true)));
    w.start();
    w.level->recalculateEconomy();
}

}  // namespace

// Every operation a player can abort, run through the level scene and aborted at once or while
// its work runs: the lot's type and problem state and the level's stock right after the abort.
// Construction and upgrade keep the money and give back materials and workers; demolition gives
// back its workers and the building; repair, cleaning and restoring give back what they took and
// the problem they mended; a custom service takes no abort.
TEST(LevelOperationTables, AnAbortLeavesTheLotAndTheLevelAsItsRuleSays) {
    struct Case {
        const char* name;
        const char* type;  // of the lot before
        s32 problem;       // before
        const LevelOperation* operation;
        // Right after the abort:
        const char* typeAfter;
        s32 problemAfter;
        f32 money;
        s32 kind;  // the process kind left on the lot
    };
    const Case cases[] = {
        {"build", "BuildingPlace", BuildingProblemNone, &build, "BuildingPlace",
         BuildingProblemNone, StartMoney - 300.0f, BuildingProcessNone},
        {"upgrade", "Inn1", BuildingProblemNone, &upgrade, "Inn1", BuildingProblemNone,
         StartMoney - 600.0f, BuildingProcessNone},
        {"demolish", "Inn1", BuildingProblemNone, &destroy, "Inn1", BuildingProblemNone,
         StartMoney, BuildingProcessNone},
        {"repair", "Inn1", BuildingProblemBroken, &repair, "Inn1", BuildingProblemBroken,
         StartMoney, BuildingProcessNone},
        {"clean", "Lawn", BuildingProblemDirty, &clean, "Lawn", BuildingProblemDirty, StartMoney,
         BuildingProcessNone},
        {"restore", "Pool", BuildingProblemRuin, &restore, "Pool", BuildingProblemRuin,
         StartMoney, BuildingProcessNone},
        {"custom service", "Inn1", BuildingProblemServiceB, &serve, "Inn1", BuildingProblemNone,
         StartMoney, BuildingProcessMaintenance},
    };
    for (const Case& c : cases) {
        for (u32 workMs : {0u, 200u}) {
            const std::string label = std::string(c.name) + " aborted after " +
                                      std::to_string(workMs) + " ms";
            LevelWorld w;
            startLotLevel(w, c.type, true);
            GBuildingNode* lot = w.lotNamed("L");
            lot->setProblemState(c.problem);
            w.level->recalculateEconomy();
            const size_t history = w.level->getHistory().size();
            ASSERT_TRUE((*c.operation)(*w.level, lot)) << label;
            ASSERT_NE(lot->getProcessKind(), BuildingProcessNone) << label;
            w.run(workMs);
            lot->abortProcess();
            EXPECT_EQ(lot->getCurrentType()->Name, CNameId(c.typeAfter)) << label;
            EXPECT_EQ(lot->getTemplateName(), id(c.typeAfter)) << label;
            EXPECT_EQ(lot->getProblemState(), c.problemAfter) << label;
            EXPECT_EQ(lot->getProcessKind(), c.kind) << label;
            EXPECT_EQ(w.level->Money, c.money) << label;
            EXPECT_EQ(w.level->Materials, StartMaterials) << label;
            EXPECT_EQ(w.level->Workers, StartWorkers) << label;
            // The ended process gives nothing twice and records nothing.
            w.run(200);
            EXPECT_EQ(lot->getCurrentType()->Name, CNameId(c.typeAfter)) << label;
            EXPECT_EQ(lot->getProblemState(), c.problemAfter) << label;
            EXPECT_EQ(w.level->Materials, StartMaterials) << label;
            EXPECT_EQ(w.level->Workers, StartWorkers) << label;
            EXPECT_EQ(w.level->getHistory().size(), history) << label;
            if (c.kind == BuildingProcessNone) {
                EXPECT_TRUE(lot->isOwnedByThePlayer()) << label;
            }
        }
    }
}

// Every operation that pays, at the level scene's own entry point: with exactly its price it is
// carried out and takes it; with one unit of money, materials or workers short it is refused and
// nothing changes, whatever the button in front of it checked.
TEST(LevelOperationTables, APayingOperationOneUnitShortIsRefusedAndTakesNothing) {
    enum Stock { Money, Materials, Workers };
    struct Case {
        const char* name;
        const char* type;  // of the lot
        bool owned;
        Stock short_;      // what is one unit short
        f32 price;         // of that stock
        std::function<bool(LevelWorld&)> operation;
    };
    auto onLot = [](const LevelOperation& op) {
        return [&op](LevelWorld& w) { return op(*w.level, w.lotNamed("L")); };
    };
    auto buyLot = [](LevelWorld& w) { return w.level->buyBuilding(w.lotNamed("L")); };
    auto materials = [](LevelWorld& w) {
        auto offer = makeRef<GLevelOffer>(20.0f, 120.0f, 5000.0f);
        return w.level->buyMaterials(offer.get());
    };
    auto workers = [](LevelWorld& w) {
        auto offer = makeRef<GLevelOffer>(3.0f, 80.0f, 5000.0f);
        return w.level->trainWorkers(offer.get());
    };
    auto feature = [](LevelWorld& w) { return w.level->activateFeature(w.lotNamed("L"), 0); };
    const Case cases[] = {
        {"build", "BuildingPlace", true, Money, 300.0f, onLot(build)},
        {"build", "BuildingPlace", true, Materials, 20.0f, onLot(build)},
        {"build", "BuildingPlace", true, Workers, 2.0f, onLot(build)},
        {"upgrade", "Inn1", true, Money, 600.0f, onLot(upgrade)},
        {"upgrade", "Inn1", true, Materials, 30.0f, onLot(upgrade)},
        {"upgrade", "Inn1", true, Workers, 3.0f, onLot(upgrade)},
        {"buy a lot", "Inn1", false, Money, 0.0f, buyLot},  // the lot's price, read below
        {"buy materials", "Inn1", true, Money, 120.0f, materials},
        {"train workers", "Inn1", true, Money, 80.0f, workers},
        {"feature", "Pool", true, Money, 150.0f, feature},
    };
    for (const Case& c : cases) {
        for (bool oneShort : {false, true}) {
            const char* stocks[] = {"money", "materials", "workers"};
            const std::string label = std::string(c.name) + (oneShort ? " one short of " : " with ") +
                                      stocks[c.short_];
            LevelWorld w;
            startLotLevel(w, c.type, c.owned);
            GBuildingNode* lot = w.lotNamed("L");
            auto none = makeRef<GLevelUpgrades>();
            w.level->setUpgradeEffects(none.get());
            lot->setProblemState(BuildingProblemNone);
            const f32 price = c.price > 0.0f ? c.price : lot->getPrice();
            ASSERT_GT(price, 1.0f) << label;
            const f32 have = price - (oneShort ? 1.0f : 0.0f);
            if (c.short_ == Money) w.level->Money = have;
            if (c.short_ == Materials) w.level->Materials = have;
            if (c.short_ == Workers) w.level->Workers = static_cast<s32>(have);
            const f32 money = w.level->Money, materialsBefore = w.level->Materials;
            const s32 workersBefore = w.level->Workers;
            const s32 type = lot->getCurrentType()->Name.getId();
            const size_t history = w.level->getHistory().size();
            const s32 featureBefore = lot->getFeatureState(0);
            EXPECT_EQ(c.operation(w), !oneShort) << label;
            const f32 left = c.short_ == Money       ? w.level->Money
                             : c.short_ == Materials ? w.level->Materials
                                                     : static_cast<f32>(w.level->Workers);
            if (oneShort) {
                EXPECT_EQ(w.level->Money, money) << label;
                EXPECT_EQ(w.level->Materials, materialsBefore) << label;
                EXPECT_EQ(w.level->Workers, workersBefore) << label;
                EXPECT_EQ(lot->getCurrentType()->Name.getId(), type) << label;
                EXPECT_EQ(lot->getProcessKind(), BuildingProcessNone) << label;
                EXPECT_EQ(lot->isOwnedByThePlayer(), c.owned) << label;
                EXPECT_EQ(lot->getFeatureState(0), featureBefore) << label;
                EXPECT_FALSE(w.level->isMaterialsDeliveryInProgress()) << label;
                EXPECT_FALSE(w.level->isWorkersDeliveryInProgress()) << label;
                EXPECT_EQ(w.level->getHistory().size(), history) << label;
            } else {
                EXPECT_EQ(left, 0.0f) << label;  // exactly the price was taken
            }
        }
    }
}
