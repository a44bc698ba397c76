/*
 * The level's scene node: it holds the lots (building nodes under the buildings control), the
 * level, building-type, path and upgrade configurations, and the level's counters such as money,
 * materials, workers and rating. onLoaded collects the lots; setLevelConfiguration then binds each
 * to its type and resets the counters. Entering the scene attaches the clock, and the first entry
 * starts the cloud shadows and random requests. update moves the traffic, the running building
 * processes, the money letters, the day's income and the deliveries. recalculateEconomy reapplies
 * modifiers, sums income and guests, then checks completion and rebuilds the service lists, and
 * the event handlers answer presses, scene switches and game notices.
 */
#include "game/level/GGameLevelScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/CSoundGroupManager.h"
#include "engine/content/IContentManager.h"
#include "engine/core/CLogger.h"
#include "engine/core/CRandom.h"
#include "engine/core/StringUtils.h"
#include "engine/io/CTextDictionary.h"
#include "engine/nodes/NodeResources.h"
#include "engine/nodes/TextNode.h"
#include "engine/properties/CPropertyData.h"
#include "engine/scene/CNodeFactory.h"
#include "engine/scene/NodeEvents.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateCollectionNode.h"
#include "engine/video/render2d/CAtlasTexture.h"
#include "game/config/FileValues.h"
#include "game/config/GMoneyText.h"
#include "game/config/GNodeTypeIds.h"
#include "game/config/GSoundCueIds.h"
#include "game/config/IGameServices.h"
#include "game/level/GBuildingNode.h"
#include "game/level/GBuildingProcess.h"
#include "game/level/model/GBuildingsConfiguration.h"
#include "game/level/GCloudShadowEffect.h"
#include "game/level/GConstructionProcess.h"
#include "game/level/GDestroyProcess.h"
#include "game/level/GGameLevelSceneSupport.h"
#include "game/level/model/GLevelConfiguration.h"
#include "game/level/model/GLevelEconomy.h"
#include "game/level/model/GLevelObjective.h"
#include "game/level/model/GLevelPaths.h"
#include "game/level/model/GLevelUpgrades.h"
#include "game/level/model/GLevelWeatherFiles.h"
#include "game/level/GMaintenanceProcess.h"
#include "game/level/GNeutralCarTraffic.h"
#include "game/level/model/GRandomEventRequest.h"
#include "game/level/GServeProcesses.h"

