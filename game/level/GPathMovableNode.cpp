/*
 * Walks a node along a polyline. start keeps the points in walking order as seen from the back of
 * the list, and makes a working copy from which each finished segment is popped. update turns
 * elapsed time into distance, crosses as many segments as that distance covers, and refills the
 * working copy for a loop. At each new segment it calls the direction hook, and at the end of the
 * walk it reports to the parent. The free functions intern the direction state names and shift
 * level path points sideways.
 */
#include "game/level/GPathMovableNode.h"

#include <algorithm>
#include <cmath>

#include "engine/core/CNameTable.h"
#include "engine/core/CRandom.h"
#include "game/config/GNodeTypeIds.h"
#include "game/level/model/GLevelPaths.h"
#include "game/level/GNeutralCarTraffic.h"

namespace brasquel {

using namespace oskel;

namespace {

s32 startStateId() {
    static const s32 id = CNameId("Start").getId();
    return id;
}

s32 stopStateId() {
    static const s32 id = CNameId("Stop").getId();
    return id;
}

f32 distanceBetween(const vector2df& a, const vector2df& b) { return (b - a).getLength(); }

}  // namespace

namespace {

// Indexed by EPathDirection, so the order must follow the enum's counter-clockwise order starting
// from the right.
const char* const DirectionNames[PathDirectionCount] = {"Right", "RightUp",  "Up",   "LeftUp",
                                                        "Left",  "LeftDown", "Down", "RightDown"};
constexpr const char* FlapSuffix = "_Flap";

}  // namespace

const char* pathDirectionName(EPathDirection direction) {
    return direction < PathDirectionCount ? DirectionNames[direction] : "";
}

s32 pathDirectionId(EPathDirection direction) {
    static const std::vector<s32> ids = [] {
        std::vector<s32> interned;
        for (const char* name : DirectionNames) interned.push_back(CNameId(name).getId());
        return interned;
    }();
    return direction < PathDirectionCount ? ids[direction] : -1;
}

// Looks up the name behind the id, appends "_Flap" and interns the result, so the id of "Down"
// gives the id of "Down_Flap".
s32 flapStateOf(s32 directionId) {
    stringc name = CNameTable::instance().getName(directionId);
    name += FlapSuffix;
    return CNameId(name.c_str()).getId();
}

std::vector<std::string> pathDirectionStates(bool withFlaps) {
    std::vector<std::string> states;
    for (const char* name : DirectionNames) {
        states.push_back(name);
        if (withFlaps) states.push_back(std::string(name) + FlapSuffix);
    }
    return states;
}

s32 getDownId() { return pathDirectionId(PathDown); }
s32 getUpId() { return pathDirectionId(PathUp); }
s32 getLeftId() { return pathDirectionId(PathLeft); }
s32 getRightId() { return pathDirectionId(PathRight); }
s32 getLeftUpId() { return pathDirectionId(PathLeftUp); }
s32 getLeftDownId() { return pathDirectionId(PathLeftDown); }
s32 getRightUpId() { return pathDirectionId(PathRightUp); }
s32 getRightDownId() { return pathDirectionId(PathRightDown); }

GPathMovableNode::GPathMovableNode(const CCreationContext& context, BaseNode* parent,
                                   SceneManager* manager)
    : BaseNode(context, parent, manager) {}

// Leaving the traffic's list here keeps it from holding a pointer to a destroyed node, because its
// entries are not counted.
GPathMovableNode::~GPathMovableNode() {
    if (m_traffic) m_traffic->removeCar(this);
}

// Passing the traffic the car is already in removes it and adds it again, so it moves to the end
// of the list with the new priority flag.
void GPathMovableNode::setTrafficController(GNeutralCarTraffic* controller, bool isPriority) {
    CRefPtr<GNeutralCarTraffic> keep(controller);  // the old list may be the only holder
    if (m_traffic) {
        m_traffic->removeCar(this);
        m_traffic = nullptr;
    }
    m_traffic = keep;
    if (m_traffic) m_traffic->addCar(this, isPriority);
}

BRASQUEL_DEFINE_NODE_CLASS(GPathMovableNode, GameNodeTypePathMovableNode, BaseNode)

void GPathMovableNode::copyFrom(const BaseNode* source, SceneManager* manager) {
    // Only the node part travels, whatever the source: a copy waits for a walk of its own.
    BaseNode::copyFrom(source, manager);
}

void GPathMovableNode::placeAt(const vector2df& point) {
    setPosition(vector3df(point.X, point.Y, point.Y));
    markTransformDirty();
}

void GPathMovableNode::start(const PathPoints& points, s32 stateId, bool keepOrder, bool loop) {
    const size_t n = points.size();
    if (n < 2) return;  // no segment to walk
    m_reportedStateId = stateId;
    m_loop = loop;
    m_stored = points;
    // The working points are used up from their end: reversed, the walk goes first to last.
    if (!keepOrder) std::reverse(m_stored.begin(), m_stored.end());
    // One round of a loop is the closing leg from the last point back to the first plus every
    // segment: for (0,0), (3,0), (3,4) that is 5 + 3 + 4 = 12.
    m_loopLength = distanceBetween(m_stored.front(), m_stored.back());
    for (size_t i = 1; i < n; ++i) m_loopLength += distanceBetween(m_stored[i - 1], m_stored[i]);
    m_distance = 0.0f;
    m_working = m_stored;
    m_segmentKnown = false;
    // The last working point is the walk's first point, so the node stands there before any time
    // passes.
    placeAt(m_working.back());
    updateAbsoluteTransform();
    setState(startStateId());
    // The hook gets the first segment's vector, so the direction state is set before the first
    // update.
    onMoveDirectionChanged(m_working[n - 2] - m_working[n - 1]);
}

void GPathMovableNode::update(u32 elapsedMs) {
    if (m_working.size() < 2) return;
    if (m_loop && !(m_loopLength > 0.0f)) {
        // Every round of this loop has no length: it would be walked round for ever.
        stop();
        return;
    }
    // m_distance is measured from the start of the current segment. Velocity is in units per
    // second: at 100, a 50 ms step adds 5 units.
    m_distance += static_cast<f32>(elapsedMs) * 0.001f * Velocity;
    // Whole rounds of a loop bring the node back where it is: skip them (a long step over a
    // short loop would otherwise take its rounds one segment at a time).
    if (m_loop && m_distance >= m_loopLength) m_distance = std::fmod(m_distance, m_loopLength);

    if (!m_segmentKnown) takeSegment();
    // Each pass uses up one finished segment and carries the remainder into the next one, and a
    // segment of zero length is used up at once. Example: 3 units on a 2-unit segment leaves the
    // node 1 unit into the next segment.
    while (m_segmentLength <= m_distance) {
        m_distance -= m_segmentLength;
        m_working.pop_back();
        m_segmentKnown = false;
        // A used-up loop refills from the stored list with the first stored point appended at the
        // back, so the next segment is the closing leg from the walk's last point to its first.
        if (m_loop && m_working.size() <= 1) {
            m_working = m_stored;
            if (!m_stored.empty()) m_working.push_back(m_stored.front());
        }
        if (m_working.size() >= 2) {
            takeSegment();
            onMoveDirectionChanged(m_segmentVector);
            // The hook may have stopped the walk or begun another one.
            if (m_working.size() < 2) return;
            if (m_loop && !(m_loopLength > 0.0f)) {
                stop();
                return;
            }
            // The segment is taken again because the hook may have replaced the working points.
            takeSegment();
            continue;
        }
        endWalk();
        return;
    }
    placeAt(m_segmentStart + m_segmentStep * m_distance);
}

void GPathMovableNode::takeSegment() {
    // The walk goes from the last working point towards the one before it.
    m_segmentStart = m_working[m_working.size() - 1];
    m_segmentVector = m_working[m_working.size() - 2] - m_segmentStart;
    m_segmentLength = m_segmentVector.getLength();
    m_segmentStep = m_segmentVector;
    m_segmentStep.normalize();
    m_segmentKnown = true;
}

void GPathMovableNode::endWalk() {
    if (m_working.empty()) return;
    placeAt(m_working.front());
    setState(stopStateId());
    CRefPtr<GPathMovableNode> self(this);  // the parent may let go of this node
    CRefPtr<CEventNodeChildStateFinished> finished =
        makeEvent<CEventNodeChildStateFinished>(this, m_reportedStateId);
    routeToParent(DispatchSelf, finished.get());
}

void GPathMovableNode::stop() {
    if (m_working.size() < 2) return;
    // Swapping with an empty list frees the points. With fewer than two points left, isWalking
    // turns false and update does nothing, and no event is sent.
    PathPoints().swap(m_working);
    m_segmentKnown = false;
    setState(stopStateId());
}

void GPathMovableNode::onMoveDirectionChanged(const vector2df& direction) {
    m_directionState = getDirectionStateId(direction);
    if (m_directionState != -1) setState(m_directionState);
}

s32 GPathMovableNode::getDirectionStateId(const vector2df& direction) {
    constexpr f32 TwoPi = 6.2831855f;
    constexpr f32 DegreesPerRadian = 57.2957763671875f;
    f32 angle = std::atan2(-direction.Y, direction.X);
    if (angle < 0.0f) angle += TwoPi;
    angle = std::clamp(angle * DegreesPerRadian, 0.0f, 360.0f);
    // The angle is measured with y negated because y grows downwards. Example: (10, 1) gives about
    // -5.7 degrees, which wraps to 354.3 and falls below 360 at index 8, and 8 mod 8 is Right; (0,
    // -10) gives 90, below 105 at index 2, Up.
    static const f32 bounds[] = {15.0f,  75.0f,  105.0f, 165.0f, 195.0f,
                                 255.0f, 285.0f, 345.0f, 360.0f};
    // The last bound closes the circle back at the right.
    for (u32 i = 0; i < sizeof(bounds) / sizeof(bounds[0]); ++i)
        if (angle < bounds[i])
            return pathDirectionId(static_cast<EPathDirection>(i % PathDirectionCount));
    return -1;
}

vector2df randomizePathPoint(const GLevelPath& path, u32 index) {
    const std::vector<SLevelPathPoint>& p = path.Points;
    const size_t n = p.size();
    if (index >= n) return vector2df(0.0f, 0.0f);
    const SLevelPathPoint& point = p[index];
    vector2df result(point.x, point.y);
    if (point.d1 == 0.0f && point.d2 == 0.0f) return result;
    vector2df d(0.0f, 0.0f);
    if (n >= 2) {
        // An inner point takes its direction from its two neighbours, and an end point from the
        // one segment it touches.
        const SLevelPathPoint& from =
            index == 0 ? p[0] : (index == n - 1 ? p[n - 2] : p[index - 1]);
        const SLevelPathPoint& to = index == 0 ? p[1] : (index == n - 1 ? p[n - 1] : p[index + 1]);
        d = vector2df(to.x - from.x, to.y - from.y);
    }
    // The normal is the direction turned a quarter. With no direction (a single point, or
    // coinciding neighbours) it stays zero, and the point is not moved.
    vector2df normal(-d.Y, d.X);
    if (normal.getLength() > 0.0f) normal.normalize();
    // d1 bounds the shift to one side of the path and d2 bounds it to the other.
    const f32 offset = CRandom::instance().nextFloatRange(-point.d1, point.d2);
    return result + normal * offset;
}

}  // namespace brasquel
