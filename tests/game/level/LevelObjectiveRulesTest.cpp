// The objectives' counting rules, one table per rule and one row per clause: which type a lot
// counts as while it is built or torn down, the typed count's filters, the history's filters and
// the concurrent features' pairs, each lot taken by one pair only (the campaign's "Cafe;Cafe;..."
// lists among them).

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/core/StringUtils.h"
#include "game/level/model/GLevelConfiguration.h"
#include "tests/game/level/LevelWorld.h"

using namespace oskel;
using namespace brasquel;
using namespace brasquel::test;

namespace {

// The lots' catalogue plus the place a demolition leaves and the two types of the campaign's
// concurrent-features lists that it lacks, each with a feature.
void addObjectiveTypes(LevelWorld& w) {
    std::string text = lotCatalogue();
    text.erase(text.rfind("</BuildingsConfiguration>"));
    text += R"(
 <Building><Properties><string Name="Name" Value="BuildingPlace"/><int Name="Level" Value="0"/>
  </Properties></Building>
 <Building><Properties><string Name="Name" Value="CityMall"/><int Name="Level" Value="1"/>
  <int Name="Type" Value="1"/></Properties>
  <ActiveFeature DurationTime="8000" RechargeTime="20000" MoneyCost="0"/></Building>
 <Building><Properties><string Name="Name" Value="TruckStation"/><int Name="Level" Value="1"/>
  <int Name="Type" Value="1"/></Properties>
  <ActiveFeature DurationTime="8000" RechargeTime="20000" MoneyCost="0"/></Building>
</BuildingsConfiguration>
)";
    w.catalogue = makeRef<GBuildingsConfiguration>();
    CRefPtr<CXmlReader> reader = oskel::test::readerOf(text);
    ASSERT_TRUE(w.catalogue->read(reader.get()));
    for (const char* name : {"BuildingPlace", "CityMall", "TruckStation"})
        addHitNode(w.topTemplate(name), "Image", 0, 0, 135, 60);
}

// The level with the lots and the objectives given, started.
void startLevel(LevelWorld& w, const std::string& lots, const std::string& objectives) {
    addObjectiveTypes(w);
    w.configuration->InitMoney = 100000.0f;
    w.configuration->InitWorkersCount = 20;
    w.objectives(objectives);
    ASSERT_TRUE(w.loadLevel(lots));
    w.start();
    w.level->recalculateEconomy();
}

// The objective's current number, as its progress text shows it.
std::string counted(LevelWorld& w, u32 index) {
    const std::string text =
        toUtf8(w.configuration->Objectives->get(index)->getProgressText(*w.level, nullptr).c_str());
    return text.substr(0, text.find('/'));
}

// The "Objective" element of the type given in a level's configuration as the game ships it.
std::string campaignObjective(const char* level, const char* type) {
    std::ifstream file(std::string(BRASQUEL_ASSETS_DIR) + "/levels/" + level +
                       "/LevelConfiguration.xml");
    std::stringstream text;
    text << file.rdbuf();
    const std::string all = text.str();
    const size_t at = all.find(std::string("<Objective Type=\"") + type + "\"");
    if (at == std::string::npos) return {};
    return all.substr(at, all.find("/>", at) + 2 - at);
}

}  // namespace

