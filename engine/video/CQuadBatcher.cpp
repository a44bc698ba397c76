/*
 * Gathers 2D quads and mesh blocks into one vertex buffer and draws them with as few driver calls
 * as it can. A batch has one material and one primitive type, and it is either quads or mesh
 * blocks. Quads use a fixed index list built once; mesh blocks have their indices rebased into
 * m_meshIndices. A change of material, mode or type, or a buffer about to fill, flushes the batch
 * first. Clipped quads along the axes are cut by interpolation, and turned ones are drawn alone
 * between clip planes.
 */
#include "engine/video/CQuadBatcher.h"

#include <algorithm>
#include <cstring>

#include "engine/core/CLogger.h"
#include "engine/video/IVideoDriver.h"

namespace oskel {

CQuadBatcher::CQuadBatcher(IVideoDriver* driver)
    : m_driver(driver),
      m_vertices(new S2DVertex[VertexCapacity]),
      m_meshIndices(new u16[IndexCapacity]),
      m_quadIndices(new u16[IndexCapacity]) {
    // Two triangles over each quad's four corners.
    for (u32 q = 0; q < QuadCapacity; ++q) {
        // Quad q takes vertices 4q to 4q + 3 as triangles (0, 1, 2) and (0, 2, 3). Example: q = 2
        // gives 8, 9, 10, 8, 10, 11.
        const u16 first = static_cast<u16>(q * 4);
        u16* entry = m_quadIndices + q * 6;
        entry[0] = first;
        entry[1] = static_cast<u16>(first + 1);
        entry[2] = static_cast<u16>(first + 2);
        entry[3] = first;
        entry[4] = static_cast<u16>(first + 2);
        entry[5] = static_cast<u16>(first + 3);
    }
}

CQuadBatcher::~CQuadBatcher() {
    delete[] m_vertices;
    delete[] m_meshIndices;
    delete[] m_quadIndices;
}

void CQuadBatcher::reset() {
    // Queued work is discarded without being drawn.
    m_driver->set2DRenderMode();
    m_vertexCount = 0;
    m_indexCount = 0;
    m_primitiveCount = 0;
}

void CQuadBatcher::flush() {
    if (m_primitiveCount > 0) {
        m_driver->setMaterial(m_material);
        // In quad mode the fixed quad indices are used, since appendQuad writes no indices and
        // only counts them.
        m_driver->drawVertexPrimitiveList(m_vertices, m_vertexCount,
                                          m_quadMode ? m_quadIndices : m_meshIndices,
                                          m_primitiveCount, EVT_2D, m_primitiveType);
    }
    // Emptied whatever was queued, so the buffers never fill past their capacity.
    m_vertexCount = 0;
    m_indexCount = 0;
    m_primitiveCount = 0;
}

void CQuadBatcher::beginQuad(const SMaterial& material) {
    // Switching from mesh blocks to quads, or to another material, draws what is queued under the
    // old settings first.
    if (material != m_material || !m_quadMode) {
        flush();
        m_material = material;
        m_quadMode = true;
        m_primitiveType = EPT_TRIANGLES;
    }
    // One batch holds at most QuadCapacity - 1 quads.
    if (m_vertexCount + 4 >= VertexCapacity) flush();
}

void CQuadBatcher::appendQuad(const S2DVertex* corners) {
    // Room for these four corners was made by the beginQuad call before it.
    std::memcpy(static_cast<void*>(m_vertices + m_vertexCount), corners, 4 * sizeof(S2DVertex));
    m_vertexCount += 4;
    m_indexCount += 6;
    m_primitiveCount += 2;
}

void CQuadBatcher::addQuad(const SQuad* quad) {
    // A quad without a material is ignored.
    if (!quad || !quad->Material) return;
    beginQuad(*quad->Material);
    appendQuad(quad->Corners);
}

namespace {

// The clip rectangle takes the planes 0 to 3.
constexpr u32 ClipRectanglePlanes = 4;

f32 lerp(f32 a, f32 b, f32 t) { return a + (b - a) * t; }

u32 lerpChannel(u32 a, u32 b, f32 t) {
    // Rounded to the nearest value and kept in 0 to 255. Example: from 0 to 255 at t = 0.5 gives
    // 127.5 + 0.5 = 128.
    return static_cast<u32>(
        std::clamp(lerp(static_cast<f32>(a), static_cast<f32>(b), t) + 0.5f, 0.0f, 255.0f));
}

SColor lerpColor(SColor a, SColor b, f32 t) {
    return SColor(
        lerpChannel(a.getAlpha(), b.getAlpha(), t), lerpChannel(a.getRed(), b.getRed(), t),
        lerpChannel(a.getGreen(), b.getGreen(), t), lerpChannel(a.getBlue(), b.getBlue(), t));
}

S2DVertex lerpVertex(const S2DVertex& a, const S2DVertex& b, f32 t) {
    // Every attribute is interpolated: position with depth, colour and texture coordinates.
    return S2DVertex(lerp(a.Pos.X, b.Pos.X, t), lerp(a.Pos.Y, b.Pos.Y, t),
                     lerp(a.Pos.Z, b.Pos.Z, t), lerpColor(a.Color, b.Color, t),
                     lerp(a.TCoords.X, b.TCoords.X, t), lerp(a.TCoords.Y, b.TCoords.Y, t));
}

// Whether the corners, taken in order around the quad, form a rectangle along the axes.
bool alongTheAxes(const S2DVertex* c) {
    auto same = [](f32 a, f32 b) { return a == b; };
    // The two cases are a first edge along x and a first edge along y. Floats are compared
    // exactly, so a slightly uneven quad counts as turned.
    return (same(c[0].Pos.Y, c[1].Pos.Y) && same(c[1].Pos.X, c[2].Pos.X) &&
            same(c[2].Pos.Y, c[3].Pos.Y) && same(c[3].Pos.X, c[0].Pos.X)) ||
           (same(c[0].Pos.X, c[1].Pos.X) && same(c[1].Pos.Y, c[2].Pos.Y) &&
            same(c[2].Pos.X, c[3].Pos.X) && same(c[3].Pos.Y, c[0].Pos.Y));
}

}  // namespace

void setClipRectangle(IVideoDriver* driver, f32 x0, f32 y0, f32 x1, f32 y1) {
    // One plane per edge: planes 0 to 3 for top, bottom, left and right.
    driver->setClipPlane(0, plane3df(vector3df(0.0f, 1.0f, 0.0f), -y0), true);
    driver->setClipPlane(1, plane3df(vector3df(0.0f, -1.0f, 0.0f), y1), true);
    driver->setClipPlane(2, plane3df(vector3df(1.0f, 0.0f, 0.0f), -x0), true);
    driver->setClipPlane(3, plane3df(vector3df(-1.0f, 0.0f, 0.0f), x1), true);
}

void clearClipRectangle(IVideoDriver* driver) {
    // Only the four planes set by setClipRectangle are turned off.
    for (u32 i = 0; i < ClipRectanglePlanes; ++i) driver->enableClipPlane(i, false);
}

void CQuadBatcher::addQuadClipped(const SQuad* quad, const rectf& clip) {
    if (!quad || !quad->Material) return;
    const S2DVertex* c = quad->Corners;
    // The clip rectangle is put in order, so one given with its corners swapped still works.
    const f32 cx0 = std::min(clip.UpperLeftCorner.X, clip.LowerRightCorner.X);
    const f32 cx1 = std::max(clip.UpperLeftCorner.X, clip.LowerRightCorner.X);
    const f32 cy0 = std::min(clip.UpperLeftCorner.Y, clip.LowerRightCorner.Y);
    const f32 cy1 = std::max(clip.UpperLeftCorner.Y, clip.LowerRightCorner.Y);
    f32 x0 = c[0].Pos.X, x1 = x0, y0 = c[0].Pos.Y, y1 = y0;
    for (u32 i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].Pos.X);
        x1 = std::max(x1, c[i].Pos.X);
        y0 = std::min(y0, c[i].Pos.Y);
        y1 = std::max(y1, c[i].Pos.Y);
    }
    // A quad that only touches the clip's edge counts as outside.
    if (!(x1 > cx0) || !(x0 < cx1) || !(y1 > cy0) || !(y0 < cy1)) return;  // all outside
    if (x0 >= cx0 && x1 <= cx1 && y0 >= cy0 && y1 <= cy1) {                // all inside
        addQuad(quad);
        return;
    }
    if (alongTheAxes(c)) {
        // The corners at the rectangle's top left, top right, bottom right and bottom left:
        // every point inside takes its attributes between them.
        if (!(x1 > x0) || !(y1 > y0)) return;  // a quad of no area shows nothing
        const S2DVertex* at[4] = {nullptr, nullptr, nullptr, nullptr};
        for (u32 i = 0; i < 4; ++i) {
            // Each corner is placed by whether it lies on the right or bottom edge. Two corners on
            // the same spot leave a slot empty, and the quad is dropped below.
            const bool right = c[i].Pos.X == x1, bottom = c[i].Pos.Y == y1;
            at[bottom ? (right ? 2 : 3) : (right ? 1 : 0)] = &c[i];
        }
        for (const S2DVertex* corner : at)
            if (!corner) return;
        const f32 nx0 = std::max(x0, cx0), nx1 = std::min(x1, cx1);
        const f32 ny0 = std::max(y0, cy0), ny1 = std::min(y1, cy1);
        auto pointAt = [&](f32 x, f32 y) {
            // Example: x0 = 0, x1 = 100 and a clip edge at 20 give s = 0.2.
            const f32 s = (x - x0) / (x1 - x0), t = (y - y0) / (y1 - y0);
            S2DVertex v =
                lerpVertex(lerpVertex(*at[0], *at[1], s), lerpVertex(*at[3], *at[2], s), t);
            v.Pos.X = x;  // exactly on the clip's edge
            v.Pos.Y = y;
            return v;
        };
        S2DVertex corners[4];
        for (u32 i = 0; i < 4; ++i)
            corners[i] = pointAt(c[i].Pos.X == x0 ? nx0 : nx1, c[i].Pos.Y == y0 ? ny0 : ny1);
        beginQuad(*quad->Material);
        appendQuad(corners);
        return;
    }
    // A turned quad: drawn alone between the clip's four edges.
    flush();
    setClipRectangle(m_driver, cx0, cy0, cx1, cy1);
    addQuad(quad);
    // Drawn while the planes are still set, before they are turned off.
    flush();
    clearClipRectangle(m_driver);
}

