/*
 * Puts a Direct3D-style adapter and device on an OpenGL context drawn into a window, or, in
 * recording mode, on plain memory with no window or OpenGL at all. The adapter answers format,
 * multisample and caps queries from fixed base caps, the limits remembered from the last device's
 * OpenGL context, and control's adjustments. create() builds a device through initialise(), which
 * must run in order: check the setup, enter full screen, make the context and its objects, build
 * caps, make the swap chain, then apply default states. The last release() frees what the device
 * holds, but the object is deleted only once removeChild() has seen its last resource go.
 * Presenting either swaps a window the back buffer was drawn into directly, or blits the back
 * buffer through a front texture that getFrontBufferData reads back.
 */
#include <algorithm>
#include <cstring>

#include "engine/core/CLogger.h"
#include "engine/core/PixelRows.h"
#include "engine/platform/Window.h"
#include "engine/platform/d3d/D3DCore.h"

namespace oskel::d3d {

namespace {

// The display mode a full-screen device set, while it holds it.
bool g_modeSet = false;
// Shared by every adapter and device: only a device whose full screen changed the mode sets it,
// only that device's leaveDisplayMode clears it, and displayMode() reports it in place of the
// desktop while it is set.
D3DDISPLAYMODE g_setMode{};

// Turns the platform's desktop mode into a display mode: negative sizes clamp to 0, the refresh
// rate is always 60, and any depth other than 16 bits reports X8R8G8B8, so a 1920x1080 24-bit
// desktop gives 1920x1080 X8R8G8B8 at 60.
D3DDISPLAYMODE desktopMode() {
    const platform::SVideoMode mode = platform::getDesktopMode();
    D3DDISPLAYMODE m{};
    m.Width = static_cast<UINT>(std::max(0, mode.width));
    m.Height = static_cast<UINT>(std::max(0, mode.height));
    m.RefreshRate = 60;
    m.Format = mode.bits == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
    return m;
}

// What every device reports before the OpenGL context's limits are known, and in recording
// mode.
D3DCAPS_COMMON baseCaps() {
    // Starts zeroed, so every field not set below claims no capability.
    D3DCAPS_COMMON c{};
    c.DeviceType = D3DDEVTYPE_HAL;
    c.AdapterOrdinal = 0;
    c.Caps = 0;
    c.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_DRAWPRIMITIVES2;
    c.PrimitiveMiscCaps = D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_CULLNONE |
                          D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW | D3DPMISCCAPS_BLENDOP;
    c.RasterCaps = D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_FOGVERTEX | D3DPRASTERCAPS_FOGTABLE |
                   D3DPRASTERCAPS_MIPMAPLODBIAS | D3DPRASTERCAPS_SCISSORTEST;
    c.ZCmpCaps = 0xFF;
    c.AlphaCmpCaps = 0xFF;
    c.SrcBlendCaps = 0x7FF;
    c.DestBlendCaps = 0x7FF;
    c.ShadeCaps =
        D3DPSHADECAPS_COLORGOURAUDRGB | D3DPSHADECAPS_SPECULARGOURAUDRGB | D3DPSHADECAPS_FOGGOURAUD;
    c.TextureCaps = D3DPTEXTURECAPS_MIPMAP | D3DPTEXTURECAPS_ALPHA;
    c.TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
                          D3DPTFILTERCAPS_MIPFPOINT | D3DPTFILTERCAPS_MIPFLINEAR |
                          D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
    c.TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR |
                           D3DPTADDRESSCAPS_CLAMP | D3DPTADDRESSCAPS_BORDER;
    c.StencilCaps = D3DSTENCILCAPS_KEEP | D3DSTENCILCAPS_ZERO | D3DSTENCILCAPS_REPLACE |
                    D3DSTENCILCAPS_INCRSAT | D3DSTENCILCAPS_DECRSAT | D3DSTENCILCAPS_INVERT |
                    D3DSTENCILCAPS_INCR | D3DSTENCILCAPS_DECR;
    c.VertexProcessingCaps = D3DVTXPCAPS_TEXGEN | D3DVTXPCAPS_MATERIALSOURCE7 |
                             D3DVTXPCAPS_DIRECTIONALLIGHTS | D3DVTXPCAPS_POSITIONALLIGHTS |
                             D3DVTXPCAPS_LOCALVIEWER;
    // Anisotropy is claimed here; buildCaps withdraws it for a real context and claims it again
    // only when OpenGL reports a maximum of at least 1.
    c.MaxTextureWidth = 4096;
    c.MaxTextureHeight = 4096;
    c.MaxAnisotropy = 16;
    c.TextureFilterCaps |= D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MAGFANISOTROPIC;
    c.RasterCaps |= D3DPRASTERCAPS_ANISOTROPY;
    c.MaxTextureBlendStages = 8;
    c.MaxSimultaneousTextures = 8;
    c.MaxActiveLights = 8;
    c.MaxUserClipPlanes = 6;
    // As the OpenGL driver.
    c.MaxPrimitiveCount = 65535;
    c.MaxVertexIndex = 0xFFFFFF;
    // One stream, no shaders and one render target: setRenderTarget refuses any index at or above
    // NumSimultaneousRTs.
    c.MaxStreams = 1;
    c.MaxPointSize = 64.0f;
    c.VertexShaderVersion = 0;
    c.MaxVertexShaderConst = 0;
    c.PixelShaderVersion = 0;
    c.NumSimultaneousRTs = 1;
    return c;
}

// Clears the lowest set bit on each pass, so it loops once per set bit: 0b1010 becomes 0b1000,
// then 0, giving 2. initialise uses it to require exactly one vertex-processing flag.
uint32_t countBits(DWORD v) {
    uint32_t n = 0;
    for (; v; v &= v - 1) ++n;
    return n;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The adapter

CCoreAdapter::CCoreAdapter() = default;

CCoreAdapter::~CCoreAdapter() {
    // Stops video only when displayMode() started it.
    if (m_videoStarted) platform::stopVideo();
}

uint32_t CCoreAdapter::addRef() { return ++m_refs; }

uint32_t CCoreAdapter::release() {
    // A release with no references left returns 0 and deletes nothing; the last real release
    // deletes the adapter, which each device keeps alive by its own reference from construction to
    // destruction.
    if (m_refs == 0) return 0;
    const uint32_t left = --m_refs;
    if (left == 0) delete this;
    return left;
}

// Precedence: recording mode's fixed mode, then a mode a full-screen device set, then the desktop.
// Video is started on the first query that needs it; when it fails, an all-zero mode comes back
// and the next call tries again, since m_videoStarted stays false.
D3DDISPLAYMODE CCoreAdapter::displayMode() const {
    if (control::recordingMode()) return control::recordingDisplayMode();
    if (g_modeSet) return g_setMode;
    if (!m_videoStarted) {
        // The display is asked for through the window system, which starts on first use.
        auto* self = const_cast<CCoreAdapter*>(this);
        self->m_videoStarted = platform::startVideo();
        if (!m_videoStarted) return D3DDISPLAYMODE{};
    }
    return desktopMode();
}

// Only the HAL device type, the three listed adapter formats, and surfaces or textures pass;
// control may refuse a format outright, and then depth-stencil usage needs a depth format while
// any other usage needs a colour format.
HRESULT CCoreAdapter::checkDeviceFormat(D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                        D3DRESOURCETYPE resourceType, D3DFORMAT format) const {
    if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    if (adapterFormat != D3DFMT_X8R8G8B8 && adapterFormat != D3DFMT_R5G6B5 &&
        adapterFormat != D3DFMT_X1R5G5B5)
        return D3DERR_NOTAVAILABLE;
    if (resourceType != D3DRTYPE_SURFACE && resourceType != D3DRTYPE_TEXTURE)
        return D3DERR_NOTAVAILABLE;
    if (control::formatRefused(format)) return D3DERR_NOTAVAILABLE;
    if (usage & D3DUSAGE_DEPTHSTENCIL) return isDepthFormat(format) ? D3D_OK : D3DERR_NOTAVAILABLE;
    return isColorFormat(format) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

// Quality levels are zeroed before any early return, so a failing call leaves 0. A sample count of
// 0 passes with one level; 1 or more than 16 is invalid; 2 to 16 must not exceed the maximum
// lastGLCaps gives (4 if it leaves it), or 16 in recording mode. Asking for 8 with a maximum of 4
// gives NOTAVAILABLE.
HRESULT CCoreAdapter::checkMultiSample(D3DDEVTYPE type, D3DFORMAT format, uint32_t samples,
                                       DWORD* qualityLevels) const {
    if (qualityLevels) *qualityLevels = 0;
    if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    if (!isColorFormat(format) && !isDepthFormat(format)) return D3DERR_NOTAVAILABLE;
    if (samples == 1 || samples > 16) return D3DERR_INVALIDCALL;
    if (samples >= 2) {
        D3DCAPS_COMMON caps;
        uint32_t maxSamples = 4;
        control::lastGLCaps(caps, maxSamples);
        if (control::recordingMode()) maxSamples = 16;
        if (samples > maxSamples || control::multiSampleRefused(samples))
            return D3DERR_NOTAVAILABLE;
    }
    if (qualityLevels) *qualityLevels = 1;
    return D3D_OK;
}

// The adapter format must suit a back buffer, the target a colour format and the other a depth
// format, and control may refuse either format or the pairing.
HRESULT CCoreAdapter::checkDepthStencilMatch(D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                             D3DFORMAT renderTarget, D3DFORMAT depthStencil) const {
    if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    if (!isBackBufferFormat(adapterFormat)) return D3DERR_NOTAVAILABLE;
    if (!isColorFormat(renderTarget) || !isDepthFormat(depthStencil)) return D3DERR_NOTAVAILABLE;
    if (control::formatRefused(depthStencil) || control::formatRefused(renderTarget))
        return D3DERR_NOTAVAILABLE;
    if (control::depthStencilMatchRefused(depthStencil)) return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

// Outside recording mode the base caps are overwritten with those the last device's context
// remembered, then control adjusts the result, as a device's own buildCaps does.
D3DCAPS_COMMON CCoreAdapter::caps() const {
    D3DCAPS_COMMON c = baseCaps();
    uint32_t maxSamples = 0;
    if (!control::recordingMode()) control::lastGLCaps(c, maxSamples);
    control::adjustCaps(c);
    return c;
}

DWORD CCoreAdapter::vendorId() const { return control::vendorId(); }

// ---------------------------------------------------------------------------------------------
// Creation and release

CCoreDevice::CCoreDevice(CCoreAdapter* adapter, bool recording)
    : m_adapter(adapter), m_recording(recording) {
    // The device holds one adapter reference for its whole life; the destructor releases it last.
    m_adapter->addRef();
    control::deviceCreated(this);
}

// Tells control first, then frees the device's own framebuffers, samplers and textures with the
// context current, destroys the context, leaves any full screen, and lets the adapter go only
// after that, since leaving reads no adapter state.
CCoreDevice::~CCoreDevice() {
    control::deviceDestroyed(this);
    if (!m_recording && m_context.exists()) {
        // Without its window the context is gone with everything in it.
        if (makeCurrent()) {
            // The default framebuffer is bound before the device's framebuffers are deleted.
            m_gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
            GLuint fbos[] = {m_drawFbo, m_readFbo, m_resolveFbo, m_frontFbo};
            for (GLuint fbo : fbos)
                if (fbo) m_gl.DeleteFramebuffers(1, &fbo);
            for (GLuint sampler : m_samplers)
                if (sampler) m_gl.DeleteSamplers(1, &sampler);
            if (m_frontTexture) glDeleteTextures(1, &m_frontTexture);
            if (m_whiteTexture) glDeleteTextures(1, &m_whiteTexture);
            m_context.releaseCurrent();
        }
        m_context.destroy();
    }
    leaveDisplayMode();
    m_adapter->release();
}

// The out pointer is cleared first, so any failure leaves nullptr. A device whose initialise fails
// has its count forced to 0 and goes through onReleased, which frees what was made so far and
// deletes the device once no child is counted.
HRESULT CCoreDevice::create(CCoreAdapter* adapter, D3DDEVTYPE type, HWND focusWindow,
                            DWORD behavior, SPresentSetup& setup, CCoreDevice** device) {
    if (!device) return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    auto* d = new CCoreDevice(adapter, control::recordingMode());
    const HRESULT result = d->initialise(focusWindow, behavior, setup);
    if (FAILED(result)) {
        d->m_refs = 0;
        d->onReleased();
        return result;
    }
    *device = d;
    return D3D_OK;
}

uint32_t CCoreDevice::addRef() { return ++m_refs; }

// Like the adapter's release, but the last release runs onReleased rather than deleting outright,
// since resources made on the device may still need it.
uint32_t CCoreDevice::release() {
    if (m_refs == 0) return 0;
    const uint32_t left = --m_refs;
    if (left == 0) onReleased();
    return left;
}

// Called as each resource made on the device goes: the count never drops below zero, and a device
// already released is deleted with its last child.
void CCoreDevice::removeChild() {
    if (m_children > 0) --m_children;
    if (m_released && m_children == 0) delete this;
}

// Each stage slot is cleared before its texture is unheld, so the array never names a texture
// after letting it go.
void CCoreDevice::onReleased() {
    // What the device holds goes; the device itself stays until the last resource made on it.
    for (CCoreTexture*& texture : m_textures) {
        CCoreTexture* t = texture;
        texture = nullptr;
        if (t) t->unhold();
    }
    releaseSwapChain();
    leaveDisplayMode();
    m_released = true;
    if (m_children == 0) delete this;
}

D3DDISPLAYMODE CCoreDevice::displayMode() const { return m_adapter->displayMode(); }

// The order matters: the setup is checked before the display changes, the context exists before
// any OpenGL call, m_limits is read before buildCaps uses it, and the swap chain's framebuffer
// check needs the framebuffers made here. A failure partway leaves what was made for onReleased
// and the destructor to free.
HRESULT CCoreDevice::initialise(HWND focusWindow, DWORD behavior, SPresentSetup& setup) {
    // Exactly one of software, hardware or mixed processing must be asked for: hardware together
    // with mixed counts 2 bits and fails as an invalid call.
    const DWORD processing =
        behavior & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                    D3DCREATE_MIXED_VERTEXPROCESSING);
    if (countBits(processing) != 1) return D3DERR_INVALIDCALL;
    if (control::vertexProcessingRefused(processing)) return D3DERR_NOTAVAILABLE;
    m_behavior = behavior;

    // The focus window stands in when the setup names none, and the choice is written back into
    // the caller's setup.
    if (!setup.window) setup.window = focusWindow;
    m_windowHandle = setup.window;
    m_window = platform::CWindow::fromHandle(m_windowHandle);
    // Only a recording device may go without a live window.
    if (!m_recording && (!m_window || !m_window->exists())) {
        CLogger::instance().log("Direct3D device: no window to draw in.", LogError);
        return D3DERR_INVALIDCALL;
    }
    HRESULT result = validateSetup(setup);
    if (FAILED(result)) return result;

    if (!m_recording) {
        result = enterDisplayMode(setup);
        if (FAILED(result)) return result;
        const platform::CGLContext::EResult made = m_context.createOnWindow(*m_window);
        if (made != platform::CGLContext::Created) {
            CLogger::instance().logHint("Direct3D device: no OpenGL context on the window",
                                        m_context.error().c_str(), LogError);
            return D3DERR_NOTAVAILABLE;
        }
        std::string missing;
        if (!m_gl.load(missing)) {
            CLogger::instance().logHint("Direct3D device: OpenGL lacks", missing.c_str(), LogError);
            return D3DERR_NOTAVAILABLE;
        }
        // The limits read here bound the caps buildCaps makes and the sample count createSwapChain
        // uses.
        m_limits.read();
        platform::keepFreedHeapForSoftwareRasteriser(
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        if (!m_limits.textureEnvCombine) {
            CLogger::instance().log("Direct3D device: OpenGL lacks texture combiners.", LogError);
            return D3DERR_NOTAVAILABLE;
        }

        // Draw, read, resolve and front framebuffers, and one sampler per stage, each sampler
        // bound to its own unit below.
        m_gl.GenFramebuffers(1, &m_drawFbo);
        m_gl.GenFramebuffers(1, &m_readFbo);
        m_gl.GenFramebuffers(1, &m_resolveFbo);
        m_gl.GenFramebuffers(1, &m_frontFbo);
        m_gl.GenSamplers(static_cast<GLsizei>(MaxStages), m_samplers);
        // A 1x1 opaque white texture kept for the device's life and freed in the destructor.
        glGenTextures(1, &m_whiteTexture);
        glBindTexture(GL_TEXTURE_2D, m_whiteTexture);
        const GLubyte white[4] = {255, 255, 255, 255};
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        // Called after each direct glBindTexture in this file, since the unit's binding no longer
        // matches what the device last set.
        forgetTextureBinding();

        // Fixed parts of the mapping: Direct3D's clockwise triangles are OpenGL's
        // counter-clockwise ones once y is flipped into the surfaces' top-down rows; flat
        // shading takes the first vertex; point sprites count v from the top.
        glFrontFace(GL_CCW);
        // These entry points may be missing, so each is called only when it was loaded.
        if (m_gl.ProvokingVertex) m_gl.ProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
        if (m_gl.PointParameteri) m_gl.PointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
        glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
        // Tight packing both ways, so every read and upload uses exact row lengths with no padding
        // to 4 bytes.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (uint32_t unit = 0; unit < MaxStages; ++unit) m_gl.BindSampler(unit, m_samplers[unit]);
    }

    // Runs in recording mode too, where the base caps and control's adjustments alone decide.
    buildCaps();
    result = createSwapChain(setup);
    if (FAILED(result)) return result;
    startFromDefaults(setup);
    return D3D_OK;
}

// An immediate interval turns the swap interval off and any other accepted interval gives 1. The
// setup is stored last, and reset compares the next setup against it to decide on a display
// change.
void CCoreDevice::startFromDefaults(const SPresentSetup& setup) {
    setDefaultStates();
    applyAllStates();
    if (!m_recording)
        m_context.setSwapInterval(setup.interval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    m_setup = setup;
}

void CCoreDevice::buildCaps() {
    m_caps = baseCaps();
    if (!m_recording) {
        m_caps.MaxTextureWidth = m_caps.MaxTextureHeight =
            static_cast<DWORD>(m_limits.maxTextureSize);
        const DWORD units = static_cast<DWORD>(std::min<int>(m_limits.textureUnits, MaxStages));
        m_caps.MaxSimultaneousTextures = units;
        m_caps.MaxTextureBlendStages = units;
        m_caps.MaxActiveLights = static_cast<DWORD>(std::min<int>(m_limits.lights, MaxLights));
        m_caps.MaxUserClipPlanes =
            static_cast<DWORD>(std::min<int>(m_limits.clipPlanes, MaxClipPlanes));
        m_caps.MaxPointSize = m_limits.maxPointSize;
        m_caps.TextureFilterCaps &=
            ~(D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MAGFANISOTROPIC);
        m_caps.RasterCaps &= ~D3DPRASTERCAPS_ANISOTROPY;
        m_caps.MaxAnisotropy = 1;
        if (m_limits.maxAnisotropy >= 1.0f) {
            m_caps.TextureFilterCaps |=
                D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MAGFANISOTROPIC;
            m_caps.RasterCaps |= D3DPRASTERCAPS_ANISOTROPY;
            m_caps.MaxAnisotropy = static_cast<DWORD>(m_limits.maxAnisotropy);
        }
        control::rememberGLCaps(m_caps, static_cast<uint32_t>(std::max(0, m_limits.maxSamples)));
    }
    control::adjustCaps(m_caps);
    // The layer's own limits bound what the caps may claim.
    m_caps.MaxSimultaneousTextures = std::min<DWORD>(m_caps.MaxSimultaneousTextures, MaxStages);
    m_caps.MaxActiveLights = std::min<DWORD>(m_caps.MaxActiveLights, MaxLights);
    m_caps.MaxUserClipPlanes = std::min<DWORD>(m_caps.MaxUserClipPlanes, MaxClipPlanes);
}

// Fills in what a windowed setup may leave out and refuses the rest. A zero width or height takes
// the window's client size, or the display mode's without a window, at least 1: 0x0 on an 800x600
// client gives 800x600. Full screen needs an explicit size and format. A back buffer count of 0
// becomes 1; more than 3 is invalid.
HRESULT CCoreDevice::validateSetup(SPresentSetup& setup) const {
    if (setup.windowed) {
        if (setup.width == 0 || setup.height == 0) {
            int32_t w = 0, h = 0;
            platform::CWindow* window = platform::CWindow::fromHandle(setup.window);
            if (window && window->exists()) {
                window->getClientSize(w, h);
            } else {
                const D3DDISPLAYMODE mode = displayMode();
                w = static_cast<int32_t>(mode.Width);
                h = static_cast<int32_t>(mode.Height);
            }
            if (setup.width == 0) setup.width = static_cast<uint32_t>(std::max(1, w));
            if (setup.height == 0) setup.height = static_cast<uint32_t>(std::max(1, h));
        }
        if (setup.backBufferFormat == D3DFMT_UNKNOWN) setup.backBufferFormat = displayMode().Format;
    } else if (setup.width == 0 || setup.height == 0 || setup.backBufferFormat == D3DFMT_UNKNOWN) {
        return D3DERR_INVALIDCALL;
    }
    if (!isBackBufferFormat(setup.backBufferFormat)) return D3DERR_INVALIDCALL;
    if (control::formatRefused(setup.backBufferFormat)) return D3DERR_NOTAVAILABLE;
    if (setup.backBufferCount == 0) setup.backBufferCount = 1;
    if (setup.backBufferCount > 3) return D3DERR_INVALIDCALL;
    if (setup.swapEffect != D3DSWAPEFFECT_DISCARD && setup.swapEffect != D3DSWAPEFFECT_FLIP &&
        setup.swapEffect != D3DSWAPEFFECT_COPY)
        return D3DERR_INVALIDCALL;
    // checkMultiSample reports a single quality level, so only quality 0 passes, and only with the
    // discard swap effect.
    if (setup.samples != 0) {
        DWORD levels = 0;
        const HRESULT r = m_adapter->checkMultiSample(D3DDEVTYPE_HAL, setup.backBufferFormat,
                                                      setup.samples, &levels);
        if (FAILED(r)) return r;
        if (setup.swapEffect != D3DSWAPEFFECT_DISCARD || setup.sampleQuality >= levels)
            return D3DERR_INVALIDCALL;
    }
    // A depth format control refuses reads as not available, not as an invalid call.
    if (setup.autoDepthStencil) {
        if (!isDepthFormat(setup.depthStencilFormat) ||
            control::formatRefused(setup.depthStencilFormat))
            return D3DERR_NOTAVAILABLE;
    }
    if (setup.interval != D3DPRESENT_INTERVAL_DEFAULT &&
        setup.interval != D3DPRESENT_INTERVAL_ONE &&
        setup.interval != D3DPRESENT_INTERVAL_IMMEDIATE)
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

// A windowed setup just leaves any full screen the device holds. Full screen asks for 16 bits for
// the 16-bit formats and 32 otherwise, and changes the mode only when the size differs from the
// desktop's: 1024x768 R5G6B5 on a 1920x1080 desktop changes to 1024x768 at 16 bits and records it
// as R5G6B5 at 60 for displayMode().
HRESULT CCoreDevice::enterDisplayMode(const SPresentSetup& setup) {
    if (m_recording || !m_window) return D3D_OK;
    if (setup.windowed) {
        leaveDisplayMode();
        return D3D_OK;
    }
    // Full screen at the back buffer's size: the desktop as it is when the sizes match, a mode
    // change otherwise.
    const D3DDISPLAYMODE desktop = desktopMode();
    const bool desktopSize = setup.width == desktop.Width && setup.height == desktop.Height;
    const int32_t bits = setup.backBufferFormat == D3DFMT_R5G6B5 ||
                                 setup.backBufferFormat == D3DFMT_X1R5G5B5 ||
                                 setup.backBufferFormat == D3DFMT_A1R5G5B5
                             ? 16
                             : 32;
    // Leaving an earlier full screen first makes the size saved next the windowed client size, not
    // the full-screen one.
    if (m_fullscreen) leaveDisplayMode();
    m_window->getClientSize(m_windowedWidth, m_windowedHeight);
    if (!m_window->setFullscreen(true, desktopSize, static_cast<int32_t>(setup.width),
                                 static_cast<int32_t>(setup.height), bits)) {
        CLogger::instance().logHint("Direct3D device: no full-screen mode",
                                    m_window->error().c_str(), LogWarning);
        return D3DERR_NOTAVAILABLE;
    }
    m_fullscreen = true;
    m_modeChanged = !desktopSize;
    if (m_modeChanged) {
        g_modeSet = true;
        g_setMode = D3DDISPLAYMODE{setup.width, setup.height, 60,
                                   bits == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8};
    }
    return D3D_OK;
}

// Does nothing unless full screen, so the destructor, onReleased and a windowed reset may each
// call it. The window is looked up again from its handle and checked before use.
void CCoreDevice::leaveDisplayMode() {
    if (!m_fullscreen) return;
    platform::CWindow* window = platform::CWindow::fromHandle(m_windowHandle);
    if (window && window->exists()) {
        window->setFullscreen(false, false, 0, 0, 0);
        // The window gets its size back at once, not only when the window system says so.
        if (m_windowedWidth > 0 && m_windowedHeight > 0)
            window->place(m_windowedWidth, m_windowedHeight, false);
    }
    // Only the device that changed the mode clears the shared one.
    if (m_modeChanged) g_modeSet = false;
    m_fullscreen = false;
    m_modeChanged = false;
}

// ---------------------------------------------------------------------------------------------
// The swap chain

HRESULT CCoreDevice::createSwapChain(SPresentSetup& setup) {
    // OpenGL gets the setup's sample count capped at its own maximum, and none in recording mode:
    // 8 asked with a maximum of 4 draws with 4, while the surfaces are still made with the setup's
    // 8.
    const uint32_t glSamples =
        m_recording ? 0
                    : std::min<uint32_t>(setup.samples,
                                         static_cast<uint32_t>(std::max(0, m_limits.maxSamples)));
    m_backBuffer =
        new CCoreSurface(this, nullptr, 0, setup.backBufferFormat, setup.width, setup.height,
                         D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET, setup.samples, true);
    if (setup.autoDepthStencil)
        m_autoDepth =
            new CCoreSurface(this, nullptr, 0, setup.depthStencilFormat, setup.width, setup.height,
                             D3DPOOL_DEFAULT, D3DUSAGE_DEPTHSTENCIL, setup.samples, true);

    // A recording back buffer is plain memory; the automatic depth-stencil gets no storage here.
    if (m_recording) {
        m_backBuffer->allocateMemory();
    } else {
        makeCurrent();
        const SFormatInfo* color = formatInfo(setup.backBufferFormat);
        const GLsizei w = static_cast<GLsizei>(setup.width), h = static_cast<GLsizei>(setup.height);
        // Each call makes a fresh single-level texture of the back buffer's size and format from a
        // zero buffer of bytes x width x height: 640x480 at 4 bytes uploads 1,228,800 bytes.
        auto makeTexture = [&]() {
            // The back buffer and the picture resolved from it start black.
            const std::vector<uint8_t> zero(
                static_cast<size_t>(color->bytes) * setup.width * setup.height, 0);
            GLuint texture = 0;
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(color->internal), w, h, 0,
                         color->glFormat, color->glType, zero.data());
            glBindTexture(GL_TEXTURE_2D, 0);
            forgetTextureBinding();
            return texture;
        };
        // A windowed single-sample back buffer of the window's size is drawn straight into the
        // window, with the window's depth-stencil as its automatic one when that has the bits
        // asked for: nothing to bring to the window on presenting, and no storage of the layer's
        // own. OpenGL then counts the window's rows from the top, as the layer's own frame
        // buffers have them, so that the rasteriser keeps the same pixels of an edge through
        // pixel centres. (A full-screen window may not have its new size yet when the first frame
        // is drawn: its back buffer stays the layer's own.)
        const SFormatInfo* depthInfo = m_autoDepth ? formatInfo(setup.depthStencilFormat) : nullptr;
        int32_t cw = 0, ch = 0;
        if (m_window) m_window->getClientSize(cw, ch);
        // Drawing straight into the window needs clip control, a windowed setup, fewer than 2
        // samples, one back buffer, and a client size equal to the back buffer's.
        bool toWindow = m_limits.clipControl && m_gl.ClipControl && setup.windowed &&
                        glSamples < 2 && setup.backBufferCount == 1 &&
                        static_cast<uint32_t>(cw) == setup.width &&
                        static_cast<uint32_t>(ch) == setup.height;
        // The window's framebuffer must give at least 16 depth bits, and 8 stencil bits when the
        // depth format has stencil; otherwise the back buffer falls back to the layer's own
        // storage.
        if (toWindow && depthInfo) {
            GLint depthBits = 0, stencilBits = 0;
            m_gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
            glGetIntegerv(GL_DEPTH_BITS, &depthBits);
            glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
            toWindow = depthBits >= 16 && (!depthInfo->stencil || stencilBits >= 8);
        }
        if (toWindow) {
            m_backBuffer->setWindowStorage();
            if (m_autoDepth) m_autoDepth->setWindowStorage();
        } else if (glSamples >= 2) {
            GLuint rb = 0;
            m_gl.GenRenderbuffers(1, &rb);
            m_gl.BindRenderbuffer(GL_RENDERBUFFER, rb);
            m_gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(glSamples),
                                                color->internal, w, h);
            m_backBuffer->setGLRenderbuffer(rb, makeTexture());
        } else {
            m_backBuffer->setGLTexture(makeTexture());
        }
        // The automatic depth-stencil of a back buffer of the layer's own gets its storage when
        // a draw first needs it.
        if (m_autoDepth && !toWindow) m_autoDepth->setGLRenderbuffer(0, 0);
        // Leaves no renderbuffer bound, whichever branch ran.
        m_gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    }

    // The swap chain's surfaces start as the current target and depth-stencil, each held once
    // while current; releaseSwapChain, setRenderTarget and setDepthStencil drop those holds.
    m_renderTarget = m_backBuffer;
    m_renderTarget->hold();
    m_depthStencil = m_autoDepth;
    if (m_depthStencil) m_depthStencil->hold();
    m_dirtyFramebuffer = true;
    m_hasFront = false;

    // Checked once here, so a format pairing OpenGL cannot draw fails creation or reset rather
    // than the first draw.
    if (!m_recording) {
        updateFramebuffer();
        const GLenum status = m_gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            CLogger::instance().log(
                "Direct3D device: OpenGL cannot draw into the back buffer's formats.", LogError);
            return D3DERR_NOTAVAILABLE;
        }
    }
    return D3D_OK;
}

// The current target's holds go first, then the back buffer and automatic depth-stencil are
// cleared from the device before each is orphaned, and the framebuffer is marked for rebuilding;
// reset calls this before making the next swap chain.
void CCoreDevice::releaseSwapChain() {
    if (m_renderTarget) m_renderTarget->unhold();
    if (m_depthStencil) m_depthStencil->unhold();
    m_renderTarget = nullptr;
    m_depthStencil = nullptr;
    CCoreSurface* back = m_backBuffer;
    CCoreSurface* depth = m_autoDepth;
    m_backBuffer = nullptr;
    m_autoDepth = nullptr;
    if (back) back->orphan();
    if (depth) depth->orphan();
    m_dirtyFramebuffer = true;
}

// ---------------------------------------------------------------------------------------------
// Loss and reset

void CCoreDevice::lose(uint32_t lostTests) {
    // lostTests is how many testCooperativeLevel calls report lost before not-reset: lose(2) gives
    // DEVICELOST twice, then DEVICENOTRESET until a reset succeeds; reset is refused while any
    // remain.
    m_lost = true;
    m_lostTestsLeft = lostTests;
}

HRESULT CCoreDevice::testCooperativeLevel() {
    if (!m_lost) return D3D_OK;
    if (m_lostTestsLeft > 0) {
        --m_lostTestsLeft;
        return D3DERR_DEVICELOST;
    }
    return D3DERR_DEVICENOTRESET;
}

HRESULT CCoreDevice::reset(SPresentSetup& setup) {
    // While tests remain the device still counts as lost and no reset is allowed.
    if (m_lost && m_lostTestsLeft > 0) return D3DERR_DEVICELOST;
    // As Direct3D: every default-pool resource and every reference to the swap chain's surfaces
    // must be gone first.
    if (m_defaultResources > 0) return D3DERR_INVALIDCALL;
    if ((m_backBuffer && m_backBuffer->externalRefs() > 0) ||
        (m_autoDepth && m_autoDepth->externalRefs() > 0))
        return D3DERR_INVALIDCALL;
    // No window in the setup keeps the device's window; another one must exist unless recording.
    if (!setup.window) setup.window = m_windowHandle;
    if (setup.window != m_windowHandle) {
        platform::CWindow* window = platform::CWindow::fromHandle(setup.window);
        if (!m_recording && (!window || !window->exists())) return D3DERR_INVALIDCALL;
    }
    HRESULT result = validateSetup(setup);
    if (FAILED(result)) return result;

    if (!m_recording) {
        if (!makeCurrent()) return D3DERR_DRIVERINTERNALERROR;
        // The display changes only when windowed, size or format differ from the setup in force,
        // so a reset with only a new interval or depth format keeps the mode.
        if (setup.windowed != m_setup.windowed || setup.width != m_setup.width ||
            setup.height != m_setup.height || setup.backBufferFormat != m_setup.backBufferFormat) {
            result = enterDisplayMode(setup);
            if (FAILED(result)) return result;
        }
    }
    // Stage textures are unheld before the swap chain goes, as in onReleased.
    for (CCoreTexture*& texture : m_textures) {
        CCoreTexture* t = texture;
        texture = nullptr;
        if (t) t->unhold();
    }
    releaseSwapChain();
    result = createSwapChain(setup);
    if (FAILED(result)) return result;
    m_inScene = false;
    m_lost = false;
    m_lostTestsLeft = 0;
    // As Direct3D: a reset device starts from every state's default.
    startFromDefaults(setup);
    return D3D_OK;
}

// ---------------------------------------------------------------------------------------------
// OpenGL helpers

bool CCoreDevice::makeCurrent() {
    if (m_recording || !m_context.exists()) return false;
    if (m_context.isCurrent()) return true;
    return m_context.makeCurrent();
}

// Cached unit bindings naming the texture become unknown even when no OpenGL call could be made,
// and the stages are marked dirty so the next draw binds again.
void CCoreDevice::deleteGLTexture(GLuint name) {
    if (name && makeCurrent()) {
        glDeleteTextures(1, &name);
        control::textureNameFreed(name);
    }
    // OpenGL unbinds a deleted texture from every unit, and may give its name to the next.
    for (GLuint& bound : m_unitTexture)
        if (bound == name) bound = kUnknownBinding;
    m_dirtyStages = true;
}

void CCoreDevice::deleteGLRenderbuffer(GLuint name) {
    if (name && makeCurrent()) m_gl.DeleteRenderbuffers(1, &name);
}

// Rebinds the target framebuffer for reading and drawing, and sets the scissor test and colour
// mask back from the render states, after a read, blit or clear changed them.
void CCoreDevice::restoreDrawFramebuffer() {
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer());
    if (m_renderStates[D3DRS_SCISSORTESTENABLE])
        glEnable(GL_SCISSOR_TEST);
    else
        glDisable(GL_SCISSOR_TEST);
    const DWORD mask = m_renderStates[D3DRS_COLORWRITEENABLE];
    glColorMask((mask & D3DCOLORWRITEENABLE_RED) != 0, (mask & D3DCOLORWRITEENABLE_GREEN) != 0,
                (mask & D3DCOLORWRITEENABLE_BLUE) != 0, (mask & D3DCOLORWRITEENABLE_ALPHA) != 0);
}

// Points the read framebuffer at the surface by its storage: a texture level through its
// container's texture, a texture directly, a multisample renderbuffer by resolving into its
// texture first, the window through framebuffer 0. Memory surfaces and the window's depth-stencil
// return false. Scissoring is turned off because blits and reads obey it; callers restore with
// restoreDrawFramebuffer.
bool CCoreDevice::bindForReading(CCoreSurface* surface) {
    if (!surface || !makeCurrent()) return false;
    glDisable(GL_SCISSOR_TEST);
    const GLsizei w = static_cast<GLsizei>(surface->width()),
                  h = static_cast<GLsizei>(surface->height());
    switch (surface->storage()) {
        case CCoreSurface::Storage::TextureLevel:
            m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_readFbo);
            m_gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                      surface->container()->glName(),
                                      static_cast<GLint>(surface->level()));
            break;
        case CCoreSurface::Storage::Texture:
            m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_readFbo);
            m_gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                      surface->glName(), 0);
            break;
        case CCoreSurface::Storage::Renderbuffer: {
            if (!surface->glResolve()) return false;
            // A multisample picture is resolved into its single-sample texture first.
            m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_readFbo);
            m_gl.FramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                         surface->glName());
            // The resolve blit draws into the resolve framebuffer; the draw binding then goes back
            // to the target, and the read framebuffer is re-pointed at the resolved texture so
            // reads see single-sample pixels.
            m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, m_resolveFbo);
            m_gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                      surface->glResolve(), 0);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            m_gl.BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, targetFramebuffer());
            m_gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                      surface->glResolve(), 0);
            break;
        }
        case CCoreSurface::Storage::Window:
            if (surface->isDepthStencil()) return false;
            m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
            glReadBuffer(GL_BACK);
            return true;
        case CCoreSurface::Storage::Memory:
            return false;
    }
    // Every framebuffer-object storage is read from its first colour attachment.
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    return true;
}

