// What each building kind does, row by row as the catalogue and the levels rely on it, and the
// row a kind number no kind has gets.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "game/level/model/GBuildingKindTraits.h"

using namespace oskel;
using namespace brasquel;

namespace {

// text maps a null key to "(none)" so that a null field and a null expectation compare as equal
// strings, and a failure prints a value instead of dereferencing null; an empty key "" stays
// distinct from a null one.
std::string text(const char* key) { return key ? key : "(none)"; }

}  // namespace

// Checks every trait of traitsOf against one expected row per named kind, plus three numbers no
// kind has (-1, 8 and the largest s32), which must all get the same plain-building row.
TEST(BuildingKindTraits, EveryKindHasItsRow) {
    // Row holds one expected value per trait, but the single lodging column stands for eight
    // traits that the test requires to be all true or all false together.
    struct Row {
        s32 kind;
        bool lodging;  // guests, stars, smile, breakdowns, letters, upgrade outlook, preview
        bool ruin;
        bool dirty;
        bool cleaning;
        bool once;
        bool servedLots;
        bool featureIcons;
        bool aquaParkBonus;
        bool worksDuringFeature;
        bool serviceRunsFeature;
        EBuildingKindPanel panel;
        const char* restoreHint;
        const char* serviceHint;
        const char* costTitle;
        const char* maintenanceTitle;
        const char* featureTitle;
    };
    // The hint and title columns use nullptr where the table leaves a key unset and "" where it
    // sets an empty one, so the two cases are checked apart.
    const Row rows[] = {
        {BuildingKindLodging, true, false, false, false, false, true, true, true, false, false,
         KindPanelLodging, nullptr, nullptr, "", "InProgress_Repare", "InProgress_Feature"},
        {BuildingKindAmenity, false, false, false, true, true, false, true, true, true, false,
         KindPanelFeatures, nullptr, nullptr, "", "InProgress_Repare", "InProgress_Feature"},
        {BuildingKindDecoration, false, false, true, true, false, false, true, true, true, false,
         KindPanelFeatures, nullptr, nullptr, "", "InProgress_Repare", "InProgress_Feature"},
        {BuildingKindFishingCenter, false, true, false, false, false, false, true, true, true,
         false, KindPanelService, "%Hint_BuildingTabRestoreFishingCenter%", nullptr,
         "%Hint_BuildingTabRestore%", "FishingCenterInProgress", "InProgress_Feature"},
        {BuildingKindObservation, false, true, false, false, false, true, true, true, true, false,
         KindPanelService, "%Hint_BuildingTabObservationBuild%", nullptr, "%Hint_BuildingTabBuild%",
         "InProgress_Building", "InProgress_Feature"},
        {BuildingKindPyramid, false, true, false, false, false, false, false, true, true, true,
         KindPanelService, "%Hint_BuildingTabPyramidClean%", "%Hint_BuildingTabPyramidShow%",
         "%Hint_BuildingTabExcavate%", "PyramidInProgress", "PyramidConfInProgress"},
        {BuildingKindStation, false, true, false, false, false, false, true, true, true, false,
         KindPanelService, "%Hint_BuildingTabStationBuild%", nullptr, "%Hint_BuildingTabBuild%",
         "InProgress_Building", "InProgress_Feature"},
        {BuildingKindAquaPark, false, true, false, false, false, true, true, false, true, false,
         KindPanelService, "%Hint_BuildingTabHQBuild%", nullptr, "%Hint_BuildingTabBuild%",
         "InProgress_Building", "InProgress_Feature"},
        // Numbers no kind has: a plain building.
        {-1, false, false, false, false, false, false, true, true, true, false, KindPanelLodging,
         nullptr, nullptr, "", "InProgress_Repare", "InProgress_Feature"},
        {8, false, false, false, false, false, false, true, true, true, false, KindPanelLodging,
         nullptr, nullptr, "", "InProgress_Repare", "InProgress_Feature"},
        {2147483647, false, false, false, false, false, false, true, true, true, false,
         KindPanelLodging, nullptr, nullptr, "", "InProgress_Repare", "InProgress_Feature"},
    };
    // Counts only rows whose kind lies in [0, BuildingKindCount); the check below then fails if
    // the count has more kinds than this table has rows.
    s32 kinds = 0;
    for (const Row& r : rows) kinds += r.kind >= 0 && r.kind < BuildingKindCount ? 1 : 0;
    EXPECT_EQ(kinds, BuildingKindCount) << "a kind without its expected row here";
    for (const Row& r : rows) {
        // The kind number is attached to every failure from this iteration, because many rows
        // share identical expectations.
        SCOPED_TRACE(r.kind);
        // For a number outside the kinds, traitsOf must still return a row, with the same values
        // as a plain building.
        const GBuildingKindTraits& t = traitsOf(r.kind);
        // All eight checks against r.lodging hold only if the kind's row sets these traits
        // together.
        EXPECT_EQ(t.housesGuests, r.lodging);
        EXPECT_EQ(t.earnsPreviousTypeDuringWork, r.lodging);
        EXPECT_EQ(t.showsStars, r.lodging);
        EXPECT_EQ(t.showsBonusSmile, r.lodging);
        EXPECT_EQ(t.breaksDown, r.lodging);
        EXPECT_EQ(t.receivesLetters, r.lodging);
        EXPECT_EQ(t.showsUpgradeOutlook, r.lodging);
        EXPECT_EQ(t.previewShowsServers, r.lodging);
        EXPECT_EQ(t.startsAsRuin, r.ruin);
        EXPECT_EQ(t.getsDirty, r.dirty);
        EXPECT_EQ(t.maintainedByCleaning, r.cleaning);
        EXPECT_EQ(t.onePerLevel, r.once);
        EXPECT_EQ(t.showsServedLots, r.servedLots);
        EXPECT_EQ(t.showsFeatureIcons, r.featureIcons);
        EXPECT_EQ(t.earnsAquaParkBonus, r.aquaParkBonus);
        EXPECT_EQ(t.worksDuringFeature, r.worksDuringFeature);
        EXPECT_EQ(t.serviceRunsFeature, r.serviceRunsFeature);
        EXPECT_EQ(t.panel, r.panel);
        // Keys go through text, so an unset key on either side prints "(none)" rather than
        // crashing the comparison.
        EXPECT_EQ(text(t.restoreHint.enabled), text(r.restoreHint));
        EXPECT_EQ(text(t.serviceHint.enabled), text(r.serviceHint));
        EXPECT_EQ(text(t.serviceCostTitle), text(r.costTitle));
        EXPECT_EQ(text(t.maintenanceWork.title), text(r.maintenanceTitle));
        EXPECT_EQ(text(t.featureWork.title), text(r.featureTitle));
    }
}

