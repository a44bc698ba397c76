/*
 * Sets up and keeps the Direct3D 9 device. It loads the library, fills m_present with the back
 * buffer, multisample and depth-stencil choices, then creates the device and reads its
 * capabilities and back buffer format. endScene presents each frame and marks a lost device.
 * resetDevice, which OnResize also calls, reuses m_present once default-pool resources are
 * released and then restores frame state. The remaining functions map formats, name vendors and
 * create initialised drivers.
 */
#include "engine/video/d3d9/CD3D9Driver.h"

#include <string>

#include "engine/core/CLogger.h"
#include "engine/video/d3d9/CD3D9Texture.h"
#include "engine/video/d3dcommon/D3DSetup.h"

namespace oskel {

using namespace d3d;

namespace {

// The exposed video data of this driver: 0, 1, the Direct3D object, the device, the window.
constexpr u32 kExposedMarker = 1;

// The colour depth that asks for a 32-bit full-screen back buffer.
constexpr u32 kTrueColorBits = 32;

// The four-character code an adapter of d3d9vendor::NVIDIA accepts as a surface format when it can
// switch alpha to coverage on.
constexpr DWORD kAlphaToCoverageFormat = MAKEFOURCC('A', 'T', 'O', 'C');

}  // namespace

CD3D9Driver::CD3D9Driver(const SDeviceParameters& parameters, CFileSystem* fileSystem,
                         CTimer* timer)
    : TDriverBase(parameters, fileSystem, timer), m_fullScreen(parameters.fullscreen) {
    printVersion();
}

// Ids not listed in d3d9vendor give a text with the numeric id appended.
stringc CD3D9Driver::vendorNameOf(DWORD vendorId) {
    switch (vendorId) {
        case d3d9vendor::ATI:
            return "ATI Technologies Inc.";
        case d3d9vendor::Matrox:
            return "Matrox Electronic Systems Ltd.";
        case d3d9vendor::NVIDIA:
            return "NVIDIA Corporation";
        case d3d9vendor::ThreeDfx:
            return "3dfx Interactive Inc";
        case d3d9vendor::S3:
            return "S3 Graphics Co., Ltd.";
        case d3d9vendor::Intel:
            return "Intel Corporation";
        default: {
            stringc name("Unknown VendorId: ");
            name += stringc(static_cast<u32>(vendorId));
            return name;
        }
    }
}

bool CD3D9Driver::loadDirect3D() {
    // Direct3D is loaded only once; later initialisations reuse m_d3d.
    if (m_d3d) return true;
    return makeDirect3D<PFN_Direct3DCreate9>("d3d9.dll", "Direct3DCreate9", D3D_SDK_VERSION);
}

bool CD3D9Driver::initialiseDevice(const SDeviceParameters& parameters) {
    m_fullScreen = parameters.fullscreen;
    m_creationSize = parameters.windowSize;
    m_window = parameters.windowId;
    if (!loadDirect3D()) return false;

    D3DADAPTER_IDENTIFIER9 identifier{};
    // The identifier is optional. If it cannot be read, m_vendorId keeps its starting 0, so alpha
    // to coverage ends up off.
    if (SUCCEEDED(m_d3d->GetAdapterIdentifier(D3DADAPTER_DEFAULT, 0, &identifier))) {
        CLogger::instance().log(d3dcommon::adapterText(identifier.Description, identifier.Driver,
                                                       identifier.DriverVersion)
                                    .c_str(),
                                LogInformation);
        m_vendorId = identifier.VendorId;
        m_vendorName = vendorNameOf(m_vendorId);
    }

    D3DDISPLAYMODE mode{};
    if (FAILED(m_d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode))) {
        CLogger::instance().log("Could not get Adapter Display mode.", LogError);
        return false;
    }

