// End to end: a played sound reaches OpenAL's output. OpenAL Soft's wave-file backend writes
// the mix to a file, which is then decoded and checked for the tone.

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/CSoundGroupManager.h"
#include "engine/audio/CSoundPackProcessor.h"
#include "engine/audio/CSoundProcessor.h"
#include "engine/audio/decoders/CWavDecoder.h"
#include "engine/audio/openal/CSharedFileData.h"
#include "engine/audio/SoundPack.h"
#include "engine/content/CContentManager.h"
#include "engine/io/CFileSystem.h"
#include "tests/audio/openal/OpenALTestSupport.h"

namespace oskel {
namespace {

using namespace std::chrono_literals;

// Half a second of 1000 Hz at 22,050 frames per second; the device mixes at 44,100.
test::Bytes toneFile() { return test::makeWav16(test::makeTones(11025, 22050, {1000}), 1, 22050); }

// Plays through the driver and returns once the sound has ended; a text saying what went wrong,
// or none.
using Player = std::function<const char*(COpenALAudioDriver* driver)>;
// Judges the output (interleaved stereo frames): a text saying what went wrong, or none.
using Judge = std::function<const char*(const std::vector<std::int16_t>& pcm, u32 frames)>;

const char* toneReached(const std::vector<std::int16_t>& pcm, u32 frames);

// Runs in a fresh process: OpenAL reads the configuration named by ALSOFT_CONF on first use.
// With `settle` the mixer gets time to write the tail before the driver closes; without it the
// driver closes as soon as the player returns.
void playToWaveFile(const std::string& folder, const Player& play, const Judge& judge = toneReached,
                    bool settle = true) {
    const std::string output = folder + "/out.wav", config = folder + "/alsoft.conf";
    {
        std::ofstream conf(config);
        // No dither: silence is exact zeros, and a sample is the mix's own value.
        conf << "[general]\ndrivers = wave\nfrequency = 44100\nchannels = stereo\nsample-type = int16\n"
             << "dither = false\n[wave]\nfile = " << output << "\n";
    }
    setenv("ALSOFT_CONF", config.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);

    auto fail = [](const char* why) {
        std::fprintf(stderr, "failed: %s\n", why);
        std::fflush(stderr);
        std::_Exit(1);
    };
    {
        // With a file system, as the game makes it: a stream of a file on the disk reads it again
        // when it plays.
        CRefPtr<CFileSystem> fileSystem = CRefPtr<CFileSystem>::fromRaw(new CFileSystemLinux());
        CRefPtr<COpenALAudioDriver> driver = CRefPtr<COpenALAudioDriver>::fromRaw(
            static_cast<COpenALAudioDriver*>(createOpenALAudioDriver(fileSystem.get())));
        if (!driver) fail("no driver");
        if (const char* why = play(driver.get())) fail(why);
        if (settle) std::this_thread::sleep_for(100ms);  // let the mixer write the tail
    }  // closing the device completes the file

    std::ifstream in(output, std::ios::binary);
    const test::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CRefPtr<IReadableFile> file = CRefPtr<IReadableFile>::fromRaw(test::openBytes(bytes, "out.wav"));
    CWavDecoder decoder(file.get());
    if (decoder.getSamples() <= 0 || decoder.getFormat() != SoundFormatStereo16) fail("output not stereo 16-bit");
    if (decoder.getSampleRate() != 44100) fail("output rate");
    std::vector<std::int16_t> pcm(static_cast<size_t>(decoder.getSamples()) * 2);
    const u32 frames = decoder.read(pcm.data(), static_cast<u32>(decoder.getSamples()));
    if (const char* why = judge(pcm, frames)) fail(why);
    std::fflush(stderr);
    std::_Exit(0);
}

// About half a second of the tone, at 1000 Hz.
const char* toneReached(const std::vector<std::int16_t>& pcm, u32 frames) {
    // The non-silent part: about half a second at the output's rate.
    u32 first = frames, last = 0;
    for (u32 i = 0; i < frames; ++i)
        if (std::abs(pcm[i * 2]) > 300) {
            if (first == frames) first = i;
            last = i;
        }
    if (first == frames) return "silent output";
    const u32 sounding = last - first + 1;
    std::fprintf(stderr, "sounding frames %u\n", sounding);
    if (sounding < 44100 * 4 / 10 || sounding > 44100 * 6 / 10) return "wrong length";
    // The tone is 1000 Hz, not its octaves.
    const double at = test::tonePower(pcm.data() + first * 2, sounding, 2, 0, 44100, 1000);
    const double below = test::tonePower(pcm.data() + first * 2, sounding, 2, 0, 44100, 500);
    const double above = test::tonePower(pcm.data() + first * 2, sounding, 2, 0, 44100, 2000);
    std::fprintf(stderr, "power %g %g %g\n", at, below, above);
    if (!(at > 0.001 && at > 50 * below && at > 50 * above)) return "wrong frequency";
    std::fprintf(stderr, "tone reached the output\n");
    return nullptr;
}

// The largest magnitude of the left channel over frames [from, to).
int peakOf(const std::vector<std::int16_t>& pcm, u32 from, u32 to) {
    int peak = 0;
    for (u32 i = from; i < to; ++i) peak = std::max(peak, std::abs(static_cast<int>(pcm[i * 2])));
    return peak;
}

// The looping tone plays up to the close, then fades out (no step larger than the tone's own,
// the millisecond before the silence far under the tone) and the output ends with at least
// 50 ms of silence.
const char* endedAtRest(const std::vector<std::int16_t>& pcm, u32 frames) {
    constexpr u32 kMillisecond = 44;
    constexpr int kSilent = 8;  // a few steps of the last bit, where dithering may leave them
    u32 last = 0;
    for (u32 i = 0; i < frames; ++i)
        if (std::abs(pcm[i * 2]) > kSilent) last = i;
    if (last < 100 * kMillisecond) return "the tone is not heard";
    const int tone = peakOf(pcm, last - 100 * kMillisecond, last - 60 * kMillisecond);
    int steadyStep = 0, endStep = 0;  // the largest steps of the tone, and towards the end
    for (u32 i = last - 100 * kMillisecond; i < frames - 1; ++i) {
        int& largest = i < last - 60 * kMillisecond ? steadyStep : endStep;
        largest = std::max(largest, std::abs(pcm[(i + 1) * 2] - pcm[i * 2]));
    }
    const int edge = peakOf(pcm, last + 1 - kMillisecond, last + 1);
    const u32 silence = frames - 1 - last;
    std::fprintf(stderr, "tone %d, largest step %d (steady %d), last millisecond %d, then %u frames "
                         "of silence\n", tone, endStep, steadyStep, edge, silence);
    if (tone < 3000) return "the tone does not play up to the close";
    if (peakOf(pcm, last - 60 * kMillisecond, last) < tone * 9 / 10)
        return "the tone fades before the close";
    if (edge > tone / 10 || endStep > steadyStep + steadyStep / 10)
        return "the output is cut off, not faded out";
    if (silence < 50 * kMillisecond) return "the output does not end with 50 ms of silence";
    std::fprintf(stderr, "the output ended at rest\n");
    return nullptr;
}

// A looping tone made by the driver plays a while; then the device closes and the program lets
// the sound go at once, as it does when it ends.
const char* playUntilClosed(COpenALAudioDriver* driver, bool streamed) {
    driver->setStreamingThreshold(streamed ? 0 : 0x20000);
    CRefPtr<IReadableFile> file = CRefPtr<IReadableFile>::fromRaw(test::openBytes(toneFile(), "tone.wav"));
    CRefPtr<ISound> sound =
        CRefPtr<ISound>::fromRaw(driver->createSound(file.get(), CCreationContext(nullptr, "tone.wav")));
    if (!sound) return "no sound";
    sound->setLooping(true);
    if (!sound->play()) return "not played";
    std::this_thread::sleep_for(300ms);
    if (sound->getState() != SoundPlaying) return "not playing";
    driver->endOutput();
    sound = nullptr;
    return nullptr;
}

// A sound made by the driver, played directly.
const char* playSound(COpenALAudioDriver* driver, bool streamed) {
    driver->setStreamingThreshold(streamed ? 0 : 0x20000);
    CRefPtr<IReadableFile> file = CRefPtr<IReadableFile>::fromRaw(test::openBytes(toneFile(), "tone.wav"));
    CRefPtr<ISound> sound =
        CRefPtr<ISound>::fromRaw(driver->createSound(file.get(), CCreationContext(nullptr, "tone.wav")));
    if (!sound) return "no sound";
    if (!sound->play()) return "not played";
    if (!test::waitFor([&] { return sound->getState() == SoundStopped; }, 20s)) return "never ended";
    return nullptr;
}

// The game's way: a sound pack on the disk, loaded through the content manager, its cue played
// by the sound group manager, which is updated until it has released the instance.
const char* playPackCue(COpenALAudioDriver* driver, const std::string& folder, bool streamed) {
    driver->setStreamingThreshold(0x20000);
    {
        std::ofstream wav(folder + "/tone.wav", std::ios::binary);
        const test::Bytes bytes = toneFile();
        wav.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        std::ofstream pack(folder + "/SoundPack.xml");
        pack << "<SoundPack>\n  <SoundCue Name=\"Tone\" GroupID=\"0\" StreamingType=\"" << (streamed ? 1 : 2)
             << "\">\n    <Sound Filename=\"tone.wav\"/>\n  </SoundCue>\n</SoundPack>\n";
    }
    CRefPtr<CFileSystem> fileSystem = CRefPtr<CFileSystem>::fromRaw(new CFileSystemLinux());
    CRefPtr<CContentProcessorsManager> processors =
        makeRef<CContentProcessorsManager>();
    processors->registerProcessor(CRefPtr<IContentProcessor>::fromRaw(new CSoundProcessor(driver)).get());
    processors->registerProcessor(
        CRefPtr<IContentProcessor>::fromRaw(new CSoundPackProcessor(fileSystem.get(), driver)).get());
    CRefPtr<CContentManager> content =
        makeRef<CContentManager>(fileSystem.get(), processors.get());
    CRefPtr<CResource> pack = CRefPtr<CResource>::fromRaw(
        content->getContentByPath(TypeCodeSoundPack, (folder + "/SoundPack.xml").c_str(), false));
    if (!pack || pack->getTypeCode() != TypeCodeSoundPack) return "no sound pack";
    CRefPtr<CSoundGroupManager> manager = makeRef<CSoundGroupManager>(driver);
    if (static_cast<SoundPack*>(pack.get())->registerCues(manager.get()) != 1) return "cue not registered";
    SoundCue* instance = manager->playCue("Tone");
    if (!instance) return "cue not played";
    const auto* stream = dynamic_cast<COpenALStreamedSound*>(instance->getCurrentSound());
    if ((stream != nullptr) != streamed) return "wrong kind of sound";
    if (stream && stream->getFileData()->holdsCopy()) return "the stream keeps a copy of its file";
    const bool released = test::waitFor(
        [&] {
            manager->update(10);
            return manager->getPlayingCount() == 0;
        },
        20s);
    return released ? nullptr : "cue never ended";
}

// A group stopped at once while its looping tone plays, as the options stop the music (its
// volume 0 first, then the group) or a level's end stops its sounds (the group alone); the
// manager is updated with the time passed, as the device does, until it has let the instance go.
// `longFrame` updates of 10 ms come right after the stop, back to back, as the device posts them
// after a frame that lasted that many steps.
const char* stopGroupWhilePlaying(COpenALAudioDriver* driver, bool streamed, bool volumeFirst,
                                  int longFrame) {
    constexpr s32 kGroup = 1;
    driver->setStreamingThreshold(streamed ? 0 : 0x20000);
    CRefPtr<IReadableFile> file = CRefPtr<IReadableFile>::fromRaw(test::openBytes(toneFile(), "tone.wav"));
    CRefPtr<ISound> sound =
        CRefPtr<ISound>::fromRaw(driver->createSound(file.get(), CCreationContext(nullptr, "tone.wav")));
    if (!sound) return "no sound";
    CRefPtr<CSoundGroupManager> manager = makeRef<CSoundGroupManager>(driver);
    CRefPtr<SoundCue> cue = makeRef<SoundCue>(CNameId("Tone"));
    cue->setGroup(kGroup);
    cue->setLooping(true);
    cue->addSound(sound.get());
    if (!manager->registerCue(cue.get()) || !manager->playCue("Tone")) return "cue not played";
    std::this_thread::sleep_for(300ms);
    if (volumeFirst) manager->setGroupVolume(0.0f, kGroup);
    manager->stopGroup(kGroup);
    for (int i = 0; i < longFrame; ++i) manager->update(10);
    auto updated = std::chrono::steady_clock::now();
    const bool released = test::waitFor(
        [&] {
            const auto now = std::chrono::steady_clock::now();
            manager->update(static_cast<u32>(std::chrono::duration_cast<std::chrono::milliseconds>(now - updated).count()));
            updated += std::chrono::duration_cast<std::chrono::milliseconds>(now - updated);
            return manager->getPlayingCount() == 0;
        },
        5s);
    if (!released) return "the stopped instance is never let go";
    std::this_thread::sleep_for(200ms);  // the output's rest, heard after the stop
    return nullptr;
}

// A folder of its own for each test's output file.
class WaveFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/oskel-wave-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string folder;
};

class WaveOutputTest : public WaveFolderTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WaveOutputTest, PlayedToneReachesTheOutput) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const bool streamed = GetParam();
    EXPECT_EXIT(playToWaveFile(folder, [&](COpenALAudioDriver* driver) { return playSound(driver, streamed); }),
                ::testing::ExitedWithCode(0), "tone reached the output");
}

