// The profile keys' defaults, the list texts and the completion rules.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/event/SDeviceParameters.h"
#include "engine/properties/CPropertyData.h"
#include "engine/properties/CPropertySet.h"
#include "engine/properties/IPropertyData.h"
#include "game/config/GAchievementsProgress.h"
#include "game/config/GCompletionRules.h"
#include "game/config/GListTexts.h"
#include "game/config/GProfileKeys.h"
#include "tests/support/TestSupport.h"

using namespace oskel;
using namespace brasquel;

namespace {

std::vector<s32> parsed(const char* text) {
    const array<s32> values = parseIntListNarrow(stringc(text));
    return std::vector<s32>(values.const_pointer(), values.const_pointer() + values.size());
}

array<s32> listOf(std::initializer_list<s32> values) {
    array<s32> list;
    for (s32 v : values) list.push_back(v);
    return list;
}

// A new player's profile.
CRefPtr<CPropertySet> newPlayer() {
    auto profile = makeRef<CPropertySet>();
    fillGameProfileDefaults(nullptr, profile.get());
    return profile;
}

}  // namespace

TEST(ProfileKeys, ANewPlayerStartsBeforeTheFirstLevel) {
    auto common = makeRef<CPropertySet>();
    CRefPtr<CPropertySet> player = newPlayer();
    fillGameProfileDefaults(common.get(), nullptr);
    EXPECT_TRUE(common->getBool(ProfileKeyFullScreen));
    EXPECT_FALSE(common->getBool(ProfileKeyWindowsCursor));
    EXPECT_TRUE(common->getBool(ProfileKeyVSync));
    EXPECT_EQ(common->getInt(ProfileKeyAntiAlias), 0);
    EXPECT_EQ(common->getInt(ProfileKeyVideoDriver), DriverDirect3D8);
    EXPECT_EQ(player->getInt(ProfileKeyLevelIndex), -1);
    EXPECT_EQ(player->getInt(ProfileKeyMaxUnlockedLevelIndex), -1);
    EXPECT_EQ(player->getInt(ProfileKeyShowTutorialLevel), -1);
    EXPECT_TRUE(player->getString(ProfileKeyScores).empty());
    EXPECT_TRUE(player->getString(ProfileKeyTimes).empty());
    EXPECT_FLOAT_EQ(player->getFloat(ProfileKeyMusicVolume), 50.0f);
    EXPECT_TRUE(player->getBool(ProfileKeyShowFinalCredits));
    EXPECT_EQ(player->getProperty(ProfileKeyLevelName), nullptr);  // no default registered
    EXPECT_EQ(player->getProperty(ProfileKeyVideoDriver), nullptr);
}

TEST(ListTexts, IntListsReadNumbersAndSkipEverythingElse) {
    const struct {
        const char* text;
        std::vector<s32> values;
    } cases[] = {
        {"", {}},
        {"3;-1;20", {3, -1, 20}},
        {"5;", {5}},
        {"2.9", {2}},
        {"-2.9", {-2}},
        {"-", {0}},
        {"a1b22 c;;333x", {1, 22, 333}},
        {"+4", {4}},
        {"1e3;2.5e1;7e", {1000, 25, 7}},
        {"0.3e1", {3}},
        {"1-2", {1, -2}},
        {"2147483647;-2147483648", {INT_MAX, INT_MIN}},
        // Hand-edited profiles: beyond the int range the numbers are clamped.
        {"2147483648;-2147483649", {INT_MAX, INT_MIN}},
        {"99999999999999999999;-1e30;1e99999", {INT_MAX, INT_MIN, INT_MAX}},
        {"16777217", {16777217}},  // every int exactly
    };
    for (const auto& c : cases) EXPECT_EQ(parsed(c.text), c.values) << c.text;
}

TEST(ListTexts, IntListsJoinWithoutATrailingSeparatorAndReadBack) {
    EXPECT_EQ(joinIntList(array<s32>()), stringc(""));
    EXPECT_EQ(joinIntList(listOf({5})), stringc("5"));
    EXPECT_EQ(joinIntList(listOf({10, 20, 0, -7})), stringc("10;20;0;-7"));
    const array<s32> values = listOf({INT_MIN, -1, 0, 1, INT_MAX});
    EXPECT_EQ(parsed(joinIntList(values).c_str()), (std::vector<s32>{INT_MIN, -1, 0, 1, INT_MAX}));
}

