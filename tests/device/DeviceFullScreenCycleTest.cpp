// Full screen switched off and on again on an existing window, as the options screen does it, on
// every driver: after each reset the window as the X server has it (the test display runs no
// window manager) covers the screen at the mode's size from its corner in full screen, and has
// the window's size centred on the screen in a window; a rectangle drawn into the frame is seen
// on the screen where the frame puts it, and a press of the X server's pointer there (xdotool,
// as a person's) reaches the device inside the rectangle; the game is never deactivated on the
// way (the OpenGL driver's window, made again on each reset, loses the focus as it goes).

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/event/DeviceEvents.h"
#include "engine/device/CDeviceLinux.h"
#include "engine/video/IVideoDriver.h"
#include "tests/support/TestSupport.h"
#include "tests/video/opengl/WindowPixels.h"

using namespace oskel;

namespace {

// The game's window size and the colours of the frame and of the control drawn on it.
const dimension2di kWindowSize(1024, 768);
const u32 kBackground = 0xFF203040u;
const u32 kControl = 0xFFE0C020u;

// A Linux device whose messages the test takes as the main loop would.
class CycledDevice : public CDeviceLinux {
public:
    using CDeviceLinux::CDeviceLinux;
    // Handles the waiting messages and gives the driver the size the window reported. With
    // `wait`, waits for each message a while (the loop's wait) until none comes.
    void pump(bool wait = false) {
        while (takeMessage(wait) == MessageHandled) {
        }
        applyPendingResize();
    }
};

// Records where the left button went down and up, in the window's pixels.
class PressRecorder : public CEventReceiver {
public:
    PressRecorder() { setCategoryMask(0xffffffffu); }
    bool onEvent(CEvent* e) override {
        const u32 id = e->getTypeId();
        if (id == EventMouseLeftDown || id == EventMouseLeftUp) {
            auto* m = static_cast<CEventMousePosition*>(e);
            (id == EventMouseLeftDown ? downs : ups).push_back(vector2di(m->getX(), m->getY()));
        }
        return false;
    }
    std::vector<vector2di> downs, ups;
};

SDeviceParameters parameters(s32 driverType, bool fullscreen) {
    // As the game asks for them: its window size, the desktop's size in full screen.
    SDeviceParameters p;
    p.driverType = driverType;
    p.windowSize = kWindowSize;
    p.bits = 32;
    p.fullscreen = fullscreen;
    p.useDesktopResolution = true;
    return p;
}

struct SRect {
    int x, y, width, height;
};

std::string describe(const SRect& r) {
    return std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) +
           "+" + std::to_string(r.y);
}

u32 screenPixel(void* window, int x, int y) {
    int r = 0, g = 0, b = 0;
    if (!test::readScreenPixel(window, x, y, r, g, b)) return 0;
    return 0xFF000000u | static_cast<u32>(r) << 16 | static_cast<u32>(g) << 8 | static_cast<u32>(b);
}

// One step of the cycle: the window where the mode puts it, the frame seen there, and a press
// at the centre of the control drawn on it landing inside the control.
void checkStep(CycledDevice* device, PressRecorder* presses, bool fullscreen) {
    int screenWidth = 0, screenHeight = 0;
    ASSERT_TRUE(test::readXScreenSize(screenWidth, screenHeight));
    const SRect expected =
        fullscreen ? SRect{0, 0, screenWidth, screenHeight}
                   : SRect{(screenWidth - kWindowSize.Width) / 2,
                           (screenHeight - kWindowSize.Height) / 2, kWindowSize.Width,
                           kWindowSize.Height};
    void* window = device->getParameters().windowId;
    SRect real{0, 0, 0, 0};
    ASSERT_TRUE(test::readXWindowGeometry(window, real.x, real.y, real.width, real.height));
    EXPECT_EQ(describe(real), describe(expected)) << "the X window";
    IVideoDriver* driver = device->getVideoDriver();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->getScreenSize(), dimension2di(expected.width, expected.height))
        << "the frame";

    // The control: a rectangle towards the frame's lower right corner, where a window cut or
    // shifted by a few hundred pixels puts something else.
    const dimension2di frame = driver->getScreenSize();
    const recti control(frame.Width - 200, frame.Height - 150, frame.Width - 80, frame.Height - 90);
    ASSERT_TRUE(driver->beginScene(true, true, SColor(kBackground)));
    SMaterial plain;
    plain.Lighting = false;
    driver->setMaterial(plain);
    driver->draw2DRectangle(SColor(kControl), control);
    ASSERT_TRUE(driver->endScene());
    const vector2di centre = control.getCenter();
    const int seenX = expected.x + centre.X, seenY = expected.y + centre.Y;
    EXPECT_EQ(screenPixel(window, seenX, seenY), kControl)
        << "the control's centre on the screen at " << seenX << "," << seenY;
    EXPECT_EQ(screenPixel(window, expected.x + control.UpperLeftCorner.X - 8, seenY), kBackground)
        << "the frame left of the control";

    // A press of the X server's pointer where the control is seen. The server takes the move and
    // the click in their order: nothing to wait for in between.
    presses->downs.clear();
    presses->ups.clear();
    const std::string command = "xdotool mousemove " + std::to_string(seenX) + " " +
                                std::to_string(seenY) + " click 1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (presses->ups.empty() && std::chrono::steady_clock::now() < limit) device->pump(true);
    ASSERT_EQ(presses->downs.size(), 1u) << "the press reached the device";
    const vector2di at = presses->downs.front();
    EXPECT_TRUE(control.isPointInside(at))
        << "pressed at " << at.X << "," << at.Y << ", the control is at "
        << control.UpperLeftCorner.X << "," << control.UpperLeftCorner.Y << " to "
        << control.LowerRightCorner.X << "," << control.LowerRightCorner.Y;
}

// The game's start in full screen, then Off, On, Off, On.
void checkCycle(s32 driverType) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    test::LogCapture logs;
    // The windowless device the program starts with, reset to the driver as the game does.
    auto* device = new CycledDevice(SDeviceParameters());
    auto* presses = new PressRecorder();
    device->addEventReceiver(presses, 0);
    if (!device->reset(parameters(driverType, true)) || !device->hasWindow()) {
        presses->drop();
        device->drop();
        OSKEL_SKIP_WITHOUT_DISPLAY("no window with this driver here");
    }
    device->pump();
    {
        SCOPED_TRACE("full screen at the start");
        checkStep(device, presses, true);
    }
    for (bool fullscreen : {false, true, false, true}) {
        SCOPED_TRACE(fullscreen ? "full screen on" : "full screen off");
        const size_t first = logs.lines().size();
        ASSERT_TRUE(device->reset(parameters(driverType, fullscreen)));
        ASSERT_EQ(device->isFullscreen(), fullscreen);
        device->pump();
        checkStep(device, presses, fullscreen);
        // The game stays active: the window a reset replaces says nothing about the new one.
        for (size_t i = first; i < logs.lines().size(); ++i)
            EXPECT_NE(logs.lines()[i].text, "Application deactivated.");
    }
    EXPECT_EQ(logs.warningsSince(0), std::vector<std::string>{});
    device->removeEventReceiver(presses);
    presses->drop();
    device->drop();
}

}  // namespace

TEST(DeviceFullScreenCycle, Direct3D8) { checkCycle(DriverDirect3D8); }

TEST(DeviceFullScreenCycle, Direct3D9) { checkCycle(DriverDirect3D9); }

TEST(DeviceFullScreenCycle, OpenGL) { checkCycle(DriverOpenGL); }