void CQuadBatcher::addQuadCorners(const SMaterial* material, const vector2df& p0,
                                  const vector2df& p1, const vector2df& p2, const vector2df& p3,
                                  const vector2df& t0, const vector2df& t1, const vector2df& t2,
                                  const vector2df& t3, f32 z, SColor color) {
    if (!material) return;
    beginQuad(*material);
    // All four corners share the depth and colour.
    const S2DVertex corners[4] = {
        S2DVertex(p0.X, p0.Y, z, color, t0.X, t0.Y),
        S2DVertex(p1.X, p1.Y, z, color, t1.X, t1.Y),
        S2DVertex(p2.X, p2.Y, z, color, t2.X, t2.Y),
        S2DVertex(p3.X, p3.Y, z, color, t3.X, t3.Y),
    };
    appendQuad(corners);
}

void CQuadBatcher::addMeshBlock(const CMeshBuffer* block) {
    if (!block) return;
    // A block whose claimed count reaches the driver's maximum is dropped, even if its indices
    // form fewer primitives.
    if (block->PrimitiveCount >= m_driver->getMaximalPrimitiveCount()) return;

    const u32 vertexCount = block->getVertexCount();
    const u32 indexCount = block->getIndexCount();
    const u16* indices = block->getIndices();
    // A block that draws nothing is ignored; one that claims more primitives than its indices
    // form draws those they form.
    const u32 primitiveCount = std::min(
        block->PrimitiveCount, getPrimitiveCapacity(block->PrimitiveType, vertexCount, indexCount));
    if (primitiveCount == 0 || vertexCount == 0) return;
    // Every index must point at one of the block's own vertices, or the draw would read past
    // them.
    for (u32 i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) {
            CLogger::instance().log("Mesh block dropped: an index points beyond its vertices.",
                                    LogError);
            return;
        }
    }

    // Drawn straight from the block's own arrays. The batch's material and mode stay as they were,
    // so the next batch compares against them.
    if (vertexCount >= VertexCapacity || indexCount >= IndexCapacity) {
        // Too large for the batch buffers: what is queued goes first, then the block on its own.
        flush();
        m_driver->setMaterial(block->Material);
        m_driver->drawVertexPrimitiveList(block->getVertices(), vertexCount, indices,
                                          primitiveCount, EVT_2D, block->PrimitiveType);
        return;
    }

    // Quads and mesh blocks never share a batch, since quad indices are not stored per quad.
    if (block->Material != m_material || block->PrimitiveType != m_primitiveType || m_quadMode) {
        flush();
        m_material = block->Material;
        m_quadMode = false;
        m_primitiveType = block->PrimitiveType;
    }
    // The comparison is >=, so a batch always stops short of the full capacity.
    if (m_vertexCount + vertexCount >= VertexCapacity || m_indexCount + indexCount >= IndexCapacity)
        flush();

    if (vertexCount > 0)
        std::memcpy(static_cast<void*>(m_vertices + m_vertexCount), block->getVertices(),
                    vertexCount * sizeof(S2DVertex));
    // The indices are moved past the vertices already queued. Example: with 40 queued, the block's
    // index 3 becomes 43.
    const u16 base = static_cast<u16>(m_vertexCount);
    for (u32 i = 0; i < indexCount; ++i)
        m_meshIndices[m_indexCount + i] = static_cast<u16>(indices[i] + base);
    m_vertexCount += vertexCount;
    m_indexCount += indexCount;
    m_primitiveCount += primitiveCount;
}

}  // namespace oskel
