#pragma once

// Header-only: the fuzz targets use it too, and they link no test library.

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/audio/ISound.h"

namespace oskel::test {

// A sound that plays nothing: it keeps its state, volume, looping and position as a real sound
// does and counts its plays. What a test needs beyond that it sets up: a sound that refuses to
// play, one that ends by itself after a few polls of its state, a callback on every play, and a
// list that records the clones made from it (a clone leaves the list when it is destroyed).
// Clones keep all of it.
class FakeSound : public ISound {
public:
    explicit FakeSound(const CCreationContext& context = CCreationContext()) : ISound(context) {}
    ~FakeSound() override {
        if (m_clones)
            m_clones->erase(std::remove(m_clones->begin(), m_clones->end(), this), m_clones->end());
    }

    FakeSound* clone() const override {
        auto* copy = new FakeSound(getCreationContext());
        copy->m_volume = m_volume;
        copy->m_looping = m_looping;
        copy->m_position = m_position;
        copy->m_playable = m_playable;
        copy->m_endAfterPolls = m_endAfterPolls;
        copy->m_onPlay = m_onPlay;
        copy->m_clones = m_clones;
        if (m_clones) m_clones->push_back(copy);
        return copy;
    }

    s32 getState() override {
        if (m_state == SoundPlaying && m_endAfterPolls > 0 && ++m_polls > m_endAfterPolls)
            m_state = SoundStopped;
        return m_state;
    }
    bool play() override {
        if (!m_playable) return false;
        ++plays;
        volumeAtPlay = m_volume;
        m_state = SoundPlaying;
        m_polls = 0;
        if (m_onPlay) m_onPlay();
        return true;
    }
    void stop() override { m_state = SoundStopped; }
    void setPaused(bool paused) override {
        if (m_state != SoundStopped) m_state = paused ? SoundPaused : SoundPlaying;
    }
    f32 getVolume() const override { return m_volume; }
    void setVolume(f32 volume) override { m_volume = volume; }
    bool isLooping() const override { return m_looping; }
    void setLooping(bool looping) override { m_looping = looping; }
    void setPosition(const vector3df& position) override { m_position = position; }
    const vector3df& getPosition() const override { return m_position; }
    u32 getPlayPosition() override { return 0; }

    // The sound has played to its end by itself.
    void finish() { m_state = SoundStopped; }

    // What the sound does; each returns the sound, for chaining.
    // play() answers false and nothing starts.
    FakeSound& refusePlay() {
        m_playable = false;
        return *this;
    }
    // A playing sound stops after this many polls of getState() (0: it plays until stopped).
    FakeSound& endAfterPolls(int polls) {
        m_endAfterPolls = polls;
        return *this;
    }
    // Called on every play() that starts the sound.
    FakeSound& onPlay(std::function<void()> callback) {
        m_onPlay = std::move(callback);
        return *this;
    }
    // The clones made from the sound and from its clones are added to the list (not owned).
    FakeSound& recordClonesIn(std::vector<FakeSound*>* clones) {
        m_clones = clones;
        return *this;
    }

    int plays = 0;
    f32 volumeAtPlay = -1.0f;  // the volume when play() last started the sound

private:
    s32 m_state = SoundStopped;
    f32 m_volume = 1.0f;
    bool m_looping = false;
    vector3df m_position;
    bool m_playable = true;
    int m_endAfterPolls = 0;
    int m_polls = 0;
    std::function<void()> m_onPlay;
    std::vector<FakeSound*>* m_clones = nullptr;
};

}  // namespace oskel::test
