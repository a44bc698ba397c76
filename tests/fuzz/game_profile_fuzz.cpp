// Fuzz target of the game's keys in a player's profile: arbitrary bytes as the values of the
// active player ("Parameters" as the profile file holds them), completed by the game's defaults,
// then read and written by the game's readers of those keys: the achievements' counters, the
// completion of a level by the play screen and by a mini-game, the upgrades a level gets, the
// shop's points. None of them may crash, overflow or hang on what a damaged or hand-edited
// profile holds.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/profiles/CProfileManager.h"
#include "game/config/GAchievementsProgress.h"
#include "game/config/GCompletionRules.h"
#include "game/config/GListTexts.h"
#include "game/config/GProfileKeys.h"
#include "game/level/model/GLevelModifier.h"
#include "game/level/model/GLevelText.h"
#include "game/level/model/GLevelUpgrades.h"
#include "game/level/model/UpgradesConfiguration.h"
#include "game/scenes/GShopScene.h"
#include "tests/fuzz/GameFuzzCommon.h"

using namespace oskel;
using namespace brasquel;

namespace {

struct Setup {
    CRefPtr<UpgradesConfiguration> upgrades = makeRef<UpgradesConfiguration>();

    Setup() {
        fuzz::quietLog();
        CProfileManager& profiles = CProfileManager::instance();
        fillGameProfileDefaults(profiles.getCommonDefaults(), profiles.getNewProfileDefaults());
        if (!profiles.addProfile(L"Fuzz")) std::abort();
        profiles.setActiveProfile(0);
        const std::filesystem::path table =
            std::filesystem::path(BRASQUEL_ASSETS_DIR) / "levels/common/UpgradesConfiguration.xml";
        std::vector<u8> bytes(std::filesystem::file_size(table));
        FILE* f = std::fopen(table.c_str(), "rb");
        if (!f || std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
        std::fclose(f);
        CRefPtr<CXmlReader> reader = fuzz::readerOf(bytes.data(), bytes.size(), "Upgrades.xml");
        if (!upgrades->load(reader.get())) std::abort();
    }
};

Setup& setup() {
    static Setup* s = new Setup();
    return *s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Setup& s = setup();
    CProfileManager& profiles = CProfileManager::instance();
    CProfile* profile = profiles.getActiveProfile();
    CRefPtr<CXmlReader> reader = fuzz::readerOf(data, size, "profile.dat");
    static_cast<void>(profile->read(reader.get()));
    profile->mergeDefaults(*profiles.getNewProfileDefaults());

    // The shop and the map: the points to spend, the upgrades a level gets.
    const array<s32> scores = parseIntListNarrow(profile->getString(ProfileKeyScores));
    const std::vector<s32> owned = GShopScene::ownedUpgrades(
        parseNameIdList(profile->getString(ProfileKeyBoughtUpgrades)), s.upgrades.get());
    static_cast<void>(GShopScene::pointsOf(scores, owned, s.upgrades.get()));
    auto levelUpgrades = makeRef<GLevelUpgrades>();
    levelUpgrades->collect(s.upgrades.get(), nullptr, profile->getInt(ProfileKeyLevelIndex));

    // The achievements and a level completed, by the play screen and by a mini-game.
    GAchievementsProgress progress;
    progress.load(profile->getString(ProfileKeyAchievementsProgress));
    for (u32 i = 0; i < GAchievementsProgress::AchievementCount; ++i)
        static_cast<void>(progress.addProgress(i, 1));
    std::vector<s32> unlocked;
    static_cast<void>(applyPlayScreenCompletion(profile, 2000, 2000, 300000, &progress, unlocked));
    static_cast<void>(applyLevelCompletion(profile, 900, 120000, CompletionByMiniGame));
    static_cast<void>(progress.toText());
    return 0;
}