TEST(ListTexts, DecimalTextsOfEveryInt) {
    EXPECT_EQ(decimalText(0), stringc("0"));
    EXPECT_EQ(decimalText(-42), stringc("-42"));
    EXPECT_EQ(decimalText(INT_MAX), stringc("2147483647"));
    EXPECT_EQ(decimalText(INT_MIN), stringc("-2147483648"));
}

TEST(ListTexts, NameListsAppendWithASeparatorOnlyAfterAName) {
    EXPECT_EQ(appendNameToList("", "B"), stringc("B"));
    EXPECT_EQ(appendNameToList("A", "B"), stringc("A;B"));
    EXPECT_EQ(appendNameToList("A;B", "C"), stringc("A;B;C"));
}

TEST(CompletionRules, ProgressScoresAndTimes) {
    struct Case {
        const char* label;
        ECompletionSource source;
        s32 levelIndex, maxUnlocked, tutorialLevel;
        const char *scores, *times;
        s32 score, timeMs;
        // After.
        s32 expectedLevelIndex, expectedMaxUnlocked, expectedTutorialLevel;
        const char *expectedScores, *expectedTimes;
        s32 previousScore, previousTime;
    };
    const Case cases[] = {
        {"first level", CompletionByPlayScreen, 0, -1, -1, "", "", 500, 90000, 1, 0, 0, "500", "90000", 0, 0},
        {"newest level, padded", CompletionByPlayScreen, 3, 2, 2, "10;20", "", 700, 61000, 4, 3, 3, "10;20;0;700",
         "0;0;0;61000", 0, 0},
        {"replayed, worse score and time", CompletionByPlayScreen, 1, 5, 5, "10;20;30", "5;900;7", 15, 1000, 1, 5, 5,
         "10;20;30", "5;900;7", 20, 900},
        {"replayed, better score and time", CompletionByPlayScreen, 1, 5, 5, "10;20;30", "5;900;7", 25, 800, 1, 5, 5,
         "10;25;30", "5;800;7", 20, 900},
        {"a stored 0 time is always replaced", CompletionByPlayScreen, 0, 3, 3, "1", "0", 1, 99999, 0, 3, 3, "1",
         "99999", 1, 0},
        {"a mini-game stores a worse time", CompletionByMiniGame, 7, 6, 6, "", "0;0;0;0;0;0;0;100", 50, 300, 8, 7, 6,
         "0;0;0;0;0;0;0;50", "0;0;0;0;0;0;0;300", 0, 100},
        {"equal score keeps the entry", CompletionByPlayScreen, 0, 0, 0, "40", "10", 40, 10, 0, 0, 0, "40", "10", 40,
         10},
    };
    for (const Case& c : cases) {
        CRefPtr<CPropertySet> profile = newPlayer();
        profile->setInt(ProfileKeyLevelIndex, c.levelIndex);
        profile->setInt(ProfileKeyMaxUnlockedLevelIndex, c.maxUnlocked);
        profile->setInt(ProfileKeyShowTutorialLevel, c.tutorialLevel);
        profile->setString(ProfileKeyScores, c.scores);
        profile->setString(ProfileKeyTimes, c.times);
        const SCompletionResult result = applyLevelCompletion(profile.get(), c.score, c.timeMs, c.source);
        EXPECT_TRUE(result.applied) << c.label;
        EXPECT_EQ(result.levelIndex, c.levelIndex) << c.label;
        EXPECT_EQ(result.previousScore, c.previousScore) << c.label;
        EXPECT_EQ(result.previousTimeMs, c.previousTime) << c.label;
        EXPECT_EQ(profile->getInt(ProfileKeyLevelIndex), c.expectedLevelIndex) << c.label;
        EXPECT_EQ(profile->getInt(ProfileKeyMaxUnlockedLevelIndex), c.expectedMaxUnlocked) << c.label;
        EXPECT_EQ(profile->getInt(ProfileKeyShowTutorialLevel), c.expectedTutorialLevel) << c.label;
        EXPECT_EQ(profile->getString(ProfileKeyScores), stringc(c.expectedScores)) << c.label;
        EXPECT_EQ(profile->getString(ProfileKeyTimes), stringc(c.expectedTimes)) << c.label;
    }
}

