#pragma once

// The texture both Direct3D drivers share: made from an image (in the managed pool, so that it
// outlives device resets) or as a render target (in the default pool), keeping its image for the
// whole of its life to answer the sprites' hit test. Written once over the face's traits, which
// say besides what D3DDeviceStates.h lists:
//   Driver, D3DTexture, SurfaceDesc, kDriverType  the face's driver, texture, surface
//           description and driver type;
//   kTextureReadsNoAlpha  whether the "no alpha channel" flag picks a format without alpha;
//   createTexture(Device*, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT, D3DPOOL,
//           D3DTexture**)  the face's call that makes a texture;
//   createReadBackSurface(Device*, const SurfaceDesc&, Surface**), readRenderTarget(Device*,
//           Surface* level, Surface* copy)  how a render target is read back into main memory;
//   filterMipLevel(D3DFORMAT, ECOLOR_FORMAT, const SMipLevel& upper, const SMipLevel& lower)
//           the face's box filter of one mip level (false for a format it cannot filter);
//   kTextureFailure, kCopyLockFailure, kCopyUnlockFailure, kLockFailure  its messages.
// A face's texture adds how its render targets are made and made again after a reset.

#include "engine/core/CRefPtr.h"
#include "engine/image/CImage.h"
#include "engine/video/ITexture.h"
#include "engine/video/d3dcommon/D3DMipMaps.h"
#include "engine/video/d3dcommon/D3DTables.h"
#include "engine/video/d3dcommon/D3DTextures.h"

namespace oskel::d3dcommon {

template <class Traits>
class TTextureBase : public ITexture {
public:
    using Driver = typename Traits::Driver;
    using Device = typename Traits::Device;
    using Surface = typename Traits::Surface;
    using D3DTexture = typename Traits::D3DTexture;

    // A texture of the image with the driver's creation flags; without an image nothing is made.
    TTextureBase(CImage* image, Driver* driver, u32 flags)
        : m_device(textureDeviceOf<Device>(driver)), m_driver(driver) {
        m_wantMipMaps = (flags & ETCF_CREATE_MIP_MAPS) != 0;
        if (!image) return;
        m_image.assign(image);
        if (!createTexture(flags, image)) {
            CLogger::instance().log(Traits::kTextureFailure, LogWarning);
            return;
        }
        if (copyTexture(image) && m_wantMipMaps) {
            static_cast<void>(createMipMaps(1));
            m_hasMipMaps = true;
        }
    }
    ~TTextureBase() override {
        if (m_renderTarget && m_driver) m_driver->unregisterRenderTarget(this);
        m_image = nullptr;
        releaseObject(m_texture);
        releaseObject(m_renderTargetCopy);
        releaseObject(m_device);
    }

    TTextureBase(const TTextureBase&) = delete;
    TTextureBase& operator=(const TTextureBase&) = delete;

    bool isPixelOpaque(u32 x, u32 y, u32 alphaThreshold) const override {
        return imagePixelOpaque(m_image.get(), x, y, alphaThreshold);
    }
    void* lock(bool readOnly = false) override {
        // A render target is read back into a surface in main memory.
        return lockTextureLevel<Surface, typename Traits::SurfaceDesc>(
            m_texture, m_renderTarget, readOnly, m_renderTargetCopy, m_lockedRenderTarget,
            Traits::kLockFailure,
            [this](const typename Traits::SurfaceDesc& desc, Surface** copy) {
                return Traits::createReadBackSurface(m_device, desc, copy);
            },
            [this](Surface* level, Surface* copy) {
                return Traits::readRenderTarget(m_device, level, copy);
            });
    }
    void unlock() override {
        if (!m_texture) return;
        if (!m_renderTarget) {
            m_texture->UnlockRect(0);
        } else if (m_renderTargetCopy && m_lockedRenderTarget) {
            m_renderTargetCopy->UnlockRect();
            m_lockedRenderTarget = false;
        }
    }
    const dimension2di& getOriginalSize() const override { return m_imageSize; }
    const dimension2di& getSize() const override { return m_textureSize; }
    s32 getDriverType() const override { return Traits::kDriverType; }
    ECOLOR_FORMAT getColorFormat() const override { return m_colorFormat; }
    u32 getPitch() const override { return m_pitch; }
    bool hasMipMaps() const override { return m_hasMipMaps; }
    void regenerateMipMapLevels() override {
        if (m_hasMipMaps) static_cast<void>(createMipMaps(1));
    }
    bool isRenderTarget() const override { return m_renderTarget; }

