#include "game/config/GProfileKeys.h"

#include <cmath>
#include <optional>
#include <string>

#include "engine/core/CLogger.h"
#include "engine/core/StringUtils.h"
#include "engine/core/event/SDeviceParameters.h"
#include "engine/profiles/CProfileManager.h"
#include "engine/properties/CPropertyData.h"
#include "engine/properties/CPropertySet.h"
#include "engine/properties/PropertyText.h"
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

// How a copy of a key of the player's progress is measured against another copy of it.
enum class EProgressOrder {
    None,    // no order: the later copy is read
    Higher,  // the higher level index
    Sum,     // the larger sum of the list's entries
    Timed,   // more entries above 0
    Names,   // more names
    Seen,    // false (a tutorial or the credits seen) before true
};

struct SProgressKey {
    const char* key;
    // Read by its value when it is stored as another number or text type.
    bool byValue;
    EProgressOrder order;
};

// The keys of the player's progress.
constexpr SProgressKey ProgressKeys[] = {
    {ProfileKeyMaxUnlockedLevelIndex, true, EProgressOrder::Higher},
    {ProfileKeyLevelIndex, true, EProgressOrder::None},
    {ProfileKeyShowTutorialLevel, true, EProgressOrder::Higher},
    {ProfileKeyScores, true, EProgressOrder::Sum},
    {ProfileKeyTimes, true, EProgressOrder::Timed},
    {ProfileKeyAchievementsProgress, true, EProgressOrder::Sum},
    {ProfileKeyBoughtUpgrades, true, EProgressOrder::Names},
    {ProfileKeyShowTutorialMap1, false, EProgressOrder::Seen},
    {ProfileKeyShowTutorialMap2, false, EProgressOrder::Seen},
    {ProfileKeyShowTutorialShop1, false, EProgressOrder::Seen},
    {ProfileKeyShowTutorialShop2, false, EProgressOrder::Seen},
    {ProfileKeyShowFinalCredits, false, EProgressOrder::Seen},
};

const SProgressKey* progressKeyOf(const stringc& key) {
    for (const SProgressKey& progress : ProgressKeys)
        if (key == progress.key) return &progress;
    return nullptr;
}

// A value of the type a key of the game's is stored in: its default (an empty "string" for the
// level's name, which has none); none for a key that is not the game's.
CRefPtr<IPropertyData> ownTypeOf(const stringc& key, EProfileBlock block) {
    static const CRefPtr<CPropertySet> common = [] {
        auto set = makeRef<CPropertySet>();
        fillGameProfileDefaults(set.get(), nullptr);
        return set;
    }();
    static const CRefPtr<CPropertySet> player = [] {
        auto set = makeRef<CPropertySet>();
        fillGameProfileDefaults(nullptr, set.get());
        set->setString(ProfileKeyLevelName, "");
        return set;
    }();
    const CPropertySet* defaults = block == ProfileBlockCommon   ? common.get()
                                   : block == ProfileBlockPlayer ? player.get()
                                                                 : nullptr;
    return defaults ? defaults->getProperty(key) : CRefPtr<IPropertyData>();
}

// A float towards zero, held to the int range.
s32 intTowardsZero(f32 value) {
    if (value >= 2147483648.0f) return IntMax;
    if (value <= -2147483648.0f) return -IntMax - 1;
    return static_cast<s32>(value);
}

// The int a value holds by its value: an int's own, a float's towards zero, a text's that is
// wholly a number; none for any other value (a float that is no number, "6 levels", a bool).
std::optional<s32> intByValue(const IPropertyData& value) {
    const u32 type = value.getTypeId();
    if (type == PropertyTypeInt) return unboxPropertyInt(&value);
    if (type == PropertyTypeFloat) {
        const f32 number = unboxPropertyFloat(&value);
        if (std::isnan(number)) return std::nullopt;
        return intTowardsZero(number);
    }
    if (type != PropertyTypeString && type != PropertyTypeStringW) return std::nullopt;
    const stringc text = type == PropertyTypeStringW
                             ? narrowNumberText(value.getValueStringW().c_str())
                             : value.getValueString();
    if (isWholeNumberText(text.c_str(), 1, true)) return parsePropertyInt(text.c_str());
    if (isWholeNumberText(text.c_str(), 1)) return intTowardsZero(parsePropertyFloat(text.c_str()));
    return std::nullopt;
}

// The text of a list key by its value: a text's own (a wide one's characters beyond Latin-1 as
// '?'), a number's; none for any other value.
std::optional<stringc> listTextByValue(const IPropertyData& value) {
    switch (value.getTypeId()) {
        case PropertyTypeString:
        case PropertyTypeInt:
        case PropertyTypeFloat:
            return value.getValueString();
        case PropertyTypeStringW:
            return narrowNumberText(value.getValueStringW().c_str());
        default:
            return std::nullopt;
    }
}