namespace brasquel {

using namespace oskel;

namespace {

// The lots' area starts at the middle of the screen and covers each lot's place and this much
// to its right and below; then it grows by a margin above and below.
constexpr s32 AreaStartX = 512;
// For example, lots at (100, 200) and (700, 500) give left 100, top 200, right 835 and bottom 560,
// so the area is (100, 170) to (835, 590); the start point is always inside.
constexpr s32 AreaStartY = 389;
constexpr s32 LotReachX = 135;
constexpr s32 LotReachY = 60;
constexpr s32 AreaMarginY = 30;

// Where the weather node stands: over the whole world.
constexpr f32 WeatherDepth = 5000.0f;

// From this bonus on the player may buy a lot of another owner that is not on sale.
constexpr f32 FullNotForSaleBonus = 1.0f;

// A linear search over the whole list.
bool listHolds(const array<CNameId>& list, s32 id) {
    for (u32 i = 0; i < list.size(); ++i)
        if (list[i].getId() == id) return true;
    return false;
}

// The type a lot has while counted: its current one, or the one it had while it is rebuilt.
const GBuildingConfig* ownedServiceType(const GBuildingNode& lot) {
    // For example, a level-2 lot that is being rebuilt still counts as its previous type. The
    // current type must be set.
    const GBuildingConfig* type = lot.getCurrentType();
    if (lot.getProcessKind() == BuildingProcessConstruction && type->Level > 0)
        return lot.getPreviousType();
    return type;
}

}  // namespace

namespace levelscene {

// A state the node has as an animated state is played; any other state is only set.
void enterState(BaseNode* node, s32 state) {
    if (!node) return;
    if (node->findState(state))
        node->playState(state);
    else
        node->setState(state);
}

// The cue's handle is discarded: the sound plays untracked.
void playCue(const CNameId& cue) { static_cast<void>(playGameCue(cue)); }

}  // namespace levelscene

using namespace levelscene;

OSKEL_BEGIN_EVENT_MAP(GGameLevelScene, SceneNode)
OSKEL_EVENT_HANDLER(EventNodeSceneSwitchBegin, onSceneSwitchBegin)
OSKEL_EVENT_HANDLER(EventNodePressPreview, onNodePressPreview)
OSKEL_EVENT_HANDLER(EventNodePressed, onNodePressed)
OSKEL_EVENT_HANDLER(EventNodeHovered, onNodeHovered)
OSKEL_EVENT_HANDLER(EventNodeUnhovered, onNodeUnhovered)
OSKEL_EVENT_HANDLER(EventNodeFocused, onNodeFocused)
OSKEL_EVENT_HANDLER(EventNodeUnfocused, onNodeUnfocused)
OSKEL_EVENT_HANDLER(GameEventBuildingBuilt, onBuildingBuilt)
OSKEL_EVENT_HANDLER(GameEventBuildingRepaired, onBuildingRepaired)
OSKEL_EVENT_HANDLER(GameEventBuildingCleaned, onBuildingCleaned)
OSKEL_EVENT_HANDLER(GameEventCustomServeDone, onCustomServeDone)
OSKEL_EVENT_HANDLER(GameEventBuildingProcessEnded, onBuildingProcessEnded)
OSKEL_EVENT_HANDLER(GameEventBuildingFeatureUsed, onBuildingFeatureUsed)
OSKEL_EVENT_HANDLER(GameEventBuildingDestroyed, onBuildingDestroyed)
OSKEL_EVENT_HANDLER(GameEventBuildingIncome, onBuildingIncome)
OSKEL_EVENT_HANDLER(GameEventResourcesReturned, onResourcesReturned)
OSKEL_EVENT_HANDLER(GameEventSellRequest, onSellRequest)
OSKEL_EVENT_HANDLER(GameEventBrokenRequest, onBrokenRequest)
OSKEL_EVENT_HANDLER(GameEventDirtyRequest, onDirtyRequest)
OSKEL_EVENT_HANDLER(GameEventCafeRequest, onCafeRequest)
OSKEL_EVENT_HANDLER(GameEventLetterRequest, onLetterRequest)
OSKEL_EVENT_HANDLER(GameEventWeatherRequest, onWeatherRequest)
OSKEL_EVENT_HANDLER(GameEventTutorialFlag, onTutorialFlag)
OSKEL_EVENT_HANDLER(GameEventHasBuildingQuery, onHasBuildingQuery)
OSKEL_END_EVENT_MAP()

GGameLevelScene::GGameLevelScene(const CCreationContext& context, BaseNode* parent,
                                 SceneManager* manager)
    : SceneNode(context, parent, manager), IUpdateReceiver(StepPeriodMs) {
    addCategory(CategoryGame);
}

GGameLevelScene::~GGameLevelScene() {
    // The clock is detached first so no step runs during teardown, and the random requests stop
    // before the configuration is let go.
    setUpdateSource(nullptr);
    if (m_configuration && m_configuration->RandomEvents) m_configuration->RandomEvents->stopAll();
    if (m_buildingsNode) m_buildingsNode->removePostReceiver(this);
    // The running actions let go of the lots and the vehicle layer (and leave their receiver
    // lists) before the lots are unlinked: the lots' clock may outlive this scene. The lots are
    // not redrawn here: the content manager their icons come from may already be gone.
    std::vector<CRefPtr<GBuildingProcess>> processes;
    // The swap empties m_processes while the swapped list still holds each process until the lots
    // have released theirs.
    processes.swap(m_processes);
    for (const CRefPtr<GBuildingNode>& lot : m_lots)
        if (lot->getProcess()) lot->releaseProcess();
    processes.clear();
    m_letters.clear();
    unlinkLots();
}

// Only lots still bound to this scene lose their scene and clock; lots taken over by another scene
// are left alone.
void GGameLevelScene::unlinkLots() {
    for (const CRefPtr<GBuildingNode>& lot : m_lots) {
        if (lot->getLevelScene() != this) continue;
        lot->setLevelScene(nullptr);
        lot->setUpdateSource(nullptr);
    }
}

BRASQUEL_DEFINE_NODE_CLASS(GGameLevelScene, GameNodeTypeGameLevelScene, SceneNode)

SSceneContract GGameLevelScene::sceneContract() {
    // Held in a static so the pointer in the returned contract stays valid. The contract asks for
    // a control node named BuildingsNode and a base node named CargosNodeName.
    static const std::string className = toUtf8(staticClassName());
    return {nullptr,
            className.c_str(),
            {{BuildingsNode, NodeTypeControl}, {CargosNodeName, NodeTypeBase}},
            {}};
}

// The configuration is shared with the source, not copied.
void GGameLevelScene::copyFrom(const BaseNode* source, SceneManager* manager) {
    SceneNode::copyFrom(source, manager);
    if (source && source->isKindOf(GameNodeTypeGameLevelScene))
        m_configuration = static_cast<const GGameLevelScene*>(source)->m_configuration;
}

void GGameLevelScene::onLoaded() {
    // Loading again first undoes the previous load: the buildings registration and the lots'
    // bindings are cleared before the children are read anew.
    if (m_buildingsNode) m_buildingsNode->removePostReceiver(this);
    m_buildingsNode = nullptr;
    unlinkLots();
    m_lots.clear();
    BaseNode* buildings = findChildByName(BuildingsNode, 1);
    if (buildings && buildings->isKindOf(NodeTypeControl)) {
        hold(m_buildingsNode, buildings);
        buildings->addPostReceiver(this);
        // Only direct children of the buildings control that are building nodes become lots, in
        // child order.
        for (BaseNode* child : buildings->getChildren())
            if (child->isKindOf(GameNodeTypeBuildingNode))
                m_lots.emplace_back(static_cast<GBuildingNode*>(child));
    }

    // A lot placed where no level's world reaches stands at the origin instead.
    const config::FileValues values(getName());
    for (const CRefPtr<GBuildingNode>& lot : m_lots) {
        const vector3df& read = lot->getPosition();
        const std::string element = std::string(lot->getNodeName().c_str()) + " Position";
        // One check a statement: as arguments of one call their warnings would come in an
        // order the compiler chooses.
        const f32 x = values.check(element.c_str(), read.X, config::CoordinateBounds, 0.0f);
        const f32 y = values.check(element.c_str(), read.Y, config::CoordinateBounds, 0.0f);
        const f32 z = values.check(element.c_str(), read.Z, config::CoordinateBounds, 0.0f);
        const vector3df at(x, y, z);
        // A position is rewritten, and the transform marked dirty, only when a check changed it.
        if (!(at == read)) {
            lot->setPosition(at);
            lot->markTransformDirty();
        }
    }

    s32 left = AreaStartX, top = AreaStartY, right = AreaStartX, bottom = AreaStartY;
    for (const CRefPtr<GBuildingNode>& lot : m_lots) {
        // Positions are truncated to whole pixels for the area.
        const s32 x = static_cast<s32>(lot->getPosition().X);
        const s32 y = static_cast<s32>(lot->getPosition().Y);
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + LotReachX);
        bottom = std::max(bottom, y + LotReachY);
    }
    m_lotsArea = Rect(left, top - AreaMarginY, right, bottom + AreaMarginY);

