/*
 * Carries out the lot operations the player orders (build, upgrade, demolish, maintain, serve, run
 * a feature, buy, sell) and handles the events that end the works they start. Each operation
 * checks the lot first and returns false, with nothing changed, when a check fails. It then starts
 * a process on the lot through startProcess, deducts Money, Materials or Workers, recalculates the
 * economy when a configuration is loaded, and sends a level-changed event. The completion handlers
 * later clear the lot's process, add a history entry and recalculate the economy. Resource and
 * income events add back into the same Money, Materials and Workers counters that the operations
 * deduct from.
 */
#include "game/level/GGameLevelScene.h"

#include "engine/core/CLogger.h"
#include "game/config/GSoundCueIds.h"
#include "game/level/GBuildingNode.h"
#include "game/level/model/GBuildingsConfiguration.h"
#include "game/level/GConstructionProcess.h"
#include "game/level/GDestroyProcess.h"
#include "game/level/model/GGameEvents.h"
#include "game/level/GGameLevelSceneSupport.h"
#include "game/level/model/GLevelConfiguration.h"
#include "game/level/GMaintenanceProcess.h"
#include "game/level/GServeProcesses.h"

namespace brasquel {

using namespace oskel;
using namespace levelscene;

// The level scene's operations on lots as the player orders them, and the ends of the works they
// start (the rest of the scene: GGameLevelScene.cpp).

// ---- Operations ----

bool GGameLevelScene::buildBuilding(GBuildingNode* lot, GBuildingConfig* type) {
    if (!m_cargosNode || !isFreeForOperation(lot) || !type) return false;
    // Only an owned empty lot (current type at Level 0) whose new type passes canAffordBuilding
    // can be built on.
    if (lot->getCurrentType()->Level != 0 || !canAffordBuilding(type) ||
        !lot->isOwnedByThePlayer())
        return false;
    // Keeps the scene referenced until the method returns, across the process start and the events
    // it may send.
    CRefPtr<GGameLevelScene> self(this);
    CRefPtr<GBuildingConfig> newType(type);
    // The snapshot is taken before setType, so it holds the lot's state from before the change.
    lot->saveStateSnapshot();
    lot->setType(type, false);
    const GBuildingConfig* previous = lot->getPreviousType();
    // After setType, the lot's template is switched to its previous type's name and reapplied.
    // When the two names already match, nothing is reapplied.
    if (previous && lot->getTemplateName() != previous->Name.getId()) {
        lot->setTemplateName(previous->Name.getId());
        lot->applyTemplate();
    }
    const GLevelConfiguration* level = m_configuration.get();
    // Both costs come from the new type and the level configuration, which may be null here; the
    // same amounts are handed to the process and deducted below.
    const f32 materials = type->getBuildMaterialsCost(level);
    const s32 workers = type->getBuildWorkersCost(level);
    startProcess(lot, BuildingProcessConstruction,
                 new GConstructionProcess(this, lot, type, m_cargosNode.get(), templates(),
                                          carPathOf(lot), materials, workers));
    // Resources are deducted only after the process has been started.
    Workers -= workers;
    Money -= type->Cost;
    Materials -= materials;
    if (m_configuration) recalculateEconomy();
    sendLevelChanged();
    return true;
}

bool GGameLevelScene::upgradeBuilding(GBuildingNode* lot) {
    if (!isFreeForOperation(lot) || !m_buildings) return false;
    const GBuildingConfig* current = lot->getCurrentType();
    // An upgrade needs a working lot above Level 0 whose type names a next level that m_buildings
    // knows. Like a build, it then puts that next type over the lot.
    if (current->Level == 0 || !lot->isWorking()) return false;
    GBuildingConfig* next = m_buildings->find(current->NextLevelName);
    if (!next || !canAffordBuilding(next)) return false;
    // The lot is an owned place of some level: building over it is the upgrade.
    if (!m_cargosNode || !lot->isOwnedByThePlayer()) return false;
    CRefPtr<GGameLevelScene> self(this);
    lot->saveStateSnapshot();
    lot->setType(next, false);
    const GBuildingConfig* previous = lot->getPreviousType();
    if (previous && lot->getTemplateName() != previous->Name.getId()) {
        lot->setTemplateName(previous->Name.getId());
        lot->applyTemplate();
    }
    const GLevelConfiguration* level = m_configuration.get();
    const f32 materials = next->getBuildMaterialsCost(level);
    const s32 workers = next->getBuildWorkersCost(level);
    startProcess(lot, BuildingProcessConstruction,
                 new GConstructionProcess(this, lot, next, m_cargosNode.get(), templates(),
                                          carPathOf(lot), materials, workers));
    Workers -= workers;
    Money -= next->Cost;
    Materials -= materials;
    if (m_configuration) recalculateEconomy();
    sendLevelChanged();
    return true;
}

bool GGameLevelScene::destroyBuilding(GBuildingNode* lot) {
    if (!m_cargosNode || !isFreeForOperation(lot)) return false;
    if (lot->getCurrentType()->Level == 0 || !lot->isOwnedByThePlayer()) return false;
    // Demolition turns the lot back into the empty-lot type, so without that type in m_buildings
    // the request is logged and refused.
    GBuildingConfig* place = m_buildings ? m_buildings->find(CNameId(EmptyLotTypeName)) : nullptr;
    if (!place) {
        CLogger::instance().logHint("A building cannot be demolished without the type "
                                    "\"BuildingPlace\": refused",
                                    lot->getNodeName().c_str(), LogError);
        return false;
    }
    CRefPtr<GGameLevelScene> self(this);
    CRefPtr<GBuildingNode> keep(lot);
    lot->saveStateSnapshot();
    // Any sale offer on the lot is cleared before it is demolished.
    lot->resetSaleState();
    // The type name and the demolition workers cost are read before setType replaces the current
    // type with the empty lot.
    const s32 typeName = lot->getCurrentType()->Name.getId();
    const s32 workers = lot->getCurrentType()->getDestroyWorkersCost(m_configuration.get());
    startProcess(lot, BuildingProcessDemolition,
                 new GDestroyProcess(this, lot, m_cargosNode.get(), templates(), carPathOf(lot)));
    Workers -= workers;
    // The type changes only after GDestroyProcess has been created for the old building.
    lot->setType(place, false);
    // Uses the old type's name, so lots that were served by this building lose that service and
    // can claim another.
    handOverServedLots(lot, typeName);
    clearOrphanServiceRequests();
    if (m_configuration) recalculateEconomy();
    sendLevelChanged();
    return true;
}

void GGameLevelScene::handOverServedLots(GBuildingNode* lot, s32 typeName) {
    // Runs in two passes: first every link to this lot for the type is cleared, then every lot
    // claims service. The claims therefore run only after all the stale links are gone.
    for (const CRefPtr<GBuildingNode>& other : m_lots)
        if (other->getServingBuilding(typeName) == lot) other->setServingBuilding(typeName, nullptr);
    for (const CRefPtr<GBuildingNode>& other : m_lots) other->claimService();
}

bool GGameLevelScene::startMaintenance(GBuildingNode* lot, s32 problem) {
    if (!m_cargosNode || !isFreeForOperation(lot)) return false;
    const GBuildingConfig* type = lot->getCurrentType();
    // The problem asked for must be the lot's current problem, so repairBuilding on a dirty lot
    // returns false.
    if (type->Level == 0 || !lot->isOwnedByThePlayer() || lot->getProblemState() != problem)
        return false;
    CRefPtr<GGameLevelScene> self(this);
    CRefPtr<GBuildingNode> keep(lot);
    const GLevelConfiguration* level = m_configuration.get();
    f32 materials = 0.0f;
    s32 workers = 0;
    GBuildingProcess* process = nullptr;
    // A ruin is rebuilt at its type's build costs. A broken lot is repaired and any other problem
    // is cleaned, both at repair costs.
    if (problem == BuildingProblemRuin) {
        materials = type->getBuildMaterialsCost(level);
        workers = type->getBuildWorkersCost(level);
        process = new GRestoringProcess(this, lot, m_cargosNode.get(), templates(),
                                        carPathOf(lot), materials, workers);
    } else {
        materials = type->getRepairMaterialsCost(level);
        workers = type->getRepairWorkersCost(level);
        if (problem == BuildingProblemBroken)
            process = new GRepairProcess(this, lot, m_cargosNode.get(), templates(),
                                         carPathOf(lot), materials, workers);
        else
            process = new GCleaningProcess(this, lot, m_cargosNode.get(), templates(),
                                           carPathOf(lot), materials, workers);
    }
    startProcess(lot, BuildingProcessMaintenance, process);
    // The problem is cleared as soon as the work starts, so the same maintenance cannot be started
    // twice.
    lot->setProblemState(BuildingProblemNone);
    Workers -= workers;
    Materials -= materials;
    // Only cleaning recalculates the economy here; repair recalculates in onBuildingRepaired.
    if (problem == BuildingProblemDirty && m_configuration) recalculateEconomy();
    sendLevelChanged();
    return true;
}

bool GGameLevelScene::repairBuilding(GBuildingNode* lot) {
    return startMaintenance(lot, BuildingProblemBroken);
}

bool GGameLevelScene::cleanBuilding(GBuildingNode* lot) {
    return startMaintenance(lot, BuildingProblemDirty);
}

bool GGameLevelScene::restoreBuilding(GBuildingNode* lot) {
    return startMaintenance(lot, BuildingProblemRuin);
}

bool GGameLevelScene::customServeBuilding(GBuildingNode* lot) {
    if (!isFreeForOperation(lot) || !lot->isOwnedByThePlayer()) return false;
    if (lot->getCurrentType()->Name.getId() == -1) return false;
    const s32 service = lot->getProblemState();
    // Problem states above BuildingProblemRuin are service requests; broken, dirty and ruin are
    // handled by startMaintenance.
    if (service <= BuildingProblemRuin) return false;
    // An idle provider runs a timed service. Only ServiceB also starts a process on the requesting
    // lot itself.
    GBuildingNode* provider = findIdleServiceProvider(service);
    if (!provider) return false;
    // Checked before either process starts, so a refusal leaves the provider idle.
    if (service == BuildingProblemServiceB && !m_cargosNode) return false;
    CRefPtr<GGameLevelScene> self(this);
    startProcess(provider, BuildingProcessTimedService,
                 new GTimedServeProcess(this, provider, templates()));
    if (service == BuildingProblemServiceB)
        startProcess(lot, BuildingProcessMaintenance,
                     new GCustomServeProcess(this, lot, m_cargosNode.get(), templates(),
                                             carPathOf(lot)));
    lot->setProblemState(BuildingProblemNone);
    // Service lists are rebuilt because the provider is now busy.
    rebuildServiceLists();
    sendLevelChanged();
    return true;
}

bool GGameLevelScene::activateFeature(GBuildingNode* lot, s32 featureIndex) {
    if (!isFreeForOperation(lot) || !lot->isOwnedByThePlayer()) return false;
    const GBuildingConfig* type = lot->getCurrentType();
    // The feature must be unlocked and Ready. featureIndex also indexes type->Features for the
    // cost.
    if (type->Name.getId() == -1 || !lot->isFeatureUnlocked(featureIndex) ||
        lot->getFeatureState(featureIndex) != GBuildingFeatureState::Ready)
        return false;
    // A feature is paid when it starts: one the money does not cover is refused, whatever the
    // caller checked.
    const f32 cost = type->Features[static_cast<u32>(featureIndex)].MoneyCost;
    if (cost > Money) return false;
    CRefPtr<GGameLevelScene> self(this);
    CRefPtr<GBuildingNode> keep(lot);
    // Types that do not start as ruins run the feature on the lot directly. Ruin-type lots run it
    // as a GFeatureProcess, which needs the cargos node.
    if (!traitsOf(type->Type).startsAsRuin) {
        lot->startFeature(featureIndex);
    } else {
        // Returns before the cost is taken, so a refused feature costs nothing.
        if (!m_cargosNode) return false;
        startProcess(lot, BuildingProcessFeature,
                     new GFeatureProcess(this, lot, m_cargosNode.get(), templates(),
                                         featureIndex));
    }
    // Money is taken once the feature or its process has started.
    Money -= cost;
    if (m_configuration) recalculateEconomy();
    lot->playStateSound();
    sendLevelChanged();
    return true;
}

bool GGameLevelScene::buyBuilding(GBuildingNode* lot) {
    if (!isFreeForOperation(lot) || lot->isOwnedByThePlayer()) return false;
    const GBuildingConfig* type = lot->getCurrentType();
    if (type->Name.getId() == -1) return false;
    const f32 price = lot->getPrice();
    // The price must be covered in full: a price of 300 with Money at 250 is refused.
    if (price > Money) return false;
    CRefPtr<GGameLevelScene> self(this);
    CRefPtr<GBuildingNode> keep(lot);
    playCue(GSoundCueIds::get().Bought);
    addHistory(LevelHistoryBought, type, lot);
    lot->setForSale(false);
    lot->setOwned(true);
    // Owned now, it serves the guests around it that no lot of its type serves yet.
    lot->claimService();
    // A bought ruin-type lot becomes a ruin, which restoreBuilding then accepts.
    if (traitsOf(type->Type).startsAsRuin) lot->setProblemState(BuildingProblemRuin);
    lot->notifyChanged();
    Money -= price;
    if (m_configuration) recalculateEconomy();
    sendLevelChanged();
    return true;
}

bool GGameLevelScene::acceptSellOffer(GBuildingNode* lot) {
    if (!isFreeForOperation(lot) || !lot->isOwnedByThePlayer()) return false;
    const GBuildingConfig* type = lot->getCurrentType();
    // Needs an owned lot that is for sale and has a buy offer.
    if (type->Name.getId() == -1 || !lot->isForSale() || !lot->hasBuyOffer()) return false;
    CRefPtr<GGameLevelScene> self(this);
    CRefPtr<GBuildingNode> keep(lot);
    const s32 amount = lot->getOfferAmount();
    playCue(GSoundCueIds::get().Sold);
    addHistory(LevelHistorySold, type, lot);
    lot->resetSaleState();
    // Ownership is dropped before the hand-over, so this lot's guests go to another lot of its
    // type.
    lot->setOwned(false);
    // Sold, it serves nobody any more: the next lot of its type takes its guests.
    handOverServedLots(lot, type->Name.getId());
    // The integer offer is added to Money as f32.
    Money += static_cast<f32>(amount);
    clearOrphanServiceRequests();
    if (m_configuration) recalculateEconomy();
    sendLevelChanged();
    return true;
}

// ---- Process events ----

namespace {

// Casts the event to the given type without a check, so callers must pass the matching event
// class.
template <class Event>
GBuildingNode* lotOf(CEvent* event) {
    return static_cast<Event*>(event)->Building;
}

}  // namespace

bool GGameLevelScene::onBuildingBuilt(CEvent* event) {
    auto* built = static_cast<GEventBuildingBuilt*>(event);
    GBuildingNode* lot = built->Building;
    if (!lot) return false;
    CRefPtr<GGameLevelScene> self(this);
    addHistory(LevelHistoryBuilt, lot->getCurrentType(), lot);
    lot->setMsSinceMaintenance(0);
    lot->setProcess(BuildingProcessNone, nullptr);
    if (m_configuration) recalculateEconomy();
    // Prefers the type carried by the event and falls back to the lot's current type. No cue is
    // played when that type's cue name id is -1.
    const GBuildingConfig* type = built->Type ? built->Type : lot->getCurrentType();
    if (type->BuiltSoundCueName.getId() != -1) playCue(type->BuiltSoundCueName);
    return false;
}

bool GGameLevelScene::onBuildingRepaired(CEvent* event) {
    GBuildingNode* lot = lotOf<GEventBuildingRepaired>(event);
    if (!lot) return false;
    CRefPtr<GGameLevelScene> self(this);
    addHistory(LevelHistoryRepaired, lot->getCurrentType(), lot);
    lot->setMsSinceMaintenance(0);
    // Clearing the process frees the lot for new operations.
    lot->setProcess(BuildingProcessNone, nullptr);
    if (m_configuration) recalculateEconomy();
    sendLevelChanged();
    return false;
}

bool GGameLevelScene::onBuildingCleaned(CEvent* event) {
    GBuildingNode* lot = lotOf<GEventBuildingCleaned>(event);
    if (!lot) return false;
    CRefPtr<GGameLevelScene> self(this);
    addHistory(LevelHistoryCleaned, lot->getCurrentType(), lot);
    lot->setMsSinceMaintenance(0);
    lot->setProcess(BuildingProcessNone, nullptr);
    if (m_configuration) recalculateEconomy();
    sendLevelChanged();
    return false;
}

bool GGameLevelScene::onCustomServeDone(CEvent* event) {
    GBuildingNode* lot = lotOf<GEventCustomServeDone>(event);
    if (!lot) return false;
    CRefPtr<GGameLevelScene> self(this);
    lot->setProcess(BuildingProcessNone, nullptr);
    if (m_configuration) recalculateEconomy();
    sendLevelChanged();
    return false;
}

bool GGameLevelScene::onBuildingProcessEnded(CEvent* event) {
    GBuildingNode* lot = lotOf<GEventBuildingProcessEnded>(event);
    if (!lot) return false;
    CRefPtr<GGameLevelScene> self(this);
    // Only a timed service ends this way; a feature's recharge reports the same event and must
    // leave any other running action in place.
    if (lot->getProcessKind() == BuildingProcessTimedService)
        lot->setProcess(BuildingProcessNone, nullptr);
    rebuildServiceLists();
    sendLevelChanged();
    return false;
}

bool GGameLevelScene::onBuildingIncome(CEvent* event) {
    // Income goes straight into Money, without an economy recalculation.
    Money += static_cast<GEventBuildingIncome*>(event)->Amount;
    return false;
}

bool GGameLevelScene::onBuildingFeatureUsed(CEvent* event) {
    auto* used = static_cast<GEventBuildingFeatureUsed*>(event);
    if (!used->Building) return false;
    CRefPtr<GGameLevelScene> self(this);
    s32 action = LevelHistoryFeatureUsed;
    // Feature indices 1 and 2 have their own history actions; any other index, such as 0, is
    // logged as LevelHistoryFeatureUsed.
    if (used->FeatureIndex == 1) action = LevelHistoryFeature1Used;
    if (used->FeatureIndex == 2) action = LevelHistoryFeature2Used;
    addHistory(action, used->Building->getCurrentType(), used->Building);
    if (m_configuration) recalculateEconomy();
    sendLevelChanged();
    return false;
}

bool GGameLevelScene::onBuildingDestroyed(CEvent* event) {
    GBuildingNode* lot = lotOf<GEventBuildingDestroyed>(event);
    if (!lot) return false;
    CRefPtr<GGameLevelScene> self(this);
    // The history uses the previous type, because destroyBuilding has already set the current type
    // to the empty lot.
    if (lot->getPreviousType()) addHistory(LevelHistoryDemolished, lot->getPreviousType(), lot);
    lot->setProcess(BuildingProcessNone, nullptr);
    if (m_configuration) recalculateEconomy();
    sendLevelChanged();
    // A focused lot is selected again, so selection listeners see it with its new empty type.
    if (lot->isFocused()) send(makeEvent<GEventBuildingSelected>(lot, lot).get());
    return false;
}

bool GGameLevelScene::onResourcesReturned(CEvent* event) {
    auto* returned = static_cast<GEventResourcesReturned*>(event);
    // Resources returned by processes are added back without a recalculation or a level-changed
    // event.
    Materials += returned->Materials;
    Workers += returned->Workers;
    return false;
}

}  // namespace brasquel
