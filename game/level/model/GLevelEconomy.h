#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/OskelTypes.h"

namespace brasquel {

class GBuildingConfig;
class GLevelConfiguration;

// The level's economy: what lots earn, the bonuses they get, the guests they house or serve and
// the level's sums. The lots and the level hand in what they know as plain values.
namespace economy {

// Bonuses at or below this size (percent) count as none.
constexpr oskel::f32 NoBonus = 1e-6f;

// Whether the type has no serve area (none at all for no type).
bool hasNoServeArea(const GBuildingConfig* type);
// Whether lots of the type serve the guests around them: a serve area and an income of at
// least one per guest.
bool servesGuests(const GBuildingConfig& type);

// The guests a lot of the type houses: lodgings follow the level's guests factor (rounded half
// up and held within s32), other kinds keep the type's count; no level keeps it too.
oskel::s32 guestsOf(const GBuildingConfig& type, const GLevelConfiguration* level);

// The bonus in percent that a lot of the type gives the lots its serve area touches, as the
// serving lot's state allows: none while it runs a process, the broken bonus while it has a
// problem.
oskel::f32 serveAreaBonusOf(const GBuildingConfig& type, bool runsProcess, bool hasProblem);

// The bonus a lot whose serve area touches the lot offers it: its type's name and the bonus.
struct GBonusOffer {
    oskel::s32 typeName = -1;
    oskel::f32 bonus = 0.0f;
};
// The sum of the offers, one per type: offers of about no bonus and offers of a type already
// counted are passed over. The indices of the counted offers go to counted (may be none).
oskel::f32 sumBonusOffers(const std::vector<GBonusOffer>& offers, std::vector<size_t>* counted);

// Where a lot stands: its name on the level and its luckiness (1 lucky, -1 unlucky, 0 neither).
struct GLotPlace {
    oskel::s32 lotName = -1;
    oskel::s32 luckiness = 0;
};
// The part of the income bonus (percent) the level gives a type on the lot: the pyramid bonus of
// its place, the station bonuses of its type, the aqua park bonus of every kind that earns it,
// the PR bonus and the bonus of its luckiness. None without a level.
oskel::f32 levelBonusOf(const GLevelConfiguration* level, const GLotPlace& place,
                        const GBuildingConfig& type);

// A lot served by a serving lot: whether it is free (no process, no problem), whether another
// lot of the serving type serves it, and the guests it houses.
struct GServedLot {
    bool idle = true;
    bool servedByOther = false;
    oskel::s32 guests = 0;
};
// The guests the serving lot serves: those of the idle lots no other lot of its type serves.
oskel::s32 servedGuestsOf(const std::vector<GServedLot>& lots);

// The income per level day of a lot of the type (none below level 1): its served guests times
// the serve income, and its income raised by the bonus (percent).
oskel::f32 incomeOf(const GBuildingConfig& type, oskel::s32 servedGuests, oskel::f32 bonus);
// The boosted income of a lot: each running income-boosting feature pays its served guests
// times the boosted income per guest, rounded half up.
oskel::f32 boostIncomeOf(oskel::s32 activeBoosts, oskel::s32 servedGuests,
                         oskel::f32 boostedIncomePerGuest);

// One lot of the level's sums: whether it counts (built, the player's, not for sale), whether
// it works, what it earns (a working lot its income now, another what its type would earn) and
// the guests of its type.
struct GLotEconomy {
    bool counts = false;
    bool working = false;
    oskel::f32 income = 0.0f;
    oskel::s32 guests = 0;
};
// The level's sums: the income and guests of the working lots, and of every counted lot.
struct GLevelTotals {
    oskel::f32 income = 0.0f;
    oskel::s32 guests = 0;
    oskel::f32 totalIncome = 0.0f;
    oskel::s32 totalGuests = 0;
};
GLevelTotals sumLevel(const std::vector<GLotEconomy>& lots);

// The money of a letter on a lot: the whole part of percent of the lot's income, plus one, in
// hundreds, held within 0 and the s32 range.
oskel::s32 letterAmountOf(oskel::f32 income, oskel::f32 percent);

}  // namespace economy
}  // namespace brasquel
