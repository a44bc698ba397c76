#pragma once

// The video driver both Direct3D faces share: its state (device, present parameters, render
// mode, material state, bound textures, render targets, lights and clip planes) and every
// operation the faces do alike, written once over the face's traits (see D3DDeviceStates.h,
// D3DDriverModes.h, D3DDriverFrames.h and D3DTextureBase.h). Besides those the traits say:
//   Direct3D, Caps, PresentParameters, Texture  the face's Direct3D object, capabilities,
//           present parameters and texture class;
//   getRenderTarget(Device*, Surface**)  the call that gives the first colour target;
//   setRenderTarget(Device*, target)  sets the colour target target() gives, with the face's
//           depth rule, and gives the call's result;
//   kFailedTargetEndsSwitch  whether a render target the device refuses ends the switch at once
//           (no clear, the projection left as it was);
//   kSendsVertexFormatAlways  whether the vertex format is sent also when it has not changed;
//   kTextureTransformsKeepProjection  whether texture transforms leave the 2D projection alone;
//   kScissorTest  whether stretched images are clipped by the scissor test (else drawn whole);
//   kRenderTargetsAlways, kHighLevelShaders  the feature facts of the face;
//   setVertexShaderConstants, setPixelShaderConstants(Device*, UINT, const f32*, UINT)  the
//           calls that take shader constants;
//   getDisplayMode(Device*, D3DDISPLAYMODE*), createScreenSurface(Device*, UINT, UINT,
//           Surface**), readFrontBuffer(Device*, Surface*)  how a screen shot is read;
//   kClearFailure, kBeginFailure, kEndFailure, kClearZBufferFailure  the face's messages.
// The face adds its device set-up, its frame end and reset, and what it alone offers. Where a
// face does one step of a shared operation its own way it hides the hook of the same name
// (largestRenderTarget, sendFaceMaterialStates).

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/CLogger.h"
#include "engine/core/CRefPtr.h"
#include "engine/image/CImage.h"
#include "engine/video/CMaterialState.h"
#include "engine/video/CNullDriver.h"
#include "engine/video/d3dcommon/D3DDeviceStates.h"
#include "engine/video/d3dcommon/D3DDriverDrawing.h"
#include "engine/video/d3dcommon/D3DDriverFrames.h"
#include "engine/video/d3dcommon/D3DDriverModes.h"
#include "engine/video/d3dcommon/D3DImages.h"
#include "engine/video/d3dcommon/D3DMaterialRenderers.h"
#include "engine/video/d3dcommon/D3DSetup.h"
#include "engine/video/d3dcommon/D3DTables.h"
#include "engine/video/d3dcommon/D3DTextureBase.h"

namespace oskel::d3dcommon {

// The exposed video data's words that hold the Direct3D object and the window (the device's is
// kExposedDevice).
inline constexpr u32 kExposedDirect3D = 2;
inline constexpr u32 kExposedWindow = 4;

template <class Traits>
class TDriverBase : public CNullDriver, public IMaterialRendererServices {
public:
    using Driver = typename Traits::Driver;
    using Device = typename Traits::Device;
    using Surface = typename Traits::Surface;
    using SurfaceDesc = typename Traits::SurfaceDesc;
    using Texture = TTextureBase<Traits>;

    // The render modes: which set of states was sent last. The images of draw2DImage and
    // draw2DImageStretched have a mode of their own (clip coordinates, identity transforms),
    // so that leaving it or entering it always sends the other's transforms and states.
    enum ERenderMode : u32 {
        RenderModeNone = 0,
        RenderMode2D = 1,
        RenderMode3D = 2,
        RenderModeStencilFill = 3,
        RenderModeShadowVolumeZFail = 4,
        RenderModeShadowVolumeZPass = 5,
        RenderModeImages = 6,
    };