// The lists are indexed and padded by the stored level index: a negative or absurd index (a
// damaged or hand-edited profile) is refused with a log line and changes nothing.
TEST(CompletionRules, ALevelIndexOutOfRangeIsRefused) {
    for (s32 index : {-1, -5, MaxCompletionLevelIndex + 1, INT_MAX, INT_MIN}) {
        test::LogCapture logs;
        CRefPtr<CPropertySet> profile = newPlayer();
        profile->setInt(ProfileKeyLevelIndex, index);
        profile->setString(ProfileKeyScores, "1;2");
        const SCompletionResult result = applyLevelCompletion(profile.get(), 100, 100, CompletionByPlayScreen);
        EXPECT_FALSE(result.applied) << index;
        EXPECT_EQ(profile->getString(ProfileKeyScores), stringc("1;2")) << index;
        EXPECT_TRUE(profile->getString(ProfileKeyTimes).empty()) << index;
        EXPECT_EQ(profile->getInt(ProfileKeyLevelIndex), index) << index;
        EXPECT_EQ(profile->getInt(ProfileKeyMaxUnlockedLevelIndex), -1) << index;
        EXPECT_TRUE(logs.contains("Level completion refused: the profile's level index is out of range", LogError))
            << index;
    }
    // The largest index accepted pads the lists to it.
    CRefPtr<CPropertySet> profile = newPlayer();
    profile->setInt(ProfileKeyLevelIndex, MaxCompletionLevelIndex);
    EXPECT_TRUE(applyLevelCompletion(profile.get(), 3, 4, CompletionByMiniGame).applied);
    EXPECT_EQ(parseIntListNarrow(profile->getString(ProfileKeyScores)).size(),
              static_cast<u32>(MaxCompletionLevelIndex + 1));
    EXPECT_FALSE(applyLevelCompletion(nullptr, 1, 1, CompletionByMiniGame).applied);
}

