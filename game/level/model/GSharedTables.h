#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/CNameTable.h"
#include "engine/core/OskelTypes.h"

namespace brasquel {

class GBuildingsConfiguration;
class GLevelConfiguration;
class IGameServices;
class UpgradesConfiguration;

// The tables every level and the shop play with: the buildings catalogue and the upgrades table.
//
// One that is damaged as a whole (its file ended early or did not open) holds no record that can
// be trusted: it may lack what any level needs to be won, and a price it lost would come back to
// the upgrade's owners as points. While one is, no level is played and the shop sells nothing
// (the preloader tells the player once, naming the file).
// The files of those damaged as a whole, joined by ", "; empty when both are whole (or without
// services).
oskel::stringc damagedSharedTables(const IGameServices* services);

// A table whose file was read to its end may still have refused records (a building's cost, an
// upgrade's price): only what depends on them stops. A level that needs one is not played, and a
// refused upgrade is not sold (the preloader tells the player once, naming each file).
//
// Refused records by file, in the tables' order (the catalogue first), each file's records in
// file order (a record without a name named by its place, "#3").
struct SRefusedRecords {
    std::vector<std::pair<oskel::stringc, std::vector<oskel::stringc>>> Files;

    bool empty() const { return Files.empty(); }
    // "file (name, name)" for each file, joined by ", "; past the first namesPerFile names of a
    // file, "..." stands for the rest.
    oskel::stringc text(size_t namesPerFile = SIZE_MAX) const;
    // The files alone, joined by ", ".
    oskel::stringc files() const;
};

// Every refused record of the two tables; none without services.
SRefusedRecords refusedSharedRecords(const IGameServices* services);

// The refused records a level needs; none when it needs none. A level needs a building type that
// it can build (its AvailableBuildingsForBuild), that one of its lots stands as in its scene
// (sceneTypes, the lots' template names), the empty place a demolition leaves, and every type one
// of those is upgraded to (NextLevelName, followed on). It needs a refused upgrade whose
// ObligatoryLevel is its number, and one that would take effect at the map location (an upgrade
// of Level n from the level after the n-th regular one) and allows a type it can build or
// unlocks a further feature of a type it needs. A refused upgrade that only changes the levels'
// economy stops no level.
SRefusedRecords refusedRecordsOfLevel(const IGameServices* services,
                                      const GLevelConfiguration& level,
                                      const oskel::array<oskel::CNameId>& sceneTypes,
                                      oskel::s32 location);

// Warns, naming the upgrades file, of each feature an upgrade unlocks that the catalogue's type
// lacks (its index beyond the type's features, or a type the catalogue does not hold): such an
// entry unlocks nothing. A type the catalogue refused is told as refused, not here. The number of
// warnings.
oskel::u32 warnFeaturesNoTypeHas(const GBuildingsConfiguration& buildings,
                                 const UpgradesConfiguration& upgrades);

}  // namespace brasquel