    TDriverBase(const SDeviceParameters& parameters, CFileSystem* fileSystem, CTimer* timer)
        : CNullDriver(parameters, fileSystem, timer),
          m_stencilBuffer(parameters.stencilBuffer),
          m_largestLightRange(std::sqrt(FLT_MAX)) {
        // The face prints the version: its name is not known before its own constructor.
        m_sphereMap = sphereMapMatrix();
    }
    ~TDriverBase() override {
        deleteMaterialRenderers();
        for (Texture* target : m_renderTargets) target->forgetDriver();
        m_renderTargets.clear();
        for (auto& bound : m_currentTextures) bound = nullptr;
        m_materialState.clear();
        releaseObject(m_previousRenderTarget);
        releaseObject(m_presentedFrame);
        releaseObject(m_device);
        releaseObject(m_d3d);
    }

    // IVideoDriver: frame, modes, features.
    bool beginScene(bool clearBackBuffer = true, bool clearZBuffer = true,
                    SColor color = SColor(0xFF000000u), void* windowId = nullptr,
                    const recti* sourceRect = nullptr) override {
        return Frames::beginScene(self(), clearBackBuffer, clearZBuffer, color, windowId,
                                  sourceRect, Traits::kClearFailure, Traits::kBeginFailure);
    }
    bool queryFeature(EVideoDriverFeature feature) const override {
        if (static_cast<u32>(feature) >= EVDF_COUNT || !m_featureEnabled[feature]) return false;
        SFeatureFacts facts;
        facts.StencilBuffer = m_stencilBuffer;
        facts.RenderTargetAlways = Traits::kRenderTargetsAlways;
        facts.HighLevelShaders = Traits::kHighLevelShaders;
        return hasFeature(feature, m_caps, facts);
    }
    bool set3DRenderMode() override { return Modes::set3DRenderMode(self()); }
    bool set2DRenderMode() override { return Modes::set2DRenderMode(self()); }
    void setTransform(ETransformationState state, const matrix4& mat) override {
        if (!storeTransform(state, mat)) return;
        if (!Traits::kTextureTransformsKeepProjection || state == ETS_VIEW || state == ETS_WORLD ||
            state == ETS_PROJECTION)
            m_transformChanged = true;
        if (m_device) sendTransform(m_device, state, mat);
    }
    void setMaterial(const SMaterial& material) override { Modes::setMaterial(self(), material); }

    // Textures and render targets.
    [[nodiscard]] ITexture* createDeviceDependentTexture(CImage* image) override {
        return new typename Traits::Texture(image, &self(), m_textureCreationFlags);
    }
    bool setRenderTarget(ITexture* texture, bool clearBackBuffer = true, bool clearZBuffer = true,
                         SColor color = SColor(0)) override;
    void setViewPort(const recti& area) override { Drawing::setViewPort(self(), area); }
    const recti& getViewPort() const override { return m_viewPort; }

