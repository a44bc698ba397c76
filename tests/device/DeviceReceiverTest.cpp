/*
 * Checks the device's list of event receivers. Receivers are offered each event in ascending
 * priority, filtered by their category mask, and one returning true stops the rest. Adds and
 * removes made while a dispatch runs, even from a nested postEvent, take effect only from the next
 * event, and the list holds one reference on each receiver. Every Recorder appends "name:text" to
 * one shared vector, which post clears before each event so each check sees just that event's
 * record. Further tests cover the device's version log, the default device given by getDevice and
 * releaseDevice, and the factory's refusal of drivers it cannot make.
 */
#include <gtest/gtest.h>

#include "engine/audio/CSoundGroupManager.h"
#include "engine/core/CTimerScheduler.h"
#include "engine/platform/d3d/D3DTestControl.h"
#include "tests/device/DeviceTestSupport.h"

using namespace oskel;
using namespace oskel::test;

namespace {

// The capture is declared before the device, so it is already in place when the device's
// construction logs its version line.
struct ReceiverFixture : ::testing::Test {
    LogCapture logs;
    SteppedDevice* device = new SteppedDevice();
    V events;
    std::vector<Recorder*> owned;

    // The device is dropped first, releasing its references. Each Recorder must then be held only
    // by the fixture, with a count of 1, before its final drop.
    ~ReceiverFixture() override {
        device->drop();
        for (Recorder* r : owned) {
            EXPECT_EQ(r->getReferenceCount(), 1) << r->name;  // the device let go of it
            r->drop();
        }
    }
    // The fixture keeps a reference of its own, so a receiver outlives its removal from the
    // device. The default mask accepts every category.
    Recorder* make(const std::string& name, u32 mask = 0xffffffffu) {
        owned.push_back(new Recorder(&events, name, mask));
        return owned.back();
    }
    // The test keeps no reference to the event; DeviceHandlesFirstThenItsReceivers shows that the
    // device drops the one it is handed.
    V post(CEvent* event) {
        events.clear();
        device->postEvent(event);
        return events;
    }
    V render() { return post(new CEventSystemFlowRender()); }
};

}  // namespace

TEST_F(ReceiverFixture, OfferedInAscendingPriority) {
    struct Entry {
        const char* name;
        s32 priority;
    };
    // Ties are kept in the order of adding: sound and content both have 1 and come out in that
    // order, between app at 0 and scheduler at 2.
    const Entry entries[] = {{"scheduler", 2}, {"processors", -1}, {"sound", 1},
                             {"app", 0},       {"scene", 1000},    {"content", 1}};
    for (const Entry& e : entries) EXPECT_TRUE(device->addEventReceiver(make(e.name), e.priority));
    EXPECT_EQ(render(),
              (V{"processors:r", "app:r", "sound:r", "content:r", "scheduler:r", "scene:r"}));
    // Across every index the stored priorities never decrease, and this includes the entry for the
    // device's own sound group manager.
    for (u32 i = 1; i < device->getEventReceiverCount(); ++i)
        EXPECT_LE(device->getEventReceiverPriority(i - 1), device->getEventReceiverPriority(i));
}

TEST_F(ReceiverFixture, NoneAndDuplicatesAreRefused) {
    // The device registers its sound group manager itself.
    const u32 own = device->getEventReceiverCount();
    // Before any test adds one, the only receiver present is the sound group manager at priority
    // 1. Later counts are taken relative to it.
    EXPECT_EQ(own, 1u);
    EXPECT_EQ(device->getEventReceiver(0),
              static_cast<CEventReceiver*>(device->getSoundGroupManager()));
    EXPECT_EQ(device->getEventReceiverPriority(0), 1);
    Recorder* a = make("a");
    EXPECT_FALSE(device->addEventReceiver(nullptr, 0));
    EXPECT_TRUE(device->addEventReceiver(a, 0));
    // A second add of the same receiver is refused rather than moving it to priority 5. The count
    // of 2 is the fixture's reference plus the device's single one.
    EXPECT_FALSE(device->addEventReceiver(a, 5));
    EXPECT_EQ(device->getEventReceiverCount(), own + 1);
    EXPECT_EQ(a->getReferenceCount(), 2);
    device->removeEventReceiver(a);
    device->removeEventReceiver(a);  // not in the list: ignored
    device->removeEventReceiver(nullptr);
    EXPECT_EQ(device->getEventReceiverCount(), own);
}

TEST_F(ReceiverFixture, CategoryMaskAndStopRule) {
    Recorder* keys = make("keys", CategoryKeyboard);
    Recorder* first = make("first", CategorySystemFlow);
    Recorder* second = make("second");
    device->addEventReceiver(keys, -5);
    device->addEventReceiver(first, 0);
    device->addEventReceiver(second, 1);
    // keys takes only keyboard events and first only system-flow events, so the render reaches
    // first and second. When first consumes the render, second is not offered it. On the key-down
    // (type 32), first's mask skips it, so its consume stops nothing.
    EXPECT_EQ(render(), (V{"first:r", "second:r"}));
    first->consume = true;
    EXPECT_EQ(render(), (V{"first:r"}));
    EXPECT_EQ(post(new CEventKeyboardKeyDown(L'a', 65, false, false)), (V{"keys:32", "second:32"}));
}

TEST_F(ReceiverFixture, AddedDuringADispatchGetsOnlyTheNextEvent) {
    Recorder* a = make("a");
    Recorder* late = make("late");
    // late is added at priority -10 during the render and is not offered that render. On the next
    // render it comes before a.
    a->action = [&](CEvent*) { device->addEventReceiver(late, -10); };
    device->addEventReceiver(a, 0);
    EXPECT_EQ(render(), (V{"a:r"}));
    a->action = nullptr;
    EXPECT_EQ(render(), (V{"late:r", "a:r"}));
}

TEST_F(ReceiverFixture, AddedTwiceDuringADispatchIsAddedOnce) {
    Recorder* a = make("a");
    Recorder* late = make("late");
    bool second = true;
    a->action = [&](CEvent*) {
        // The first add inside the dispatch succeeds. The second, made while the first is still
        // pending, must return false, and afterwards late is in the list once.
        EXPECT_TRUE(device->addEventReceiver(late, 5));
        second = device->addEventReceiver(late, 5);
    };
    device->addEventReceiver(a, 0);
    render();
    EXPECT_FALSE(second);
    a->action = nullptr;
    EXPECT_EQ(render(), (V{"a:r", "late:r"}));
}

TEST_F(ReceiverFixture, RemovedDuringADispatchFinishesItAndGetsNothingAfter) {
    Recorder* a = make("a");
    Recorder* b = make("b");
    // b still gets the render during which it was removed, because the dispatch walks the list as
    // it stood when it began. After that, b gets nothing.
    a->action = [&](CEvent*) { device->removeEventReceiver(b); };
    device->addEventReceiver(a, 0);
    device->addEventReceiver(b, 1);
    EXPECT_EQ(render(), (V{"a:r", "b:r"}));
    EXPECT_EQ(render(), (V{"a:r"}));
}

TEST_F(ReceiverFixture, RemovedAndAddedAgainDuringADispatchStays) {
    Recorder* a = make("a");
    Recorder* b = make("b");
    // A remove followed by an add in one dispatch nets to b staying in the list once, with a
    // single device reference.
    a->action = [&](CEvent*) {
        device->removeEventReceiver(b);
        EXPECT_TRUE(device->addEventReceiver(b, 1));
    };
    device->addEventReceiver(a, 0);
    device->addEventReceiver(b, 1);
    EXPECT_EQ(render(), (V{"a:r", "b:r"}));
    a->action = nullptr;
    EXPECT_EQ(render(), (V{"a:r", "b:r"}));
    EXPECT_EQ(b->getReferenceCount(), 2);
    EXPECT_EQ(device->getEventReceiverCount(), 3u);  // with the sound group manager
}

TEST_F(ReceiverFixture, AddedAndRemovedDuringADispatchLeavesNothing) {
    Recorder* a = make("a");
    Recorder* late = make("late");
    a->action = [&](CEvent*) {
        // An add and a remove pending in the same dispatch cancel out: late is never offered an
        // event and keeps only the fixture's reference.
        device->addEventReceiver(late, 1);
        device->removeEventReceiver(late);
    };
    device->addEventReceiver(a, 0);
    render();
    a->action = nullptr;
    EXPECT_EQ(render(), (V{"a:r"}));
    EXPECT_EQ(late->getReferenceCount(), 1);
}

TEST_F(ReceiverFixture, NestedDispatchKeepsTheListUntilTheOuterOneEnds) {
    Recorder* a = make("a");
    Recorder* b = make("b");
    Recorder* c = make("c");
    Recorder* late = make("late");
    bool nested = false;
    // Only the first render starts the nested post. Its update u1 runs inside a's handler, so it
    // shows right after "a:r" and reaches a, b and c. The outer render then goes on to b and c,
    // because the removal of b and the addition of late wait for it to end. The next render has
    // late first, at priority -1, and no b.
    a->action = [&](CEvent* e) {
        if (nested || e->getTypeId() != EventSystemFlowRender) return;
        nested = true;
        device->removeEventReceiver(b);
        device->addEventReceiver(late, -1);
        // An event posted from a handler: its dispatch must not change the list under ours.
        device->postEvent(new CEventSystemFlowUpdate(1));
    };
    device->addEventReceiver(a, 0);
    device->addEventReceiver(b, 1);
    device->addEventReceiver(c, 2);
    EXPECT_EQ(render(), (V{"a:r", "a:u1", "b:u1", "c:u1", "b:r", "c:r"}));
    EXPECT_EQ(render(), (V{"late:r", "a:r", "c:r"}));
}

