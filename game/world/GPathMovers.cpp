/*
 * Holds the level world's path movers, which all start the same way: the shared render runs the
 * class's startUp once, when the scene has a scheduler, and then joins it. Each update steps the
 * path, and the mover leaves its parent once fewer than two working points remain. Cars, birds and
 * text trails differ in their start and end. Pedestrians alternate walking and standing phases on
 * countdowns. A closing table lists which of these movers show a body and flap.
 */
#include "game/world/GPathMovers.h"

#include "engine/core/CNameTable.h"
#include "engine/core/CRandom.h"
#include "engine/nodes/TextNode.h"
#include "game/config/GNodeTypeIds.h"
#include "game/level/GGameLevelScene.h"
#include "game/level/model/GLevelPaths.h"

namespace brasquel {

using namespace oskel;

namespace {

s32 startId() {
    // Function statics turn each state name into its id once, at its first use.
    static const s32 id = CNameId(GTextTrailNode::StartState).getId();
    return id;
}

s32 dieId() {
    static const s32 id = CNameId(GTextTrailNode::DieState).getId();
    return id;
}

// The pedestrian's turns, in compass order from the right.
s32 lookDirection(u32 index) {
    // The modulo maps any raw random number onto one of the path directions.
    return pathDirectionId(static_cast<EPathDirection>(index % PathDirectionCount));
}

}  // namespace

// ---- The shared part ----

GWorldMover::GWorldMover(const CCreationContext& context, BaseNode* parent, SceneManager* manager,
                         u32 periodMs)
    : GPathMovableNode(context, parent, manager), IUpdateReceiver(periodMs) {}

GWorldMover::~GWorldMover() { setUpdateSource(nullptr); }

void GWorldMover::render(DrawList& list) {
    GPathMovableNode::render(list);
    // The left flag keeps a mover that has ended its walk from starting again if it is drawn once
    // more.
    if (isRunning() || m_left) return;
    CTimerScheduler* scheduler = getSceneBinding().scheduler;
    // Without a scheduler neither startUp nor attaching happens, and both are retried at the next
    // draw.
    if (!scheduler) return;
    startUp();
    setUpdateSource(scheduler);
}

bool GWorldMover::leave() {
    m_left = true;
    CRefPtr<BaseNode> keep(this);
    if (BaseNode* parent = getParent()) parent->removeChild(this);
    // False returned from update tells the scheduler to drop this receiver.
    return false;
}

// ---- Car ----

GCarNode::GCarNode(const CCreationContext& context, BaseNode* parent, SceneManager* manager)
    : GWorldMover(context, parent, manager, UpdatePeriod) {}

BRASQUEL_DEFINE_NODE_CLASS(GCarNode, GameNodeTypeCarNode, GPathMovableNode)

void GCarNode::copyFrom(const BaseNode* source, SceneManager* manager) {
    GPathMovableNode::copyFrom(source, manager);
}

bool GCarNode::update(u32 elapsedMs) {
    GPathMovableNode::update(elapsedMs);
    // Fewer than two working points means the path is used up. A car whose RemoveAtEnd is cleared
    // stays and keeps being updated.
    if (RemoveAtEnd && getWorkingPoints().size() < 2) return leave();
    return true;
}

// ---- Bird ----

GBirdNode::GBirdNode(const CCreationContext& context, BaseNode* parent, SceneManager* manager)
    : GWorldMover(context, parent, manager, UpdatePeriod) {}

GBirdNode::~GBirdNode() = default;

BRASQUEL_DEFINE_NODE_CLASS(GBirdNode, GameNodeTypeBirdNode, GPathMovableNode)

void GBirdNode::copyFrom(const BaseNode* source, SceneManager* manager) {
    GPathMovableNode::copyFrom(source, manager);
}

void GBirdNode::onLoaded() { m_body.assign(findChildByName(MoverBodyName, 1)); }

vector2df GBirdNode::edgePoint(u32 edge) {
    CRandom& random = CRandom::instance();
    // Only the low two bits select the edge, so any number maps onto one of the four.
    switch (edge & 3u) {
        case 0:
            return vector2df(random.nextFloatRange(0.0f, RightEdge), 0.0f);
        case 1:
            return vector2df(RightEdge, random.nextFloatRange(0.0f, SideHeight));
        case 2:
            return vector2df(random.nextFloatRange(0.0f, RightEdge), BottomEdge);
        default:
            return vector2df(LeftEdge, random.nextFloatRange(0.0f, SideHeight));
    }
}

s32 GBirdNode::edgeOf(const vector2df& point) {
    // X is tested first, so a top or bottom point drawn with X exactly at RightEdge reads as edge
    // 1.
    if (point.X == LeftEdge) return 3;
    if (point.X == RightEdge) return 1;
    if (point.Y == 0.0f) return 0;
    if (point.Y == BottomEdge) return 2;
    return -1;
}

void GBirdNode::startUp() {
    CRandom& random = CRandom::instance();
    const u32 a = random.next() & 3u;
    u32 b = random.next() & 3u;
    // Equal edges are bumped to the next one, so the bird always crosses between two different
    // edges. For example, 3 and 3 become 3 and 0.
    if (b == a) b = (b + 1) % 4;
    PathPoints points;
    points.push_back(edgePoint(a));
    points.push_back(edgePoint(b));
    // The speed is 25 plus ten times nextFloat.
    Velocity = random.nextFloat() * 10.0f + 25.0f;
    start(points, -1, false, false);
}

bool GBirdNode::update(u32 elapsedMs) {
    GPathMovableNode::update(elapsedMs);
    if (getWorkingPoints().size() < 2) {
        // The body's states are stopped before the bird leaves, so no animation keeps running on a
        // detached body.
        if (m_body) m_body->stopAllStates(false);
        return leave();
    }
    if (m_body) {
        // The countdown starts at 0, so the first update flaps at once when a direction state is
        // set; after that it waits 4 to 6 seconds.
        if (m_flapCountdown > elapsedMs) {
            m_flapCountdown -= elapsedMs;
        } else {
            if (getDirectionState() != -1) m_body->playState(flapStateOf(getDirectionState()));
            m_flapCountdown +=
                static_cast<u32>(CRandom::instance().nextFloatRange(FlapMinMs, FlapMaxMs));
        }
    }
    return true;
}

// ---- Pedestrian ----

GPedestrianNode::GPedestrianNode(const CCreationContext& context, BaseNode* parent,
                                 SceneManager* manager)
    : GWorldMover(context, parent, manager, UpdatePeriod) {}

GPedestrianNode::~GPedestrianNode() = default;

BRASQUEL_DEFINE_NODE_CLASS(GPedestrianNode, GameNodeTypePedestrianNode, GPathMovableNode)

void GPedestrianNode::copyFrom(const BaseNode* source, SceneManager* manager) {
    GPathMovableNode::copyFrom(source, manager);
    if (!source || source == this || !source->isKindOf(GameNodeTypePedestrianNode)) return;
    const auto* other = static_cast<const GPedestrianNode*>(source);
    WalkTime = other->WalkTime;
    StandTime = other->StandTime;
    LookTime = other->LookTime;
}

void GPedestrianNode::onLoaded() { m_body.assign(findChildByName(MoverBodyName, 1)); }

s32 GPedestrianNode::drawTime(const vector2df& range) {
    return static_cast<s32>(CRandom::instance().nextFloatRange(range.X, range.Y));
}

void GPedestrianNode::startUp() {
    BaseNode* parent = getParent();
    BaseNode* grandparent = parent ? parent->getParent() : nullptr;
    BaseNode* third = grandparent ? grandparent->getParent() : nullptr;
    // The level scene must be the third ancestor. Otherwise startUp returns early with no path,
    // and the phase stays idle, so update only counts down.
    if (!third || !third->isKindOf(GameNodeTypeGameLevelScene)) return;
    GLevelPaths* paths = static_cast<GGameLevelScene*>(third)->getLevelPaths();
    GLevelPath* path = paths ? paths->getRandomPedestrianPath() : nullptr;
    if (!path || path->Points.size() < 2) return;
    CRandom& random = CRandom::instance();
    Velocity = random.nextFloatRange(MinVelocity, MaxVelocity);
    const u32 n = static_cast<u32>(path->Points.size());
    // Only paths marked both ways can be walked in reverse, and then half of the time.
    const bool backwards = path->BothWays && (random.next() % 2u) == 0;
    PathPoints points;
    points.reserve(n);
    // Points are taken in reverse index order when walking backwards. For example, with n = 3 the
    // order is 2, 1, 0.
    for (u32 i = 0; i < n; ++i)
        points.push_back(randomizePathPoint(*path, backwards ? n - 1 - i : i));
    start(points, -1, false, false);
    m_phase = PhaseWalking;
    m_phaseCountdown = drawTime(WalkTime);
}

bool GPedestrianNode::update(u32 elapsedMs) {
    const s32 elapsed = static_cast<s32>(elapsedMs);
    // The countdown drops before the phase test, so a phase ends on the update where it reaches 0
    // or less.
    m_phaseCountdown -= elapsed;
    if (m_phase == PhaseWalking) {
        if (m_phaseCountdown > 0) {
            // Path steps run only while walking, so the pedestrian stays in place while standing.
            GPathMovableNode::update(elapsedMs);
            if (getWorkingPoints().size() < 2) {
                if (m_body) m_body->stopAllStates(false);
                return leave();
            }
        } else {
            m_phase = PhaseStanding;
            m_phaseCountdown = drawTime(StandTime);
            // Zero makes the first standing update go negative, so the pedestrian looks around at
            // once.
            m_lookCountdown = 0;
        }
    } else if (m_phase == PhaseStanding) {
        if (m_phaseCountdown > 0) {
            m_lookCountdown -= elapsed;
            if (m_lookCountdown < 0) {
                m_lookCountdown = drawTime(LookTime);
                if (m_body) {
                    m_body->playState(lookDirection(CRandom::instance().next()));
                    m_body->stopAllStates(false);
                }
            }
        } else {
            m_phase = PhaseWalking;
            m_phaseCountdown = drawTime(WalkTime);
            const PathPoints& working = getWorkingPoints();
            if (working.size() >= 2)
                onMoveDirectionChanged(working[working.size() - 2] - working[working.size() - 1]);
        }
    }
    return true;
}

// ---- Text trail ----

GTextTrailNode::GTextTrailNode(const CCreationContext& context, BaseNode* parent,
                               SceneManager* manager)
    : GWorldMover(context, parent, manager, UpdatePeriod) {}

BRASQUEL_DEFINE_NODE_CLASS(GTextTrailNode, GameNodeTypeTextTrailNode, GPathMovableNode)

void GTextTrailNode::setText(const stringw& text) {
    BaseNode* child = findChildByName(TextChild, 1);
    if (child && child->isKindOf(NodeTypeText)) static_cast<TextNode*>(child)->setText(text);
}

void GTextTrailNode::startUp() {
    setState(startId());
    playState(startId());
}

bool GTextTrailNode::update(u32 elapsedMs) {
    // Moving (-1) marks a trail still on its path; any other value is the dying countdown.
    if (m_endCountdown == Moving) {
        GPathMovableNode::update(elapsedMs);
        vector3df at = getPosition();
        // The path step sets the position, so Z is put back at TrailDepth each time to keep the
        // text above the movers.
        at.Z = TrailDepth;
        setPosition(at);
        markTransformDirty();
        if (getWorkingPoints().size() < 2) {
            setState(dieId());
            // The die state starts at the path's end, and the trail leaves DyingMs later. For
            // example, with 10 ms steps that is 200 updates.
            m_endCountdown = DyingMs;
        }
        return true;
    }
    if (m_endCountdown > 0) {
        m_endCountdown -= static_cast<s32>(elapsedMs);
        // A countdown of 0 or less after dying returns leave's false, so the scheduler drops the
        // trail.
        if (m_endCountdown <= 0) return leave();
    }
    return true;
}

// ---- What the movers show ----

const std::vector<SWorldMoverRow>& getWorldMoverRows() {
    // Only the bird flaps; cars and pedestrians play only the direction states on their body.
    static const std::vector<SWorldMoverRow> rows = {
        {&GCarNode::staticClassName, GameNodeTypeCarNode, false},
        {&GPedestrianNode::staticClassName, GameNodeTypePedestrianNode, false},
        {&GBirdNode::staticClassName, GameNodeTypeBirdNode, true},
    };
    return rows;
}

}  // namespace brasquel
