// The offer tabs part against a fake context: its lists, their hints and the orders.

#include <gtest/gtest.h>

#include "engine/nodes/ListNode.h"
#include "game/level/model/GLevelConfiguration.h"
#include "game/play/parts/GPlayOfferTabs.h"
#include "tests/game/play/parts/FakePlayContext.h"

using namespace oskel;
using namespace brasquel;
using namespace brasquel::test;

TEST(PlayOfferTabs, AnOfferPressOrdersItOnceAndTheUnhoverResetsTheHint) {
    PartsWorld w;
    auto offer = makeRef<GLevelOffer>(20.0f, 100.0f, 1000.0f);
    w.configuration->MaterialsOffers.push_back(offer);
    w.run(LotWorld::lot("Camp", "Camping1", 100, 100, true));
    GPlayOfferTabs tabs(w.fake);
    tabs.bind(w.menu);
    tabs.fillMaterialsList();
    ListNode* list = tabs.getOfferList(false);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItemsCount(), 1u);
    EXPECT_EQ(PanelsWorld::textOf(tabs.m_materialsHintText), "Buy materials");
    // The workers' list is the other tab's.
    EXPECT_FALSE(tabs.pressListItem(nullptr, 0));
    const f32 money = w.level->Money;
    EXPECT_TRUE(tabs.pressListItem(list, 0));
    EXPECT_LT(w.level->Money, money);
    // A second order waits for the first.
    const f32 after = w.level->Money;
    EXPECT_TRUE(tabs.pressListItem(list, 0));
    EXPECT_EQ(w.level->Money, after);
    tabs.onLevelChanged();
    EXPECT_TRUE(tabs.m_materialsProgressNode->isVisible());
    // The unhover of its list writes the tab's own hint; another node is not taken.
    tabs.m_materialsHintText->setText(L"x");
    EXPECT_TRUE(tabs.unhover(list));
    EXPECT_EQ(PanelsWorld::textOf(tabs.m_materialsHintText), "Buy materials");
    EXPECT_FALSE(tabs.unhover(w.menu));
}
