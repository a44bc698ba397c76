// The level's economy on plain values: a lot's income, bonus and boost, the guests of a type and
// of the lots a lot serves, the level's sums and the money letters.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/CRefPtr.h"
#include "game/level/model/GBuildingsConfiguration.h"
#include "game/level/model/GLevelConfiguration.h"
#include "game/level/model/GLevelEconomy.h"
#include "tests/support/TestSupport.h"

using namespace oskel;
using namespace brasquel;
using namespace brasquel::economy;

// An unbuilt lot (level 0 or below) earns nothing. Otherwise the result is income scaled by (100 +
// bonus)%, plus serveIncome × served guests, with no bonus on that second part. For example, 100
// with bonus 50 gives 150, plus 10 × 5 = 200; 100 with bonus -200 gives -100; -40 with bonus 50
// gives -60.
TEST(LevelEconomy, ALotsIncomeIsItsServedGuestsAndItsIncomeWithTheBonus) {
    struct {
        const char* name;
        s32 level;
        f32 income, serveIncome;
        s32 servedGuests;
        f32 bonus, expected;
    } cases[] = {
        {"not built", 0, 100.0f, 10.0f, 5, 20.0f, 0.0f},
        {"below level zero", -1, 100.0f, 10.0f, 5, 20.0f, 0.0f},
        {"plain", 1, 100.0f, 0.0f, 0, 0.0f, 100.0f},
        {"bonus", 1, 100.0f, 0.0f, 0, 20.0f, 120.0f},
        {"malus", 2, 100.0f, 0.0f, 0, -50.0f, 50.0f},
        {"malus beyond the income", 2, 100.0f, 0.0f, 0, -200.0f, -100.0f},
        {"served guests", 1, 100.0f, 10.0f, 5, 0.0f, 150.0f},
        {"the bonus leaves the served guests' income alone", 1, 100.0f, 10.0f, 5, 50.0f, 200.0f},
        {"no guests served", 3, 0.0f, 10.0f, 0, 30.0f, 0.0f},
        {"negative income", 1, -40.0f, 0.0f, 0, 50.0f, -60.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GBuildingConfig type;
        type.Level = c.level;
        type.Income = c.income;
        type.ServeIncome = c.serveIncome;
        EXPECT_FLOAT_EQ(incomeOf(type, c.servedGuests, c.bonus), c.expected);
    }
}

// Each boost's pay, guests × perGuest, is rounded half up before it is multiplied by the boost
// count: 3 × 2.5 = 7.5 rounds to 8, and two boosts give 16, not 15. Half up means toward +∞, so
// -7.5 gives -7, and 0.3 gives 0.
TEST(LevelEconomy, EachRunningBoostPaysTheServedGuestsRoundedHalfUp) {
    struct {
        s32 boosts, guests;
        f32 perGuest, expected;
    } cases[] = {
        {0, 10, 5.0f, 0.0f}, {1, 3, 2.5f, 8.0f},   {2, 3, 2.5f, 16.0f},
        {1, 0, 2.5f, 0.0f},  {1, 3, -2.5f, -7.0f}, {1, 3, 0.1f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.boosts << " x " << c.guests << " x " << c.perGuest);
        EXPECT_EQ(boostIncomeOf(c.boosts, c.guests, c.perGuest), c.expected);
    }
}

// Each entry is {idle, served by another, guests}; only entries that are idle and not served by
// another are summed, and negative counts are added as they are (0 + -3 = -3).
TEST(LevelEconomy, ALotServesTheGuestsOfIdleLotsNoOtherLotServes) {
    EXPECT_EQ(servedGuestsOf({}), 0);
    // idle, served by another, guests
    EXPECT_EQ(servedGuestsOf({{true, false, 4}, {true, false, 6}}), 10);
    EXPECT_EQ(servedGuestsOf({{true, false, 4}, {false, false, 6}}), 4);  // a problem or a work
    EXPECT_EQ(servedGuestsOf({{true, true, 4}, {true, false, 6}}), 6);    // served by another
    EXPECT_EQ(servedGuestsOf({{true, false, 0}, {true, false, -3}}), -3);

    // A type serves guests only with both a serve area and a serve income: 0.5 is not enough, 1
    // is. A null type counts as having no serve area.
    GBuildingConfig type;
    EXPECT_FALSE(servesGuests(type));  // no serve area
    type.ServeArea = vector2df(200.0f, 0.0f);
    EXPECT_FALSE(servesGuests(type));  // no serve income
    type.ServeIncome = 0.5f;
    EXPECT_FALSE(servesGuests(type));
    type.ServeIncome = 1.0f;
    EXPECT_TRUE(servesGuests(type));
    EXPECT_TRUE(hasNoServeArea(nullptr));
}

// When the first flag is true the bonus is 0 whatever the second flag is; otherwise the second
// flag chooses the broken bonus over the normal one.
TEST(LevelEconomy, AServingLotsBonusFollowsItsState) {
    GBuildingConfig statue;
    statue.ServeAreaIncomeBonus = 10.0f;
    statue.BrokenServeAreaIncomeBonus = -5.0f;
    EXPECT_EQ(serveAreaBonusOf(statue, false, false), 10.0f);
    EXPECT_EQ(serveAreaBonusOf(statue, false, true), -5.0f);
    EXPECT_EQ(serveAreaBonusOf(statue, true, false), 0.0f);
    EXPECT_EQ(serveAreaBonusOf(statue, true, true), 0.0f);
}

// Each offer is {type, bonus}. The first offer of a type with a bonus that is not about zero
// counts, later offers of that type are skipped, and its index goes into counted; passing nullptr
// gives the same sum.
TEST(LevelEconomy, BonusOffersCountOncePerType) {
    struct {
        const char* name;
        std::vector<GBonusOffer> offers;
        f32 sum;
        std::vector<size_t> counted;
    } cases[] = {
        {"none", {}, 0.0f, {}},
        {"two types", {{1, 10.0f}, {2, 5.0f}}, 15.0f, {0, 1}},
        {"served by several lots of a type", {{1, 10.0f}, {1, 20.0f}, {2, 5.0f}}, 15.0f, {0, 2}},
        // A lot of the type that gives about nothing does not keep the next one out.
        {"no bonus passed over", {{1, 0.0f}, {1, 1e-7f}, {1, 20.0f}}, 20.0f, {2}},
        {"a malus counts", {{1, -8.0f}, {2, 5.0f}}, -3.0f, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<size_t> counted;
        EXPECT_FLOAT_EQ(sumBonusOffers(c.offers, &counted), c.sum);
        EXPECT_EQ(counted, c.counted);
        EXPECT_FLOAT_EQ(sumBonusOffers(c.offers, nullptr), c.sum);
    }
}

// The sum is built from several sources: the PR factor for every type; the aqua park factor for
// the hotel but not for the park; the pyramid factor when the lot's name is in
// PyramidIncomeBonusPlaces; and for a listed type, its station bonus plus the station factor (4 +
// 1 = 5 gives 35; 100 + 0 gives 123 for the park). The place's second field adds IncomeBonus1 for
// 1, IncomeBonus2 for -1, and nothing for 2.
TEST(LevelEconomy, TheLevelGivesItsBonusesByPlaceTypeKindAndLuck) {
    GBuildingConfig hotel;
    hotel.Name = CNameId("EconomyHotel");
    hotel.Type = BuildingKindLodging;
    GBuildingConfig park;
    park.Name = CNameId("EconomyPark");
    park.Type = BuildingKindAquaPark;
    const GLotPlace plain{CNameId("EconomyLot").getId(), 0};
    EXPECT_EQ(levelBonusOf(nullptr, plain, hotel), 0.0f);

    auto level = makeRef<GLevelConfiguration>();
    EXPECT_EQ(levelBonusOf(level.get(), plain, hotel), 0.0f);
    level->Factors.AquaParkIncomeBonus = 7.0f;
    level->Factors.PRIncomeBonus = 3.0f;
    EXPECT_EQ(levelBonusOf(level.get(), plain, hotel), 10.0f);
    EXPECT_EQ(levelBonusOf(level.get(), plain, park), 3.0f);  // no aqua park bonus of its own

    level->Factors.PyramidIncomeBonus = 20.0f;
    level->PyramidIncomeBonusPlaces.push_back(CNameId("EconomyLot"));
    EXPECT_EQ(levelBonusOf(level.get(), plain, hotel), 30.0f);
    EXPECT_EQ(levelBonusOf(level.get(), {CNameId("EconomyOther").getId(), 0}, hotel), 10.0f);

    level->StationIncomeBonus1 = 4.0f;
    level->Factors.StationIncomeBonus1 = 1.0f;
    level->StationIncomeBonus1BuildingTypes.push_back(hotel.Name);
    level->StationIncomeBonus2 = 100.0f;
    level->StationIncomeBonus2BuildingTypes.push_back(park.Name);
    EXPECT_EQ(levelBonusOf(level.get(), plain, hotel), 35.0f);
    EXPECT_EQ(levelBonusOf(level.get(), plain, park), 123.0f);  // pyramid place, station 2, PR

    level->IncomeBonus1 = 50.0f;
    level->IncomeBonus2 = -40.0f;
    EXPECT_EQ(levelBonusOf(level.get(), {plain.lotName, 1}, hotel), 85.0f);
    EXPECT_EQ(levelBonusOf(level.get(), {plain.lotName, -1}, hotel), -5.0f);
    EXPECT_EQ(levelBonusOf(level.get(), {plain.lotName, 2}, hotel), 35.0f);
}

// Only lodgings scale their count by GuestsCountM, rounded half up (10 × 1.25 = 12.5 gives 13, 5 ×
// 0.5 gives 3) and clamped to the s32 range; NaN gives 0. Other kinds, and a null level, keep
// GuestsCount.
TEST(LevelEconomy, LodgingsGuestsFollowTheLevelsFactor) {
    struct {
        const char* name;
        s32 kind, guests;
        f32 factor;
        s32 expected;
    } cases[] = {
        {"lodging", BuildingKindLodging, 10, 1.0f, 10},
        {"half up", BuildingKindLodging, 10, 1.25f, 13},
        {"halved", BuildingKindLodging, 5, 0.5f, 3},
        {"negative", BuildingKindLodging, 10, -1.0f, -10},
        {"held within s32", BuildingKindLodging, 2000000000, 4.0f, 2147483647},
        {"held within s32 below", BuildingKindLodging, 2000000000, -4.0f, -2147483647 - 1},
        {"not a number", BuildingKindLodging, 10, std::numeric_limits<f32>::quiet_NaN(), 0},
        {"decoration keeps its count", BuildingKindDecoration, 10, 2.0f, 10},
        {"unknown kind keeps its count", 42, 10, 2.0f, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GBuildingConfig type;
        type.Type = c.kind;
        type.GuestsCount = c.guests;
        auto level = makeRef<GLevelConfiguration>();
        level->Factors.GuestsCountM = c.factor;
        EXPECT_EQ(guestsOf(type, level.get()), c.expected);
        EXPECT_EQ(guestsOf(type, nullptr), c.guests);
    }
}

// Each entry is {counted, working, income, guests}. income and guests sum the entries that are
// both counted and working (100 - 30 = 70, 10), while the totals sum every counted entry (100 + 50
// - 30 = 120, 14).
TEST(LevelEconomy, TheLevelSumsItsWorkingAndItsCountedLots) {
    // counts, working, income, guests
    const GLevelTotals none = sumLevel({});
    EXPECT_EQ(none.income, 0.0f);
    EXPECT_EQ(none.totalGuests, 0);

    const GLevelTotals t = sumLevel({{true, true, 100.0f, 10},
                                     {true, false, 50.0f, 4},     // broken or at work
                                     {false, true, 1000.0f, 99},  // not the player's
                                     {true, true, -30.0f, 0}});
    EXPECT_FLOAT_EQ(t.income, 70.0f);
    EXPECT_EQ(t.guests, 10);
    EXPECT_FLOAT_EQ(t.totalIncome, 120.0f);
    EXPECT_EQ(t.totalGuests, 14);
}

// The amount is income × percent / 100 cut to a whole number, times 100, plus 100, held within
// 0..2147483647. For example, 999 at 10% gives 99.9, cut to 99, so 9900 + 100 = 10000; -5000 at
// 10% falls below 0 and gives 0.
TEST(LevelEconomy, ALettersMoneyIsHundredsOfTheIncome) {
    struct {
        f32 income, percent;
        s32 expected;
    } cases[] = {
        {1000.0f, 10.0f, 10100}, {0.0f, 50.0f, 100},          {999.0f, 10.0f, 10000},
        {-5000.0f, 10.0f, 0},    {1e12f, 100.0f, 2147483647}, {250.0f, 0.0f, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.income << " at " << c.percent);
        EXPECT_EQ(letterAmountOf(c.income, c.percent), c.expected);
    }
}
