/*
 * Turns the driver's drawing calls into Direct3D draws from user memory. Most functions check for
 * a device and put the driver into the render mode the draw needs, using the driver's own mode
 * functions: 2D, 3D, images, stencil fill or shadow volume. They then set the vertex type and
 * issue one DrawPrimitiveUP or DrawIndexedPrimitiveUP. TDriverDrawing keeps no state; every
 * function is static and works on the driver's members. The mode switch comes before the draw
 * because it sends the transforms and material states the draw relies on.
 */
#pragma once

// What the Direct3D drivers share of drawing: vertex lists, images at their size, 2D rectangles,
// lines and pixels, the 3D line, stencil shadows and the viewport, written once over the driver
// (whose state the driver base, D3DDriverBase.h, holds and lets this helper reach). The driver
// base's functions hand over to it.

#include "engine/core/CLogger.h"
#include "engine/video/S2DVertex.h"
#include "engine/video/d3dcommon/D3DImages.h"
#include "engine/video/d3dcommon/D3DPrimitives.h"
#include "engine/video/d3dcommon/D3DTables.h"

namespace oskel::d3dcommon {

using namespace oskel::d3d;

// The stencil fill quad's two triangles over its corners.
inline constexpr u16 kShadowQuadIndices[6] = {0, 1, 2, 1, 3, 2};
// Stride of the bare position vertices drawStencilShadowVolume hands to the device: 3 × 4 = 12
// bytes per corner.
inline constexpr u32 kPositionStride = sizeof(f32) * 3;

// Every function takes the driver as d and reaches its members and functions directly, so Driver
// must expose all of them.
template <class Driver>
struct TDriverDrawing {
    static void drawVertexPrimitiveList(Driver& d, const void* vertices, u32 vertexCount,
                                        const u16* indices, u32 primitiveCount, u32 vertexType,
                                        u32 primitiveType) {
        // Lists the driver rejects by primitive count stop here, before even the base class sees
        // them.
        if (!d.checkPrimitiveCount(primitiveCount)) return;
        // The base class's version runs before the empty-input checks below, so it sees every list
        // that passed the count check.
        d.CNullDriver::drawVertexPrimitiveList(vertices, vertexCount, indices, primitiveCount,
                                               vertexType, primitiveType);
        // Empty lists, missing vertices or no device stop only after the base call.
        if (!vertexCount || !primitiveCount || !vertices || !d.m_device) return;
        d.setVertexType(vertexType);
        const u32 stride = getVertexPitchFromType(vertexType);
        // A list drawn right after an image (a batch flushed after draw2DImage) is a 2D list:
        // the image mode goes back to 2D, as the OpenGL driver does.
        if (d.m_renderMode == Driver::RenderMode2D || d.m_renderMode == Driver::RenderModeImages) {
            // A failed mode switch (no device, or a material renderer whose OnRender fails) skips
            // the draw.
            if (!d.set2DRenderMode()) return;
        } else if (d.m_renderMode == Driver::RenderMode3D) {
            if (!d.set3DRenderMode()) return;
        } else {
            return;  // stencil and shadow modes and none draw no vertex lists
        }
        const void* data = inFieldOrder(vertices, vertexCount, vertexType, d.m_vertexBuffer);
        // planPrimitives chooses how drawPlanned issues the engine's primitive type; the current
        // material's Thickness is passed along with it.
        drawPlanned(d.m_device, planPrimitives(primitiveType), data, vertexCount, indices,
                    primitiveCount, stride, d.m_materialState.current().Thickness);
    }

    // Draws the four corners as two indexed triangles. Only the vertex type is set here, so the
    // caller must already have a device, image mode and the texture bound.
    static void drawImageQuad(Driver& d, const void* corners) {
        d.setVertexType(EVT_STANDARD);
        d.m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, kQuadIndices,
                                           D3DFMT_INDEX16, corners, sizeof(SFVFStandardVertex));
    }

