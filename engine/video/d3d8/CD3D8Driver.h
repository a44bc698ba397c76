#pragma once

#include "engine/platform/d3d/D3D8.h"
#include "engine/video/d3dcommon/D3DDriverBase.h"

namespace oskel {

class CD3D8Texture;
class CD3D8Driver;

// What the code the Direct3D drivers share needs of the Direct3D 8 face.
struct CD3D8Traits {
    using Device = d3d::IDirect3DDevice8;
    using Surface = d3d::IDirect3DSurface8;
    using Driver = CD3D8Driver;
    using Direct3D = d3d::IDirect3D8;
    using Caps = d3d::D3DCAPS8;
    using PresentParameters = d3d::D3DPRESENT_PARAMETERS8;
    using Texture = CD3D8Texture;
    using D3DTexture = d3d::IDirect3DTexture8;
    using SurfaceDesc = d3d::D3DSURFACE_DESC8;
    static constexpr s32 kDriverType = DriverDirect3D8;

    // Images are sampled texel for texel.
    static constexpr d3d::D3DTEXTUREFILTERTYPE kImageFilter = d3d::D3DTEXF_POINT;
    static constexpr d3d::D3DTEXTUREFILTERTYPE kImageMipFilter = d3d::D3DTEXF_NONE;
    // The image mode wraps every stage (sampling is a stage state here).
    static constexpr bool kImageModeSpecularOff = false;
    static constexpr d3d::DWORD kImageAddressStages = MATERIAL_MAX_TEXTURES;
    // The vertex format is sent on every call, also when unchanged; texture transforms leave the
    // 2D projection as it is.
    static constexpr bool kSendsVertexFormatAlways = true;
    static constexpr bool kTextureTransformsKeepProjection = true;
    // Direct3D 8 has no scissor test: a stretched image's clip rectangle is not applied and the
    // image is drawn whole.
    static constexpr bool kScissorTest = false;
    // Render to texture whatever the capabilities say; no high-level shader language.
    static constexpr bool kRenderTargetsAlways = true;
    static constexpr bool kHighLevelShaders = false;
    // A render target the device refuses still ends in the clear of the switch.
    static constexpr bool kFailedTargetEndsSwitch = false;
    // The "no alpha channel" flag is not read: textures keep their alpha formats.
    static constexpr bool kTextureReadsNoAlpha = false;

    static constexpr const char* kClearFailure = "Direct3D8 clear failed.";
    static constexpr const char* kBeginFailure = "Direct3D8 begin scene failed.";
    static constexpr const char* kEndFailure = "DIRECT3D8 end scene failed.";
    static constexpr const char* kClearZBufferFailure = "CD3D8Driver clearZBuffer() failed.";
    static constexpr const char* kTextureFailure = "Could not create DIRECT3D8 Texture.";
    static constexpr const char* kCopyLockFailure = "Could not lock D3D8 Texture.";
    static constexpr const char* kCopyUnlockFailure = "Could not unlock D3D8 Texture.";
    static constexpr const char* kLockFailure = "Could not lock DIRECT3D8 Texture.";

