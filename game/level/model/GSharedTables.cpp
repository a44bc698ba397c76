#include "game/level/model/GSharedTables.h"

#include <algorithm>
#include <vector>

#include "engine/core/CLogger.h"
#include "game/config/IConfigurationTable.h"
#include "game/config/IGameServices.h"
#include "game/level/model/GBuildingsConfiguration.h"
#include "game/level/model/GLevelConfiguration.h"
#include "game/level/model/GLevelUpgrades.h"
#include "game/level/model/UpgradesConfiguration.h"

namespace brasquel {

using namespace oskel;

namespace {

// The read states of the two tables the services hold, the catalogue's first.
std::vector<const STableReadState*> sharedReadStates(const IGameServices* services) {
    std::vector<const STableReadState*> states;
    if (!services) return states;
    if (const GBuildingsConfiguration* buildings = services->getBuildingsConfiguration())
        states.push_back(&buildings->getReadState());
    if (const UpgradesConfiguration* upgrades = services->getUpgradesConfiguration())
        states.push_back(&upgrades->getReadState());
    return states;
}

// The file with its names, when there are names.
void addFile(SRefusedRecords& records, const stringc& file, const std::vector<stringc>& names) {
    if (!names.empty()) records.Files.emplace_back(file, names);
}

bool listsType(const std::vector<CNameId>& names, const CNameId& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

void addOnce(std::vector<CNameId>& names, const CNameId& name) {
    if (!name.isEmpty() && !listsType(names, name)) names.push_back(name);
}

// The building types a level can come to hold: those it can build, those its lots stand as, the
// empty place, and each one's upgrade in turn.
std::vector<CNameId> typesOfLevel(const GBuildingsConfiguration* catalogue,
                                  const GLevelConfiguration& level,
                                  const array<CNameId>& sceneTypes) {
    std::vector<CNameId> types;
    for (u32 i = 0; i < level.AvailableBuildingsForBuild.size(); ++i)
        addOnce(types, level.AvailableBuildingsForBuild[i]);
    for (u32 i = 0; i < sceneTypes.size(); ++i) addOnce(types, sceneTypes[i]);
    addOnce(types, CNameId(EmptyLotTypeName));
    // The list grows as it is walked: each type's upgrade joins it once.
    for (size_t i = 0; catalogue && i < types.size(); ++i)
        if (const GBuildingConfig* type = catalogue->find(types[i]))
            addOnce(types, type->NextLevelName);
    return types;
}

// Whether a refused upgrade would act on the level: its location requires it, or it takes effect
// there and allows a type the level can build or a further feature of a type it holds.
bool upgradeActsOn(const UpgradeRecord& upgrade, const GLevelConfiguration& level,
                   const std::vector<CNameId>& types, s32 location) {
    if (upgrade.ObligatoryLevel >= 1 && upgrade.ObligatoryLevel == level.LevelNumber) return true;
    if (upgrade.Level > GLevelUpgrades::regularLevelsBefore(location)) return false;
    for (u32 i = 0; i < upgrade.AllowsBuilding.size(); ++i)
        if (containsName(level.AvailableBuildingsForBuild, upgrade.AllowsBuilding[i].getId()))
            return true;
    // The first feature is always there; an index below it unlocks nothing.
    for (u32 i = 0; i < upgrade.AllowsBuildingFeature.size(); ++i)
        if (upgrade.AllowsBuildingFeature[i].FeatureIndex > 0 &&
            listsType(types, upgrade.AllowsBuildingFeature[i].Building))
            return true;
    return false;
}

}  // namespace

stringc damagedSharedTables(const IGameServices* services) {
    stringc files;
    for (const STableReadState* state : sharedReadStates(services)) {
        if (!state->Damaged) continue;
        if (!files.empty()) files += ", ";
        files += state->File;
    }
    return files;
}

stringc SRefusedRecords::text(size_t namesPerFile) const {
    stringc list;
    for (const auto& [file, names] : Files) {
        if (!list.empty()) list += ", ";
        list += file;
        list += " (";
        for (size_t i = 0; i < names.size(); ++i) {
            if (i > 0) list += ", ";
            if (i == namesPerFile) {
                list += "...";
                break;
            }
            list += names[i];
        }
        list += ")";
    }
    return list;
}

stringc SRefusedRecords::files() const {
    stringc list;
    for (const auto& entry : Files) {
        if (!list.empty()) list += ", ";
        list += entry.first;
    }
    return list;
}

SRefusedRecords refusedSharedRecords(const IGameServices* services) {
    SRefusedRecords records;
    for (const STableReadState* state : sharedReadStates(services))
        addFile(records, state->File, state->Refused);
    return records;
}

SRefusedRecords refusedRecordsOfLevel(const IGameServices* services,
                                      const GLevelConfiguration& level,
                                      const array<CNameId>& sceneTypes, s32 location) {
    SRefusedRecords records;
    if (!services) return records;
    const GBuildingsConfiguration* catalogue = services->getBuildingsConfiguration();
    const std::vector<CNameId> types = typesOfLevel(catalogue, level, sceneTypes);
    if (catalogue) {
        std::vector<stringc> names;
        for (const CNameId& type : types)
            if (catalogue->isRefused(type)) names.push_back(type.getName());
        addFile(records, catalogue->getReadState().File, names);
    }
    if (const UpgradesConfiguration* upgrades = services->getUpgradesConfiguration()) {
        // The refused records and their names stand in the same order.
        const std::vector<CRefPtr<UpgradeRecord>>& refused = upgrades->getRefused();
        const std::vector<stringc>& named = upgrades->getReadState().Refused;
        std::vector<stringc> names;
        for (size_t i = 0; i < refused.size() && i < named.size(); ++i)
            if (upgradeActsOn(*refused[i], level, types, location)) names.push_back(named[i]);
        addFile(records, upgrades->getReadState().File, names);
    }
    return records;
}

u32 warnFeaturesNoTypeHas(const GBuildingsConfiguration& buildings,
                          const UpgradesConfiguration& upgrades) {
    u32 warnings = 0;
    for (const auto& [name, upgrade] : upgrades.getRecords()) {
        for (u32 i = 0; i < upgrade->AllowsBuildingFeature.size(); ++i) {
            const SAllowedBuildingFeature& entry = upgrade->AllowsBuildingFeature[i];
            // An index below 0 was told as the file was read; a refused type is told as such.
            if (entry.FeatureIndex < 0 || buildings.isRefused(entry.Building)) continue;
            const GBuildingConfig* type = buildings.find(entry.Building);
            if (type && static_cast<u32>(entry.FeatureIndex) < type->Features.size()) continue;
            stringc hint = upgrades.getReadState().File;
            hint += ": Upgrade \"";
            hint += name.getName();
            hint += "\" AllowsBuildingFeature FeatureIndex ";
            hint += stringc(entry.FeatureIndex + 1);
            hint += " (Building \"";
            hint += entry.Building.getName();
            hint += type ? "\", which has " : "\", which the catalogue does not hold)";
            if (type) {
                hint += stringc(type->Features.size());
                hint += type->Features.size() == 1 ? " feature)" : " features)";
            }
            CLogger::instance().logHint("Upgrade names no feature of its building: it unlocks none",
                                        hint.c_str(), LogWarning);
            ++warnings;
        }
    }
    return warnings;
}

}  // namespace brasquel