void CCoreDevice::readRect(CCoreSurface* surface, const RECT& r, GLenum format, GLenum type,
                           uint8_t* to, uint32_t pitch, uint32_t bytes) {
    // The row length is the pitch in pixels, so rows land pitch bytes apart: a pitch of 2560 at 4
    // bytes gives rows 640 pixels apart. It is set back to 0 afterwards so later reads are packed
    // tight.
    const GLsizei w = r.right - r.left, h = r.bottom - r.top;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(pitch / bytes));
    if (surface->storage() != CCoreSurface::Storage::Window) {
        // The surfaces' rows run from the top, as OpenGL's rows of their frame buffers here.
        glReadPixels(r.left, r.top, w, h, format, type, to);
    } else {
        // The window's rows run from the bottom: read, then turned over.
        const GLint bottom = static_cast<GLint>(surface->height()) - r.bottom;
        glReadPixels(r.left, bottom, w, h, format, type, to);
        turnRowsOver(to, pitch, static_cast<size_t>(w) * bytes, static_cast<size_t>(h));
    }
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
}

// Fills argb with width x height pixels in BGRA byte order at a pitch of width x 4 bytes; false in
// recording mode or when the back buffer cannot be bound for reading.
bool CCoreDevice::readBackBuffer(std::vector<uint32_t>& argb, uint32_t& width, uint32_t& height) {
    if (m_recording || !m_backBuffer || !bindForReading(m_backBuffer)) return false;
    width = m_backBuffer->width();
    height = m_backBuffer->height();
    argb.assign(static_cast<size_t>(width) * height, 0);
    readRect(m_backBuffer, RECT{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)},
             GL_BGRA, GL_UNSIGNED_BYTE, reinterpret_cast<uint8_t*>(argb.data()), width * 4, 4);
    restoreDrawFramebuffer();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Presentation