    static void draw2DImage(Driver& d, ITexture* texture, const vector2di& position,
                            const recti& sourceRect, const recti* clipRect, SColor color,
                            bool useAlphaChannel) {
        if (!texture || !d.m_device) return;
        // A reversed source rectangle draws nothing, while a zero-width one still goes on.
        if (sourceRect.LowerRightCorner.X < sourceRect.UpperLeftCorner.X ||
            sourceRect.LowerRightCorner.Y < sourceRect.UpperLeftCorner.Y)
            return;
        if (!d.setTexture(0, texture)) return;
        SFVFStandardVertex corners[4];
        // imageQuad fills the corners from position, source and clip rectangles and the two sizes,
        // and returns false when nothing is left to draw.
        if (!imageQuad(position, sourceRect, clipRect, d.getCurrentRenderTargetSize(),
                       texture->getOriginalSize(), color, corners))
            return;
        // Blending is asked for when the tint is translucent, for example alpha 128; the texture
        // is always on; the texture's alpha is used only when useAlphaChannel is set.
        d.setFixed2DStates(color.getAlpha() < 255, true, useAlphaChannel);
        // Called through d so the driver's own drawImageQuad runs.
        d.drawImageQuad(corners);
    }

    static void draw2DRectangleGradient(Driver& d, const recti& rect, SColor upperLeft,
                                        SColor upperRight, SColor lowerLeft, SColor lowerRight,
                                        const recti* clipRect) {
        if (!d.m_device) return;
        recti r = rect;
        // r is cut to clipRect; when nothing remains, nothing is drawn.
        if (!clipRectangle(r, clipRect)) return;
        const f32 left = static_cast<f32>(r.UpperLeftCorner.X);
        const f32 top = static_cast<f32>(r.UpperLeftCorner.Y);
        const f32 right = static_cast<f32>(r.LowerRightCorner.X);
        const f32 bottom = static_cast<f32>(r.LowerRightCorner.Y);
        const S2DVertex corners[4] = {S2DVertex(left, top, 0.0f, upperLeft, 0.0f, 0.0f),
                                      S2DVertex(right, top, 0.0f, upperRight, 0.0f, 0.0f),
                                      S2DVertex(right, bottom, 0.0f, lowerRight, 0.0f, 0.0f),
                                      S2DVertex(left, bottom, 0.0f, lowerLeft, 0.0f, 0.0f)};
        // The result is ignored: the rectangle is drawn even when the material apply fails.
        static_cast<void>(d.set2DRenderMode());
        // Stage 0 is unbound so the vertex colours alone give the fill.
        d.unbindStage0();
        d.setVertexType(EVT_2D);
        d.m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, kQuadIndices,
                                           D3DFMT_INDEX16, corners, sizeof(S2DVertex));
    }

    static void draw2DLine(Driver& d, const vector2df& start, const vector2df& end, SColor color) {
        if (!d.m_device) return;
        const S2DVertex points[2] = {S2DVertex(start.X, start.Y, 0.0f, color, 0.0f, 0.0f),
                                     S2DVertex(end.X, end.Y, 0.0f, color, 0.0f, 0.0f)};
        static_cast<void>(d.set2DRenderMode());
        d.unbindStage0();
        d.setVertexType(EVT_2D);
        d.m_device->DrawPrimitiveUP(D3DPT_LINELIST, 1, points, sizeof(S2DVertex));
    }

    static void drawPixel(Driver& d, u32 x, u32 y, SColor color) {
        if (!d.m_device) return;
        const dimension2di& size = d.getCurrentRenderTargetSize();
        // Pixels past the current render target's size are dropped.
        if (x > static_cast<u32>(size.Width) || y > static_cast<u32>(size.Height)) return;
        const S2DVertex point(static_cast<f32>(x), static_cast<f32>(y), 0.0f, color, 0.0f, 0.0f);
        static_cast<void>(d.set2DRenderMode());
        d.unbindStage0();
        d.setVertexType(EVT_2D);
        d.m_device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof(S2DVertex));
    }

    static void draw3DLine(Driver& d, const vector3df& start, const vector3df& end, SColor color) {
        if (!d.m_device) return;
        // The vertex type is set before set3DRenderMode so the material's OnRender runs after the
        // change.
        d.setVertexType(EVT_STANDARD);
        if (!d.set3DRenderMode()) return;
        const SFVFStandardVertex points[2] = {
            {start.X, start.Y, start.Z, 0.0f, 0.0f, 0.0f, color.color, 0.0f, 0.0f},
            {end.X, end.Y, end.Z, 0.0f, 0.0f, 0.0f, color.color, 0.0f, 0.0f}};
        d.m_device->DrawPrimitiveUP(D3DPT_LINELIST, 1, points, sizeof(SFVFStandardVertex));
    }

    static void drawStencilShadowVolume(Driver& d, const vector3df* triangles, s32 cornerCount,
                                        bool depthFail) {
        // Shadow volumes need a stencil buffer; no corners or no device also end the call.
        if (!d.m_stencilBuffer || !triangles || cornerCount <= 0 || !d.m_device) return;
        // The shadow states are set before the count check, so fewer than three corners still
        // change the mode.
        d.setShadowVolumeStates(depthFail);
        // Whole triangles only: 7 corners give 2 triangles, and the leftover corner is ignored.
        const UINT count = static_cast<UINT>(cornerCount / 3);
        if (count == 0) return;
        auto draw = [&]() {
            d.m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, count, triangles, kPositionStride);
        };
        // Z-pass: the first draw culls counter-clockwise triangles and increments the stencil
        // where depth passes; the second culls clockwise ones and decrements. The saturating
        // operations keep the counts from wrapping.
        if (!depthFail) {
            d.m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
            d.m_device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCRSAT);
            draw();
            d.m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
            d.m_device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_DECRSAT);
            draw();
        } else {
            // Z-fail reverses the culling order and counts where the depth test fails instead of
            // where it passes.
            d.m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
            d.m_device->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_INCRSAT);
            draw();
            d.m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
            d.m_device->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_DECRSAT);
            draw();
        }
    }

    static void drawStencilShadow(Driver& d, bool clearStencilBuffer, SColor leftUp, SColor rightUp,
                                  SColor leftDown, SColor rightDown) {
        if (!d.m_stencilBuffer || !d.m_device) return;
        // The corners span −1 to 1 on x and y, at depth 0.
        const SFVFStandardVertex corners[4] = {
            {1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, leftUp.color, 0.0f, 0.0f},
            {1.0f, -1.0f, 0.0f, 0.0f, 0.0f, 0.0f, rightUp.color, 0.0f, 1.0f},
            {-1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, leftDown.color, 1.0f, 0.0f},
            {-1.0f, -1.0f, 0.0f, 0.0f, 0.0f, 0.0f, rightDown.color, 1.0f, 1.0f}};
        // Blending is on if any one corner is translucent.
        const bool alpha = leftUp.getAlpha() < 255 || rightUp.getAlpha() < 255 ||
                           leftDown.getAlpha() < 255 || rightDown.getAlpha() < 255;
        d.setStencilFillStates(alpha);
        d.unbindStage0();
        d.setVertexType(EVT_STANDARD);
        d.m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, kShadowQuadIndices,
                                           D3DFMT_INDEX16, corners, sizeof(SFVFStandardVertex));
        // Clearing the stencil to 0 after the fill lets the next set of volumes count from zero.
        if (clearStencilBuffer) d.m_device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0);
    }

    static void setViewPort(Driver& d, const recti& area) {
        // The asked-for area is first clipped to the screen size.
        const recti vp = clipViewport(area, d.m_screenSize);
        bool set = false;
        if (vp.getWidth() > 0 && vp.getHeight() > 0 && d.m_device) {
            const D3DVIEWPORT viewport{static_cast<DWORD>(vp.UpperLeftCorner.X),
                                       static_cast<DWORD>(vp.UpperLeftCorner.Y),
                                       static_cast<DWORD>(vp.getWidth()),
                                       static_cast<DWORD>(vp.getHeight()),
                                       0.0f,
                                       1.0f};
            set = SUCCEEDED(d.m_device->SetViewport(&viewport));
        }
        // Warns on an empty clipped area, a missing device or a refused SetViewport alike.
        if (!set) CLogger::instance().log("Failed setting the viewport.", LogWarning);
        // m_viewPort keeps the clipped rectangle even when the device did not take it.
        d.m_viewPort = vp;
    }
};

}  // namespace oskel::d3dcommon