// Every kind up to the count has a row of its own under a name of its own (the content's
// generators write a kind by that name); the count and past it are numbers no kind has.
TEST(BuildingKindTraits, EveryKindUpToTheCountHasItsNamedRow) {
    // A null name marks the fallback row.
    const GBuildingKindTraits& unknown = traitsOf(-1);
    EXPECT_EQ(unknown.name, nullptr);
    // The address check shows that the count returns the very object that -1 does, not an equal
    // copy.
    EXPECT_EQ(&traitsOf(BuildingKindCount), &unknown);
    std::set<std::string> names;
    // Walks each kind from BuildingKindLodging up to but excluding the count.
    for (s32 kind = BuildingKindLodging; kind < BuildingKindCount; ++kind) {
        SCOPED_TRACE(kind);
        const GBuildingKindTraits& t = traitsOf(kind);
        // Each kind in range must own a row other than the fallback object.
        EXPECT_NE(&t, &unknown);
        // ASSERT leaves the whole test here, because the string checks below would read a null
        // name.
        ASSERT_NE(t.name, nullptr) << "the kind has no row in the traits table";
        EXPECT_STRNE(t.name, "");
        // The set's insert reports false for a name already seen, which catches two kinds that
        // share a name.
        EXPECT_TRUE(names.insert(t.name).second) << t.name << " names two kinds";
    }
    EXPECT_STREQ(traitsOf(BuildingKindLodging).name, "Lodging");
    EXPECT_STREQ(traitsOf(BuildingKindAquaPark).name, "AquaPark");
}

// A hint has its disabled form exactly when it has its enabled one; a work has its hint key.
TEST(BuildingKindTraits, HintsAndWorkNamesComeInPairs) {
    // Runs from -1 to BuildingKindCount inclusive, so both fallback numbers are covered along with
    // every kind.
    for (s32 kind = -1; kind <= BuildingKindCount; ++kind) {
        SCOPED_TRACE(kind);
        const GBuildingKindTraits& t = traitsOf(kind);
        // A hint with only one of its two forms fails here.
        for (const GKindHint* hint : {&t.restoreHint, &t.serviceHint})
            EXPECT_EQ(hint->enabled == nullptr, hint->disabled == nullptr);
        for (const GKindWorkKeys* work : {&t.maintenanceWork, &t.featureWork}) {
            // Asserted first because the std::string built below cannot take a null pointer.
            ASSERT_NE(work->title, nullptr);
            ASSERT_NE(work->hint, nullptr);
            // For example, a feature title "InProgress_Feature" must come with the hint
            // "InProgress_FeatureHint".
            EXPECT_EQ(std::string(work->hint), std::string(work->title) + "Hint");
        }
        // Only a kind restored by the service button names its cost.
        EXPECT_EQ(std::strlen(t.serviceCostTitle) > 0, t.startsAsRuin);
        // Together with the line above, a kind has a restore hint and a cost title exactly when it
        // starts as a ruin, as every ruin row in the table shows.
        EXPECT_EQ(t.restoreHint.enabled != nullptr, t.startsAsRuin);
    }
}