    m_present = D3DPRESENT_PARAMETERS{};
    m_present.BackBufferCount = 1;
    m_present.EnableAutoDepthStencil = TRUE;
    m_present.PresentationInterval =
        parameters.vsync ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
    // Full screen takes its size from the parameters and its format from the colour depth: 32
    // gives X8R8G8B8, anything else R5G6B5. Windowed mode leaves the size at zero so the window
    // decides it, and uses the desktop's format.
    if (m_fullScreen) {
        m_present.BackBufferWidth = static_cast<UINT>(m_creationSize.Width);
        m_present.BackBufferHeight = static_cast<UINT>(m_creationSize.Height);
        m_present.BackBufferFormat =
            parameters.bits == kTrueColorBits ? D3DFMT_X8R8G8B8 : D3DFMT_R5G6B5;
        m_present.Windowed = FALSE;
        m_present.FullScreen_RefreshRateInHz = 0;
    } else {
        m_present.BackBufferFormat = mode.Format;
        m_present.Windowed = TRUE;
    }
    m_present.hDeviceWindow = m_window;
    m_present.SwapEffect = D3DSWAPEFFECT_DISCARD;

    // Anti-aliasing: 0 and 1 mean none; otherwise the largest count the device takes, from the
    // level (at most 16) down to 2.
    DWORD qualityLevels = 0;
    // The callback records the quality levels of each sample count the device accepts for this
    // back buffer format and windowed flag. The highest valid quality is one less than that count,
    // so 4 levels give quality 3. A result of 0 leaves multisampling off.
    const u32 samples = d3dcommon::chooseSampleCount(parameters.antiAlias, [&](u32 count) {
        DWORD levels = 0;
        const bool ok = SUCCEEDED(m_d3d->CheckDeviceMultiSampleType(
            D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_present.BackBufferFormat, !m_fullScreen,
            static_cast<D3DMULTISAMPLE_TYPE>(count), &levels));
        if (ok) qualityLevels = levels;
        return ok;
    });
    m_antiAlias = static_cast<u8>(samples);
    if (samples) {
        m_present.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(samples);
        m_present.MultiSampleQuality = qualityLevels > 0 ? qualityLevels - 1 : 0;
        m_present.SwapEffect = D3DSWAPEFFECT_DISCARD;
    }

    if (!chooseDepthStencil()) return false;

    // A behaviour counts as working only when CreateDevice succeeds and also leaves a non-null
    // device.
    const bool created = d3dcommon::createWithVertexProcessingFallback(
        parameters.highPrecisionFpu, [&](DWORD behaviour) {
            return SUCCEEDED(m_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_window,
                                                 behaviour, &m_present, &m_device)) &&
                   m_device;
        });
    if (!created) CLogger::instance().log("Was not able to create Direct3D9 device.", LogError);
    // The device pointer decides the outcome, not the helper's result: without a device,
    // initialisation fails.
    if (!m_device) {
        CLogger::instance().log("Was not able to create DIRECT3D9 device.", LogError);
        return false;
    }

    readCaps();

    setVertexType(EVT_2D);
    setFog(m_fogColor, m_linearFog, m_fogStart, m_fogEnd, m_fogDensity, m_pixelFog, m_rangeFog);

    // Word 1 of the exposed data is set to 1, as the marker described at the top of the file.
    m_exposedData.Words[kExposedMarker] = reinterpret_cast<void*>(static_cast<uintptr_t>(1));
    setUpServices();

    // NVIDIA adapters get alpha to coverage only if they accept the ATOC code as a surface format.
    // ATI adapters always get it, and every other vendor never does.
    if (m_vendorId == d3d9vendor::NVIDIA)
        m_alphaToCoverage =
            m_d3d->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0,
                                     D3DRTYPE_SURFACE,
                                     static_cast<D3DFORMAT>(kAlphaToCoverageFormat)) == D3D_OK;
    else
        m_alphaToCoverage = m_vendorId == d3d9vendor::ATI;

    set3DRenderMode();

    // The back buffer's format; its surface is given back at once (a reference kept to it would
    // make every later reset fail).
    D3DFORMAT back = D3DFMT_A8R8G8B8;
    IDirect3DSurface9* backBuffer = nullptr;
    // If the back buffer cannot be read, A8R8G8B8 is kept. X8R8G8B8 is reported as A8R8G8B8 in
    // either case.
    if (SUCCEEDED(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)) &&
        backBuffer) {
        D3DSURFACE_DESC desc{};
        if (SUCCEEDED(backBuffer->GetDesc(&desc))) back = desc.Format;
        backBuffer->Release();
    }
    if (back == D3DFMT_X8R8G8B8) back = D3DFMT_A8R8G8B8;
    m_d3dColorFormat = back;
    m_colorFormat = getColorFormatFromD3D9Format(back);
    return true;
}

