/*
 * Runs the timed cleaning and repair jobs on a lot, each with a workers' bus that drives to the
 * lot and back. GWorkersBus keeps a phase that moves from Driving through AtLot, WorkStarted,
 * Waiting and Leaving to Gone, advanced partly by step and partly by state-finished notices that
 * GMaintenanceProcess forwards from its event map. GMaintenanceProcess::update starts the clock
 * once the bus is at the lot, adds scaled time up to m_total, then hands back the workers and
 * calls the subclass's onFinished. abort instead hands back materials and workers and lets the
 * subclass restore the lot's problem.
 */
#include "game/level/GMaintenanceProcess.h"

#include "engine/audio/CSoundGroupManager.h"
#include "engine/core/CLogger.h"
#include "engine/nodes/ProgressBarNode.h"
#include "engine/scene/NodeEvents.h"
#include "game/level/GBuildingNode.h"
#include "game/level/model/GBuildingsConfiguration.h"
#include "game/level/model/GGameEvents.h"
#include "game/level/GGameLevelScene.h"
#include "game/level/model/GLevelPaths.h"
#include "game/level/GPathMovableNode.h"

using namespace oskel;

namespace brasquel {

// ---- The workers' bus ----

GWorkersBus::~GWorkersBus() { remove(); }

// World and path are kept before the checks; if start fails, the phase stays AtLot, so the owner
// starts the work at once with no bus.
bool GWorkersBus::start(BaseNode* world, TemplateCollectionNode* templates, GLevelPath* path,
                        f32 speed, bool playCue, GNeutralCarTraffic* traffic) {
    m_world.assign(world);
    m_path.assign(path);
    phase = AtLot;
    if (!path || path->Points.size() < 2) return false;
    m_bus = GBuildingProcess::startBus(templates, world, path, speed, traffic);
    if (!m_bus) {
        logWarning("The level has no bus template: the workers are at the lot at once");
        return false;
    }
    phase = Driving;
    if (playCue) {
        if (CSoundGroupManager* groups = GBuildingProcess::soundGroups())
            static_cast<void>(groups->playCue(CNameId("Bus"), false, 0));
    }
    return true;
}

void GWorkersBus::step(u32 elapsedMs) {
    // The bus moves only while it is still a child of this world.
    if (m_bus && m_bus->getParent() == m_world.get())
        static_cast<GPathMovableNode*>(m_bus.get())->update(elapsedMs);
    switch (phase) {
        case WorkStarted:
            // The owner sets WorkStarted on arrival; one step later this is Waiting, and the step
            // after that sends the bus back while the work goes on.
            phase = Waiting;
            break;
        case Waiting:
            if (m_bus && m_bus->getParent() == m_world.get()) {
                phase = Leaving;
                m_bus->playState(CNameId("MovingFrom").getId(), nullptr, -1);
            } else {
                // With no bus, Leaving is skipped and the phase goes straight to Gone.
                phase = Gone;
            }
            break;
        case Gone:
            remove();
            break;
        default:
            break;
    }
}

bool GWorkersBus::onNotice(const CEvent* event) {
    const auto* notice = static_cast<const CEventNodeChildStateFinished*>(event);
    if (!m_bus || notice->getNode() != m_bus.get()) return false;
    // A MovingTo notice counts only while Driving, and MovingFrom only while Leaving, so a stray
    // or repeated notice cannot set the phase back.
    if (notice->getStateId() == CNameId("MovingTo").getId() && phase == Driving) {
        phase = AtLot;
        return true;
    }
    if (notice->getStateId() == CNameId("MovingFrom").getId() && phase == Leaving) {
        phase = Gone;
        return true;
    }
    return false;
}

void GWorkersBus::remove() {
    if (!m_bus) return;
    // The local keeps the node alive through setParent(nullptr) while the field is already empty.
    CRefPtr<BaseNode> bus = std::move(m_bus);
    m_bus = nullptr;
    if (bus->getParent() && bus->getParent() == m_world.get()) bus->setParent(nullptr);
}

// ---- Maintenance ----

OSKEL_BEGIN_EVENT_MAP(GMaintenanceProcess, CEventReceiver)
OSKEL_EVENT_HANDLER(EventNodeChildStateFinished, onChildStateFinished)
OSKEL_END_EVENT_MAP()

GMaintenanceProcess::GMaintenanceProcess(GGameLevelScene* level, GBuildingNode* lot,
                                         BaseNode* world, TemplateCollectionNode* templates,
                                         GLevelPath* carPath, f32 materials, s32 workers)
    : m_level(level),
      m_lot(lot),
      m_lotType(lot ? lot->getCurrentType() : nullptr),
      m_world(world),
      m_materials(materials),
      m_workers(workers) {
    addCategory(CategoryNode);
    // Registering with world and lot lets the bus's state-finished notices reach
    // onChildStateFinished; the destructor unregisters both.
    if (m_world) m_world->addPostReceiver(this);
    if (m_lot) m_lot->addPostReceiver(this);
    if (!m_crew.start(world, templates, carPath, WorkersBusSpeed, true, trafficOf(level)) && m_lot &&
        m_lot->isFocused())
        m_lot->playStateSound();
    m_bar = makeBarOver(templates, m_lot.get());
}

GMaintenanceProcess::~GMaintenanceProcess() {
    if (m_world) m_world->removePostReceiver(this);
    if (m_lot) m_lot->removePostReceiver(this);
    m_crew.remove();
    dropBar(m_bar, m_lot.get());
}

// A total of 0 or less reads as done; otherwise, for example, 1500 of 3000 gives 0.5.
f32 GMaintenanceProcess::getProgress() const {
    return m_total <= 0.0f ? 1.0f : m_elapsed / m_total;
}

void GMaintenanceProcess::onStarted() {
    if (m_lot && m_lot->isFocused()) m_lot->playStateSound();
}

bool GMaintenanceProcess::update(u32 elapsedMs) {
    // A finished process does nothing and returns false.
    if (m_crew.phase == GWorkersBus::Finished) return false;
    // Holds a reference to itself so the object outlives the callbacks and posted events below.
    CRefPtr<GMaintenanceProcess> self(this);
    m_crew.step(elapsedMs);
    if (m_crew.phase == GWorkersBus::AtLot) {
        if (m_lot) m_lot->getView().showWorkersCount(m_workers);
        m_crew.phase = GWorkersBus::WorkStarted;
        onStarted();
    }
    // The clock runs from arrival until the bus is gone, so the work goes on while the bus drives
    // away.
    if (m_crew.phase >= GWorkersBus::AtLot && m_crew.phase <= GWorkersBus::Gone) {
        // buildTimeFactor scales the step: with a factor of 2, 16 ms counts as 32.
        m_elapsed += static_cast<f32>(elapsedMs) * buildTimeFactor(m_level);
        if (m_total <= m_elapsed) {
            m_elapsed = 0.0f;
            // Finished is set before the callbacks, so a nested update or abort returns at once.
            m_crew.phase = GWorkersBus::Finished;
            dropBar(m_bar, m_lot.get());
            onFinished();
            if (m_lot) {
                // Finishing hands back only the workers (materials 0); abort also hands back the
                // materials.
                postToLevel(m_level,
                            makeEvent<GEventResourcesReturned>(m_lot.get(), 0.0f, m_workers).get());
                m_lot->getView().showWorkersCount(0);
            }
        } else if (m_bar) {
            m_bar->setValue(getProgress());
        }
    }
    return m_crew.phase != GWorkersBus::Finished;
}

void GMaintenanceProcess::abort() {
    if (m_crew.phase == GWorkersBus::Finished) return;
    CRefPtr<GMaintenanceProcess> self(this);
    m_crew.phase = GWorkersBus::Finished;
    if (!m_lot) return;
    CRefPtr<GBuildingNode> lot = m_lot;
    // The lot loses its process before onAborted restores its problem state.
    lot->setProcess(BuildingProcessNone, nullptr);
    lot->getView().showWorkersCount(0);
    onAborted();
    postToLevel(m_level,
                makeEvent<GEventResourcesReturned>(lot.get(), m_materials, m_workers).get());
}

bool GMaintenanceProcess::onChildStateFinished(CEvent* event) {
    m_crew.onNotice(event);
    return false;
}

// ---- The kinds ----

GCleaningProcess::GCleaningProcess(GGameLevelScene* level, GBuildingNode* lot, BaseNode* world,
                                   TemplateCollectionNode* templates, GLevelPath* carPath,
                                   f32 materials, s32 workers)
    : GMaintenanceProcess(level, lot, world, templates, carPath, materials, workers) {
    // A lot with no type gets a total of 0 and finishes on its first working step.
    m_total = m_lotType ? m_lotType->RepairTime : 0.0f;
}

void GCleaningProcess::onFinished() {
    if (!m_lot) return;
    m_lot->stopStateSound();
    postToLevel(m_level, makeEvent<GEventBuildingCleaned>(m_lot.get()).get());
}

void GCleaningProcess::onAborted() {
    if (!m_lot) return;
    m_lot->stopStateSound();
    // An aborted cleaning leaves the lot dirty again.
    m_lot->setProblemState(BuildingProblemDirty);
}

GRepairProcess::GRepairProcess(GGameLevelScene* level, GBuildingNode* lot, BaseNode* world,
                               TemplateCollectionNode* templates, GLevelPath* carPath,
                               f32 materials, s32 workers)
    : GMaintenanceProcess(level, lot, world, templates, carPath, materials, workers) {
    m_total = m_lotType ? m_lotType->RepairTime : 0.0f;
}

void GRepairProcess::onFinished() {
    if (!m_lot) return;
    m_lot->stopStateSound();
    postToLevel(m_level, makeEvent<GEventBuildingRepaired>(m_lot.get()).get());
}

void GRepairProcess::onAborted() {
    if (!m_lot) return;
    m_lot->stopStateSound();
    // An aborted repair leaves the lot broken again.
    m_lot->setProblemState(BuildingProblemBroken);
}

}  // namespace brasquel