// A player's profile as read from a damaged or hand-edited file: each number the game reads is
// held to the range it can have, with a warning naming the player, the key and the value read;
// values in range, missing keys and keys of another type stay as they are.
TEST(ProfileKeys, ADamagedPlayersNumbersAreHeldToTheirRanges) {
    const std::string ones = [] {
        std::string text;
        for (s32 i = 0; i < MaxCompletionLevelIndex + 5; ++i) text += "1;";
        return text;
    }();
    const std::string kept =
        ones.substr(0, 2 * static_cast<size_t>(MaxCompletionLevelIndex + 1) - 1);
    struct Case {
        const char* key;
        char type;  // 'i' int, 'f' float, 's' text
        std::string stored;
        std::string held;  // empty: as stored
    };
    const Case cases[] = {
        {ProfileKeyMaxUnlockedLevelIndex, 'i', "2147483647", "1000"},
        {ProfileKeyMaxUnlockedLevelIndex, 'i', "-2147483648", "-1"},
        {ProfileKeyMaxUnlockedLevelIndex, 'i', "1001", "1000"},
        {ProfileKeyMaxUnlockedLevelIndex, 'i', "38", ""},
        {ProfileKeyMaxUnlockedLevelIndex, 'i', "-1", ""},
        {ProfileKeyLevelIndex, 'i', "2147483647", "1000"},
        {ProfileKeyLevelIndex, 'i', "-7", "-1"},
        {ProfileKeyLevelIndex, 'i', "39", ""},
        {ProfileKeyShowTutorialLevel, 'i', "-2147483648", "-1"},
        {ProfileKeyScores, 's', "2147483647;-5;1e40;300", "1000000;0;1000000;300"},
        {ProfileKeyScores, 's', ones, kept},
        {ProfileKeyScores, 's', "10;20;0", ""},
        {ProfileKeyScores, 'i', "-3", "0"},  // a number stored in place of the list
        {ProfileKeyTimes, 's', "-1;65000;2147483647", "0;65000;2147483647"},
        {ProfileKeyAchievementsProgress, 's', "1;2;3;4;5;6;7;8;9;10;11;12;13;14",
         "1;2;3;4;5;6;7;8;9;10;11;12"},
        {ProfileKeyAchievementsProgress, 's', "-2147483648;0;0", "0;0;0"},
        {ProfileKeyAchievementsProgress, 's', "1;0;0;0;0;0;0;2147483647", ""},
        {ProfileKeySoundVolume, 'f', "1e30", "100.000000"},
        {ProfileKeyMusicVolume, 'f', "-4", "0.000000"},
        {ProfileKeyMusicVolume, 'f', "nan", "50.000000"},
        {ProfileKeySoundVolume, 'f', "30", ""},
        // Of another type, the key reads as its type's zero: it stays.
        {ProfileKeyMaxUnlockedLevelIndex, 's', "2147483647", ""},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.key) + " " + c.stored.substr(0, 40);
        test::LogCapture logs;
        CRefPtr<CPropertySet> profile = newPlayer();
        if (c.type == 'i')
            profile->setInt(c.key, static_cast<s32>(std::stoll(c.stored)));
        else if (c.type == 'f')
            profile->setFloat(c.key, std::stof(c.stored));
        else
            profile->setString(c.key, c.stored.c_str());
        const std::string before = profile->getString(c.key).c_str();
        const u32 changed = clampPlayerProfile(profile.get(), "Ann");
        EXPECT_EQ(changed, c.held.empty() ? 0u : 1u) << what;
        EXPECT_EQ(std::string(profile->getString(c.key).c_str()), c.held.empty() ? before : c.held)
            << what;
        EXPECT_EQ(logs.contains("Profile value out of range, held to its range", LogWarning),
                  !c.held.empty())
            << what;
        if (!c.held.empty() && !logs.lines().empty()) {
            EXPECT_EQ(logs.lines().back().hint.rfind(std::string("profile \"Ann\", ") + c.key, 0),
                      0u)
                << logs.lines().back().hint;
        }
    }
    // A new player's profile and a missing key are left alone.
    CRefPtr<CPropertySet> fresh = newPlayer();
    EXPECT_EQ(clampPlayerProfile(fresh.get(), "New"), 0u);
    auto empty = makeRef<CPropertySet>();
    EXPECT_EQ(clampPlayerProfile(empty.get(), "Empty"), 0u);
    EXPECT_EQ(empty->getPropertyCount(), 0u);
    EXPECT_EQ(clampPlayerProfile(nullptr, "None"), 0u);
    // The common profile: the anti-aliasing samples.
    auto common = makeRef<CPropertySet>();
    fillGameProfileDefaults(common.get(), nullptr);
    common->setInt(ProfileKeyAntiAlias, -2147483647 - 1);
    EXPECT_EQ(clampCommonProfile(common.get()), 1u);
    EXPECT_EQ(common->getInt(ProfileKeyAntiAlias), 0);
    common->setInt(ProfileKeyAntiAlias, 4);
    EXPECT_EQ(clampCommonProfile(common.get()), 0u);
}

namespace {

// A value from its type letter ('i' int, 'b' bool, 'f' float, 's' text, 'w' wide text, 'v' a
// vector) and text.
CRefPtr<IPropertyData> valueOf(char type, const char* text) {
    switch (type) {
        case 'i':
            return makePropertyDataInt(std::stoi(text));
        case 'b':
            return makePropertyDataBool(std::string(text) == "true");
        case 'f': {
            if (std::string(text) == "nan") return makePropertyDataFloat(std::nanf(""));
            CRefPtr<IPropertyData> value = makePropertyDataFloat(0.0f);
            value->setValueString(text);
            return value;
        }
        case 'w':
            return makePropertyDataStringW(stringw(text));
        case 'v': {
            CRefPtr<IPropertyData> value = makePropertyDataVector2d(irr::core::vector2df());
            value->setValueString(text);
            return value;
        }
        default:
            return makeStringProperty(stringc(text));
    }
}

}  // namespace