TEST_P(WaveOutputTest, SoundPackCueReachesTheOutput) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const bool streamed = GetParam();
    EXPECT_EXIT(playToWaveFile(folder,
                               [&](COpenALAudioDriver* driver) { return playPackCue(driver, folder, streamed); }),
                ::testing::ExitedWithCode(0), "tone reached the output");
}

// The device closes while a looping tone plays: the output fades out over the mixer's next
// update and ends with a rest of silence, though the sound is let go at once.
TEST_P(WaveOutputTest, ClosingFadesTheOutputToRest) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const bool streamed = GetParam();
    EXPECT_EXIT(playToWaveFile(folder, [&](COpenALAudioDriver* driver) { return playUntilClosed(driver, streamed); },
                               endedAtRest, false),
                ::testing::ExitedWithCode(0), "the output ended at rest");
}

// A group stopped at once ramps down as a volume change does, however long the frame of the stop
// lasts: the tone plays up to the stop, then fades out without a step larger than its own, and
// the output rests.
TEST_P(WaveOutputTest, AGroupStoppedAtOnceRampsDown) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const bool streamed = GetParam();
    const struct {
        const char* what;
        bool volumeFirst;
        int longFrame;  // updates of 10 ms at once after the stop
    } cases[] = {
        {"the group's volume 0, then the group stopped", true, 0},
        {"the group stopped", false, 0},
        {"the group's volume 0, the group stopped, then a 100 ms frame's updates", true, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(playToWaveFile(folder,
                                   [&](COpenALAudioDriver* driver) {
                                       return stopGroupWhilePlaying(driver, streamed, c.volumeFirst,
                                                                    c.longFrame);
                                   },
                                   endedAtRest),
                    ::testing::ExitedWithCode(0), "the output ended at rest");
    }
}