HRESULT CCoreDevice::present(const RECT* source, const RECT* dest, HWND window) {
    if (m_lost) return D3DERR_DEVICELOST;
    if (dest) {
        logOnce("Direct3D layer: presenting into a destination rectangle is not supported.");
        return D3DERR_INVALIDCALL;
    }
    if (window && window != m_windowHandle) {
        logOnce("Direct3D layer: presenting into another window is not supported.");
        return D3DERR_INVALIDCALL;
    }
    // Without a source rectangle the whole back buffer is presented; a given one is clipped to it,
    // so {-10, 0, 900, 600} on 800x600 gives {0, 0, 800, 600}, and one empty after clipping is
    // invalid.
    const uint32_t bw = m_backBuffer->width(), bh = m_backBuffer->height();
    RECT src{0, 0, static_cast<LONG>(bw), static_cast<LONG>(bh)};
    if (source) {
        src.left = std::max<LONG>(0, source->left);
        src.top = std::max<LONG>(0, source->top);
        src.right = std::min<LONG>(static_cast<LONG>(bw), source->right);
        src.bottom = std::min<LONG>(static_cast<LONG>(bh), source->bottom);
        if (src.left >= src.right || src.top >= src.bottom) return D3DERR_INVALIDCALL;
    }

    if (m_recording) {
        // Recording keeps the back buffer's memory as the front picture that getFrontBufferData
        // copies from.
        m_frontMemory = m_backBuffer->memory();
        m_frontWidth = bw;
        m_frontHeight = bh;
        m_hasFront = true;
        return D3D_OK;
    }

    if (m_backBuffer->storage() == CCoreSurface::Storage::Window) {
        // Drawn straight into the window: a part of it, or the whole of it in a window resized
        // since, is scaled to the whole client area first.
        if (!makeCurrent()) return D3DERR_DRIVERINTERNALERROR;
        int32_t cw = static_cast<int32_t>(bw), ch = static_cast<int32_t>(bh);
        if (m_window) m_window->getClientSize(cw, ch);
        const bool whole = src.left == 0 && src.top == 0 && src.right == static_cast<LONG>(bw) &&
                           src.bottom == static_cast<LONG>(bh);
        // With the whole frame at the window's size the back buffer already is the window's
        // picture, so only the swap is needed.
        if (!whole || cw != static_cast<int32_t>(bw) || ch != static_cast<int32_t>(bh))
            presentPart(src);
        m_context.swapBuffers();
        m_frontWidth = bw;
        m_frontHeight = bh;
        m_hasFront = true;
        return D3D_OK;
    }

    // The layer's own back buffer is read, resolved first when multisample, and copied twice: to
    // the front texture, then to the window.
    if (!bindForReading(m_backBuffer)) return D3DERR_DRIVERINTERNALERROR;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    // Keep the frame as the front buffer's picture.
    const GLsizei fw = src.right - src.left, fh = src.bottom - src.top;
    // The front texture is made again only when the presented size changes: a 400x300 part after
    // full 800x600 frames reallocates it at 400x300.
    if (!m_frontTexture || m_frontWidth != static_cast<uint32_t>(fw) ||
        m_frontHeight != static_cast<uint32_t>(fh)) {
        if (!m_frontTexture) glGenTextures(1, &m_frontTexture);
        glBindTexture(GL_TEXTURE_2D, m_frontTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, fw, fh, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        forgetTextureBinding();
        m_frontWidth = static_cast<uint32_t>(fw);
        m_frontHeight = static_cast<uint32_t>(fh);
    }
    m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, m_frontFbo);
    m_gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                              m_frontTexture, 0);
    // The part lands at the front texture's origin with the back buffer's top-down rows kept.
    m_gl.BlitFramebuffer(src.left, src.top, src.right, src.bottom, 0, 0, fw, fh,
                         GL_COLOR_BUFFER_BIT, GL_NEAREST);
    m_hasFront = true;

    // To the window: the whole client area, rows flipped back to the window's bottom-up order.
    int32_t cw = static_cast<int32_t>(bw), ch = static_cast<int32_t>(bh);
    platform::CWindow* target = platform::CWindow::fromHandle(m_windowHandle);
    if (target) target->getClientSize(cw, ch);
    m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
    const bool sameSize = cw == fw && ch == fh;
    // The destination runs from ch to 0, which turns the top-down rows over into the window's
    // bottom-up order; filtering is linear only when the sizes differ and the picture is scaled.
    m_gl.BlitFramebuffer(src.left, src.top, src.right, src.bottom, 0, ch, cw, 0,
                         GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
    m_context.swapBuffers();
    restoreDrawFramebuffer();
    return D3D_OK;
}