// Of two copies of a key a damaged profile's block holds, a key of the player's progress reads
// the copy with more of it, by the key's own order and by the value the game reads of each; a
// tie reads the earlier unless only the later is of the key's own type. Every other key reads the
// later copy, as the lookups by name do.
TEST(ProfileKeys, OfTwoCopiesOfAKeyTheOneThatKeepsTheProgressIsRead) {
    struct Case {
        const char* key;
        char keptType;
        const char* kept;
        char laterType;
        const char* later;
        bool readsLater;
    };
    const Case cases[] = {
        // A stale level index after the real one, and before it.
        {ProfileKeyMaxUnlockedLevelIndex, 'i', "6", 'i', "0", false},
        {ProfileKeyMaxUnlockedLevelIndex, 'i', "0", 'i', "6", true},
        {ProfileKeyMaxUnlockedLevelIndex, 'i', "6", 'i', "6", false},
        {ProfileKeyShowTutorialLevel, 'i', "2", 'i', "5", true},
        // Copies of another type by the value the game reads of them; a tie goes to the key's own
        // type; a copy the game reads nothing from comes after any other.
        {ProfileKeyMaxUnlockedLevelIndex, 's', "9", 'i', "3", false},
        {ProfileKeyMaxUnlockedLevelIndex, 'i', "3", 's', "9", true},
        {ProfileKeyMaxUnlockedLevelIndex, 'f', "6.000000", 'i', "0", false},
        {ProfileKeyMaxUnlockedLevelIndex, 'f', "6.000000", 'i', "6", true},
        {ProfileKeyMaxUnlockedLevelIndex, 'i', "6", 'f', "6.000000", false},
        {ProfileKeyMaxUnlockedLevelIndex, 's', "6", 'w', "6", false},
        {ProfileKeyMaxUnlockedLevelIndex, 'b', "true", 'i', "-1", true},
        {ProfileKeyMaxUnlockedLevelIndex, 'i', "-1", 's', "six", false},
        // Lists: the larger sum, more levels timed, more upgrades.
        {ProfileKeyScores, 's', "100;200", 's', "100;200;300", true},
        {ProfileKeyScores, 's', "900", 's', "100;200", false},
        {ProfileKeyScores, 's', "900", 'w', "1000", true},
        {ProfileKeyScores, 'w', "900", 's', "900", true},
        {ProfileKeyAchievementsProgress, 's', "1;1", 's', "3", true},
        {ProfileKeyTimes, 's', "0;0;50000", 's', "60000;70000", true},
        {ProfileKeyTimes, 's', "60000;70000", 's', "1;0", false},
        {ProfileKeyBoughtUpgrades, 's', "Hostel;Cafe", 's', "Hostel", false},
        {ProfileKeyBoughtUpgrades, 's', "Hostel", 's', "Hostel;;Cafe;Mall", true},
        // A tutorial or the final credits seen.
        {ProfileKeyShowTutorialMap1, 'b', "true", 'b', "false", true},
        {ProfileKeyShowTutorialShop2, 'b', "false", 'b', "true", false},
        {ProfileKeyShowFinalCredits, 'b', "true", 'b', "false", true},
        {ProfileKeyShowTutorialMap2, 'b', "true", 'i', "0", false},
        // Keys without an order of progress read the later copy.
        {ProfileKeyLevelIndex, 'i', "6", 'i', "0", true},
        {ProfileKeySoundVolume, 'f', "80", 'f', "20", true},
        {ProfileKeyShowTutorialOn, 'b', "true", 'b', "false", true},
        {ProfileKeyVideoDriver, 'i', "3", 's', "x", true},
        {"Unknown", 'i', "2", 'i', "1", true},
    };
    for (const Case& c : cases) {
        const CRefPtr<IPropertyData> kept = valueOf(c.keptType, c.kept);
        const CRefPtr<IPropertyData> later = valueOf(c.laterType, c.later);
        EXPECT_EQ(laterCopyIsRead(c.key, *kept, *later), c.readsLater)
            << c.key << ": " << c.kept << " then " << c.later;
    }
}

