/*
 * Shared helpers for the lot actions. They look up templates and clone parts under a parent, take
 * those parts off again, post events to the level, send buses along a level path, make the
 * progress bar over a building and read factors from the level. Actions build their visuals with
 * cloneInto or makeBarOver and remove them with detach or dropBar. Those only unparent a node that
 * still hangs under the parent they are given.
 */
#include "game/level/GBuildingProcess.h"

#include "engine/audio/CSoundGroupManager.h"
#include "engine/core/CNameTable.h"
#include "engine/nodes/ProgressBarNode.h"
#include "engine/scene/NodeEvents.h"
#include "engine/scene/TemplateCollectionNode.h"
#include "game/config/GNodeTypeIds.h"
#include "game/config/IGameServices.h"
#include "game/level/GBuildingNode.h"
#include "game/level/GGameLevelScene.h"
#include "game/level/model/GLevelConfiguration.h"
#include "game/level/model/GLevelPaths.h"
#include "game/level/GPathMovableNode.h"

using namespace oskel;

namespace brasquel {

GBuildingProcess::GBuildingProcess() { addCategory(CategoryGame); }

BaseNode* GBuildingProcess::findTemplate(TemplateCollectionNode* templates, const char* name,
                                         s32 typeId) {
    if (!templates) return nullptr;
    BaseNode* found = templates->findTemplate(nameId(name));
    // A template of another kind counts as none, so callers can static_cast the result to the kind
    // they asked for.
    if (!found || (typeId != -1 && !found->isKindOf(typeId))) return nullptr;
    return found;
}

void GBuildingProcess::releaseFrom(GBuildingNode* lot) {
    // The lot is cleared only while it still points at this action; a newer action set on it
    // meanwhile stays.
    if (lot && lot->getProcess() == this) lot->setProcess(BuildingProcessNone, nullptr);
}

CRefPtr<BaseNode> GBuildingProcess::cloneInto(BaseNode* source, BaseNode* parent, bool visible) {
    if (!source || !parent) return nullptr;
    CRefPtr<BaseNode> made(source->clone(parent, parent->getSceneManager()));
    if (!made) return nullptr;
    made->setVisible(visible);
    made->updateAbsoluteTransform();
    made->updateAbsoluteColor();
    return made;
}

void GBuildingProcess::detach(CRefPtr<BaseNode>& node, BaseNode* parent) {
    if (!node) return;
    // The caller's pointer is cleared on every path past the null check, while the local keep
    // holds the node until it is unparented.
    CRefPtr<BaseNode> keep = std::move(node);
    node = nullptr;
    if (keep->getParent() && keep->getParent() == parent) keep->setParent(nullptr);
}

void GBuildingProcess::postToLevel(GGameLevelScene* level, CEvent* event) {
    if (!level || !event) return;
    // The level is held by a local reference for as long as the event is being dispatched.
    CRefPtr<BaseNode> keep(level);
    // Only an event that the level itself does not handle goes on to its parents.
    if (!level->onEvent(event)) level->routeToParent(DispatchSelfThenParents, event);
}

CSoundGroupManager* GBuildingProcess::soundGroups() {
    IGameServices* services = IGameServices::get();
    return services ? services->getSoundGroupManager() : nullptr;
}

s32 GBuildingProcess::nameId(const char* name) { return CNameId(name).getId(); }

bool GBuildingProcess::hasName(const CEvent* event, const char* name) {
    // The event must be a CEventNodeState, because the cast is not checked.
    return static_cast<const CEventNodeState*>(event)->getStateId() == nameId(name);
}

// A null path or a path of one point gives false: two points are the least that make a segment.
bool GBuildingProcess::isUsable(const GLevelPath* path) { return path && path->Points.size() >= 2; }

CRefPtr<BaseNode> GBuildingProcess::startBus(TemplateCollectionNode* templates, BaseNode* world,
                                             const GLevelPath* path, f32 speed,
                                             GNeutralCarTraffic* traffic) {
    BaseNode* source = findTemplate(templates, "Bus", GameNodeTypePathMovableNode);
    if (!source || !isUsable(path)) return nullptr;
    CRefPtr<BaseNode> bus = cloneInto(source, world, true);
    if (!bus) return nullptr;
    auto* mover = static_cast<GPathMovableNode*>(bus.get());
    if (traffic) mover->setTrafficController(traffic, true);
    GPathMovableNode::PathPoints points;
    points.reserve(path->Points.size());
    // The level path's points are copied into the mover's own point list, in their order.
    for (const SLevelPathPoint& p : path->Points) points.emplace_back(p.x, p.y);
    mover->Velocity = speed;
    mover->start(points, nameId("MovingTo"), false, false);
    return bus;
}

CRefPtr<BaseProgressBarNode> GBuildingProcess::makeBarOver(TemplateCollectionNode* templates,
                                                           BaseNode* lot) {
    BaseNode* source = findTemplate(templates, "ProgressBarOverBuilding", NodeTypeBaseProgressBar);
    CRefPtr<BaseNode> made = cloneInto(source, lot, true);
    if (!made) return nullptr;
    CRefPtr<BaseProgressBarNode> bar(static_cast<BaseProgressBarNode*>(made.get()));
    bar->setTemplateName(bar->getTemplateName());
    bar->setVisible(true);
    // The range 0 to 1 matches getProgress, so an action can pass its progress straight in as the
    // value.
    bar->setMinValue(0.0f);
    bar->setMaxValue(1.0f);
    bar->setValue(0.0f);
    return bar;
}

void GBuildingProcess::dropBar(CRefPtr<BaseProgressBarNode>& bar, BaseNode* lot) {
    // The member is cleared first; the local node keeps the bar for detach, which unparents it
    // only if it still hangs under the lot.
    CRefPtr<BaseNode> node(bar.get());
    bar = nullptr;
    detach(node, lot);
}

GNeutralCarTraffic* GBuildingProcess::trafficOf(const GGameLevelScene* level) {
    return level ? level->getNeutralCarTraffic() : nullptr;
}

f32 GBuildingProcess::buildTimeFactor(const GGameLevelScene* level) {
    const GLevelConfiguration* configuration = level ? level->getLevelConfiguration() : nullptr;
    // Without a level or its configuration the factor is 1, so the work clocks run unscaled.
    return configuration ? configuration->Factors.BuildTimeM : 1.0f;
}

}  // namespace brasquel
