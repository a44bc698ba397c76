// What a feature gives for its price on the campaign's early levels, in the harness with the
// campaign's upgrades: each feature a level offers, on its type's lot placed where it serves the
// most guests of the level's start, earns over its run at least what it costs (the money with it
// against the money over as long a run without it, from the level's own clocks and payments);
// a feature that earns nothing in its run says in its info text what it gives instead.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/io/CTextDictionary.h"
#include "game/config/IGameServices.h"
#include "game/level/GBuildingNode.h"
#include "game/level/model/GBuildingsConfiguration.h"
#include "game/level/model/GLevelModifier.h"
#include "tests/game/levelbot/BotRuns.h"

using namespace oskel;
using namespace brasquel;
using namespace brasquel::test;

namespace {

const std::string Assets = ASSETS_DIR;

// The early levels whose features are measured.
constexpr s32 FirstLevel = 2;
constexpr s32 LastLevel = 6;
// Turns past a feature's run in which its last payment still arrives.
constexpr u64 SettleTurns = 10;
// Money enough for any feature, so that none is refused for its price.
constexpr f32 AmpleMoney = 1.0e7f;

// What a feature that earns nothing in its run gives, by the kind of its effect (a feature type
// or a level modifier), and the word its info text says it with.
struct SEffectWord {
    const char* effect;
    const char* word;
};
const SEffectWord EffectWords[] = {
    {"BoostServeArea", "farther"},
    {"MaterialDeliveryTimeM", "materials"},
    {"MaterialPriceM", "materials"},
    {"OwnedBuildingPriceBonus", "worth"},
    {"BuyNotForSaleBuildingPriceBonus", "sell"},
    {"PRIncomeBonus", "earns"},
    {"GuestsCountM", "hotels"},
};

std::string lowered(const stringw& text) {
    std::string out;
    for (u32 i = 0; i < text.size(); ++i)
        out += static_cast<char>(
            std::tolower(static_cast<unsigned char>(text[i] < 128 ? text[i] : '?')));
    return out;
}

// The text a key of the form "%KEY%" stands for.
stringw textOf(const stringw& key) {
    CTextDictionary* texts =
        IGameServices::get() ? IGameServices::get()->getTextDictionary() : nullptr;
    std::string plain = levelsim::narrow(key);
    if (plain.size() > 2 && plain.front() == '%' && plain.back() == '%')
        plain = plain.substr(1, plain.size() - 2);
    return texts ? texts->getText(stringc(plain.c_str())) : key;
}

// The effects of a feature that earns nothing by payments: its feature types but the income
// boost, and its level modifiers.
std::vector<std::string> effectsOf(const GBuildingFeature& feature) {
    std::vector<std::string> effects;
    for (u32 i = 0; i < feature.FeatureTypes.size(); ++i)
        effects.push_back(feature.FeatureTypes[i].getName().c_str());
    if (feature.LevelModifiers)
        for (u32 i = 0; i < feature.LevelModifiers->size(); ++i)
            effects.push_back(
                levelsim::narrow(stringw(feature.LevelModifiers->get(i)->getTypeName())));
    return effects;
}

// The effects the info text does not name.
std::vector<std::string> unstatedEffects(const GBuildingFeature& feature) {
    const std::string info = lowered(textOf(feature.InfoText));
    std::vector<std::string> unstated;
    for (const std::string& effect : effectsOf(feature)) {
        const auto* row = std::find_if(std::begin(EffectWords), std::end(EffectWords),
                                       [&](const SEffectWord& w) { return effect == w.effect; });
        if (row == std::end(EffectWords) || info.find(row->word) == std::string::npos)
            unstated.push_back(effect);
    }
    return unstated;
}

// One feature of a type the level offers.
struct SOffered {
    std::string type;
    s32 index = 0;
};

std::vector<SOffered> offeredFeatures(levelsim::LevelRun& run) {
    std::vector<SOffered> offered;
    for (const auto& [name, type] : run.catalogue()->getTypes()) {
        if (type->Features.empty() || !run.upgrades()->isBuildingAllowed(name)) continue;
        for (u32 i = 0; i < type->Features.size(); ++i)
            if (run.level()->isFeatureAllowed(name.getId(), static_cast<s32>(i)))
                offered.push_back(SOffered{name.getName().c_str(), static_cast<s32>(i)});
    }
    return offered;
}

// The player's lot where the type serves the most guests of the level as it starts: one of the
// type already, or an empty place of the player's given the type. None without such a place.
GBuildingNode* placeType(levelsim::LevelRun& run, const std::string& typeName) {
    GBuildingConfig* type = run.catalogue()->find(CNameId(typeName.c_str()));
    GGameLevelScene& level = *run.level();
    GBuildingNode* best = nullptr;
    s32 mostGuests = -1;
    for (const CRefPtr<GBuildingNode>& lot : level.getBuildings()) {
        GBuildingConfig* own = lot->getCurrentType();
        if (!lot->isOwnedByThePlayer() || !own) continue;
        const bool same = own->Name == type->Name;
        if (!same && own->Level != 0) continue;
        const s32 guests = lot->countServedGuests(type);
        if (guests > mostGuests) {
            mostGuests = guests;
            best = lot.get();
        }
    }
    if (best && best->getCurrentType()->Name != type->Name) {
        best->setType(type, false);
        level.recalculateEconomy();
    }
    return best;
}

// The money the level makes over `turns` turns from now.
f32 moneyOver(levelsim::LevelRun& run, u64 turns) {
    const f32 before = run.level()->Money;
    for (u64 t = 0; t < turns; ++t) run.step({});
    return run.level()->Money - before;
}

class FeatureWorth : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(FeatureWorth, EachFeatureEarnsItsPriceOrSaysWhatItGives) {
    const std::string folder = "levels/level" + std::to_string(GetParam());
    // The features the level offers, each measured on a fresh run of the level.
    std::vector<SOffered> offered;
    {
        HarnessLevel level(Assets, folder, std::string());
        ASSERT_TRUE(level.loaded) << folder;
        offered = offeredFeatures(level.run);
    }
    for (const SOffered& feature : offered) {
        HarnessLevel level(Assets, folder, std::string());
        ASSERT_TRUE(level.loaded) << folder;
        levelsim::LevelRun& run = level.run;
        GBuildingNode* lot = placeType(run, feature.type);
        const std::string what =
            folder + " " + feature.type + " feature " + std::to_string(feature.index + 1);
        if (!lot) {
            ADD_FAILURE() << what << ": no place of the player's to stand on";
            continue;
        }
        const GBuildingFeature& config =
            lot->getCurrentType()->Features[static_cast<u32>(feature.index)];
        const u64 turns = static_cast<u64>(config.DurationTime) / levelsim::TurnMs + SettleTurns;
        run.level()->Money = AmpleMoney;
        // As long a run without the feature, then its own run.
        const f32 without = moneyOver(run, turns);
        ASSERT_TRUE(
            run.perform(levelsim::SAction{run.turn(), "",
                                          "feature " + std::string(lot->getNodeName().c_str()) +
                                              " " + std::to_string(feature.index)}))
            << what;
        // The price is paid before the run: what the run makes is the feature's income.
        const f32 gain = moneyOver(run, turns) - without;
        std::printf("%s: costs %.0f, earns %.0f over its run of %d ms\n", what.c_str(),
                    static_cast<double>(config.MoneyCost), static_cast<double>(gain),
                    config.DurationTime);
        if (gain >= config.MoneyCost) continue;
        // An income boost has no word: it must earn its price.
        const std::vector<std::string> unstated = unstatedEffects(config);
        std::string list;
        for (const std::string& effect : unstated) list += " " + effect;
        EXPECT_TRUE(unstated.empty())
            << what << " costs " << config.MoneyCost << " and earns " << gain
            << " over its run, and its info text does not say what it gives instead:" << list;
    }
}

INSTANTIATE_TEST_SUITE_P(EarlyLevels, FeatureWorth, ::testing::Range(FirstLevel, LastLevel + 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });
