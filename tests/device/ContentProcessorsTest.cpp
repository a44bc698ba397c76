// The device's set of content processors: every kind present, and the processors that follow
// the video driver keep it current.

#include <gtest/gtest.h>

#include "engine/device/ContentProcessors.h"
#include "engine/core/event/DeviceEvents.h"
#include "engine/io/CFileSystem.h"
#include "engine/video/render2d/CAtlasTextureProcessor.h"
#include "engine/video/render2d/CFontProcessor.h"
#include "engine/video/CMemoryTextureDriver.h"
#include "engine/video/CTextureProcessor.h"
#include "tests/support/TestSupport.h"

using namespace oskel;

TEST(DeviceContentProcessors, EveryKindOnceAndDriverEventsReachTheDriverFollowers) {
    CFileSystem* fileSystem = new CFileSystemLinux();
    IVideoDriver* driver = createMemoryTextureDriver(SDeviceParameters(), fileSystem);
    CContentProcessorsManager* processors = createContentProcessors(driver, nullptr, fileSystem);
    // The type codes that getProcessorAt must give, index by index. Any change to the order or the
    // number of kinds fails the two checks below.
    const u32 order[] = {TypeCodeTexture,    TypeCodeAtlasTexture,       TypeCodeAtlasCollection,
                         TypeCodeImage,      TypeCodeSceneNode,          TypeCodeFont,
                         TypeCodeParticleCollection, TypeCodeEmitter,    TypeCodeSound,
                         TypeCodeSoundPack};
    ASSERT_EQ(processors->getProcessorCount(), 10u);
    for (u32 i = 0; i < 10; ++i) EXPECT_EQ(processors->getProcessorAt(i)->getTypeCode(), order[i]) << i;

    // Each processor is looked up by type code. The dynamic_cast yields null for a processor of
    // another class, and the ASSERT stops the test before either pointer is dereferenced.
    auto* atlas = dynamic_cast<CAtlasTextureProcessor*>(processors->getProcessor(TypeCodeAtlasTexture));
    auto* font = dynamic_cast<CFontProcessor*>(processors->getProcessor(TypeCodeFont));
    ASSERT_TRUE(atlas && font);
    EXPECT_EQ(atlas->getVideoDriver(), driver);
    EXPECT_EQ(font->getVideoDriver(), driver);

    CEvent* releasing = new CEventDeviceVideoDriverReleasing();
    // Dispatched to the manager and its children, the releasing event must clear the driver held
    // by both driver followers. The test then drops its own reference.
    processors->dispatchEvent(DispatchSelfThenChildren, releasing);
    releasing->drop();
    EXPECT_EQ(atlas->getVideoDriver(), nullptr);
    EXPECT_EQ(font->getVideoDriver(), nullptr);

    // The created event carries the driver, and both followers take it up again.
    CEvent* created = new CEventDeviceVideoDriverCreated(driver);
    processors->dispatchEvent(DispatchSelfThenChildren, created);
    created->drop();
    EXPECT_EQ(atlas->getVideoDriver(), driver);
    EXPECT_EQ(font->getVideoDriver(), driver);

    {
        test::LogCapture log;
        // Registering a type code that is already present logs a warning naming the manager and
        // keeps the first processor. The test therefore still owns second and drops it.
        IContentProcessor* second = new CFontProcessor(fileSystem, driver);
        processors->registerProcessor(second);
        EXPECT_TRUE(log.contains("CContentProcessorsManager", LogWarning));
        EXPECT_EQ(processors->getProcessor(TypeCodeFont), font);
        second->drop();
    }
    // The manager is dropped before the driver and file system it was created with.
    processors->drop();
    driver->drop();
    fileSystem->drop();
}
