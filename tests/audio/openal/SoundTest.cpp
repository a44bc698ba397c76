// The OpenAL buffered and streamed sounds.

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <AL/al.h>

#include "engine/audio/CSoundLoaderRegistry.h"
#include "engine/audio/openal/CSharedFileData.h"
#include "engine/io/CFileSystem.h"
#include "tests/audio/openal/OpenALTestSupport.h"
#include "tests/support/TestSupport.h"

namespace oskel {
namespace {

using test::OpenALTest;
using namespace std::chrono_literals;

// Reads a source's OpenAL state. It gives 0 if the query writes nothing.
ALint sourceState(ALuint source) {
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

// getALFormat maps format codes 1 to 4 to the core 8-bit and 16-bit mono and stereo formats, and 5
// to 9 to multichannel extension formats. The extension formats are looked up by name at run time
// because the core header has no constants for them. Codes 0, 10 and -1 give 0.
TEST_F(OpenALTest, FormatTable) {
    const struct {
        s32 code;
        const char* name;
        ALenum fixed;
    } cases[] = {
        {0, nullptr, 0}, {1, nullptr, AL_FORMAT_MONO8}, {2, nullptr, AL_FORMAT_STEREO8},
        {3, nullptr, AL_FORMAT_MONO16}, {4, nullptr, AL_FORMAT_STEREO16}, {5, "AL_FORMAT_REAR16", 0},
        {6, "AL_FORMAT_QUAD16", 0}, {7, "AL_FORMAT_51CHN16", 0}, {8, "AL_FORMAT_61CHN16", 0},
        {9, "AL_FORMAT_71CHN16", 0}, {10, nullptr, 0}, {-1, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(getALFormat(c.code), c.name ? alGetEnumValue(c.name) : c.fixed);
    }
    // The 5.1 format must exist on the test device, because the six-channel stream test depends on
    // it.
    EXPECT_NE(getALFormat(7), 0);
}

TEST_F(OpenALTest, BufferedClonesShareOneBuffer) {
    CRefPtr<ISound> click = makeSound(test::toneWav(22050), "click.wav", 0x20000);
    auto* original = dynamic_cast<COpenALSound*>(click.get());
    ASSERT_NE(original, nullptr);
    // Volume and looping are set before cloning so the clones can be checked for carrying them
    // over.
    click->setVolume(0.5f);
    click->setLooping(true);
    std::vector<CRefPtr<COpenALSound>> instances;
    for (int i = 0; i < 3; ++i) {
        instances.push_back(CRefPtr<COpenALSound>::fromRaw(original->clone()));
        EXPECT_EQ(instances.back()->getVolume(), 0.5f);
        EXPECT_TRUE(instances.back()->isLooping());
        EXPECT_EQ(instances.back()->getSource(), 0u);  // no source until played
        // Each clone gets its own source on play; the two checks below compare neighbouring
        // clones.
        ASSERT_TRUE(instances.back()->play());
    }
    const ALuint buffer = original->getBuffer()->getBuffer();
    ASSERT_NE(buffer, 0u);
    EXPECT_NE(instances[0]->getSource(), instances[1]->getSource());
    EXPECT_NE(instances[1]->getSource(), instances[2]->getSource());
    for (auto& instance : instances) {
        EXPECT_EQ(instance->getBuffer(), original->getBuffer());
        ALint attached = 0;
        alGetSourcei(instance->getSource(), AL_BUFFER, &attached);
        // Every source has the one OpenAL buffer of the original attached.
        EXPECT_EQ(static_cast<ALuint>(attached), buffer);
        EXPECT_EQ(instance->getState(), SoundPlaying);
    }
    // Four references are expected: one from the original and one from each of the three clones.
    EXPECT_EQ(original->getBuffer()->getReferenceCount(), 4);
}

// OpenAL holds the samples of a buffer: the decoded data is not kept besides.
TEST_F(OpenALTest, ABufferKeepsNoCopyOfTheDecodedSamples) {
    CRefPtr<IReadableFile> file = CRefPtr<IReadableFile>::fromRaw(test::openBytes(test::toneWav(22050), "tone.wav"));
    CRefPtr<CSoundDecoder> decoder = CRefPtr<CSoundDecoder>::fromRaw(
        CSoundLoaderRegistry::instance().load(file.get(), CCreationContext(nullptr, "tone.wav")));
    ASSERT_TRUE(decoder);
    CRefPtr<CSoundData> data = makeRef<CSoundData>(decoder.get());
    ASSERT_TRUE(data->hasData());
    CRefPtr<COpenALBuffer> buffer = makeRef<COpenALBuffer>(driver.get(), data.get());
    ASSERT_NE(buffer->getBuffer(), 0u);
    // A count of 1 means the buffer took no lasting reference to the decoded data after uploading
    // it.
    EXPECT_EQ(data->getReferenceCount(), 1);
    ALint size = 0;
    alGetBufferi(buffer->getBuffer(), AL_SIZE, &size);
    // AL_SIZE equal to the decoded byte count shows that every sample reached OpenAL.
    EXPECT_EQ(static_cast<std::uint64_t>(size), data->getSize());
    // A sound over the buffer plays it whole after the data has gone.
    const std::uint64_t bytes = data->getSize();
    // With the data released, the buffer keeps its full size and a new sound over it still plays.
    data = nullptr;
    auto sound = CRefPtr<COpenALSound>::fromRaw(new COpenALSound(buffer.get(), CCreationContext(nullptr, "tone.wav")));
    ASSERT_TRUE(sound->play());
    EXPECT_EQ(sound->getState(), SoundPlaying);
    alGetBufferi(buffer->getBuffer(), AL_SIZE, &size);
    EXPECT_EQ(static_cast<std::uint64_t>(size), bytes);
    sound->stop();
}

TEST_F(OpenALTest, BufferedSoundStates) {
    CRefPtr<ISound> sound = makeSound(test::toneWav(2205), "short.wav", 0x20000);  // 0.1 s
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->getState(), SoundStopped);
    ASSERT_TRUE(sound->play());
    // Pausing and resuming move the reported state between paused and playing.
    sound->setPaused(true);
    EXPECT_EQ(sound->getState(), SoundPaused);
    sound->setPaused(false);
    EXPECT_EQ(sound->getState(), SoundPlaying);
    // The 0.1 s sound is left to end by itself.
    EXPECT_TRUE(test::waitFor([&] { return sound->getState() == SoundStopped; }, 10s));
    // Resuming a sound that has ended does not start it again.
    sound->setPaused(false);
    EXPECT_EQ(sound->getState(), SoundStopped);
}

TEST_F(OpenALTest, NonLoopingStreamEndsByItself) {
    // This checks that a non-looping stream is refilled at least once, then stops on its own and
    // clears its playing flag.
    CRefPtr<COpenALStreamedSound> stream = makeStream(test::toneWav(6615));  // 0.3 s
    ASSERT_TRUE(stream);
    ASSERT_TRUE(stream->play());
    EXPECT_EQ(stream->getState(), SoundPlaying);
    EXPECT_TRUE(test::waitFor([&] { return stream->getState() == SoundStopped; }, 20s));
    EXPECT_GT(stream->getRefillCount(), 0u);
    EXPECT_FALSE(stream->isPlayingFlag());
}

// Each ramp sample holds its frame index, so a value that breaks the sequence shows exactly where
// a wrap went wrong.
TEST_F(OpenALTest, LoopingStreamWrapsInsideAChunk) {
    // A ramp of 1000 frames: every decoded sample must continue the ramp across the wraps.
    std::vector<std::int16_t> ramp(1000);
    for (int i = 0; i < 1000; ++i) ramp[i] = static_cast<std::int16_t>(i);
    test::Bytes wav = test::makeWav16(ramp, 1, 8000);
    CRefPtr<IReadableFile> file = CRefPtr<IReadableFile>::fromRaw(test::openBytes(wav, "ramp.wav"));
    CRefPtr<CSoundDecoder> decoder =
        CRefPtr<CSoundDecoder>::fromRaw(CSoundLoaderRegistry::instance().load(file.get(), CCreationContext()));
    ASSERT_TRUE(decoder);
    // The trailing 2500 sets the frames per chunk, as decodeChunk's return shows. With the ramp's
    // 1000 frames, chunk 0 holds the ramp twice and then its first 500 frames.
    CRefPtr<COpenALStreamedSound> stream = makeRef<COpenALStreamedSound>(driver.get(), decoder.get(), nullptr, CCreationContext(), 2500);
    stream->setLooping(true);
    // expected counts every frame decoded across the chunks. The sample due at each frame is that
    // count modulo 1000.
    u32 expected = 0;
    for (int chunk = 0; chunk < 3; ++chunk) {
        ASSERT_EQ(stream->decodeChunk(), 2500u);
        const auto* samples = reinterpret_cast<const std::int16_t*>(stream->getDecodeBuffer());
        for (u32 i = 0; i < 2500; ++i, ++expected)
            ASSERT_EQ(samples[i], static_cast<std::int16_t>(expected % 1000)) << "chunk " << chunk << " frame " << i;
    }
    // Without looping the chunk ends with the stream.
    stream->setLooping(false);
    // Three chunks make 7500 frames, and 7500 % 1000 = 500. The last chunk therefore gives 1000 -
    // 500 = 500 frames and stops at the end of the file.
    EXPECT_EQ(stream->decodeChunk(), 1000u - expected % 1000);  // 500 frames to the end
    // Once the stream is exhausted and not looping, decodeChunk gives 0.
    EXPECT_EQ(stream->decodeChunk(), 0u);
}

TEST_F(OpenALTest, LoopingStreamKeepsPlayingPastItsEnd) {
    CRefPtr<COpenALStreamedSound> stream = makeStream(test::toneWav(2205));  // 0.1 s
    stream->setLooping(true);
    ASSERT_TRUE(stream->play());
    // Several refills later (well past the end of the file) it still plays.
    ASSERT_TRUE(test::waitFor([&] { return stream->getRefillCount() > 30; }, 20s));
    EXPECT_EQ(stream->getState(), SoundPlaying);
    EXPECT_EQ(sourceState(stream->getSource()), AL_PLAYING);
    stream->stop();
    EXPECT_EQ(stream->getState(), SoundStopped);
}

TEST_F(OpenALTest, PlayStopPlayStartsAgainFromTheBeginning) {
    CRefPtr<COpenALStreamedSound> stream = makeStream(test::toneWav(66150));  // 3 s
    ASSERT_TRUE(stream->play());
    // The stream is stopped only after its position reaches 700. After the second play, the
    // position must be under 600, which could not happen if play resumed where the stop left off.
    ASSERT_TRUE(test::waitFor([&] { return stream->getPlayPosition() >= 700; }, 20s));
    stream->stop();
    EXPECT_EQ(stream->getState(), SoundStopped);
    EXPECT_NE(sourceState(stream->getSource()), AL_PLAYING);
    const u32 refills = stream->getRefillCount();
    ASSERT_TRUE(stream->play());
    // Waiting for a fresh refill makes sure the restarted stream is queued and playing before its
    // position is read.
    ASSERT_TRUE(test::waitFor([&] { return stream->getRefillCount() > refills; }, 20s));
    EXPECT_EQ(stream->getState(), SoundPlaying);
    EXPECT_LT(stream->getPlayPosition(), 600u);
}

TEST_F(OpenALTest, AStreamHoldsADecoderOnlyWhileItPlays) {
    // Silent streams hold no decoder; each play opens one, and a stop or the end lets it go.
    CRefPtr<COpenALStreamedSound> longStream = makeStream(test::toneWav(66150));  // 3 s
    CRefPtr<COpenALStreamedSound> shortStream = makeStream(test::toneWav(4410));  // 0.2 s
    CRefPtr<COpenALStreamedSound> looping = makeStream(test::toneWav(2205));      // 0.1 s
    ASSERT_TRUE(longStream && shortStream && looping);
    // Before any play, no stream holds a decoder.
    for (COpenALStreamedSound* stream : {longStream.get(), shortStream.get(), looping.get()})
        EXPECT_EQ(stream->getDecoder(), nullptr);

    // The volume is set before the first play, so the gain check after the replay shows that the
    // setting outlives the stop.
    longStream->setVolume(0.5f);
    ASSERT_TRUE(longStream->play());
    EXPECT_NE(longStream->getDecoder(), nullptr);
    ASSERT_TRUE(test::waitFor([&] { return longStream->getPlayPosition() >= 300; }, 20s));
    longStream->stop();
    EXPECT_EQ(longStream->getDecoder(), nullptr);
    // Stop releases the decode buffer together with the decoder.
    EXPECT_TRUE(longStream->getDecodeBuffer() == nullptr);
    // Played again it starts from the beginning with its volume.
    const u32 refills = longStream->getRefillCount();
    ASSERT_TRUE(longStream->play());
    ASSERT_TRUE(test::waitFor([&] { return longStream->getRefillCount() > refills; }, 20s));
    EXPECT_EQ(longStream->getState(), SoundPlaying);
    EXPECT_LT(longStream->getPlayPosition(), 600u);
    ALfloat gain = 0;
    alGetSourcef(longStream->getSource(), AL_GAIN, &gain);
    EXPECT_EQ(gain, 0.5f);
    // A restart while playing opens the stream anew.
    ASSERT_TRUE(longStream->play());
    EXPECT_NE(longStream->getDecoder(), nullptr);
    // At least one more refill than the count before the second play is needed, which shows the
    // stream going on after the reopen.
    ASSERT_TRUE(test::waitFor([&] { return longStream->getRefillCount() > refills + 1; }, 20s));
    EXPECT_EQ(longStream->getState(), SoundPlaying);

    looping->setLooping(true);
    ASSERT_TRUE(looping->play());
    ASSERT_TRUE(shortStream->play());
    // The 0.2 s stream ends by itself while the looping one keeps going.
    ASSERT_TRUE(test::waitFor([&] { return shortStream->getState() == SoundStopped; }, 20s));
    // Reaching its end releases the decoder, just as stop does.
    EXPECT_EQ(shortStream->getDecoder(), nullptr);
    // Past its end the looping stream still plays from its decoder.
    ASSERT_TRUE(test::waitFor([&] { return looping->getRefillCount() > 30; }, 20s));
    EXPECT_EQ(looping->getState(), SoundPlaying);
    EXPECT_NE(looping->getDecoder(), nullptr);
    looping->stop();
    EXPECT_EQ(looping->getDecoder(), nullptr);
}

TEST_F(OpenALTest, AStreamOfAFileTheFileSystemOpensHoldsItsBytesOnlyWhileItPlays) {
    char pattern[] = "/tmp/oskel-stream-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern then holds the new folder's path.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern, path = folder + "/tone.wav";
    const test::Bytes bytes = test::toneWav(66150);  // 3 s
    auto write = [&](const test::Bytes& content) {
        // trunc means each write replaces the whole file, so the later rewrite leaves only the
        // short tone.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
    };
    write(bytes);
    CRefPtr<CFileSystem> fileSystem = CRefPtr<CFileSystem>::fromRaw(new CFileSystemLinux());
    // The fixture's driver is dropped first. A driver is then made with the Linux file system so
    // it can open sound files again by name.
    driver = nullptr;
    driver = CRefPtr<COpenALAudioDriver>::fromRaw(
        static_cast<COpenALAudioDriver*>(createOpenALAudioDriver(fileSystem.get())));
    ASSERT_TRUE(driver);
    // A threshold of 0 makes every sound a streamed one.
    driver->setStreamingThreshold(0);
    auto streamOf = [&](IReadableFile* file) {
        CRefPtr<ISound> sound =
            CRefPtr<ISound>::fromRaw(driver->createSound(file, CCreationContext(nullptr, "tone.wav")));
        // Gives null when the sound is missing or not streamed.
        return CRefPtr<COpenALStreamedSound>(dynamic_cast<COpenALStreamedSound*>(sound.get()));
    };

    // Made from the file on the disk: no copy while silent, the file's samples while playing.
    CRefPtr<IReadableFile> file = CRefPtr<IReadableFile>::fromRaw(fileSystem->createAndOpenFile(path.c_str()));
    ASSERT_TRUE(file);
    CRefPtr<COpenALStreamedSound> stream = streamOf(file.get());
    ASSERT_TRUE(stream && stream->getFileData());
    // The file system can open this file by its path, so the silent stream keeps no copy of its
    // bytes.
    EXPECT_FALSE(stream->getFileData()->holdsCopy());
    CRefPtr<COpenALStreamedSound> clone =
        CRefPtr<COpenALStreamedSound>::fromRaw(dynamic_cast<COpenALStreamedSound*>(stream->clone()));
    ASSERT_TRUE(clone);
    // The clone shares the same file data object.
    EXPECT_EQ(clone->getFileData(), stream->getFileData());
    ASSERT_TRUE(clone->play());
    ASSERT_TRUE(clone->getDecoder());
    // While playing, the decoder sees all 66150 frames of the file on disk.
    EXPECT_EQ(clone->getDecoder()->getSamples(), 66150);
    ASSERT_TRUE(test::waitFor([&] { return clone->getPlayPosition() >= 300; }, 20s));
    EXPECT_EQ(clone->getState(), SoundPlaying);
    clone->stop();
    // Stopping the clone leaves the shared data still holding no copy.
    EXPECT_FALSE(stream->getFileData()->holdsCopy());

    // A file that is no longer as it was when loaded does not play, and says so.
    write(test::toneWav(100));
    {
        test::LogCapture log;
        EXPECT_FALSE(stream->play());
        EXPECT_TRUE(log.contains("Could not read sound file again", LogError));
        EXPECT_EQ(stream->getState(), SoundStopped);
    }
    // With the folder gone, the file cannot be opened at all, and play fails with the same error.
    std::filesystem::remove_all(folder);
    {
        test::LogCapture log;
        EXPECT_FALSE(stream->play());
        EXPECT_TRUE(log.contains("Could not read sound file again", LogError));
    }

    // A file the file system cannot open by its name keeps its copy.
    CRefPtr<IReadableFile> memory = CRefPtr<IReadableFile>::fromRaw(test::openBytes(bytes, "nowhere/tone.wav"));
    CRefPtr<COpenALStreamedSound> copied = streamOf(memory.get());
    ASSERT_TRUE(copied && copied->getFileData());
    EXPECT_TRUE(copied->getFileData()->holdsCopy());
    ASSERT_TRUE(copied->play());
    copied->stop();
}

TEST_F(OpenALTest, PausedStreamIsNotStartedByTheWorker) {
    CRefPtr<COpenALStreamedSound> stream = makeStream(test::toneWav(66150));
    {
        // Play and pause both happen before the worker can take the stream. Refills then go on,
        // but the worker must not start the paused source.
        CMutexLock hold(driver->getActiveLock());
        ASSERT_TRUE(stream->play());
        stream->setPaused(true);
    }
    ASSERT_TRUE(test::waitFor([&] { return stream->getRefillCount() > 5; }, 20s));
    EXPECT_EQ(stream->getState(), SoundPaused);
    EXPECT_NE(sourceState(stream->getSource()), AL_PLAYING);
    // Resuming is what starts the source.
    stream->setPaused(false);
    EXPECT_EQ(stream->getState(), SoundPlaying);
    EXPECT_EQ(sourceState(stream->getSource()), AL_PLAYING);
}

// OpenAL starts a source that plays again from the head of its queue: a resume of a stream that
// is not paused must not reach it, or a stretch already heard plays again.
TEST_F(OpenALTest, AResumeLeavesAPlayingStreamWhereItIs) {
    CRefPtr<COpenALStreamedSound> stream = makeStream(test::toneWav(66150));  // 3 s
    ASSERT_TRUE(stream->play());
    ASSERT_TRUE(test::waitFor([&] { return stream->getPlayPosition() >= 300; }, 20s));
    // No refill moves the queue meanwhile.
    CMutexLock hold(driver->getActiveLock());
    ALint before = 0, after = 0;
    alGetSourcei(stream->getSource(), AL_SAMPLE_OFFSET, &before);
    stream->setPaused(false);
    alGetSourcei(stream->getSource(), AL_SAMPLE_OFFSET, &after);
    // The sample offset not going back shows that the resume did not restart the source from the
    // head of its queue.
    EXPECT_GE(after, before);
    EXPECT_EQ(sourceState(stream->getSource()), AL_PLAYING);
    EXPECT_EQ(stream->getState(), SoundPlaying);
}

// A worker that comes after the source has run dry starts it again; one paused meanwhile waits
// with its queue unheard and plays at once when resumed.
TEST_F(OpenALTest, ALateWorkerStartsADryStreamAgain) {
    const struct {
        const char* what;
        bool pausedWhileDry;
    } cases[] = {{"the worker comes late", false}, {"paused while it was dry", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A tenth of a second a buffer: three buffers play out in 0.3 s.
        test::Bytes wav = test::toneWav(22050);
        CRefPtr<IReadableFile> file = CRefPtr<IReadableFile>::fromRaw(test::openBytes(wav, "tone.wav"));
        CRefPtr<CSoundDecoder> decoder =
            CRefPtr<CSoundDecoder>::fromRaw(CSoundLoaderRegistry::instance().load(file.get(), CCreationContext()));
        ASSERT_TRUE(decoder);
        CRefPtr<COpenALStreamedSound> stream =
            makeRef<COpenALStreamedSound>(driver.get(), decoder.get(), nullptr, CCreationContext(), 2205);
        stream->setLooping(true);
        ASSERT_TRUE(stream->play());
        ASSERT_TRUE(test::waitFor([&] { return sourceState(stream->getSource()) == AL_PLAYING; }, 20s));
        u32 refills = 0;
        {
            // With the lock held, the worker cannot refill, so the source plays out its queue and
            // stops.
            CMutexLock hold(driver->getActiveLock());
            ASSERT_TRUE(test::waitFor([&] { return sourceState(stream->getSource()) == AL_STOPPED; }, 20s));
            // In the second case, the stream is paused while its source is dry.
            if (c.pausedWhileDry) stream->setPaused(true);
            refills = stream->getRefillCount();
        }
        // More than five refills after the lock is released means the worker has visited the
        // stream several times.
        ASSERT_TRUE(test::waitFor([&] { return stream->getRefillCount() > refills + 5; }, 20s));
        if (c.pausedWhileDry) {
            // The paused stream's source has not started: it waits with BufferCount buffers
            // queued, none of them heard yet.
            EXPECT_EQ(sourceState(stream->getSource()), AL_INITIAL);
            EXPECT_EQ(stream->getState(), SoundPaused);
            ALint waiting = 0;
            alGetSourcei(stream->getSource(), AL_BUFFERS_QUEUED, &waiting);
            EXPECT_EQ(waiting, static_cast<ALint>(COpenALStreamedSound::BufferCount));
            // The resume starts the waiting queue at once.
            stream->setPaused(false);
        }
        EXPECT_EQ(sourceState(stream->getSource()), AL_PLAYING);
        EXPECT_EQ(stream->getState(), SoundPlaying);
        stream->stop();
    }
}

// Each change must block while another thread holds the active lock, and finish once the lock is
// released.
TEST_F(OpenALTest, StreamChangesWaitForARunningRefill) {
    CRefPtr<COpenALStreamedSound> stream = makeStream(test::toneWav(66150));
    const struct {
        const char* what;
        void (*change)(COpenALStreamedSound*);
    } cases[] = {
        {"play", [](COpenALStreamedSound* s) { s->play(); }},
        {"stop", [](COpenALStreamedSound* s) { s->stop(); }},
        {"pause", [](COpenALStreamedSound* s) { s->setPaused(true); }},
        {"looping", [](COpenALStreamedSound* s) { s->setLooping(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Another thread holds the active lock, as the worker does while it refills.
        std::atomic<bool> held{false}, release{false}, done{false};
        std::thread worker([&] {
            CMutexLock lock(driver->getActiveLock());
            held = true;
            while (!release) std::this_thread::sleep_for(1ms);
        });
        ASSERT_TRUE(test::waitFor([&] { return held.load(); }, 10s));
        std::thread change([&] {
            c.change(stream.get());
            done = true;
        });
        // For 50 ms the change must stay blocked behind the held lock.
        std::this_thread::sleep_for(50ms);
        EXPECT_FALSE(done.load());
        release = true;
        worker.join();
        change.join();
        EXPECT_TRUE(done.load());
    }
}

// A decoder that claims frames but can give only the first few, or none, and rewinds only so
// many times.
class StarvingDecoder : public CSoundDecoder {
public:
    // It claims 100000 mono 16-bit frames at 8000 Hz, but only firstFrames frames of zeros can be
    // read.
    StarvingDecoder(u32 firstFrames, int rewinds) : m_left(firstFrames), m_rewinds(rewinds) {
        m_channels = 1;
        m_sampleRate = 8000;
        m_format = SoundFormatMono16;
        m_samples = 100000;
    }
    // Rewind succeeds while m_rewinds is still positive, and every call lowers it. A rewind never
    // restores m_left, so once the first frames are read, every read gives 0.
    bool rewind() override { return m_rewinds-- > 0; }
    u32 read(void* buffer, u32 frames) override {
        const u32 n = frames < m_left ? frames : m_left;
        // Two bytes a frame, since the format is mono 16-bit.
        std::memset(buffer, 0, n * 2u);
        m_left -= n;
        return n;
    }

private:
    u32 m_left;
    int m_rewinds;
};

TEST_F(OpenALTest, StarvedStreamsEnd) {
    // Each case must end in the stopped state instead of waiting forever for frames that never
    // come. In the rows that have rewinds to spare, the rewinds still bring no frames back.
    const struct {
        const char* what;
        u32 firstFrames;
        int rewinds;
        bool looping;
    } cases[] = {
        {"priming queues nothing", 0, 1000, false},
        {"looping, nothing after the rewind", 800, 1000, true},
        {"looping, the rewind fails", 800, 1, true},  // only play's rewind succeeds
        {"looping, empty from the start", 0, 1000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRefPtr<CSoundDecoder> decoder = CRefPtr<CSoundDecoder>::fromRaw(new StarvingDecoder(c.firstFrames, c.rewinds));
        CRefPtr<COpenALStreamedSound> stream = makeRef<COpenALStreamedSound>(driver.get(), decoder.get(), nullptr, CCreationContext());
        stream->setLooping(c.looping);
        ASSERT_TRUE(stream->play());
        EXPECT_TRUE(test::waitFor([&] { return stream->getState() == SoundStopped; }, 20s));
    }
}

TEST_F(OpenALTest, UnplayableStreamsReportIt) {
    test::LogCapture log;
    // A stream made with no decoder must fail on play, log the error, and give null when cloned.
    CRefPtr<COpenALStreamedSound> noDecoder = makeRef<COpenALStreamedSound>(driver.get(), nullptr, nullptr, CCreationContext());
    EXPECT_FALSE(noDecoder->play());
    EXPECT_TRUE(log.contains("Failed to play streamed sound", LogError));
    EXPECT_EQ(noDecoder->clone(), nullptr);
}

TEST_F(OpenALTest, SixChannelStreamPlays) {
    test::Bytes ogg = test::makeOgg(test::makeTones(22050, 22050, {300, 500, 700, 900, 1100, 1300}), 6, 22050);
    CRefPtr<COpenALStreamedSound> stream = makeStream(ogg, "six.ogg");
    ASSERT_TRUE(stream);
    // Six channels select the 5.1 format.
    EXPECT_EQ(stream->getALFormat(), alGetEnumValue("AL_FORMAT_51CHN16"));
    ASSERT_TRUE(stream->play());
    EXPECT_TRUE(test::waitFor([&] { return stream->getState() == SoundStopped; }, 20s));
}

// A clone copies volume, looping, position and name, and each stream plays from a decoder of its
// own.
TEST_F(OpenALTest, StreamCloneIsANewStreamWithTheSameSettings) {
    CRefPtr<COpenALStreamedSound> stream = makeStream(test::toneWav(22050), "music.wav");
    stream->setVolume(0.25f);
    stream->setLooping(true);
    stream->setPosition(vector3df(1, 2, 3));
    CRefPtr<ISound> copy = CRefPtr<ISound>::fromRaw(stream->clone());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), stream.get());
    auto* copyStream = dynamic_cast<COpenALStreamedSound*>(copy.get());
    ASSERT_NE(copyStream, nullptr);
    EXPECT_EQ(copy->getVolume(), 0.25f);
    EXPECT_TRUE(copy->isLooping());
    EXPECT_EQ(copy->getPosition(), vector3df(1, 2, 3));
    EXPECT_EQ(copy->getName(), stringc("music.wav"));
    ASSERT_TRUE(stream->play());
    ASSERT_TRUE(copy->play());
    ASSERT_TRUE(copyStream->getDecoder() && stream->getDecoder());
    EXPECT_NE(copyStream->getDecoder(), stream->getDecoder());
    EXPECT_TRUE(test::waitFor([&] { return copyStream->getRefillCount() > 0; }, 20s));
}

TEST_F(OpenALTest, StressPlayStopDestroyWhileTheWorkerRuns) {
    CRefPtr<COpenALStreamedSound> source = makeStream(test::toneWav(4410), "short.wav");  // 0.2 s
    ASSERT_TRUE(source);
    // The fixed seed makes the sequence of operations the same on every run.
    std::mt19937 random(7);
    std::vector<CRefPtr<ISound>> live;
    const auto end = std::chrono::steady_clock::now() + 3s;
    int rounds = 0;
    while (std::chrono::steady_clock::now() < end) {
        ++rounds;
        // At most 12 clones are alive at a time.
        if (live.size() < 12) live.push_back(CRefPtr<ISound>::fromRaw(source->clone()));
        ISound* sound = live[random() % live.size()].get();
        switch (random() % 6) {
            case 0: sound->play(); break;
            case 1: sound->stop(); break;
            case 2: sound->setPaused(random() % 2 == 0); break;
            case 3: sound->setLooping(random() % 2 == 0); break;
            // This plays one sound and then erases a randomly chosen one, which may be a different
            // sound.
            case 4: sound->play(); live.erase(live.begin() + static_cast<long>(random() % live.size())); break;
            default: live.erase(live.begin() + static_cast<long>(random() % live.size())); break;
        }
        // A short sleep every 16 rounds gives the worker time to run between the changes.
        if (rounds % 16 == 0) std::this_thread::sleep_for(1ms);
    }
    live.clear();
    source = nullptr;
    // After every sound is released, both stream lists must be empty.
    EXPECT_EQ(driver->getActiveStreamCount(), 0u);
    EXPECT_EQ(driver->getPendingStreamCount(), 0u);
    // More than 100 rounds in 3 s shows that the loop did not stall on a lock.
    EXPECT_GT(rounds, 100);
}

}  // namespace
}  // namespace oskel
