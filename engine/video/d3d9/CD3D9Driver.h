#pragma once

#include "engine/platform/d3d/D3D9.h"
#include "engine/video/d3dcommon/D3DDriverBase.h"

namespace oskel {

class CD3D9Texture;
class CD3D9Driver;

// PCI vendor ids of the adapters the driver knows by name.
namespace d3d9vendor {
constexpr u32 ATI = 0x1002;
constexpr u32 Matrox = 0x102B;
constexpr u32 NVIDIA = 0x10DE;
constexpr u32 ThreeDfx = 0x121A;
constexpr u32 S3 = 0x5333;
constexpr u32 Intel = 0x8086;
}  // namespace d3d9vendor

// What the code the Direct3D drivers share needs of the Direct3D 9 face.
struct CD3D9Traits {
    using Device = d3d::IDirect3DDevice9;
    using Surface = d3d::IDirect3DSurface9;
    using Driver = CD3D9Driver;
    using Direct3D = d3d::IDirect3D9;
    using Caps = d3d::D3DCAPS9;
    using PresentParameters = d3d::D3DPRESENT_PARAMETERS;
    using Texture = CD3D9Texture;
    using D3DTexture = d3d::IDirect3DTexture9;
    using SurfaceDesc = d3d::D3DSURFACE_DESC;
    static constexpr s32 kDriverType = DriverDirect3D9;

    // Images are sampled linearly within a level, from the nearest level.
    static constexpr d3d::D3DTEXTUREFILTERTYPE kImageFilter = d3d::D3DTEXF_LINEAR;
    static constexpr d3d::D3DTEXTUREFILTERTYPE kImageMipFilter = d3d::D3DTEXF_POINT;
    // The image mode switches specular highlights off and wraps sampler 0.
    static constexpr bool kImageModeSpecularOff = true;
    static constexpr d3d::DWORD kImageAddressStages = 1;
    // The vertex format is sent when it changes; every transform moves the 2D projection.
    static constexpr bool kSendsVertexFormatAlways = false;
    static constexpr bool kTextureTransformsKeepProjection = false;
    // Stretched images are clipped by the scissor test.
    static constexpr bool kScissorTest = true;
    // Render to texture as the capabilities say; a high-level shader language is offered.
    static constexpr bool kRenderTargetsAlways = false;
    static constexpr bool kHighLevelShaders = true;
    // A render target the device refuses ends the switch at once.
    static constexpr bool kFailedTargetEndsSwitch = true;
    // The "no alpha channel" flag picks the formats without alpha.
    static constexpr bool kTextureReadsNoAlpha = true;

    static constexpr const char* kClearFailure = "DIRECT3D9 clear failed.";
    static constexpr const char* kBeginFailure = "DIRECT3D9 begin scene failed.";
    static constexpr const char* kEndFailure = "DIRECT3D9 end scene failed.";
    static constexpr const char* kClearZBufferFailure = "CD3D9Driver clearZBuffer() failed.";
    static constexpr const char* kTextureFailure = "Could not create DIRECT3D9 Texture.";
    static constexpr const char* kCopyLockFailure = "Could not lock D3D9 Texture.";
    static constexpr const char* kCopyUnlockFailure = "Could not unlock D3D9 Texture.";
    static constexpr const char* kLockFailure = "Could not lock DIRECT3D9 Texture.";

    static d3d::HRESULT getRenderTarget(Device* device, Surface** target) {
        return device->GetRenderTarget(0, target);
    }
    // A colour target set as the first.
    template <class Target>
    static d3d::HRESULT setRenderTarget(Device* device, Target target) {
        return device->SetRenderTarget(0, target());
    }
    // The call that takes a flexible vertex format.
    static d3d::HRESULT setVertexFormat(Device* device, d3d::DWORD fvf) {
        return device->SetFVF(fvf);
    }
    static void setSampler(Device* device, d3d::DWORD stage, d3dcommon::ESamplerState state,
                           d3d::DWORD value) {
        device->SetSamplerState(stage, d3dcommon::samplerStateOf(state), value);
    }
    static void setVertexShaderConstants(Device* device, d3d::UINT first, const f32* data,
                                         d3d::UINT count) {
        device->SetVertexShaderConstantF(first, data, count);
    }
    static void setPixelShaderConstants(Device* device, d3d::UINT first, const f32* data,
                                        d3d::UINT count) {
        device->SetPixelShaderConstantF(first, data, count);
    }
    // The screen shot: the front buffer's data copied into a scratch surface.
    static d3d::HRESULT getDisplayMode(Device* device, d3d::D3DDISPLAYMODE* mode) {
        return device->GetDisplayMode(0, mode);
    }
    static d3d::HRESULT createScreenSurface(Device* device, d3d::UINT width, d3d::UINT height,
                                            Surface** surface) {
        return device->CreateOffscreenPlainSurface(width, height, d3d::D3DFMT_A8R8G8B8,
                                                   d3d::D3DPOOL_SCRATCH, surface, nullptr);
    }
    static d3d::HRESULT readFrontBuffer(Device* device, Surface* surface) {
        return device->GetFrontBufferData(0, surface);
    }
    // Textures: made without a shared handle; a render target read back with its data into a
    // surface in system memory.
    static d3d::HRESULT createTexture(Device* device, d3d::UINT width, d3d::UINT height,
                                      d3d::UINT levels, d3d::DWORD usage, d3d::D3DFORMAT format,
                                      d3d::D3DPOOL pool, D3DTexture** texture) {
        return device->CreateTexture(width, height, levels, usage, format, pool, texture, nullptr);
    }
    static d3d::HRESULT createReadBackSurface(Device* device, const SurfaceDesc& desc,
                                              Surface** copy) {
        return device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                   d3d::D3DPOOL_SYSTEMMEM, copy, nullptr);
    }
    static d3d::HRESULT readRenderTarget(Device* device, Surface* level, Surface* copy) {
        return device->GetRenderTargetData(level, copy);
    }
    // The shared average of 32- and 16-bit levels (the 16-bit layout the texture's colour
    // format says).
    static bool filterMipLevel(d3d::D3DFORMAT format, ECOLOR_FORMAT colorFormat,
                               const d3dcommon::SMipLevel& upper,
                               const d3dcommon::SMipLevel& lower);
    // The shader compiler is asked for only where the device could run the programs at all
    // (vertex and pixel shaders 1.1).
    static void prepareShaderPrograms(CD3D9Driver* driver);
};

