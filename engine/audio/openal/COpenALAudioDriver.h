#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

#include <AL/alc.h>
#include <AL/alext.h>

#include "engine/audio/CNullAudioDriver.h"
#include "engine/core/CThread.h"

namespace oskel {

class COpenALStreamedSound;
class CSharedFileData;
class CSoundDecoder;

// The OpenAL audio driver: opens the device, buffers short sounds whole and streams long ones,
// refilled by a worker thread every 10 ms.
//
// Threads: the worker shares the pending list (pending lock) and the active array (active lock)
// with the main thread. Where both locks are held at once, the active lock is taken first.
// Refills run under the active lock, as do the streamed sounds' play, stop, pause and looping
// changes, so the main thread never changes a stream while it is being refilled.
class COpenALAudioDriver : public CNullAudioDriver, public CThread {
public:
    explicit COpenALAudioDriver(CFileSystem* fileSystem);
    ~COpenALAudioDriver() override;

    // Opens the device and a context and starts the worker; false (logged) when a step fails.
    [[nodiscard]] bool init();

    stringc getDescription() const override;
    [[nodiscard]] ISound* createSound(IReadableFile* file, const CCreationContext& context) override;
    void setListener(const vector3df& position, const vector3df& lookAt, const vector3df& third,
                     const vector3df& fourth) override;
    // The listener's gain goes to 0: the mixer ramps the output down over its next update (some
    // 20 ms, 1024 frames at 44.1 kHz) and mixes silence from then on.
    void endOutput() override;
    // Once the output has been ended, returns when its ramp has reached the output, so that a
    // sound stopped, paused or destroyed now is no longer heard (a source stopped during the
    // ramp would be cut off where it stands); at once otherwise. Any thread.
    void awaitSilence();
    // rampNs in whole milliseconds; 0 when the driver does not run.
    u32 getVolumeRampMs() const override;
    // By the device's clock where OpenAL offers it, else the time passed.
    s64 getMixedNs() const override;

    // A new streamed sound decoding from a copy of a file (the caller holds its creation
    // reference), or none when no decoder opens it.
    [[nodiscard]] COpenALStreamedSound* createStream(CSharedFileData* data, const CCreationContext& context);
    // A decoder reading the copy from its start (the caller holds its creation reference); none
    // when the copy does not decode.
    [[nodiscard]] CSoundDecoder* openStreamDecoder(CSharedFileData* data,
                                                   const CCreationContext& context);

    // Appends a started stream to the pending list; the worker takes it over.
    void queueStream(COpenALStreamedSound* stream);
    // Takes a stream out of the active array and the pending list (a stream being destroyed).
    void removeStream(COpenALStreamedSound* stream);

    CMutex& getActiveLock() { return m_activeLock; }
    bool isRunning() const { return m_running.load(); }
    u32 getActiveStreamCount();
    u32 getPendingStreamCount();

protected:
    void run() override;

private:
    // One pass of the worker: takes the pending streams over and refills every playing one.
    void updateStreams();
    // The time a change of gain takes to reach the output in full: two updates of the mixer (it
    // applies from the start of the next update, the one under way being mixed as it was, and
    // is ramped in over it).
    std::int64_t rampNs() const { return 2 * m_updateNs; }
    // Waits until that much has been mixed since endOutput (hasMixedSince: no longer than the
    // time it takes plus a limit, so a device whose clock stands still never holds the program).
    void waitForMixed(std::int64_t nanoseconds) const;

    std::atomic<bool> m_running{false};
    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    LPALCGETINTEGER64VSOFT m_getClock = nullptr;  // the device's clock, where OpenAL has it
    std::int64_t m_updateNs = 0;                  // one update of the mixer
    std::atomic<bool> m_outputEnded{false};
    std::atomic<bool> m_silent{false};            // the ramp after endOutput has been mixed
    SOutputMark m_endMark;                        // the output when it was ended
    std::vector<COpenALStreamedSound*> m_activeStreams;
    std::deque<COpenALStreamedSound*> m_pendingStreams;
    CMutex m_pendingLock;
    CMutex m_activeLock;
};

// A new OpenAL driver that has opened its device and started its worker, or none when that
// failed. The caller holds its creation reference.
[[nodiscard]] IAudioDriver* createOpenALAudioDriver(CFileSystem* fileSystem);

}  // namespace oskel
