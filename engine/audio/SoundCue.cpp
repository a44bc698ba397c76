/*
 * Holds a cue's sounds with its group, volume and loop switch, and plays one of them at a time
 * with fades. A registered cue serves as a template: playInstance clones it with copies of its
 * sounds, starts one at random and hands the clone to the manager, whose update drives it each
 * frame. m_current indexes the playing sound and is cleared when it stops. The fade state decides
 * whether update restarts a loop, ramps the volume up or down, or waits for the output to play out
 * a silencing.
 */
#include "engine/audio/SoundCue.h"

#include <cmath>

#include "engine/audio/CSoundGroupManager.h"
#include "engine/audio/IAudioDriver.h"
#include "engine/content/IContentManager.h"
#include "engine/core/CLogger.h"
#include "engine/core/CRandom.h"
#include "engine/core/StringUtils.h"
#include "engine/io/CXmlReader.h"

namespace oskel {

SoundCue::SoundCue(const CNameId& name) : m_name(name) {
    addCategory(CategorySound);
    updateVolume();
}

bool SoundCue::load(CXmlReader* reader, IContentManager* contentManager, IAudioDriver* audioDriver) {
    if (!reader) return false;
    // A missing GroupID gives -1, so updateVolume applies only the master volume; Loop is on only
    // for the exact text true.
    m_group = reader->getAttributeValueAsInt(L"GroupID", -1);
    m_volume = reader->getAttributeValueAsFloat(L"Vol", 1.0f);
    m_loop = reader->getAttributeValue(L"Loop") == L"true";

    // StreamingType 1 sets the threshold to 0 so that sounds loaded while reading this cue stream,
    // and 2 sets it to the largest value so that none do; the driver's threshold is saved first.
    u32 threshold = 0;
    if (audioDriver) {
        threshold = audioDriver->getStreamingThreshold();
        switch (reader->getAttributeValueAsInt(L"StreamingType", 0)) {
            case 1: audioDriver->setStreamingThreshold(0); break;
            case 2: audioDriver->setStreamingThreshold(0xFFFFFFFFu); break;
            default: break;
        }
    }

    // <SoundCue .../> has no end element: reading on would take the next cue's sounds.
    bool complete = reader->isEmptyElement();
    while (!complete && reader->read()) {
        const EXmlNodeType type = reader->getNodeType();
        if (type == XmlNodeElement && reader->getNodeName() == L"Sound")
            addSoundFile(contentManager, narrowLowBytes(reader->getAttributeValue(L"Filename").c_str()));
        else if (type == XmlNodeElementEnd && reader->getNodeName() == L"SoundCue")
            complete = true;
    }

    // Set back whatever it was, 0 included: a threshold left at an override would decide for
    // every sound loaded later.
    if (audioDriver) audioDriver->setStreamingThreshold(threshold);
    updateVolume();
    if (!complete)
        CLogger::instance().logHint("Sound cue ends before its end element", m_name.getName().c_str(), LogWarning);
    return complete;
}

void SoundCue::addSoundFile(IContentManager* contentManager, const stringc& fileName) {
    // The type code is checked as well before the cast; with no content manager or an empty name,
    // the sound is skipped with the warning below.
    CResource* content =
        contentManager && !fileName.empty() ? contentManager->getContentByPath(TypeCodeSound, fileName, true) : nullptr;
    if (content && content->getTypeCode() == TypeCodeSound) {
        addSound(static_cast<ISound*>(content));
        content->drop();  // the cue holds its own reference now
        return;
    }
    if (content) content->drop();
    stringc hint(m_name.getName());
    hint += ": ";
    hint += fileName;
    CLogger::instance().logHint("Sound cue skips a sound that cannot be loaded", hint.c_str(), LogWarning);
}

SoundCue* SoundCue::clone(CSoundGroupManager* manager) const {
    // The clone has the template's name, group, volume and loop, and clones of its sounds; its
    // manager is set without registering, and the caller holds the creation reference.
    SoundCue* cue = new SoundCue(m_name);
    cue->m_manager = manager;
    cue->m_group = m_group;
    cue->m_volume = m_volume;
    cue->m_loop = m_loop;
    for (u32 i = 0; i < m_sounds.size(); ++i) {
        if (!m_sounds[i]) continue;
        CRefPtr<ISound> copy = CRefPtr<ISound>::fromRaw(m_sounds[i]->clone());
        if (copy) cue->m_sounds.push_back(copy);
    }
    cue->updateVolume();
    return cue;
}

void SoundCue::updateVolume() {
    // Example: Vol 0.5, master 0.8 and group 0.5 give 0.5 × 0.8 × 0.5 = 0.2. Every sound is set,
    // not only the current one, and a fade in progress takes over again on its next update.
    f32 volume = m_volume;
    if (m_manager) {
        volume *= m_manager->getGroupVolume(-1);
        if (m_group != -1) volume *= m_manager->getGroupVolume(m_group);
    }
    m_effectiveVolume = volume;
    for (u32 i = 0; i < m_sounds.size(); ++i) {
        // A sound being silenced stays silent.
        const bool silenced = m_fadeState == FadeSilent && static_cast<s32>(i) == m_current;
        if (m_sounds[i]) m_sounds[i]->setVolume(silenced ? 0.0f : volume);
    }
}

void SoundCue::setCurrentVolume(f32 volume) {
    if (ISound* sound = getCurrentSound()) sound->setVolume(volume);
}

SoundCue* SoundCue::playInstance(s32 fadeInMs) {
    if (!m_manager || !m_manager->canStartInstance(this)) return nullptr;
    CRefPtr<SoundCue> instance = CRefPtr<SoundCue>::fromRaw(clone(m_manager));
    // A fade-in starts silent: the volume is set before the sound plays, so not one buffer is
    // heard at full gain.
    if (!instance->playRandomItem(fadeInMs > 0)) return nullptr;
    if (fadeInMs > 0) {
        instance->m_fadeDuration = fadeInMs;
        instance->m_fadePosition = 0;
        instance->m_fadeState = FadeIn;
    }
    if (m_manager->getGroupSettings(m_group).paused) {
        if (ISound* sound = instance->getCurrentSound()) sound->setPaused(true);
    }
    // The manager's array keeps its own reference, so the returned pointer outlives the local one
    // until update removes the instance.
    m_manager->addPlaying(instance.get());
    return instance.get();
}

bool SoundCue::playRandomItem(bool silent) {
    const u32 count = m_sounds.size();
    if (count == 0) return false;
    // A single sound loops by itself through setLooping; with several, update picks a new one each
    // time the current one ends.
    u32 index = 0;
    if (count == 1) {
        m_sounds[0]->setLooping(m_loop);
    } else {
        // With a current sound, one value fewer is drawn, and a draw of the current index becomes
        // the last index. Example: 3 sounds with current 1 draw 0 or 1, and 1 becomes 2, so 0 and
        // 2 are equally likely.
        const u32 n = m_current >= 0 ? count - 1 : count;
        index = CRandom::instance().nextTwister() % n;
        if (m_current >= 0 && index == static_cast<u32>(m_current)) index = count - 1;
    }
    if (silent) m_sounds[index]->setVolume(0.0f);
    if (!m_sounds[index]->play()) return false;
    m_current = static_cast<s32>(index);
    return true;
}

void SoundCue::update(s32 elapsedMs) {
    ISound* sound = getCurrentSound();
    if (!sound) return;
    switch (m_fadeState) {
        case FadeNone:
            if (sound->getState() == SoundStopped) {
                // The index is cleared before the loop's pick, so the sound that just ended may be
                // picked again.
                m_current = -1;
                if (m_loop) playRandomItem();
            }
            break;
        case FadeIn:
            // Linear ramp. Example: a 400 ms fade-in at position 100 sets 25% of the effective
            // volume; reaching 400 sets full volume and ends the fade.
            m_fadePosition += elapsedMs;
            if (m_fadePosition < m_fadeDuration) {
                sound->setVolume(m_effectiveVolume * static_cast<f32>(m_fadePosition) /
                                 static_cast<f32>(m_fadeDuration));
            } else {
                sound->setVolume(m_effectiveVolume);
                m_fadeState = FadeNone;
            }
            break;
        case FadeOut:
            m_fadePosition -= elapsedMs;
            if (m_fadePosition > 0 && m_fadeDuration > 0) {
                sound->setVolume(m_effectiveVolume * static_cast<f32>(m_fadePosition) /
                                 static_cast<f32>(m_fadeDuration));
            } else {
                sound->stop();
                m_current = -1;
                m_fadeState = FadeNone;
            }
            break;
        case FadeSilent: {
            // The updates of one long frame come back to back: only the output tells when the
            // ramp has been heard.
            constexpr s64 kNsPerMs = 1'000'000;
            const IAudioDriver* driver = m_manager ? m_manager->getAudioDriver() : nullptr;
            // Example: a 20 ms ramp waits until the driver has mixed 20,000,000 ns since the mark,
            // or until that time plus the driver's limit has passed; without a driver the sound
            // stops now.
            if (driver && !driver->hasMixedSince(m_silencedAt, m_fadeDuration * kNsPerMs)) break;
            sound->stop();
            m_current = -1;
            m_fadeState = FadeNone;
            break;
        }
        default: break;
    }
}

s32 SoundCue::stop(s32 fadeOutMs) {
    ISound* sound = getCurrentSound();
    if (!sound) return -1;
    if (fadeOutMs <= 0) {
        m_fadeState = FadeNone;
        sound->stop();
        m_current = -1;
        return 0;
    }
    if (m_fadeState == FadeIn) {
        // Turning a fade-in into a fade-out keeps the loudness. Example: a 400 ms fade-in at 100
        // (25%) with a 200 ms fade-out gives position 50 of 200, so the sound falls from 25% over
        // 50 ms.
        const f32 fraction =
            m_fadeDuration > 0 ? static_cast<f32>(m_fadePosition) / static_cast<f32>(m_fadeDuration) : 1.0f;
        m_fadeDuration = fadeOutMs;
        m_fadePosition = static_cast<s32>(std::floor(static_cast<f32>(fadeOutMs) * fraction + 0.5f));
        m_fadeState = FadeOut;
    } else if (m_fadeState != FadeOut && m_fadeState != FadeSilent) {
        m_fadeDuration = fadeOutMs;
        m_fadePosition = fadeOutMs;
        m_fadeState = FadeOut;
    }
    // When the cue is already fading out or silenced, nothing changes, so a second stop neither
    // restarts nor lengthens the fade.
    return 0;
}

s32 SoundCue::stopSoon(IAudioDriver* driver) {
    ISound* sound = getCurrentSound();
    if (!sound) return -1;
    const s32 rampMs = driver ? static_cast<s32>(driver->getVolumeRampMs()) : 0;
    // A paused sound is not heard: nothing to ramp down.
    if (rampMs <= 0 || sound->getState() == SoundPaused) return stop(0);
    if (m_fadeState == FadeSilent) return 0;
    sound->setVolume(0.0f);
    m_silencedAt = driver->markOutput();
    m_fadeDuration = rampMs;
    m_fadePosition = rampMs;
    m_fadeState = FadeSilent;
    return 0;
}

s32 SoundCue::setPaused(bool paused) {
    ISound* sound = getCurrentSound();
    if (!sound) return -1;
    sound->setPaused(paused);
    return 0;
}

s32 SoundCue::getState() {
    ISound* sound = getCurrentSound();
    if (!sound) return SoundStopped;
    // Any state but paused reads as playing, even for a sound that has ended on its own, until
    // update clears the index, which it does when no fade is running.
    return sound->getState() == SoundPaused ? SoundPaused : SoundPlaying;
}

void SoundCue::addSound(ISound* sound) {
    if (sound) m_sounds.push_back(CRefPtr<ISound>(sound));
}

}  // namespace oskel
