/*
 * Adapts the engine's sound group manager to ISoundGroupControl and applies the game's sound
 * configuration through it. Each adapter method does nothing when built without a manager, so
 * callers can pass whatever the device returns. configureSoundGroups writes fixed limits and fades
 * into the manager's per-group settings. applySoundVolumes turns a profile's choices into group
 * volumes. applySoundSettings calls applySoundVolumes first and only then starts music cues, so a
 * cue it starts already plays at the new volume.
 */
#include "game/app/CSoundGroupControl.h"

#include "engine/audio/CSoundGroupManager.h"
#include "engine/properties/CPropertySet.h"
#include "game/config/GProfileKeys.h"
#include "game/scenes/GSceneMusic.h"

namespace brasquel {

using namespace oskel;

void CSoundGroupControl::setGroupVolume(f32 volume, s32 group) {
    if (m_manager) m_manager->setGroupVolume(volume, group);
}

void CSoundGroupControl::playCueIfNotPlaying(const CNameId& cue) {
    if (m_manager) m_manager->playCue(cue, true);
}

void CSoundGroupControl::stopGroup(s32 group) {
    if (m_manager) m_manager->stopGroup(group);
}

void configureSoundGroups(CSoundGroupManager* groups) {
    if (!groups) return;
    struct Group {
        s32 id, maxInstances, policy, fadeInMs, fadeOutMs;
    };
    static const Group kGroups[] = {
        {SoundGroupSounds, 8, 1, 0, 1000},
        {SoundGroupMusic, 1, 1, 2000, 1000},
        {SoundGroupFurtherSounds, 16, 1, 0, 1000},
    };
    // getGroupSettings returns a reference, so these assignments change the manager's own
    // settings; only these four fields are written and every other setting keeps its value.
    for (const Group& g : kGroups) {
        SSoundGroupSettings& settings = groups->getGroupSettings(g.id);
        settings.maxInstances = g.maxInstances;
        settings.policy = g.policy;
        settings.fadeInMs = g.fadeInMs;
        settings.fadeOutMs = g.fadeOutMs;
    }
}

void applySoundVolumes(const CPropertySet* profile, ISoundGroupControl& groups) {
    if (!profile) return;
    // Profile volumes are percentages: a stored 75 becomes 0.75. A switched-off channel gives 0
    // whatever volume is stored.
    const f32 soundVolume = profile->getBool(ProfileKeySoundOn)
                                ? profile->getFloat(ProfileKeySoundVolume) * 0.01f
                                : 0.0f;
    const f32 musicVolume = profile->getBool(ProfileKeyMusicOn)
                                ? profile->getFloat(ProfileKeyMusicVolume) * 0.01f
                                : 0.0f;
    groups.setGroupVolume(soundVolume, SoundGroupSounds);
    // Both effect groups share the one sound volume; only the music group reads the music
    // settings.
    groups.setGroupVolume(soundVolume, SoundGroupFurtherSounds);
    groups.setGroupVolume(musicVolume, SoundGroupMusic);
}

void applySoundSettings(const CPropertySet* profile, const SceneManager* scenes,
                        ISoundGroupControl& groups) {
    if (!profile) return;
    const bool soundOn = profile->getBool(ProfileKeySoundOn);
    const bool musicOn = profile->getBool(ProfileKeyMusicOn);
    applySoundVolumes(profile, groups);
    if (musicOn) {
        for (const CNameId& cue : musicOfSceneStack(scenes)) groups.playCueIfNotPlaying(cue);
    } else {
        groups.stopGroup(SoundGroupMusic);
    }
    if (!soundOn) {
        groups.stopGroup(SoundGroupSounds);
        groups.stopGroup(SoundGroupFurtherSounds);
    }
}

}  // namespace brasquel