bool CD3D9Driver::endScene() {
    // The reset flag is cleared here, before presenting, so wasDeviceReset stays true through
    // exactly one frame after a reset.
    CNullDriver::endScene();
    m_deviceWasReset = false;
    if (!endDeviceScene()) return false;
    const HRESULT result = presentScene();
    if (SUCCEEDED(result)) return true;
    // Only D3DERR_DEVICELOST sets m_deviceLost; removed devices and invalid calls are logged but
    // leave the flag unchanged.
    if (result == D3DERR_DEVICELOST) {
        m_deviceLost = true;
        CLogger::instance().logHint("Present failed", "DIRECT3D9 device lost.", LogWarning);
    } else if (result == D3DERR_DEVICEREMOVED) {
        CLogger::instance().logHint("Present failed", "Device removed.", LogWarning);
    } else if (result == D3DERR_INVALIDCALL) {
        CLogger::instance().logHint("Present failed", "Invalid Call", LogWarning);
    } else {
        CLogger::instance().log("DIRECT3D9 present failed.", LogWarning);
    }
    return false;
}

// Reset.

bool CD3D9Driver::resetDevice() {
    CLogger::instance().log("Resetting D3D9 device.", LogInformation);
    // The flag is set before any check, so it is true even when there is no device or the reset
    // fails.
    m_deviceWasReset = true;
    if (!m_device) return false;
    // Direct3D 9 refuses Reset while default-pool resources exist, so they are released first.
    releaseDefaultPoolResources();

    const HRESULT result = m_device->Reset(&m_present);
    // Among the failure codes, only device lost marks the device lost. Unknown codes are logged
    // with their numeric value.
    if (FAILED(result)) {
        const char* text = nullptr;
        switch (result) {
            case D3DERR_DEVICELOST:
                text = "Resetting failed due to device lost.";
                m_deviceLost = true;
                break;
            case D3DERR_DEVICEREMOVED:
                text = "Resetting failed due to device removed.";
                break;
            case D3DERR_DRIVERINTERNALERROR:
                text = "Resetting failed due to internal error.";
                break;
            case D3DERR_OUTOFVIDEOMEMORY:
                text = "Resetting failed due to out of memory.";
                break;
            case D3DERR_DEVICENOTRESET:
                text = "Resetting failed due to not reset.";
                break;
            case D3DERR_INVALIDCALL:
                text = "Resetting failed due to invalid call.";
                break;
            default:
                break;
        }
        if (text)
            CLogger::instance().log(text, LogWarning);
        else
            CLogger::instance().logHint("Resetting failed due to unknown reason.",
                                        std::to_string(result).c_str(), LogWarning);
        return false;
    }

    Frames::restoreAfterReset(*this);
    Frames::restoreViewPort(*this);
    return true;
}

void CD3D9Driver::OnResize(const dimension2di& size) {
    // Before a device exists the resize is ignored entirely, including by the base driver.
    // Afterwards the new size goes into m_present and the device is reset, with its result
    // dropped.
    if (!m_device) return;
    CNullDriver::OnResize(size);
    m_present.BackBufferWidth = static_cast<UINT>(size.Width);
    m_present.BackBufferHeight = static_cast<UINT>(size.Height);
    static_cast<void>(resetDevice());
}

// Textures and render targets.

ITexture* CD3D9Driver::createRenderTargetTexture(const dimension2di& size, ECOLOR_FORMAT format) {
    // The caller owns the new texture, because this driver keeps no texture cache.
    return new CD3D9Texture(this, size, format);
}

D3DFORMAT getD3D9FormatFromColorFormat(ECOLOR_FORMAT format) {
    return d3dcommon::d3dFormatOf(format);
}

ECOLOR_FORMAT getColorFormatFromD3D9Format(D3DFORMAT format) {
    return d3dcommon::colorFormatOf(format);
}

IVideoDriver* createDirect3D9Driver(const SDeviceParameters& parameters, CFileSystem* fileSystem,
                                    CTimer* timer) {
    return d3dcommon::createInitialisedDriver<CD3D9Driver>(parameters, fileSystem, timer);
}

}  // namespace oskel
