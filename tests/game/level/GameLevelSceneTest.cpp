// The level scene's frame: loading its lots and their area, the set-up calls, and the queries
// the play screen asks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level/IGameLevelInfo.h"
#include "tests/game/level/LotWorld.h"

using namespace oskel;
using namespace brasquel;
using namespace brasquel::test;

namespace {

// Each test gets a fresh LotWorld, so the level, configuration and catalogue one test builds or
// changes never reach the next.
class LevelSceneTest : public ::testing::Test {
protected:
    // Holds the loaded level, its configuration, the buildings catalogue and the play screen,
    // which the tests reach as w.level, w.configuration, w.catalogue and w.screen.
    LotWorld w;
};

}  // namespace

// A scene built straight from a creation context and never loaded shows the defaults: the whole
// 1024 x 768 screen as its lots area, no delivery running, and rating level 0 while no
// configuration is set.
TEST_F(LevelSceneTest, ClassIdentity) {
    GGameLevelScene scene{CCreationContext()};
    EXPECT_EQ(scene.getClassName(), stringw(L"GGameLevelScene"));
    EXPECT_EQ(scene.getThisClassName(), stringw(L"GGameLevelScene"));
    EXPECT_EQ(scene.getTypeId(), GameNodeTypeGameLevelScene);
    // The scene must report every kind up its chain, from its own game type down to the base node,
    // because code elsewhere checks the kind before it casts.
    for (s32 kind : {s32(GameNodeTypeGameLevelScene), s32(NodeTypeScene), s32(NodeTypeControl),
                     s32(NodeTypeBase)})
        EXPECT_TRUE(scene.isKindOf(kind)) << kind;
    EXPECT_EQ(scene.getUpdatePeriod(), GGameLevelScene::StepPeriodMs);
    EXPECT_EQ(scene.getLotsArea(), GGameLevelScene::Rect(0, 0, 1024, 768));
    // The test only requires a value below zero, so any negative start passes.
    EXPECT_LT(scene.MaterialsDeliveryRemaining, 0.0f);
    EXPECT_FALSE(scene.isMaterialsDeliveryInProgress());
    EXPECT_FALSE(scene.isWorkersDeliveryInProgress());
    EXPECT_EQ(scene.getRatingLevel(), 0);  // no configuration
}

// Loading walks the Buildings children in file order, keeps only lot nodes and widens the lots
// area around them.
TEST_F(LevelSceneTest, LoadingCollectsTheLotsAndTheirArea) {
    // The plain BaseNode between the two lots must be skipped. B must still be the second entry,
    // not a third entry and not left out.
    GGameLevelScene* level =
        w.loadLevel(LotWorld::lot("A", "Hotel1", 100, 200) +
                    "<SceneNode Type=\"BaseNode\"><Properties><string "
                    "Name=\"Name\" Value=\"NotALot\"/></Properties></SceneNode>" +
                    LotWorld::lot("B", "Cafe", 700, 500));
    ASSERT_TRUE(level);
    ASSERT_EQ(level->getBuildings().size(), 2u);
    EXPECT_EQ(level->getBuildings()[0]->getNameId(), id("A"));
    EXPECT_EQ(level->getBuildings()[1]->getNameId(), id("B"));
    // From (512, 389) out to each lot and 135 x 60 beyond it, then 30 above and below.
    EXPECT_EQ(level->getLotsArea(), GGameLevelScene::Rect(100, 170, 835, 590));
    // Loading must also find the cargo node by its name id.
    ASSERT_TRUE(level->getCargosNode());
    EXPECT_EQ(level->getCargosNode()->getNameId(), id("CargosNode"));
    // The Pedestrians child is looked up by name with a second argument of 1, and it must come out
    // of loading hidden.
    BaseNode* pedestrians = level->findChildByName("Pedestrians", 1);
    ASSERT_TRUE(pedestrians);
    EXPECT_FALSE(pedestrians->isVisible());

    // Without "Buildings" the level runs without lots.
    GGameLevelScene bare{CCreationContext()};
    // onLoaded also runs on a scene with no lots. The area collapses to the point (512, 389) and
    // grows only 30 above and below, which gives (512, 359, 512, 419).
    bare.onLoaded();
    EXPECT_TRUE(bare.getBuildings().empty());
    EXPECT_EQ(bare.getLotsArea(), GGameLevelScene::Rect(512, 359, 512, 419));
}