    hold(m_cargosNode, findChildByName(CargosNodeName, 1));
    // The pedestrians node stays hidden whenever it exists.
    if (BaseNode* pedestrians = findChildByName(PedestriansNode, 1)) pedestrians->setVisible(false);
}

void GGameLevelScene::setBuildingsConfiguration(GBuildingsConfiguration* configuration) {
    hold(m_buildings, configuration);
}

void GGameLevelScene::setLevelConfiguration(GLevelConfiguration* configuration) {
    // The old requests stop only when a different configuration replaces them; passing the same
    // one again keeps them running.
    if (m_configuration && m_configuration.get() != configuration && m_configuration->RandomEvents)
        m_configuration->RandomEvents->stopAll();
    hold(m_configuration, configuration);
    if (!configuration) return;
    // The counters restart from the configuration's initial values, with the trained workers total
    // equal to the workers on hand.
    DayTime = 0.0f;
    Money = configuration->InitMoney;
    Rating = configuration->InitRating;
    Materials = configuration->InitMaterialsCount;
    Workers = configuration->InitWorkersCount;
    WorkersTotal = configuration->InitWorkersCount;
    CRefPtr<GGameLevelScene> self(this);
    for (const CRefPtr<GBuildingNode>& lot : m_lots) {
        lot->setLevelScene(this);
        lot->setLevelConfiguration(configuration);
        if (!m_buildings) continue;
        // Each lot's type is looked up by its template name; an unknown name is logged and the lot
        // gets no type from this call.
        GBuildingConfig* type = m_buildings->find(CNameId::fromId(lot->getTemplateName()));
        if (!type) {
            stringc hint("place \"");
            hint += lot->getNodeName();
            hint += "\", template \"";
            hint += CNameId::fromId(lot->getTemplateName()).getName();
            hint += "\"";
            CLogger::instance().logHint("Building place names no building type: left without one",
                                        hint.c_str(), LogError);
            continue;
        }
        lot->setType(type, false);
    }
    // The requests run on the scene binding's scheduler and take over the current pause.
    if (configuration->RandomEvents) {
        configuration->RandomEvents->startAll(this, getSceneBinding().scheduler);
        configuration->RandomEvents->setPaused(m_paused);
    }
    if (configuration->Objectives) configuration->Objectives->resetAll();
}

void GGameLevelScene::setLevelPaths(GLevelPaths* paths) {
    hold(m_paths, paths);
    // The passing cars of the level's roads, made under the vehicle layer.
    m_traffic = makeRef<GNeutralCarTraffic>(m_paths.get(), m_cargosNode.get());
}

void GGameLevelScene::setUpgradeEffects(GLevelUpgrades* upgrades) {
    hold(m_upgrades, upgrades);
    // Upgrades change the modifiers, so the economy is recomputed once a level configuration is
    // present.
    if (m_configuration) recalculateEconomy();
}

void GGameLevelScene::setPaused(bool paused) {
    m_paused = paused;
    // Pause freezes the timed requests too.
    if (m_configuration && m_configuration->RandomEvents)
        m_configuration->RandomEvents->setPaused(paused);
}

bool GGameLevelScene::isFeatureAllowed(s32 typeName, s32 featureIndex) const {
    // A feature needs both a level configuration and upgrades that allow it.
    return m_configuration && m_upgrades &&
           m_upgrades->isFeatureAllowed(CNameId::fromId(typeName), featureIndex);
}

stringw GGameLevelScene::getLevelName() const {
    return m_configuration ? m_configuration->Name : stringw();
}

stringw GGameLevelScene::getLevelDescription() const {
    return m_configuration ? m_configuration->Description : stringw();
}

s32 GGameLevelScene::getLevelTimeLimit() const {
    return m_configuration ? m_configuration->LevelTime : 0;
}

s32 GGameLevelScene::getLevelScore() const { return m_configuration ? m_configuration->Score : 0; }

s32 GGameLevelScene::getLevelExpertScore() const {
    return m_configuration ? m_configuration->ExpertScore : 0;
}