INSTANTIATE_TEST_SUITE_P(BufferedAndStreamed, WaveOutputTest, ::testing::Bool());


// A ramp of 16-bit samples at the output's rate, one step a frame from the lowest value to the
// highest: the mixer copies frames at the same rate and only scales them, so each sample of the
// output tells which frame of the stream it is. A read can be held once, as a slow disk or a busy
// machine holds the worker in the middle of a refill.
class RampDecoder : public CSoundDecoder {
public:
    static constexpr u32 kFrames = 65536;
    RampDecoder() {
        m_name = "ramp";
        m_channels = 1;
        m_sampleRate = 44100;
        m_format = SoundFormatMono16;
        m_samples = static_cast<s32>(kFrames);
    }
    bool rewind() override {
        m_next = 0;
        return true;
    }
    u32 read(void* buffer, u32 frames) override {
        if (const int ms = m_stall.exchange(0)) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        auto* out = static_cast<std::int16_t*>(buffer);
        u32 n = 0;
        for (; n < frames && m_next < kFrames; ++n, ++m_next)
            out[n] = static_cast<std::int16_t>(static_cast<int>(m_next) - 32768);
        return n;
    }
    // The next read waits that long before it reads.
    void stallNextRead(int ms) { m_stall = ms; }

private:
    u32 m_next = 0;
    std::atomic<int> m_stall{0};
};

