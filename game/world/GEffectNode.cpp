/*
 * Gives the self-running effect nodes their shared helpers: random draws from float and integer
 * ranges, joining the scene's scheduler at the first draw, a life countdown that fades the tint
 * before the node leaves its parent, and writing and reading the range, int and float properties.
 * A subclass supplies start, and from its update it calls liveOn with its own life counter; render
 * starts the node and attaches it at the first draw.
 */
#include "game/world/GEffectNode.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/CRandom.h"
#include "engine/core/CRefPtr.h"
#include "engine/nodes/NodeResources.h"
#include "engine/properties/CPropertyData.h"
#include "engine/properties/CPropertySet.h"

namespace brasquel {

using namespace oskel;

namespace {

constexpr s64 IntMin = std::numeric_limits<s32>::min();
constexpr s64 IntMax = std::numeric_limits<s32>::max();

s32 clampToInt(s64 value) {
    // For example, a 64-bit result of -2147483658 comes back as -2147483648.
    return static_cast<s32>(value < IntMin ? IntMin : value > IntMax ? IntMax : value);
}

// Truncation toward zero of a range end; beyond the int range the nearest end of it.
s32 truncateEnd(f32 value) {
    // NaN is the only value that differs from itself, and it maps to 0.
    if (!(value == value)) return 0;
    // Values at or past these bounds are pinned to the int range's ends instead of being cast out
    // of range.
    if (value >= 2147483520.0f) return static_cast<s32>(IntMax);
    if (value <= -2147483520.0f) return static_cast<s32>(IntMin);
    return static_cast<s32>(value);
}

}  // namespace

s32 subtractClamped(s32 value, s32 span) {
    return clampToInt(static_cast<s64>(value) - static_cast<s64>(span));
}

GEffectNode::GEffectNode(const CCreationContext& context, BaseNode* parent, SceneManager* manager,
                         u32 periodMs)
    : BaseNode(context, parent, manager), IUpdateReceiver(periodMs) {}

GEffectNode::~GEffectNode() { setUpdateSource(nullptr); }

f32 GEffectNode::drawRange(const vector2df& range) {
    return CRandom::instance().nextFloatRange(range.X, range.Y);
}

s32 GEffectNode::drawIntRange(const vector2df& range) {
    const s32 lo = truncateEnd(range.X);
    const s32 hi = truncateEnd(range.Y);
    // Equal truncated ends return that value without a draw, which also avoids a modulo by zero.
    if (lo == hi) return lo;
    // For example, the range (2.7, 5.9) gives lo 2, hi 5 and span 3, so the result is 2, 3 or 4:
    // the upper end is never drawn.
    const u32 span = static_cast<u32>(static_cast<s64>(hi) - static_cast<s64>(lo));
    const u32 raw = CRandom::instance().next();
    return clampToInt(static_cast<s64>(lo) + static_cast<s64>(raw % span));
}

f32 GEffectNode::drawSign() { return (CRandom::instance().next() & 1u) != 0 ? 1.0f : -1.0f; }

void GEffectNode::render(DrawList& list) {
    BaseNode::render(list);
    if (isRunning()) return;
    start();
    attachToScene();
}

void GEffectNode::attachToScene() {
    CTimerScheduler* scheduler = getSceneBinding().scheduler;
    // The scheduler is set only when it differs. A scene without a scheduler leaves the node
    // detached, so render calls start again next time.
    if (getUpdateSource() != scheduler) setUpdateSource(scheduler);
}

void GEffectNode::setTintAlpha(u32 alpha) {
    constexpr u32 ColourBits = 0x00FFFFFFu;
    // For example, alpha 128 on tint 0xFF102030 gives 0x80102030.
    setTintColor((alpha << 24) | (getTintColor() & ColourBits));
    markColorDirty();
}

bool GEffectNode::leaveParent() {
    BaseNode* parent = getParent();
    if (!parent) return false;
    // The local reference keeps the node alive while removeChild drops the parent's hold on it.
    CRefPtr<BaseNode> keep(this);
    parent->removeChild(this);
    return true;
}

bool GEffectNode::liveOn(u32 elapsedMs, s32& remainingLife) {
    // The subtraction is done wide, so a huge elapsed time cannot wrap the life back to a positive
    // value.
    remainingLife = subtractClamped(remainingLife, static_cast<s32>(elapsedMs));
    if (remainingLife <= 0) {
        leaveParent();
        return false;
    }
    if (remainingLife < FadeMs) {
        const f32 alpha =
            std::floor(static_cast<f32>(remainingLife) / static_cast<f32>(FadeMs) * 255.0f + 0.5f);
        setTintAlpha(static_cast<u32>(alpha));
    }
    return true;
}

void GEffectNode::saveRange(CPropertySet* set, const char* name, const vector2df& v) {
    if (v.X != 0.0f || v.Y != 0.0f) set->addVector2d(name, v);
}

void GEffectNode::saveInt(CPropertySet* set, const char* name, s32 value) {
    if (value != 0) set->addInt(name, value);
}

void GEffectNode::loadRange(const CPropertySet* set, const char* name, vector2df& v) {
    if (hasNodeProperty(set, name)) v = unboxPropertyVector2d(set->getProperty(name).get());
}

void GEffectNode::loadInt(const CPropertySet* set, const char* name, s32& value) {
    if (hasNodeProperty(set, name)) value = unboxPropertyInt(set->getProperty(name).get());
}

void GEffectNode::loadFloat(const CPropertySet* set, const char* name, f32& value) {
    if (hasNodeProperty(set, name)) value = unboxPropertyFloat(set->getProperty(name).get());
}

}  // namespace brasquel
