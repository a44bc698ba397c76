/*
 * Draws a filled elliptical sector as a 2D triangle fan. render only queues a draw item for the
 * node; renderClipped later rebuilds the fan into m_vertices through buildFan and sends it to the
 * driver with the material set up in the constructor. buildFan places the centre, then rim points
 * stepping from Angle1 by a whole turn divided by MaxVerticesCount, then a closing vertex at
 * Angle2. Angles become rim positions through sines of whole degrees only. The properties are
 * saved only when they differ from their defaults.
 */
#include "game/level/GEllipseSectorNode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/StringUtils.h"
#include "engine/nodes/NodeResources.h"
#include "engine/properties/CPropertySet.h"
#include "engine/properties/PropertyTableBuilder.h"
#include "engine/video/CQuadBatcher.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/SColorUtils.h"
#include "game/config/GNodeTypeIds.h"
#include "game/level/GNodeDrawing.h"

namespace brasquel {

using namespace oskel;

namespace {

using Degrees = std::int64_t;

// These match the header's initial values, so saveProperties writes only what was changed and
// loading a set without them keeps the initial values.
constexpr u32 DefaultFillColor = 0xFFFFFFFFu;
constexpr s32 DefaultAngle1 = 0;
constexpr s32 DefaultAngle2 = 360;
constexpr s32 DefaultMaxVerticesCount = 32;
constexpr Degrees QuarterTurn = 90;

// The sine of whole degrees, any integer wrapped into one turn.
f32 sineOfWholeDegrees(Degrees degrees) {
    Degrees wrapped = degrees % FullTurn;
    // C++ remainders keep the sign of the dividend, so a negative one moves up by one turn and the
    // index passed on is never negative.
    if (wrapped < 0) wrapped += FullTurn;
    return sineOfDegrees(static_cast<u32>(wrapped));
}

// Truncation toward zero of an angle that may lie beyond the int range.
Degrees wholeDegrees(f64 angle) { return static_cast<Degrees>(std::trunc(angle)); }

}  // namespace

GEllipseSectorNode::GEllipseSectorNode(const CCreationContext& context, BaseNode* parent,
                                       SceneManager* manager)
    : BaseNode(context, parent, manager) {
    // The material uses per-vertex alpha, no texture, no lighting and no depth writes, so the fan
    // blends by its colour's alpha.
    m_material.MaterialType = EMT_TRANSPARENT_VERTEX_ALPHA;
    m_material.LayerCount = 1;
    m_material.TextureLayer[0].Texture = nullptr;
    m_material.TextureLayer[0].BilinearFilter = true;
    m_material.Lighting = false;
    m_material.GouraudShading = false;
    m_material.ZWriteEnable = false;
    m_material.ZBuffer = ECFN_NEVER;
}

GEllipseSectorNode::~GEllipseSectorNode() = default;

const CPropertyTable& GEllipseSectorNode::getPropertyTable() const {
    // The table is built on the first call and then shared by every node of this class; it extends
    // the base node's table with the four fields.
    static const CPropertyTable table = [this] {
        CPropertyTable t = BaseNode::getPropertyTable();
        TPropertyTableBuilder<GEllipseSectorNode>(t)
            .field<&GEllipseSectorNode::FillColor, CColorBox>("FillColor")
            .field<&GEllipseSectorNode::Angle1>("Angle1")
            .field<&GEllipseSectorNode::Angle2>("Angle2")
            .field<&GEllipseSectorNode::MaxVerticesCount>("MaxVerticesCount");
        return t;
    }();
    return table;
}

BRASQUEL_DEFINE_NODE_CLASS(GEllipseSectorNode, GameNodeTypeEllipseSectorNode, BaseNode)

void GEllipseSectorNode::copyFrom(const BaseNode* source, SceneManager* manager) {
    BaseNode::copyFrom(source, manager);
    // Only a source of this node kind gives its colour and angles; any other source copies the
    // node part alone.
    if (!source || !source->isKindOf(GameNodeTypeEllipseSectorNode)) return;
    const auto* other = static_cast<const GEllipseSectorNode*>(source);
    FillColor = other->FillColor;
    Angle1 = other->Angle1;
    Angle2 = other->Angle2;
}

void GEllipseSectorNode::saveProperties(CPropertySet* set) const {
    if (!set) return;
    BaseNode::saveProperties(set);
    if (FillColor != DefaultFillColor) set->addColor("FillColor", SColor(FillColor));
    if (Angle1 != DefaultAngle1) set->addInt("Angle1", Angle1);
    if (Angle2 != DefaultAngle2) set->addInt("Angle2", Angle2);
    if (MaxVerticesCount != DefaultMaxVerticesCount)
        set->addInt("MaxVerticesCount", MaxVerticesCount);
}

void GEllipseSectorNode::loadProperties(const CPropertySet* set) {
    if (!set) return;
    BaseNode::loadProperties(set);
    // Only the properties present in the set are read; missing ones keep their current values.
    if (hasNodeProperty(set, "FillColor"))
        FillColor = unboxPropertyColor(set->getProperty("FillColor").get()).color;
    if (hasNodeProperty(set, "Angle1")) Angle1 = unboxPropertyInt(set->getProperty("Angle1").get());
    if (hasNodeProperty(set, "Angle2")) Angle2 = unboxPropertyInt(set->getProperty("Angle2").get());
    if (hasNodeProperty(set, "MaxVerticesCount"))
        MaxVerticesCount = unboxPropertyInt(set->getProperty("MaxVerticesCount").get());
}

void GEllipseSectorNode::render(DrawList& list) {
    if (!isVisible()) return;
    if (isTransformDirty()) updateAbsoluteTransform();
    if (isColorDirty()) updateAbsoluteColor();
    // The top byte of the absolute colour is its alpha, so a fully transparent node queues nothing
    // while its children still collect.
    if ((getAbsoluteColor() >> 24) != 0) list.push_back(SDrawItem{this, getDepth(), 0});
    for (BaseNode* child : getChildren()) child->render(list);
}

void GEllipseSectorNode::buildFan(std::vector<S2DVertex>& out) const {
    out.clear();
    const matrix4& m = getAbsoluteTransform();
    // The radii are half the bounds times the transform's scale, and the centre is the transform's
    // translation plus the radii. No rotation enters, so the ellipse stays axis-aligned.
    const vector2df scale = getDiagonalScale(m);
    const f32 rx = getBounds().X * scale.X * 0.5f;
    const f32 ry = getBounds().Y * scale.Y * 0.5f;
    const f32 cx = m[12] + rx;
    const f32 cy = m[13] + ry;
    const SColor color(modulateColor(FillColor, getAbsoluteColor()));
    const vector2df origin(0.0f, 0.0f);
    auto rim = [&](Degrees d) {
        // x uses the sine of d and y the sine of d plus a quarter turn, subtracted on a y-down
        // screen. So 0 degrees lies at the top, (cx, cy - ry), and 90 degrees at the right, (cx +
        // rx, cy): the sweep runs clockwise.
        out.emplace_back(vector3df(cx + sineOfWholeDegrees(d) * rx,
                                   cy - sineOfWholeDegrees(d + QuarterTurn) * ry, 0.0f),
                         color, origin);
    };
    out.emplace_back(vector3df(cx, cy, 0.0f), color, origin);

    // A count below 1 counts as 1, so the step is at most one whole turn.
    const s32 count = std::max(MaxVerticesCount, 1);
    const f32 step = 360.0f / static_cast<f32>(count);
    // The span is taken in 64 bits so that Angle2 - Angle1 cannot overflow. With a span of zero or
    // less, the fan is only the centre and the closing vertex, and renderClipped draws nothing.
    const Degrees range = static_cast<Degrees>(Angle2) - static_cast<Degrees>(Angle1);
    if (range > 0) {
        // The sweep counted in steps as an integer: how many rim points lie before the end.
        const f64 stepD = 360.0 / static_cast<f64>(count);
        // For example, a 90 degree span with 32 vertices per turn has a step of 11.25 and expects
        // 8 rim points, at 0, 11.25 and so on up to 78.75, before the closing vertex at 90.
        const f64 expected = std::ceil(static_cast<f64>(range) / stepD);
        bool done = false;
        if (expected <= static_cast<f64>(MaxRimVertices)) {
            // An ordinary sweep: the float walk of whole steps, as long as it keeps growing.
            f32 a = static_cast<f32>(Angle1);
            u32 made = 0;
            done = true;
            while (static_cast<f32>(Angle2) > a) {
                // The walk gives up when it reaches the rim cap, or when adding the step no longer
                // changes a float that large; resize(1) then keeps only the centre for the double
                // walk below.
                if (made == MaxRimVertices || !(a + step > a)) {
                    done = false;
                    break;
                }
                rim(wholeDegrees(a));
                ++made;
                a += step;
            }
            if (!done) out.resize(1);
        }
        if (!done) {
            // A sweep too wide for the rim, or one a float cannot walk: steps of at least the
            // rim's share, counted and placed in double precision.
            const f64 wide = std::max(stepD, static_cast<f64>(range) / MaxRimVertices);
            for (u32 k = 0; k < MaxRimVertices; ++k) {
                const f64 a = static_cast<f64>(Angle1) + wide * k;
                // Rim points stop before Angle2, which the closing vertex always takes.
                if (!(a < static_cast<f64>(Angle2))) break;
                rim(wholeDegrees(a));
            }
        }
    }
    rim(Angle2);
}

void GEllipseSectorNode::renderClipped(IVideoDriver* driver, const rectf*) {
    // Refilled in place: the fan keeps its storage from draw to draw.
    buildFan(m_vertices);
    // A fan needs at least three vertices to make a triangle.
    if (!driver || m_vertices.size() <= 2) return;
    // Quads already batched are flushed first, so they are drawn before the fan.
    if (CQuadBatcher* batcher = driver->getQuadBatcher()) batcher->flush();
    // The vertices are already in absolute coordinates, so the world transform is reset to
    // identity.
    driver->setTransform(ETS_WORLD, getIdentityMatrix());
    driver->setMaterial(m_material);
    driver->set2DRenderMode();
    const u32 n = static_cast<u32>(m_vertices.size());
    // A fan of n vertices has n - 2 triangles.
    driver->drawVertexPrimitiveList(m_vertices.data(), n, nullptr, n - 2, EVT_2D, EPT_TRIANGLE_FAN);
}

}  // namespace brasquel
