/*
 * Builds the single table of kind traits that traitsOf serves. Small builder functions start from
 * the plain row and change only the flags that set a kind apart. Lodging is one row; amenity and
 * decoration share the cleaned row; the four landmarks share the ruin row, and each overrides a
 * few of its fields. named adds the kind's name, and KindTable places the rows in kind-number
 * order. traitsOf builds the table on its first call and answers any out-of-range number with the
 * plain row.
 */
#include "game/level/model/GBuildingKindTraits.h"

namespace brasquel {

using namespace oskel;

namespace {

// Work keys shared by several rows. Rows whose builder passes its own keys to ruin, or sets its
// own feature keys, replace them.
const GKindWorkKeys RepairWork{"InProgress_Repare", "InProgress_RepareHint"};
const GKindWorkKeys BuildingWork{"InProgress_Building", "InProgress_BuildingHint"};
const GKindWorkKeys FeatureWork{"InProgress_Feature", "InProgress_FeatureHint"};

// A plain building: the row of every number no kind has, and the start of every other row.
GBuildingKindTraits plain() {
    GBuildingKindTraits t;
    t.maintenanceWork = RepairWork;
    t.featureWork = FeatureWork;
    return t;
}

GBuildingKindTraits lodging() {
    GBuildingKindTraits t = plain();
    t.housesGuests = true;
    t.earnsPreviousTypeDuringWork = true;
    t.showsStars = true;
    t.showsBonusSmile = true;
    t.breaksDown = true;
    t.receivesLetters = true;
    t.showsUpgradeOutlook = true;
    t.previewShowsServers = true;
    t.showsServedLots = true;
    // Lodging is the only row that stops working while a feature runs; every other row keeps the
    // default true.
    t.worksDuringFeature = false;
    return t;
}

// The two flags are all that separate the cleaned kinds: the table passes (false, true) for
// Amenity and (true, false) for Decoration.
GBuildingKindTraits cleaned(bool dirty, bool once) {
    GBuildingKindTraits t = plain();
    t.maintainedByCleaning = true;
    t.getsDirty = dirty;
    t.onePerLevel = once;
    t.panel = KindPanelFeatures;
    return t;
}

// A landmark: starts as a ruin the service button restores.
GBuildingKindTraits ruin(GKindHint restore, const char* costTitle, GKindWorkKeys maintenance) {
    GBuildingKindTraits t = plain();
    t.startsAsRuin = true;
    t.panel = KindPanelService;
    t.restoreHint = restore;
    t.serviceCostTitle = costTitle;
    // Overwrites the RepairWork keys that plain set. featureWork stays FeatureWork unless the
    // caller replaces it, as pyramid does.
    t.maintenanceWork = maintenance;
    return t;
}

GBuildingKindTraits fishingCenter() {
    return ruin(
        {"%Hint_BuildingTabRestoreFishingCenter%", "%Hint_BuildingTabCantRestoreFishingCenter%"},
        "%Hint_BuildingTabRestore%", {"FishingCenterInProgress", "FishingCenterInProgressHint"});
}

GBuildingKindTraits observation() {
    GBuildingKindTraits t =
        ruin({"%Hint_BuildingTabObservationBuild%", "%Hint_BuildingTabObservationCantBuild%"},
             "%Hint_BuildingTabBuild%", BuildingWork);
    t.showsServedLots = true;
    return t;
}

GBuildingKindTraits pyramid() {
    GBuildingKindTraits t =
        ruin({"%Hint_BuildingTabPyramidClean%", "%Hint_BuildingTabCantPyramidClean%"},
             "%Hint_BuildingTabExcavate%", {"PyramidInProgress", "PyramidInProgressHint"});
    t.showsFeatureIcons = false;
    // Only the pyramid gives a restored lot a service action, so only it sets serviceHint and its
    // own feature work keys; the other ruins keep an empty serviceHint.
    t.serviceRunsFeature = true;
    t.serviceHint = {"%Hint_BuildingTabPyramidShow%", "%Hint_BuildingTabCantPyramidShow%"};
    t.featureWork = {"PyramidConfInProgress", "PyramidConfInProgressHint"};
    return t;
}

GBuildingKindTraits station() {
    return ruin({"%Hint_BuildingTabStationBuild%", "%Hint_BuildingTabStationCantBuild%"},
                "%Hint_BuildingTabBuild%", BuildingWork);
}

GBuildingKindTraits aquaPark() {
    GBuildingKindTraits t = ruin({"%Hint_BuildingTabHQBuild%", "%Hint_BuildingTabHQCantBuild%"},
                                 "%Hint_BuildingTabBuild%", BuildingWork);
    t.showsServedLots = true;
    // The aqua park is the only kind that does not earn the aqua park bonus.
    t.earnsAquaParkBonus = false;
    return t;
}

// Takes the row by value and returns it with the name set, so the builders themselves stay
// nameless.
GBuildingKindTraits named(const char* name, GBuildingKindTraits t) {
    t.name = name;
    return t;
}

// The rows by kind number, from BuildingKindLodging up. A kind left without its row here gets
// a nameless one, which the traits test refuses.
struct KindTable {
    // The row traitsOf returns for any number outside 0 to BuildingKindCount - 1; it has no name.
    GBuildingKindTraits unknown = plain();
    // The initializers are positional: entry N is the row of kind number N, so their order must
    // follow EBuildingKind.
    GBuildingKindTraits rows[BuildingKindCount] = {
        named("Lodging", lodging()),
        named("Amenity", cleaned(false, true)),
        named("Decoration", cleaned(true, false)),
        named("FishingCenter", fishingCenter()),
        named("Observation", observation()),
        named("Pyramid", pyramid()),
        named("Station", station()),
        named("AquaPark", aquaPark()),
    };
};

}  // namespace

const GBuildingKindTraits& traitsOf(s32 kind) {
    // Built on the first call and kept for the rest of the run, so the references traitsOf returns
    // stay valid.
    static const KindTable table;
    // For example, -1 and 8 both land here and get table.unknown.
    if (kind < BuildingKindLodging || kind >= BuildingKindCount) return table.unknown;
    return table.rows[kind];
}

}  // namespace brasquel
