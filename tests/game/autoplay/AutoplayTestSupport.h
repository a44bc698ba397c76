// The autoplay driver's tests share these: the test's own nodes and scenes, and a live window
// with a scene manager fitted to the screen that runs walks.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>
#include "engine/content/CContentManager.h"
#include "engine/core/CRandom.h"
#include "engine/core/CTimerScheduler.h"
#include "engine/core/Clock.h"
#include "engine/core/event/DeviceEvents.h"
#include "engine/core/event/VirtualKeys.h"
#include "engine/device/ContentProcessors.h"
#include "engine/device/IDevice.h"
#include "engine/image/CImage.h"
#include "engine/io/CFileSystem.h"
#include "engine/io/CXmlReader.h"
#include "engine/nodes/ButtonNode.h"
#include "engine/nodes/SpriteNode.h"
#include "engine/nodes/TextNode.h"
#include "engine/profiles/CProfileManager.h"
#include "engine/properties/CPropertyData.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateCollectionNode.h"
#include "engine/video/CNullDriver.h"
#include "engine/video/CQuadBatcher.h"
#include "engine/video/IVideoDriver.h"
#include "game/app/GScreenFit.h"
#include "game/minigames/GMiniGameAuctionScene.h"
#include "game/minigames/GMiniGameHidden2Scene.h"
#include "game/minigames/GMiniGameHiddenScene.h"
#include "game/play/tutorial/GTutorialController.h"
#include "tests/device/DeviceTestSupport.h"
#include "tests/game/autoplay/InputInjector.h"
#include "tests/game/autoplay/LiveTree.h"
#include "tests/game/autoplay/MiniGamePlayer.h"
#include "tests/game/autoplay/ProfileWriter.h"
#include "tests/game/autoplay/ScaledClock.h"
#include "tests/game/autoplay/ShotChecks.h"
#include "tests/game/autoplay/Walk.h"
#include "tests/game/autoplay/WalkRunner.h"
#include "tests/io/XmlTestUtils.h"
#include "tests/scene/SceneTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace oskel;
using namespace brasquel;
using namespace brasquel::autoplay;

namespace autoplay_test {


// Virtual key numbers the device gives the keys the walks press.
constexpr u32 kVirtualKeyShift = 16;
constexpr u32 kVirtualKeyControl = 17;
constexpr u32 kVirtualKeyEscape = 27;
constexpr u32 kVirtualKeySpace = 32;
constexpr u32 kVirtualKeyS = 0x53;
// Type ids of the test's node classes.
constexpr s32 kTestSceneType = 1990;
// Kept apart from kTestSceneType, so isKindOf on a probe and on a scene never matches the other's
// id.
constexpr s32 kProbeType = 1991;

// ---- Nodes of the test ----

struct SPointerRecord {
    // Compared with EventMouseMove, EventMouseLeftDown and the like when tests count what reached
    // the probe.
    u32 type;            // the mouse event's id
    s32 x, y;            // window pixels
    vector2df local;     // in the probe's own space
    // True when the scene manager's transition list was not empty at the moment the event was
    // recorded.
    bool switchRunning;  // a scene switch ran when it arrived
};

// A control that draws itself in two colours (another pair after each press), records the
// pointer events over it and has a text.
class ProbeControl : public ControlNode {
public:
    explicit ProbeControl(const CCreationContext& context) : ControlNode(context) {}

    const stringw& getClassName() const override {
        static const stringw name(L"ProbeControl");
        return name;
    }
    s32 getTypeId() const override { return kProbeType; }
    bool isKindOf(s32 typeId) const override {
        return typeId == kProbeType || ControlNode::isKindOf(typeId);
    }