// A lot counts as its current type, as the type it had while it is built over (the new type only
// once the work is done) and as none while it is torn down; other work leaves its type alone.
// The rule holds for the typed count, the capped per-type sum and the concurrent features alike.
TEST(LevelObjectiveRules, ALotCountsAsTheTypeItStandsAsWhileItIsBuiltOrTornDown) {
    struct Case {
        const char* name;
        const char* type;     // the lot's type at the start
        const char* newType;  // the type it is given (nullptr: none)
        s32 kind;             // the process then on the lot
        const char* counts;   // for the lists "Cafe", "Shop": "10" is one Cafe, no Shop
    };
    const Case cases[] = {
        {"standing", "Cafe", nullptr, BuildingProcessNone, "10"},
        {"rebuilt as a shop", "Cafe", "Shop", BuildingProcessConstruction, "10"},
        {"rebuilt, the work done", "Cafe", "Shop", BuildingProcessNone, "01"},
        {"built on an empty place", "Empty", "Cafe", BuildingProcessConstruction, "00"},
        {"torn down", "Cafe", nullptr, BuildingProcessDemolition, "00"},
        {"torn down, the place left", "Cafe", "BuildingPlace", BuildingProcessDemolition, "00"},
        {"serving", "Cafe", nullptr, BuildingProcessTimedService, "10"},
        {"running a feature", "Cafe", nullptr, BuildingProcessFeature, "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelWorld w;
        startLevel(w, LotWorld::lot("A", c.type, 100, 100, true),
                   "<Objective Type=\"HaveTypedBuildingsCount\" BuildingTypes=\"Cafe\"/>"
                   "<Objective Type=\"HaveTypedBuildingsCount\" BuildingTypes=\"Shop\"/>"
                   "<Objective Type=\"HaveEachTypeBuildingsCount\" BuildingTypes=\"Cafe\" "
                   "Value=\"5\"/>"
                   "<Objective Type=\"HaveEachTypeBuildingsCount\" BuildingTypes=\"Shop\" "
                   "Value=\"5\"/>");
        GBuildingNode* lot = w.lotNamed("A");
        if (c.newType) lot->setType(w.catalogue->find(CNameId(c.newType)), false);
        lot->setProcess(c.kind, nullptr);
        const std::string cafe(1, c.counts[0]), shop(1, c.counts[1]);
        EXPECT_EQ(counted(w, 0), cafe) << "typed count";
        EXPECT_EQ(counted(w, 1), shop) << "typed count";
        EXPECT_EQ(counted(w, 2), cafe) << "per-type sum";
        EXPECT_EQ(counted(w, 3), shop) << "per-type sum";
        lot->setProcess(BuildingProcessNone, nullptr);
    }
    // The concurrent features: a cafe rebuilt as an agency whose feature runs still counts as a
    // cafe; torn down it counts as nothing.
    for (s32 kind : {BuildingProcessConstruction, BuildingProcessDemolition}) {
        SCOPED_TRACE(kind);
        LevelWorld w;
        startLevel(w, LotWorld::lot("A", "Cafe", 100, 100, true),
                   "<Objective Type=\"HaveConcurrentFeatures\" BuildingTypes=\"Cafe\" "
                   "FeatureIndices=\"0\"/>"
                   "<Objective Type=\"HaveConcurrentFeatures\" BuildingTypes=\"REAgency\" "
                   "FeatureIndices=\"0\"/>");
        GBuildingNode* lot = w.lotNamed("A");
        if (kind == BuildingProcessConstruction)
            lot->setType(w.catalogue->find(CNameId("REAgency")), false);
        lot->startFeature(0);
        ASSERT_EQ(lot->getFeatureState(0), GBuildingFeatureState::Active);
        lot->setProcess(kind, nullptr);
        EXPECT_EQ(counted(w, 0), kind == BuildingProcessConstruction ? "1" : "0");
        EXPECT_EQ(counted(w, 1), "0");
        lot->setProcess(BuildingProcessNone, nullptr);
    }
}

// The typed count, clause by clause: the income bonus floor (which, given, stands in for the
// served guests and, with no types listed, lets a lot of no level count), the served guests
// floor, the types and the places.
TEST(LevelObjectiveRules, TheTypedCountTakesEachFilterOfItsObjective) {
    LevelWorld w;
    // A cafe that serves the hotel's guests, a garden whose serve area reaches the hotel (and
    // itself), an empty place far from them.
    startLevel(w,
               LotWorld::lot("C", "Cafe", 0, 150, true) +
                   LotWorld::lot("H", "Hotel1", 200, 150, true) +
                   LotWorld::lot("G", "Garden", 400, 150, true) +
                   LotWorld::lot("E", "Empty", 800, 500, true),
               "");
    // What the table below stands on: the hotel's and the garden's bonus above the others',
    // the cafe serving the hotel's ten guests.
    const f32 gardenBonus = w.lotNamed("G")->getIncomeBonus();
    ASSERT_GT(gardenBonus, 0.0f);
    ASSERT_EQ(w.lotNamed("H")->getIncomeBonus(), gardenBonus);
    for (const char* other : {"C", "E"})
        ASSERT_LT(w.lotNamed(other)->getIncomeBonus(), gardenBonus) << other;
    ASSERT_EQ(w.lotNamed("C")->countServedGuests(w.lotNamed("C")->getCurrentType()), 10);
    for (const char* other : {"H", "G", "E"})
        ASSERT_LT(w.lotNamed(other)->countServedGuests(w.lotNamed(other)->getCurrentType()), 10)
            << other;
    const std::string bonus = std::to_string(gardenBonus);
    const std::string justAbove = std::to_string(gardenBonus + 0.5f);
    struct Case {
        std::string attributes;
        const char* count;
    };
    const Case cases[] = {
        {"", "3"},  // every lot with a building: not the empty place
        {"BuildingTypes=\"Hotel1;Cafe\"", "2"},
        {"PlaceNames=\"H;E\"", "1"},
        {"BuildingTypes=\"Hotel1\" PlaceNames=\"C\"", "0"},
        // The bonus floor: at it a lot counts, below it not; with no types listed a lot of no
        // level counts too.
        {"MinIncomeBonus=\"" + bonus + "\"", "2"},
        {"MinIncomeBonus=\"" + bonus + "\" BuildingTypes=\"Hotel1\"", "1"},
        {"MinIncomeBonus=\"" + justAbove + "\"", "0"},
        {"MinIncomeBonus=\"-100\"", "4"},
        {"MinIncomeBonus=\"-100\" BuildingTypes=\"Hotel1;Garden;Cafe;Empty\"", "3"},
        // The served guests' floor, only without a bonus floor.
        {"MinServedGuests=\"10\"", "1"},
        {"MinServedGuests=\"11\"", "0"},
        {"MinServedGuests=\"11\" MinIncomeBonus=\"-100\"", "4"},
        {"MinServedGuests=\"10\" BuildingTypes=\"Hotel1\"", "0"},
    };
    for (const Case& c : cases) {
        w.objectives("<Objective Type=\"HaveTypedBuildingsCount\" " + c.attributes + "/>");
        ASSERT_EQ(w.configuration->Objectives->size(), 1u) << c.attributes;
        EXPECT_EQ(counted(w, 0), c.count) << c.attributes;
    }
}

// The history count, clause by clause: the action, the types and the places, over the records the
// level's own operations leave (a demolition names the type it pulled down).
TEST(LevelObjectiveRules, TheHistoryCountTakesTheActionTypesAndPlaces) {
    LevelWorld w;
    startLevel(w,
               LotWorld::lot("A", "Hotel1", 100, 100, true) +
                   LotWorld::lot("B", "Cafe", 300, 100, true) +
                   LotWorld::lot("D", "CityMall", 500, 100, true),
               "");
    GBuildingNode* a = w.lotNamed("A");
    GBuildingNode* b = w.lotNamed("B");
    ASSERT_FALSE(w.level->onEvent(makeEvent<GEventBuildingBuilt>(a, a->getCurrentType()).get()));
    ASSERT_FALSE(w.level->onEvent(makeEvent<GEventBuildingBuilt>(b, b->getCurrentType()).get()));
    ASSERT_FALSE(w.level->onEvent(makeEvent<GEventBuildingRepaired>(a).get()));
    ASSERT_FALSE(w.level->onEvent(makeEvent<GEventBuildingCleaned>(b).get()));
    // The demolition as the level starts it and its process reports its end.
    GBuildingNode* d = w.lotNamed("D");
    ASSERT_TRUE(w.level->destroyBuilding(d));
    ASSERT_FALSE(w.level->onEvent(makeEvent<GEventBuildingDestroyed>(d).get()));
    ASSERT_EQ(d->getProcessKind(), BuildingProcessNone);
    struct Case {
        const char* attributes;
        const char* count;
    };
    const Case cases[] = {
        {"Action=\"0\"", "2"},
        {"Action=\"0\" BuildingTypes=\"Hotel1\"", "1"},
        {"Action=\"0\" PlaceNames=\"B\"", "1"},
        {"Action=\"0\" BuildingTypes=\"Hotel1\" PlaceNames=\"B\"", "0"},
        {"Action=\"0\" BuildingTypes=\"Shop;Cafe\" PlaceNames=\"A;B\"", "1"},
        {"Action=\"4\"", "1"},
        {"Action=\"8\" PlaceNames=\"A\"", "0"},
        {"Action=\"8\" PlaceNames=\"B\"", "1"},
        {"Action=\"1\" BuildingTypes=\"CityMall\" PlaceNames=\"D\"", "1"},
        {"Action=\"1\" BuildingTypes=\"BuildingPlace\"", "0"},
        {"Action=\"2\"", "0"},
    };
    for (const Case& c : cases) {
        w.objectives(std::string("<Objective Type=\"TypedHistoryActionsCount\" ") +
                     c.attributes + "/>");
        ASSERT_EQ(w.configuration->Objectives->size(), 1u) << c.attributes;
        EXPECT_EQ(counted(w, 0), c.count) << c.attributes;
    }
}

// The concurrent features, clause by clause: each pair takes the first lot of its type, running
// its feature, that no earlier pair took; a lot on sale, of another owner, with a problem, in
// maintenance or torn down is passed over, one that serves is not. Levels 24 and 25 ask for two
// cafes and a third type: their own lists, read from the files the game ships.
TEST(LevelObjectiveRules, EachConcurrentFeatureTakesALotOfItsOwn) {
    const std::string level24 = campaignObjective("level24", "HaveConcurrentFeatures");
    const std::string level25 = campaignObjective("level25", "HaveConcurrentFeatures");
    ASSERT_NE(level24.find("BuildingTypes=\"Cafe;Cafe;CityMall\""), std::string::npos) << level24;
    ASSERT_NE(level25.find("BuildingTypes=\"Cafe;Cafe;TruckStation\""), std::string::npos)
        << level25;
    struct Case {
        const char* name;
        std::function<void(GBuildingNode*)> second;  // done to the second cafe
        bool secondActive;
        const char* cafes;  // the count of "Cafe;Cafe" with both cafes' features
    };
    const Case cases[] = {
        {"both running", [](GBuildingNode*) {}, true, "2"},
        {"one running", [](GBuildingNode*) {}, false, "1"},
        {"on sale", [](GBuildingNode* l) { l->setForSale(true); }, true, "1"},
        {"of another owner", [](GBuildingNode* l) { l->setOwned(false); }, true, "1"},
        {"broken", [](GBuildingNode* l) { l->setProblemState(BuildingProblemBroken); }, true,
         "1"},
        {"wanting a service",
         [](GBuildingNode* l) { l->setProblemState(BuildingProblemServiceB); }, true, "1"},
        {"in maintenance",
         [](GBuildingNode* l) { l->setProcess(BuildingProcessMaintenance, nullptr); }, true, "1"},
        {"torn down", [](GBuildingNode* l) { l->setProcess(BuildingProcessDemolition, nullptr); },
         true, "1"},
        {"serving", [](GBuildingNode* l) { l->setProcess(BuildingProcessTimedService, nullptr); },
         true, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelWorld w;
        startLevel(w,
                   LotWorld::lot("C1", "Cafe", 100, 100, true) +
                       LotWorld::lot("C2", "Cafe", 300, 100, true) +
                       LotWorld::lot("M", "CityMall", 500, 100, true) +
                       LotWorld::lot("T", "TruckStation", 100, 300, true),
                   "<Objective Type=\"HaveConcurrentFeatures\" BuildingTypes=\"Cafe;Cafe\" "
                   "FeatureIndices=\"0;0\"/>" +
                       level24 + level25);
        ASSERT_EQ(w.configuration->Objectives->size(), 3u);
        for (const char* name : {"C1", "M", "T"}) w.lotNamed(name)->startFeature(0);
        GBuildingNode* second = w.lotNamed("C2");
        if (c.secondActive) second->startFeature(0);
        c.second(second);
        EXPECT_EQ(counted(w, 0), c.cafes);
        const std::string three = std::to_string(std::stoi(c.cafes) + 1);
        EXPECT_EQ(counted(w, 1), three) << "level 24";
        EXPECT_EQ(counted(w, 2), three) << "level 25";
        EXPECT_EQ(w.configuration->Objectives->get(1)->isCompleted(*w.level), three == "3");
        EXPECT_EQ(w.configuration->Objectives->get(2)->isCompleted(*w.level), three == "3");
        second->setProcess(BuildingProcessNone, nullptr);
    }
}
