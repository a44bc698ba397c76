/*
 * A shield spark that glides from a random point in the frame between two rectangles to a random
 * point inside a third, then waits, fades out and leaves its parent. start() picks one of four
 * sides, draws the start and target points, resets the stage timer and sets the "Run" state.
 * render() calls start again and re-attaches the node whenever isRunning is false. update()
 * advances a stage timer through gliding, waiting and fading, and returns false once the fade
 * ends. Z is X plus DepthOffset plus Y at every position, so the depth order follows the screen
 * position. The seven tuning fields go through the property table, copyFrom, saveProperties and
 * loadProperties by the same names.
 */
#include "game/world/GShieldEffectNode.h"

#include <cmath>

#include "engine/core/CRandom.h"
#include "engine/nodes/NodeResources.h"
#include "engine/properties/CPropertyData.h"
#include "engine/properties/CPropertySet.h"
#include "engine/properties/PropertyTableBuilder.h"
#include "game/config/GNodeTypeIds.h"

namespace brasquel {

using namespace oskel;

namespace {

// Masking the random number to its two low bits gives 0 to 3, one of the four sides.
constexpr u32 SideMask = 3;
enum ESide : u32 { SideLeft = 0, SideTop = 1, SideRight = 2, SideBottom = 3 };

}  // namespace

s32 getShieldRunId() {
    // The name id of "Run" is looked up once and cached for every later call.
    static const s32 id = CNameId("Run").getId();
    return id;
}

GShieldEffectNode::GShieldEffectNode(const CCreationContext& context, BaseNode* parent,
                                     SceneManager* manager)
    : GEffectNode(context, parent, manager) {}

GShieldEffectNode::~GShieldEffectNode() = default;

const CPropertyTable& GShieldEffectNode::getPropertyTable() const {
    static const CPropertyTable table = [this] {
        CPropertyTable t = BaseNode::getPropertyTable();
        TPropertyTableBuilder<GShieldEffectNode>(t)
            .field<&GShieldEffectNode::Area1Rect1Size>("Area1Rect1Size")
            .field<&GShieldEffectNode::Area1Rect2Size>("Area1Rect2Size")
            .field<&GShieldEffectNode::Area2RectSize>("Area2RectSize")
            .field<&GShieldEffectNode::VelocityPower>("VelocityPower")
            .field<&GShieldEffectNode::MovingTime>("MovingTime")
            .field<&GShieldEffectNode::DisappearWaitTime>("DisappearWaitTime")
            .field<&GShieldEffectNode::DisappearTime>("DisappearTime");
        return t;
    }();
    return table;
}

BRASQUEL_DEFINE_NODE_CLASS(GShieldEffectNode, GameNodeTypeShieldEffectNode, GEffectNode)

void GShieldEffectNode::copyFrom(const BaseNode* source, SceneManager* manager) {
    BaseNode::copyFrom(source, manager);
    // Base properties are always copied. The shield fields are copied only from a different shield
    // node, which is what the static_cast below relies on.
    if (!source || source == this || !source->isKindOf(GameNodeTypeShieldEffectNode)) return;
    const auto* other = static_cast<const GShieldEffectNode*>(source);
    Area1Rect1Size = other->Area1Rect1Size;
    Area1Rect2Size = other->Area1Rect2Size;
    Area2RectSize = other->Area2RectSize;
    VelocityPower = other->VelocityPower;
    MovingTime = other->MovingTime;
    DisappearWaitTime = other->DisappearWaitTime;
    DisappearTime = other->DisappearTime;
}

void GShieldEffectNode::saveProperties(CPropertySet* set) const {
    if (!set) return;
    BaseNode::saveProperties(set);
    saveRange(set, "Area1Rect1Size", Area1Rect1Size);
    saveRange(set, "Area1Rect2Size", Area1Rect2Size);
    saveRange(set, "Area2RectSize", Area2RectSize);
    // VelocityPower is written only when it is nonzero.
    if (VelocityPower != 0.0f) set->addFloat("VelocityPower", VelocityPower);
    saveInt(set, "MovingTime", MovingTime);
    saveInt(set, "DisappearWaitTime", DisappearWaitTime);
    saveInt(set, "DisappearTime", DisappearTime);
}

void GShieldEffectNode::loadProperties(const CPropertySet* set) {
    if (!set) return;
    BaseNode::loadProperties(set);
    loadRange(set, "Area1Rect1Size", Area1Rect1Size);
    loadRange(set, "Area1Rect2Size", Area1Rect2Size);
    loadRange(set, "Area2RectSize", Area2RectSize);
    loadFloat(set, "VelocityPower", VelocityPower);
    loadInt(set, "MovingTime", MovingTime);
    loadInt(set, "DisappearWaitTime", DisappearWaitTime);
    loadInt(set, "DisappearTime", DisappearTime);
}

void GShieldEffectNode::start() {
    // a and c are half of Area1Rect1Size, the outer box; b and d are half of Area1Rect2Size, the
    // inner box. For an outer box of 400 by 300 and an inner box of 200 by 100: a=200, b=100,
    // c=150, d=50.
    const f32 a = Area1Rect1Size.X / 2.0f;
    const f32 b = Area1Rect2Size.X / 2.0f;
    const f32 c = Area1Rect1Size.Y / 2.0f;
    const f32 d = Area1Rect2Size.Y / 2.0f;
    const u32 side = CRandom::instance().next() & SideMask;
    f32 x = 0.0f;
    f32 y = 0.0f;
    switch (side) {
        // With those numbers, the left strip draws x from -200 to -100 over the full height, -150
        // to 150. The top strip draws x from -100 to 100 and y from -150 to -50.
        case SideLeft:
            x = drawRange(vector2df(-a, -b));
            y = drawRange(vector2df(-c, c));
            break;
        case SideTop:
            x = drawRange(vector2df(-b, b));
            y = drawRange(vector2df(-c, -d));
            break;
        case SideRight:
            x = drawRange(vector2df(b, a));
            y = drawRange(vector2df(-c, c));
            break;
        // This branch handles SideBottom, the only value left after the mask.
        default:
            x = drawRange(vector2df(-b, b));
            y = drawRange(vector2df(d, c));
            break;
    }
    m_startPoint = vector3df(x, y, 0.0f);
    m_targetPoint.X = drawRange(vector2df(-Area2RectSize.X / 2.0f, Area2RectSize.X / 2.0f));
    m_targetPoint.Y = drawRange(vector2df(-Area2RectSize.Y / 2.0f, Area2RectSize.Y / 2.0f));
    // Z uses the same formula as the glide in update, so the depth does not jump when the spark
    // arrives.
    m_targetPoint.Z = m_targetPoint.X + DepthOffset + m_targetPoint.Y;
    m_stageTime = 0;
    m_stage = StageGliding;
    setPosition(m_startPoint);
    markTransformDirty();
    setState(getShieldRunId());
}

void GShieldEffectNode::render(DrawList& list) {
    // The base render runs first. When the effect is not running, it is started again and
    // attached. The transform and colour are refreshed so the new start point shows this frame.
    BaseNode::render(list);
    if (isRunning()) return;
    start();
    attachToScene();
    if (isTransformDirty()) BaseNode::updateAbsoluteTransform();
    if (isColorDirty()) BaseNode::updateAbsoluteColor();
}

bool GShieldEffectNode::update(u32 elapsedMs) {
    // Subtracting the negated elapsed time adds it to the stage timer.
    m_stageTime = subtractClamped(m_stageTime, -static_cast<s32>(elapsedMs));
    if (m_stage == StageGliding) {
        // At or past MovingTime the spark snaps to the target, so the division below only runs
        // when MovingTime is above the timer. A MovingTime of 0 snaps on the first update.
        if (m_stageTime >= MovingTime) {
            setPosition(m_targetPoint);
            m_stage = StageWaiting;
            m_stageTime = 0;
        } else {
            const f32 t = static_cast<f32>(m_stageTime) / static_cast<f32>(MovingTime);
            // The raised fraction shapes the glide. Power 2 covers a quarter of the way at half
            // the time, power 1 is linear, and power 0 gives 1, which puts the spark on its target
            // at once.
            const f32 f = std::pow(t, VelocityPower);
            const f32 x = m_startPoint.X + f * (m_targetPoint.X - m_startPoint.X);
            const f32 y = m_startPoint.Y + f * (m_targetPoint.Y - m_startPoint.Y);
            setPosition(vector3df(x, y, x + DepthOffset + y));
        }
        markTransformDirty();
    } else if (m_stage == StageWaiting) {
        // Waiting only counts time until DisappearWaitTime has passed.
        if (m_stageTime >= DisappearWaitTime) {
            m_stage = StageFading;
            m_stageTime = 0;
        }
    } else if (m_stage == StageFading) {
        // A DisappearTime of 0 ends the fade on its first update, so the division below never sees
        // zero.
        if (m_stageTime >= DisappearTime) {
            m_stage = StageIdle;
            m_stageTime = 0;
            // The spark leaves its parent, and the false return tells the caller it is finished.
            leaveParent();
            return false;
        }
        // The alpha falls from 255 as the fade goes on. With DisappearTime 1000 and the timer at
        // 500, the scaled value is 127.5, which rounds to 128 and gives an alpha of 127.
        const f32 scaled = static_cast<f32>(static_cast<f64>(m_stageTime) * 255.0 /
                                            static_cast<f64>(DisappearTime));
        const f32 alpha = 255.0f - std::floor(scaled + 0.5f);
        setTintAlpha(static_cast<u32>(alpha));
    }
    return true;
}

}  // namespace brasquel