// The video driver that draws through Direct3D 9 (the platform's Direct3D-shaped layer, loaded
// as "d3d9.dll"). It keeps no texture cache: each texture belongs to whoever asked for it. Its
// explicit 2D mode is what the quad batcher relies on: vertices in pixels under an orthographic
// projection of the render target, the world transform applied, the current material sent
// through its renderer before each batch. It is at the same time the services its material
// renderers call back into. What it shares with the Direct3D 8 driver is d3dcommon's; here is
// what this face does its own way.
class CD3D9Driver : public d3dcommon::TDriverBase<CD3D9Traits> {
public:
    CD3D9Driver(const SDeviceParameters& parameters, CFileSystem* fileSystem,
                CTimer* timer = nullptr);

    // Loads Direct3D 9 (once), chooses the back buffer, depth and multisample formats and makes
    // the device. False, with a log line, when no device could be made.
    [[nodiscard]] bool initialiseDevice(const SDeviceParameters& parameters);

    bool endScene() override;
    [[nodiscard]] ITexture* createRenderTargetTexture(const dimension2di& size,
                                                      ECOLOR_FORMAT format = ECF_UNKNOWN) override;

    // Facts.
    ECOLOR_FORMAT getColorFormat() const override { return m_colorFormat; }
    const wchar_t* getName() const override { return L"Direct3D 9.0"; }
    void OnResize(const dimension2di& size) override;
    s32 getDriverType() const override { return DriverDirect3D9; }
    stringc getVendorInfo() override { return m_vendorName; }

    // Shader materials: the shader renderers register themselves; the calls give -1.
    s32 addHighLevelShaderMaterial(const c8* vertexProgram, const c8* vertexEntry, u32 vertexTarget,
                                   const c8* pixelProgram, const c8* pixelEntry, u32 pixelTarget,
                                   IShaderConstantSetCallBack* callback, s32 baseMaterial,
                                   s32 userData) override;
    s32 addShaderMaterial(const c8* vertexProgram, const c8* pixelProgram,
                          IShaderConstantSetCallBack* callback, s32 baseMaterial,
                          s32 userData) override;
    // Named constants go to the current renderer's shader variables.
    using TDriverBase::setPixelShaderConstant;
    using TDriverBase::setVertexShaderConstant;
    bool setVertexShaderConstant(const c8* name, const f32* floats, s32 count) override;
    bool setPixelShaderConstant(const c8* name, const f32* floats, s32 count) override;

    // True from a device reset until the end of the next frame.
    bool wasDeviceReset() const { return m_deviceWasReset; }
    // Resets the device with the present parameters (the start of a frame after a loss, a
    // resize). Render-target textures are released around it and made again, cleared.
    bool resetDevice();

    d3d::D3DFORMAT getD3DColorFormat() const { return m_d3dColorFormat; }
    // The largest render target: the window size given at creation.
    const dimension2di& getCreationSize() const { return m_creationSize; }
    u8 getAntiAliasing() const { return m_antiAlias; }
    d3d::DWORD getVendorId() const { return m_vendorId; }
    bool hasAlphaToCoverage() const { return m_alphaToCoverage; }

    // The vendor name of a PCI vendor id.
    static stringc vendorNameOf(d3d::DWORD vendorId);

private:
    // The shared driver's hooks this face fills in its own way.
    friend class d3dcommon::TDriverBase<CD3D9Traits>;
    const dimension2di& largestRenderTarget() const { return m_creationSize; }
    // Alpha to coverage and multisampling, as the material asks.
    void sendFaceMaterialStates(const SMaterial& m, const SMaterial& last,
                                const SMaterialChanges& changed);

    bool loadDirect3D();

    dimension2di m_creationSize{0, 0};
    ECOLOR_FORMAT m_colorFormat = ECF_A8R8G8B8;
    d3d::D3DFORMAT m_d3dColorFormat = d3d::D3DFMT_A8R8G8B8;
    bool m_fullScreen;
    bool m_deviceWasReset = true;
    u8 m_antiAlias = 0;
    stringc m_vendorName;
    d3d::DWORD m_vendorId = 0;
    bool m_alphaToCoverage = false;
};

// The Direct3D format of an engine colour format code, and back (the formats of textures and
// render targets of this driver).
d3d::D3DFORMAT getD3D9FormatFromColorFormat(ECOLOR_FORMAT format);
ECOLOR_FORMAT getColorFormatFromD3D9Format(d3d::D3DFORMAT format);

// A new Direct3D 9 driver, initialised, holding one reference; none (the driver released) when
// initialisation fails.
[[nodiscard]] IVideoDriver* createDirect3D9Driver(const SDeviceParameters& parameters,
                                                  CFileSystem* fileSystem, CTimer* timer = nullptr);

}  // namespace oskel
