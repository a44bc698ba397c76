/*
 * Runs timed work on one building lot. A shared base sends a workers' bus along a car path and,
 * once the bus reaches the lot, counts a remaining amount down each step while a progress bar
 * follows it. Demolition turns the lot into an empty lot, and restoring stretches the lot's
 * "Restoring" key-frame animations to the work's length. update is the per-step entry: it fires
 * onWorkStarted when the bus arrives and onWorkFinished when the amount runs out, then returns
 * false for good. abort ends the work early and posts the resources back to the level.
 */
#include "game/level/GDestroyProcess.h"

#include <cmath>
#include <limits>
#include <vector>

#include "engine/audio/CSoundGroupManager.h"
#include "engine/audio/SoundCue.h"
#include "engine/nodes/ProgressBarNode.h"
#include "engine/scene/NodeEvents.h"
#include "engine/scene/animation/Animator.h"
#include "engine/scene/animation/KeyFrame.h"
#include "game/level/GBuildingNode.h"
#include "game/level/model/GBuildingsConfiguration.h"
#include "game/level/model/GGameEvents.h"
#include "game/level/GGameLevelScene.h"
#include "game/level/model/GLevelConfiguration.h"
#include "game/level/model/GLevelPaths.h"

using namespace oskel;

namespace brasquel {

// ---- Shared ----

OSKEL_BEGIN_EVENT_MAP(GLotWorkProcess, CEventReceiver)
OSKEL_EVENT_HANDLER(EventNodeChildStateFinished, onChildStateFinished)
OSKEL_END_EVENT_MAP()

GLotWorkProcess::GLotWorkProcess(GGameLevelScene* level, GBuildingNode* lot, BaseNode* world,
                                 GLevelPath* carPath, s32 workers)
    : m_level(level),
      m_lot(lot),
      m_lotType(lot ? lot->getCurrentType() : nullptr),
      m_world(world),
      m_path(carPath),
      m_workers(workers) {
    // The world and the lot each post their child-state notices to this process, which passes them
    // to the bus through onChildStateFinished; the destructor takes both registrations back.
    addCategory(CategoryNode);
    if (m_world) m_world->addPostReceiver(this);
    if (m_lot) m_lot->addPostReceiver(this);
}

// Undoes the constructor's registrations, then removes the bus and the bar, so nothing keeps
// calling into a destroyed process.
GLotWorkProcess::~GLotWorkProcess() {
    if (m_world) m_world->removePostReceiver(this);
    if (m_lot) m_lot->removePostReceiver(this);
    m_crew.remove();
    dropBar(m_bar, m_lot.get());
}

// The bar is made whether or not a bus was sent; the derived constructors use a false result to
// start their sound at once.
bool GLotWorkProcess::startCrew(TemplateCollectionNode* templates) {
    const bool sent = m_crew.start(m_world.get(), templates, m_path.get(), WorkersBusSpeed, true,
                                    trafficOf(m_level));
    m_bar = makeBarOver(templates, m_lot.get());
    return sent;
}

bool GLotWorkProcess::update(u32 elapsedMs) {
    if (m_crew.phase == GWorkersBus::Finished) return false;
    // The hooks below post events and change the lot's process, which may drop the last other
    // reference to this process; the local reference keeps it alive until the step returns.
    CRefPtr<GLotWorkProcess> self(this);
    m_crew.step(elapsedMs);
    // AtLot is turned into WorkStarted at once, so onWorkStarted runs a single time; the range
    // test below treats both phases as working.
    if (m_crew.phase == GWorkersBus::AtLot) {
        m_crew.phase = GWorkersBus::WorkStarted;
        onWorkStarted();
    }
    if (m_crew.phase >= GWorkersBus::AtLot && m_crew.phase < GWorkersBus::Finished) {
        // For example, 5000 remaining with a 100 ms step and a factor of 1 leaves 4900. The amount
        // must pass below zero before the work ends.
        m_remaining -= static_cast<f32>(elapsedMs) * workFactor();
        if (m_remaining < 0.0f) {
            m_remaining = 0.0f;
            m_crew.phase = GWorkersBus::Finished;
            dropBar(m_bar, m_lot.get());
            onWorkFinished();
        } else if (m_bar) {
            // Progress is refreshed only while work goes on; on finishing, the bar is dropped
            // instead.
            m_bar->setValue(getProgress());
        }
    }
    return m_crew.phase != GWorkersBus::Finished;
}

bool GLotWorkProcess::onChildStateFinished(CEvent* event) {
    m_crew.onNotice(event);
    return false;
}

// ---- Demolition ----

GDestroyProcess::GDestroyProcess(GGameLevelScene* level, GBuildingNode* lot, BaseNode* world,
                                 TemplateCollectionNode* templates, GLevelPath* carPath)
    : GLotWorkProcess(level, lot, world, carPath, 0) {
    // When no bus was sent, the demolition noise starts here rather than when a crew arrives.
    if (!startCrew(templates)) {
        if (CSoundGroupManager* groups = soundGroups())
            m_workSound.assign(groups->playCue(CNameId("Destroying"), false, 0));
    }
    // The base was given zero workers; the real crew size and time come from the lot's type as it
    // was when the process was made, before any type change.
    const GLevelConfiguration* configuration = level ? level->getLevelConfiguration() : nullptr;
    m_workers = m_lotType ? m_lotType->getDestroyWorkersCost(configuration) : 0;
    m_remaining = m_lotType ? m_lotType->DestroyTime : 0.0f;
    // The lot is put into the "Done" state at once.
    if (m_lot) m_lot->setState(nameId("Done"));
}

GDestroyProcess::~GDestroyProcess() { fadeWorkSound(); }

void GDestroyProcess::fadeWorkSound() {
    // The noise of the work dies away with it rather than running on.
    if (!m_workSound) return;
    // Cleared after stopping, so the later call from the destructor or onWorkFinished returns
    // early.
    m_workSound->stop(SoundFadeOutMs);
    m_workSound = nullptr;
}

// Runs from 0 to 1, and a type with no destroy time counts as complete. For example, DestroyTime
// 8000 with 2000 remaining gives 0.75.
f32 GDestroyProcess::getProgress() const {
    if (!m_lotType || m_lotType->DestroyTime <= 0.0f) return 1.0f;
    return (m_lotType->DestroyTime - m_remaining) / m_lotType->DestroyTime;
}

// The level's setting index is appended to the prefix, with 1 when there is no level
// configuration. For example, "DestroySetting" with index 3 names the state "DestroySetting3".
s32 GDestroyProcess::settingState(const char* prefix) const {
    const GLevelConfiguration* configuration = m_level ? m_level->getLevelConfiguration() : nullptr;
    stringc name(prefix);
    name += stringc(configuration ? configuration->SettingIndex : 1);
    return nameId(name.c_str());
}

// The lot takes the empty-lot template first, then the setting-specific destroy state, then the
// general "Destroy" state, and shows the crew's size.
void GDestroyProcess::onWorkStarted() {
    if (!m_lot) return;
    // The local reference keeps the lot alive across the state changes below.
    CRefPtr<GBuildingNode> lot = m_lot;
    lot->setTemplateName(nameId(EmptyLotTypeName));
    lot->setState(settingState("DestroySetting"));
    lot->setState(nameId("Destroy"));
    lot->getView().showWorkersCount(m_workers);
    if (lot->isFocused()) lot->playStateSound();
}

// Posts the destroyed notice, then returns the crew's workers with no materials, and clears the
// workers count shown on the lot.
void GDestroyProcess::onWorkFinished() {
    fadeWorkSound();
    if (!m_lot) return;
    CRefPtr<GBuildingNode> lot = m_lot;
    lot->stopStateSound();
    lot->setState(settingState("DoneSetting"));
    lot->setState(nameId("Done"));
    postToLevel(m_level, makeEvent<GEventBuildingDestroyed>(lot.get()).get());
    postToLevel(m_level, makeEvent<GEventResourcesReturned>(lot.get(), 0.0f, m_workers).get());
    lot->getView().showWorkersCount(0);
}

void GDestroyProcess::abort() {
    // Aborting needs a type to go back to and work still running; otherwise nothing changes.
    if (!m_lot || !m_lot->getPreviousType() || m_crew.phase == GWorkersBus::Finished) return;
    // setProcess below may release the lot's hold on this process.
    CRefPtr<GDestroyProcess> self(this);
    CRefPtr<GBuildingNode> lot = m_lot;
    // The bus is removed and the phase set to Finished, so the next update returns false and the
    // level drops the process.
    m_crew.remove();
    m_crew.phase = GWorkersBus::Finished;
    fadeWorkSound();
    CRefPtr<GBuildingConfig> previous(lot->getPreviousType());
    // The lot gets back its type and template from before the demolition; only the workers are
    // returned, with no materials.
    lot->setType(previous.get(), true);
    lot->setTemplateName(previous->Name.getId());
    lot->getView().showWorkersCount(0);
    lot->setProcess(BuildingProcessNone, nullptr);
    lot->stopStateSound();
    postToLevel(m_level, makeEvent<GEventResourcesReturned>(lot.get(), 0.0f, m_workers).get());
}

// ---- Restoring ----

GRestoringProcess::GRestoringProcess(GGameLevelScene* level, GBuildingNode* lot, BaseNode* world,
                                     TemplateCollectionNode* templates, GLevelPath* carPath,
                                     f32 materials, s32 workers)
    : GLotWorkProcess(level, lot, world, carPath, workers), m_materials(materials) {
    // When no bus was sent, the lot's state sound starts here.
    if (!startCrew(templates) && m_lot) m_lot->playStateSound();
    // The amount is counted down by the level's build-time factor, which is stored now so
    // workFactor can notice later changes.
    m_remaining = m_lotType ? m_lotType->BuildTime : 0.0f;
    m_factor = buildTimeFactor(level);
    fitAnimations();
}

// Same rule as demolition: 0 to 1, and a type with no build time counts as complete.
f32 GRestoringProcess::getProgress() const {
    if (!m_lotType || m_lotType->BuildTime <= 0.0f) return 1.0f;
    return (m_lotType->BuildTime - m_remaining) / m_lotType->BuildTime;
}

void GRestoringProcess::fitAnimations() {
    // A clock that does not run leaves the animations as long as they are.
    if (m_factor <= 0.0f) return;
    // A long restoring at a slow clock lasts longer than a key's time holds: the longest it holds.
    const f32 ms = std::floor(m_remaining / m_factor + 0.5f);
    // A duration at or beyond the u32 range becomes the largest u32.
    setRestoringDuration(ms < 4294967296.0f ? static_cast<u32>(ms)
                                            : std::numeric_limits<u32>::max());
}

// In every direct child of the lot and of its template instance that has a "Restoring" state, each
// key-frame animation with at least two keys gets its second key's time set to ms. Animations of
// other kinds and single-key ones are left as they are.
void GRestoringProcess::setRestoringDuration(u32 ms) {
    if (!m_lot) return;
    const s32 restoring = nameId("Restoring");
    // The lot's own children and the parts of its look (its template's copy).
    std::vector<BaseNode*> parts(m_lot->getChildren().begin(), m_lot->getChildren().end());
    if (BaseNode* look = m_lot->getTemplateInstance())
        parts.insert(parts.end(), look->getChildren().begin(), look->getChildren().end());
    for (BaseNode* child : parts) {
        Animator* animator = child->findState(restoring);
        if (!animator) continue;
        for (u32 i = 0; i < animator->getAnimationCount(); ++i) {
            animation::Base* a = animator->getAnimation(i);
            if (!a || !a->isKindOf(animation::AnimationTypeKeyFrame)) continue;
            auto* keys = static_cast<animation::KeyFrame*>(a);
            if (keys->getKeys().size() <= 1) continue;
            animation::KeyFrameKey second = keys->getKeys()[1];
            second.t = ms;
            keys->replaceKey(1, second);
        }
    }
}

// The level's factor is read on every step; when it changes, the animations are refitted to the
// amount still remaining at the new speed.
f32 GRestoringProcess::workFactor() {
    const f32 factor = buildTimeFactor(m_level);
    if (factor != m_factor) {
        m_factor = factor;
        fitAnimations();
    }
    return m_factor;
}

void GRestoringProcess::onWorkStarted() {
    if (!m_lot) return;
    // The lot enters the "Restoring" state, whose animations fitAnimations has already timed.
    m_lot->setState(nameId("Restoring"));
    m_lot->getView().showWorkersCount(m_workers);
    if (m_lot->isFocused()) m_lot->playStateSound();
}

void GRestoringProcess::onWorkFinished() {
    if (!m_lot) return;
    CRefPtr<GBuildingNode> lot = m_lot;
    // Posts the repaired notice, then returns the workers with no materials.
    postToLevel(m_level, makeEvent<GEventBuildingRepaired>(lot.get()).get());
    postToLevel(m_level, makeEvent<GEventResourcesReturned>(lot.get(), 0.0f, m_workers).get());
    lot->getView().showWorkersCount(0);
    lot->stopStateSound();
}

void GRestoringProcess::abort() {
    if (m_crew.phase == GWorkersBus::Finished) return;
    CRefPtr<GRestoringProcess> self(this);
    // Setting the phase first makes a repeated abort, and the next update, end at once, even when
    // there is no lot.
    m_crew.phase = GWorkersBus::Finished;
    if (!m_lot) return;
    CRefPtr<GBuildingNode> lot = m_lot;
    lot->setProcess(BuildingProcessNone, nullptr);
    // An aborted restoring leaves the lot a ruin in the "CancelRestoring" state, and returns both
    // the materials and the workers given to it.
    lot->setProblemState(BuildingProblemRuin);
    lot->setState(nameId("CancelRestoring"));
    lot->getView().showWorkersCount(0);
    postToLevel(m_level,
                makeEvent<GEventResourcesReturned>(lot.get(), m_materials, m_workers).get());
}

}  // namespace brasquel