    const CPropertyTable& getPropertyTable() const override {
        // Built once, on the first call, and shared by every ProbeControl: the ControlNode
        // descriptors come first, then "Text".
        static const CPropertyTable table = [this] {
            CPropertyTable t;
            appendPropertyDescriptors(t, ControlNode::getPropertyTable());
            t.push_back({"Text", &setTextProperty, &getTextProperty});
            return t;
        }();
        return table;
    }
    // The source is cast straight to ProbeControl, so it must be one; the getter below relies on
    // the same cast.
    static void setTextProperty(IPropertyTableSource* o, const CRefPtr<IPropertyData>& v) {
        static_cast<ProbeControl*>(o)->text = getPropertyTextW(v.get());
    }
    static CRefPtr<IPropertyData> getTextProperty(const IPropertyTableSource* o) {
        return makeRef<CPropertyDataStringW>(static_cast<const ProbeControl*>(o)->text);
    }

    // A hidden probe returns before ControlNode::render is called; a visible one queues itself at
    // its depth, then hands on to ControlNode::render.
    void render(DrawList& list) override {
        if (!isVisible()) return;
        // Refreshing a dirty transform here keeps the absolute bounds read in renderClipped
        // current for this frame.
        if (isTransformDirty()) updateAbsoluteTransform();
        list.push_back(SDrawItem{this, getDepth(), 0});
        ControlNode::render(list);
    }
    void renderClipped(IVideoDriver* driver, const rectf* clip) override {
        const rectf r = getAbsoluteBoundsRect();
        const s32 x1 = static_cast<s32>(r.UpperLeftCorner.X),
                  y1 = static_cast<s32>(r.UpperLeftCorner.Y);
        const s32 x2 = static_cast<s32>(r.LowerRightCorner.X),
                  y2 = static_cast<s32>(r.LowerRightCorner.Y);
        // Splits the bounds into two halves drawn in the pair chosen by lit: bounds from x 100 to
        // 300 give middle 200, so one colour fills 100–200 and the other 200–300.
        const s32 middle = (x1 + x2) / 2;
        // Rectangles take the driver's current material: one without lighting shows their colour.
        SMaterial plain;
        plain.Lighting = false;
        plain.ZBuffer = 0;
        plain.ZWriteEnable = false;
        driver->setMaterial(plain);
        driver->draw2DRectangle(SColor(lit ? 0xff20c040u : 0xffd04020u), recti(x1, y1, middle, y2),
                                nullptr);
        driver->draw2DRectangle(SColor(lit ? 0xff2040d0u : 0xfff0e020u), recti(middle, y1, x2, y2),
                                nullptr);
        ControlNode::renderClipped(driver, clip);
    }

    // Moves are recorded but never consumed, so they keep passing to other receivers.
    bool onMouseMove(CEvent* event) override {
        record(event);
        return false;
    }
    // Only a press inside toggles lit and switches text between "lit" and "ready"; a press outside
    // is not consumed.
    bool onMouseLeftDown(CEvent* event) override {
        const bool over = record(event);
        if (over) {
            lit = !lit;
            text = lit ? L"lit" : L"ready";
        }
        return over;
    }
    bool onMouseLeftUp(CEvent* event) override { return record(event); }

    stringw text = L"ready";
    bool lit = false;
    std::vector<SPointerRecord> pointer;

private:
    // Records an event over the probe; true when it was over it.
    bool record(CEvent* event) {
        // Assumes every event here carries a mouse position; only the three mouse handlers call
        // record.
        auto* mouse = static_cast<CEventMousePosition*>(event);
        if (isTransformDirty()) updateAbsoluteTransform();
        matrix4 inverse;
        // With no inverse (for example a zero scale), nothing is recorded and the event is not
        // claimed.
        if (!getAbsoluteTransform().getInverse(inverse)) return false;
        // Window pixels are mapped into the probe's own space. The bounds test is inclusive at
        // both ends: with an identity transform, a probe at (100,100) sized 200 x 100 takes
        // (300,200) but not (301,200).
        vector3df local(static_cast<f32>(mouse->getX()), static_cast<f32>(mouse->getY()), 0.0f);
        inverse.transformVect(local);
        const bool inside =
            local.X >= 0 && local.Y >= 0 && local.X <= getBounds().X && local.Y <= getBounds().Y;
        const bool moving = event->getTypeId() == EventMouseMove;
        SceneManager* manager = getSceneManager();
        if (inside)
            pointer.push_back(SPointerRecord{event->getTypeId(), mouse->getX(), mouse->getY(),
                                             vector2df(local.X, local.Y),
                                             manager && !manager->getTransitions().empty()});
        // A move inside is recorded yet reported as unhandled, like one outside.
        return inside && !moving;
    }
};

// One key event as the scene saw it: down or up, the virtual key, the character, and the modifier
// states.
struct SKeyRecord {
    bool down;
    u32 key;
    u16 character;
    bool shift, control;
};

// A scene that records the keys that reach it; Space switches to the next scene, when it has one.
class TestScene : public SceneNode {
public:
    explicit TestScene(const CCreationContext& context) : SceneNode(context) {}
    const stringw& getClassName() const override {
        static const stringw name(L"TestScene");
        return name;
    }
    s32 getTypeId() const override { return kTestSceneType; }
    bool isKindOf(s32 typeId) const override {
        return typeId == kTestSceneType || SceneNode::isKindOf(typeId);
    }