    // Drawing.
    void drawVertexPrimitiveList(const void* vertices, u32 vertexCount, const u16* indices,
                                 u32 primitiveCount, u32 vertexType, u32 primitiveType) override {
        Drawing::drawVertexPrimitiveList(self(), vertices, vertexCount, indices, primitiveCount,
                                         vertexType, primitiveType);
    }
    void draw2DImageStretched(ITexture* texture, const recti& destRect, const recti& sourceRect,
                              const recti* clipRect = nullptr, const SColor* colors = nullptr,
                              bool useAlphaChannel = false) override;
    void draw2DImage(ITexture* texture, const vector2di& position, const recti& sourceRect,
                     const recti* clipRect = nullptr, SColor color = SColor(0xFFFFFFFFu),
                     bool useAlphaChannel = false) override {
        Drawing::draw2DImage(self(), texture, position, sourceRect, clipRect, color,
                             useAlphaChannel);
    }
    void draw2DRectangleGradient(const recti& rect, SColor upperLeft, SColor upperRight,
                                 SColor lowerLeft, SColor lowerRight,
                                 const recti* clipRect = nullptr) override {
        Drawing::draw2DRectangleGradient(self(), rect, upperLeft, upperRight, lowerLeft, lowerRight,
                                         clipRect);
    }
    void draw2DLine(const vector2df& start, const vector2df& end, SColor color) override {
        Drawing::draw2DLine(self(), start, end, color);
    }
    void drawPixel(u32 x, u32 y, SColor color) override { Drawing::drawPixel(self(), x, y, color); }
    void drawStencilShadowVolume(const vector3df* triangles, s32 cornerCount,
                                 bool depthFail) override {
        Drawing::drawStencilShadowVolume(self(), triangles, cornerCount, depthFail);
    }
    void drawStencilShadow(bool clearStencilBuffer, SColor upperLeft, SColor upperRight,
                           SColor lowerLeft, SColor lowerRight) override {
        Drawing::drawStencilShadow(self(), clearStencilBuffer, upperLeft, upperRight, lowerLeft,
                                   lowerRight);
    }
    void setFog(SColor color, bool linear, f32 start, f32 end, f32 density, bool pixelFog,
                bool rangeFog) override {
        Modes::setFog(self(), color, linear, start, end, density, pixelFog, rangeFog);
    }

    // Facts.
    const dimension2di& getCurrentRenderTargetSize() const override {
        return Frames::currentRenderTargetSize(self());
    }
    u32 getMaximalPrimitiveCount() const override { return m_caps.MaxPrimitiveCount; }
    void setTextureCreationFlag(ETextureCreationFlag flag, bool on) override {
        Frames::setTextureCreationFlag(self(), flag, on);
    }
    IGPUProgrammingServices* getGPUProgrammingServices() override { return this; }
    void clearZBuffer() override {
        if (!m_device) return;
        if (FAILED(m_device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0)))
            CLogger::instance().log(Traits::kClearZBufferFailure, LogWarning);
    }
    [[nodiscard]] CImage* createScreenShot() override;

    // Lights, clip planes, the ambient light.
    void deleteAllDynamicLights() override { Modes::deleteAllDynamicLights(self()); }
    s32 addDynamicLight(const SLight& light) override {
        return Modes::addDynamicLight(self(), light);
    }
    u32 getMaximalDynamicLightAmount() const override { return m_caps.MaxActiveLights; }
    void turnLightOn(s32 index, bool on) override { Modes::turnLightOn(self(), index, on); }
    bool setClipPlane(u32 index, const plane3df& plane, bool enable = false) override {
        return Modes::setClipPlane(self(), index, plane, enable);
    }
    void enableClipPlane(u32 index, bool enable) override {
        Modes::enableClipPlane(self(), index, enable);
    }
    void setAmbientLight(const SColorf& color) override { Modes::setAmbientLight(self(), color); }

    // IMaterialRendererServices (the named shader constants are the face's).
    void setBasicRenderStates(const SMaterial& m, const SMaterial& last, bool reset) override {
        if (!m_device) return;
        const SMaterialChanges changed = compareMaterials(m, last, reset);
        sendMaterialStates(m_device, m, changed, queryFeature(EVDF_COLOR_MASK));
        self().sendFaceMaterialStates(m, last, changed);
        sendLayerStates<Traits>(m_device, m, changed, m_caps.TextureFilterCaps,
                                m_caps.MaxAnisotropy);
    }
    void setVertexShaderConstant(const f32* data, s32 startRegister,
                                 s32 constantCount = 1) override {
        if (data && m_device && startRegister >= 0 && constantCount > 0)
            Traits::setVertexShaderConstants(m_device, static_cast<UINT>(startRegister), data,
                                             static_cast<UINT>(constantCount));
    }
    void setPixelShaderConstant(const f32* data, s32 startRegister,
                                s32 constantCount = 1) override {
        if (data && m_device && startRegister >= 0 && constantCount > 0)
            Traits::setPixelShaderConstants(m_device, static_cast<UINT>(startRegister), data,
                                            static_cast<UINT>(constantCount));
    }
    IVideoDriver* getVideoDriver() override { return this; }

