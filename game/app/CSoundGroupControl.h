#pragma once

#include "engine/core/CNameTable.h"
#include "engine/core/OskelTypes.h"

namespace oskel {
class CPropertySet;
class CSoundGroupManager;
class SceneManager;
}  // namespace oskel

namespace brasquel {

// The sound groups of the game.
enum ESoundGroup : oskel::s32 {
    SoundGroupSounds = 0,
    SoundGroupMusic = 1,
    SoundGroupFurtherSounds = 2,
};

// What the sound settings do to the sound groups (the sound group manager in the game).
class ISoundGroupControl {
public:
    virtual ~ISoundGroupControl() = default;
    virtual void setGroupVolume(oskel::f32 volume, oskel::s32 group) = 0;
    virtual void playCueIfNotPlaying(const oskel::CNameId& cue) = 0;
    virtual void stopGroup(oskel::s32 group) = 0;
};

// The sound group manager as an ISoundGroupControl.
class CSoundGroupControl : public ISoundGroupControl {
public:
    explicit CSoundGroupControl(oskel::CSoundGroupManager* manager) : m_manager(manager) {}
    void setGroupVolume(oskel::f32 volume, oskel::s32 group) override;
    void playCueIfNotPlaying(const oskel::CNameId& cue) override;
    void stopGroup(oskel::s32 group) override;

private:
    oskel::CSoundGroupManager* m_manager;
};

// Gives the game's sound groups their instance limits and fades: the sounds (8 at once), the
// music (one at a time, 2 s in and 1 s out) and the further sounds (16); a group at its limit
// fades out its oldest instance for the new one. Nothing without a manager.
void configureSoundGroups(oskel::CSoundGroupManager* groups);

// Sets the groups' volumes from a player's sound choices (SoundOn, MusicOn, SoundVolume,
// MusicVolume): the volumes in percent, 0 for what is switched off. Nothing without a profile.
// Start-up gives the groups a new player's volumes this way, so that the game sounds before a
// player is chosen as it will once one is.
void applySoundVolumes(const oskel::CPropertySet* profile, ISoundGroupControl& groups);

// Applies a player's sound choices to the groups: the volumes, then the music the scene stack of
// the scene manager calls for (musicOfSceneStack: a level's music goes on as it plays, at the new
// volume), then stops what is switched off. Nothing without a profile.
void applySoundSettings(const oskel::CPropertySet* profile, const oskel::SceneManager* scenes,
                        ISoundGroupControl& groups);

}  // namespace brasquel
