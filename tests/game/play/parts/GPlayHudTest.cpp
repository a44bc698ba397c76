// The HUD part against a fake context: its counters, rating and clock.

#include <gtest/gtest.h>

#include "engine/core/StringUtils.h"
#include "game/play/parts/GPlayHud.h"
#include "tests/game/play/parts/FakePlayContext.h"

using namespace oskel;
using namespace brasquel;
using namespace brasquel::test;

namespace {

struct HudWorld : PartsWorld {
    HudWorld() {
        BaseNode* money = base(menu, "MoneyNode");
        text(money, "MoneyText");
        text(money, "IncomeText");
        text(menu, "MaterialsAmountTabText");
        text(menu, "WorkersAmountTabText");
        BaseNode* time = base(menu, "TimeNode");
        base(time, "LongArrow");
        text(time, "TimeText");
        hud.bind(menu);
    }
    GPlayHud hud{fake};
};

}  // namespace

TEST(PlayHud, CountersShowTheLevelInTheContextsTexts) {
    HudWorld w;
    // Without a level nothing is written.
    w.hud.onLevelChanged();
    EXPECT_EQ(PanelsWorld::textOf(w.hud.m_moneyText), "");
    w.run(LotWorld::lot("Camp", "Camping1", 100, 100, true));
    w.level->Money = 12345.9f;
    w.level->Materials = 42.7f;
    w.level->Workers = 3;
    w.level->WorkersTotal = 7;
    w.hud.onLevelChanged();
    // The dictionary's "$#p" around the truncated, grouped amount.
    EXPECT_EQ(PanelsWorld::textOf(w.hud.m_moneyText), "$12,345");
    EXPECT_EQ(PanelsWorld::textOf(w.hud.m_materialsAmountTabText), "42");
    EXPECT_EQ(PanelsWorld::textOf(w.hud.m_workersAmountTabText), "3/7");
    // Nodes the menu lacks stay none and are skipped.
    EXPECT_EQ(w.hud.m_ratingBar, nullptr);
    EXPECT_EQ(w.hud.m_dayBar, nullptr);
}

TEST(PlayHud, ClockTurnsItsHandAndWritesThePlayedTime) {
    HudWorld w;
    ASSERT_TRUE(w.hud.hasClock());
    w.hud.showClock(0.25f, 65000.0f);
    EXPECT_FLOAT_EQ(w.hud.m_clockHand->getRotation().Z, 90.0f);
    EXPECT_EQ(PanelsWorld::textOf(w.hud.m_timeText), toUtf8(formatMinutesSeconds(65000).c_str()));
    // A negative time shows as zero.
    w.hud.showClock(0.0f, -5.0f);
    EXPECT_EQ(PanelsWorld::textOf(w.hud.m_timeText), toUtf8(formatMinutesSeconds(0).c_str()));
    GPlayHud bare(w.fake);
    bare.bind(nullptr);
    EXPECT_FALSE(bare.hasClock());
}