    // The driver's own operations.
    void draw3DLine(const vector3df& start, const vector3df& end, SColor color) {
        Drawing::draw3DLine(self(), start, end, color);
    }

    // Used by the renderers and the textures.
    Device* getDirect3DDevice() const { return m_device; }
    const typename Traits::Caps& getCaps() const { return m_caps; }
    // Binds the texture to the stage (none unbinds it). The stage holds a reference to what is
    // bound. A texture of another driver is refused.
    bool setTexture(u32 stage, ITexture* texture);
    ITexture* getCurrentTexture(u32 stage) const { return Modes::getCurrentTexture(self(), stage); }
    // The material being applied gets depth writing off (the renderers of types that never
    // write depth).
    void keepDepthWritingOff() { m_materialState.currentToChange().ZWriteEnable = false; }
    // The vertex type whose format is set on the device (every time, where the face says so).
    void setVertexType(u32 vertexType) {
        if (!Traits::kSendsVertexFormatAlways && vertexType == m_lastVertexType) return;
        m_lastVertexType = vertexType;
        DWORD fvf = 0;
        if (!m_device || !fvfOf(vertexType, fvf)) return;
        if (FAILED(Traits::setVertexFormat(m_device, fvf)))
            CLogger::instance().log("Could not set vertex Shader.", LogError);
    }
    u32 getLastVertexType() const { return m_lastVertexType; }
    ERenderMode getRenderMode() const { return m_renderMode; }
    const SMaterial& getCurrentMaterial() const { return m_materialState.current(); }
    const SMaterial& getLastMaterial() const { return m_materialState.last(); }
    bool hasStencilBuffer() const { return m_stencilBuffer; }
    bool isDeviceLost() const { return m_deviceLost; }
    u32 getTextureUnitCount() const { return m_textureUnits; }
    u32 getClipPlaneCount() const { return m_clipPlaneCount; }
    bool isClipPlaneEnabled(u32 index) const { return Modes::isClipPlaneEnabled(self(), index); }
    const typename Traits::PresentParameters& getPresentParameters() const { return m_present; }
    // The shared matrices.
    const matrix4& getSphereMapMatrix() const { return m_sphereMap; }

    // Render-target textures tell the driver they live, so that a reset can release them.
    void registerRenderTarget(Texture* texture) { Frames::registerRenderTarget(self(), texture); }
    void unregisterRenderTarget(Texture* texture) {
        Frames::unregisterRenderTarget(self(), texture);
    }

protected:
    using Drawing = TDriverDrawing<Driver>;
    using Modes = TDriverModes<Driver, Traits>;
    using Frames = TDriverFrames<Driver, Traits>;
    // The drawing and modes written over the driver reach its state.
    friend Drawing;
    friend Modes;
    friend Frames;

    Driver& self() { return static_cast<Driver&>(*this); }
    const Driver& self() const { return static_cast<const Driver&>(*this); }

    // Hooks a face hides where it does the step its own way.
    // The largest render target: the screen.
    const dimension2di& largestRenderTarget() const { return m_screenSize; }
    // The material states only the face has, sent between the basic and the layer states.
    void sendFaceMaterialStates(const SMaterial&, const SMaterial&, const SMaterialChanges&) {}

