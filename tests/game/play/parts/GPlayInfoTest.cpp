// The info part against a fake context: the popups it closes for the other parts, the hints it
// routes by page, and the hovers it does not take.

#include <gtest/gtest.h>

#include "game/play/parts/GPlayInfo.h"
#include "tests/game/play/parts/FakePlayContext.h"

using namespace oskel;
using namespace brasquel;
using namespace brasquel::test;

TEST(PlayInfo, ClosesThePopupItIsAskedFor) {
    PartsWorld w;
    const struct {
        IPlayInfo::EPopup popup;
        const char* node;
    } cases[] = {{IPlayInfo::PopupCost, "MaterialsWorkersTooltipNode"},
                 {IPlayInfo::PopupWorkers, "WorkersInfoNode"},
                 {IPlayInfo::PopupMoney, "MoneyInfoNode"}};
    for (const auto& c : cases) {
        for (const auto& each : cases) w.base(w.menu, each.node)->setVisible(true);
        GPlayInfo info(w.fake);
        info.bind(w.menu);
        info.hidePopup(c.popup);
        for (const auto& each : cases)
            EXPECT_EQ(w.menu->findChildByName(each.node, 1)->isVisible(), each.node != c.node)
                << c.node << " / " << each.node;
        for (const auto& each : cases) w.menu->removeChild(w.menu->findChildByName(each.node, 1));
    }
}

TEST(PlayInfo, PageHintsGoToTheirPagesAndOtherNodesAreNotTaken) {
    PartsWorld w;
    w.run(LotWorld::lot("Place", "BuildingPlace", 300, 100, true));
    w.focus("Place");
    for (int k : {playnames::TabBuy, playnames::TabBuildingPlace})
        w.text(w.fake.pages[k], "HintText");
    GPlayInfo info(w.fake);
    info.bind(w.menu);
    info.updatePageHint(playnames::TabBuy, nullptr);
    info.updatePageHint(playnames::TabBuildingPlace, nullptr);
    info.updatePageHint(playnames::TabStatus, nullptr);
    EXPECT_EQ(
        PanelsWorld::textOf(w.fake.pages[playnames::TabBuy]->findChildByName("HintText", 1)),
        "%Hint_BuyTab%");
    EXPECT_EQ(PanelsWorld::textOf(
                  w.fake.pages[playnames::TabBuildingPlace]->findChildByName("HintText", 1)),
              "%Hint_BuildingPlace%");
    // A node that is no button of the pages and no building is not taken.
    EXPECT_FALSE(info.hover(w.menu));
    EXPECT_FALSE(info.unhover(w.menu));
}
