// What the owned upgrades give a level: the location's levels, the building filter, features
// and modifier lists.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "engine/profiles/CProfileManager.h"
#include "game/config/GProfileKeys.h"
#include "game/level/model/UpgradesConfiguration.h"
#include "game/level/model/GLevelModifier.h"
#include "game/level/model/GLevelUpgrades.h"
#include "tests/io/XmlTestUtils.h"
#include "tests/support/TestSupport.h"

using namespace oskel;
using namespace brasquel;

namespace {

// Wraps the name in a CNameId, so each test can pass building and upgrade names as plain text.
CNameId id(const char* name) { return CNameId(name); }

// An upgrade of the given level and price that allows one building named after it and unlocks
// its second feature, with one modifier.
std::string upgradeXml(const std::string& name, int level, int price) {
    // The building is named "<name>Type", so upgradeXml("Pool", 1, 80) allows "PoolType". The
    // later tests show that file index 2 is asked for as feature 1.
    return "<Upgrade><Name Value=\"" + name + "\"/><Level Value=\"" + std::to_string(level) +
           "\"/><Price Value=\"" + std::to_string(price) + "\"/><AllowsBuilding Value=\"" + name +
           "Type\"/><AllowsBuildingFeature Building=\"" + name +
           "Type\" FeatureIndex=\"2\"/><LevelModifiers><Modifier Type=\"MaterialPriceM\" "
           "Value=\"0.5\"/></LevelModifiers></Upgrade>";
}

// A load failure fails the calling test through EXPECT_TRUE but still returns the configuration,
// so the test goes on with whatever was read.
CRefPtr<UpgradesConfiguration> table(const std::string& upgrades) {
    auto configuration = makeRef<UpgradesConfiguration>();
    CRefPtr<CXmlReader> reader =
        test::readerOf(("<UpgradesConfiguration>" + upgrades + "</UpgradesConfiguration>").c_str());
    EXPECT_TRUE(configuration->load(reader.get()));
    return configuration;
}

// The player made active with the bought upgrades while it lives; none active when the text is
// null.
struct Player {
    // Each Player adds a profile named "Upgrader" and expects the add to succeed. Only one Player
    // may live at a time, and the destructor's removal is what lets the next test add it again.
    explicit Player(const char* bought) {
        CProfileManager& profiles = CProfileManager::instance();
        EXPECT_TRUE(profiles.addProfile(L"Upgrader"));
        index = profiles.getProfileIndex(profiles.findProfile(L"Upgrader"));
        if (bought) {
            profiles.setActiveProfile(index);
            profiles.getActiveProfile()->setString(ProfileKeyBoughtUpgrades, bought);
        } else {
            // With no active profile, only the free upgrades are expected to apply.
            profiles.setActiveProfile(-1);
        }
    }
    ~Player() { CProfileManager::instance().removeProfile(index); }
    s32 index = -1;
};

}  // namespace

