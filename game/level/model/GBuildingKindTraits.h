#pragma once

#include "engine/core/OskelTypes.h"

namespace brasquel {

// The kinds of building (a type's "Type"). The catalogue uses lodging, amenity, decoration and
// the aqua park; the kinds in between are the landmarks a level may hold.
enum EBuildingKind : oskel::s32 {
    BuildingKindLodging = 0,        // houses guests
    BuildingKindAmenity = 1,        // one per level, maintained by cleaning
    BuildingKindDecoration = 2,     // gives a bonus around it, gets dirty
    BuildingKindFishingCenter = 3,  // a ruin restored by the service button
    BuildingKindObservation = 4,    // a ruin built up again; shows the lots that serve it
    BuildingKindPyramid = 5,        // a ruin excavated, then shown; never shows feature icons
    BuildingKindStation = 6,        // a ruin built up again
    BuildingKindAquaPark = 7,       // a ruin built up again; shows its served lots
    // The number of kinds: a new kind goes before it, with its row in the traits table.
    BuildingKindCount = 8,
};

// Which building panel of the play screen a working lot of the kind opens.
enum EBuildingKindPanel : oskel::s32 {
    KindPanelLodging,   // the hotel panel while it works or is broken, else the service panel
    KindPanelFeatures,  // the panel of its features
    KindPanelService,   // the service panel, its button restoring or running the building
};

// The dictionary keys of a text shown while enabled and while disabled.
struct GKindHint {
    const char* enabled = nullptr;
    const char* disabled = nullptr;
};

// The dictionary keys naming a work: its title and its hint.
struct GKindWorkKeys {
    const char* title = nullptr;
    const char* hint = nullptr;
};

// What a building kind does: every rule that tells kinds apart reads it here.
struct GBuildingKindTraits {
    // The kind's name, as the content's generators write the kind (the content contract prints
    // the names with their numbers); none for a number no kind has.
    const char* name = nullptr;
    // Houses guests: its guest count follows the level's guests factor, the info box shows them.
    bool housesGuests = false;
    // A lot under work keeps earning what its previous type earned.
    bool earnsPreviousTypeDuringWork = false;
    // Shows its level's stars (on the lot, in the card, the star effect of an upgrade).
    bool showsStars = false;
    // Shows the smile of its income bonus.
    bool showsBonusSmile = false;
    // Breaks down (broken requests; completion waits for its repair).
    bool breaksDown = false;
    // Receives money letters.
    bool receivesLetters = false;
    // The card of a working lot shows the income and guests of the next level.
    bool showsUpgradeOutlook = false;
    // A preview of it on an empty lot shows the lots that would serve it.
    bool previewShowsServers = false;
    // Running a feature, a timed service or a feature work keeps the lot working.
    bool worksDuringFeature = true;
    // Gets dirty (dirty requests; a decoration the player does not own may start dirty).
    bool getsDirty = false;
    // Its maintenance is cleaning (the cleaning cue).
    bool maintainedByCleaning = false;
    // Stands once on a level: the build list offers it while none stands.
    bool onePerLevel = false;
    // Starts as a ruin when placed or bought; the service button restores it and then runs
    // its features as works with cargo.
    bool startsAsRuin = false;
    // Highlights the lots that serve it instead of drawing its own serve area.
    bool showsServedLots = false;
    // Shows the icons of its features.
    bool showsFeatureIcons = true;
    // Earns the level's aqua park bonus.
    bool earnsAquaParkBonus = true;
    // Once restored, the service button runs its first feature (and its tooltip shows the
    // feature's money cost).
    bool serviceRunsFeature = false;
    EBuildingKindPanel panel = KindPanelLodging;
    // The service button's hints on a ruin and on a restored lot; none where it has none.
    GKindHint restoreHint;
    GKindHint serviceHint;
    // The title of the service button's cost tooltip ("" where none).
    const char* serviceCostTitle = "";
    // The names of its maintenance work and of its feature work.
    GKindWorkKeys maintenanceWork;
    GKindWorkKeys featureWork;
};

// The traits of a kind number. A number no kind has (content may hold any) gets the row of a
// plain building: no ruin, no guests, no dirt, the hotel panel, feature icons shown, working
// through its features, the repair and feature work names.
const GBuildingKindTraits& traitsOf(oskel::s32 kind);

}  // namespace brasquel