bool GGameLevelScene::canAffordBuilding(const GBuildingConfig* type) const {
    if (!type) return false;
    const GLevelConfiguration* level = m_configuration.get();
    // All three costs must be covered, with the materials and workers costs taken at this level's
    // factors.
    return Money >= type->Cost && Materials >= type->getBuildMaterialsCost(level) &&
           Workers >= type->getBuildWorkersCost(level);
}

bool GGameLevelScene::isSoldToThePlayer(const GBuildingNode* lot) const {
    // A lot the player already owns, or one without a named type (id -1), is never offered. A lot
    // on sale always is; one not on sale only when the level's bonus reaches FullNotForSaleBonus.
    if (!lot || lot->isOwnedByThePlayer()) return false;
    const GBuildingConfig* type = lot->getCurrentType();
    if (!type || type->Name.getId() == -1) return false;
    if (lot->isForSale()) return true;
    return m_configuration &&
           m_configuration->Factors.BuyNotForSaleBuildingPriceBonus >= FullNotForSaleBonus;
}

bool GGameLevelScene::canBuyBuilding(const GBuildingNode* lot) const {
    return isSoldToThePlayer(lot) && lot->getPrice() <= Money;
}

s32 GGameLevelScene::getRatingLevel() const {
    const GLevelConfiguration* level = m_configuration.get();
    if (!level) return 0;
    const u32 count = level->RatingThresholds.size();
    s32 i = 0;
    f32 x = Rating;
    // The thresholds of the table one by one; past its end the last one repeats.
    while (x >= 0.0f) {
        ++i;
        const u32 index = static_cast<u32>(i);
        const s32 threshold = level->getRatingThreshold(index);
        // For example, with thresholds T(1) = 100 and T(2) = 150, a table of three entries and a
        // rating of 350: step 1 leaves 250, step 2 reaches the repeating threshold and floor(250 /
        // 150) = 1, so the level is 2 - 1 + 1 = 2.
        if (count == 0 || index >= count - 1) {
            // The repeating threshold: whole multiples of it at once. One that takes nothing
            // away would be reached for ever: it counts once and the count stops there.
            if (threshold <= 0) return i;
            const f64 more = std::floor(static_cast<f64>(x) / threshold);
            // The extra count is capped so the result stays within the s32 range.
            return i - 1 + static_cast<s32>(std::min(more, 2147483646.0 - i));
        }
        x -= static_cast<f32>(threshold);
    }
    return i - 1;
}

GBuildingNode* GGameLevelScene::getFocusedBuilding() const {
    // Only a building node that is the control's focused child and also reports itself focused
    // counts.
    auto* buildings = ControlNode::asControlNode(m_buildingsNode.get());
    if (!buildings) return nullptr;
    BaseNode* focused = buildings->getFocusedChild();
    if (!focused || !focused->isKindOf(GameNodeTypeBuildingNode)) return nullptr;
    auto* lot = static_cast<GBuildingNode*>(focused);
    return lot->isFocused() ? lot : nullptr;
}

s32 GGameLevelScene::countBuildingsOfType(s32 typeName) const {
    s32 count = 0;
    for (const CRefPtr<GBuildingNode>& lot : m_lots) {
        if (lot->isOwnedByThePlayer() && lot->getCurrentType()->Name.getId() == typeName) ++count;
        // A lot being demolished still counts as its previous type, so a building counts until its
        // demolition has begun.
        if (lot->getProcessKind() == BuildingProcessDemolition && lot->getPreviousType() &&
            lot->getPreviousType()->Name.getId() == typeName)
            ++count;
    }
    return count;
}

// ---- Shared helpers ----

void GGameLevelScene::send(CEvent* event) {
    // The local reference keeps the scene alive while handlers up the parent chain answer the
    // event.
    CRefPtr<GGameLevelScene> self(this);
    dispatchEvent(DispatchSelfThenParents, event);
}

void GGameLevelScene::sendLevelChanged() { send(makeEvent<GEventLevelChanged>().get()); }

void GGameLevelScene::addHistory(s32 action, const GBuildingConfig* type,
                                 const GBuildingNode* lot) {
    // A missing type or lot is recorded as -1, and the last field starts at zero.
    m_history.push_back(GLevelHistoryRecord{action, type ? type->Name.getId() : -1,
                                            lot ? lot->getNameId() : -1, 0});
}

GLevelPath* GGameLevelScene::carPathOf(const GBuildingNode* lot) const {
    if (!m_paths || !lot) return nullptr;
    // A random car path of the lot's name is picked on every call.
    return m_paths->getRandomCarPath(lot->getNameId());
}

TemplateCollectionNode* GGameLevelScene::templates() const {
    SceneManager* manager = getSceneBinding().manager;
    if (!manager) manager = getSceneManager();
    // The scene binding's manager comes first, then the node's own.
    return manager ? manager->getTemplateCollection() : nullptr;
}

void GGameLevelScene::startProcess(GBuildingNode* lot, s32 kind, GBuildingProcess* process) {
    // The list adopts the raw pointer as its reference; the caller passes a newly made process,
    // and the lot, when given, is told its kind.
    CRefPtr<GBuildingProcess> held = CRefPtr<GBuildingProcess>::fromRaw(process);
    m_processes.push_back(held);
    if (lot) lot->setProcess(kind, process);
}

