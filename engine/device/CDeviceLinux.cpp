/*
 * Runs the device on Linux: the constructor makes the window, the video driver of the asked type
 * and an OpenAL audio driver, then registers the content processors. Each turn of the base run
 * loop calls takeMessage, and handleMessage turns the message it takes into posted events and into
 * the visible, active and resized flags that the loop and applyPendingResize read. reset swaps the
 * driver and the display mode in place. Gamma ramps are built from gamma, brightness and contrast,
 * and read back into them.
 */
#include "engine/device/CDeviceLinux.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/audio/CNullAudioDriver.h"
#include "engine/audio/openal/COpenALAudioDriver.h"
#include "engine/core/CLogger.h"
#include "engine/core/StringUtils.h"
#include "engine/core/event/DeviceEvents.h"
#include "engine/device/ContentProcessors.h"
#include "engine/image/CImage.h"
#include "engine/image/CImageManager.h"
#include "engine/properties/EngineSettings.h"
#include "engine/video/CNullDriver.h"
#include "engine/video/d3d8/CD3D8Driver.h"
#include "engine/video/d3d9/CD3D9Driver.h"
#include "engine/video/opengl/COpenGLDriver.h"

namespace oskel {

namespace {

// The Direct3D drivers take the display into full screen themselves (from the parameters);
// for the others the device switches the display mode.
bool driverTakesFullscreen(s32 type) { return type == DriverDirect3D8 || type == DriverDirect3D9; }

// The s32 sizes become long for %ld; snprintf cuts text past 127 characters.
void logFormatted(const char* format, long a, long b) {
    char text[128];
    std::snprintf(text, sizeof text, format, a, b);
    CLogger::instance().log(text, LogInformation);
}

}  // namespace

// The window comes first: createWindow stores its handle in m_parameters.windowId, from which the
// driver is made. Priority -1 asks the content processors before the sound group manager (1).
// Their audio driver is null if OpenAL failed.
CDeviceLinux::CDeviceLinux(const SDeviceParameters& parameters, std::unique_ptr<IClock> clock)
    : CDeviceBase(parameters, std::move(clock)) {
    // No window yet: the flags stay cleared until one exists.
    m_visible = false;
    m_active = false;
    m_osDescription = platform::describeOperatingSystem().c_str();
    CLogger::instance().log(m_osDescription.c_str(), LogInformation);
    // Each step logs its own failure; the creator finds out whether a video driver was made.
    static_cast<void>(createWindow());
    static_cast<void>(createDriver(m_parameters.driverType));
    static_cast<void>(createAudioDriver(1));
    // Without a video driver no content processors are made, and createDevice then gives the
    // device up.
    if (getVideoDriver()) {
        m_contentProcessors =
            createContentProcessors(getVideoDriver(), m_audioDriver, getFileSystem());
        addEventReceiver(m_contentProcessors, -1);
    }
}

// Type 0 is the null driver and 1 is OpenAL. Any other type, or a failed creation, returns false
// and keeps the current driver; success drops the previous one.
bool CDeviceLinux::createAudioDriver(s32 type) {
    IAudioDriver* driver = nullptr;
    if (type == 0) {
        driver = createNullAudioDriver(m_fileSystem.get());
    } else if (type == 1) {
        driver = createOpenALAudioDriver(m_fileSystem.get());
        if (!driver) CLogger::instance().log("Could not create OpenAL Audio Driver.", LogError);
    } else {
        CLogger::instance().log("Unable to create audio driver of unknown type.", LogError);
    }
    if (!driver) return false;
    if (m_audioDriver) m_audioDriver->drop();
    m_audioDriver = driver;
    stringc text("Using audio: ");
    text += driver->getDescription();
    CLogger::instance().log(text.c_str(), LogInformation);
    // Posted after m_audioDriver is set, so receivers asking the device see the new driver.
    postEvent(new CEventDeviceAudioDriverCreated(driver));
    return true;
}

// setVideoDriver releases the current driver, with its releasing event, before it posts the
// creation event of the new one. A failed creation returns false and keeps the current driver.
bool CDeviceLinux::createDriver(s32 type) {
    switch (type) {
        case DriverNull:
            setVideoDriver(createNullDriver(m_parameters, getFileSystem(), m_timer.get()));
            return true;
        case DriverDirect3D8: {
            IVideoDriver* driver =
                createDirect3D8Driver(m_parameters, getFileSystem(), m_timer.get());
            if (!driver) {
                CLogger::instance().log("Could not create DIRECT3D8 Driver.", LogError);
                return false;
            }
            setVideoDriver(driver);
            return true;
        }
        case DriverDirect3D9: {
            IVideoDriver* driver =
                createDirect3D9Driver(m_parameters, getFileSystem(), m_timer.get());
            if (!driver) {
                CLogger::instance().log("Could not create DIRECT3D9 Driver.", LogError);
                return false;
            }
            setVideoDriver(driver);
            return true;
        }
        // For OpenGL the device switches the display mode itself, and does so before the driver is
        // made, so the driver starts in that mode.
        case DriverOpenGL: {
            if (m_parameters.fullscreen)
                switchToFullscreen(m_parameters.windowSize.Width, m_parameters.windowSize.Height,
                                   static_cast<s32>(m_parameters.bits));
            IVideoDriver* driver = createOpenGLDriver(m_parameters, getFileSystem(), m_timer.get());
            // The driver makes the window again for its pixel format.
            m_parameters.windowId = m_window.exists() ? m_window.nativeHandle() : nullptr;
            if (!driver) {
                CLogger::instance().log("Could not create OpenGL driver.", LogError);
                return false;
            }
            setVideoDriver(driver);
            return true;
        }
        default:
            CLogger::instance().log("Unable to create video driver of unknown type.", LogError);
            return false;
    }
}

// The driver goes while the receivers are still registered (the base destructor releases them
// later), so they get its releasing event. The video subsystem stops last, and only if this device
// started it.
CDeviceLinux::~CDeviceLinux() {
    // The OpenGL driver's context lives on the window: the driver goes first.
    releaseVideoDriver();
    if (m_cursor) m_cursor->drop();
    m_cursor = nullptr;
    restoreDisplayMode();
    destroyWindow();
    if (m_videoStarted) platform::stopVideo();
}

// The null driver gets no window. A handle given from outside is cleared, and other drivers then
// try to make the device's own window. m_videoStarted makes the video subsystem start once and
// tells the destructor to stop it.
bool CDeviceLinux::createWindow() {
    if (m_parameters.driverType == DriverNull && !m_parameters.windowId) return false;
    if (m_parameters.windowId) {
        CLogger::instance().log("A window given from outside is not supported on Linux.", LogError);
        m_parameters.windowId = nullptr;
        if (m_parameters.driverType == DriverNull) return false;
    }
    if (!m_videoStarted) {
        if (!platform::startVideo()) {
            CLogger::instance().logHint("Can't register window class",
                                        platform::videoError().c_str(), LogError);
            return false;
        }
        m_videoStarted = true;
    }
    const std::string caption =
        toUtf8(m_engineSettings->getStringW(EngineSettingTitleCaption).c_str());
    const bool desktop = m_parameters.fullscreen && m_parameters.useDesktopResolution;
    if (!m_window.create(caption, m_parameters.windowSize.Width, m_parameters.windowSize.Height,
                         m_parameters.fullscreen, desktop)) {
        CLogger::instance().logHint("Can't register window class", m_window.error().c_str(),
                                    LogError);
        return false;
    }
    m_parameters.windowId = m_window.nativeHandle();
    m_visible = true;
    m_active = true;
    loadWindowIcon();
    // Made once and kept across window re-creations by reset; only its full-screen flag follows
    // the parameters.
    if (!m_cursor) m_cursor = new CCursorControl(&m_window);
    m_cursor->setFullscreen(m_parameters.fullscreen);
    return true;
}

// Without a loadable icon.png the window keeps its default icon. The file is dropped once it is
// read, and the image once its pixels are copied.
void CDeviceLinux::loadWindowIcon() {
    CFileSystem* fs = getFileSystem();
    IReadableFile* file = fs ? fs->createAndOpenFile("icon.png") : nullptr;
    if (!file) return;
    CImage* icon = getImageManager().loadImage(file, CCreationContext(nullptr, "icon.png"));
    file->drop();
    if (!icon) return;
    const std::vector<u32> pixels = imagePixelsArgb(*icon);
    if (!pixels.empty())
        m_window.setIcon(pixels.data(), icon->getDimension().Width, icon->getDimension().Height);
    icon->drop();
}

ICursorControl* CDeviceLinux::getCursorControl() const {
    return m_window.exists() ? m_cursor : nullptr;
}

void CDeviceLinux::refreshCursorPosition() {
    if (m_cursor && m_window.exists()) m_cursor->updatePosition();
}

void CDeviceLinux::destroyWindow() {
    if (!m_window.exists()) return;
    m_window.destroy();
    m_parameters.windowId = nullptr;
}

// Only a window that was there to destroy brings the quit event; a windowless device posts none.
void CDeviceLinux::closeDevice() {
    CDeviceBase::closeDevice();
    if (m_window.exists()) {
        destroyWindow();
        CLogger::instance().log("WM_DESTROY command received", LogInformation);
        postEvent(new CEventSystemFlowQuit());
    }
}

void CDeviceLinux::endWindow() {
    destroyWindow();
    CLogger::instance().log("WM_DESTROY command received", LogInformation);
    postEvent(new CEventSystemFlowQuit());
    postQuitMessage();
}

void CDeviceLinux::placeWindow() {
    m_window.place(m_parameters.windowSize.Width, m_parameters.windowSize.Height,
                   m_parameters.fullscreen);
}

// The switch counts as the desktop resolution when the parameters ask for it or the size equals
// the desktop's, such as 1920x1080 on a 1920x1080 desktop. Only success sets m_fullscreenSwitched,
// which restoreDisplayMode needs; a failure leaves the parameters alone.
bool CDeviceLinux::switchToFullscreen(s32 width, s32 height, s32 bits) {
    const bool desktop = m_parameters.useDesktopResolution ||
                         (width == getDesktopMode().width && height == getDesktopMode().height);
    if (m_window.setFullscreen(true, desktop, width, height, bits)) {
        m_parameters.fullscreen = true;
        m_fullscreenSwitched = true;
        return true;
    }
    const std::string& why = m_window.error();
    const char* message = "An unknown error occured while changing to fullscreen.";
    if (why == "mode") message = "Switch to fullscreen: The graphics mode is not supported.";
    CLogger::instance().log(message, LogError);
    return false;
}

void CDeviceLinux::restoreDisplayMode() {
    if (!m_fullscreenSwitched) return;
    m_window.setFullscreen(false, false, 0, 0, 0);
    m_fullscreenSwitched = false;
}

// The old driver goes before the display mode comes back. The new parameters keep the current
// window handle, which the caller cannot know. needWindow is judged on the old parameters: a
// windowless null device gets a window only when another driver is asked for.
bool CDeviceLinux::reset(const SDeviceParameters& parameters) {
    if (m_cursor) m_cursor->setFullscreen(parameters.fullscreen);
    releaseVideoDriver();
    const bool needWindow = !m_window.exists() && m_parameters.driverType == DriverNull &&
                            parameters.driverType != DriverNull;
    if (m_parameters.fullscreen) {
        restoreDisplayMode();
        m_parameters.fullscreen = false;
    }
    void* window = m_parameters.windowId;
    m_parameters = parameters;
    m_parameters.windowId = window;
    if (m_parameters.fullscreen && m_parameters.useDesktopResolution) {
        const platform::SVideoMode& desktop = getDesktopMode();
        if (desktop.width > 0) {
            m_parameters.windowSize.Width = desktop.width;
            m_parameters.windowSize.Height = desktop.height;
        }
    }
    // A window that cannot be made is logged; the driver that needs it fails next.
    if (needWindow) static_cast<void>(createWindow());
    // Back from full screen the window takes its size first: the new driver reads the screen's
    // size from it.
    if (m_window.exists() && !m_parameters.fullscreen) placeWindow();
    if (!createDriver(m_parameters.driverType)) return false;
    if (m_window.exists()) {
        if (m_parameters.fullscreen && !driverTakesFullscreen(m_parameters.driverType))
            switchToFullscreen(m_parameters.windowSize.Width, m_parameters.windowSize.Height,
                               static_cast<s32>(m_parameters.bits));
        placeWindow();
        m_window.raise();
        m_visible = true;
        m_active = true;
        // The driver was made for the size asked for; the window may not have reached it (no
        // window manager gives a full-screen window the desktop's size at once): the driver
        // takes the size the window has, and the size it takes later when the window reports
        // it (applyPendingResize).
        s32 width = 0, height = 0;
        m_window.getClientSize(width, height);
        // Sizes under 2 pixels are ignored. Example: 1280x720 is asked in full screen and the
        // window reports 1920x1080, so windowSize becomes 1920x1080; if the driver's screen
        // differs, the driver is resized and the fit event posted.
        if (width >= 2 && height >= 2 && m_videoDriver) {
            const dimension2di real(width, height);
            if (m_parameters.fullscreen) m_parameters.windowSize = real;
            if (m_videoDriver->getScreenSize() != real) onWindowResized(width, height);
        }
    }
    return true;
}

void CDeviceLinux::setWindowCaption(const wchar_t* caption) { m_window.setTitle(toUtf8(caption)); }

void CDeviceLinux::setResizable(bool resizable) {
    // Nothing without a window or in full screen.
    if (!m_window.exists() || m_parameters.fullscreen) return;
    // Read by applyPendingResize: a window that is not resizable is put back to the parameters'
    // size.
    m_resizable = resizable;
    m_window.setResizable(resizable);
    placeWindow();
}

// The entry for level i (0 to 255) is i divided by 255 - 127.5 * contrast, raised to 1/gamma,
// times 65535 and rounded. trunc(brightness * 16383.75) is added and the sum clamped to 0..65535.
// Example: i = 128, gamma 1, no brightness or contrast gives 128/255 * 65535 = 32896. With
// contrast 1 the divisor is 127.5, and levels from 128 up clip to 65535.
u16 CDeviceLinux::gammaRampEntry(u32 i, f32 gamma, f32 brightness, f32 contrast) {
    const f64 scale = 255.0 - static_cast<f64>(contrast) * 127.5;
    // Gamma 0 or below gives exponent 0: every entry is 65535 plus the brightness term, clamped.
    const f64 exponent = gamma > 0.0f ? 1.0 / static_cast<f64>(gamma) : 0.0;
    // Contrast 2 or more makes the divisor zero or negative, and the base 0.
    f64 base = scale != 0.0 ? static_cast<f64>(i) / scale : 0.0;
    if (base < 0.0) base = 0.0;
    f64 value = std::trunc(std::pow(base, exponent) * 65535.0 + 0.5) +
                std::trunc(static_cast<f64>(brightness) * 16383.75);
    if (!(value > 0.0)) value = 0.0;  // also catches NaN
    if (value > 65535.0) value = 65535.0;
    return static_cast<u16>(value);
}

bool CDeviceLinux::setGammaRamp(f32 red, f32 green, f32 blue, f32 brightness, f32 contrast) {
    if (!m_window.exists()) return false;
    u16 ramps[3][256];
    const f32 gammas[3] = {red, green, blue};
    for (u32 c = 0; c < 3; ++c)
        for (u32 i = 0; i < 256; ++i)
            ramps[c][i] = gammaRampEntry(i, gammas[c], brightness, contrast);
    return m_window.setGammaRamp(ramps[0], ramps[1], ramps[2]);
}

// Brightness and contrast always come back 0. Each entry from 1 to 255 other than 0 and 65535
// gives the exponent log(entry/65535) / log(i/256). The gamma is 1 over their mean, or 1 when no
// entry counts. A gamma-1 ramp reads back near 1 but not at 1: entry 128 is 32896, an exponent of
// about 0.994, because the ramp divides by 255.
bool CDeviceLinux::getGammaRamp(f32& red, f32& green, f32& blue, f32& brightness, f32& contrast) {
    u16 ramps[3][256];
    brightness = 0.0f;
    contrast = 0.0f;
    if (!m_window.getGammaRamp(ramps[0], ramps[1], ramps[2])) return false;
    f32* gammas[3] = {&red, &green, &blue};
    for (u32 c = 0; c < 3; ++c) {
        f64 sum = 0.0;
        u32 count = 0;
        for (u32 i = 1; i < 256; ++i) {
            const u16 entry = ramps[c][i];
            if (entry == 0 || entry == 65535) continue;
            sum += std::log(entry / 65535.0) / std::log(i / 256.0);
            ++count;
        }
        *gammas[c] = (count && sum != 0.0) ? static_cast<f32>(1.0 / (sum / count)) : 1.0f;
    }
    return true;
}

bool CDeviceLinux::openUrl(const c8* url) {
    if (url && platform::openUrl(url)) return true;
    CLogger::instance().logHint("Unable to open URL", url ? url : "", LogWarning);
    return false;
}

void CDeviceLinux::bringToFront() {
    if (!m_window.exists()) return;
    if (m_window.isMinimized()) m_window.restore();
    m_window.raise();
}

// Read once, on the first call that can start the video subsystem; the destructor then stops what
// was started. If the start fails, the list stays empty, the desktop mode keeps its default, and
// the next call tries again.
const std::vector<platform::SVideoMode>& CDeviceLinux::getVideoModeList() {
    if (!m_modesRead && (m_videoStarted || platform::startVideo())) {
        if (!m_videoStarted) m_videoStarted = true;
        m_modes = platform::getDisplayModes();
        m_desktop = platform::getDesktopMode();
        m_modesRead = true;
    }
    return m_modes;
}

const platform::SVideoMode& CDeviceLinux::getDesktopMode() {
    getVideoModeList();
    return m_desktop;
}

// Takes at most one message per call. After a handled one the run loop goes round again without
// update or render, so all waiting messages are taken before a frame; it waits only while hidden.
CDeviceBase::EMessageResult CDeviceLinux::takeMessage(bool wait) {
    if (!m_videoStarted) return MessageNone;
    platform::SMessage message;
    // Without a window there is nothing to wait for.
    if (!platform::takeMessage(message, wait && m_window.exists())) return MessageNone;
    handleMessage(message);
    return MessageHandled;
}

// m_active decides in the run loop whether time runs. Activation switches to full screen again
// when the device does the switching itself and is not switched yet. Deactivation returns a
// full-screen display to the desktop mode and minimizes the window.
void CDeviceLinux::activateApplication(bool active) {
    m_active = active;
    if (active) {
        if (m_parameters.fullscreen && !m_fullscreenSwitched &&
            !driverTakesFullscreen(m_parameters.driverType))
            switchToFullscreen(m_parameters.windowSize.Width, m_parameters.windowSize.Height,
                               static_cast<s32>(m_parameters.bits));
        postEvent(new CEventSystemFlowAppActivation(true));
        CLogger::instance().log("Application activated.", LogInformation);
    } else {
        if (m_parameters.fullscreen) {
            restoreDisplayMode();
            m_parameters.fullscreen = true;  // the choice stays; the mode comes back on activation
            m_window.minimize();
        }
        postEvent(new CEventSystemFlowAppActivation(false));
        CLogger::instance().log("Application deactivated.", LogInformation);
    }
}

void CDeviceLinux::handleMessage(const platform::SMessage& m) {
    using platform::EMessage;
    using platform::EMouseButton;
    switch (m.kind) {
        case EMessage::CloseRequest:
            CLogger::instance().log("SC_CLOSE command received", LogInformation);
            // True when a receiver consumed the request; the window then stays open.
            if (postEvent(new CEventSystemFlowCloseRequest())) return;  // a receiver kept it open
            endWindow();
            return;
        case EMessage::Quit:
            // The process is asked to end (SIGTERM, SIGINT): the way of a close nobody refused,
            // without asking the receivers, who could otherwise keep the game from ending.
            CLogger::instance().log("Signal to end the program received", LogInformation);
            endWindow();
            return;
        // The run loop then stops the timer and waits for messages instead of rendering.
        case EMessage::Minimized:
            m_visible = false;
            m_active = false;
            return;
        case EMessage::Restored:
        case EMessage::Resized:
            m_visible = true;
            m_active = true;
            // The size is read later by applyPendingResize, after the waiting messages are taken,
            // so several resizes in a row make one.
            m_resized = true;
            return;
        case EMessage::FocusGained:
            postEvent(new CEventSystemFlowWindowFocus(true));
            activateApplication(true);
            return;
        case EMessage::FocusLost:
            postEvent(new CEventSystemFlowWindowFocus(false));
            activateApplication(false);
            return;
        case EMessage::Exposed:
            // An inactive device renders only on its 200 ms turns, so an uncovered window is drawn
            // again at once.
            if (!m_parameters.fullscreen && !m_active && hasVideoDriver())
                postEvent(new CEventSystemFlowRender());
            return;
        case EMessage::KeyDown:
        case EMessage::KeyUp: {
            // Alt combinations are system keys; characters typed with AltGr still count.
            if (m.alt || (m.altGr && m.character == 0)) return;
            if (m.kind == EMessage::KeyDown)
                postEvent(new CEventKeyboardKeyDown(m.character, m.key, m.shift, m.control));
            else
                postEvent(new CEventKeyboardKeyUp(m.character, m.key, m.shift, m.control));
            return;
        }
        case EMessage::MouseMove:
            if (m_visible) postEvent(new CEventMouseMove(m.x, m.y));
            return;
        case EMessage::ButtonDown:
            // Capture lasts while any button is down: each press counts one and the last release
            // lets go. Example: left down (1), right down (2), right up (1), left up (0,
            // released). Extra releases keep the count at 0.
            ++m_captureCount;
            platform::captureMouse(true);
            if (m.button == EMouseButton::Left) postEvent(new CEventMouseLeftDown(m.x, m.y));
            if (m.button == EMouseButton::Right) postEvent(new CEventMouseRightDown(m.x, m.y));
            if (m.button == EMouseButton::Middle) postEvent(new CEventMouseMiddleDown(m.x, m.y));
            return;
        case EMessage::ButtonUp:
            if (m_captureCount <= 1) {
                m_captureCount = 0;
                platform::captureMouse(false);
            } else {
                --m_captureCount;
            }
            if (m.button == EMouseButton::Left) postEvent(new CEventMouseLeftUp(m.x, m.y));
            if (m.button == EMouseButton::Right) postEvent(new CEventMouseRightUp(m.x, m.y));
            if (m.button == EMouseButton::Middle) postEvent(new CEventMouseMiddleUp(m.x, m.y));
            return;
        case EMessage::Wheel:
            if (m_active) postEvent(new CEventMouseWheel(m.x, m.y, m.wheel));
            return;
        case EMessage::None:
            return;
    }
}

bool CDeviceLinux::hasVideoDriver() const { return m_videoDriver != nullptr; }

void CDeviceLinux::onWindowResized(s32 width, s32 height) {
    if (!m_videoDriver) return;
    m_videoDriver->OnResize(dimension2di(width, height));
    // The screen fit and the pointer's mapping follow the new size.
    postEvent(new CEventDeviceFit());
}

// The flag is used up only when there is a driver and a window; otherwise it waits. Sizes under 2
// pixels are dropped.
void CDeviceLinux::applyPendingResize() {
    if (!m_resized || !hasVideoDriver() || !m_window.exists()) return;
    m_resized = false;
    s32 width = 0, height = 0;
    m_window.getClientSize(width, height);
    if (width < 2 || height < 2) {
        logFormatted("Ignoring resize operation to (%ld %ld)", width, height);
        return;
    }
    // Example: a fixed 800x600 window dragged to 1024x768 is put back and the driver gets 800x600.
    // A full-screen window asked for 1280x720 that stays at 1920x1080 sets windowSize to
    // 1920x1080.
    if ((!m_resizable || m_parameters.fullscreen) &&
        (width != m_parameters.windowSize.Width || height != m_parameters.windowSize.Height)) {
        // Asked back to the parameters' size; the window may keep its own (a full-screen window
        // has the screen's, whatever was asked): the driver takes the size it really has.
        placeWindow();
        m_window.getClientSize(width, height);
        if (width < 2 || height < 2) {
            width = m_parameters.windowSize.Width;
            height = m_parameters.windowSize.Height;
        }
        if (m_parameters.fullscreen) m_parameters.windowSize = dimension2di(width, height);
    }
    logFormatted("Resizing window (%ld %ld)", width, height);
    onWindowResized(width, height);
}

}  // namespace oskel