// Used only when the back buffer is the window's own. OpenGL leaves a blit between overlapping
// parts of one buffer undefined, so the part goes out to a temporary texture and is scaled back
// onto the whole client area.
void CCoreDevice::presentPart(const RECT& src) {
    const GLsizei fw = src.right - src.left, fh = src.bottom - src.top;
    const GLint bh = static_cast<GLint>(m_backBuffer->height());
    int32_t cw = static_cast<int32_t>(m_backBuffer->width()), ch = bh;
    if (m_window) m_window->getClientSize(cw, ch);
    // The part goes through a texture of its size (the window's rows run from the bottom).
    GLuint part = 0;
    glGenTextures(1, &part);
    glBindTexture(GL_TEXTURE_2D, part);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, fw, fh, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    forgetTextureBinding();
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, m_frontFbo);
    m_gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, part, 0);
    // The top-down rectangle becomes the window's bottom-up rows: with height 600, top 100 and
    // bottom 300 reads rows 300 to 500. Both blits keep the rows' order, so the picture stays
    // upright.
    m_gl.BlitFramebuffer(src.left, bh - src.bottom, src.right, bh - src.top, 0, 0, fw, fh,
                         GL_COLOR_BUFFER_BIT, GL_NEAREST);
    m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_frontFbo);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
    const bool sameSize = cw == fw && ch == fh;
    m_gl.BlitFramebuffer(0, 0, fw, fh, 0, 0, cw, ch, GL_COLOR_BUFFER_BIT,
                         sameSize ? GL_NEAREST : GL_LINEAR);
    // The temporary texture is detached from the front framebuffer before it is deleted.
    m_gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glDeleteTextures(1, &part);
    restoreDrawFramebuffer();
}

// The destination must be unlocked A8R8G8B8 system or scratch memory of the display mode's size.
// It is filled opaque black, then the last presented frame goes to its top-left, clipped to the
// mode, with alpha forced opaque. The frame comes from recorded memory, the window's front buffer,
// or the front texture, by how the back buffer is stored.
HRESULT CCoreDevice::getFrontBufferData(CCoreSurface* dest) {
    if (!dest || dest->format() != D3DFMT_A8R8G8B8 || !dest->hasMemory() || dest->locked() ||
        (dest->pool() != D3DPOOL_SYSTEMMEM && dest->pool() != D3DPOOL_SCRATCH))
        return D3DERR_INVALIDCALL;
    const D3DDISPLAYMODE mode = displayMode();
    if (dest->width() != mode.Width || dest->height() != mode.Height) return D3DERR_INVALIDCALL;
    if (m_lost) return D3DERR_DEVICELOST;

    // The desktop: black, with the last presented frame at its top-left.
    auto* pixels = reinterpret_cast<uint32_t*>(dest->memory().data());
    std::fill(pixels, pixels + static_cast<size_t>(mode.Width) * mode.Height, 0xFF000000u);
    if (!m_hasFront) return D3D_OK;
    std::vector<uint32_t> frame(static_cast<size_t>(m_frontWidth) * m_frontHeight, 0xFF000000u);
    if (m_recording) {
        const SFormatInfo* info =
            formatInfo(m_backBuffer ? m_backBuffer->format() : D3DFMT_UNKNOWN);
        // Recorded memory is used only at 4 bytes per pixel and exactly the frame's size;
        // otherwise the frame stays black.
        if (info && info->bytes == 4 && m_frontMemory.size() == frame.size() * 4)
            std::memcpy(frame.data(), m_frontMemory.data(), m_frontMemory.size());
    } else if (m_backBuffer && m_backBuffer->storage() == CCoreSurface::Storage::Window) {
        // The window's front buffer holds the frame presented last: no copy of each frame.
        if (!makeCurrent()) return D3DERR_DRIVERINTERNALERROR;
        glDisable(GL_SCISSOR_TEST);
        m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_FRONT);
        readRect(m_backBuffer,
                 RECT{0, 0, static_cast<LONG>(m_frontWidth), static_cast<LONG>(m_frontHeight)},
                 GL_BGRA, GL_UNSIGNED_BYTE, reinterpret_cast<uint8_t*>(frame.data()),
                 m_frontWidth * 4, 4);
        // The read buffer goes back to the back buffer, which later reads of the window expect.
        glReadBuffer(GL_BACK);
        restoreDrawFramebuffer();
    } else {
        if (!makeCurrent()) return D3DERR_DRIVERINTERNALERROR;
        glDisable(GL_SCISSOR_TEST);
        // The front texture keeps the back buffer's top-down rows, so it is read without turning
        // over.
        m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_readFbo);
        m_gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                  m_frontTexture, 0);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glReadPixels(0, 0, static_cast<GLsizei>(m_frontWidth), static_cast<GLsizei>(m_frontHeight),
                     GL_BGRA, GL_UNSIGNED_BYTE, frame.data());
        restoreDrawFramebuffer();
    }
    // Clipped to both sizes: a 1024x768 frame on an 800x600 mode copies its 800x600 top-left.
    const uint32_t w = std::min(m_frontWidth, mode.Width), h = std::min(m_frontHeight, mode.Height);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            pixels[static_cast<size_t>(y) * mode.Width + x] =
                frame[static_cast<size_t>(y) * m_frontWidth + x] | 0xFF000000u;
    return D3D_OK;
}