    bool onKeyDown(CEvent* event) override { return record(event, true); }
    bool onKeyUp(CEvent* event) override { return record(event, false); }

    SceneNode* next = nullptr;
    std::vector<SKeyRecord> keys;

private:
    // Records every key event, down or up, and returns true, so the scene consumes all keys it
    // gets. Only a Space press switches, and only when next is set and a scene manager is
    // attached; releasing Space does not.
    bool record(CEvent* event, bool down) {
        auto* key = static_cast<CEventKeyboardKey*>(event);
        keys.push_back(
            SKeyRecord{down, key->getKey(), key->getChar(), key->isShift(), key->isControl()});
        if (down && next && key->getKey() == kVirtualKeySpace && getSceneManager())
            getSceneManager()->switchScene(this, next);
        return true;
    }
};

// The 1024 x 768 bounds match the design size that FrameDrawer fits to the screen.
inline CRefPtr<TestScene> makeTestScene(const char* name) {
    auto scene = makeRef<TestScene>(CCreationContext());
    scene->setNameId(test::id(name));
    scene->setBounds(1024, 768);
    return scene;
}

inline ProbeControl* addProbe(BaseNode* parent, const char* name, f32 x, f32 y, f32 w, f32 h) {
    return test::placeNode(parent, new ProbeControl(CCreationContext()), name, x, y, w, h);
}

// ---- A live window: the device, a scene manager fitted to the screen, the frames ----

// Draws the scene manager every frame, fitting the 1024 x 768 design into the screen first, as
// the game does; records the window focus messages.
class FrameDrawer : public CEventReceiver {
public:
    // The mask admits the system-flow events it looks for: window focus and render.
    FrameDrawer(IDevice* device, SceneManager* scenes) : m_device(device), m_scenes(scenes) {
        setCategoryMask(CategorySystemFlow);
    }
    bool onEvent(CEvent* event) override {
        // Each focus message is appended in order, true when the window became active.
        if (event->getTypeId() == EventSystemFlowWindowFocus)
            focus.push_back(static_cast<CEventSystemFlowWindowFocus*>(event)->isActive());
        if (event->getTypeId() != EventSystemFlowRender) return false;
        IVideoDriver* driver = m_device->getVideoDriver();
        if (!driver) return false;
        const dimension2di& screen = driver->getScreenSize();
        // Recomputed on every render from the current screen size, so a resize shows on the next
        // frame; tests can read the stored fit.
        fit = computeScreenFit(screen.Width, screen.Height);
        m_scenes->setPosition(
            vector3df(static_cast<f32>(fit.positionX), static_cast<f32>(fit.positionY), 0));
        m_scenes->setScale(vector3df(fit.scaleX, fit.scaleY, 1));
        // Set after both position and scale, so nodes below the scene manager pick up the new fit.
        m_scenes->markTransformDirty();
        // A failed beginScene skips the frame. The handler always returns false, so render events
        // also reach the other receivers.
        if (!driver->beginScene(true, true, SColor(0xff000000u), nullptr, nullptr)) return false;
        m_scenes->render(driver);
        // Batched quads are flushed before endScene so they land in this frame.
        if (CQuadBatcher* batcher = driver->getQuadBatcher()) batcher->flush();
        driver->endScene();
        return false;
    }
    SScreenFit fit;
    std::vector<bool> focus;

private:
    IDevice* m_device;
    SceneManager* m_scenes;
};

class LiveWindow {
public:
    // The device runs on the clock given, or on the system's.
    LiveWindow(s32 width, s32 height, bool fullscreen, std::unique_ptr<IClock> clock = nullptr) {
        SDeviceParameters p;
        p.driverType = DriverOpenGL;
        p.fullscreen = fullscreen;
        p.useDesktopResolution = true;
        p.windowSize = irr::core::dimension2d<s32>(width, height);
        p.bits = 32;
        device = createDevice(p, std::move(clock));
        if (!device) return;
        // Updates are set to run every 10 ms, each with a step of 10.
        device->setUpdateInterval(10);
        device->setUpdateStep(10);
        scheduler = CRefPtr<CTimerScheduler>::fromRaw(device->createTimerScheduler());
        scenes = CRefPtr<SceneManager>::fromRaw(device->createSceneManager());
        scenes->setSortEnabled(true);
        // The scene manager takes its timed events from the scheduler created just above, so the
        // scheduler must exist first.
        scenes->setEventSource(scheduler.get());
        frames = makeRef<FrameDrawer>(device, scenes.get());
        // The frame drawer is added at 0, then the scheduler and the scene manager at 2; the
        // destructor removes them in the reverse order.
        device->addEventReceiver(frames.get(), 0);
        device->addEventReceiver(scheduler.get(), 2);
        device->addEventReceiver(scenes.get(), 2);
    }
    ~LiveWindow() {
        if (!device) return;
        // Clearing the scene and running one update of 0 ms lets the manager drop its scenes while
        // its receivers are still attached and before the device is dropped.
        scenes->setScene(nullptr);
        scenes->update(0);
        device->removeEventReceiver(scenes.get());
        device->removeEventReceiver(scheduler.get());
        device->removeEventReceiver(frames.get());
        device->drop();
    }

