/*
 * Draws one atlas frame as nine quads that follow the node's bounds, while the outer columns and
 * rows keep the widths and heights set by TopLeftDelta and BottomRightDelta. All nine quads point
 * at the node's single material, and setAtlasTexture places the atlas texture's resource in that
 * material's first layer. render only queues a draw item keyed by the texture and then visits the
 * children. The quads are rebuilt in absolute coordinates by updateGrid when renderClipped runs,
 * and are then handed to the driver's quad batcher.
 */
#include "engine/nodes/NineGridSpriteNode.h"

#include <cstdint>

#include "engine/nodes/NodeResources.h"
#include "engine/properties/CPropertySet.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/render2d/CAtlasTexture.h"

namespace oskel {

NineGridSpriteNode::NineGridSpriteNode(const CCreationContext& context, BaseNode* parent,
                                       SceneManager* manager)
    : BaseNode(context, parent, manager), m_material(makeNodeMaterial(ETW_CLAMP, true, false, 0)) {
    // Every quad refers to m_material by pointer, so a texture set later reaches all nine quads
    // without touching them.
    for (SQuad& quad : m_quads) {
        quad.Material = &m_material;
        for (S2DVertex& corner : quad.Corners)
            corner = S2DVertex(0.0f, 0.0f, 0.0f, SColor(0xffffffffu), 0.0f, 0.0f);
    }
}

NineGridSpriteNode::~NineGridSpriteNode() = default;

const CPropertyTable& NineGridSpriteNode::getPropertyTable() const {
    // Built once, on the first call, and then shared by every instance: the base table is copied
    // and this node's rows are added to it.
    static const CPropertyTable table = [this] {
        CPropertyTable t = BaseNode::getPropertyTable();
        TPropertyTableBuilder<NineGridSpriteNode>(t)
            .accessors<&NineGridSpriteNode::getAtlasTexture, &NineGridSpriteNode::setAtlasTexture,
                       CAtlasTextureBox>("AtlasTexture").saved()
            .field<&NineGridSpriteNode::m_topLeft>("TopLeftDelta").saved(defaultDelta())
            .field<&NineGridSpriteNode::m_bottomRight>("BottomRightDelta").saved(defaultDelta());
        return t;
    }();
    return table;
}

OSKEL_DEFINE_NODE_CLASS(NineGridSpriteNode, NodeTypeNineGridSprite, BaseNode)

void NineGridSpriteNode::setAtlasTexture(CAtlasTexture* texture) {
    m_texture.assign(texture);
    if (texture && m_material.LayerCount > 0)
        m_material.TextureLayer[0].Texture = texture->getTextureResource();
    // Without a texture the first layer is cleared, so the material stops referring to the
    // previous atlas resource.
    if (!texture) m_material.TextureLayer[0].Texture = nullptr;
}

void NineGridSpriteNode::updateGrid() {
    if (!m_texture) return;
    ITexture* texture = m_texture->getTexture();
    if (!texture) return;
    const dimension2di& size = texture->getSize();
    // A zero or negative texture size counts as 1, so the texel-to-UV divisions below never divide
    // by zero.
    const f32 w = size.Width > 0 ? static_cast<f32>(size.Width) : 1.0f;
    const f32 h = size.Height > 0 ? static_cast<f32>(size.Height) : 1.0f;
    const SAtlasCoords& frame = m_texture->getTextureCoords();
    const vector3df& bounds = getBounds();

    // Column edges are node left, inner left, inner right and node right. For example, bounds.X
    // 100 with both deltas at 10 gives 0, 10, 90, 100.
    const f32 xs[4] = {0.0f, m_topLeft.X, bounds.X - m_bottomRight.X, bounds.X};
    const f32 ys[4] = {0.0f, m_topLeft.Y, bounds.Y - m_bottomRight.Y, bounds.Y};
    // The same deltas are read as texels and turned into UV offsets inside the frame. For example,
    // width 256, frame.left 0.25 and topLeft.X 16 give an inner edge of 0.3125.
    const f32 us[4] = {frame.left, frame.left + m_topLeft.X / w, frame.right - m_bottomRight.X / w,
                       frame.right};
    const f32 vs[4] = {frame.top, frame.top + m_topLeft.Y / h, frame.bottom - m_bottomRight.Y / h,
                       frame.bottom};
    const SColor color(getAbsoluteColor());
    const matrix4& m = getAbsoluteTransform();
    auto place = [&](S2DVertex& corner, u32 column, u32 row) {
        const f32 x = xs[column];
        const f32 y = ys[row];
        // Only the 2D part of the absolute transform is applied: x and y go through elements 0, 1,
        // 4 and 5 and are moved by 12 and 13, and z is dropped.
        corner.Pos.set(x * m[0] + y * m[4] + m[12], x * m[1] + y * m[5] + m[13], 0.0f);
        corner.Color = color;
        corner.TCoords.set(us[column], vs[row]);
    };
    // Quads are stored row by row at r * 3 + c. Their corners run from top-left to top-right,
    // bottom-right and bottom-left.
    for (u32 r = 0; r < 3; ++r) {
        for (u32 c = 0; c < 3; ++c) {
            SQuad& quad = m_quads[r * 3 + c];
            place(quad.Corners[0], c, r);
            place(quad.Corners[1], c + 1, r);
            place(quad.Corners[2], c + 1, r + 1);
            place(quad.Corners[3], c, r + 1);
        }
    }
}

void NineGridSpriteNode::render(DrawList& list) {
    if (!isVisible()) return;
    if (isTransformDirty()) updateAbsoluteTransform();
    if (isColorDirty()) updateAbsoluteColor();
    ITexture* texture = m_texture ? m_texture->getTexture() : nullptr;
    // Nothing is queued without a texture or when the absolute alpha is zero, but the children are
    // still rendered.
    if (texture && (getAbsoluteColor() >> 24) != 0)
        list.push_back(
            SDrawItem{this, getDepth(), textureDrawKey(texture)});
    for (BaseNode* child : getChildren()) child->render(list);
}

void NineGridSpriteNode::renderClipped(IVideoDriver* driver, const rectf* clip) {
    if (!driver || !m_texture || !m_texture->getTexture()) return;
    // Rebuilt on every clipped draw, so the quads follow the current bounds, transform and colour.
    updateGrid();
    CQuadBatcher* batcher = driver->getQuadBatcher();
    if (!batcher) return;
    for (const SQuad& quad : m_quads) {
        if (clip)
            batcher->addQuadClipped(&quad, *clip);
        else
            batcher->addQuad(&quad);
    }
}

bool NineGridSpriteNode::hitTest(const vector2df& point) const {
    // Tests the tint alpha, not the absolute colour, against the threshold, and tests the bounds
    // only.
    return canBeHit() && isVisible() && (getTintColor() >> 24) > HitAlphaThreshold &&
           isPointInBounds(point);
}

}  // namespace oskel