bool GGameLevelScene::isFreeForOperation(const GBuildingNode* lot) const {
    if (!lot || lot->getLevelScene() != this) return false;
    const s32 kind = lot->getProcessKind();
    // A lot bound elsewhere, or one under construction, demolition or maintenance, cannot start
    // another operation.
    return kind != BuildingProcessConstruction && kind != BuildingProcessDemolition &&
           kind != BuildingProcessMaintenance;
}

GBuildingNode* GGameLevelScene::drawLot(const std::vector<GBuildingNode*>& candidates) const {
    if (candidates.empty()) return nullptr;
    // Each candidate is drawn by the random value modulo the list size.
    const u32 index = CRandom::instance().next() % static_cast<u32>(candidates.size());
    return candidates[index];
}

bool GGameLevelScene::matchesRequest(const GBuildingNode* lot, const GEventRequest* request) {
    if (!lot || !request) return false;
    // An empty list of types or of places matches any lot.
    if (request->BuildingTypes.size() > 0 &&
        !listHolds(request->BuildingTypes, lot->getCurrentType()->Name.getId()))
        return false;
    return request->PlaceNames.size() == 0 || listHolds(request->PlaceNames, lot->getNameId());
}

// ---- The step ----

bool GGameLevelScene::update(u32 elapsedMs) {
    // The passing cars step first, before the pause test: they keep moving while the level is
    // paused.
    if (m_traffic) {
        // The local reference keeps the traffic alive through its own step.
        CRefPtr<GNeutralCarTraffic> traffic = m_traffic;
        traffic->update(elapsedMs);
    }
    // While paused, or once completed with no blocking hint, no level time passes; returning true
    // keeps the scene on the clock.
    if (m_paused || (Completed && CompletionHint.empty())) return true;
    CRefPtr<GGameLevelScene> self(this);
    const f32 elapsed = static_cast<f32>(elapsedMs);
    LevelTimeMs += elapsed;
    // DayTime counts seconds and is compared with DayLength below.
    DayTime += elapsed * 0.001f;

    // Running actions; an ended one leaves, the last one takes its place.
    for (std::size_t i = 0; i < m_processes.size();) {
        CRefPtr<GBuildingProcess> process = m_processes[i];
        if (process->update(elapsedMs)) {
            ++i;
            continue;
        }
        // The slot is checked again because a process's update may have changed the list. The last
        // process takes the free slot without i moving on, so it still steps in this same pass.
        if (i < m_processes.size() && m_processes[i] == process) {
            m_processes[i] = m_processes.back();
            m_processes.pop_back();
        }
    }

    // Money letters age while their lot works.
    for (std::size_t i = 0; i < m_letters.size();) {
        GMoneyLetter& letter = m_letters[i];
        letter.elapsed += static_cast<s32>(elapsedMs);
        // A letter lasts while its time is not up and its lot works; its clock shows the part
        // used, for example 1500 of 6000 ms as 0.25.
        if (letter.elapsed < letter.waitTime && letter.lot->isWorking()) {
            GBuildingView::setCountdownClock(letter.node->findChildByName(LetterClockNode, 1),
                                             static_cast<f32>(letter.elapsed) /
                                                 static_cast<f32>(letter.waitTime));
            ++i;
            continue;
        }
        // A letter that times out, or whose lot stops working, leaves without paying, and the
        // lot's letter timer restarts.
        letter.lot->setMsSinceMoneyLetter(0);
        letter.lot->setWantFocus(true);
        // The node is held before its slot is overwritten, so the disappear state plays on a live
        // node.
        CRefPtr<BaseNode> node = letter.node;
        m_letters[i] = m_letters.back();
        m_letters.pop_back();
        enterState(node.get(), nameIdOf("Disappear"));
    }

    bool changed = false;
    const GSoundCueIds& cues = GSoundCueIds::get();
    // When a day ends, its income is added and the day restarts; the income cue plays only for a
    // positive income.
    if (m_configuration && static_cast<f32>(m_configuration->DayLength) <= DayTime) {
        if (Income > 0.0f) playCue(cues.Income);
        DayTime = 0.0f;
        Money += Income;
        send(makeEvent<GEventDayEnded>().get());
        changed = true;
    }
    // A remaining time of -1 means no delivery. The countdown is scaled by the level's factor; for
    // example, 3000 left at speed 2 with a 100 ms step leaves 2800.
    if (MaterialsDeliveryRemaining >= 0.0f) {
        const f32 speed = m_configuration ? m_configuration->Factors.MaterialDeliveryTimeM : 1.0f;
        MaterialsDeliveryRemaining -= speed * elapsed;
        if (MaterialsDeliveryRemaining < 0.0f) {
            playCue(cues.MaterialsDelivered);
            MaterialsDeliveryRemaining = -1.0f;
            Materials += MaterialsOrdered;
            changed = true;
        }
    }
    if (WorkersDeliveryRemaining >= 0.0f) {
        const f32 speed = m_configuration ? m_configuration->Factors.WorkerDeliveryTimeM : 1.0f;
        WorkersDeliveryRemaining -= speed * elapsed;
        if (WorkersDeliveryRemaining < 0.0f) {
            playCue(cues.WorkersTrained);
            WorkersDeliveryRemaining = -1.0f;
            Workers += WorkersOrdered;
            WorkersTotal += WorkersOrdered;
            changed = true;
        }
    }
    // All the changes of one step lead to a single recalculation and one level-changed notice.
    if (changed) {
        if (m_configuration) recalculateEconomy();
        sendLevelChanged();
    }

    // The weather turns itself off when its time runs out.
    if (m_weatherNode && m_weatherTime > 0) {
        m_weatherTime -= static_cast<s32>(elapsedMs);
        if (m_weatherTime < 1)
            m_weatherNode->setPropertyByName("Enabled", makeRef<CPropertyDataBool>(false));
    }
    return true;
}