TEST_F(ReceiverFixture, DeviceHandlesFirstThenItsReceivers) {
    Recorder* a = make("a");
    device->addEventReceiver(a, 0);
    // The device's own mask is the device category. A consuming receiver makes postEvent return
    // true.
    EXPECT_EQ(device->getCategoryMask(), static_cast<u32>(CategoryDevice));
    a->consume = true;
    auto* e = new CEventSystemFlowRender();
    // The extra grab lets the test read the count after postEvent; a count of 1 means the device
    // released the reference it was given.
    e->grab();
    EXPECT_TRUE(device->postEvent(e));
    EXPECT_EQ(e->getReferenceCount(), 1);  // the device dropped its reference
    e->drop();
}

TEST_F(ReceiverFixture, DestructionReleasesEveryReceiver) {
    Recorder* a = make("a");
    Recorder* b = make("b");
    device->addEventReceiver(a, 0);
    device->addEventReceiver(b, 0);
    EXPECT_EQ(a->getReferenceCount(), 2);
    // the fixture checks that the device let go of them
}

TEST(Device, VersionIsLoggedAndAMismatchWarns) {
    LogCapture logs;
    SDeviceParameters parameters;
    // An application version of 1.3.1 differs from the library's 1.4.2, which adds the mismatch
    // warning after the version line.
    parameters.sdkVersion = "1.3.1";
    auto* device = new CDeviceBase(parameters);
    EXPECT_TRUE(logs.contains("Irrlicht Engine version 1.4.2", LogInformation));
    EXPECT_TRUE(logs.contains(
        "Warning: The library version of the Irrlicht Engine (1.4.2) does not match the version "
        "the application was compiled with (1.3.1). This may cause problems.",
        LogWarning));
    // sdkVersion is not copied with the parameters.
    SDeviceParameters copy;
    copy.sdkVersion = "mine";
    // Assignment leaves the target's sdkVersion as it was, so the copy keeps "mine".
    copy = parameters;
    EXPECT_STREQ(copy.sdkVersion, "mine");
    device->drop();

    logs.clear();
    // With default parameters exactly one line is logged, so no mismatch warning.
    device = new CDeviceBase(SDeviceParameters());
    EXPECT_EQ(logs.lines().size(), 1u);
    device->drop();
}

TEST(Device, DefaultDeviceIsWindowlessWithTheNullDriver) {
    LogCapture logs;
    // The first call makes a default device and later calls return the same one. It has the null
    // driver, an 800x600 size, 16 bits and no window.
    IDevice* device = getDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(getDevice(), device);
    EXPECT_EQ(device->getParameters().driverType, DriverNull);
    EXPECT_EQ(device->getParameters().windowSize.Width, 800);
    EXPECT_EQ(device->getParameters().windowSize.Height, 600);
    EXPECT_EQ(device->getParameters().bits, 16u);
    EXPECT_EQ(device->getParameters().windowId, nullptr);
    EXPECT_FALSE(device->isFullscreen());
    EXPECT_EQ(device->getUpdateInterval(), 5u);
    EXPECT_EQ(device->getUpdateStep(), 15u);
    // The caller owns the returned scheduler and drops it.
    CTimerScheduler* scheduler = device->createTimerScheduler();
    ASSERT_NE(scheduler, nullptr);
    scheduler->drop();
}

TEST(Device, TheDefaultDeviceCanBeReleasedBeforeExit) {
    LogCapture logs;
    IDevice* first = getDevice();
    ASSERT_NE(first, nullptr);
    // Releasing the default device clears the recorded instance, and a second call with none
    // recorded does nothing.
    releaseDevice();
    EXPECT_EQ(IDevice::recordedInstance(), nullptr);
    releaseDevice();  // none left: nothing
    // A device made by other code is its maker's.
    auto* own = new CDeviceBase(SDeviceParameters());
    // A newly constructed device becomes the recorded instance. releaseDevice leaves a device it
    // did not make in place, and its maker drops it.
    EXPECT_EQ(getDevice(), own);
    releaseDevice();
    EXPECT_EQ(IDevice::recordedInstance(), own);
    own->drop();
    // Asked again, a new default device is made.
    EXPECT_NE(getDevice(), nullptr);
    releaseDevice();
}

TEST(Device, FactoryRefusesDriversItCannotMake) {
    LogCapture logs;
    // The Direct3D drivers cannot be made where their run-time libraries are missing.
    d3d::D3DTestControl::removeModule("d3d9.dll");
    d3d::D3DTestControl::removeModule("d3d8.dll");
    const struct {
        s32 type;
        const char* message;
    } cases[] = {{DriverDirect3D9, "Could not create DIRECT3D9 Driver."},
                 {DriverDirect3D8, "Could not create DIRECT3D8 Driver."},
                 {77, "Unable to create video driver of unknown type."}};
    for (const auto& c : cases) {
        SDeviceParameters parameters;
        parameters.driverType = c.type;
        EXPECT_EQ(createDevice(parameters), nullptr);
        EXPECT_TRUE(logs.contains(c.message, LogError)) << c.type;
    }
    EXPECT_TRUE(logs.contains("Error, could not load d3d9.dll.", LogError));
    EXPECT_TRUE(logs.contains("Error, could not load d3d8.dll.", LogError));
    // Undoes the module removals.
    d3d::D3DTestControl::reset();
}
