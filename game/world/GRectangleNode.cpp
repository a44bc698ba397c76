/*
 * Draws a node as a filled quad with a line outline through the video driver. render() does not
 * draw anything itself. It queues the node in the draw list when its absolute colour has any
 * alpha, then recurses into the children. renderClipped() later draws the fill and then the
 * outline in the absolute transform. Each part is skipped when its colour, modulated by the
 * absolute colour, is fully transparent. The constructor sets up the material for unlit drawing
 * with vertex alpha, and renderClipped hands it to the driver before drawing.
 */
#include "game/world/GRectangleNode.h"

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

// The outline's lines: top, right, bottom and left edge over the five corners.
const u16 kBorderIndices[GRectangleNode::BorderLineCount * 2] = {0, 1, 1, 2, 2, 3, 3, 4};

// Alpha is the top byte of an ARGB value, and any nonzero alpha counts: 0x01000000 passes,
// 0x00FFFFFF does not.
bool hasAlpha(u32 argb) { return (argb >> 24) != 0; }

}  // namespace

GRectangleNode::GRectangleNode(const CCreationContext& context, BaseNode* parent,
                               SceneManager* manager)
    : BaseNode(context, parent, manager) {
    // Blending comes from the vertices' alpha. Lighting, Gouraud shading and depth writes are off,
    // as flat 2D shapes need.
    m_material.MaterialType = EMT_TRANSPARENT_VERTEX_ALPHA;
    m_material.LayerCount = 0;
    m_material.Lighting = false;
    m_material.GouraudShading = false;
    m_material.ZWriteEnable = false;
    m_material.ZBuffer = ECFN_NEVER;
}

GRectangleNode::~GRectangleNode() = default;

const CPropertyTable& GRectangleNode::getPropertyTable() const {
    // Both colours are edited through colour boxes and marked as saved. The table is built once
    // and shared by every instance.
    static const CPropertyTable table = [this] {
        CPropertyTable t = BaseNode::getPropertyTable();
        TPropertyTableBuilder<GRectangleNode>(t)
            .field<&GRectangleNode::BorderColor, CColorBox>("BorderColor").saved()
            .field<&GRectangleNode::FillColor, CColorBox>("FillColor").saved();
        return t;
    }();
    return table;
}

BRASQUEL_DEFINE_NODE_CLASS(GRectangleNode, GameNodeTypeRectangleNode, BaseNode)

void GRectangleNode::render(DrawList& list) {
    if (!isVisible()) return;
    // The transform and colour are refreshed before getAbsoluteColor is read, so a parent's recent
    // fade decides whether the node is queued.
    if (isTransformDirty()) updateAbsoluteTransform();
    if (isColorDirty()) updateAbsoluteColor();
    if (hasAlpha(getAbsoluteColor())) list.push_back(SDrawItem{this, getDepth(), 0});
    // Children are still collected when this node's own colour is transparent. An invisible node
    // returns above, so its children are skipped too.
    for (BaseNode* child : getChildren()) child->render(list);
}

void GRectangleNode::renderClipped(IVideoDriver* driver, const rectf*) {
    if (!driver) return;
    // Both colours are modulated by the absolute colour, so a parent fading out fades the fill and
    // the outline together.
    const SColor border(modulateColor(BorderColor, getAbsoluteColor()));
    const SColor fill(modulateColor(FillColor, getAbsoluteColor()));
    // Quads that are still batched are drawn now, before the material and transform change under
    // them.
    if (CQuadBatcher* batcher = driver->getQuadBatcher()) batcher->flush();
    driver->setMaterial(m_material);
    driver->set2DRenderMode();
    driver->setTransform(ETS_WORLD, getAbsoluteTransform());

    // The box both parts trace runs from 1 to the width and height on each axis.
    const f32 w = getBounds().X;
    const f32 h = getBounds().Y;
    // The fill is a two-triangle fan. For bounds of 100 by 40, its corners are (1,1), (100,1),
    // (100,40) and (1,40).
    if (hasAlpha(fill.color)) {
        const S2DVertex quad[FillVertexCount] = {S2DVertex(1.0f, 1.0f, 0.0f, fill, 0.0f, 0.0f),
                                                 S2DVertex(w, 1.0f, 0.0f, fill, 0.0f, 0.0f),
                                                 S2DVertex(w, h, 0.0f, fill, 0.0f, 0.0f),
                                                 S2DVertex(1.0f, h, 0.0f, fill, 0.0f, 0.0f)};
        driver->drawVertexPrimitiveList(quad, FillVertexCount, nullptr, FillTriangleCount, EVT_2D,
                                        EPT_TRIANGLE_FAN);
    }
    if (hasAlpha(border.color)) {
        // Drawn at an x scale above 0.9, the top edge starts at 0. At a scale of 0.5 it starts at
        // 1, like the other edges.
        const f32 x0 = getDiagonalScale(getAbsoluteTransform()).X > FullTopEdgeScale ? 0.0f : 1.0f;
        const S2DVertex outline[BorderVertexCount] = {
            S2DVertex(x0, 1.0f, 0.0f, border, 0.0f, 0.0f),
            S2DVertex(w, 1.0f, 0.0f, border, 0.0f, 0.0f),
            S2DVertex(w, h, 0.0f, border, 0.0f, 0.0f),
            S2DVertex(1.0f, h, 0.0f, border, 0.0f, 0.0f),
            S2DVertex(1.0f, 1.0f, 0.0f, border, 0.0f, 0.0f)};
        // The five vertices return to (1,1), so the four index pairs close the loop.
        driver->drawVertexPrimitiveList(outline, BorderVertexCount, kBorderIndices,
                                        BorderLineCount, EVT_2D, EPT_LINES);
    }
    // The world transform goes back to identity, so later drawing does not inherit this node's
    // transform.
    driver->setTransform(ETS_WORLD, getIdentityMatrix());
}

}  // namespace brasquel
