/*
 * Pure functions for a level's economy, fed plain values that the lots and the level gather.
 * guestsOf and levelBonusOf read the level's Factors as they stand at the call, together with its
 * fixed configuration bonuses. The others combine what the caller passes in: sumBonusOffers picks
 * one serve-area bonus per type, servedGuestsOf counts the guests a serving lot reaches, incomeOf
 * and boostIncomeOf turn guests and bonus into money, and sumLevel adds the lots up.
 */
#include "game/level/model/GLevelEconomy.h"

#include <algorithm>
#include <cmath>

#include "game/level/model/GBuildingsConfiguration.h"
#include "game/level/model/GLevelConfiguration.h"

namespace brasquel::economy {

using namespace oskel;

// A null type counts as having no area; an area with only one axis at zero still counts as one.
bool hasNoServeArea(const GBuildingConfig* type) {
    return !type || (type->ServeArea.X == 0.0f && type->ServeArea.Y == 0.0f);
}

bool servesGuests(const GBuildingConfig& type) {
    return !hasNoServeArea(&type) && type.ServeIncome >= 1.0f;
}

// Example: GuestsCountM 1.5 and GuestsCount 3 give floor(4.5 + 0.5) = 5.
s32 guestsOf(const GBuildingConfig& type, const GLevelConfiguration* level) {
    if (!level || !traitsOf(type.Type).housesGuests) return type.GuestsCount;
    const double guests =
        std::floor(static_cast<double>(level->Factors.GuestsCountM) * type.GuestsCount + 0.5);
    // NaN fails every comparison and gives 0; a value below the s32 range gives the minimum,
    // written as -2147483647 - 1 because 2147483648 does not fit an int literal.
    if (!(guests > -2147483648.0)) return guests != guests ? 0 : -2147483647 - 1;
    if (guests > 2147483647.0) return 2147483647;
    return static_cast<s32>(guests);
}

f32 serveAreaBonusOf(const GBuildingConfig& type, bool runsProcess, bool hasProblem) {
    if (runsProcess) return 0.0f;
    return hasProblem ? type.BrokenServeAreaIncomeBonus : type.ServeAreaIncomeBonus;
}

// The first offer of a type wins, even over a larger later one. For offers (A 10), (A 20), (B 5)
// the sum is 15 and counted gets 0 and 2.
f32 sumBonusOffers(const std::vector<GBonusOffer>& offers, std::vector<size_t>* counted) {
    f32 sum = 0.0f;
    std::vector<s32> types;
    for (size_t i = 0; i < offers.size(); ++i) {
        const GBonusOffer& offer = offers[i];
        if (std::fabs(offer.bonus) <= NoBonus) continue;
        if (std::find(types.begin(), types.end(), offer.typeName) != types.end()) continue;
        sum += offer.bonus;
        types.push_back(offer.typeName);
        if (counted) counted->push_back(i);
    }
    return sum;
}

f32 levelBonusOf(const GLevelConfiguration* level, const GLotPlace& place,
                 const GBuildingConfig& type) {
    if (!level) return 0.0f;
    const GLevelFactors& f = level->Factors;
    const s32 name = type.Name.getId();
    f32 bonus = 0.0f;
    if (std::fabs(f.PyramidIncomeBonus) > NoBonus &&
        containsName(level->PyramidIncomeBonusPlaces, place.lotName))
        bonus += f.PyramidIncomeBonus;
    // The factor's station bonus adds to the configuration's own, and the lot gets the sum only
    // when its type is listed.
    const f32 station1 = f.StationIncomeBonus1 + level->StationIncomeBonus1;
    if (station1 != 0.0f && containsName(level->StationIncomeBonus1BuildingTypes, name))
        bonus += station1;
    const f32 station2 = f.StationIncomeBonus2 + level->StationIncomeBonus2;
    if (station2 != 0.0f && containsName(level->StationIncomeBonus2BuildingTypes, name))
        bonus += station2;
    if (traitsOf(type.Type).earnsAquaParkBonus) bonus += f.AquaParkIncomeBonus;
    bonus += f.PRIncomeBonus;
    if (place.luckiness == -1) bonus += level->IncomeBonus2;
    if (place.luckiness == 1) bonus += level->IncomeBonus1;
    return bonus;
}

s32 servedGuestsOf(const std::vector<GServedLot>& lots) {
    s32 guests = 0;
    for (const GServedLot& lot : lots)
        if (lot.idle && !lot.servedByOther) guests += lot.guests;
    return guests;
}

// Example: level 1, 3 served guests, ServeIncome 2, bonus 50 and Income 100 give 6 + 1.5 x 100 =
// 156.
f32 incomeOf(const GBuildingConfig& type, s32 servedGuests, f32 bonus) {
    if (type.Level <= 0) return 0.0f;
    return static_cast<f32>(servedGuests) * type.ServeIncome + (1.0f + bonus * 0.01f) * type.Income;
}

// Each boost rounds on its own: 3 guests x 1.5 = 4.5 rounds to 5, so two boosts give 10.
f32 boostIncomeOf(s32 activeBoosts, s32 servedGuests, f32 boostedIncomePerGuest) {
    f32 sum = 0.0f;
    for (s32 i = 0; i < activeBoosts; ++i)
        sum += std::floor(static_cast<f32>(servedGuests) * boostedIncomePerGuest + 0.5f);
    return sum;
}

GLevelTotals sumLevel(const std::vector<GLotEconomy>& lots) {
    GLevelTotals totals;
    for (const GLotEconomy& lot : lots) {
        if (!lot.counts) continue;
        if (lot.working) {
            totals.income += lot.income;
            totals.guests += lot.guests;
        } else {
            totals.totalIncome += lot.income;
            totals.totalGuests += lot.guests;
        }
    }
    // The non-working lots went into the totals above; adding the working sums makes the totals
    // cover every counted lot.
    totals.totalGuests += totals.guests;
    totals.totalIncome += totals.income;
    return totals;
}

// Example: income 1000 at 5 percent gives floor(50 + 1) = 51, so 5100.
s32 letterAmountOf(f32 income, f32 percent) {
    const f64 hundreds = std::floor(static_cast<f64>(income) * 0.01 * percent + 1.0);
    return static_cast<s32>(std::max(0.0, std::min(hundreds * 100.0, 2147483647.0)));
}

}  // namespace brasquel::economy
