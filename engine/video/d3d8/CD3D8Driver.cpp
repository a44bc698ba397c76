#include "engine/video/d3d8/CD3D8Driver.h"

#include <algorithm>

#include "engine/core/CLogger.h"
#include "engine/core/Clock.h"
#include "engine/video/d3d8/CD3D8Texture.h"
#include "engine/video/d3dcommon/D3DSetup.h"

namespace oskel {

using namespace d3d;

namespace {

// The colour depth that asks for a 32-bit full-screen back buffer.
constexpr u32 kTrueColorBits = 32;

// The largest anisotropy the stages start with.
constexpr DWORD kMostAnisotropy = 16;

}  // namespace

CD3D8Driver::CD3D8Driver(const SDeviceParameters& parameters, CFileSystem* fileSystem,
                         CTimer* timer)
    : TDriverBase(parameters, fileSystem, timer) {
    printVersion();
}

bool CD3D8Driver::loadDirect3D() {
    // The library is loaded on every initialisation; it stays loaded.
    return makeDirect3D<PFN_Direct3DCreate8>("d3d8.dll", "Direct3DCreate8", D3D8_SDK_VERSION);
}

bool CD3D8Driver::initialiseDevice(const SDeviceParameters& parameters) {
    const bool fullScreen = parameters.fullscreen;
    m_window = parameters.windowId;
    if (!loadDirect3D()) return false;

    D3DADAPTER_IDENTIFIER8 identifier{};
    if (SUCCEEDED(
            m_d3d->GetAdapterIdentifier(D3DADAPTER_DEFAULT, D3DENUM_NO_WHQL_LEVEL, &identifier)))
        CLogger::instance().log(d3dcommon::adapterText(identifier.Description, identifier.Driver,
                                                       identifier.DriverVersion)
                                    .c_str(),
                                LogInformation);

    D3DDISPLAYMODE mode{};
    if (FAILED(m_d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode))) {
        CLogger::instance().log("Error: Could not get Adapter Display mode.", LogError);
        return false;
    }

    m_present = D3DPRESENT_PARAMETERS8{};
    m_present.BackBufferCount = 1;
    m_present.SwapEffect = D3DSWAPEFFECT_DISCARD;
    m_present.hDeviceWindow = m_window;
    m_present.EnableAutoDepthStencil = TRUE;
    m_windowedVsync = false;
    if (fullScreen) {
        m_present.Windowed = FALSE;
        m_present.BackBufferWidth = static_cast<UINT>(parameters.windowSize.Width);
        m_present.BackBufferHeight = static_cast<UINT>(parameters.windowSize.Height);
        m_present.FullScreen_RefreshRateInHz = 0;
        m_present.FullScreen_PresentationInterval =
            parameters.vsync ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
        m_present.BackBufferFormat =
            parameters.bits == kTrueColorBits ? D3DFMT_X8R8G8B8 : D3DFMT_R5G6B5;
    } else {
        // The back buffer takes the window's client size; a window has no presentation
        // interval in Direct3D 8, so its vertical sync is the driver's own wait.
        m_present.BackBufferFormat = mode.Format;
        m_present.Windowed = TRUE;
        m_windowedVsync = parameters.vsync;
    }

    // Anti-aliasing: 0 and 1 mean none; otherwise the largest count the device takes, from the
    // level (at most 16) down to 2.
    const u32 samples = d3dcommon::chooseSampleCount(parameters.antiAlias, [&](u32 count) {
        return SUCCEEDED(m_d3d->CheckDeviceMultiSampleType(
            D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_present.BackBufferFormat, !fullScreen,
            static_cast<D3DMULTISAMPLE_TYPE>(count)));
    });
    if (samples) {
        m_present.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(samples);
        m_present.SwapEffect = D3DSWAPEFFECT_DISCARD;
    }

    if (!chooseDepthStencil()) return false;

