/*
 * Draws one atlas frame as a single textured quad whose corners are kept in absolute coordinates.
 * The setters and the transform and copy hooks call updateImageRect, which asks spanOf where the
 * frame lies along each direction, turns the spans into texture coordinates, swaps them for the
 * flips and moves the corners by the absolute transform. render only queues a draw item keyed by
 * the texture; renderClipped later hands the prepared quad to the driver's batcher. hitTest
 * repeats the same span mapping in the node's own space to find the frame texel under the point
 * and asks the texture whether it is opaque.
 */
#include "engine/nodes/SpriteNode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/nodes/NodeResources.h"
#include "engine/properties/CPropertySet.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/render2d/CAtlasTexture.h"

namespace oskel {

namespace {

// setWrapType accepts the values from 0 up to this one.
constexpr s32 MaxWrapType = ETW_MIRRORED_REPEAT;
// Every corner's Z is set to this value, both here and in updateImageRect.
constexpr f32 QuadDepth = 1.0f;

}  // namespace

SpriteNode::SpriteNode(const CCreationContext& context, BaseNode* parent, SceneManager* manager)
    : BaseNode(context, parent, manager), m_material(makeNodeMaterial(ETW_CLAMP, true, false, 0)) {
    // The quad points at this node's own material, so the batcher reads the texture, wrap and
    // blend mode through it.
    m_quad.Material = &m_material;
    // Until updateImageRect runs with a texture, all four corners sit at the origin with zero
    // texture coordinates and the node's colour.
    for (S2DVertex& corner : m_quad.Corners)
        corner = S2DVertex(0.0f, 0.0f, QuadDepth, SColor(getAbsoluteColor()), 0.0f, 0.0f);
}

SpriteNode::~SpriteNode() = default;

const CPropertyTable& SpriteNode::getPropertyTable() const {
    // Built on the first call and shared by every SpriteNode. The stretch rows are written only
    // for modes 1 and 3, through isStretchSaved.
    static const CPropertyTable table = [this] {
        CPropertyTable t = BaseNode::getPropertyTable();
        TPropertyTableBuilder<SpriteNode>(t)
            .field<&SpriteNode::m_stretchX, &SpriteNode::setImageStretchX>("ImageStretchX")
                .savedIf<&SpriteNode::isStretchSaved>()
            .field<&SpriteNode::m_stretchY, &SpriteNode::setImageStretchY>("ImageStretchY")
                .savedIf<&SpriteNode::isStretchSaved>()
            .field<&SpriteNode::m_imagePivot, &SpriteNode::setImagePivotPoint>("ImagePivotPoint").saved()
            .accessors<&SpriteNode::getWrapType, &SpriteNode::setWrapType>("WrapType").saved(DefaultWrapType)
            .field<&SpriteNode::m_flipX, &SpriteNode::setFlipX>("FlipX").saved()
            .field<&SpriteNode::m_flipY, &SpriteNode::setFlipY>("FlipY").saved()
            .field<&SpriteNode::m_blendType, &SpriteNode::setBlendType>("BlendType")
                .saved(BlendNormal).copiedBySetter()
            .accessors<&SpriteNode::getAtlasTexture, &SpriteNode::setAtlasTexture,
                       CAtlasTextureBox>("AtlasTexture").saved();
        return t;
    }();
    return table;
}

OSKEL_DEFINE_NODE_CLASS(SpriteNode, NodeTypeSprite, BaseNode)

// ---- Settings ----

void SpriteNode::setAtlasTexture(CAtlasTexture* texture) {
    // The reference is replaced before the null check, so a null texture still clears
    // getAtlasTexture.
    m_texture.assign(texture);
    if (!texture) {
        // Nothing is drawn without a texture; the material lets go of the page as well.
        m_material.TextureLayer[0].Texture = nullptr;
        return;
    }
    // The page goes into the material only when it has a texture layer; the quad is laid again
    // either way.
    if (m_material.LayerCount > 0)
        m_material.TextureLayer[0].Texture = texture->getTextureResource();
    updateImageRect();
}

void SpriteNode::setImageStretchX(s32 mode) {
    m_stretchX = mode;
    updateImageRect();
}

void SpriteNode::setImageStretchY(s32 mode) {
    m_stretchY = mode;
    updateImageRect();
}

void SpriteNode::setBlendType(s32 type) {
    // Any value other than BlendAdditive becomes BlendNormal; for example, 5 is stored as 0.
    m_blendType = type == BlendAdditive ? BlendAdditive : BlendNormal;
    // The additive blend uses the ADD variant of the vertex-alpha transparent material.
    m_material.MaterialType = m_blendType == BlendAdditive
                                  ? EMT_TRANSPARENT_ALPHA_CHANNEL_VERTEX_ALPHA_ADD
                                  : EMT_TRANSPARENT_ALPHA_CHANNEL_VERTEX_ALPHA;
}

void SpriteNode::setWrapType(s32 type) {
    // The wrap mode is stored only in the material's first layer, which is what getWrapType reads
    // back. The quad is not laid again, since the wrap changes only how the texture is sampled.
    if (type < 0 || type > MaxWrapType) return;
    m_material.TextureLayer[0].TextureWrap = static_cast<u8>(type);
}

// ---- The quad ----

SpriteNode::SSpan SpriteNode::spanOf(s32 mode, f32 trim, f32 pivot, f32 frameSize,
                                     f32 boundsSize) const {
    SSpan span;
    // The frame's natural near edge in node space, the atlas trim minus the pivot; for example,
    // trim 4 and pivot 10 give -6.
    span.start = trim - pivot;
    span.texelStart = 0.0f;
    span.texelEnd = frameSize;
    if (mode == StretchToBounds) {
        // The quad spans the whole Bounds and still shows every frame texel, so the frame is
        // scaled.
        span.end = span.start + boundsSize;
    } else if (mode == StretchCrop) {
        // The natural span is cut to the range from 0 to boundsSize. For example, left -6, frame
        // 20 and Bounds 10 give the quad 0 to 10 showing texels 6 to 16.
        const f32 left = span.start;
        span.start = std::max(left, 0.0f);
        span.end = std::min(left + frameSize, boundsSize);
        // A frame wholly outside the Bounds keeps nothing: the quad closes up.
        if (span.end < span.start) span.end = span.start;
        span.texelStart = span.start - left;
        span.texelEnd = span.end - left;
    } else {
        // StretchNone and StretchFitBounds keep the frame's natural size.
        span.end = span.start + frameSize;
    }
    return span;
}

void SpriteNode::updateImageRect() {
    // Without an atlas texture or its page, the quad keeps its last layout.
    if (!m_texture) return;
    ITexture* texture = m_texture->getTexture();
    if (!texture) return;
    const SAtlasCoords& frame = m_texture->getTextureCoords();
    const dimension2di& size = texture->getSize();
    // The frame's size in texels: normalised coordinates times the page size. For example, left
    // 0.25, right 0.5 and width 256 give 64.
    const f32 frameWidth = (frame.right - frame.left) * static_cast<f32>(size.Width);
    const f32 frameHeight = (frame.bottom - frame.top) * static_cast<f32>(size.Height);
    const vector2df& trim = m_texture->getBefore();

    // Fitting sets the Bounds before the spans are taken, so the spans below use the fitted size.
    if (m_stretchX == StretchFitBounds) setBounds(frameWidth, getBounds().Y);
    if (m_stretchY == StretchFitBounds) setBounds(getBounds().X, frameHeight);
    const SSpan x = spanOf(m_stretchX, trim.X, m_imagePivot.X, frameWidth, getBounds().X);
    const SSpan y = spanOf(m_stretchY, trim.Y, m_imagePivot.Y, frameHeight, getBounds().Y);

    // The frame's texture coordinates over the spans (the crop cuts before the flips swap).
    auto texCoord = [](f32 from, f32 to, f32 texel, f32 frameSize) {
        // Linear mapping from frame texels to page coordinates. With left 0.25, right 0.5, frame
        // 64 and texel 6 this gives 0.25 + 0.25 * 6 / 64. An empty frame maps to its start.
        return frameSize > 0.0f ? from + (to - from) * texel / frameSize : from;
    };
    f32 u0 = texCoord(frame.left, frame.right, x.texelStart, frameWidth);
    f32 u1 = texCoord(frame.left, frame.right, x.texelEnd, frameWidth);
    f32 v0 = texCoord(frame.top, frame.bottom, y.texelStart, frameHeight);
    f32 v1 = texCoord(frame.top, frame.bottom, y.texelEnd, frameHeight);
    // Swapping after the crop mirrors only the part of the frame that is left.
    if (m_flipX) std::swap(u0, u1);
    if (m_flipY) std::swap(v0, v1);

    // Only the 2D part of the matrix is used: elements 0 and 1 hold the x axis, 4 and 5 the y
    // axis, and 12 and 13 the translation.
    const matrix4& m = getAbsoluteTransform();
    // The corners run (start,start), (end,start), (end,end), (start,end), and the texture
    // coordinates follow the same order.
    const f32 xs[4] = {x.start, x.end, x.end, x.start};
    const f32 ys[4] = {y.start, y.start, y.end, y.end};
    const f32 us[4] = {u0, u1, u1, u0};
    const f32 vs[4] = {v0, v0, v1, v1};
    for (u32 i = 0; i < 4; ++i) {
        S2DVertex& corner = m_quad.Corners[i];
        corner.Pos.X = xs[i] * m[0] + ys[i] * m[4] + m[12];
        corner.Pos.Y = xs[i] * m[1] + ys[i] * m[5] + m[13];
        corner.Pos.Z = QuadDepth;
        corner.TCoords.set(us[i], vs[i]);
    }
}

void SpriteNode::updateAbsoluteTransform() {
    BaseNode::updateAbsoluteTransform();
    // The corners are absolute, so any change of the transform must lay the quad again.
    updateImageRect();
}

void SpriteNode::updateAbsoluteColor() {
    BaseNode::updateAbsoluteColor();
    const SColor color(getAbsoluteColor());
    // A colour change touches only the vertex colours; the geometry stays as it is.
    for (S2DVertex& corner : m_quad.Corners) corner.Color = color;
}

// ---- Drawing and hits ----

void SpriteNode::render(DrawList& list) {
    if (!isVisible()) return;
    // Pending updates are applied before queueing, so the quad the batcher is given later is
    // current.
    if (isTransformDirty()) updateAbsoluteTransform();
    if (isColorDirty()) updateAbsoluteColor();
    ITexture* texture = m_texture ? m_texture->getTexture() : nullptr;
    // An alpha of 0 in the colour's top byte queues nothing, but the children below still render.
    if (texture && (getAbsoluteColor() >> 24) != 0)
        list.push_back(SDrawItem{this, getDepth(), textureDrawKey(texture)});
    for (BaseNode* child : getChildren()) child->render(list);
}

void SpriteNode::renderClipped(IVideoDriver* driver, const rectf* clip) {
    // Without a driver or its batcher, nothing is drawn.
    if (!driver) return;
    CQuadBatcher* batcher = driver->getQuadBatcher();
    if (!batcher) return;
    // Cut to a clipping parent: a sprite never shows outside it, as the text beside it does not.
    if (clip)
        batcher->addQuadClipped(&m_quad, *clip);
    else
        batcher->addQuad(&m_quad);
}

bool SpriteNode::hitTest(const vector2df& point) const {
    // The test uses the tint's alpha, not the absolute colour's. A tint alpha of 20 or less never
    // hits.
    if (!canBeHit() || !isVisible() || (getTintColor() >> 24) <= HitAlphaThreshold || !m_texture)
        return false;
    ITexture* texture = m_texture->getTexture();
    if (!texture) return false;

    // The point in the node's own space.
    vector3df local(point.X, point.Y, 0.0f);
    // An identity transform needs no inversion. A transform without an inverse takes no hit.
    if (!isAbsoluteIdentity()) {
        matrix4 inverse;
        if (!getAbsoluteTransform().getInverse(inverse)) return false;
        inverse.transformVect(local);
    }

    const SAtlasCoords& frame = m_texture->getTextureCoords();
    const dimension2di& size = texture->getSize();
    const f32 frameWidth = (frame.right - frame.left) * static_cast<f32>(size.Width);
    const f32 frameHeight = (frame.bottom - frame.top) * static_cast<f32>(size.Height);
    // An empty frame would divide by zero in texelAt, so it takes no hit.
    if (!(frameWidth > 0.0f) || !(frameHeight > 0.0f)) return false;
    const vector2df& trim = m_texture->getBefore();
    // The Bounds are used as they stand; a fitting mode has already set them in updateImageRect.
    const SSpan x = spanOf(m_stretchX, trim.X, m_imagePivot.X, frameWidth, getBounds().X);
    const SSpan y = spanOf(m_stretchY, trim.Y, m_imagePivot.Y, frameHeight, getBounds().Y);

    // The frame texel the quad shows at a coordinate, as drawing maps it; -1 off the quad.
    auto texelAt = [](const SSpan& span, f32 at, bool flip, f32 frameSize) -> s32 {
        // Points before start or at or past end are off the quad, as is an empty span. The span is
        // half-open.
        if (!(span.end > span.start) || !(at >= span.start) || !(at < span.end)) return -1;
        const f32 t = (at - span.start) / (span.end - span.start);
        const f32 texels = span.texelEnd - span.texelStart;
        // Mirrored, the fraction counts back from texelEnd. For texels 0 to 16, t = 0 gives
        // ceil(16) - 1 = 15 flipped and floor(0) = 0 unflipped.
        const f32 texel = flip ? std::ceil(span.texelEnd - t * texels) - 1.0f
                               : std::floor(span.texelStart + t * texels);
        if (!(texel >= 0.0f) || !(texel < frameSize)) return -1;
        return static_cast<s32>(texel);
    };
    const s32 tx = texelAt(x, local.X, m_flipX, frameWidth);
    const s32 ty = texelAt(y, local.Y, m_flipY, frameHeight);
    // Both directions must land on a frame texel.
    if (tx < 0 || ty < 0) return false;
    // The frame's origin on the page is a whole texel.
    const s32 originX =
        static_cast<s32>(std::floor(frame.left * static_cast<f32>(size.Width) + 0.5f));
    // The normalised origin is rounded to the nearest texel; for example, 0.25 * 256 gives 64.
    const s32 originY =
        static_cast<s32>(std::floor(frame.top * static_cast<f32>(size.Height) + 0.5f));
    return texture->isPixelOpaque(static_cast<u32>(originX + tx), static_cast<u32>(originY + ty),
                                  HitAlphaThreshold);
}

// ---- Copies and properties ----

bool SpriteNode::isStretchSaved(s32 mode) { return mode == StretchToBounds || mode == StretchCrop; }

void SpriteNode::copyFrom(const BaseNode* source, SceneManager* manager) {
    BaseNode::copyFrom(source, manager);
    // The base copies the properties, then the quad is laid for the copied settings.
    updateImageRect();
}

void SpriteNode::loadProperties(const CPropertySet* set) {
    // A null set loads nothing, not even the base rows.
    if (!set) return;
    BaseNode::loadProperties(set);
    // The rows load into their members or setters, and the quad is then laid once for the loaded
    // state.
    updateImageRect();
}

}  // namespace oskel
