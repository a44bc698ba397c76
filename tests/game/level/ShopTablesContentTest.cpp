// The game's own upgrades and level scores files read with the game's readers: the counts, the
// free start, the buildings they allow, the spread of the required upgrades and the scores along
// the map.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/CRefPtr.h"
#include "engine/core/StringUtils.h"
#include "engine/io/CTextDictionary.h"
#include "engine/profiles/CProfileManager.h"
#include "game/config/LevelScores.h"
#include "game/level/model/UpgradesConfiguration.h"
#include "game/level/model/GBuildingsConfiguration.h"
#include "game/level/model/GLevelModifier.h"
#include "game/level/model/GLevelUpgrades.h"
#include "tests/io/XmlTestUtils.h"
#include "tests/support/TestSupport.h"

using namespace oskel;
using namespace brasquel;

namespace {

// Number of map locations. Levels 1 to 35 and the four mini-games fill them. For n = 35, location
// 34 + 34 / 7 = 38 is the last one, and n = 36 would need location 40.
constexpr s32 kLocationCount = 39;

// Reads the whole asset in binary into a string. A missing or empty file only records a non-fatal
// failure, so a reader over empty text is still returned and the test carries on.
CRefPtr<CXmlReader> readerOfAsset(const char* path) {
    std::ifstream in(std::filesystem::path(BRASQUEL_ASSETS_DIR) / path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    EXPECT_FALSE(bytes.str().empty()) << path;
    return test::readerOf(bytes.str());
}

// A failed load is likewise recorded without stopping the test. The table is returned either way.
CRefPtr<UpgradesConfiguration> upgrades() {
    auto table = makeRef<UpgradesConfiguration>();
    CRefPtr<CXmlReader> reader = readerOfAsset("levels/common/UpgradesConfiguration.xml");
    EXPECT_TRUE(table->load(reader.get()));
    return table;
}

// The folder name of each map location: regular level n lies on location n - 1 + (n - 1) / 7,
// the mini-games on every eighth.
std::vector<std::string> locationNames() {
    // Mini-game slots are filled first; the loop then writes only the remaining slots.
    std::vector<std::string> names(kLocationCount);
    names[7] = "minigame_hidden1";
    names[15] = "minigame_hidden2";
    names[23] = "minigame_auction";
    names[31] = "minigame_hidden3";
    // Every seventh level skips one slot. For example, n = 7 lands on 6 + 0 = 6, n = 8 on 7 + 1 =
    // 8, passing mini-game slot 7. The loop stops at n = 36.
    for (s32 n = 1; n - 1 + (n - 1) / 7 < kLocationCount; ++n)
        names[n - 1 + (n - 1) / 7] = "level" + std::to_string(n);
    return names;
}

}  // namespace

TEST(ShopTablesContent, TheUpgradesLoadWithTheFreeStartAndKnownBuildings) {
    // Captures the log for the whole test, so the check at the end also covers the loads and
    // translations below.
    test::LogCapture log;
    CRefPtr<UpgradesConfiguration> table = upgrades();
    EXPECT_EQ(table->size(), 18u);
    for (const char* name :
         {"Camping", "Hostel", "GuestHouse", "BusinessHotel", "HotelN5", "HotelN6", "Cafe",
          "CityMall", "AquaPark", "Statue", "Garden", "Memorial", "TruckStation", "REAgency",
          "PRAgency", "AquaParkFeature2", "TruckStationFeature2", "REAgencyFeature2"})
        EXPECT_NE(table->find(CNameId(name)), nullptr) << name;

    auto catalogue = makeRef<GBuildingsConfiguration>();
    CRefPtr<CXmlReader> reader = readerOfAsset("levels/common/BuildingsConfiguration.xml");
    ASSERT_TRUE(catalogue->read(reader.get()));
    auto texts = makeRef<CTextDictionary>();
    reader = readerOfAsset("strings/Dictionary.xml");
    ASSERT_TRUE(texts->load(reader.get()));

    s32 highestLevel = 0;
    for (const auto& entry : table->getRecords()) {
        const UpgradeRecord& upgrade = *entry.second;
        const std::string name = upgrade.Name.getName().c_str();
        highestLevel = std::max(highestLevel, upgrade.Level);
        EXPECT_GE(upgrade.Price, 0) << name;
        // Price is zero exactly when the unlock level is zero: a paid upgrade at level 0 fails,
        // and so does a free one later.
        EXPECT_EQ(upgrade.Price == 0, upgrade.Level == 0) << name;  // only the start is free
        // Each upgrade must unlock at least one building or building feature.
        EXPECT_GT(upgrade.AllowsBuilding.size() + upgrade.AllowsBuildingFeature.size(), 0u) << name;
        for (u32 i = 0; i < upgrade.AllowsBuilding.size(); ++i)
            EXPECT_NE(catalogue->find(upgrade.AllowsBuilding[i]), nullptr) << name;
        for (u32 i = 0; i < upgrade.AllowsBuildingFeature.size(); ++i) {
            const GBuildingConfig* type =
                catalogue->find(upgrade.AllowsBuildingFeature[i].Building);
            // ASSERT ends the test here, so Features is never read through a missing type.
            ASSERT_NE(type, nullptr) << name;
            // The index must lie in 1 .. Features.size() - 1, so feature 0 is never sold as an
            // upgrade.
            EXPECT_GT(upgrade.AllowsBuildingFeature[i].FeatureIndex, 0) << name;
            EXPECT_LT(upgrade.AllowsBuildingFeature[i].FeatureIndex,
                      static_cast<s32>(type->Features.size()))
                << name;
        }
        if (upgrade.Price > 0) {
            EXPECT_GT(upgrade.LevelModifiers->size(), 0u) << name;
        }
        // Neither the translated info text nor the text keyed by the upgrade's name may contain a
        // '%' character.
        EXPECT_EQ(texts->translate(upgrade.Info).findFirst(L'%'), -1) << name;
        EXPECT_EQ(texts->getText(stringc(name.c_str())).findFirst(L'%'), -1) << name;
    }
    // The latest unlock level across all records is 30.
    EXPECT_EQ(highestLevel, 30);
    for (const auto& line : log.lines()) EXPECT_LT(line.level, LogWarning) << line.text;
}

TEST(ShopTablesContent, RequiredUpgradesAreSpreadOverTheMapAndSoldInTime) {
    CRefPtr<UpgradesConfiguration> table = upgrades();
    std::map<s32, s32> requiredAt;  // location -> how many upgrades it requires
    for (const auto& entry : table->getRecords()) {
        const UpgradeRecord& upgrade = *entry.second;
        // An ObligatoryLevel of zero or less marks an upgrade as not required.
        if (upgrade.ObligatoryLevel <= 0) continue;
        const s32 n = upgrade.ObligatoryLevel;
        // Same level-to-location mapping as locationNames. For example, n = 15 counts at location
        // 14 + 2 = 16.
        ++requiredAt[n - 1 + (n - 1) / 7];
        // On sale once the levels before the location are done, and working there.
        EXPECT_LE(upgrade.Level, n - 1) << upgrade.Name.getName().c_str();
    }
    // Locations 0 and 1, which are levels 1 and 2, require no upgrade.
    EXPECT_EQ(requiredAt.count(0), 0u);
    EXPECT_EQ(requiredAt.count(1), 0u);
    s32 early = 0;
    for (const auto& [location, count] : requiredAt) {
        EXPECT_LT(location, kLocationCount);
        EXPECT_GE(count, 1);
        EXPECT_LE(count, 2) << location;
        // Locations 2 to 9 hold levels 3 to 9 and the first mini-game. Exactly one requirement may
        // fall there in total.
        if (location >= 2 && location <= 9) early += count;
    }
    EXPECT_EQ(early, 1);
    // Requirements must reach at least four distinct locations.
    EXPECT_GT(requiredAt.size(), 3u);
}

TEST(ShopTablesContent, EveryLocationHasRisingScores) {
    auto scores = makeRef<LevelScores>();
    CRefPtr<CXmlReader> reader = readerOfAsset("levels/common/LevelScores.xml");
    ASSERT_TRUE(scores->load(reader.get()));
    EXPECT_EQ(scores->size(), static_cast<u32>(kLocationCount));
    // The regular levels' scores rise along the map, their expert scores above them; a
    // mini-game's come from its own configuration (a hidden-object game's two are equal).
    s32 previous = 0;
    // previous starts at 0, so the first level's score must be positive. Mini-games leave previous
    // untouched, so level 8 is compared with level 7.
    for (const std::string& name : locationNames()) {
        const SLevelScore* entry = scores->find(stringc(name.c_str()));
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_GT(entry->Time, 0) << name;
        if (name.find("minigame_") != std::string::npos) {
            EXPECT_GT(entry->Score, 0) << name;
            EXPECT_GE(entry->ExpertScore, entry->Score) << name;
            continue;
        }
        EXPECT_GT(entry->Score, previous) << name;
        EXPECT_GT(entry->ExpertScore, entry->Score) << name;
        previous = entry->Score;
    }
}

TEST(ShopTablesContent, ANewPlayerCanBuildTheStartersOnTheFirstLevel) {
    CRefPtr<UpgradesConfiguration> table = upgrades();
    // Profile index -1 is set before collecting, so the collected upgrades do not come from
    // whichever profile a previous test left active.
    CProfileManager::instance().setActiveProfile(-1);
    auto first = makeRef<GLevelUpgrades>();
    first->collect(table.get(), nullptr, 0);
    for (const char* starter : {"Camping1", "Cafe", "TruckStation"})
        EXPECT_TRUE(first->isBuildingAllowed(CNameId(starter))) << starter;
    // The first level must not yet allow the next hostel or the aqua park's feature 1.
    EXPECT_FALSE(first->isBuildingAllowed(CNameId("Hostel1")));
    EXPECT_FALSE(first->isFeatureAllowed(CNameId("AquaPark"), 1));
}
