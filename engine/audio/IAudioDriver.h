#pragma once

#include <chrono>

#include "engine/audio/ISound.h"
#include "engine/io/IReadableFile.h"

namespace oskel {

// The file system; the drivers keep it to open sounds by name.
class CFileSystem;

// A point of an audio driver's output: what it had mixed then, by its own clock, and when that
// was.
struct SOutputMark {
    s64 mixedNs = 0;
    std::chrono::steady_clock::time_point time;
};

// Owns the audio device and turns sound files into sounds.
class IAudioDriver : public virtual IReferenceCounted {
public:
    ~IAudioDriver() override = default;

    // A text describing the audio device.
    virtual stringc getDescription() const = 0;
    // A new sound for an open file (the caller holds its creation reference), or none.
    [[nodiscard]] virtual ISound* createSound(IReadableFile* file, const CCreationContext& context) = 0;
    // Opens the file through the file system and makes a sound of it; none when it cannot be
    // opened.
    [[nodiscard]] virtual ISound* loadSound(const stringc& fileName, const CCreationContext& context) = 0;
    // Sounds whose decoded size exceeds the threshold (bytes) are streamed.
    virtual void setStreamingThreshold(u32 bytes) = 0;
    virtual u32 getStreamingThreshold() const = 0;
    virtual void setListener(const vector3df& position, const vector3df& lookAt,
                             const vector3df& third, const vector3df& fourth) = 0;
    // The device closes: the output ramps down to silence at once and stays silent, whatever
    // plays or stops afterwards. Returns at once; the driver's destruction waits until the
    // silence has reached the output.
    virtual void endOutput() = 0;
    // How long a volume change made now takes to reach the output in full, in milliseconds: the
    // output ramps it in, so a sound whose volume has just gone to 0 is stopped without a cut
    // that much later. 0 for a driver that puts nothing out.
    virtual u32 getVolumeRampMs() const { return 0; }

    // The output mixed so far, in nanoseconds, by the driver's own clock; a driver that keeps
    // none counts the time passed. Only differences between two readings mean anything. Any
    // thread.
    virtual s64 getMixedNs() const;
    // The output now, to tell later what has been mixed since.
    SOutputMark markOutput() const;
    // Whether the output has mixed `nanoseconds` since the mark, so that a change made then has
    // reached it: by the driver's clock, and in any case once that time and a limit more have
    // passed (a clock that stands still holds nothing for long). Any thread.
    bool hasMixedSince(const SOutputMark& mark, s64 nanoseconds) const;
};

}  // namespace oskel