    const bool created = d3dcommon::createWithVertexProcessingFallback(
        parameters.highPrecisionFpu, [&](DWORD behaviour) {
            // Direct3D fills in what it chose; the driver keeps the parameters as made, so
            // that a window's zero back-buffer size takes the client size at every reset.
            D3DPRESENT_PARAMETERS8 present = m_present;
            return SUCCEEDED(m_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_window,
                                                 behaviour, &present, &m_device)) &&
                   m_device;
        });
    if (!created) CLogger::instance().log("Was not able to create Direct3D8 device.", LogError);
    if (!m_device) {
        CLogger::instance().log("Was not able to create Direct3D8 device.", LogError);
        return false;
    }

    readCaps();

    setVertexType(EVT_2D);
    if (samples) m_device->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, TRUE);
    setFog(m_fogColor, m_linearFog, m_fogStart, m_fogEnd, m_fogDensity, m_pixelFog, m_rangeFog);

    setUpServices();

    set3DRenderMode();
    setStageAnisotropy();
    return true;
}

void CD3D8Driver::setStageAnisotropy() {
    for (DWORD stage = 0; stage < MATERIAL_MAX_TEXTURES; ++stage)
        m_device->SetTextureStageState(stage, D3DTSS_MAXANISOTROPY,
                                       std::min<DWORD>(m_caps.MaxAnisotropy, kMostAnisotropy));
}

// Frame.

bool CD3D8Driver::endScene() {
    CNullDriver::endScene();
    if (!endDeviceScene()) return false;
    waitForVerticalBlank();
    const HRESULT result = presentScene();
    if (SUCCEEDED(result)) return true;
    if (result == D3DERR_DEVICELOST) {
        m_deviceLost = true;
        CLogger::instance().log("DIRECT3D8 device lost.", LogWarning);
    } else {
        CLogger::instance().log("DIRECT3D8 present failed.", LogWarning);
    }
    return false;
}

void CD3D8Driver::waitForVerticalBlank() {
    if (!m_windowedVsync || !(m_caps.Caps & D3DCAPS_READ_SCANLINE)) return;
    D3DRASTER_STATUS status{};
    if (FAILED(m_device->GetRasterStatus(&status))) return;
    // A busy wait: the blank is short, and a sleep of any length could miss it.
    while (!status.InVBlank) {
        sleepMs(0);
        if (FAILED(m_device->GetRasterStatus(&status))) return;
    }
}

// Reset.

bool CD3D8Driver::resetDevice() {
    CLogger::instance().log("Resetting D3D8 device.", LogInformation);
    if (!m_device) return false;
    releaseDefaultPoolResources();

    D3DPRESENT_PARAMETERS8 present = m_present;
    const HRESULT result = m_device->Reset(&present);
    if (FAILED(result)) {
        if (result == D3DERR_DEVICELOST) {
            m_deviceLost = true;
            CLogger::instance().log("Resetting failed due to device lost.", LogWarning);
        } else {
            CLogger::instance().log("Resetting failed.", LogWarning);
        }
        return false;
    }

    Frames::restoreAfterReset(*this);
    setStageAnisotropy();
    Frames::restoreViewPort(*this);
    return true;
}

void CD3D8Driver::OnResize(const dimension2di& size) {
    if (!m_device) return;
    CNullDriver::OnResize(size);
    // The present parameters stay: a window's zero size takes the new client size, a full
    // screen keeps its back buffer.
    static_cast<void>(resetDevice());
}

ITexture* CD3D8Driver::createRenderTargetTexture(const dimension2di& size, ECOLOR_FORMAT) {
    return new CD3D8Texture(this, size);
}

// Shader services.

bool CD3D8Driver::setVertexShaderConstant(const c8*, const f32*, s32) {
    CLogger::instance().log("Cannot set constant, no HLSL supported in D3D8", LogInformation);
    return false;
}

bool CD3D8Driver::setPixelShaderConstant(const c8*, const f32*, s32) {
    CLogger::instance().log("Cannot set constant, no HLSL supported in D3D8", LogInformation);
    return false;
}

s32 CD3D8Driver::addShaderMaterial(const c8*, const c8*, IShaderConstantSetCallBack*, s32, s32) {
    // Assembly programs need the shader assembler, which this layer does not have: nothing is
    // assembled and no renderer is registered.
    return -1;
}

IVideoDriver* createDirect3D8Driver(const SDeviceParameters& parameters, CFileSystem* fileSystem,
                                    CTimer* timer) {
    return d3dcommon::createInitialisedDriver<CD3D8Driver>(parameters, fileSystem, timer);
}

}  // namespace oskel
