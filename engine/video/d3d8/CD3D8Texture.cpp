/*
 * Supplies the Direct3D 8 parts that d3dcommon's texture base leaves to each driver: the mip
 * filter for 32-bit and A1R5G5B5 levels, and the making and restoring of render-target textures. A
 * render target's size is settled first, then its format is taken from the back buffer, then its
 * texture is created. After a device reset, restoreRenderTarget makes the texture again and clears
 * it with the device's current depth-stencil surface, then puts the previous target back.
 */
#include "engine/video/d3d8/CD3D8Texture.h"

#include <cstring>

#include "engine/core/CLogger.h"

namespace oskel {

using namespace d3d;

// The colour format argument is not consulted: the D3D format alone picks the filter, and any
// format besides these two returns false, meaning this driver did not filter the level.
bool CD3D8Traits::filterMipLevel(D3DFORMAT format, ECOLOR_FORMAT, const d3dcommon::SMipLevel& upper,
                                 const d3dcommon::SMipLevel& lower) {
    if (format == D3DFMT_A8R8G8B8) {
        // Each channel the sum of four shifted right by 2: the shared average.
        d3dcommon::boxFilterLevel(d3dcommon::EMP_A8R8G8B8, upper.Pixels, upper.Width, upper.Height,
                                  upper.Pitch, lower.Pixels, lower.Width, lower.Height,
                                  lower.Pitch);
        return true;
    }
    if (format == D3DFMT_A1R5G5B5) {
        CD3D8Texture::copy16BitMipMap(upper.Pixels, upper.Width, upper.Height, upper.Pitch,
                                      lower.Pixels, lower.Width, lower.Height, lower.Pitch);
        return true;
    }
    return false;
}

CD3D8Texture::CD3D8Texture(CD3D8Driver* driver, const dimension2di& size)
    : TTextureBase(driver, size) {
    // The result is dropped, so a render target whose texture could not be made is still
    // registered.
    static_cast<void>(createRenderTarget());
    registerRenderTarget();
}

void CD3D8Texture::copy16BitMipMap(const u8* upper, u32 upperWidth, u32 upperHeight, u32 upperPitch,
                                   u8* lower, u32 lowerWidth, u32 lowerHeight, u32 lowerPitch) {
    // Reads one 16-bit texel through memcpy, so the row need not be aligned. Coordinates past the
    // edge are clamped: with an upper width of 3, reading x 3 takes column 2.
    auto texel = [&](u32 x, u32 y) {
        x = x < upperWidth ? x : upperWidth - 1;
        y = y < upperHeight ? y : upperHeight - 1;
        u16 value;
        std::memcpy(&value, upper + static_cast<size_t>(y) * upperPitch + x * 2u, sizeof value);
        return static_cast<u32>(value);
    };
    for (u32 y = 0; y < lowerHeight; ++y) {
        for (u32 x = 0; x < lowerWidth; ++x) {
            const u32 p[4] = {texel(2 * x, 2 * y), texel(2 * x + 1, 2 * y), texel(2 * x, 2 * y + 1),
                              texel(2 * x + 1, 2 * y + 1)};
            u32 r = 0, g = 0, b = 0, a = 0;
            for (u32 v : p) {
                // For red values 31, 31, 30 and 0 the sum is 92, and 92 / 4 gives 23. Alpha sums
                // to 0 through 4, so only a sum of 4 survives the division.
                a += (v >> 15) & 0x1u;
                r += (v >> 10) & 0x1Fu;
                g += (v >> 5) & 0x1Fu;
                b += v & 0x1Fu;
            }
            const u16 out =
                static_cast<u16>(((a / 4) << 15) | ((r / 4) << 10) | ((g / 4) << 5) | (b / 4));
            std::memcpy(lower + static_cast<size_t>(y) * lowerPitch + x * 2u, &out, sizeof out);
        }
    }
}

bool CD3D8Texture::createRenderTarget() {
    if (!m_device) return false;
    d3dcommon::raiseRenderTargetSize<CD3D8Texture>(
        m_driver && m_driver->queryFeature(EVDF_TEXTURE_NPOT), m_textureSize);
    // The back buffer's format (read and given back at once: a reference kept to it would make
    // every later reset fail).
    IDirect3DSurface8* backBuffer = nullptr;
    if (FAILED(m_device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)) || !backBuffer) {
        CLogger::instance().log("Could not create RenderTarget texture: could not get BackBuffer.",
                                LogWarning);
        return false;
    }
    D3DSURFACE_DESC8 desc{};
    backBuffer->GetDesc(&desc);
    backBuffer->Release();
    // X8R8G8B8 becomes A8R8G8B8 so the target has an alpha channel; any other back buffer format
    // is used as it is.
    m_format = desc.Format == D3DFMT_X8R8G8B8 ? D3DFMT_A8R8G8B8 : desc.Format;
    m_colorFormat = d3dcommon::colorFormatOf(m_format);
    const HRESULT result = createRenderTargetTexture();
    if (SUCCEEDED(result)) return true;
    CLogger::instance().log("Could not create render target texture", LogInformation);
    return false;
}

bool CD3D8Texture::restoreRenderTarget() {
    // Only a render target whose texture is gone is made again; in every other case the answer is
    // just whether a texture exists.
    if (!m_renderTarget || m_texture) return m_texture != nullptr;
    if (!createRenderTarget()) return false;
    // What a render target held before the reset is gone: it starts black.
    IDirect3DSurface8* previous = nullptr;
    if (SUCCEEDED(m_device->GetRenderTarget(&previous)) && previous) {
        IDirect3DSurface8* depth = nullptr;
        m_device->GetDepthStencilSurface(&depth);
        // The new surface is bound with the current depth buffer only long enough to clear its
        // colour to zero. Then the previous target is put back, and the references added by the
        // Get calls are released.
        if (SUCCEEDED(m_device->SetRenderTarget(getRenderTargetSurface(), depth)))
            m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        m_device->SetRenderTarget(previous, depth);
        if (depth) depth->Release();
        previous->Release();
    }
    return true;
}

}  // namespace oskel