// A block as read: a key of the player's progress stored as another number or text type is read
// by its value and stored in its own type, named in one warning with the file, the player and the
// key; every other key of the game's of another type is left as it is, named in one warning;
// keys of their own type and keys that are not the game's pass without a word.
TEST(ProfileKeys, AKeyOfAnotherTypeIsReadByItsValueOrNamed) {
    struct Case {
        const char* key;
        char type;
        const char* stored;
        EProfileBlock block;
        char readType;     // as read ('-': left as it is)
        const char* read;  // its text as read
        const char* named;  // the line's part after the block ("" none)
        bool byValue;       // named as read by its value (else as left)
    };
    const EProfileBlock player = ProfileBlockPlayer;
    const EProfileBlock common = ProfileBlockCommon;
    const Case cases[] = {
        // The level indices: an int by value, towards zero and held to the int range.
        {ProfileKeyMaxUnlockedLevelIndex, 'f', "6.000000", player, 'i', "6",
         "\"MaxUnlockedLevelIndex\" float \"6.000000\" read as 6", true},
        {ProfileKeyMaxUnlockedLevelIndex, 'f', "6.9", player, 'i', "6",
         "\"MaxUnlockedLevelIndex\" float \"6.900000\" read as 6", true},
        {ProfileKeyMaxUnlockedLevelIndex, 'f', "-0.5", player, 'i', "0",
         "\"MaxUnlockedLevelIndex\" float \"-0.500000\" read as 0", true},
        {ProfileKeyMaxUnlockedLevelIndex, 'f', "1e30", player, 'i', "2147483647",
         "\"MaxUnlockedLevelIndex\" float \"", true},
        {ProfileKeyMaxUnlockedLevelIndex, 's', "6", player, 'i', "6",
         "\"MaxUnlockedLevelIndex\" string \"6\" read as 6", true},
        {ProfileKeyMaxUnlockedLevelIndex, 'w', "6", player, 'i', "6",
         "\"MaxUnlockedLevelIndex\" stringw \"6\" read as 6", true},
        {ProfileKeyMaxUnlockedLevelIndex, 's', "-1", player, 'i', "-1",
         "\"MaxUnlockedLevelIndex\" string \"-1\" read as -1", true},
        {ProfileKeyMaxUnlockedLevelIndex, 's', "6.5e0", player, 'i', "6",
         "\"MaxUnlockedLevelIndex\" string \"6.5e0\" read as 6", true},
        {ProfileKeyLevelIndex, 's', "3", player, 'i', "3", "\"LevelIndex\" string \"3\" read as 3",
         true},
        {ProfileKeyShowTutorialLevel, 'w', "4", player, 'i', "4",
         "\"ShowTutorialLevel\" stringw \"4\" read as 4", true},
        // A value that holds no number is left, and named.
        {ProfileKeyMaxUnlockedLevelIndex, 's', "6 levels", player, '-', "6 levels",
         "\"MaxUnlockedLevelIndex\" string \"6 levels\" (its type int)", false},
        {ProfileKeyMaxUnlockedLevelIndex, 's', " 6", player, '-', " 6",
         "\"MaxUnlockedLevelIndex\" string \" 6\" (its type int)", false},
        {ProfileKeyMaxUnlockedLevelIndex, 'f', "nan", player, '-', "0.000000",
         "\"MaxUnlockedLevelIndex\" float", false},
        {ProfileKeyMaxUnlockedLevelIndex, 'b', "true", player, '-', "true",
         "\"MaxUnlockedLevelIndex\" bool \"true\" (its type int)", false},
        {ProfileKeyLevelIndex, 'v', "1;2", player, '-', "1.000000;2.000000",
         "\"LevelIndex\" vector2d \"1.000000;2.000000\" (its type int)", false},
        // The lists: the text of a wide text or a number.
        {ProfileKeyTimes, 'w', "90000;0;61000", player, 's', "90000;0;61000",
         "\"Times\" stringw \"90000;0;61000\"", true},
        {ProfileKeyScores, 'w', "1000;1150", player, 's', "1000;1150",
         "\"Scores\" stringw \"1000;1150\"", true},
        {ProfileKeyAchievementsProgress, 'i', "5", player, 's', "5",
         "\"AchievementsProgress\" int \"5\"", true},
        {ProfileKeyScores, 'f', "300", player, 's', "300.000000",
         "\"Scores\" float \"300.000000\"", true},
        {ProfileKeyBoughtUpgrades, 'w', "Cafe;Mall", player, 's', "Cafe;Mall",
         "\"BoughtUpgrades\" stringw \"Cafe;Mall\"", true},
        {ProfileKeyScores, 'b', "true", player, '-', "true",
         "\"Scores\" bool \"true\" (its type string)", false},
        // The tutorials' and credits' flags are no numbers: named.
        {ProfileKeyShowTutorialMap1, 'i', "0", player, '-', "0",
         "\"ShowTutorialMap1\" int \"0\" (its type bool)", false},
        {ProfileKeyShowFinalCredits, 's', "false", player, '-', "false",
         "\"ShowFinalCredits\" string \"false\" (its type bool)", false},
        // Settings and the level's name: named, left as they are.
        {ProfileKeySoundOn, 'i', "1", player, '-', "1", "\"SoundOn\" int \"1\" (its type bool)",
         false},
        {ProfileKeySoundVolume, 'i', "80", player, '-', "80",
         "\"SoundVolume\" int \"80\" (its type float)", false},
        {ProfileKeyLevelName, 'i', "2", player, '-', "2", "\"LevelName\" int \"2\" (its type string)",
         false},
        {ProfileKeyVideoDriver, 's', "3", common, '-', "3",
         "\"VideoDriver\" string \"3\" (its type int)", false},
        {ProfileKeyFullScreen, 'i', "0", common, '-', "0",
         "\"FullScreen\" int \"0\" (its type bool)", false},
        // Of its own type, not the game's, or in another profile than its own: no word.
        {ProfileKeyMaxUnlockedLevelIndex, 'i', "6", player, 'i', "6", "", false},
        {ProfileKeyScores, 's', "1;2", player, 's', "1;2", "", false},
        {ProfileKeyLevelName, 's', "level2", player, 's', "level2", "", false},
        {"Unknown", 'f', "1", player, 'f', "1.000000", "", false},
        {ProfileKeyVideoDriver, 's', "3", player, 's', "3", "", false},
        {ProfileKeySoundOn, 'i', "1", common, 'i', "1", "", false},
        {ProfileKeyMaxUnlockedLevelIndex, 'f', "6", ProfileBlockGlobal, 'f', "6.000000", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.stored);
        test::LogCapture logs;
        auto profile = makeRef<CPropertySet>();
        profile->addInt("Before", 1);
        profile->addProperty(c.key, valueOf(c.type, c.stored));
        profile->addInt("After", 2);
        const u32 named = readProfileBlock(*profile, c.block, "file.dat: player \"Ann\"");
        EXPECT_EQ(named, c.named[0] ? 1u : 0u);
        ASSERT_EQ(profile->getPropertyCount(), 3u);
        EXPECT_EQ(profile->getPropertyName(1), stringc(c.key));
        const CRefPtr<IPropertyData> read = profile->getProperty(c.key);
        EXPECT_EQ(read->getTypeId(), c.readType == '-' ? valueOf(c.type, c.stored)->getTypeId()
                                                       : valueOf(c.readType, "0")->getTypeId());
        EXPECT_EQ(std::string(getPropertyString(read.get()).c_str()), c.read);
        std::vector<std::string> lines;
        for (const auto& line : logs.lines()) lines.push_back(line.text + "|" + line.hint);
        if (!c.named[0]) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(logs.lines()[0].level, LogWarning);
        const std::string text = c.byValue ? "Profile values of another type read by their value"
                                           : "Profile values of an unexpected type left as they are";
        EXPECT_EQ(lines[0].rfind(text + "|file.dat: player \"Ann\": " + c.named, 0), 0u)
            << lines[0];
    }
}