// ---- Purchases ----

bool GGameLevelScene::buyMaterials(const GLevelOffer* offer) {
    // Only one delivery of each kind runs at a time; the price is scaled by the level's factor, so
    // 1.5 times 200 costs 300.
    if (!offer || !m_configuration || isMaterialsDeliveryInProgress()) return false;
    const f32 cost = m_configuration->Factors.MaterialPriceM * offer->Price;
    if (cost > Money) return false;
    MaterialsDeliveryTotal = offer->Time;
    MaterialsDeliveryRemaining = offer->Time;
    MaterialsOrdered = offer->Amount;
    Money -= cost;
    sendLevelChanged();
    return true;
}

bool GGameLevelScene::trainWorkers(const GLevelOffer* offer) {
    if (!offer || !m_configuration || isWorkersDeliveryInProgress()) return false;
    const f32 cost = m_configuration->Factors.WorkerPriceM * offer->Price;
    if (cost > Money) return false;
    WorkersDeliveryTotal = offer->Time;
    WorkersDeliveryRemaining = offer->Time;
    // The offered amount is truncated to whole workers.
    WorkersOrdered = static_cast<s32>(offer->Amount);
    Money -= cost;
    sendLevelChanged();
    return true;
}

// ---- Economy ----

void GGameLevelScene::applyModifiers() {
    // The factors are rebuilt from scratch: first the upgrades, then every counted, working lot's
    // type modifiers and the modifiers of its active features. The caller must have checked that a
    // level configuration is set.
    GLevelConfiguration* level = m_configuration.get();
    level->Factors.reset();
    if (m_upgrades) {
        const array<CRefPtr<GLevelModifierList>>& lists = m_upgrades->getModifierLists();
        for (u32 i = 0; i < lists.size(); ++i)
            if (lists[i]) lists[i]->applyAll(level);
    }
    for (const CRefPtr<GBuildingNode>& lot : m_lots) {
        const GBuildingConfig* type = lot->getCurrentType();
        if (type->Level == 0 || !lot->isOwnedByThePlayer() || lot->isForSale() ||
            !lot->isWorking())
            continue;
        if (type->LevelModifiers) type->LevelModifiers->applyAll(level);
        for (u32 f = 0; f < type->Features.size(); ++f) {
            const GBuildingFeature& feature = type->Features[f];
            if (feature.LevelModifiers &&
                lot->getFeatureState(static_cast<s32>(f)) == GBuildingFeatureState::Active)
                feature.LevelModifiers->applyAll(level);
        }
    }
}

void GGameLevelScene::recalculateEconomy() {
    if (!m_configuration) return;
    CRefPtr<GGameLevelScene> self(this);
    // Rating is reset here and never ends lower than before the recalculation.
    const f32 previousRating = Rating;
    Guests = 0;
    TotalGuests = 0;
    Income = 0.0f;
    TotalIncome = 0.0f;
    Rating = m_configuration->InitRating;

    applyModifiers();
    const GLevelConfiguration* level = m_configuration.get();
    // When the level's factors no longer let buildings break, broken lots are mended at once.
    if (!level->Factors.CanBuildingsBroke)
        for (const CRefPtr<GBuildingNode>& lot : m_lots)
            if (lot->getProblemState() == BuildingProblemBroken)
                lot->setProblemState(BuildingProblemNone);
    for (const CRefPtr<GBuildingNode>& lot : m_lots) lot->recalculateIncomeBonus();
    std::vector<economy::GLotEconomy> lots;
    lots.reserve(m_lots.size());
    for (const CRefPtr<GBuildingNode>& lot : m_lots) {
        const GBuildingConfig* type = lot->getCurrentType();
        economy::GLotEconomy entry;
        entry.counts = type->Level != 0 && lot->isOwnedByThePlayer() && !lot->isForSale();
        if (entry.counts) {
            entry.working = lot->isWorking();
            // A working lot adds what it is paid; another what its type would earn there.
            entry.income = entry.working ? lot->getPaidIncome() : lot->getIncome(type);
            entry.guests = type->getGuestsCount(level);
        }
        lots.push_back(entry);
    }
    const economy::GLevelTotals totals = economy::sumLevel(lots);
    Income = totals.income;
    Guests = totals.guests;
    TotalIncome = totals.totalIncome;
    TotalGuests = totals.totalGuests;
    if (previousRating > Rating) Rating = previousRating;
    sendLevelChanged();
    // The completion check and the service lists use the totals and factors just computed.
    checkCompletion();
    rebuildServiceLists();
}

