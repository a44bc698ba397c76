// The null and OpenAL audio drivers: creation, description, the streaming threshold and the
// worker's stream lists.

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include <AL/alc.h>
#include <AL/efx.h>

#include "engine/audio/CNullAudioDriver.h"
#include "tests/audio/openal/OpenALTestSupport.h"
#include "tests/support/TestSupport.h"

namespace oskel {
namespace {

using test::OpenALTest;

TEST(NullAudioDriver, MakesNoSounds) {
    CRefPtr<IAudioDriver> driver = CRefPtr<IAudioDriver>::fromRaw(createNullAudioDriver(nullptr));
    ASSERT_TRUE(driver);
    EXPECT_EQ(driver->getDescription(), stringc("Null audio device"));
    EXPECT_EQ(driver->getStreamingThreshold(), 0x40000u);
    driver->setStreamingThreshold(0x20000);
    EXPECT_EQ(driver->getStreamingThreshold(), 0x20000u);
    CRefPtr<IReadableFile> file = CRefPtr<IReadableFile>::fromRaw(test::openBytes(test::toneWav(100), "a.wav"));
    EXPECT_EQ(driver->createSound(file.get(), CCreationContext()), nullptr);
    EXPECT_EQ(driver->loadSound("a.wav", CCreationContext()), nullptr);
}

// Runs in a fresh process, where OpenAL reads its configuration for the first time.
void openWithoutBackend() {
    // The variable has to be set before the driver is created, so that OpenAL Soft's backend list
    // names only a backend that does not exist and opening the device fails.
    setenv("ALSOFT_DRIVERS", "no-such-backend", 1);
    test::LogCapture log;
    IAudioDriver* driver = createOpenALAudioDriver(nullptr);
    const bool logged = log.contains("Failed to open the OpenAL audio device", LogError);
    std::fprintf(stderr, "driver=%s logged=%s\n", driver ? "yes" : "none", logged ? "yes" : "no");
    std::fflush(stderr);
    // _Exit ends the child at once, without static destructors or the test framework's teardown.
    // The exit code is 0 only when no driver came back and the error was logged; the stderr line
    // lets the parent's output match show which of the two went wrong.
    std::_Exit(!driver && logged ? 0 : 1);
}

TEST(OpenALAudioDriver, InitFailureIsLoggedAndGivesNone) {
    // The threadsafe style runs the death test by executing the test binary again instead of
    // forking. The child is therefore a fresh process in which OpenAL has not yet read its
    // configuration, as openWithoutBackend requires.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(openWithoutBackend(), ::testing::ExitedWithCode(0), "driver=none logged=yes");
}

TEST_F(OpenALTest, DescriptionNamesTheDeviceAndTheDeviceList) {
    const std::string text = driver->getDescription().c_str();
    ALCdevice* device = alcGetContextsDevice(alcGetCurrentContext());
    ASSERT_NE(device, nullptr);
    // The description must begin with "OpenAL", followed by the current device's specifier on an
    // indented line of its own.
    const std::string expectedStart = std::string("OpenAL\n Device: ") + alcGetString(device, ALC_DEVICE_SPECIFIER) + "\n";
    EXPECT_EQ(text.substr(0, expectedStart.size()), expectedStart);
    // The list of available devices can only be built when the enumeration extension exists.
    // Without it, the description is exactly the first two lines and nothing more.
    if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT")) {
        const std::string rest = text.substr(expectedStart.size());
        // rfind starting at position 0 checks that rest begins with this prefix.
        EXPECT_EQ(rest.rfind(" Available devices: ", 0), 0u) << rest;
        EXPECT_EQ(rest.back(), '\n');
        // Every name is followed by a blank.
        EXPECT_EQ(rest[rest.size() - 2], ' ');
    } else {
        EXPECT_EQ(text, expectedStart);
    }
}

TEST_F(OpenALTest, TheContextHasNoEffectSends) {
    // Sends cost memory in every voice and the engine applies no effects.
    ALCcontext* context = alcGetCurrentContext();
    ASSERT_NE(context, nullptr);
    ALCint sends = -1;
    // sends starts at -1, so a query that writes nothing fails the check instead of passing with a
    // zero.
    alcGetIntegerv(alcGetContextsDevice(context), ALC_MAX_AUXILIARY_SENDS, 1, &sends);
    EXPECT_EQ(sends, 0);
}

TEST_F(OpenALTest, ThresholdDecidesBufferedOrStreamed) {
    // Stereo 16-bit: 32,768 frames are exactly 0x20000 bytes.
    auto stereo = [](u32 frames) {
        return test::makeWav16(test::makeTones(frames, 22050, {440, 660}), 2, 22050);
    };
    // Rows: 32768 frames is exactly the threshold and stays buffered, while one frame more
    // streams. A threshold of 0 streams even 10 frames. The largest u32 threshold buffers a sound
    // that the first threshold would stream.
    const struct {
        u32 frames;
        u32 threshold;
        bool streamed;
    } cases[] = {
        {32768, 0x20000, false}, {32769, 0x20000, true}, {10, 0, true}, {32769, 0xFFFFFFFFu, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames);
        CRefPtr<ISound> sound = makeSound(stereo(c.frames), "tone.wav", c.threshold);
        ASSERT_TRUE(sound);
        // Each sound must be exactly one of the two classes, never both and never neither.
        EXPECT_EQ(dynamic_cast<COpenALStreamedSound*>(sound.get()) != nullptr, c.streamed);
        EXPECT_EQ(dynamic_cast<COpenALSound*>(sound.get()) != nullptr, !c.streamed);
        // Streamed sounds carry ERF_NOT_CACHED, and buffered ones carry no sharing flags.
        EXPECT_EQ(sound->getSharingFlags(), c.streamed ? u32(ERF_NOT_CACHED) : 0u);
        EXPECT_EQ(sound->getTypeCode(), TypeCodeSound);
        EXPECT_EQ(sound->getName(), stringc("tone.wav"));
    }
}

TEST_F(OpenALTest, UndecodableFilesGiveNoSound) {
    test::LogCapture log;
    // 32 bytes that are all 7 and an empty file both fail to decode. A null file gives no sound
    // either.
    EXPECT_FALSE(makeSound(test::Bytes(32, 7), "bad.wav", 0x20000));
    EXPECT_FALSE(makeSound(test::Bytes(), "empty.ogg", 0));
    EXPECT_EQ(driver->createSound(nullptr, CCreationContext()), nullptr);
}

TEST_F(OpenALTest, StreamDestroyedWhilePendingLeavesNoTrace) {
    CRefPtr<COpenALStreamedSound> stream = makeStream(test::toneWav(50000));
    ASSERT_TRUE(stream);
    {
        // With the active lock held the worker cannot take the stream over.
        CMutexLock hold(driver->getActiveLock());
        ASSERT_TRUE(stream->play());
        // Play only puts the stream on the pending list; the lock keeps it from moving on.
        EXPECT_EQ(driver->getPendingStreamCount(), 1u);
        stream = nullptr;
        // Dropping the last reference removes the stream from the pending list at once, so it
        // never reaches the active list.
        EXPECT_EQ(driver->getPendingStreamCount(), 0u);
        EXPECT_EQ(driver->getActiveStreamCount(), 0u);
    }
    // The worker goes on without touching the freed stream.
    CRefPtr<COpenALStreamedSound> other = makeStream(test::toneWav(50000));
    ASSERT_TRUE(other->play());
    // A refill of the second stream shows that the worker kept running after the first stream was
    // freed.
    EXPECT_TRUE(test::waitFor([&] { return other->getRefillCount() > 0; }, std::chrono::seconds(10)));
}

TEST_F(OpenALTest, StreamTakenOverThenDestroyedIsRemoved) {
    CRefPtr<COpenALStreamedSound> stream = makeStream(test::toneWav(50000));
    ASSERT_TRUE(stream->play());
    // Once the worker takes a stream over, it moves it from the pending list to the active list.
    ASSERT_TRUE(test::waitFor([&] { return driver->getActiveStreamCount() == 1; }, std::chrono::seconds(10)));
    EXPECT_EQ(driver->getPendingStreamCount(), 0u);
    stream = nullptr;
    // Releasing the last reference removes the stream from the active list before the assignment
    // returns.
    EXPECT_EQ(driver->getActiveStreamCount(), 0u);
}

TEST_F(OpenALTest, StreamsKeepTheirDriver) {
    CRefPtr<COpenALStreamedSound> stream = makeStream(test::toneWav(4000));
    ASSERT_TRUE(stream);
    COpenALAudioDriver* raw = driver.get();
    // The two references are the fixture's and the stream's.
    EXPECT_EQ(raw->getReferenceCount(), 2);
    driver = nullptr;  // the stream's reference keeps the driver and its worker alive
    ASSERT_TRUE(stream->play());
    // The stream still plays to its end with only its own reference keeping the driver alive.
    EXPECT_TRUE(test::waitFor([&] { return stream->getState() == SoundStopped; }, std::chrono::seconds(10)));
    EXPECT_TRUE(raw->isRunning());
    stream = nullptr;  // the driver goes with its last sound
}

}  // namespace
}  // namespace oskel