// The nine settings of another type at once, and progress read by its value beside them: one
// line of each kind for the block, every key named in the order of the block.
TEST(ProfileKeys, EveryKeyOfAnotherTypeIsNamedInOneLineABlock) {
    test::LogCapture logs;
    auto common = makeRef<CPropertySet>();
    for (const char* key : {ProfileKeyFullScreen, ProfileKeyWindowsCursor, ProfileKeyVSync})
        common->addInt(key, 1);
    for (const char* key : {ProfileKeyAntiAlias, ProfileKeyVideoDriver}) common->addString(key, "2");
    auto player = makeRef<CPropertySet>();
    for (const char* key : {ProfileKeySoundOn, ProfileKeyMusicOn}) player->addString(key, "true");
    for (const char* key : {ProfileKeySoundVolume, ProfileKeyMusicVolume}) player->addInt(key, 70);
    player->addFloat(ProfileKeyMaxUnlockedLevelIndex, 6.0f);
    player->addString(ProfileKeyLevelIndex, "7");
    EXPECT_EQ(readProfileBlock(*common, ProfileBlockCommon, "p.dat: common profile"), 5u);
    EXPECT_EQ(readProfileBlock(*player, ProfileBlockPlayer, "p.dat: player \"Ann\""), 6u);
    std::vector<std::string> lines;
    for (const auto& line : logs.lines()) lines.push_back(line.text + "|" + line.hint);
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "Profile values of an unexpected type left as they are|p.dat: common profile: "
                  "\"FullScreen\" int \"1\" (its type bool), \"WindowsCursor\" int \"1\" (its type "
                  "bool), \"VSync\" int \"1\" (its type bool), \"AntiAlias\" string \"2\" (its type "
                  "int), \"VideoDriver\" string \"2\" (its type int)",
                  "Profile values of another type read by their value|p.dat: player \"Ann\": "
                  "\"MaxUnlockedLevelIndex\" float \"6.000000\" read as 6, \"LevelIndex\" string "
                  "\"7\" read as 7",
                  "Profile values of an unexpected type left as they are|p.dat: player \"Ann\": "
                  "\"SoundOn\" string \"true\" (its type bool), \"MusicOn\" string \"true\" (its "
                  "type bool), \"SoundVolume\" int \"70\" (its type float), \"MusicVolume\" int "
                  "\"70\" (its type float)"}));
    EXPECT_EQ(player->getInt(ProfileKeyMaxUnlockedLevelIndex), 6);
    EXPECT_EQ(player->getInt(ProfileKeyLevelIndex), 7);
}