// The bought string joins names with ';'. The cases use upgrades of levels 1, 6, 7 and 8.
TEST(LevelUpgrades, TheLocationDecidesWhichLevelsApply) {
    const std::string upgrades = upgradeXml("L1", 1, 100) + upgradeXml("L6", 6, 100) +
                                 upgradeXml("L7", 7, 100) + upgradeXml("L8", 8, 100);
    CRefPtr<UpgradesConfiguration> configuration = table(upgrades);
    Player player("L1;L6;L7;L8");
    const struct {
        s32 location;
        std::initializer_list<const char*> allowed;
        std::initializer_list<const char*> refused;
    } cases[] = {
        {0, {}, {"L1Type", "L6Type"}},
        {1, {"L1Type"}, {"L6Type"}},
        {6, {"L1Type", "L6Type"}, {"L7Type"}},
        {7, {"L1Type", "L6Type"}, {"L7Type"}},  // the mini-game's location
        {8, {"L1Type", "L6Type", "L7Type"}, {"L8Type"}},
        {9, {"L1Type", "L6Type", "L7Type", "L8Type"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        auto upgradesOfLevel = makeRef<GLevelUpgrades>();
        // With no building list, collect() filters nothing, so every building of an applying
        // upgrade is allowed.
        upgradesOfLevel->collect(configuration.get(), nullptr, c.location);
        for (const char* name : c.allowed)
            EXPECT_TRUE(upgradesOfLevel->isBuildingAllowed(id(name))) << name;
        for (const char* name : c.refused)
            EXPECT_FALSE(upgradesOfLevel->isBuildingAllowed(id(name))) << name;
        // Each upgrade carries one modifier list, so the number of lists equals the number of
        // applying upgrades.
        EXPECT_EQ(upgradesOfLevel->getModifierLists().size(), c.allowed.size());
    }
    // The expected values fit location - (location + 1) / 8 with truncating division. For example,
    // 38 gives 38 - 4 = 34. Location 8 gives 7, which is why L7 applies there but L8 does not.
    EXPECT_EQ(GLevelUpgrades::regularLevelsBefore(0), 0);
    EXPECT_EQ(GLevelUpgrades::regularLevelsBefore(7), 6);
    EXPECT_EQ(GLevelUpgrades::regularLevelsBefore(15), 13);
    EXPECT_EQ(GLevelUpgrades::regularLevelsBefore(38), 34);
    // The ends of the int range, as a damaged profile may give them (found by the fuzz target
    // of the game's profile keys): no overflow.
    EXPECT_EQ(GLevelUpgrades::regularLevelsBefore(2147483647), 2147483647 - 268435456);
    // INT_MIN is written as -2147483647 - 1 because the literal 2147483648 does not fit an int.
    EXPECT_EQ(GLevelUpgrades::regularLevelsBefore(-2147483647 - 1), -2147483647 - 1 + 268435455);
}

TEST(LevelUpgrades, TheLevelsBuildingListFiltersTheAllowedBuildings) {
    CRefPtr<UpgradesConfiguration> configuration = table(
        "<Upgrade><Name Value=\"Lodging\"/><Level Value=\"1\"/><Price Value=\"50\"/>"
        "<AllowsBuilding Value=\"Hostel\"/><AllowsBuilding Value=\"GuestHouse\"/>"
        "<AllowsBuilding Value=\"Hostel\"/></Upgrade>");
    Player player("Lodging");
    // This is the level's own building list. An allowed building is kept only if it also appears
    // here.
    const array<CNameId> available = oskel::test::nameIdsOf({"Cafe", "GuestHouse"});
    auto filtered = makeRef<GLevelUpgrades>();
    // "Hostel" is allowed by the upgrade but missing from the level's list, so the filter drops
    // it.
    filtered->collect(configuration.get(), &available, 3);
    EXPECT_FALSE(filtered->isBuildingAllowed(id("Hostel")));
    EXPECT_TRUE(filtered->isBuildingAllowed(id("GuestHouse")));
    EXPECT_FALSE(filtered->isBuildingAllowed(id("Cafe")));  // listed by the level, not allowed

    auto unfiltered = makeRef<GLevelUpgrades>();
    unfiltered->collect(configuration.get(), nullptr, 3);
    EXPECT_TRUE(unfiltered->isBuildingAllowed(id("Hostel")));
    // "Hostel" is listed twice by the upgrade but counted once, with "GuestHouse" as the second.
    EXPECT_EQ(unfiltered->getAllowedBuildings().size(), 2u);  // each once
}

TEST(LevelUpgrades, FeatureZeroIsAlwaysAllowedOthersByTheirUpgrade) {
    auto empty = makeRef<GLevelUpgrades>();
    // Feature 0 is allowed even when no upgrade was collected. No building is allowed in that
    // state.
    EXPECT_TRUE(empty->isFeatureAllowed(id("Nothing"), 0));
    EXPECT_FALSE(empty->isFeatureAllowed(id("Nothing"), 1));
    EXPECT_FALSE(empty->isBuildingAllowed(id("Nothing")));

    CRefPtr<UpgradesConfiguration> configuration = table(upgradeXml("Pool", 1, 80));
    Player player("Pool");
    auto upgrades = makeRef<GLevelUpgrades>();
    upgrades->collect(configuration.get(), nullptr, 2);
    // The upgrade's FeatureIndex 2 is queried as feature 1, and index 2 is refused.
    EXPECT_TRUE(upgrades->isFeatureAllowed(id("PoolType"), 1));  // "FeatureIndex" 2 in the file
    EXPECT_FALSE(upgrades->isFeatureAllowed(id("PoolType"), 2));
    EXPECT_FALSE(upgrades->isFeatureAllowed(id("Other"), 1));
}

TEST(LevelUpgrades, AFreeUpgradeAlsoBoughtCountsOnce) {
    CRefPtr<UpgradesConfiguration> configuration =
        table(upgradeXml("Starter", 0, 0) + upgradeXml("Paid", 1, 10));
    // The string holds an unknown name, which is skipped, and a name padded with spaces. The
    // expectations show the padding is trimmed and the unknown name adds nothing.
    Player player("Starter;Unknown; Paid ");
    auto upgrades = makeRef<GLevelUpgrades>();
    upgrades->collect(configuration.get(), nullptr, 1);
    // "Starter" is free and also bought, yet it yields only one list. The lists follow the
    // configuration's order: Starter first, then Paid.
    ASSERT_EQ(upgrades->getModifierLists().size(), 2u);
    EXPECT_EQ(upgrades->getModifierLists()[0].get(),
              configuration->find(id("Starter"))->LevelModifiers.get());
    EXPECT_EQ(upgrades->getModifierLists()[1].get(),
              configuration->find(id("Paid"))->LevelModifiers.get());
    EXPECT_EQ(upgrades->getAllowedBuildings().size(), 2u);
    EXPECT_TRUE(upgrades->isFeatureAllowed(id("StarterType"), 1));
}

TEST(LevelUpgrades, WithoutAProfileOnlyTheFreeUpgradesCount) {
    CRefPtr<UpgradesConfiguration> configuration =
        table(upgradeXml("Starter", 0, 0) + upgradeXml("Paid", 1, 10));
    Player nobody(nullptr);
    ASSERT_EQ(CProfileManager::instance().getActiveProfile(), nullptr);
    auto upgrades = makeRef<GLevelUpgrades>();
    // Location 20 is high enough for both upgrades' levels, so only the missing profile keeps
    // "Paid" out.
    upgrades->collect(configuration.get(), nullptr, 20);
    EXPECT_TRUE(upgrades->isBuildingAllowed(id("StarterType")));
    EXPECT_FALSE(upgrades->isBuildingAllowed(id("PaidType")));
    EXPECT_EQ(upgrades->getModifierLists().size(), 1u);

    auto none = makeRef<GLevelUpgrades>();
    // A null configuration leaves everything empty and does not fail.
    none->collect(nullptr, nullptr, 20);
    EXPECT_EQ(none->getModifierLists().size(), 0u);
}
