#include "game/level/model/GSharedTables.h"

#include "game/config/IConfigurationTable.h"
#include "game/config/IGameServices.h"
#include "game/level/model/GBuildingsConfiguration.h"
#include "game/level/model/UpgradesConfiguration.h"

namespace brasquel {

using namespace oskel;

stringc damagedSharedTables(const IGameServices* services) {
    if (!services) return stringc();
    stringc files;
    const auto note = [&files](const STableReadState& state) {
        if (!state.Damaged) return;
        if (!files.empty()) files += ", ";
        files += state.File;
    };
    if (const GBuildingsConfiguration* buildings = services->getBuildingsConfiguration())
        note(buildings->getReadState());
    if (const UpgradesConfiguration* upgrades = services->getUpgradesConfiguration())
        note(upgrades->getReadState());
    return files;
}

}  // namespace brasquel