// ---------------------------------------------------------------------------------------------
// Targets and resources

HRESULT CCoreDevice::setRenderTarget(uint32_t index, CCoreSurface* surface) {
    // The index must be below NumSimultaneousRTs, which the base caps set to 1.
    if (index >= m_caps.NumSimultaneousRTs) return D3DERR_INVALIDCALL;
    if (!surface || !surface->isRenderTarget() || surface->device() != this)
        return D3DERR_INVALIDCALL;
    // The new target is held before the old one is let go, so setting the current target again
    // never drops its last hold.
    surface->hold();
    if (m_renderTarget) m_renderTarget->unhold();
    m_renderTarget = surface;
    m_dirtyFramebuffer = true;
    // As Direct3D: the viewport and the scissor rectangle cover the new target.
    m_viewport = D3DVIEWPORT{0, 0, surface->width(), surface->height(), 0.0f, 1.0f};
    m_scissor =
        RECT{0, 0, static_cast<LONG>(surface->width()), static_cast<LONG>(surface->height())};
    m_dirtyViewport = true;
    // The scissor reaches OpenGL now only when a context is current; the viewport waits for the
    // dirty flag.
    if (makeCurrent()) setGLScissor(m_scissor);
    return D3D_OK;
}

// A null surface detaches the depth-stencil; a given one is held before the old one is let go, as
// in setRenderTarget.
HRESULT CCoreDevice::setDepthStencil(CCoreSurface* surface) {
    if (surface && (!surface->isDepthStencil() || surface->device() != this))
        return D3DERR_INVALIDCALL;
    if (surface) surface->hold();
    if (m_depthStencil) m_depthStencil->unhold();
    m_depthStencil = surface;
    m_dirtyFramebuffer = true;
    return D3D_OK;
}

