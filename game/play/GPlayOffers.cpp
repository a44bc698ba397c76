/*
 * Answers, from the level's stock and a lot's state, which page, panel and buttons the play screen
 * shows, and whether build-menu entries and resource offers can be pressed. The functions only
 * read the level and the lot, except toggleSale, which flips the sale flag, recalculates the
 * economy and announces the change. The shortfall helpers compare stock with costs and feed the
 * upgrade block, the button states and the repair checks. The page, panel and block functions test
 * their conditions in a fixed order, and the first that holds decides.
 */
#include "game/play/GPlayOffers.h"

#include "game/level/GBuildingNode.h"
#include "game/level/model/GBuildingsConfiguration.h"
#include "game/level/GGameLevelScene.h"
#include "game/level/model/GLevelConfiguration.h"
#include "game/level/model/GLevelUpgrades.h"
#include "game/play/GPlayPartSupport.h"
#include "game/play/GPlayScreenNames.h"

namespace brasquel::playoffers {

using namespace oskel;

namespace {

// Whether the level's stock covers the repair (or the cleaning) of the type.
bool coversRepair(const GGameLevelScene& level, const GBuildingConfig& type) {
    // Repairs and cleanings share the same materials and workers costs; money never counts here.
    return !repairShortfallOf(level, type).any();
}

bool isFeatureActive(const GBuildingNode& lot, s32 index) {
    return lot.getFeatureState(index) == GBuildingFeatureState::Active;
}

// The demolition button of the hotel and feature panels.
SButton destroyButtonOf(const GGameLevelScene& level, const GBuildingConfig& type) {
    SButton button;
    // Level 0 types, the empty places, hide the button.
    button.visible = type.Level > 0;
    // Only workers gate demolition: a cost of 3 workers with 2 on hand disables it.
    button.enabled = type.getDestroyWorkersCost(level.getLevelConfiguration()) <= level.Workers;
    return button;
}

}  // namespace

SShortfall shortfallOf(const GGameLevelScene& level, f32 money, f32 materials, s32 workers) {
    SShortfall shortfall;
    // Each test is strict, so stock equal to the cost is covered: money 100 against a cost of 100
    // is no shortfall.
    shortfall.money = level.Money < money;
    shortfall.materials = level.Materials < materials;
    shortfall.workers = level.Workers < workers;
    return shortfall;
}

SShortfall buildShortfallOf(const GGameLevelScene& level, const GBuildingConfig& type) {
    const GLevelConfiguration* config = level.getLevelConfiguration();
    // The money asked is the type's Cost; materials and workers come from the level configuration.
    return shortfallOf(level, type.Cost, type.getBuildMaterialsCost(config),
                       type.getBuildWorkersCost(config));
}

SShortfall repairShortfallOf(const GGameLevelScene& level, const GBuildingConfig& type) {
    const GLevelConfiguration* config = level.getLevelConfiguration();
    // The money passed is 0, so a repair is never short of money.
    return shortfallOf(level, 0.0f, type.getRepairMaterialsCost(config),
                       type.getRepairWorkersCost(config));
}

EUpgradeBlock upgradeBlockOf(const GGameLevelScene& level, const GBuildingNode& lot) {
    const GBuildingConfig* type = lot.getCurrentType();
    const GBuildingConfig* next = type ? playsupport::nextTypeOf(&level, type) : nullptr;
    // A type with no next level reports UpgradeNoNext even when the lot is also on sale or has a
    // problem.
    if (!next) return UpgradeNoNext;
    if (lot.isForSale()) return UpgradeForSale;
    if (lot.getProblemState() != BuildingProblemNone) return UpgradeProblem;
    return buildShortfallOf(level, *next).any() ? UpgradeShort : UpgradeOpen;
}

EFeatureBlock featureBlockOf(const GGameLevelScene& level, const GBuildingNode& lot, s32 index) {
    const GBuildingConfig* type = lot.getCurrentType();
    // A running feature in either slot blocks every index. This is checked before the index range,
    // so a busy lot reports FeatureBusy even for an invalid index.
    if (isFeatureActive(lot, 0) || isFeatureActive(lot, 1)) return FeatureBusy;
    // No type or an out-of-range index counts as open; the panel's visibility test keeps such
    // slots hidden.
    if (!type || index < 0 || static_cast<u32>(index) >= type->Features.size())
        return FeatureOpen;
    // Money 49 against a feature cost of 50 gives FeatureShort.
    return level.Money < type->Features[static_cast<u32>(index)].MoneyCost ? FeatureShort
                                                                          : FeatureOpen;
}

bool isFeatureReady(const GBuildingNode& lot, s32 index) {
    return lot.getFeatureState(index) == GBuildingFeatureState::Ready;
}

s32 pageOfLot(const GBuildingNode* lot) {
    const GBuildingConfig* type = lot ? lot->getCurrentType() : nullptr;
    if (!type) return playnames::TabStatus;
    if (!lot->isOwnedByThePlayer()) return playnames::TabBuy;
    // A lot on sale without an offer falls through to the checks below.
    if (lot->isForSale() && lot->hasBuyOffer()) return playnames::TabBuyRequest;
    // A level 0 lot with a running process, such as a construction, gets the building page instead
    // of the place page.
    if (type->Level == 0 && lot->getProcessKind() == BuildingProcessNone)
        return playnames::TabBuildingPlace;
    return playnames::TabBuilding;
}

EBuildingPanel buildingPanelOf(const GBuildingNode& lot) {
    const s32 kind = lot.getProcessKind();
    // Any process except a timed service shows progress; a timed service falls through to the
    // panel by kind.
    if (kind != BuildingProcessNone && kind != BuildingProcessTimedService)
        return BuildingPanelProgress;
    const GBuildingConfig* type = lot.getCurrentType();
    if (!type) return BuildingPanelNone;
    const EBuildingKindPanel panel = traitsOf(type->Type).panel;
    if (panel == KindPanelFeatures) return BuildingPanelFeatures;
    if (panel == KindPanelService) return BuildingPanelService;
    const s32 problem = lot.getProblemState();
    // Hotel kinds show the hotel panel while fine or broken; any other problem state shows the
    // service panel.
    return problem == BuildingProblemNone || problem == BuildingProblemBroken
               ? BuildingPanelHotel
               : BuildingPanelService;
}

bool canAbort(s32 processKind) {
    return processKind == BuildingProcessConstruction || processKind == BuildingProcessDemolition ||
           processKind == BuildingProcessMaintenance;
}

SHotelButtons hotelButtonsOf(const GGameLevelScene& level, const GBuildingNode& lot) {
    SHotelButtons buttons;
    const GBuildingConfig* type = lot.getCurrentType();
    // With no type, every button stays hidden and disabled.
    if (!type) return buttons;
    const GLevelConfiguration* config = level.getLevelConfiguration();
    const s32 problem = lot.getProblemState();
    buttons.upgrade.visible = type->Level > 0;
    buttons.upgrade.enabled = upgradeBlockOf(level, lot) == UpgradeOpen;
    buttons.destroy = destroyButtonOf(level, *type);
    buttons.sell.visible = true;
    // Selling needs a level configuration with IsSellOn and a lot with no problem at all.
    buttons.sell.enabled = config && config->IsSellOn && problem == BuildingProblemNone;
    buttons.repair.visible = true;
    // The repair button shows always, but presses only on a broken lot whose stock covers the
    // repair.
    buttons.repair.enabled = problem == BuildingProblemBroken && coversRepair(level, *type);
    return buttons;
}

SFeatureButtons featureButtonsOf(const GGameLevelScene& level, const GBuildingNode& lot) {
    SFeatureButtons buttons;
    const GBuildingConfig* type = lot.getCurrentType();
    if (!type) return buttons;
    buttons.destroy = destroyButtonOf(level, *type);
    // While a feature runs, no feature can be started; nor one the money does not cover, as on
    // the service panel.
    const s32 features = static_cast<s32>(type->Features.size());
    // Only two feature slots exist: a type with one feature shows slot 0 and hides slot 1.
    for (s32 index = 0; index < 2; ++index) {
        SButton& button = buttons.features[index];
        button.visible = features > index;
        button.enabled = button.visible && lot.isFeatureUnlocked(index) &&
                         isFeatureReady(lot, index) &&
                         featureBlockOf(level, lot, index) == FeatureOpen;
    }
    // Cleaning is shown for types with a positive serve-area income bonus, and enabled only while
    // the lot is dirty and the stock covers it.
    buttons.clean.visible = type->ServeAreaIncomeBonus > 0.0f;
    buttons.clean.enabled =
        lot.getProblemState() == BuildingProblemDirty && coversRepair(level, *type);
    return buttons;
}

EServeAction serveActionOf(const GBuildingNode& lot) {
    const GBuildingConfig* type = lot.getCurrentType();
    // Without a type, or for a kind that does not start as a ruin, the press asks for the custom
    // service.
    if (!type || !traitsOf(type->Type).startsAsRuin) return ServeActionCustom;
    return lot.getProblemState() == BuildingProblemRuin ? ServeActionRestore : ServeActionFeature;
}

SButton serveButtonOf(const GGameLevelScene& level, const GBuildingNode& lot) {
    SButton button;
    const GBuildingConfig* type = lot.getCurrentType();
    if (!type) return button;
    if (lot.getProblemState() == BuildingProblemRuin) {
        button.visible = true;
        button.enabled = level.canAffordBuilding(type);
        return button;
    }
    // A restored ruin offers its first feature only once it is unlocked; otherwise the button
    // stays hidden.
    if (type->Features.size() >= 1 && lot.isFeatureUnlocked(0)) {
        button.visible = true;
        // Here money equal to the feature's cost is enough, and the feature must be ready.
        button.enabled = level.Money >= type->Features[0].MoneyCost && isFeatureReady(lot, 0);
    }
    return button;
}

SButton placeSellButtonOf(const GGameLevelScene& level) {
    const GLevelConfiguration* config = level.getLevelConfiguration();
    return SButton{true, config && config->IsSellOn};
}

void toggleSale(GGameLevelScene& level, GBuildingNode& lot) {
    // Lots of another owner are left alone, with no recalculation.
    if (!lot.isOwnedByThePlayer()) return;
    lot.setForSale(!lot.isForSale());
    // The economy is recalculated before the lot announces its change.
    level.recalculateEconomy();
    lot.notifyChanged();
}

// ---- Build menus ----

bool isCategoryOpen(const GLevelUpgrades& upgrades, s32 kind) {
    const GBuildingTypeTable* table = buildingTypesOfKind(kind);
    // A missing or empty table closes the category; only its first entry's name is checked.
    return table && !table->empty() && upgrades.isBuildingAllowed(table->front().name);
}

GBuildingConfig* entryTypeOf(const GLevelUpgrades& upgrades,
                             const GBuildingsConfiguration& catalogue,
                             const GBuildingTypeEntry& entry) {
    if (!upgrades.isBuildingAllowed(entry.name)) return nullptr;
    return catalogue.find(entry.name);
}

bool isEntryEnabled(const GGameLevelScene& level, const GBuildingConfig& type) {
    if (!level.canAffordBuilding(&type)) return false;
    // A building of this kind stands once on a level.
    return !traitsOf(type.Type).onePerLevel || level.countBuildingsOfType(type.Name.getId()) == 0;
}

// ---- Materials and workers ----

bool isDeliveryRunning(const GGameLevelScene& level, bool workers) {
    return workers ? level.isWorkersDeliveryInProgress() : level.isMaterialsDeliveryInProgress();
}

f32 offerCost(const GGameLevelScene& level, const GLevelOffer& offer, bool workers) {
    const GLevelConfiguration* config = level.getLevelConfiguration();
    // Without a configuration the factor is 1. With a worker factor of 1.5, an offer priced 200
    // costs 300.
    const f32 factor = !config   ? 1.0f
                       : workers ? config->Factors.WorkerPriceM
                                 : config->Factors.MaterialPriceM;
    return offer.Price * factor;
}

bool isOfferEnabled(const GGameLevelScene& level, const GLevelOffer& offer, bool workers) {
    // A delivery of the same kind on its way blocks every offer of that kind, whatever the money.
    return !isDeliveryRunning(level, workers) && level.Money >= offerCost(level, offer, workers);
}

}  // namespace brasquel::playoffers