    // Device set-up steps, in the order the faces take them.
    // Loads the face's library and makes the Direct3D object with the maker it offers (an object
    // made before is given back first); false, logged, when a step fails.
    template <class Create>
    bool makeDirect3D(const char* library, const char* maker, UINT sdkVersion) {
        m_library = LoadLibraryA(library);
        if (!m_library) {
            CLogger::instance().log((std::string("Error, could not load ") + library + ".").c_str(),
                                    LogError);
            return false;
        }
        auto create = reinterpret_cast<Create>(GetProcAddress(m_library, maker));
        if (!create) {
            CLogger::instance().log(
                (std::string("Error, could not get proc adress of ") + maker + ".").c_str(),
                LogError);
            return false;
        }
        releaseObject(m_d3d);
        m_d3d = create(sdkVersion);
        if (!m_d3d) {
            CLogger::instance().log("Error initializing D3D.", LogError);
            return false;
        }
        return true;
    }
    // The depth-stencil format of the present parameters' back buffer; false when there is none.
    bool chooseDepthStencil() {
        const D3DFORMAT adapterFormat = m_present.BackBufferFormat;
        const D3DFORMAT depth = chooseDepthFormat(
            m_stencilBuffer,
            [&](D3DFORMAT f) {
                return SUCCEEDED(m_d3d->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL,
                                                          adapterFormat, D3DUSAGE_DEPTHSTENCIL,
                                                          D3DRTYPE_SURFACE, f));
            },
            [&](D3DFORMAT f) {
                return SUCCEEDED(m_d3d->CheckDepthStencilMatch(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL,
                                                               adapterFormat,
                                                               m_present.BackBufferFormat, f));
            });
        if (depth == D3DFMT_UNKNOWN) return false;
        m_present.AutoDepthStencilFormat = depth;
        return true;
    }
    // The made device's capabilities; the stencil buffer is given up when the device cannot
    // count in it.
    void readCaps() {
        m_device->GetDeviceCaps(&m_caps);
        const DWORD stencilNeeds =
            D3DSTENCILCAPS_DECRSAT | D3DSTENCILCAPS_INCRSAT | D3DSTENCILCAPS_KEEP;
        if (m_stencilBuffer && (m_caps.StencilCaps & stencilNeeds) != stencilNeeds) {
            CLogger::instance().log(
                "Device not able to use stencil buffer, disabling stencil buffer.", LogWarning);
            m_stencilBuffer = false;
        }
    }
    // What the device offers the engine: the exposed data, the material renderers, the texture
    // units and the clip planes.
    void setUpServices() {
        m_exposedData.Words[kExposedDirect3D] = m_d3d;
        m_exposedData.Words[kExposedDevice] = m_device;
        m_exposedData.Words[kExposedWindow] = m_window;
        m_materialState.requestReset();
        createFixedMaterialRenderers<Traits>(&self());
        m_textureUnits = std::min<u32>(m_caps.MaxSimultaneousTextures, MATERIAL_MAX_TEXTURES);
        m_clipPlaneCount = m_caps.MaxUserClipPlanes;
        m_clipPlanes.assign(m_clipPlaneCount, std::array<f32, 4>{0.0f, 0.0f, 0.0f, 0.0f});
    }

    // The end of a frame: the scene ended (false, logged, when the device refuses), then the
    // present of the frame's window and source rectangle, whose result is given.
    bool endDeviceScene() {
        if (!m_device) return false;
        if (FAILED(m_device->EndScene())) {
            CLogger::instance().log(Traits::kEndFailure, LogWarning);
            return false;
        }
        return true;
    }
    HRESULT presentScene() {
        keepPresentedFrame();
        RECT source{};
        if (m_presentSourceRect)
            source = RECT{
                m_presentSourceRect->UpperLeftCorner.X, m_presentSourceRect->UpperLeftCorner.Y,
                m_presentSourceRect->LowerRightCorner.X, m_presentSourceRect->LowerRightCorner.Y};
        return m_device->Present(m_presentSourceRect ? &source : nullptr, nullptr, m_presentWindow,
                                 nullptr);
    }

    // Material application, shared by 2D and 3D mode.
    bool applyMaterial(bool unsetPrevious) { return Modes::applyMaterial(self(), unsetPrevious); }
    void enterFixed2DMode() { Modes::enterFixed2DMode(self()); }
    void setFixed2DStates(bool alpha, bool texture, bool alphaChannel) {
        Modes::setFixed2DStates(self(), alpha, texture, alphaChannel);
    }
    void setStencilFillStates(bool alpha) { Modes::setStencilFillStates(self(), alpha); }
    void setShadowVolumeStates(bool zFail) { Modes::setShadowVolumeStates(self(), zFail); }
    // Unbinds stage 0 when something is bound there (2D primitives draw untextured).
    void unbindStage0() { Modes::unbindStage0(self()); }
    void sendStoredTransforms() { Modes::sendStoredTransforms(self()); }
    void sendLightsAndClipPlanes() { Modes::sendLightsAndClipPlanes(self()); }
    void drawImageQuad(const void* corners) { Drawing::drawImageQuad(self(), corners); }
    // Releases and makes again what lives in the default pool around a reset.
    void releaseDefaultPoolResources() { Frames::releaseDefaultPoolResources(self()); }
    void restoreDefaultPoolResources() { Frames::restoreDefaultPoolResources(self()); }

    ERenderMode m_renderMode = RenderModeNone;
    typename Traits::PresentParameters m_present{};
    CMaterialState m_materialState;
    bool m_stencilBuffer;
    CRefPtr<ITexture> m_currentTextures[MATERIAL_MAX_TEXTURES];
    HMODULE m_library = nullptr;
    typename Traits::Direct3D* m_d3d = nullptr;
    Device* m_device = nullptr;
    Surface* m_previousRenderTarget = nullptr;
    dimension2di m_renderTargetSize{0, 0};
    void* m_presentWindow = nullptr;
    const recti* m_presentSourceRect = nullptr;
    // While screen shots have users: a copy of the frame presented last, in a surface of main
    // memory kept from frame to frame (the device's front buffer is not read back where it
    // draws straight into the window).
    Surface* m_presentedFrame = nullptr;
    bool m_presentedFrameCurrent = false;
    void keepPresentedFrame();
    typename Traits::Caps m_caps{};
    u32 m_lastVertexType = 0xFFFFFFFFu;
    u32 m_textureUnits = 0;
    u32 m_clipPlaneCount = 0;
    f32 m_largestLightRange;
    s32 m_lastLight = -1;
    bool m_deviceLost = false;
    SColorf m_ambientLight{0.0f, 0.0f, 0.0f, 0.0f};
    bool m_transformChanged = true;
    matrix4 m_sphereMap;
    void* m_window = nullptr;
    // What a reset makes the device forget: the lights set (and whether each is on), the clip
    // planes given and the enabled ones.
    std::vector<bool> m_lightOn;
    std::vector<std::array<f32, 4>> m_clipPlanes;
    DWORD m_clipPlanesEnabled = 0;
    std::vector<Texture*> m_renderTargets;
    std::vector<u8> m_vertexBuffer;
};

