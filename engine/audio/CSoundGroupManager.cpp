/*
 * Keeps registered cues by name as templates and the instances cloned from them in a playing
 * array, both held by counted references, and applies per-group settings to them. playCue has the
 * cue clone itself, which calls back canStartInstance for the group limit and addPlaying to join
 * the array. Each system flow update advances every instance and removes those that have stopped,
 * after sending each a finished event. The driver reference follows the device events.
 */
#include "engine/audio/CSoundGroupManager.h"

#include "engine/core/event/DeviceEvents.h"

namespace oskel {

OSKEL_BEGIN_EVENT_MAP(CSoundGroupManager, CEventReceiver)
OSKEL_EVENT_HANDLER(EventSystemFlowUpdate, onUpdate)
OSKEL_EVENT_HANDLER(EventDeviceAudioDriverCreated, onAudioDriverCreated)
OSKEL_EVENT_HANDLER(EventDeviceAudioDriverReleasing, onAudioDriverReleasing)
OSKEL_END_EVENT_MAP()

CSoundGroupManager::CSoundGroupManager(IAudioDriver* driver) : m_driver(driver) {
    addCategory(CategoryDevice | CategorySystemFlow);
}

CSoundGroupManager::~CSoundGroupManager() { clearAll(); }

void CSoundGroupManager::clearAll() {
    // Each one is unlinked before its reference goes, so a cue or instance that outlives the
    // manager cannot call back into it.
    for (auto& entry : m_cues)
        if (entry.second) entry.second->setManager(nullptr);
    m_cues.clear();
    for (u32 i = 0; i < m_playing.size(); ++i)
        if (m_playing[i]) m_playing[i]->setManager(nullptr);
    m_playing.clear();
    m_driver = nullptr;
}

bool CSoundGroupManager::registerCue(SoundCue* cue) {
    if (!cue || m_cues.count(cue->getName())) return false;
    m_cues[cue->getName()] = CRefPtr<SoundCue>(cue);
    cue->setManager(this);
    // Applies the master and group volumes now that the manager is set.
    cue->updateVolume();
    return true;
}

SoundCue* CSoundGroupManager::getRegisteredCue(const CNameId& name) const {
    auto it = m_cues.find(name);
    return it == m_cues.end() ? nullptr : it->second.get();
}

SoundCue* CSoundGroupManager::playCue(const CNameId& name, bool onlyIfNotPlaying, s32 fadeInMs) {
    if (onlyIfNotPlaying && isCuePlaying(name)) return nullptr;
    SoundCue* cue = getRegisteredCue(name);
    if (!cue) return nullptr;
    // Only 0 takes the group's fade-in; a negative value reaches playInstance as is and gives no
    // fade.
    if (fadeInMs == 0) fadeInMs = getGroupSettings(cue->getGroup()).fadeInMs;
    return cue->playInstance(fadeInMs);
}

bool CSoundGroupManager::canStartInstance(SoundCue* cue) {
    if (!cue) return false;
    const s32 group = cue->getGroup();
    const SSoundGroupSettings settings = getGroupSettings(group);
    if (settings.volume == 0.0f) return false;
    if (settings.maxInstances == 0) return true;
    // Counts the group's instances that are still heard and not on their way out; the oldest is
    // the first in the array, since addPlaying appends.
    s32 count = 0;
    SoundCue* oldest = nullptr;
    for (u32 i = 0; i < m_playing.size(); ++i) {
        SoundCue* instance = m_playing[i].get();
        if (!instance || instance->getGroup() != group) continue;
        if (instance->getState() == SoundStopped || instance->getFadeState() == SoundCue::FadeOut ||
            instance->getFadeState() == SoundCue::FadeSilent)
            continue;
        if (!oldest) oldest = instance;
        ++count;
    }
    if (count < settings.maxInstances) return true;
    if (settings.policy == 0) return false;
    // Example: limit 2, two counted, policy 1: the oldest fades out over the group's fade-out (at
    // once if that is 0) and a third is admitted, so both share the array until the fade ends.
    if (settings.policy == 1 && oldest) oldest->stop(settings.fadeOutMs);
    return true;
}

void CSoundGroupManager::stopCue(const CNameId& name, s32 fadeOutMs) {
    for (u32 i = 0; i < m_playing.size(); ++i) {
        SoundCue* instance = m_playing[i].get();
        if (!instance || instance->getName() != name) continue;
        // Only the first match is touched, even one already fading out; if the group's fade-out is
        // also 0 it stops at once.
        if (fadeOutMs == 0) fadeOutMs = getGroupSettings(instance->getGroup()).fadeOutMs;
        instance->stop(fadeOutMs);
        return;
    }
}

void CSoundGroupManager::stopGroup(s32 group) {
    for (u32 i = 0; i < m_playing.size(); ++i) {
        SoundCue* instance = m_playing[i].get();
        if (instance && (group == -1 || instance->getGroup() == group))
            instance->stopSoon(m_driver.get());
    }
}

bool CSoundGroupManager::isCuePlaying(const CNameId& name) const {
    for (u32 i = 0; i < m_playing.size(); ++i) {
        const SoundCue* instance = m_playing[i].get();
        // A silenced instance is as good as stopped; one fading out is still heard.
        if (instance && instance->getName() == name &&
            instance->getFadeState() != SoundCue::FadeSilent)
            return true;
    }
    return false;
}

void CSoundGroupManager::setGroupPaused(bool paused, s32 group) {
    // Only a numbered group stores the flag that playInstance reads; pausing the master pauses
    // what plays now but not later instances.
    if (group != -1) getGroupSettings(group).paused = paused;
    for (u32 i = 0; i < m_playing.size(); ++i) {
        SoundCue* instance = m_playing[i].get();
        if (instance && (group == -1 || instance->getGroup() == group)) instance->setPaused(paused);
    }
}

void CSoundGroupManager::setGroupVolume(f32 volume, s32 group) {
    getGroupSettings(group).volume = volume;
    for (auto& entry : m_cues)
        if (entry.second && (group == -1 || entry.second->getGroup() == group)) entry.second->updateVolume();
    for (u32 i = 0; i < m_playing.size(); ++i) {
        SoundCue* instance = m_playing[i].get();
        if (instance && (group == -1 || instance->getGroup() == group)) instance->updateVolume();
    }
}

f32 CSoundGroupManager::getGroupVolume(s32 group) { return getGroupSettings(group).volume; }

// operator[] inserts default settings for a group not seen before: volume 1, no limit, no fades.
SSoundGroupSettings& CSoundGroupManager::getGroupSettings(s32 group) { return m_groups[group]; }

void CSoundGroupManager::addPlaying(SoundCue* instance) {
    if (instance) m_playing.push_back(CRefPtr<SoundCue>(instance));
}

void CSoundGroupManager::update(u32 elapsedMs) {
    const s32 elapsed = elapsedMs > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<s32>(elapsedMs);
    u32 i = 0;
    while (i < m_playing.size()) {
        // Held across the call: a receiver of the event may stop or release things.
        CRefPtr<SoundCue> instance = m_playing[i];
        if (instance) instance->update(elapsed);
        // A looping instance restarts inside its own update and stays; a null entry, or one left
        // without a current sound, is finished.
        if (instance && instance->getState() != SoundStopped) {
            ++i;
            continue;
        }
        if (instance) {
            CRefPtr<CEventSoundFinished> event =
                makeRef<CEventSoundFinished>(instance.get());
            instance->onEvent(event.get());
        }
        // The handler may have changed the array: remove this instance where it is now.
        for (u32 j = 0; j < m_playing.size(); ++j) {
            if (m_playing[j] == instance) {
                m_playing.erase(j);
                // When the entry is still at i, the erase moves the next one into i, so i stays;
                // when it now sits before i, i steps back one; if it is not found, nothing is
                // erased.
                if (j < i) --i;
                break;
            }
        }
    }
}

bool CSoundGroupManager::onUpdate(CEvent* event) {
    update(static_cast<CEventSystemFlowUpdate*>(event)->getElapsed());
    return false;
}

bool CSoundGroupManager::onAudioDriverCreated(CEvent* event) {
    m_driver.assign(static_cast<CEventDeviceAudioDriverCreated*>(event)->getAudioDriver());
    return false;
}

bool CSoundGroupManager::onAudioDriverReleasing(CEvent*) {
    // Without a driver, stopGroup stops instances at once, and silenced ones stop on their next
    // update without waiting for the output.
    m_driver = nullptr;
    return false;
}

}  // namespace oskel