void GGameLevelScene::rebuildServiceLists() {
    m_providedServices.clear();
    m_idleServices.clear();
    for (const CRefPtr<GBuildingNode>& lot : m_lots) {
        if (!lot->isOwnedByThePlayer() || lot->getCurrentType()->Level == 0) continue;
        const GBuildingConfig* type = ownedServiceType(*lot);
        if (!type) continue;
        // The provided list skips lots that offer no service, while the idle list takes the
        // service of every idle counted lot.
        if (type->ProvidedService != BuildingNoService)
            m_providedServices.push_back(type->ProvidedService);
        if (lot->getProcessKind() == BuildingProcessNone)
            m_idleServices.push_back(type->ProvidedService);
    }
}

void GGameLevelScene::checkCompletion() {
    // Once the level is completed without a blocking hint, the result stays fixed.
    if (Completed && CompletionHint.empty()) return;
    CompletionHint = "";
    Completed = true;
    const GLevelObjectiveList* objectives =
        m_configuration ? m_configuration->Objectives.get() : nullptr;
    u32 open = 0;
    const GLevelObjective* last = nullptr;
    if (objectives) {
        for (u32 i = 0; i < objectives->size(); ++i) {
            if (objectives->get(i)->isCompleted(*this)) continue;
            Completed = false;
            ++open;
            last = objectives->get(i);
        }
    }
    // A hint is shown only when exactly one objective is still open.
    if (open == 1) CompletionHint = toUtf8(last->getHintText().c_str()).c_str();
    if (CompletionHint.empty() && Completed) {
        bool breakdown = false;
        bool problem = false;
        for (const CRefPtr<GBuildingNode>& lot : m_lots) {
            if (!lot->isOwnedByThePlayer()) continue;
            const bool maintained = lot->getProcessKind() == BuildingProcessMaintenance;
            // A lot of a type that breaks down counts as a breakdown when broken or under
            // maintenance. Otherwise a dirty lot, or one under maintenance, counts as a problem.
            if (traitsOf(lot->getCurrentType()->Type).breaksDown &&
                (lot->getProblemState() == BuildingProblemBroken || maintained))
                breakdown = true;
            else if (lot->getProblemState() == BuildingProblemDirty || maintained)
                problem = true;
        }
        if (breakdown && problem)
            CompletionHint = "%GamePlay_CompleteBlocked1Hint%";
        else if (problem)
            CompletionHint = "%GamePlay_CompleteBlocked3Hint%";
        else if (breakdown)
            CompletionHint = "%GamePlay_CompleteBlocked2Hint%";
    }
    // The completed notice is sent only when nothing blocks the completion.
    if (Completed && CompletionHint.empty()) send(makeEvent<GEventLevelCompleted>(1).get());
}

GBuildingNode* GGameLevelScene::findIdleServiceProvider(s32 service) const {
    // The first matching lot in lot order is returned.
    for (const CRefPtr<GBuildingNode>& lot : m_lots) {
        const GBuildingConfig* type = lot->getCurrentType();
        if (lot->isOwnedByThePlayer() && type->Level != 0 &&
            lot->getProcessKind() == BuildingProcessNone && type->ProvidedService == service)
            return lot.get();
    }
    return nullptr;
}

void GGameLevelScene::clearOrphanServiceRequests() {
    for (const CRefPtr<GBuildingNode>& lot : m_lots) {
        if (!lot->isOwnedByThePlayer() || lot->getCurrentType()->Level == 0) continue;
        const s32 state = lot->getProblemState();
        // Problem states from BuildingProblemServiceB on are service requests. Each is compared
        // directly with the provided service values and cleared when no owned lot provides it.
        if (state < BuildingProblemServiceB) continue;
        if (std::find(m_providedServices.begin(), m_providedServices.end(), state) ==
            m_providedServices.end())
            lot->setProblemState(BuildingProblemNone);
    }
}

// ---- Entering and leaving ----

void GGameLevelScene::makeWeatherNode() {
    // Called only with a level configuration set; the weather files depend on its setting index.
    const SLevelWeatherFiles weather = getLevelWeatherFiles(m_configuration->SettingIndex);
    const char* file = weather.configuration;
    const char* atlas = weather.atlas;
    CNodeFactory& factory = m_nodeFactory ? *m_nodeFactory : CNodeFactory::instance();
    BaseNode* made = factory.createNode(
        L"GWeatherParticlesNode", CCreationContext(getContentManager(), file));
    // Until the weather node's class is registered the level runs without weather.
    if (!made) return;
    // The node starts off and is placed in front of the world at WeatherDepth; the atlas is
    // attached only when the content found is an atlas texture.
    CRefPtr<BaseNode> node = CRefPtr<BaseNode>::fromRaw(made);
    node->setPosition(vector3df(0.0f, 0.0f, WeatherDepth));
    node->setPropertyByName("Enabled", makeRef<CPropertyDataBool>(false));
    node->setPropertyByName("ConfigurationFilename", makeRef<CPropertyDataString>(stringc(file)));
    if (IContentManager* content = getContentManager()) {
        CRefPtr<CResource> texture = CRefPtr<CResource>::fromRaw(
            content->getContentByPath(TypeCodeAtlasTexture, atlas, false));
        if (auto* found = dynamic_cast<CAtlasTexture*>(texture.get()))
            node->setPropertyByName("AtlasTexture", boxAtlasTexture(found));
    }
    addChild(node.get());
    m_weatherNode = node;
}