template <class Traits>
bool TDriverBase<Traits>::setRenderTarget(ITexture* texture, bool clearBackBuffer,
                                          bool clearZBuffer, SColor color) {
    if (!m_device) return false;
    bool result = true;
    if (texture) {
        if (texture->getDriverType() != Traits::kDriverType) {
            CLogger::instance().log("Fatal Error: Tried to set a texture not owned by this driver.",
                                    LogError);
            return false;
        }
        if (!texture->isRenderTarget()) {
            CLogger::instance().log(
                "Fatal Error: Tried to set a non render target texture as render target.",
                LogError);
            return false;
        }
        const dimension2di& size = texture->getSize();
        const dimension2di& largest = self().largestRenderTarget();
        if (size.Width > largest.Width || size.Height > largest.Height) {
            CLogger::instance().log(
                "Error: Tried to set a render target texture which is bigger than the screen.",
                LogError);
            return false;
        }
        if (!m_previousRenderTarget &&
            (FAILED(Traits::getRenderTarget(m_device, &m_previousRenderTarget)) ||
             !m_previousRenderTarget)) {
            m_previousRenderTarget = nullptr;
            CLogger::instance().log("Could not get previous render target.", LogError);
            return false;
        }
        auto* target = static_cast<Texture*>(texture);
        if (FAILED(Traits::setRenderTarget(m_device,
                                           [&] { return target->getRenderTargetSurface(); }))) {
            CLogger::instance().log("Error: Could not set render target.", LogError);
            if (Traits::kFailedTargetEndsSwitch) return false;
            result = false;
        } else {
            // Only a target that was set gives its size (and its projection) to drawing.
            m_renderTargetSize = size;
        }
    } else if (m_previousRenderTarget) {
        if (FAILED(Traits::setRenderTarget(m_device, [&] { return m_previousRenderTarget; }))) {
            CLogger::instance().log("Error: Could not set back to previous render target.",
                                    LogError);
            result = false;
        }
        m_renderTargetSize = dimension2di(0, 0);
        m_previousRenderTarget->Release();
        m_previousRenderTarget = nullptr;
    }
    // The 2D projection follows the target's size.
    m_transformChanged = true;

    DWORD flags = 0;
    if (clearBackBuffer) flags |= D3DCLEAR_TARGET;
    if (clearZBuffer) flags |= D3DCLEAR_ZBUFFER;
    if (flags) m_device->Clear(0, nullptr, flags, color.color, 1.0f, 0);
    return result;
}

