// Fuzz target of the game's configuration tables: arbitrary bytes read by each of their readers,
// as the upgrades table, the level scores, the comics table and the logos file (each reader
// passes over the others' elements, so a mutation of any of the files reaches them all).
// Reading must never crash, overrun or hang, and every number read lies in its range; the
// tables are then asked what the shop, the map and the levels ask of them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "game/config/ComicsConfiguration.h"
#include "game/config/GLogosConfiguration.h"
#include "game/config/LevelScores.h"
#include "game/level/model/GLevelModifier.h"
#include "game/level/model/GLevelUpgrades.h"
#include "game/level/model/UpgradesConfiguration.h"
#include "game/scenes/GShopScene.h"
#include "tests/fuzz/GameFuzzCommon.h"

using namespace oskel;
using namespace brasquel;

namespace {

template <class Table>
void read(Table& table, const uint8_t* data, size_t size, const char* name) {
    CRefPtr<CXmlReader> reader = fuzz::readerOf(data, size, name);
    static_cast<void>(table.load(reader.get()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    auto upgrades = makeRef<UpgradesConfiguration>();
    read(*upgrades, data, size, "levels/common/UpgradesConfiguration.xml");
    auto scores = makeRef<LevelScores>();
    read(*scores, data, size, "levels/common/LevelScores.xml");
    auto comics = makeRef<ComicsConfiguration>();
    read(*comics, data, size, "scenes/ComicsConfiguration.xml");
    auto logos = makeRef<GLogosConfiguration>();
    read(*logos, data, size, "logos/Logos.xml");

    array<CNameId> bought;
    for (const auto& entry : upgrades->getRecords()) {
        const UpgradeRecord& record = *entry.second;
        if (record.Price < 0 || record.Level < 0) std::abort();
        for (u32 i = 0; i < record.AllowsBuildingFeature.size(); ++i)
            if (record.AllowsBuildingFeature[i].FeatureIndex < -1) std::abort();
        bought.push_back(entry.first);
        for (s32 location : {0, 7, 38}) static_cast<void>(GShopScene::isOffered(record, location));
    }
    array<s32> points;
    for (const char* level : {"level1", "level2", "level35"}) {
        const SLevelScore& score = scores->get(level);
        if (score.Score < 0 || score.ExpertScore < 0 || score.Time < 0) std::abort();
        points.push_back(score.Score);
    }
    static_cast<void>(GShopScene::pointsOf(
        points, GShopScene::ownedUpgrades(bought, upgrades.get()), upgrades.get()));
    for (s32 location : {0, 8, 38}) {
        auto levelUpgrades = makeRef<GLevelUpgrades>();
        levelUpgrades->collect(upgrades.get(), nullptr, location);
        static_cast<void>(levelUpgrades->isFeatureAllowed(CNameId("CityMall"), 1));
    }
    for (const auto& entry : comics->getEntries())
        if (entry.second->Level < 0) std::abort();
    for (const GLogoEntry& logo : logos->getLogos())
        if (logo.Time < 0) std::abort();
    return 0;
}