    static d3d::HRESULT getRenderTarget(Device* device, Surface** target) {
        return device->GetRenderTarget(target);
    }
    // A colour target set with the depth-stencil surface the device has.
    template <class Target>
    static d3d::HRESULT setRenderTarget(Device* device, Target target) {
        d3d::IDirect3DSurface8* depth = nullptr;
        device->GetDepthStencilSurface(&depth);
        const d3d::HRESULT result = device->SetRenderTarget(target(), depth);
        if (depth) depth->Release();
        return result;
    }
    // The call that takes a flexible vertex format.
    static d3d::HRESULT setVertexFormat(Device* device, d3d::DWORD fvf) {
        return device->SetVertexShader(fvf);
    }
    // Sampling is set through the texture stages.
    static void setSampler(Device* device, d3d::DWORD stage, d3dcommon::ESamplerState state,
                           d3d::DWORD value) {
        device->SetTextureStageState(stage, d3dcommon::stageSamplerStateOf(state), value);
    }
    static void setVertexShaderConstants(Device* device, d3d::UINT first, const f32* data,
                                         d3d::UINT count) {
        device->SetVertexShaderConstant(first, data, count);
    }
    static void setPixelShaderConstants(Device* device, d3d::UINT first, const f32* data,
                                        d3d::UINT count) {
        device->SetPixelShaderConstant(first, data, count);
    }
    // The screen shot: the front buffer copied into an image surface.
    static d3d::HRESULT getDisplayMode(Device* device, d3d::D3DDISPLAYMODE* mode) {
        return device->GetDisplayMode(mode);
    }
    static d3d::HRESULT createScreenSurface(Device* device, d3d::UINT width, d3d::UINT height,
                                            Surface** surface) {
        return device->CreateImageSurface(width, height, d3d::D3DFMT_A8R8G8B8, surface);
    }
    static d3d::HRESULT readFrontBuffer(Device* device, Surface* surface) {
        return device->GetFrontBuffer(surface);
    }
    // Textures: made without a shared handle; a render target read back by a copy of its rects.
    static d3d::HRESULT createTexture(Device* device, d3d::UINT width, d3d::UINT height,
                                      d3d::UINT levels, d3d::DWORD usage, d3d::D3DFORMAT format,
                                      d3d::D3DPOOL pool, D3DTexture** texture) {
        return device->CreateTexture(width, height, levels, usage, format, pool, texture);
    }
    static d3d::HRESULT createReadBackSurface(Device* device, const SurfaceDesc& desc,
                                              Surface** copy) {
        return device->CreateImageSurface(desc.Width, desc.Height, desc.Format, copy);
    }
    static d3d::HRESULT readRenderTarget(Device* device, Surface* level, Surface* copy) {
        return device->CopyRects(level, nullptr, 0, copy, nullptr);
    }
    // 32-bit levels take the shared average; 16-bit ones (A1R5G5B5) this face's own filter.
    static bool filterMipLevel(d3d::D3DFORMAT format, ECOLOR_FORMAT colorFormat,
                               const d3dcommon::SMipLevel& upper,
                               const d3dcommon::SMipLevel& lower);
    // Normal- and parallax-map programs cannot be assembled on this layer: nothing is looked for.
    static void prepareShaderPrograms(CD3D8Driver*) {}
};

// The video driver that draws through Direct3D 8 (the platform's Direct3D-shaped layer, loaded
// as "d3d8.dll"), the settings' default. It keeps no texture cache: each texture belongs to
// whoever asked for it. Its explicit 2D mode is what the quad batcher relies on: vertices in
// pixels under an orthographic projection of the render target, the world transform applied,
// the current material sent through its renderer before each batch. It is at the same time the
// services its material renderers call back into. What it shares with the Direct3D 9 driver is
// d3dcommon's; here is what this face does its own way.
class CD3D8Driver : public d3dcommon::TDriverBase<CD3D8Traits> {
public:
    CD3D8Driver(const SDeviceParameters& parameters, CFileSystem* fileSystem,
                CTimer* timer = nullptr);

    // Loads Direct3D 8, chooses the back buffer, depth and multisample formats and makes
    // the device. False, with a log line, when no device could be made.
    [[nodiscard]] bool initialiseDevice(const SDeviceParameters& parameters);

    bool endScene() override;
    // The colour format asked for is not used: a target takes the back buffer's.
    [[nodiscard]] ITexture* createRenderTargetTexture(const dimension2di& size,
                                                      ECOLOR_FORMAT format = ECF_UNKNOWN) override;

    // Facts. The colour format is the null driver's (R5G6B5), whatever the back buffer's.
    const wchar_t* getName() const override { return L"Direct3D 8.1"; }
    void OnResize(const dimension2di& size) override;
    s32 getDriverType() const override { return DriverDirect3D8; }

    // Shader materials: nothing can be assembled on this layer, so nothing is registered and the
    // call gives -1. The high-level form is the null driver's; no named constants are taken.
    s32 addShaderMaterial(const c8* vertexProgram, const c8* pixelProgram,
                          IShaderConstantSetCallBack* callback, s32 baseMaterial,
                          s32 userData) override;
    using TDriverBase::setPixelShaderConstant;
    using TDriverBase::setVertexShaderConstant;
    bool setVertexShaderConstant(const c8* name, const f32* floats, s32 count) override;
    bool setPixelShaderConstant(const c8* name, const f32* floats, s32 count) override;

    // Resets the device with the present parameters (the start of a frame after a loss, a
    // resize). Render-target textures are released around it and made again, cleared.
    bool resetDevice();

    // The sample count chosen (1 without multisampling).
    u32 getSampleCount() const {
        const u32 samples = m_present.MultiSampleType;
        return samples > 1 ? samples : 1u;
    }
    bool hasWindowedVsync() const { return m_windowedVsync; }

private:
    bool loadDirect3D();
    // Waits for the vertical blank when a window asked for vertical sync and the scan line can
    // be read.
    void waitForVerticalBlank();
    // The largest anisotropy the stages start with (again after a reset).
    void setStageAnisotropy();

    bool m_windowedVsync = false;
};

// A new Direct3D 8 driver, initialised, holding one reference; none (the driver released) when
// initialisation fails.
[[nodiscard]] IVideoDriver* createDirect3D8Driver(const SDeviceParameters& parameters,
                                                  CFileSystem* fileSystem, CTimer* timer = nullptr);

}  // namespace oskel
