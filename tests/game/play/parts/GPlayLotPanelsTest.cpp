// The lot pages part against a fake context: the presses it takes, their consumed flags, and
// what it asks of the other parts.

#include <gtest/gtest.h>

#include "game/level/GBuildingNode.h"
#include "game/play/parts/GPlayLotPanels.h"
#include "tests/game/play/parts/FakePlayContext.h"

using namespace oskel;
using namespace brasquel;
using namespace brasquel::test;

// Each building button is taken even though no level was run, and press writes the consumed flag
// given for it.
TEST(PlayLotPanels, BuildingButtonsAreTakenWithTheirFlagsAlsoWithoutALot) {
    PartsWorld w;
    GPlayLotPanels lots(w.fake, w.fake);
    lots.bind(w.menu);
    const struct {
        const char* name;
        bool consumed;
    } cases[] = {{"DestroyButton", true},          {"UpgradeButton", true},
                 {"AcceptSellOfferButton", false}, {"DeclineSellOfferButton", false},
                 {"CustomServeButton", true},      {"ActiveFeature3Button", true}};
    for (const auto& c : cases) {
        // The flag starts as the opposite of the expected value, so the check below only passes if
        // press wrote it.
        bool consumed = !c.consumed;
        EXPECT_TRUE(lots.press(id(c.name), consumed)) << c.name;
        EXPECT_EQ(consumed, c.consumed) << c.name;
    }
    bool consumed = false;
    // A button outside the lot pages is not taken.
    EXPECT_FALSE(lots.press(id("HotelsButton"), consumed));
    EXPECT_TRUE(w.fake.requests.empty()) << "nothing to act on, nothing asked";
}

TEST(PlayLotPanels, ActionsAskTheOtherPartsToCloseTheirPopupsAndShowTheLotAgain) {
    PartsWorld w;
    // The last argument marks whether the player owns the lot, so only "Camp" starts as the
    // player's.
    w.run(LotWorld::lot("Camp", "Camping1", 100, 100, true) +
          LotWorld::lot("Foreign", "Camping1", 500, 100, false));
    GPlayLotPanels lots(w.fake, w.fake);
    lots.bind(w.menu);
    bool consumed = false;
    EXPECT_TRUE(lots.press(id("BackToBuildButton"), consumed));
    EXPECT_TRUE(consumed);
    // The back press shows the building place page and asks for that page's hint with no node,
    // logged as "none".
    EXPECT_TRUE(w.fake.asked("showPage " + std::to_string(playnames::TabBuildingPlace)));
    EXPECT_TRUE(w.fake.asked("updatePageHint " + std::to_string(playnames::TabBuildingPlace) +
                             " none"));
    GBuildingNode* foreign = w.focus("Foreign");
    foreign->setForSale(true);
    // Cleared so that the checks below see only what the buy asks for.
    w.fake.requests.clear();
    // The buy needs the focused lot to be for sale; afterwards the player owns it, the money popup
    // is closed and the building is selected again.
    EXPECT_TRUE(lots.press(id("BuyButton"), consumed));
    EXPECT_TRUE(foreign->isOwnedByThePlayer());
    EXPECT_TRUE(w.fake.asked("hidePopup " + std::to_string(IPlayInfo::PopupMoney)));
    EXPECT_TRUE(w.fake.asked("reselectBuilding"));
    // A selection's page: the page refreshed and its own hint asked for; the status page is
    // left alone.
    w.fake.requests.clear();
    lots.showLotPage(playnames::TabBuy);
    EXPECT_TRUE(w.fake.asked("updatePageHint " + std::to_string(playnames::TabBuy) + " none"));
    w.fake.requests.clear();
    lots.showLotPage(playnames::TabStatus);
    EXPECT_TRUE(w.fake.requests.empty());
}