// A tenth of a second a buffer: three of them hold 0.3 s, which a stall of 0.6 s outlasts.
constexpr u32 kRampChunkFrames = 4410;
constexpr auto kDry = 600ms;

// What happens to the stream 0.4 s after it started.
using StreamEvent = std::function<void(COpenALAudioDriver*, COpenALStreamedSound*, RampDecoder*)>;

const char* playRampThrough(COpenALAudioDriver* driver, const StreamEvent& event) {
    CRefPtr<RampDecoder> decoder = makeRef<RampDecoder>();
    CRefPtr<COpenALStreamedSound> stream = makeRef<COpenALStreamedSound>(
        driver, decoder.get(), nullptr, CCreationContext(nullptr, "ramp"), kRampChunkFrames);
    if (!stream->play()) return "not played";
    std::this_thread::sleep_for(400ms);
    event(driver, stream.get(), decoder.get());
    if (!test::waitFor([&] { return stream->getState() == SoundStopped; }, 20s)) return "never ended";
    return nullptr;
}

// The ramp as the output played it: from its first frame to its last, each sample the frame after
// the one before, across silences (runs of 32 samples or more of nothing) where the stream had
// run dry or was paused: nothing heard twice, nothing left out. The longest silence is at least
// minGapMs (the stream did fall silent).
const char* rampFollowsOn(const std::vector<std::int16_t>& pcm, u32 frames, u32 minGapMs) {
    constexpr int kQuiet = 1;
    constexpr u32 kGapFrames = 32;
    constexpr double kSlack = 3.0;  // frames: the output's rounding, divided by the mix's gain
    auto left = [&](u32 i) { return static_cast<int>(pcm[static_cast<size_t>(i) * 2]); };
    u32 first = frames, last = 0;
    int low = 0, high = 0;
    for (u32 i = 0; i < frames; ++i) {
        low = std::min(low, left(i));
        high = std::max(high, left(i));
        if (std::abs(left(i)) <= kQuiet) continue;
        if (first == frames) first = i;
        last = i;
    }
    if (first == frames) return "silent output";
    const double gain = (high - low) / 65535.0;
    auto frameAt = [&](u32 i) { return left(i) / gain + 32768.0; };
    double previous = frameAt(first);
    if (previous > kSlack) return "the stream does not start at its first frame";
    u32 longestGap = 0;
    for (u32 i = first + 1; i <= last; ++i) {
        u32 quiet = i;
        while (quiet <= last && std::abs(left(quiet)) <= kQuiet) ++quiet;
        if (quiet - i >= kGapFrames) {
            longestGap = std::max(longestGap, quiet - i);
            i = quiet;
        }
        const double at = frameAt(i);
        if (std::abs(at - (previous + 1.0)) > kSlack) {
            std::fprintf(stderr, "at %.3f s of the output the stream's frame %.0f follows its frame %.0f\n",
                         i / 44100.0, at, previous);
            return "the stream does not go on from where it was";
        }
        previous = at;
    }
    std::fprintf(stderr, "the stream played to frame %.0f of %u; its longest silence %u ms\n", previous,
                 RampDecoder::kFrames, longestGap * 1000 / 44100);
    if (previous < RampDecoder::kFrames - 1 - kSlack) return "the stream does not play to its end";
    if (longestGap * 1000 < minGapMs * 44100) return "the stream never fell silent";
    std::fprintf(stderr, "the stream went on from where it was\n");
    return nullptr;
}