bool GGameLevelScene::onSceneSwitchBegin(CEvent* event) {
    auto* change = static_cast<CEventNodeSceneSwitch*>(event);
    CRefPtr<GGameLevelScene> self(this);
    if (change->getToScene() == this) {
        // The scene's own scheduler is preferred, then the binding's; leaving the scene detaches
        // the clock.
        CTimerScheduler* clock = getTimerScheduler();
        if (!clock) clock = getSceneBinding().scheduler;
        setUpdateSource(clock);
        if (m_configuration) recalculateEconomy();
        if (m_configuration) {
            GRandomEventList* requests = m_configuration->RandomEvents.get();
            if (!m_started) {
                // The first entry starts the level's running once.
                m_started = true;
                startProcess(nullptr, BuildingProcessNone,
                             new GCloudShadowEffect(m_cargosNode.get(), templates()));
                if (requests) requests->startAll(this, clock);
            } else if (requests) {
                // Later entries put the running requests back on the clock as they were.
                requests->resumeAll(clock);
            }
            if (requests) requests->setPaused(m_paused);
            // The weather node is made once, on the first entry with a configuration.
            if (!m_weatherNode) makeWeatherNode();
        }
    } else if (change->getFromScene() == this) {
        setUpdateSource(nullptr);
    }
    // The switch notice is left unhandled, so other receivers see it too.
    return false;
}

// ---- Presses and notices ----

bool GGameLevelScene::onNodeHovered(CEvent* event) {
    BaseNode* node = static_cast<CEventNodeHovered*>(event)->getNode();
    CLogger::instance().logHint("Node was hovered", node ? node->getNodeName().c_str() : "",
                                LogInformation);
    return false;
}

bool GGameLevelScene::onNodeFocused(CEvent* event) {
    BaseNode* node = static_cast<CEventNodeFocused*>(event)->getNode();
    CLogger::instance().logHint("Node was focused", node ? node->getNodeName().c_str() : "",
                                LogInformation);
    return false;
}

void GGameLevelScene::collectLetter(std::size_t index) {
    // The letter is copied before its slot is overwritten by the last one.
    GMoneyLetter letter = m_letters[index];
    m_letters[index] = m_letters.back();
    m_letters.pop_back();
    // The amount is paid and the economy recomputed before the letter leaves.
    Money += static_cast<f32>(letter.amount);
    recalculateEconomy();
    letter.lot->setMsSinceMoneyLetter(0);
    letter.lot->setWantFocus(true);
    enterState(letter.node.get(), nameIdOf("DisappearHit"));
    playCue(GSoundCueIds::get().ObjFound);
}

bool GGameLevelScene::onNodePressed(CEvent* event) {
    BaseNode* node = static_cast<CEventNodePressed*>(event)->getNode();
    CLogger::instance().logHint("Node was pressed", node ? node->getNodeName().c_str() : "",
                                LogInformation);
    CRefPtr<GGameLevelScene> self(this);
    if (!node || !node->isKindOf(GameNodeTypeBuildingNode)) {
        // A press on the scene itself clears the focus and the selection; a press on any other
        // node that is not a building is ignored.
        if (node == this) {
            if (GBuildingNode* focused = getFocusedBuilding()) focused->setFocused(false);
            m_previousSelected = m_selected;
            m_selected = nullptr;
            send(makeEvent<GEventBuildingSelected>(nullptr, m_previousSelected).get());
        }
        return false;
    }
    auto* lot = static_cast<GBuildingNode*>(node);
    // A lot with a waiting letter gives up its letter instead of being selected.
    for (std::size_t i = 0; i < m_letters.size(); ++i) {
        if (m_letters[i].lot != lot) continue;
        collectLetter(i);
        return true;
    }
    // The lot takes the focus before the selection is reported: the panels that answer the
    // report describe the focused lot, which must already be the one just pressed.
    m_previousSelected = m_selected;
    m_selected = lot;
    lot->setFocused(true);
    send(makeEvent<GEventBuildingSelected>(lot, m_previousSelected).get());
    return true;
}

bool GGameLevelScene::onTutorialFlag(CEvent* event) {
    const bool pause = static_cast<GEventTutorialFlag*>(event)->Pause != 0;
    // The tutorial's pause also freezes the timed requests through setPaused.
    setPaused(pause);
    // The clock starts again only where nothing covers the level (a menu, a question, a message
    // box, a pop-up over its screen): the screen starts it itself when it is on top again. An
    // ended level's clock stays stopped.
    if (CTimerScheduler* clock = getTimerScheduler())
        clock->setEnabled(!pause && !m_runEnded && SceneManager::isOnTop(this));
    return true;
}

void GGameLevelScene::endRun() {
    // Marks the run ended, so later tutorial flags keep the clock stopped.
    m_runEnded = true;
    if (CTimerScheduler* clock = getTimerScheduler()) clock->setEnabled(false);
}

bool GGameLevelScene::onHasBuildingQuery(CEvent* event) {
    auto* query = static_cast<GEventHasBuildingQuery*>(event);
    for (const CRefPtr<GBuildingNode>& lot : m_lots) {
        // Answer is set true at the first owned lot of a listed type and otherwise left as it was.
        if (!lot->isOwnedByThePlayer()) continue;
        if (listHolds(query->BuildingTypes, lot->getCurrentType()->Name.getId())) {
            query->Answer = true;
            break;
        }
    }
    return true;
}

}  // namespace brasquel