HRESULT CCoreDevice::getRenderTargetData(CCoreSurface* source, CCoreSurface* dest) {
    if (!source || !dest || !source->isRenderTarget() || source->device() != this ||
        dest->device() != this)
        return D3DERR_INVALIDCALL;
    // The destination must be unlocked system memory of the source's format and size, and the
    // whole surface is then copied through copyRects.
    if (dest->pool() != D3DPOOL_SYSTEMMEM || !dest->hasMemory() || dest->locked())
        return D3DERR_INVALIDCALL;
    if (dest->format() != source->format() || dest->width() != source->width() ||
        dest->height() != source->height())
        return D3DERR_INVALIDCALL;
    if (m_lost) return D3DERR_DEVICELOST;
    return copyRects(source, nullptr, 0, dest, nullptr);
}

HRESULT CCoreDevice::copyRects(CCoreSurface* source, const RECT* rects, uint32_t count,
                               CCoreSurface* dest, const POINT* points) {
    if (!source || !dest || source == dest || source->device() != this || dest->device() != this)
        return D3DERR_INVALIDCALL;
    // A level whose pixels are on the card takes part through its memory: read back here, kept
    // by the destination until its next unlock sends it, let go by the source afterwards.
    const bool sourceFetched = source->memoryOnCard() && !source->hasMemory() &&
                               !source->locked() && source->fetchMemory();
    // Lets go of the source's fetched memory on every return below, failures included.
    struct SReleaseSource {
        CCoreSurface* surface;
        ~SReleaseSource() {
            if (surface) surface->releaseMemory();
        }
    } releaseSource{sourceFetched ? source : nullptr};
    // An unlocked destination's pixels are fetched into its memory so the copy lands where its
    // next unlock sends them; a failed fetch shows as no memory in the check below.
    if (!dest->locked()) static_cast<void>(dest->fetchMemory());
    if (!dest->hasMemory() || dest->locked() || source->locked() ||
        dest->format() != source->format())
        return D3DERR_INVALIDCALL;
    const SFormatInfo* info = formatInfo(source->format());
    // Depth formats, and formats with no entry, cannot be copied.
    if (!info || info->depth) return D3DERR_INVALIDCALL;
    const RECT whole{0, 0, static_cast<LONG>(source->width()), static_cast<LONG>(source->height())};
    // Null rectangles copy the whole surface to the same place; null points put each rectangle at
    // its own top-left. A 100-wide rectangle at x 700 fits an 800-wide destination, at x 701 it
    // fails.
    const uint32_t n = rects ? count : 1;
    // Every rectangle must lie within both surfaces before anything is copied.
    for (uint32_t i = 0; i < n; ++i) {
        const RECT& r = rects ? rects[i] : whole;
        const POINT at = points ? points[i] : POINT{r.left, r.top};
        if (r.left < 0 || r.top < 0 || r.left >= r.right || r.top >= r.bottom ||
            r.right > static_cast<LONG>(source->width()) ||
            r.bottom > static_cast<LONG>(source->height()) || at.x < 0 || at.y < 0 ||
            at.x + (r.right - r.left) > static_cast<LONG>(dest->width()) ||
            at.y + (r.bottom - r.top) > static_cast<LONG>(dest->height()))
            return D3DERR_INVALIDCALL;
    }
    // A source with no memory is read from OpenGL, bound once for all rectangles and restored
    // after the loop.
    const bool fromGL = !source->hasMemory();
    if (fromGL && !m_recording && !bindForReading(source)) return D3DERR_DRIVERINTERNALERROR;
    for (uint32_t i = 0; i < n; ++i) {
        const RECT& r = rects ? rects[i] : whole;
        const POINT at = points ? points[i] : POINT{r.left, r.top};
        const size_t rowBytes = static_cast<size_t>(r.right - r.left) * info->bytes;
        uint8_t* to = dest->memory().data() + static_cast<size_t>(at.y) * dest->pitch() +
                      static_cast<size_t>(at.x) * info->bytes;
        if (fromGL && m_recording) {
            // A windowless device draws nothing: its render targets read as zero.
            for (LONG y = r.top; y < r.bottom; ++y, to += dest->pitch())
                std::memset(to, 0, rowBytes);
        } else if (fromGL) {
            readRect(source, r, info->glFormat, info->glType, to, dest->pitch(), info->bytes);
        } else {
            // Memory to memory, row by row, each side stepping by its own pitch.
            const uint8_t* from = source->memory().data() +
                                  static_cast<size_t>(r.top) * source->pitch() +
                                  static_cast<size_t>(r.left) * info->bytes;
            for (LONG y = r.top; y < r.bottom; ++y, from += source->pitch(), to += dest->pitch())
                std::memmove(to, from, rowBytes);
        }
    }
    if (fromGL && !m_recording) restoreDrawFramebuffer();
    return D3D_OK;
}

