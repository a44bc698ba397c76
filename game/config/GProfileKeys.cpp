#include "game/config/GProfileKeys.h"

#include <cmath>
#include <optional>

#include "engine/core/CLogger.h"
#include "engine/core/StringUtils.h"
#include "engine/core/event/SDeviceParameters.h"
#include "engine/profiles/CProfileManager.h"
#include "engine/properties/CPropertyData.h"
#include "engine/properties/CPropertySet.h"
#include "game/config/GAchievementsProgress.h"
#include "game/config/GCompletionRules.h"
#include "game/config/GListTexts.h"

namespace brasquel {

using namespace oskel;

void fillGameProfileDefaults(CPropertySet* common, CPropertySet* player) {
    if (common) {
        common->setBool(ProfileKeyFullScreen, true);
        common->setBool(ProfileKeyWindowsCursor, false);
        common->setBool(ProfileKeyVSync, true);
        common->setInt(ProfileKeyAntiAlias, 0);
        common->setInt(ProfileKeyVideoDriver, DriverDirect3D8);
    }
    if (player) {
        player->setBool(ProfileKeySoundOn, true);
        player->setBool(ProfileKeyMusicOn, true);
        player->setFloat(ProfileKeySoundVolume, 50.0f);
        player->setFloat(ProfileKeyMusicVolume, 50.0f);
        player->setInt(ProfileKeyMaxUnlockedLevelIndex, -1);
        player->setInt(ProfileKeyLevelIndex, -1);
        player->setString(ProfileKeyLevelProgressFilename, "");
        player->setString(ProfileKeyScores, "");
        player->setString(ProfileKeyTimes, "");
        player->setString(ProfileKeyBoughtUpgrades, "");
        player->setBool(ProfileKeyShowTutorialOn, true);
        player->setBool(ProfileKeyShowTipsOn, true);
        player->setBool(ProfileKeyShowTutorialMap1, true);
        player->setBool(ProfileKeyShowTutorialMap2, true);
        player->setBool(ProfileKeyShowTutorialShop1, true);
        player->setBool(ProfileKeyShowTutorialShop2, true);
        player->setInt(ProfileKeyShowTutorialLevel, -1);
        player->setString(ProfileKeyAchievementsProgress, "");
        player->setBool(ProfileKeyShowFinalCredits, true);
    }
}

namespace {

constexpr s32 IntMax = 2147483647;
static_assert(static_cast<long long>(MaxStoredLevelScore) * (MaxCompletionLevelIndex + 1) <= IntMax,
              "the scores of every level index add up within an int");

bool holds(const CPropertySet* profile, const char* key, u32 type) {
    const CRefPtr<IPropertyData> value = profile->getProperty(key);
    return value && value->getTypeId() == type;
}

void logClamped(const stringc& name, const char* key, const stringc& read) {
    const stringc hint = stringc("profile \"") + name + "\", " + key + " " + read;
    CLogger::instance().logHint("Profile value out of range, held to its range", hint.c_str(),
                                LogWarning);
}

s32 within(s32 value, s32 low, s32 high) {
    return value < low ? low : (value > high ? high : value);
}

u32 clampInt(CPropertySet* profile, const stringc& name, const char* key, s32 low, s32 high) {
    if (!holds(profile, key, PropertyTypeInt)) return 0;
    const s32 read = profile->getInt(key);
    const s32 held = within(read, low, high);
    if (held == read) return 0;
    profile->setInt(key, held);
    logClamped(name, key, decimalText(read));
    return 1;
}

u32 clampFloat(CPropertySet* profile, const stringc& name, const char* key, f32 low, f32 high,
               f32 otherwise) {
    if (!holds(profile, key, PropertyTypeFloat)) return 0;
    const f32 read = profile->getFloat(key);
    const f32 held =
        std::isnan(read) ? otherwise : (read < low ? low : (read > high ? high : read));
    if (held == read) return 0;
    profile->setFloat(key, held);
    logClamped(name, key, stringc(read));
    return 1;
}

// An int list: at most `count` entries, each within low .. high. The text is written again only
// when an entry or the length changed (a list the game wrote keeps its text).
u32 clampList(CPropertySet* profile, const stringc& name, const char* key, u32 count, s32 low,
              s32 high) {
    if (profile->getPropertyIndex(key) < 0) return 0;
    const stringc text = profile->getString(key);
    const array<s32> read = parseIntListNarrow(text);
    array<s32> held;
    bool changed = read.size() > count;
    for (u32 i = 0; i < read.size() && i < count; ++i) {
        held.push_back(within(read[i], low, high));
        changed = changed || held[i] != read[i];
    }
    if (!changed) return 0;
    profile->setString(key, joinIntList(held));
    // The text read can be long: the log gives its start.
    logClamped(name, key, text.size() > 80 ? text.subString(0, 80) + "..." : text);
    return 1;
}

}  // namespace

namespace {

// How far a value of the key takes the player, by the key's own order of progress; none for a
// key without one or a value of another type.
std::optional<long long> progressOf(const stringc& key, const IPropertyData& value) {
    const u32 type = value.getTypeId();
    if (key == ProfileKeyMaxUnlockedLevelIndex || key == ProfileKeyShowTutorialLevel) {
        if (type != PropertyTypeInt) return std::nullopt;
        return unboxPropertyInt(&value);
    }
    if (key == ProfileKeyShowTutorialMap1 || key == ProfileKeyShowTutorialMap2 ||
        key == ProfileKeyShowTutorialShop1 || key == ProfileKeyShowTutorialShop2 ||
        key == ProfileKeyShowFinalCredits) {
        if (type != PropertyTypeBool) return std::nullopt;
        return unboxPropertyBool(&value) ? 0 : 1;  // seen
    }
    const bool sum = key == ProfileKeyScores || key == ProfileKeyAchievementsProgress;
    const bool timed = key == ProfileKeyTimes;
    const bool names = key == ProfileKeyBoughtUpgrades;
    if (!sum && !timed && !names) return std::nullopt;
    if (type != PropertyTypeString) return std::nullopt;
    const stringc text = getPropertyString(&value);
    long long measure = 0;
    if (names) {
        bool inName = false;
        for (u32 i = 0; i < text.size(); ++i) {
            const bool separator = text[i] == ';';
            if (!separator && !inName) ++measure;
            inName = !separator;
        }
        return measure;
    }
    const array<s32> entries = parseIntListNarrow(text);
    for (u32 i = 0; i < entries.size(); ++i) measure += sum ? entries[i] : (entries[i] > 0 ? 1 : 0);
    return measure;
}

}  // namespace

bool laterCopyKeepsMoreProgress(const stringc& key, const IPropertyData& kept,
                                const IPropertyData& later) {
    const std::optional<long long> before = progressOf(key, kept);
    const std::optional<long long> after = progressOf(key, later);
    if (!after) return false;
    return !before || *after > *before;
}

u32 clampPlayerProfile(CPropertySet* profile, const stringc& name) {
    if (!profile) return 0;
    u32 changed = 0;
    for (const char* key :
         {ProfileKeyMaxUnlockedLevelIndex, ProfileKeyLevelIndex, ProfileKeyShowTutorialLevel})
        changed += clampInt(profile, name, key, -1, MaxCompletionLevelIndex);
    const u32 levels = static_cast<u32>(MaxCompletionLevelIndex) + 1u;
    changed += clampList(profile, name, ProfileKeyScores, levels, 0, MaxStoredLevelScore);
    changed += clampList(profile, name, ProfileKeyTimes, levels, 0, IntMax);
    changed += clampList(profile, name, ProfileKeyAchievementsProgress,
                         GAchievementsProgress::AchievementCount, 0, IntMax);
    for (const char* key : {ProfileKeySoundVolume, ProfileKeyMusicVolume})
        changed += clampFloat(profile, name, key, 0.0f, 100.0f, 50.0f);
    return changed;
}

u32 clampCommonProfile(CPropertySet* profile) {
    if (!profile) return 0;
    return clampInt(profile, "common", ProfileKeyAntiAlias, 0, MaxAntiAlias);
}

u32 clampReadProfiles(const CProfileManager& profiles) {
    u32 changed = clampCommonProfile(profiles.getCommonProfile());
    for (u32 i = 0; i < profiles.getProfileCount(); ++i) {
        CProfile* player = profiles.getProfile(static_cast<s32>(i));
        if (player)
            changed +=
                clampPlayerProfile(player, stringc(toUtf8(player->getName().c_str()).c_str()));
    }
    return changed;
}

}  // namespace brasquel