// A lot placed where no level's world reaches (a position beyond the int range) stands at the
// origin instead, with a warning naming the scene file and the lot; the area counts it there.
TEST_F(LevelSceneTest, ALotBeyondTheWorldStandsAtTheOriginWithAWarning) {
    // Captures log lines while the test runs, so the out-of-range warnings can be read back
    // afterwards.
    oskel::test::LogCapture log;
    GGameLevelScene* level = w.loadLevel(LotWorld::lot("Far", "Hotel1", 1.0e30f, -1.0e30f) +
                                         LotWorld::lot("Near", "Cafe", 700, 500));
    ASSERT_TRUE(level);
    ASSERT_EQ(level->getBuildings().size(), 2u);
    // Far's whole position falls back to the origin, while Near keeps (700, 500).
    EXPECT_EQ(level->getBuildings()[0]->getPosition(), vector3df(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(level->getBuildings()[1]->getPosition(), vector3df(700.0f, 500.0f, 0.0f));
    // With Far counted at (0, 0), left is min(512, 0, 700) = 0 and top is min(389, 0, 500) - 30 =
    // -30. Right is 700 + 135 = 835 and bottom is 500 + 60 + 30 = 590.
    EXPECT_EQ(level->getLotsArea(), GGameLevelScene::Rect(0, -30, 835, 590));
    std::vector<std::string> hints;
    // Only lines with exactly this warning text are kept, so other log output cannot change the
    // count of two.
    for (const auto& line : log.lines())
        if (line.text == "Value out of range, the default is kept") hints.push_back(line.hint);
    ASSERT_EQ(hints.size(), 2u);
    // rfind with a start of 0 is a prefix test. 1.00000002e+30 is 1.0e30f printed at nine
    // significant digits, because a float cannot hold 1e30 exactly.
    EXPECT_EQ(hints[0].rfind("Level.oscn: Far Position 1.00000002e+30 (0 taken)", 0), 0u)
        << hints[0];
}

// The test hands over the catalogue before the configuration. The configuration then gives its
// start values to the level and ties every lot to the level and the configuration.
TEST_F(LevelSceneTest, TheConfigurationSetsTheStartAndGivesEveryLotItsType) {
    ASSERT_TRUE(w.loadLevel(LotWorld::lot("A", "Hotel1", 100, 200, true) +
                            LotWorld::lot("B", "Missing", 300, 200) +
                            LotWorld::lot("C", "Cafe", 500, 200)));
    // These values are set before setLevelConfiguration, so the level fields checked below can
    // only have come from the configuration.
    w.configuration->InitMoney = 2500.0f;
    w.configuration->InitRating = 120.0f;
    w.configuration->InitMaterialsCount = 40.0f;
    w.configuration->InitWorkersCount = 3;
    // The capture starts after loading, so only lines from the two set-up calls are counted.
    oskel::test::LogCapture logs;
    w.level->setBuildingsConfiguration(w.catalogue.get());
    w.level->setLevelConfiguration(w.configuration.get());
    EXPECT_FLOAT_EQ(w.level->Money, 2500.0f);
    EXPECT_FLOAT_EQ(w.level->Rating, 120.0f);
    EXPECT_FLOAT_EQ(w.level->Materials, 40.0f);
    EXPECT_EQ(w.level->Workers, 3);
    // WorkersTotal starts equal to Workers, since both come from the same InitWorkersCount.
    EXPECT_EQ(w.level->WorkersTotal, 3);
    EXPECT_EQ(w.level->getLevelConfiguration(), w.configuration.get());
    // Every lot is still tied to the level and the configuration, including B, whose template is
    // unknown.
    for (const char* name : {"A", "B", "C"}) {
        EXPECT_EQ(w.lotNamed(name)->getLevelScene(), w.level.get()) << name;
        EXPECT_EQ(w.lotNamed(name)->getLevelConfiguration(), w.configuration.get()) << name;
    }
    EXPECT_EQ(w.lotNamed("A")->getCurrentType()->Name, CNameId("Hotel1"));
    EXPECT_EQ(w.lotNamed("C")->getCurrentType()->Name, CNameId("Cafe"));
    // The lot whose template names no type keeps none, with one error line.
    EXPECT_EQ(w.lotNamed("B")->getCurrentType()->Name.getId(), -1);
    // Exactly one line appears, at error level, and its hint names the missing template. So A and
    // C log nothing.
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_EQ(logs.lines()[0].level, LogError);
    EXPECT_NE(logs.lines()[0].hint.find("Missing"), std::string::npos);

    // None lets the configuration go and changes nothing else.
    w.level->setLevelConfiguration(nullptr);
    EXPECT_EQ(w.level->getLevelConfiguration(), nullptr);
    EXPECT_FLOAT_EQ(w.level->Money, 2500.0f);
}

// Cloning with two null arguments yields a new node, which the test wraps in a CRefPtr. The copy
// points at the same configuration object, but its lots are new nodes, not the originals.
TEST_F(LevelSceneTest, ACopySharesTheConfiguration) {
    ASSERT_TRUE(w.loadLevel(LotWorld::lot("A", "Hotel1", 100, 200, true)));
    w.level->setLevelConfiguration(w.configuration.get());
    CRefPtr<BaseNode> copy = CRefPtr<BaseNode>::fromRaw(w.level->clone(nullptr, nullptr));
    // The kind is checked before the static_cast, so the cast never runs on a node of another
    // type.
    ASSERT_TRUE(copy && copy->isKindOf(GameNodeTypeGameLevelScene));
    auto* level = static_cast<GGameLevelScene*>(copy.get());
    EXPECT_EQ(level->getLevelConfiguration(), w.configuration.get());
    EXPECT_EQ(level->getBuildings().size(), 1u);  // its own copies of the lots
    EXPECT_NE(level->getBuildings()[0].get(), w.lotNamed("A"));
}

// Owned is loaded with true and Free without it. Blank names a template the catalogue does not
// hold.
TEST_F(LevelSceneTest, AffordingAndBuying) {
    ASSERT_TRUE(w.loadLevel(LotWorld::lot("Owned", "Hotel1", 100, 200, true) +
                            LotWorld::lot("Free", "Hotel1", 300, 200) +
                            LotWorld::lot("Blank", "Missing", 500, 200)));
    w.start();
    GGameLevelScene* level = w.level.get();
    GBuildingConfig* hotel = w.type("Hotel1");
    // A null type is never affordable, whatever the level holds.
    EXPECT_FALSE(level->canAffordBuilding(nullptr));
    level->Money = 500.0f;
    level->Materials = 10.0f;
    level->Workers = 1;
    // With 500 money, 10 materials and 1 worker, Hotel1 is affordable. Dropping to 0 workers or to
    // 499 money makes it fail, so neither the 500 nor the 1 can be lowered.
    EXPECT_TRUE(level->canAffordBuilding(hotel));
    level->Workers = 0;
    EXPECT_FALSE(level->canAffordBuilding(hotel));
    level->Workers = 1;
    level->Money = 499.0f;
    EXPECT_FALSE(level->canAffordBuilding(hotel));

    GBuildingNode* free = w.lotNamed("Free");
    level->Money = 1000.0f;
    // None of these can be bought, even with 1000 money: a null lot, the lot loaded with true, and
    // the lot without a type.
    EXPECT_FALSE(level->canBuyBuilding(nullptr));
    EXPECT_FALSE(level->canBuyBuilding(w.lotNamed("Owned")));
    EXPECT_FALSE(level->canBuyBuilding(w.lotNamed("Blank")));
    EXPECT_FALSE(level->canBuyBuilding(free));  // not on sale
    // A bonus of 1 lets a lot that is not on sale be bought. With the bonus back at 0, only
    // putting the lot on sale makes it buyable again.
    w.configuration->Factors.BuyNotForSaleBuildingPriceBonus = 1.0f;
    EXPECT_TRUE(level->canBuyBuilding(free));
    w.configuration->Factors.BuyNotForSaleBuildingPriceBonus = 0.0f;
    free->setForSale(true);
    EXPECT_TRUE(level->canBuyBuilding(free));
    // At 99 money the lot on sale is out of reach, although 1000 was enough.
    level->Money = 99.0f;
    EXPECT_FALSE(level->canBuyBuilding(free));
}

// The expected levels fit the thresholds read as steps added one after another, with the last step
// repeating past the end. {0, 10, 20, 30} puts levels at 0, 10, 30 and 60, so 35 gives 2 and 75
// gives 3. {0, 50} gives 1e9 / 50 = 20000000. A last step of 0 stops at its index, so {0, 10, 0}
// gives 2 and {0, 0} gives 1.
TEST_F(LevelSceneTest, RatingLevels) {
    ASSERT_TRUE(w.loadLevel(LotWorld::lot("A", "Hotel1", 100, 200, true)));
    w.level->setLevelConfiguration(w.configuration.get());
    struct Case {
        f32 rating;
        std::vector<s32> thresholds;
        s32 level;
    } cases[] = {
        {120.0f, {0, 50}, 2},        {-1.0f, {0, 50}, -1},        {0.0f, {0, 50}, 0},
        {49.9f, {0, 50}, 0},         {50.0f, {0, 50}, 1},         {100.0f, {0, 50}, 2},
        {35.0f, {0, 10, 20, 30}, 2}, {75.0f, {0, 10, 20, 30}, 3}, {1e9f, {0, 50}, 20000000},
        {1e9f, {0, 10, 0}, 2},       {5.0f, {0, 0}, 1},           {10.0f, {}, 1},
    };
    // Other edge cases in the table: a rating below the first threshold gives -1, and an empty
    // list gives 1. The list is rebuilt on each pass, so no case inherits the thresholds of the
    // one before.
    for (const Case& c : cases) {
        w.configuration->RatingThresholds.clear();
        for (s32 t : c.thresholds) w.configuration->RatingThresholds.push_back(t);
        w.level->Rating = c.rating;
        EXPECT_EQ(w.level->getRatingLevel(), c.level) << c.rating;
    }
}

// Only the two lots loaded with true count as Hotel1. B, loaded with false, is not among them.
TEST_F(LevelSceneTest, CountingLotsOfATypeIncludesDemolitions) {
    ASSERT_TRUE(w.loadLevel(LotWorld::lot("A", "Hotel1", 100, 200, true) +
                            LotWorld::lot("B", "Hotel1", 300, 200, false) +
                            LotWorld::lot("C", "Hotel1", 500, 200, true)));
    w.start();
    EXPECT_EQ(w.level->countBuildingsOfType(id("Hotel1")), 2);
    GBuildingNode* c = w.lotNamed("C");
    // While its demolition runs, C counts under both its old type Hotel1 and its new type Empty.
    // Once the process is set back to none, only the new type counts.
    c->setType(w.type("Empty"), false);
    c->setProcess(BuildingProcessDemolition, nullptr);
    EXPECT_EQ(w.level->countBuildingsOfType(id("Hotel1")), 2);
    EXPECT_EQ(w.level->countBuildingsOfType(id("Empty")), 1);
    c->setProcess(BuildingProcessNone, nullptr);
    EXPECT_EQ(w.level->countBuildingsOfType(id("Hotel1")), 1);
}

// The level reports whichever lot has focus, and null when no lot has it.
TEST_F(LevelSceneTest, TheFocusedBuildingIsTheFocusedLot) {
    ASSERT_TRUE(w.loadLevel(LotWorld::lot("A", "Hotel1", 100, 200, true) +
                            LotWorld::lot("B", "Hotel1", 300, 200, true)));
    w.start();
    EXPECT_EQ(w.level->getFocusedBuilding(), nullptr);
    w.lotNamed("B")->setFocused(true);
    EXPECT_EQ(w.level->getFocusedBuilding(), w.lotNamed("B"));
    w.lotNamed("B")->setFocused(false);
    EXPECT_EQ(w.level->getFocusedBuilding(), nullptr);
}

// Feature 1 of the REAgency lot is started and the clock is run. The pre-receiver on the screen
// records what the level scene passes up to its parents.
TEST_F(LevelSceneTest, LotEventsPassTheLevelSceneToItsParents) {
    ASSERT_TRUE(w.loadLevel(LotWorld::lot("A", "REAgency", 100, 200, true)));
    w.start();
    GameEventRecorder parents;
    w.screen->addPreReceiver(&parents);
    GBuildingNode* a = w.lotNamed("A");
    a->startFeature(1);
    w.run(8000 + 20000 + 100);
    // The lot's own events, among those the level scene sends about itself as it handles them.
    std::vector<u32> fromTheLot;
    // Events outside the id range from GameEventBuildingBuilt to GameEventResourcesReturned are
    // dropped. This leaves only the lot's events, in the order they arrived.
    for (u32 id : parents.ids)
        if (id >= GameEventBuildingBuilt && id <= GameEventResourcesReturned)
            fromTheLot.push_back(id);
    EXPECT_EQ(fromTheLot,
              (std::vector<u32>{GameEventBuildingFeatureUsed, GameEventBuildingProcessEnded}));
    // The feature event carries id 1, the feature started above.
    EXPECT_EQ(parents.features, (std::vector<s32>{1}));
    // A focused lot announces its own change to its parents.
    a->setFocused(true);
    // The list is cleared so that only the event caused by notifyChanged is compared.
    parents.ids.clear();
    a->notifyChanged();
    EXPECT_EQ(parents.ids, (std::vector<u32>{GameEventBuildingSelected}));
    // The recorder is removed before it goes out of scope, so the screen is not left holding a
    // pointer to a dead local.
    w.screen->removePreReceiver(&parents);
}

// The level is ready only when Completed is set and CompletionHint is empty. A non-empty hint
// blocks completion even with Completed set.
TEST_F(LevelSceneTest, ReadinessToComplete) {
    GGameLevelScene level{CCreationContext()};
    EXPECT_FALSE(level.isReadyToComplete());
    level.Completed = true;
    EXPECT_TRUE(level.isReadyToComplete());
    level.CompletionHint = "%GamePlay_CompleteBlocked1Hint%";
    EXPECT_FALSE(level.isReadyToComplete());
}

TEST_F(LevelSceneTest, WhatThePanelsRead) {
    GGameLevelScene level{CCreationContext()};
    // The info interface is the level itself, so every panel query below reads the level's own
    // fields and configuration.
    IGameLevelInfo* info = IGameLevelInfo::of(&level);
    ASSERT_EQ(info, static_cast<IGameLevelInfo*>(&level));
    // Without a configuration, the panels get an empty name and a zero time limit and score.
    EXPECT_FALSE(info->hasLevelConfiguration());
    EXPECT_TRUE(info->getLevelName().empty());
    EXPECT_EQ(info->getLevelTimeLimit(), 0);
    EXPECT_EQ(info->getLevelScore(), 0);
    w.configuration->Name = L"%Level4_Name%";
    w.configuration->Description = L"%Level4_Desc%";
    w.configuration->LevelTime = 360;
    w.configuration->Score = 50000;
    w.configuration->ExpertScore = 80000;
    level.setLevelConfiguration(w.configuration.get());
    // getLevelTime truncates, so 1234.9 ms reads as 1234, not 1235. The score gain keeps its
    // fraction.
    level.LevelTimeMs = 1234.9f;
    level.ScoreGain = 2500.5f;
    EXPECT_TRUE(info->hasLevelConfiguration());
    EXPECT_EQ(info->getLevelName(), stringw(L"%Level4_Name%"));
    EXPECT_EQ(info->getLevelDescription(), stringw(L"%Level4_Desc%"));
    EXPECT_EQ(info->getLevelTimeLimit(), 360);
    EXPECT_EQ(info->getLevelScore(), 50000);
    EXPECT_EQ(info->getLevelExpertScore(), 80000);
    EXPECT_EQ(info->getLevelTime(), 1234);
    EXPECT_FLOAT_EQ(info->getScoreGain(), 2500.5f);
}
