/*
 * A floating picture effect that rises or falls while it sways from side to side. start() draws a
 * sway width, a vertical speed, an acceleration and an acceleration time from the node's ranges,
 * and resets the phase. update() then moves the node each frame until liveOn reports its life is
 * over. Each update integrates speed and position on Y. When AnimTime is positive, it also swings
 * X along a sine whose phase wraps every AnimTime milliseconds, and derives Z from Y. The six
 * tuning fields go through the property table, copyFrom, saveProperties and loadProperties by the
 * same names. update reads state that only start sets, so start must run first.
 */
#include "game/world/GPicEffectNode.h"

#include <cstdint>

#include "engine/core/StringUtils.h"
#include "engine/properties/CPropertySet.h"
#include "engine/properties/PropertyTableBuilder.h"
#include "game/config/GNodeTypeIds.h"

namespace brasquel {

using namespace oskel;

namespace {

// The far half of the circle, whole degrees, where the picture goes behind.
constexpr s32 FarFrom = 91;
// Together with FarFrom, this bounds the inclusive angle range that update tests. Angles below 91
// and above 269 keep the picture in front.
constexpr s32 FarTo = 269;

}  // namespace

GPicEffectNode::GPicEffectNode(const CCreationContext& context, BaseNode* parent,
                               SceneManager* manager)
    : GEffectNode(context, parent, manager) {}

GPicEffectNode::~GPicEffectNode() = default;

const CPropertyTable& GPicEffectNode::getPropertyTable() const {
    // The table is built once, on the first call, from the base table plus the six fields below,
    // and every instance shares it.
    static const CPropertyTable table = [this] {
        CPropertyTable t = BaseNode::getPropertyTable();
        TPropertyTableBuilder<GPicEffectNode>(t)
            .field<&GPicEffectNode::AnimTime>("AnimTime")
            .field<&GPicEffectNode::WidthRange>("WidthRange")
            .field<&GPicEffectNode::YVelocityRange>("YVelocityRange")
            .field<&GPicEffectNode::YAccelRange>("YAccelRange")
            .field<&GPicEffectNode::YAccelTimeRange>("YAccelTimeRange")
            .field<&GPicEffectNode::LifeTime>("LifeTime");
        return t;
    }();
    return table;
}

BRASQUEL_DEFINE_NODE_CLASS(GPicEffectNode, GameNodeTypePicEffectNode, GEffectNode)

void GPicEffectNode::copyFrom(const BaseNode* source, SceneManager* manager) {
    BaseNode::copyFrom(source, manager);
    // The base properties are copied in every case. The effect's own fields are copied only from a
    // different node of this kind, and that isKindOf test is what makes the static_cast below
    // valid.
    if (!source || source == this || !source->isKindOf(GameNodeTypePicEffectNode)) return;
    const auto* other = static_cast<const GPicEffectNode*>(source);
    AnimTime = other->AnimTime;
    WidthRange = other->WidthRange;
    YVelocityRange = other->YVelocityRange;
    YAccelRange = other->YAccelRange;
    YAccelTimeRange = other->YAccelTimeRange;
    LifeTime = other->LifeTime;
}

void GPicEffectNode::saveProperties(CPropertySet* set) const {
    if (!set) return;
    BaseNode::saveProperties(set);
    // AnimTime is written only when it differs from DefaultAnimTime, so a saved file leaves out
    // the default.
    if (AnimTime != DefaultAnimTime) set->addInt("AnimTime", AnimTime);
    saveRange(set, "WidthRange", WidthRange);
    saveRange(set, "YVelocityRange", YVelocityRange);
    saveRange(set, "YAccelRange", YAccelRange);
    saveRange(set, "YAccelTimeRange", YAccelTimeRange);
    saveInt(set, "LifeTime", LifeTime);
}

void GPicEffectNode::loadProperties(const CPropertySet* set) {
    // A null set loads nothing at all, not even the base node's properties.
    if (!set) return;
    BaseNode::loadProperties(set);
    loadInt(set, "AnimTime", AnimTime);
    loadRange(set, "WidthRange", WidthRange);
    loadRange(set, "YVelocityRange", YVelocityRange);
    loadRange(set, "YAccelRange", YAccelRange);
    loadRange(set, "YAccelTimeRange", YAccelTimeRange);
    loadInt(set, "LifeTime", LifeTime);
}

void GPicEffectNode::start() {
    m_amplitude = drawRange(WidthRange);
    m_phaseTime = 0;
    m_angle = 0;
    m_yVelocity = drawRange(YVelocityRange);
    m_yAcceleration = drawRange(YAccelRange);
    m_remainingLife = LifeTime;
    // The acceleration stops once the remaining life falls to this mark. For example, LifeTime
    // 3000 and a drawn acceleration time of 800 give 2200, so the first 800 ms accelerate.
    m_accelerationEnd = subtractClamped(m_remainingLife, drawIntRange(YAccelTimeRange));
    m_startPosition = getPosition();
    // The base position is what update integrates. The sway is applied on top of it each frame, so
    // the offsets never accumulate.
    m_basePosition = getPosition();
}

bool GPicEffectNode::update(u32 elapsedMs) {
    // When the life has run out, update returns false without moving the node.
    if (!liveOn(elapsedMs, m_remainingLife)) return false;
    // Milliseconds become seconds: 16 ms gives 0.016.
    const f32 dt = static_cast<f32>(elapsedMs) * 0.001f;
    // The acceleration applies only while the remaining life is still above the mark that start
    // set.
    if (m_remainingLife > m_accelerationEnd) m_yVelocity += m_yAcceleration * dt;
    m_basePosition.Y += m_yVelocity * dt;
    f32 x = m_basePosition.X;
    f32 z = m_basePosition.Z;
    if (AnimTime > 0) {
        // Subtracting the negated elapsed time adds it to the phase.
        m_phaseTime = subtractClamped(m_phaseTime, -static_cast<s32>(elapsedMs));
        // The phase resets to 0 instead of wrapping, so any overshoot is dropped. With AnimTime
        // 1000, a phase of 990 plus 20 gives 1010, which becomes 0.
        if (m_phaseTime >= AnimTime) m_phaseTime = 0;
        // The product is taken in 64 bits before dividing, so it cannot overflow. A phase of 250
        // out of an AnimTime of 1000 gives a quarter of FullTurn.
        m_angle = static_cast<s32>(static_cast<std::int64_t>(m_phaseTime) * FullTurn / AnimTime);
        x = m_basePosition.X - sineOfDegrees(static_cast<u32>(m_angle)) * m_amplitude;
        // Z grows slowly with Y: Y 500 gives 0.005. This orders pictures by height.
        z = m_basePosition.Y * 0.00001f;
        // The back half pulls Z down by 0.1, which outweighs the Y term whenever Y is below 10000.
        if (m_angle >= FarFrom && m_angle <= FarTo) z -= 0.1f;
    }
    // Y always comes from the base. When AnimTime is 0 or less, X and Z stay at the base position.
    setPosition(vector3df(x, m_basePosition.Y, z));
    markTransformDirty();
    return true;
}

}  // namespace brasquel