// How far a copy of the key takes the player, by the key's order of progress; none for a value
// the game reads nothing from.
std::optional<long long> progressOf(const SProgressKey& key, const IPropertyData& value) {
    switch (key.order) {
        case EProgressOrder::None:
            return std::nullopt;
        case EProgressOrder::Higher: {
            const std::optional<s32> index = intByValue(value);
            if (!index) return std::nullopt;
            return *index;
        }
        case EProgressOrder::Seen:
            if (value.getTypeId() != PropertyTypeBool) return std::nullopt;
            return unboxPropertyBool(&value) ? 0 : 1;
        default:
            break;
    }
    const std::optional<stringc> text = listTextByValue(value);
    if (!text) return std::nullopt;
    long long measure = 0;
    if (key.order == EProgressOrder::Names) {
        bool inName = false;
        for (u32 i = 0; i < text->size(); ++i) {
            const bool separator = (*text)[i] == ';';
            if (!separator && !inName) ++measure;
            inName = !separator;
        }
        return measure;
    }
    const array<s32> entries = parseIntListNarrow(*text);
    for (u32 i = 0; i < entries.size(); ++i)
        measure += key.order == EProgressOrder::Sum ? entries[i] : (entries[i] > 0 ? 1 : 0);
    return measure;
}

// A value as a log line quotes it: its type and its text, cut to its first bytes.
std::string loggedValue(const IPropertyData* value) {
    if (!value) return "of no known type";
    std::string text = getPropertyString(value).c_str();
    if (text.size() > 40) text = text.substr(0, 40) + "...";
    return toUtf8(value->getTypeName().c_str()) + " " + quotedForLog(text);
}

}  // namespace

bool laterCopyIsRead(const stringc& key, const IPropertyData& kept, const IPropertyData& later) {
    const SProgressKey* progress = progressKeyOf(key);
    if (!progress || progress->order == EProgressOrder::None) return true;
    const std::optional<long long> before = progressOf(*progress, kept);
    const std::optional<long long> after = progressOf(*progress, later);
    if (!after) return false;
    if (!before || *after > *before) return true;
    if (*after < *before) return false;
    const CRefPtr<IPropertyData> own = ownTypeOf(key, ProfileBlockPlayer);
    const u32 type = own ? own->getTypeId() : PropertyTypeNone;
    return later.getTypeId() == type && kept.getTypeId() != type;
}

u32 readProfileBlock(CPropertySet& profile, EProfileBlock block, const std::string& where) {
    std::string byValue;
    std::string unexpected;
    u32 named = 0;
    for (u32 i = 0; i < profile.getPropertyCount(); ++i) {
        const stringc& key = profile.getPropertyName(i);
        // Of a key given twice, the copy read: the last.
        if (profile.getPropertyIndex(key) != static_cast<s32>(i)) continue;
        const CRefPtr<IPropertyData> ownValue = ownTypeOf(key, block);
        const u32 own = ownValue ? ownValue->getTypeId() : PropertyTypeNone;
        const CRefPtr<IPropertyData> value = profile.getPropertyAt(i);
        if (own == PropertyTypeNone || (value && value->getTypeId() == own)) continue;
        ++named;
        const std::string read = quotedForLog(key.c_str()) + " " + loggedValue(value.get());
        const SProgressKey* progress = progressKeyOf(key);
        if (value && progress && progress->byValue) {
            if (own == PropertyTypeInt) {
                if (const std::optional<s32> number = intByValue(*value)) {
                    profile.setPropertyAt(i, makePropertyDataInt(*number));
                    byValue += (byValue.empty() ? " " : ", ") + read + " read as " +
                               std::string(decimalText(*number).c_str());
                    continue;
                }
            } else if (const std::optional<stringc> text = listTextByValue(*value)) {
                profile.setPropertyAt(i, makeStringProperty(*text));
                byValue += (byValue.empty() ? " " : ", ") + read;
                continue;
            }
        }
        unexpected += (unexpected.empty() ? " " : ", ") + read + " (its type " +
                      toUtf8(ownValue->getTypeName().c_str()) + ")";
    }
    if (!byValue.empty())
        CLogger::instance().logHint("Profile values of another type read by their value",
                                    (where + ":" + byValue).c_str(), LogWarning);
    if (!unexpected.empty())
        CLogger::instance().logHint("Profile values of an unexpected type left as they are",
                                    (where + ":" + unexpected).c_str(), LogWarning);
    return named;
}

void installGameProfileRules(CProfileManager& profiles) {
    profiles.setRepeatedValueRule(&laterCopyIsRead);
    profiles.setReadRule([](CProfile& profile, EProfileBlock block, const std::string& where) {
        static_cast<void>(readProfileBlock(profile, block, where));
    });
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