    // Runs the walk until it quits or fails.
    CRefPtr<CWalkRunner> run(const std::string& text, SRunnerOptions options = SRunnerOptions()) {
        SWalk walk;
        std::string error;
        // A parse error is recorded as a non-fatal failure carrying the parser's message, but the
        // walk still runs.
        EXPECT_TRUE(parseWalk(text, walk, error)) << error;
        // Each walk is named after the running test.
        walk.name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // By default, printed lines collect in output, and a redraw sends a render event straight
        // to the frame drawer instead of waiting for the device.
        if (!options.print) options.print = [this](const std::string& line) { output += line; };
        if (!options.redraw)
            options.redraw = [this] {
                auto render = makeEvent<CEventSystemFlowRender>();
                static_cast<void>(frames->onEvent(render.get()));
            };
        auto runner = makeRef<CWalkRunner>(walk, options);
        // The runner is attached to the device and scene manager before device->run, and detached
        // once run returns, before the caller reads its failure.
        runner->attach(device, scenes.get());
        device->run();
        runner->detach();
        return runner;
    }

    IDevice* device = nullptr;
    CRefPtr<CTimerScheduler> scheduler;
    CRefPtr<SceneManager> scenes;
    CRefPtr<FrameDrawer> frames;
    std::string output;
};

// Skips the test when no device could be made. The do/while(false) wrapper turns the macro into a
// single statement.
#define REQUIRE_WINDOW(window)                                                     \
    do {                                                                           \
        if (!(window).device) OSKEL_SKIP_WITHOUT_DISPLAY("no OpenGL window here"); \
    } while (false)

// A scene with timed transition states of its own.
inline void giveStates(SceneNode* scene, u32 enterMs, u32 leaveMs) {
    // "NavTo" is timed by enterMs and "NavFrom" by leaveMs, so a switch to or from the scene waits
    // on its own states.
    scene->addState(test::timedState("NavTo", enterMs).get());
    scene->addState(test::timedState("NavFrom", leaveMs).get());
}


}  // namespace autoplay_test