// Sizes run from 1 to the caps' maxima; only render-target and dynamic usage are accepted; render
// targets live only in the default pool and dynamic textures never in the managed one; a lost
// device makes no default-pool textures. A texture whose OpenGL storage fails is released and
// reported as out of video memory.
HRESULT CCoreDevice::createTexture(uint32_t width, uint32_t height, uint32_t levels, DWORD usage,
                                   D3DFORMAT format, D3DPOOL pool, CCoreTexture** texture) {
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (width == 0 || height == 0 || width > m_caps.MaxTextureWidth ||
        height > m_caps.MaxTextureHeight)
        return D3DERR_INVALIDCALL;
    if (usage & ~(D3DUSAGE_RENDERTARGET | D3DUSAGE_DYNAMIC)) return D3DERR_INVALIDCALL;
    if (!isColorFormat(format) || control::formatRefused(format)) return D3DERR_NOTAVAILABLE;
    if (pool > D3DPOOL_SCRATCH) return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
    if (m_lost && pool == D3DPOOL_DEFAULT) return D3DERR_DEVICELOST;
    auto* made = new CCoreTexture(this, width, height, levels, usage, format, pool);
    if (made->glFailed()) {
        made->release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *texture = made;
    return D3D_OK;
}

// Plain surfaces of a colour format are made only in system memory or scratch, always with their
// own memory.
HRESULT CCoreDevice::createOffscreenPlainSurface(uint32_t width, uint32_t height, D3DFORMAT format,
                                                 D3DPOOL pool, CCoreSurface** surface) {
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (width == 0 || height == 0) return D3DERR_INVALIDCALL;
    if (!isColorFormat(format) || control::formatRefused(format)) return D3DERR_NOTAVAILABLE;
    if (pool != D3DPOOL_SYSTEMMEM && pool != D3DPOOL_SCRATCH) {
        logOnce("Direct3D layer: plain surfaces live in system memory or scratch only.");
        return D3DERR_INVALIDCALL;
    }
    auto* s = new CCoreSurface(this, nullptr, 0, format, width, height, pool, 0, 0, false);
    s->allocateMemory();
    *surface = s;
    return D3D_OK;
}

// ---------------------------------------------------------------------------------------------
// Frame

HRESULT CCoreDevice::beginScene() {
    // Scenes do not nest: a second begin without an end is invalid.
    if (m_inScene) return D3DERR_INVALIDCALL;
    m_inScene = true;
    return D3D_OK;
}

HRESULT CCoreDevice::endScene() {
    if (!m_inScene) return D3DERR_INVALIDCALL;
    m_inScene = false;
    // A current context has its drawing errors checked and its commands flushed at each scene's
    // end.
    if (!m_recording && makeCurrent()) {
        checkDrawingErrors();
        glFlush();
    }
    return D3D_OK;
}

HRESULT CCoreDevice::clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, float z,
                           DWORD stencil) {
    // The flags must be non-zero and only the three clear flags; rectangles are required when
    // count is above 0; depth or stencil need a depth-stencil, stencil one whose format has
    // stencil. A lost or recording device then succeeds without drawing.
    if (flags == 0 || (flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)))
        return D3DERR_INVALIDCALL;
    if (count > 0 && !rects) return D3DERR_INVALIDCALL;
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !m_depthStencil)
        return D3DERR_INVALIDCALL;
    if ((flags & D3DCLEAR_STENCIL) && !formatInfo(m_depthStencil->format())->stencil)
        return D3DERR_INVALIDCALL;
    if (m_lost || m_recording) return D3D_OK;
    if (!makeCurrent()) return D3DERR_DRIVERINTERNALERROR;
    updateFramebuffer();

    GLbitfield bits = 0;
    if (flags & D3DCLEAR_TARGET) {
        bits |= GL_COLOR_BUFFER_BIT;
        // D3DCOLOR packs alpha, red, green and blue from the top byte down: 0xFF336699 gives 0.2,
        // 0.4, 0.6 and 1.0. The mask is opened so every channel clears; restoreDrawFramebuffer
        // puts the state's mask back.
        glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f,
                     (color & 0xFF) / 255.0f, ((color >> 24) & 0xFF) / 255.0f);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    // A depth-stencil without its storage yet takes the values when it gets it (a clear of the
    // whole of it; one of a part makes the storage now).
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !m_depthAttached) {
        // Deferred only when the clear covers the whole depth-stencil: no rectangles, no scissor,
        // and a viewport from the origin at least its size. Depth is clamped to 0 to 1, stencil
        // keeps its low 8 bits, and a value not asked for keeps the one noted before.
        if (count == 0 && !m_renderStates[D3DRS_SCISSORTESTENABLE] && m_viewport.X == 0 &&
            m_viewport.Y == 0 && m_viewport.Width >= m_depthStencil->width() &&
            m_viewport.Height >= m_depthStencil->height()) {
            m_depthStencil->noteClear(
                (flags & D3DCLEAR_ZBUFFER) ? std::min(1.0f, std::max(0.0f, z))
                                           : m_depthStencil->clearDepth(),
                (flags & D3DCLEAR_STENCIL) ? (stencil & 0xFF) : m_depthStencil->clearStencil());
            flags &= ~static_cast<DWORD>(D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL);
            // With only depth or stencil asked, nothing reaches OpenGL.
            if (!flags) return D3D_OK;
        } else {
            m_dirtyFramebuffer = true;
            // A partial clear rebuilds the framebuffer, passing true; stencil is then cleared only
            // if m_depthAttached became true.
            updateFramebuffer(true);
        }
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        bits |= GL_DEPTH_BUFFER_BIT;
        glClearDepth(std::min(1.0f, std::max(0.0f, z)));
        glDepthMask(GL_TRUE);
    }
    if ((flags & D3DCLEAR_STENCIL) && m_depthAttached) {
        bits |= GL_STENCIL_BUFFER_BIT;
        glClearStencil(static_cast<GLint>(stencil & 0xFF));
        glStencilMask(0xFF);
    }
    // The viewport bounds the clear, and the scissor rectangle when the scissor test is on; the
    // rectangles lie within them.
    RECT whole{static_cast<LONG>(m_viewport.X), static_cast<LONG>(m_viewport.Y),
               static_cast<LONG>(m_viewport.X + m_viewport.Width),
               static_cast<LONG>(m_viewport.Y + m_viewport.Height)};
    if (m_renderStates[D3DRS_SCISSORTESTENABLE]) {
        whole.left = std::max(whole.left, m_scissor.left);
        whole.top = std::max(whole.top, m_scissor.top);
        whole.right = std::min(whole.right, m_scissor.right);
        whole.bottom = std::min(whole.bottom, m_scissor.bottom);
    }
    // The scissor test is on for every rectangle, whatever the state says; restoreDrawFramebuffer
    // sets it back.
    glEnable(GL_SCISSOR_TEST);
    const DWORD n = count > 0 ? count : 1;
    for (DWORD i = 0; i < n; ++i) {
        RECT r = whole;
        if (count > 0) {
            r.left = std::max(r.left, rects[i].left);
            r.top = std::max(r.top, rects[i].top);
            r.right = std::min(r.right, rects[i].right);
            r.bottom = std::min(r.bottom, rects[i].bottom);
        }
        // A rectangle empty after clipping is skipped, not refused.
        if (r.left >= r.right || r.top >= r.bottom) continue;
        setGLScissor(r);
        glClear(bits);
    }
    // Back to the states the device holds.
    setGLScissor(m_scissor);
    glDepthMask(m_renderStates[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    glStencilMask(m_renderStates[D3DRS_STENCILWRITEMASK]);
    restoreDrawFramebuffer();
    return D3D_OK;
}

}  // namespace oskel::d3d