    // The Direct3D texture, or none (its creation failed, or a render target around a reset).
    D3DTexture* getD3DTexture() const { return m_texture; }
    // Level 0's surface of a render target (borrowed), else none.
    Surface* getRenderTargetSurface() {
        if (!m_renderTarget) return nullptr;
        return levelZeroSurface<Surface>(m_texture);
    }
    D3DFORMAT getD3DFormat() const { return m_format; }

    // Around a device reset: a render target lets its Direct3D texture go, and makes it again
    // afterwards (cleared to black).
    void releaseRenderTarget() {
        if (!m_renderTarget) return;
        releaseObject(m_texture);
    }
    virtual bool restoreRenderTarget() = 0;
    // The driver goes before the texture.
    void forgetDriver() { m_driver = nullptr; }

    // Fills the mip levels from the given one down to 1 × 1, each from the one above.
    bool createMipMaps(u32 level = 1) {
        return fillMipLevels<Surface, typename Traits::SurfaceDesc>(
            m_texture, level,
            [this](D3DFORMAT format, const SMipLevel& upper, const SMipLevel& lower) {
                return Traits::filterMipLevel(format, m_colorFormat, upper, lower);
            });
    }

protected:
    // A render target of the size; the face makes it and then registers it.
    TTextureBase(Driver* driver, const dimension2di& size)
        : m_device(textureDeviceOf<Device>(driver)), m_driver(driver) {
        m_textureSize = m_imageSize = size;
        m_renderTarget = true;
    }
    void registerRenderTarget() {
        if (m_driver) m_driver->registerRenderTarget(this);
    }
    // The render target's Direct3D texture in m_format (its pitch follows the format).
    HRESULT createRenderTargetTexture() {
        m_pitch = static_cast<u32>(m_textureSize.Width) * bytesPerPixelOf(m_format);
        return Traits::createTexture(m_device, static_cast<UINT>(m_textureSize.Width),
                                     static_cast<UINT>(m_textureSize.Height), 1,
                                     D3DUSAGE_RENDERTARGET, m_format, D3DPOOL_DEFAULT, &m_texture);
    }

    CRefPtr<CImage> m_image;
    Device* m_device = nullptr;
    D3DTexture* m_texture = nullptr;
    Surface* m_renderTargetCopy = nullptr;
    Driver* m_driver;
    dimension2di m_textureSize{0, 0};
    dimension2di m_imageSize{0, 0};
    u32 m_pitch = 0;
    ECOLOR_FORMAT m_colorFormat = ECF_A8R8G8B8;
    D3DFORMAT m_format = D3DFMT_UNKNOWN;
    bool m_hasMipMaps = false;
    bool m_renderTarget = false;
    bool m_wantMipMaps = false;
    bool m_lockedRenderTarget = false;

private:
    bool createTexture(u32 flags, CImage* image) {
        m_imageSize = image->getDimension();
        const bool anySize = m_driver && m_driver->queryFeature(EVDF_TEXTURE_NPOT);
        m_textureSize = anySize ? m_imageSize : powerOfTwoSize(m_imageSize);
        if (!m_device || m_textureSize.Width <= 0 || m_textureSize.Height <= 0) return false;

        D3DFORMAT format =
            textureFormatFor(flags, image->getColorFormat(), Traits::kTextureReadsNoAlpha);
        const UINT levels = m_wantMipMaps ? 0 : 1;
        auto make = [&](D3DFORMAT f) {
            return SUCCEEDED(Traits::createTexture(m_device, static_cast<UINT>(m_textureSize.Width),
                                                   static_cast<UINT>(m_textureSize.Height), levels,
                                                   0, f, D3DPOOL_MANAGED, &m_texture));
        };
        bool made = make(format);
        if (!made) {
            const D3DFORMAT fallback = fallbackTextureFormat(format);
            if (fallback != D3DFMT_UNKNOWN) {
                format = fallback;
                made = make(format);
            }
        }
        m_format = format;
        m_colorFormat = colorFormatOf(format);
        m_pitch = static_cast<u32>(m_textureSize.Width) * bytesPerPixelOf(format);
        return made;
    }

    bool copyTexture(CImage* image) {
        return copyImageToTexture<D3DTexture, typename Traits::SurfaceDesc>(
            m_texture, image, m_colorFormat, m_format, m_textureSize, m_pitch,
            Traits::kCopyLockFailure, Traits::kCopyUnlockFailure);
    }
};

}  // namespace oskel::d3dcommon