class StreamOutputTest : public WaveFolderTest {};

// A stall never replays the stream, nor skips it: whether the worker comes late, a refill stalls
// in its decoding, or the stream is paused and resumed around the time it runs dry, the stream
// goes on from where it was; a resume of a stream that plays leaves it as it plays.
TEST_F(StreamOutputTest, AStreamGoesOnFromWhereItWas) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* what;
        u32 minGapMs;  // the silence the event makes
        StreamEvent event;
    } cases[] = {
        {"the worker comes late: the source runs dry first", 200,
         [](COpenALAudioDriver* driver, COpenALStreamedSound*, RampDecoder*) {
             CMutexLock hold(driver->getActiveLock());
             std::this_thread::sleep_for(kDry);
         }},
        {"a refill stalls in its decoding: the source runs dry during it", 200,
         [](COpenALAudioDriver*, COpenALStreamedSound*, RampDecoder* decoder) { decoder->stallNextRead(600); }},
        {"resumed while it plays", 0,
         [](COpenALAudioDriver*, COpenALStreamedSound* stream, RampDecoder*) { stream->setPaused(false); }},
        {"paused and resumed", 200,
         [](COpenALAudioDriver*, COpenALStreamedSound* stream, RampDecoder*) {
             stream->setPaused(true);
             std::this_thread::sleep_for(300ms);
             stream->setPaused(false);
         }},
        {"dry, paused and resumed before the worker comes", 200,
         [](COpenALAudioDriver* driver, COpenALStreamedSound* stream, RampDecoder*) {
             CMutexLock hold(driver->getActiveLock());
             std::this_thread::sleep_for(kDry);
             stream->setPaused(true);
             stream->setPaused(false);
         }},
        {"dry and paused, resumed after the worker's refills", 200,
         [](COpenALAudioDriver* driver, COpenALStreamedSound* stream, RampDecoder*) {
             {
                 CMutexLock hold(driver->getActiveLock());
                 std::this_thread::sleep_for(kDry);
                 stream->setPaused(true);
             }
             std::this_thread::sleep_for(300ms);
             stream->setPaused(false);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(playToWaveFile(folder, [&](COpenALAudioDriver* driver) { return playRampThrough(driver, c.event); },
                                   [&](const std::vector<std::int16_t>& pcm, u32 frames) {
                                       return rampFollowsOn(pcm, frames, c.minGapMs);
                                   }),
                    ::testing::ExitedWithCode(0), "the stream went on from where it was");
    }
}

}  // namespace
}  // namespace oskel