template <class Traits>
bool TDriverBase<Traits>::setTexture(u32 stage, ITexture* texture) {
    if (stage >= MATERIAL_MAX_TEXTURES) return false;
    if (m_currentTextures[stage].get() == texture) return true;
    if (texture && texture->getDriverType() != Traits::kDriverType) {
        CLogger::instance().log("Fatal Error: Tried to set a texture not owned by this driver.",
                                LogError);
        return false;
    }
    // Held while bound: a texture freed and another made at its address is never taken for the
    // one the stage binds.
    m_currentTextures[stage].assign(texture);
    if (!m_device) return true;
    if (!texture) {
        m_device->SetTexture(stage, nullptr);
        m_device->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    } else {
        m_device->SetTexture(stage, static_cast<Texture*>(texture)->getD3DTexture());
    }
    return true;
}

template <class Traits>
void TDriverBase<Traits>::draw2DImageStretched(ITexture* texture, const recti& destRect,
                                               const recti& sourceRect, const recti* clipRect,
                                               const SColor* colors, bool useAlphaChannel) {
    if (!texture || !m_device) return;
    // With the scissor test an inverted clip rectangle leaves nothing to draw (the test would
    // refuse it and let the whole image through); without it the image is drawn whole.
    if (Traits::kScissorTest && clipRect && !clipRect->isValid()) return;
    SFVFStandardVertex corners[4];
    bool alpha = false;
    stretchedImageQuad(destRect, sourceRect, getCurrentRenderTargetSize(),
                       texture->getOriginalSize(), colors, corners, alpha);
    setFixed2DStates(alpha, true, useAlphaChannel);
    static_cast<void>(setTexture(0, texture));
    if constexpr (Traits::kScissorTest) {
        if (clipRect) {
            const RECT scissor{clipRect->UpperLeftCorner.X, clipRect->UpperLeftCorner.Y,
                               clipRect->LowerRightCorner.X, clipRect->LowerRightCorner.Y};
            m_device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
            m_device->SetScissorRect(&scissor);
        }
        drawImageQuad(corners);
        if (clipRect) m_device->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
    } else {
        drawImageQuad(corners);
    }
}

