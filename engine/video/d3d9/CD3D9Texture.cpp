/*
 * Holds the Direct3D 9 texture pieces. filterMipLevel box-filters one mip level into the next for
 * three pixel layouts. The render-target constructor creates its surface and registers with the
 * driver. restoreRenderTarget makes a released target again after a reset and clears it to black.
 */
#include "engine/video/d3d9/CD3D9Texture.h"

#include "engine/core/CLogger.h"

namespace oskel {

using namespace d3d;

bool CD3D9Traits::filterMipLevel(D3DFORMAT format, ECOLOR_FORMAT colorFormat,
                                 const d3dcommon::SMipLevel& upper,
                                 const d3dcommon::SMipLevel& lower) {
    // Any other format returns false without touching either level.
    if (format != D3DFMT_A8R8G8B8 && format != D3DFMT_R5G6B5 && format != D3DFMT_A1R5G5B5)
        return false;
    // A8R8G8B8 is chosen by the Direct3D format. Between the two 16-bit layouts, the engine colour
    // format decides.
    const d3dcommon::EMipPixels pixels = format == D3DFMT_A8R8G8B8   ? d3dcommon::EMP_A8R8G8B8
                                         : colorFormat == ECF_R5G6B5 ? d3dcommon::EMP_R5G6B5
                                                                     : d3dcommon::EMP_A1R5G5B5;
    d3dcommon::boxFilterLevel(pixels, upper.Pixels, upper.Width, upper.Height, upper.Pitch,
                              lower.Pixels, lower.Width, lower.Height, lower.Pitch);
    return true;
}

CD3D9Texture::CD3D9Texture(CD3D9Driver* driver, const dimension2di& size, ECOLOR_FORMAT format)
    : TTextureBase(driver, size), m_requestedFormat(format) {
    // The texture is registered even when creation fails, so the driver's reset handling still
    // reaches it.
    static_cast<void>(createRenderTarget());
    registerRenderTarget();
}

bool CD3D9Texture::createRenderTarget() {
    if (!m_device) return false;
    // m_textureSize may be raised here. The call is told whether the driver supports
    // non-power-of-two sizes.
    d3dcommon::raiseRenderTargetSize<CD3D9Texture>(
        m_driver && m_driver->queryFeature(EVDF_TEXTURE_NPOT), m_textureSize);
    // Without a driver, ECF_UNKNOWN is converted as it stands.
    if (m_requestedFormat == ECF_UNKNOWN && m_driver) {
        m_colorFormat = m_driver->getColorFormat();
        m_format = m_driver->getD3DColorFormat();
    } else {
        m_colorFormat = m_requestedFormat;
        m_format = getD3D9FormatFromColorFormat(m_requestedFormat);
    }
    const HRESULT result = createRenderTargetTexture();
    if (SUCCEEDED(result)) return true;
    // Only the three known failures get a hint; any other result is logged without one.
    const char* hint = nullptr;
    if (result == E_OUTOFMEMORY) hint = "Out of Memory";
    if (result == D3DERR_OUTOFVIDEOMEMORY) hint = "Out of Video Memory";
    if (result == D3DERR_INVALIDCALL) hint = "Invalid Call";
    if (hint)
        CLogger::instance().logHint("Could not create render target texture", hint, LogInformation);
    else
        CLogger::instance().log("Could not create render target texture", LogInformation);
    return false;
}

bool CD3D9Texture::restoreRenderTarget() {
    // There is nothing to remake when this is not a render target or its texture still exists. The
    // answer is then whether a texture exists.
    if (!m_renderTarget || m_texture) return m_texture != nullptr;
    if (!createRenderTarget()) return false;
    // What a render target held before the reset is gone: it starts black.
    IDirect3DSurface9* previous = nullptr;
    // The new surface is swapped in only to clear it. The previous target is set back whether or
    // not that worked. Release balances the reference GetRenderTarget took.
    if (SUCCEEDED(m_device->GetRenderTarget(0, &previous)) && previous) {
        if (SUCCEEDED(m_device->SetRenderTarget(0, getRenderTargetSurface())))
            m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        m_device->SetRenderTarget(0, previous);
        previous->Release();
    }
    return true;
}

}  // namespace oskel
