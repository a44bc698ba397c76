/*
 * Moves the figures that cross the main menu's background: bikes, cars, clouds and pedestrians. On
 * a render while it has no update source, a mover climbs a fixed number of parents to the menu and
 * picks a random path from the menu's background paths. It starts along that path at a random
 * speed from its range, may jump ahead a random time so the street looks busy at once, and
 * attaches to the scene's scheduler. Each scheduled update moves it and lets the kind set scale,
 * speed and picture state from its height. A mover whose path is used up removes itself. Static
 * counters cap how many of each kind are spread.
 */
#include "game/scenes/GMainMenuMovers.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/audio/CSoundGroupManager.h"
#include "engine/core/CRandom.h"
#include "engine/nodes/NodeResources.h"
#include "engine/properties/CPropertyData.h"
#include "engine/properties/CPropertySet.h"
#include "engine/scene/SceneNode.h"
#include "game/config/GNodeTypeIds.h"
#include "game/config/GSoundCueIds.h"
#include "game/config/IGameServices.h"
#include "game/level/model/GLevelPaths.h"
#include "game/scenes/GMainMenuScene.h"

namespace brasquel {

using namespace oskel;

namespace {

// 180 divided by pi, for converting radians to degrees and back.
constexpr f32 DegreesPerRadian = 57.29577951308232f;
constexpr const char* RangeProperty = "InitialVelocityRange";

// The angle of a screen vector in degrees, counter-clockwise on the screen from the right (up
// is 90), in 0 .. 360.
f32 screenAngle(const vector2df& v) {
    // Screen Y grows downward, so it is negated to make up positive. Example: (1, 1), right and
    // down, gives atan2(-1, 1) = -45, which becomes 315.
    f32 angle = std::atan2(-v.Y, v.X) * DegreesPerRadian;
    if (angle < 0.0f) angle += 360.0f;
    // Keeps rounding from leaving the range at the wrap.
    return std::clamp(angle, 0.0f, 360.0f);
}

// The screen vector turned counter-clockwise on the screen by the angle in degrees.
vector2df turnedOnScreen(const vector2df& v, f32 degrees) {
    const f32 c = std::cos(degrees / DegreesPerRadian);
    const f32 s = std::sin(degrees / DegreesPerRadian);
    const f32 mx = v.X;
    const f32 my = -v.Y;
    // Y is flipped into the usual axes, rotated, and flipped back. Example: (1, 0) turned by 90
    // gives (0, -1), straight up on the screen.
    return vector2df(mx * c - my * s, -(mx * s + my * c));
}

bool playMoverCue(const CNameId& cue) { return playGameCue(cue); }

// Plays the cue unless an instance of it still plays.
void playCueOnce(const CNameId& cue) {
    IGameServices* services = IGameServices::get();
    if (CSoundGroupManager* groups = services ? services->getSoundGroupManager() : nullptr)
        groups->playCue(cue, true, 0);
}

}  // namespace

// Each counter is shared by every mover of its kind. It counts the movers spread so far against
// that kind's cap and goes back to zero with resetSpreadCounters.
u32 GMainMenuMover::s_carsSpread = 0;
u32 GMainMenuMover::s_cloudsSpread = 0;
u32 GMainMenuMover::s_pedestriansSpread = 0;

GMainMenuMover::GMainMenuMover(const CCreationContext& context, BaseNode* parent,
                               SceneManager* manager, EMainMenuMover kind,
                               const vector2df& velocityRange)
    : GPathMovableNode(context, parent, manager),
      IUpdateReceiver(UpdatePeriod),
      m_kind(kind),
      m_velocityRange(velocityRange) {}

// Leaves the update source before the mover goes.
GMainMenuMover::~GMainMenuMover() { setUpdateSource(nullptr); }

void GMainMenuMover::resetSpreadCounters() {
    s_carsSpread = 0;
    s_cloudsSpread = 0;
    s_pedestriansSpread = 0;
}

void GMainMenuMover::render(DrawList& list) {
    // The kind chooses whether startStep runs before or after the base draws. startStep runs on
    // every render while the mover has no update source, and that lasts as long as the scene
    // binding has no scheduler.
    if (drawsAfterStart()) {
        if (!getUpdateSource()) startStep();
        GPathMovableNode::render(list);
        return;
    }
    GPathMovableNode::render(list);
    if (!getUpdateSource()) startStep();
}

void GMainMenuMover::copyFrom(const BaseNode* source, SceneManager* manager) {
    GPathMovableNode::copyFrom(source, manager);
    const auto* other = dynamic_cast<const GMainMenuMover*>(source);
    // Copies only from another mover with the same type id, and never from itself.
    if (other && other != this && other->getTypeId() == getTypeId())
        m_velocityRange = other->m_velocityRange;
}

void GMainMenuMover::saveProperties(CPropertySet* set) const {
    if (!set) return;
    GPathMovableNode::saveProperties(set);
    // The range is left out only when both of its components equal UnwrittenRange.
    if (m_velocityRange.X != UnwrittenRange || m_velocityRange.Y != UnwrittenRange)
        set->addVector2d(RangeProperty, m_velocityRange);
}

void GMainMenuMover::loadProperties(const CPropertySet* set) {
    if (!set) return;
    GPathMovableNode::loadProperties(set);
    // Without the property, the constructor's range stays.
    if (hasNodeProperty(set, RangeProperty))
        m_velocityRange = unboxPropertyVector2d(set->getProperty(RangeProperty).get());
}

GMainMenuScene* GMainMenuMover::findMenu() const {
    BaseNode* node = getParent();
    // The parent counts as link 1, so a menuDepth of 5 climbs to the fifth ancestor. A shorter
    // chain, a node that is not the main menu, or a menu without background paths gives null.
    for (u32 link = 1; node && link < getRow().menuDepth; ++link) node = node->getParent();
    if (!node || !node->isKindOf(GameNodeTypeMainMenuScene)) return nullptr;
    auto* menu = static_cast<GMainMenuScene*>(node);
    return menu->getBackgroundPaths() ? menu : nullptr;
}

GLevelPath* GMainMenuMover::choosePath(GMainMenuScene* menu) const {
    GLevelPaths* paths = menu->getBackgroundPaths();
    if (!paths) return nullptr;
    const char* group = getRow().pathGroup;
    // A row with a path group takes a random car path from that group, and the bike, car and cloud
    // rows each name one. The pedestrian row has none, so it takes a pedestrian path.
    return group ? paths->getRandomCarPath(nameIdOf(group)) : paths->getRandomPedestrianPath();
}

void GMainMenuMover::spreadBy(s32 minMs, s32 maxMs) {
    const s32 ms = CRandom::instance().nextInt(minMs, maxMs);
    // Goes through the base's update, so the jump moves the mover without calling lookUpdate and
    // without the removal at the end of a path. A negative draw counts as 0.
    GPathMovableNode::update(static_cast<u32>(std::max(ms, 0)));
}

void GMainMenuMover::startStep() {
    // Only a mover not yet on a path starts one. A mover that finds no menu or no usable path is
    // still attached below, and its first scheduled update removes it.
    if (getWorkingPoints().size() < 2) {
        GMainMenuScene* menu = findMenu();
        GLevelPath* path = menu ? choosePath(menu) : nullptr;
        if (path && path->Points.size() >= 2) {
            CRandom& random = CRandom::instance();
            m_baseVelocity = random.nextFloatRange(m_velocityRange.X, m_velocityRange.Y);
            PathPoints points;
            points.reserve(path->Points.size());
            for (const SLevelPathPoint& p : path->Points) points.emplace_back(p.x, p.y);
            // The path is reversed half the time, but only when the kind allows it and the path
            // may be driven both ways.
            if (mayReverse() && path->BothWays && random.next() % 2 == 0)
                std::reverse(points.begin(), points.end());
            start(points, -1, false, loops());
            // Set once the start has placed the mover (clouds go by their height).
            setStartVelocity();
            spread();
            afterStart();
        }
    }
    // Re-attaches whenever the update source differs from the scene's scheduler.
    CTimerScheduler* scheduler = getSceneBinding().scheduler;
    if (getUpdateSource() != scheduler) setUpdateSource(scheduler);
}

bool GMainMenuMover::update(u32 elapsedMs) {
    GPathMovableNode::update(elapsedMs);
    if (getWorkingPoints().size() > 1) {
        lookUpdate();
        return true;
    }
    // The path is used up: the picture stops, and keep holds the mover alive through removeChild.
    if (BaseNode* picture = body()) picture->stopAllStates(false);
    CRefPtr<BaseNode> keep(this);  // alive while it leaves its parent
    if (BaseNode* parent = getParent()) parent->removeChild(this);
    // Off the scheduler: a mover that has left has nothing more to do.
    return false;
}

// ---- Bike ----

GMainMenuBikeNode::GMainMenuBikeNode(const CCreationContext& context, BaseNode* parent,
                                     SceneManager* manager)
    : GMainMenuMover(context, parent, manager, MainMenuBike, vector2df(50.0f, 50.0f)) {}

BRASQUEL_DEFINE_NODE_CLASS(GMainMenuBikeNode, GameNodeTypeMainMenuBikeNode, GPathMovableNode)

void GMainMenuBikeNode::onLoaded() {
    GMainMenuMover::onLoaded();
    m_body = CRefPtr<BaseNode>(findChildByName(MoverBodyName, 1));
}

const char* const GMainMenuBikeNode::DirectionStates[DirectionCount] = {
    "Right",     "RightRightRightUp", "RightRightUp",
    "RightUp",   "RightUpUp",         "RightUpUpUp",
    "Up",        "LeftUpUpUp",        "LeftUpUp",
    "LeftUp",    "LeftLeftUp",        "LeftLeftLeftUp",
    "Left",      "LeftLeftDown",      "LeftLeftLeftDown",
    "LeftDown",  "LeftDownDown",      "LeftDownDownDown",
    "Down",      "RightDownDownDown", "RightDownDown",
    "RightDown", "RightRightDown",    "RightRightRightDown"};

s32 GMainMenuBikeNode::directionStateId(const vector2df& direction) {
    static const f32 bounds[] = {7.5f,   22.5f,  37.5f,  52.5f,  67.5f,  82.5f,  97.5f,
                                 112.5f, 127.5f, 142.5f, 157.5f, 172.5f, 187.5f, 202.5f,
                                 217.5f, 232.5f, 247.5f, 262.5f, 277.5f, 292.5f, 307.5f,
                                 322.5f, 337.5f, 352.5f, 360.0f};
    static_assert(sizeof(bounds) / sizeof(bounds[0]) == DirectionCount + 1);
    const f32 angle = screenAngle(direction);
    // The last bound closes the circle back at the right.
    for (u32 row = 0; row < sizeof(bounds) / sizeof(bounds[0]); ++row)
        if (angle < bounds[row]) return nameIdOf(DirectionStates[row % DirectionCount]);
    return -1;
}

void GMainMenuBikeNode::onMoveDirectionChanged(const vector2df& direction) {
    // The shown direction jumps to the previous target, which ends any turn still under way. Only
    // the very first direction, when the old target is zero, sets its state at once; lookUpdate
    // turns to later ones.
    const vector2df oldTarget = m_target;
    m_shown = oldTarget;
    m_target = direction;
    if (oldTarget.X == 0.0f && oldTarget.Y == 0.0f) {
        const s32 state = directionStateId(direction);
        if (state != -1) setState(state);
    }
    if (std::fabs(direction.Y) <= 0.000001f) {
        m_speedFactor = 1.0f;
        return;
    }
    // Steep moves slow the bike, while flat moves and moves with mixed signs do not. Example: (1,
    // 4) gives a ratio of 0.25 and a root of 0.5, the lower bound. (4, 1) gives 2, whose root of
    // 1.41 is clamped to 1. A near-zero Y gives 1.
    const f32 ratio = direction.X / direction.Y;
    m_speedFactor = ratio < 0.0f ? 1.0f : std::clamp(std::sqrt(ratio), 0.5f, 1.0f);
}

void GMainMenuBikeNode::lookUpdate() {
    // The scale runs from 0.65, at y 722.75 or less, to 1 at y 735 or more, and the speed follows
    // its cube. Example: y 728 gives 0.8, so with base 50 and factor 1 the speed is 0.512 × 50 =
    // 25.6.
    const f32 s = std::clamp((verticalPosition() - 700.0f) / 35.0f, 0.65f, 1.0f);
    setScale(vector3df(s, s, 1.0f));
    Velocity = std::max(1.0f, s * s * s * m_speedFactor * m_baseVelocity);
    // The shown direction turns 10 degrees per update the shorter way round, and snaps to the
    // target once it is within 7 degrees.
    if (m_shown == m_target) return;
    f32 d = screenAngle(m_target) - screenAngle(m_shown);
    while (d > 180.0f) d -= 360.0f;
    while (d < -180.0f) d += 360.0f;
    if (std::fabs(d) < 7.0f)
        m_shown = m_target;
    else
        m_shown = turnedOnScreen(m_shown, d > 0.0f ? 10.0f : -10.0f);
    // The picture leans a step ahead into the turn.
    const s32 state = directionStateId(turnedOnScreen(m_shown, -10.0f));
    if (state != -1) setState(state);
}

// ---- Car ----

GMainMenuCarNode::GMainMenuCarNode(const CCreationContext& context, BaseNode* parent,
                                   SceneManager* manager)
    : GMainMenuMover(context, parent, manager, MainMenuCar, vector2df(80.0f, 82.0f)) {}

BRASQUEL_DEFINE_NODE_CLASS(GMainMenuCarNode, GameNodeTypeMainMenuCarNode, GPathMovableNode)

void GMainMenuCarNode::onLoaded() {
    GMainMenuMover::onLoaded();
    m_body = CRefPtr<BaseNode>(findChildByName(MoverBodyName, 1));
}

void GMainMenuCarNode::onMoveDirectionChanged(const vector2df& direction) {
    // A horizontal move counts as going down.
    m_direction = direction.Y >= 0.0f ? getDownId() : getUpId();
}

void GMainMenuCarNode::spread() {
    // Only the first four cars after a reset are spread, each by 1 to 8 seconds.
    if (s_carsSpread >= 4) return;
    ++s_carsSpread;
    spreadBy(1000, 8000);
    // Already past the place where it would have sounded.
    if (m_direction == getDownId()) m_arrivalCuePlayed = true;
}

s32 GMainMenuCarNode::sizeStep(f32 scale) {
    // Larger scales give lower steps. Full scale gives 0, which is clamped up to 1, and smaller
    // scales rise towards SizeSteps.
    return std::clamp(SizeSteps - static_cast<s32>(static_cast<f32>(SizeSteps) * scale), 1,
                      SizeSteps);
}

stringc GMainMenuCarNode::lookStateName(bool down, s32 step) {
    // The direction's name followed by the step number; these are the same names the table lists
    // for the car.
    return stringc(pathDirectionName(down ? PathDown : PathUp)) + stringc(step);
}

void GMainMenuCarNode::lookUpdate() {
    const f32 y = verticalPosition();
    // Example: y 718 gives a scale of 0.5, so with base 80 the speed is 0.5^1.6 ≈ 0.33 times 80,
    // about 26.4.
    const f32 s = std::clamp((y - 668.0f) / 100.0f, 0.01f, 1.0f);
    setScale(vector3df(s, s, 1.0f));
    Velocity = std::max(1.0f, std::pow(s, 1.6f) * m_baseVelocity);
    const bool down = m_direction == getDownId();
    const s32 state = nameIdOf(lookStateName(down, sizeStep(s)).c_str());
    // The state is set only when it changes, so it is not restarted on every update.
    if (state != m_lookState) {
        m_lookState = state;
        setState(state);
    }
    if (m_arrivalCuePlayed) return;
    const GSoundCueIds& cues = GSoundCueIds::get();
    // Each car sounds at most once: an up-going car when it rises above y 800, a down-going car
    // when its scale passes 0.6, which is below y 728.
    if (!down && y < 800.0f) {
        m_arrivalCuePlayed = true;
        // Cars spread along their paths as the menu opens can pass this point together: the
        // one that drives off is heard once, not doubled.
        playCueOnce(cues.MainMenuCarOut);
    } else if (down && s > 0.6f) {
        m_arrivalCuePlayed = true;
        playMoverCue(cues.MainMenuCarTo);
    }
}

// ---- Cloud ----

GMainMenuCloudNode::GMainMenuCloudNode(const CCreationContext& context, BaseNode* parent,
                                       SceneManager* manager)
    : GMainMenuMover(context, parent, manager, MainMenuCloud, vector2df(5.0f, 5.0f)) {}

BRASQUEL_DEFINE_NODE_CLASS(GMainMenuCloudNode, GameNodeTypeMainMenuCloudNode, GPathMovableNode)

void GMainMenuCloudNode::setStartVelocity() {
    // Clouds higher on the screen go faster, and the speed is set only once after the start. The
    // factor is 1 at y 450 or more, 2 at y 330, and it reaches 10 at y -630 or less. Example: with
    // base 5, y 330 gives a speed of 10.
    const f32 factor = std::clamp((450.0f - verticalPosition()) / 120.0f + 1.0f, 1.0f, 10.0f);
    Velocity = m_baseVelocity * factor;
}

void GMainMenuCloudNode::spread() {
    // Up to 12 clouds are spread, each by 10 to 120 seconds.
    if (s_cloudsSpread >= 12) return;
    ++s_cloudsSpread;
    spreadBy(10000, 120000);
}

// ---- Pedestrian ----

GMainMenuPedestrianNode::GMainMenuPedestrianNode(const CCreationContext& context, BaseNode* parent,
                                                 SceneManager* manager)
    : GMainMenuMover(context, parent, manager, MainMenuPedestrian, vector2df(2.0f, 3.0f)) {}

BRASQUEL_DEFINE_NODE_CLASS(GMainMenuPedestrianNode, GameNodeTypeMainMenuPedestrianNode,
                           GPathMovableNode)

void GMainMenuPedestrianNode::onLoaded() {
    GMainMenuMover::onLoaded();
    m_body = CRefPtr<BaseNode>(findChildByName(MoverBodyName, 1));
}

void GMainMenuPedestrianNode::onMoveDirectionChanged(const vector2df& direction) {
    // The state follows the sign of Y at once, with a horizontal move counting as down.
    setState(direction.Y >= 0.0f ? getDownId() : getUpId());
}

void GMainMenuPedestrianNode::spread() {
    // Up to 24 pedestrians are spread, each by 20 to 50 seconds.
    if (s_pedestriansSpread >= 24) return;
    ++s_pedestriansSpread;
    spreadBy(20000, 50000);
}

void GMainMenuPedestrianNode::lookUpdate() {
    // Unlike cars, pedestrians shrink to a scale of 0 at y 668 or less, while their speed still
    // stays at least 1.
    const f32 s = std::clamp((verticalPosition() - 668.0f) / 100.0f, 0.0f, 1.0f);
    setScale(vector3df(s, s, 1.0f));
    Velocity = std::max(1.0f, s * m_baseVelocity);
    updateAbsoluteTransform();
}

// ---- The street's table ----

const std::vector<SMainMenuMoverRow>& getMainMenuMoverRows() {
    // How many parent links below the menu the figures sit: the bike's layer is a level higher.
    constexpr u32 BikeMenuDepth = 4;
    constexpr u32 StreetMenuDepth = 5;
    static const std::vector<SMainMenuMoverRow> rows = [] {
        // Indexed by mover kind and sized by MainMenuMoverCount.
        std::vector<SMainMenuMoverRow> table(MainMenuMoverCount);
        table[MainMenuBike] = {&GMainMenuBikeNode::staticClassName, BikeMenuDepth, "Bike", {}};
        table[MainMenuBike].bodyStates.assign(std::begin(GMainMenuBikeNode::DirectionStates),
                                              std::end(GMainMenuBikeNode::DirectionStates));
        table[MainMenuCar] = {&GMainMenuCarNode::staticClassName, StreetMenuDepth, "Path", {}};
        // Lists the down steps 1 to SizeSteps first, then the up steps. They are built with
        // lookStateName, so they match the states that lookUpdate plays.
        for (const bool down : {true, false})
            for (s32 step = 1; step <= GMainMenuCarNode::SizeSteps; ++step)
                table[MainMenuCar].bodyStates.push_back(
                    GMainMenuCarNode::lookStateName(down, step).c_str());
        table[MainMenuCloud] = {
            &GMainMenuCloudNode::staticClassName, StreetMenuDepth, "Clouds", {}};
        // With no path group, choosePath takes a pedestrian path.
        table[MainMenuPedestrian] = {
            &GMainMenuPedestrianNode::staticClassName, StreetMenuDepth, nullptr, {}};
        table[MainMenuPedestrian].bodyStates = {pathDirectionName(PathDown),
                                                pathDirectionName(PathUp)};
        return table;
    }();
    return rows;
}

}  // namespace brasquel