// The play screen's completion counts the level achievements when the score beats the stored
// one: an expert score counts the expert completions, a first completion the completed levels,
// and the crossed thresholds come back expert first.
TEST(CompletionRules, ThePlayScreenCountsTheLevelAchievements) {
    struct Case {
        const char* label;
        const char* scores;
        s32 score;
        s32 levelsCounted, expertsCounted;
    };
    const Case cases[] = {
        {"expert first completion", "", 300, 1, 1},
        {"plain first completion", "", 100, 1, 0},
        {"expert score beating a stored one", "100", 300, 0, 1},
        {"no better than the stored score", "300", 300, 0, 0},
    };
    for (const Case& c : cases) {
        CRefPtr<CPropertySet> profile = newPlayer();
        profile->setInt(ProfileKeyLevelIndex, 0);
        profile->setString(ProfileKeyScores, c.scores);
        auto progress = makeRef<GAchievementsProgress>();
        std::vector<s32> unlocked;
        applyPlayScreenCompletion(profile.get(), c.score, 300, 1000, progress.get(), unlocked);
        EXPECT_EQ(progress->getCounter(GAchievementsProgress::LevelsCompleted), c.levelsCounted) << c.label;
        EXPECT_EQ(progress->getCounter(GAchievementsProgress::ExpertScores), c.expertsCounted) << c.label;
        EXPECT_TRUE(unlocked.empty()) << c.label;
    }
    // Both one short of their thresholds: both cross, the expert one first.
    CRefPtr<CPropertySet> profile = newPlayer();
    profile->setInt(ProfileKeyLevelIndex, 2);
    auto progress = makeRef<GAchievementsProgress>();
    for (u32 counter : {GAchievementsProgress::LevelsCompleted, GAchievementsProgress::ExpertScores})
        progress->addProgress(counter, progress->getThreshold(counter) - 1);
    std::vector<s32> unlocked;
    const SCompletionResult result = applyPlayScreenCompletion(profile.get(), 300, 300, 1000, progress.get(), unlocked);
    EXPECT_TRUE(result.scoreImproved);
    EXPECT_EQ(unlocked, (std::vector<s32>{s32(GAchievementsProgress::ExpertScores),
                                          s32(GAchievementsProgress::LevelsCompleted)}));
    // A refused index counts nothing.
    profile->setInt(ProfileKeyLevelIndex, -1);
    unlocked.clear();
    const s32 levels = progress->getCounter(GAchievementsProgress::LevelsCompleted);
    EXPECT_FALSE(applyPlayScreenCompletion(profile.get(), 300, 300, 1000, progress.get(), unlocked).applied);
    EXPECT_EQ(progress->getCounter(GAchievementsProgress::LevelsCompleted), levels);
    EXPECT_TRUE(unlocked.empty());
}
