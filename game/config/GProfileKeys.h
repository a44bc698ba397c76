#pragma once

#include <string>

#include "engine/core/OskelTypes.h"
#include "engine/profiles/CProfileManager.h"

namespace oskel {
class CPropertySet;
class IPropertyData;
}

namespace brasquel {

// The game's keys in the profiles. The common profile (one per user account) holds the display
// and renderer choices; each player's profile the sound choices and the progress.

// Common profile.
constexpr const char* ProfileKeyFullScreen = "FullScreen";
constexpr const char* ProfileKeyWindowsCursor = "WindowsCursor";
constexpr const char* ProfileKeyVSync = "VSync";
constexpr const char* ProfileKeyAntiAlias = "AntiAlias";
// The renderer: the device's driver types 1 (Direct3D 8), 2 (Direct3D 9), 3 (OpenGL).
constexpr const char* ProfileKeyVideoDriver = "VideoDriver";

// Player profile.
constexpr const char* ProfileKeySoundOn = "SoundOn";
constexpr const char* ProfileKeyMusicOn = "MusicOn";
constexpr const char* ProfileKeySoundVolume = "SoundVolume";
constexpr const char* ProfileKeyMusicVolume = "MusicVolume";
// Highest level index unlocked (-1: none yet).
constexpr const char* ProfileKeyMaxUnlockedLevelIndex = "MaxUnlockedLevelIndex";
// The level index the player is at: the current map position.
constexpr const char* ProfileKeyLevelIndex = "LevelIndex";
// The name of the chosen level (no default is registered).
constexpr const char* ProfileKeyLevelName = "LevelName";
constexpr const char* ProfileKeyLevelProgressFilename = "LevelProgressFilename";
// Int lists: the best score and the best time (ms, 0 = none) per level index.
constexpr const char* ProfileKeyScores = "Scores";
constexpr const char* ProfileKeyTimes = "Times";
// Name list: the upgrades bought.
constexpr const char* ProfileKeyBoughtUpgrades = "BoughtUpgrades";
constexpr const char* ProfileKeyShowTutorialOn = "ShowTutorialOn";
constexpr const char* ProfileKeyShowTipsOn = "ShowTipsOn";
constexpr const char* ProfileKeyShowTutorialMap1 = "ShowTutorialMap1";
constexpr const char* ProfileKeyShowTutorialMap2 = "ShowTutorialMap2";
constexpr const char* ProfileKeyShowTutorialShop1 = "ShowTutorialShop1";
constexpr const char* ProfileKeyShowTutorialShop2 = "ShowTutorialShop2";
// Highest level index whose tutorial has been passed.
constexpr const char* ProfileKeyShowTutorialLevel = "ShowTutorialLevel";
// Int list: the achievement counters.
constexpr const char* ProfileKeyAchievementsProgress = "AchievementsProgress";
constexpr const char* ProfileKeyShowFinalCredits = "ShowFinalCredits";

// Fills the defaults the profiles start from: the common profile's (merged into the common
// profile after loading, missing keys only) and a new player profile's.
void fillGameProfileDefaults(oskel::CPropertySet* commonDefaults, oskel::CPropertySet* newProfileDefaults);

// The largest score an entry of "Scores" can hold: far above any level's expert score, and small
// enough that the entries of every level index the completion rules accept add up within an int.
constexpr oskel::s32 MaxStoredLevelScore = 1000000;
// The most anti-aliasing samples a driver is asked for.
constexpr oskel::s32 MaxAntiAlias = 16;

// Of two copies of a key that a damaged profile's block holds, whether the later one is the one
// the game reads (the profile manager's repeated-value rule; every copy stays in the file). A key
// of the player's progress reads the copy that keeps more of it, the earlier on a tie unless only
// the later is of the key's own type: the higher "MaxUnlockedLevelIndex" and
// "ShowTutorialLevel"; the "Scores" and "AchievementsProgress" with the larger sum; the "Times"
// with more levels timed; the "BoughtUpgrades" with more names; a tutorial ("ShowTutorialMap1",
// "ShowTutorialMap2", "ShowTutorialShop1", "ShowTutorialShop2") or the final credits
// ("ShowFinalCredits") already seen (false). A copy is measured by the value the game reads of
// it (readProfileBlock: a number or text of another type by its value); one it reads nothing
// from comes after every other. Every other key reads the later copy, as the lookups by name do.
bool laterCopyIsRead(const oskel::stringc& key, const oskel::IPropertyData& kept,
                     const oskel::IPropertyData& later);

// The profile manager's read rule: the game's keys of a block as read. A key of the player's
// progress ("MaxUnlockedLevelIndex", "LevelIndex", "ShowTutorialLevel", "Scores", "Times",
// "AchievementsProgress", "BoughtUpgrades") stored as another number or text type is read by
// its value and stored again in its own type: an int from a float (towards zero) or from a text
// that is wholly a number, a list from the text of a wide text or a number; one warning a block
// names the file, the block and each such key with its type and value. Every other key of the
// game's whose type is not its own (a setting, or a progress key whose value holds no number) is
// left as it is (it reads as its type's zero) and named in one warning a block. The global
// profile holds no key of the game's. Returns the number of keys named.
oskel::u32 readProfileBlock(oskel::CPropertySet& profile, oskel::EProfileBlock block,
                            const std::string& where);

// Hands the profile manager the game's rules for the blocks it reads: laterCopyIsRead and
// readProfileBlock.
void installGameProfileRules(oskel::CProfileManager& profiles);

// A profile file may be edited by hand or damaged: every number the game reads from it is held
// to the range it can have, once, as the files are read, so that no later sum or index can leave
// the int range. The level indices ("MaxUnlockedLevelIndex", "LevelIndex", "ShowTutorialLevel")
// lie in -1 .. MaxCompletionLevelIndex; "Scores" entries in 0 .. MaxStoredLevelScore and "Times"
// entries and the achievement counters at 0 or more, each list cut to the entries the game keeps;
// the volumes in 0 .. 100 (not a number: the default 50); "AntiAlias" in 0 .. MaxAntiAlias. A key
// that is missing or of another type is left alone (it reads as its type's zero). Each value
// changed is logged as a warning with the profile's name, the key and the value read. Returns
// the number of values changed.
oskel::u32 clampPlayerProfile(oskel::CPropertySet* profile, const oskel::stringc& name);
oskel::u32 clampCommonProfile(oskel::CPropertySet* profile);
// Both, over the common profile and every player's profile of the manager.
oskel::u32 clampReadProfiles(const oskel::CProfileManager& profiles);

}  // namespace brasquel