template <class Traits>
void TDriverBase<Traits>::keepPresentedFrame() {
    m_presentedFrameCurrent = false;
    if (getScreenShotUserCount() == 0) {
        releaseObject(m_presentedFrame);
        return;
    }
    Surface* target = nullptr;
    if (FAILED(Traits::getRenderTarget(m_device, &target)) || !target) return;
    SurfaceDesc desc{};
    bool read = SUCCEEDED(target->GetDesc(&desc)) &&
                (desc.Format == D3DFMT_X8R8G8B8 || desc.Format == D3DFMT_A8R8G8B8) &&
                desc.Width == static_cast<UINT>(m_screenSize.Width) &&
                desc.Height == static_cast<UINT>(m_screenSize.Height);
    if (read && m_presentedFrame) {
        SurfaceDesc kept{};
        if (FAILED(m_presentedFrame->GetDesc(&kept)) || kept.Format != desc.Format ||
            kept.Width != desc.Width || kept.Height != desc.Height)
            releaseObject(m_presentedFrame);
    }
    if (read && !m_presentedFrame)
        read = SUCCEEDED(Traits::createReadBackSurface(m_device, desc, &m_presentedFrame)) &&
               m_presentedFrame;
    m_presentedFrameCurrent =
        read && SUCCEEDED(Traits::readRenderTarget(m_device, target, m_presentedFrame));
    target->Release();
}

template <class Traits>
CImage* TDriverBase<Traits>::createScreenShot() {
    if (!m_device) return nullptr;
    D3DLOCKED_RECT kept{};
    if (m_presentedFrameCurrent && m_presentedFrame &&
        SUCCEEDED(m_presentedFrame->LockRect(&kept, nullptr, D3DLOCK_READONLY))) {
        auto* image = new CImage(CCreationContext(), ECF_A8R8G8B8, m_screenSize);
        copyScreenRows(static_cast<const u8*>(kept.pBits), static_cast<u32>(kept.Pitch),
                       static_cast<u8*>(image->lock()), image->getPitch(),
                       static_cast<u32>(m_screenSize.Width),
                       static_cast<u32>(m_screenSize.Height), true);
        image->unlock();
        m_presentedFrame->UnlockRect();
        return image;
    }
    D3DDISPLAYMODE mode{};
    if (FAILED(Traits::getDisplayMode(m_device, &mode))) return nullptr;
    Surface* surface = nullptr;
    if (FAILED(Traits::createScreenSurface(m_device, mode.Width, mode.Height, &surface)) ||
        !surface)
        return nullptr;
    if (FAILED(Traits::readFrontBuffer(m_device, surface))) {
        surface->Release();
        return nullptr;
    }
    POINT corner{0, 0};
    ClientToScreen(m_window, &corner);
    const RECT area{corner.x, corner.y, corner.x + m_screenSize.Width,
                    corner.y + m_screenSize.Height};
    D3DLOCKED_RECT locked{};
    if (FAILED(surface->LockRect(&locked, &area, D3DLOCK_READONLY))) {
        surface->Release();
        return nullptr;
    }
    auto* image = new CImage(CCreationContext(), ECF_A8R8G8B8, m_screenSize);
    const auto* first = static_cast<const u8*>(locked.pBits);
    const bool fillAlpha = mode.Format == D3DFMT_X8R8G8B8 && first[3] != 255;
    copyScreenRows(first, static_cast<u32>(locked.Pitch), static_cast<u8*>(image->lock()),
                   image->getPitch(), static_cast<u32>(m_screenSize.Width),
                   static_cast<u32>(m_screenSize.Height), fillAlpha);
    image->unlock();
    surface->UnlockRect();
    surface->Release();
    return image;
}

// A new driver of the face, initialised, holding one reference; none (the driver released) when
// initialisation fails.
template <class Driver>
IVideoDriver* createInitialisedDriver(const SDeviceParameters& parameters, CFileSystem* fileSystem,
                                      CTimer* timer) {
    auto* driver = new Driver(parameters, fileSystem, timer);
    if (!driver->initialiseDevice(parameters)) {
        driver->drop();
        return nullptr;
    }
    return driver;
}

}  // namespace oskel::d3dcommon
