/*
 * Carries out Direct3D-style draws from caller memory through OpenGL client-side vertex arrays.
 * setFVF stores a flexible vertex format, and layoutOf turns that format into byte offsets. Each
 * draw first runs checkDraw against the scene state, the stored format and the stride. It then
 * returns success without drawing when the device is lost, recording or has no current context, or
 * when a small solid triangle list is flat. Otherwise prepareDraw brings the GL state up to date
 * and points the arrays into the caller's vertices, and glDrawArrays or glDrawElements follows.
 * Each array's on/off state and pointer are cached in SClientArray records, so GL calls are made
 * only when these change.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/platform/d3d/D3DCore.h"

namespace oskel::d3d {

namespace {

// Where each field lies in a vertex of a flexible vertex format.
struct SLayout {
    // Bytes per vertex, and the stride the caller passes must be at least this; the field offsets
    // below are -1 when the format lacks that field.
    uint32_t size = 0;
    int32_t normal = -1, diffuse = -1, specular = -1;
    uint32_t texSets = 0;
    // Byte offset and float count of each texture coordinate set, filled for the first texSets
    // entries only.
    uint32_t texOffset[8] = {};
    uint32_t texComponents[8] = {};
};

// Position, normal, both colours, the texture count and the per-set size bits; any other bit fails
// layoutOf, so formats carrying other position kinds or extra per-vertex fields are refused.
constexpr DWORD kKnownFvfBits = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR |
                                D3DFVF_TEXCOUNT_MASK | 0xFFFF0000u;

// Fields are packed in a fixed order: position, normal, diffuse, specular, then each texture set.
// For XYZ|NORMAL|DIFFUSE with one two-float set, normal sits at 12, diffuse at 24, set 0 at 28,
// and size is 36. A format without XYZ, including 0, gives false.
bool layoutOf(DWORD fvf, SLayout& l) {
    if ((fvf & ~kKnownFvfBits) != 0 || (fvf & D3DFVF_XYZ) == 0) return false;
    l = SLayout();
    l.size = 12;
    if (fvf & D3DFVF_NORMAL) {
        l.normal = static_cast<int32_t>(l.size);
        l.size += 12;
    }
    if (fvf & D3DFVF_DIFFUSE) {
        l.diffuse = static_cast<int32_t>(l.size);
        l.size += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        l.specular = static_cast<int32_t>(l.size);
        l.size += 4;
    }
    // The count field can hold up to 15, so 9 to 15 sets are refused by the next line.
    l.texSets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (l.texSets > 8) return false;
    for (uint32_t i = 0; i < l.texSets; ++i) {
        // Each set has two size bits starting at bit 16; the value 0 is the two-float default, so
        // it falls through to 2.
        const DWORD format = (fvf >> (i * 2 + 16)) & 3u;
        const uint32_t components = format == D3DFVF_TEXTUREFORMAT1   ? 1
                                    : format == D3DFVF_TEXTUREFORMAT3 ? 3
                                    : format == D3DFVF_TEXTUREFORMAT4 ? 4
                                                                      : 2;
        l.texOffset[i] = l.size;
        l.texComponents[i] = components;
        l.size += components * 4;
    }
    // Sizes of sets beyond the count must be left at their default.
    for (uint32_t i = l.texSets; i < 8; ++i)
        if ((fvf >> (i * 2 + 16)) & 3u) return false;
    return true;
}

// Only types that vertexCountOf accepts reach this, because checkDraw rejects the rest first; the
// default therefore serves the triangle fan.
GLenum primitiveMode(D3DPRIMITIVETYPE type) {
    switch (type) {
        case D3DPT_POINTLIST:
            return GL_POINTS;
        case D3DPT_LINELIST:
            return GL_LINES;
        case D3DPT_LINESTRIP:
            return GL_LINE_STRIP;
        case D3DPT_TRIANGLELIST:
            return GL_TRIANGLES;
        case D3DPT_TRIANGLESTRIP:
            return GL_TRIANGLE_STRIP;
        default:
            return GL_TRIANGLE_FAN;
    }
}

// Whether every triangle of a small solid list has its corners on one line: such a draw covers
// no pixel whatever the transforms (a rectangle of no width, say), and OpenGL is not asked for
// it. Larger lists are drawn as they come.
constexpr uint32_t kMostCheckedCorners = 12;

// Checks flatness through the cross product of two edges. Corners (0,0,0), (1,1,0) and (2,2,0)
// give edges (1,1,0) and (2,2,0), whose cross product is exactly zero, so that triangle counts as
// covering nothing. The comparison is exact, so nearly flat triangles are still drawn.
template <class Index>
bool trianglesCoverNothing(const uint8_t* vertices, uint32_t stride, uint32_t count,
                           const Index* indices) {
    if (count == 0 || count % 3 != 0 || count > kMostCheckedCorners) return false;
    for (uint32_t i = 0; i < count; i += 3) {
        float p[3][3];
        for (uint32_t k = 0; k < 3; ++k) {
            // Without indices the corners are read in order; only the first 12 bytes (three
            // floats) of each vertex are read.
            const size_t at = indices ? static_cast<size_t>(indices[i + k]) : i + k;
            std::memcpy(p[k], vertices + at * stride, sizeof p[k]);
        }
        const float a[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
        const float b[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
        if (a[1] * b[2] - a[2] * b[1] != 0.0f || a[2] * b[0] - a[0] * b[2] != 0.0f ||
            a[0] * b[1] - a[1] * b[0] != 0.0f)
            return false;
    }
    return true;
}

}  // namespace

// Turns a primitive count into the vertex or index count the draw reads. For example, 4 strip
// triangles need 6 vertices and 4 list lines need 8. Unknown types give false, which checkDraw
// turns into an invalid call.
bool vertexCountOf(D3DPRIMITIVETYPE type, uint32_t primitives, uint32_t& count) {
    switch (type) {
        case D3DPT_POINTLIST:
            count = primitives;
            return true;
        case D3DPT_LINELIST:
            count = primitives * 2;
            return true;
        case D3DPT_LINESTRIP:
            count = primitives + 1;
            return true;
        case D3DPT_TRIANGLELIST:
            count = primitives * 3;
            return true;
        case D3DPT_TRIANGLESTRIP:
        case D3DPT_TRIANGLEFAN:
            count = primitives + 2;
            return true;
        default:
            return false;
    }
}

// A format of 0 is accepted and stored, but every later draw fails in checkDraw until a format
// with a position is set.
HRESULT CCoreDevice::setFVF(DWORD fvf) {
    SLayout layout;
    if (fvf != 0 && !layoutOf(fvf, layout)) return D3DERR_INVALIDCALL;
    // Only a change in whether diffuse colours are present marks the material as changed; formats
    // that differ elsewhere leave that flag alone.
    if ((fvf & D3DFVF_DIFFUSE) != (m_fvf & D3DFVF_DIFFUSE)) m_dirtyMaterial = true;
    m_fvf = fvf;
    return D3D_OK;
}

// Validates everything a draw reads before any GL work, and fills vertexCount for the caller.
// Draws outside a scene, with zero primitives or with more primitives than the caps allow are
// refused.
HRESULT CCoreDevice::checkDraw(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void* vertices,
                               uint32_t stride, uint32_t& vertexCount) const {
    if (!m_inScene || !vertices || stride == 0) return D3DERR_INVALIDCALL;
    if (primitiveCount == 0 || primitiveCount > m_caps.MaxPrimitiveCount) return D3DERR_INVALIDCALL;
    if (!vertexCountOf(type, primitiveCount, vertexCount)) return D3DERR_INVALIDCALL;
    SLayout layout;
    // Every field the format names must lie within the stride.
    if (!layoutOf(m_fvf, layout) || stride < layout.size) return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT CCoreDevice::drawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount,
                                     const void* vertices, uint32_t stride) {
    uint32_t count = 0;
    const HRESULT check = checkDraw(type, primitiveCount, vertices, stride, count);
    if (FAILED(check)) return check;
    // The call is checked and reported as a success even when nothing can be drawn now.
    if (m_lost || m_recording || !makeCurrent()) return D3D_OK;
    // Only solid fills are skipped, because wireframe or point fill would still show the corners
    // of a flat triangle. The index type is given explicitly since nullptr cannot deduce it.
    if (type == D3DPT_TRIANGLELIST && m_renderStates[D3DRS_FILLMODE] == D3DFILL_SOLID &&
        trianglesCoverNothing<uint16_t>(static_cast<const uint8_t*>(vertices), stride, count,
                                        nullptr))
        return D3D_OK;
    prepareDraw(static_cast<const uint8_t*>(vertices), stride, count);
    glDrawArrays(primitiveMode(type), 0, static_cast<GLsizei>(count));
    return D3D_OK;
}

HRESULT CCoreDevice::drawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t minIndex,
                                            uint32_t numVertices, uint32_t primitiveCount,
                                            const void* indices, D3DFORMAT indexFormat,
                                            const void* vertices, uint32_t stride) {
    uint32_t count = 0;
    const HRESULT check = checkDraw(type, primitiveCount, vertices, stride, count);
    if (FAILED(check)) return check;
    // Checked after checkDraw, so a bad primitive type or stride is reported before a bad index
    // buffer.
    if (!indices || numVertices == 0 ||
        (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    // Indices beyond the vertices the caller named would read memory it did not give.
    const uint64_t end = static_cast<uint64_t>(minIndex) + numVertices;
    // Each index the draw will read is checked against [minIndex, minIndex + numVertices). The end
    // is computed in 64 bits so that minIndex + numVertices cannot wrap.
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t index = indexFormat == D3DFMT_INDEX16
                                   ? static_cast<const uint16_t*>(indices)[i]
                                   : static_cast<const uint32_t*>(indices)[i];
        if (index < minIndex || index >= end) return D3DERR_INVALIDCALL;
    }
    if (m_lost || m_recording || !makeCurrent()) return D3D_OK;
    if (type == D3DPT_TRIANGLELIST && m_renderStates[D3DRS_FILLMODE] == D3DFILL_SOLID) {
        const auto* bytes = static_cast<const uint8_t*>(vertices);
        const bool nothing =
            indexFormat == D3DFMT_INDEX16
                ? trianglesCoverNothing(bytes, stride, count, static_cast<const uint16_t*>(indices))
                : trianglesCoverNothing(bytes, stride, count, static_cast<const uint32_t*>(indices));
        if (nothing) return D3D_OK;
    }
    // Vertices from 0 up to end are prepared, because indices address the array from its start.
    // This matters for the colour copy, which must cover every index used.
    prepareDraw(static_cast<const uint8_t*>(vertices), stride, static_cast<uint32_t>(end));
    glDrawElements(primitiveMode(type), static_cast<GLsizei>(count),
                   indexFormat == D3DFMT_INDEX16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, indices);
    return D3D_OK;
}

// The update calls run on every draw before the arrays are pointed. The format was already checked
// in checkDraw, so the layoutOf result is not tested again.
void CCoreDevice::prepareDraw(const uint8_t* vertices, uint32_t stride, uint32_t vertexCount) {
    updateFramebuffer();
    updateViewportAndProjection();
    updateLightsAndPlanes();
    updateModelView();
    updateMaterial();
    updateStages();

    SLayout layout;
    layoutOf(m_fvf, layout);
    // The arrays stay on between draws and point where the last draw left them: only what
    // changed is sent. (They may point into memory the caller has taken back; nothing but a draw
    // reads them, and each draw points them anew first.)
    const GLsizei s = static_cast<GLsizei>(stride);
    switchArray(m_vertexArray, GL_VERTEX_ARRAY, true);
    // pointTo is used as reporting whether the array's pointer settings differ from the cached
    // ones; the GL pointer call is made only in that case.
    if (m_vertexArray.pointTo(3, GL_FLOAT, s, vertices)) glVertexPointer(3, GL_FLOAT, s, vertices);
    if (layout.normal >= 0) {
        switchArray(m_normalArray, GL_NORMAL_ARRAY, true);
        if (m_normalArray.pointTo(3, GL_FLOAT, s, vertices + layout.normal))
            glNormalPointer(GL_FLOAT, s, vertices + layout.normal);
    } else if (switchArray(m_normalArray, GL_NORMAL_ARRAY, false)) {
        // The current normal is undefined after a draw from an array.
        glNormal3f(0.0f, 0.0f, 0.0f);
    }
    if (layout.diffuse >= 0) {
        switchArray(m_colorArray, GL_COLOR_ARRAY, true);
        if (m_limits.vertexArrayBgra) {
            // A Direct3D colour is B, G, R, A in memory.
            if (m_colorArray.pointTo(GL_BGRA, GL_UNSIGNED_BYTE, s, vertices + layout.diffuse))
                glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, s, vertices + layout.diffuse);
        } else {
            // Without BGRA arrays the colours are reordered into a tightly packed scratch copy,
            // once per draw. The scratch is reused across draws, so its pointer changes only when
            // resize moves it, and the new contents are read at draw time.
            m_colorScratch.resize(static_cast<size_t>(vertexCount) * 4);
            for (uint32_t i = 0; i < vertexCount; ++i) {
                const uint8_t* c = vertices + static_cast<size_t>(i) * stride + layout.diffuse;
                uint8_t* out = &m_colorScratch[static_cast<size_t>(i) * 4];
                out[0] = c[2];
                out[1] = c[1];
                out[2] = c[0];
                out[3] = c[3];
            }
            if (m_colorArray.pointTo(4, GL_UNSIGNED_BYTE, 0, m_colorScratch.data()))
                glColorPointer(4, GL_UNSIGNED_BYTE, 0, m_colorScratch.data());
        }
    } else if (switchArray(m_colorArray, GL_COLOR_ARRAY, false)) {
        // Without a diffuse colour Direct3D takes opaque white.
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
    // Only warns in this case; the vertex specular colours have no effect on this path.
    if (layout.specular >= 0 && m_renderStates[D3DRS_SPECULARENABLE] &&
        !m_renderStates[D3DRS_LIGHTING])
        logOnce("Direct3D layer: the vertices' specular colours are not added.");

    // Each unit reads the coordinate set its stage names.
    const int units =
        std::min<int>(static_cast<int>(m_caps.MaxSimultaneousTextures), m_limits.textureUnits);
    CUnitSelection clientUnits(m_gl.ClientActiveTexture);
    const auto select = [&](int unit) { clientUnits.select(unit); };
    for (int unit = 0; unit < units; ++unit) {
        SClientArray& array = m_texCoordArrays[unit];
        // Only the low 16 bits are used as the set index; bits above are not read here.
        const uint32_t set = m_stageStates[unit][D3DTSS_TEXCOORDINDEX] & 0xFFFFu;
        if (set < layout.texSets) {
            const GLint components = static_cast<GLint>(layout.texComponents[set]);
            const uint8_t* pointer = vertices + layout.texOffset[set];
            // glEnableClientState on a texture-coordinate array applies to the client's active
            // unit, so the unit is chosen before any enable that is actually sent.
            if (array.on != 1) select(unit);
            switchArray(array, GL_TEXTURE_COORD_ARRAY, true);
            if (array.pointTo(components, GL_FLOAT, s, pointer)) {
                select(unit);
                glTexCoordPointer(components, GL_FLOAT, s, pointer);
            }
        } else if (array.on != 0) {
            select(unit);
            switchArray(array, GL_TEXTURE_COORD_ARRAY, false);
            m_gl.MultiTexCoord4f(GL_TEXTURE0 + static_cast<GLenum>(unit), 0.0f, 0.0f, 0.0f, 1.0f);
        }
    }
    // Leaves unit 0 chosen, which CUnitSelection takes as the starting state of the next draw.
    select(0);
}

// Returns true only when the state changed and a GL call was made. Any cached value other than 0
// or 1 differs from both, so the next call always sends.
bool CCoreDevice::switchArray(SClientArray& array, GLenum kind, bool on) {
    const int8_t state = on ? 1 : 0;
    if (array.on == state) return false;
    if (on)
        glEnableClientState(kind);
    else
        glDisableClientState(kind);
    array.on = state;
    return true;
}

// glGetError returns and clears one error flag per call, so at most one error is reported here;
// for example, error 0x0502 is logged as "0x0502".
void CCoreDevice::checkDrawingErrors() {
    // A state OpenGL refused shows here, once a scene; the drawing itself went on.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        char text[80];
        std::snprintf(text, sizeof text,
                      "Direct3D layer: OpenGL reported error 0x%04X while drawing.", error);
        logOnce(text);
    }
}

}  // namespace oskel::d3d
