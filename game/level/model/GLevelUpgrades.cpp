/*
 * Gathers what the player's upgrades unlock at one location. collect merges the buildings,
 * building features and modifier lists of each owned upgrade whose level is reached, and
 * isBuildingAllowed and isFeatureAllowed then look them up. collect only appends, so calling it
 * again adds to the earlier results.
 */
#include "game/level/model/GLevelUpgrades.h"

#include "engine/profiles/CProfileManager.h"
#include "game/config/GProfileKeys.h"
#include "game/level/model/UpgradesConfiguration.h"
#include "game/level/model/GLevelModifier.h"

namespace brasquel {

using namespace oskel;

GLevelUpgrades::~GLevelUpgrades() = default;

s32 GLevelUpgrades::regularLevelsBefore(s32 location) {
    // Counted wide: a location from a damaged profile may be any int.
    return location - static_cast<s32>((static_cast<long long>(location) + 1) / 8);
}

void GLevelUpgrades::collect(const UpgradesConfiguration* configuration,
                             const array<CNameId>* availableBuildings, s32 location) {
    if (!configuration) return;
    // The owned names: the bought ones in stored order, then every free one (a free upgrade
    // also stored as bought appears twice).
    array<CNameId> owned;
    if (const CProfile* profile = CProfileManager::instance().getActiveProfile())
        owned = parseNameIdList(profile->getString(ProfileKeyBoughtUpgrades));
    for (const auto& entry : configuration->getRecords())
        if (entry.second->Price == 0) owned.push_back(entry.first);

    const s32 levelsBefore = regularLevelsBefore(location);
    for (u32 i = 0; i < owned.size(); ++i) {
        const UpgradeRecord* upgrade = configuration->find(owned[i]);
        // Unknown names are skipped, and an upgrade counts only when its Level is at most the
        // levels before the location.
        if (!upgrade || upgrade->Level > levelsBefore) continue;
        for (u32 b = 0; b < upgrade->AllowsBuilding.size(); ++b) {
            const CNameId& building = upgrade->AllowsBuilding[b];
            // A null availableBuildings puts no limit on the buildings.
            if (availableBuildings && !containsName(*availableBuildings, building.getId())) continue;
            if (!containsName(m_allowedBuildings, building.getId())) m_allowedBuildings.push_back(building);
        }
        for (u32 f = 0; f < upgrade->AllowsBuildingFeature.size(); ++f) {
            const SAllowedBuildingFeature& feature = upgrade->AllowsBuildingFeature[f];
            // Features are appended without a duplicate check, and duplicates do not change
            // isFeatureAllowed.
            m_allowedFeatures.push_back(SFeature{feature.Building, feature.FeatureIndex});
        }
        GLevelModifierList* list = upgrade->LevelModifiers.get();
        bool held = false;
        // Several upgrades may share one list, or an owned name may appear twice. Comparing
        // pointers keeps one reference per list, so each list is applied once.
        for (u32 m = 0; m < m_modifierLists.size(); ++m)
            if (m_modifierLists[m].get() == list) held = true;
        if (list && !held) m_modifierLists.push_back(CRefPtr<GLevelModifierList>(list));
    }
}

bool GLevelUpgrades::isBuildingAllowed(const CNameId& building) const {
    return containsName(m_allowedBuildings, building.getId());
}

bool GLevelUpgrades::isFeatureAllowed(const CNameId& building, s32 featureIndex) const {
    // Feature index 0 needs no upgrade.
    if (featureIndex == 0) return true;
    for (u32 i = 0; i < m_allowedFeatures.size(); ++i)
        if (m_allowedFeatures[i].Building == building &&
            m_allowedFeatures[i].FeatureIndex == featureIndex)
            return true;
    return false;
}

}  // namespace brasquel
