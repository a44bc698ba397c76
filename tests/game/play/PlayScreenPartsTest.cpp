// The play screen's panels over a running level: the press dispatch and the building actions,
// the action-button panels and recharge fills, the HUD counters and rating, the offer and build
// lists, the choice of the selected lot's page and the build menus.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/play/GBuildingTypeTables.h"
#include "tests/game/play/PlayWorld.h"

using namespace oskel;
using namespace brasquel;
using namespace brasquel::test;

namespace {

// The lots of most tests: an owned camping, an owned empty place, a camping for sale to the
// player, a mall with one feature, a statue with two, a truck station and a ruin.
std::string someLots() {
    // Tests fetch these lots by their first argument through lotNamed and focus. The boolean
    // matches the ownership in the comment above: only Foreign is false, so it is the one lot the
    // player can buy.
    return LotWorld::lot("Camp", "Camping1", 100, 100, true) +
           LotWorld::lot("Place", "BuildingPlace", 300, 100, true) +
           LotWorld::lot("Foreign", "Camping1", 500, 100, false) +
           LotWorld::lot("Mall", "CityMall", 100, 300, true) +
           LotWorld::lot("Statue", "Statue", 300, 300, true) +
           LotWorld::lot("Truck", "TruckStation", 500, 300, true) +
           LotWorld::lot("Ruin", "Ruin", 700, 300, true);
}

// Returns null when the button has no template instance, when the card has too few children, or
// when the child is not a sprite. Callers can therefore ASSERT on it to check a template loaded.
// Index 0 is read as the card's face and index 1 as its recharge fill.
SpriteNode* cardPart(ButtonNode* button, u32 index) {
    ControlNode* card = button->getTemplateInstance();
    BaseNode* part = card && card->getChildCount() > index ? card->getChildren()[index] : nullptr;
    return part && part->isKindOf(NodeTypeSprite) ? static_cast<SpriteNode*>(part) : nullptr;
}

}  // namespace

// ---- Dispatch ----

TEST(PlayScreenParts, EachBuildingButtonActsOnTheFocusedLotWithItsConsumedFlag) {
    // The before hook puts the lot in the state the button needs, done checks the result after the
    // press, and consumed is what press must return.
    struct Case {
        const char* button;
        const char* lot;
        std::function<void(GBuildingNode*)> before;
        std::function<bool(PanelsWorld&, GBuildingNode*)> done;
        bool consumed;
    };
    const auto none = [](GBuildingNode*) {};
    const Case cases[] = {
        {"DestroyButton", "Camp", none,
         [](PanelsWorld& w, GBuildingNode* l) {
             // Destroy must start a demolition and leave the workers info panel hidden.
             return l->getProcessKind() == BuildingProcessDemolition &&
                    !w.play->m_workersInfoNode->isVisible();
         },
         true},
        {"UpgradeButton", "Camp", none,
         [](PanelsWorld& w, GBuildingNode* l) {
             // An upgrade starts a construction process, not a separate upgrade kind, and hides
             // the materials and workers tooltip.
             return l->getProcessKind() == BuildingProcessConstruction &&
                    !w.play->m_materialsWorkersTooltipNode->isVisible();
         },
         true},
        {"RepairButton", "Camp", [](GBuildingNode* l) { l->setProblemState(BuildingProblemBroken); },
         [](PanelsWorld&, GBuildingNode* l) {
             // Repair is tried on a lot first marked broken, and must start maintenance.
             return l->getProcessKind() == BuildingProcessMaintenance;
         },
         true},
        {"SellButton", "Camp", none,
         [](PanelsWorld&, GBuildingNode* l) { return l->isForSale(); }, true},
        {"BuyButton", "Foreign", [](GBuildingNode* l) { l->setForSale(true); },
         [](PanelsWorld& w, GBuildingNode* l) {
             // The foreign lot is put up for sale first; afterwards it must belong to the player
             // with the money info panel hidden.
             return l->isOwnedByThePlayer() && !w.play->m_moneyInfoNode->isVisible();
         },
         true},
        {"AcceptSellOfferButton", "Camp",
         [](GBuildingNode* l) {
             // Accepting needs both the sale flag and a shown offer. Its press returns false
             // (consumed is false) even though the lot leaves the player.
             l->setForSale(true);
             l->showBuyOffer(true);
         },
         [](PanelsWorld&, GBuildingNode* l) { return !l->isOwnedByThePlayer(); }, false},
        {"ActiveFeature1Button", "Mall", none,
         [](PanelsWorld&, GBuildingNode* l) {
             // ActiveFeature1Button acts on feature index 0.
             return l->getFeatureState(0) == GBuildingFeatureState::Active;
         },
         true},
    };
    // Each case starts a fresh world, so one button's effect cannot leak into the next. The state
    // is set before the lot is focused.
    for (const Case& c : cases) {
        PanelsWorld w;
        w.startWith(someLots());
        GBuildingNode* lot = w.lotNamed(c.lot);
        c.before(lot);
        w.focus(c.lot);
        EXPECT_EQ(w.press(c.button), c.consumed) << c.button;
        EXPECT_TRUE(c.done(w, lot)) << c.button;
    }
}

// Both sell-offer buttons report false here, just as Accept does when it acts. Every other
// building button reports true even when it does nothing.
TEST(PlayScreenParts, BuildingButtonsDoNothingWithoutALevelOrAFocusedLot) {
    const std::pair<const char*, bool> rows[] = {
        {"DestroyButton", true},      {"UpgradeButton", true},
        {"AbortButton", true},        {"RepairButton", true},
        {"CleanButton", true},        {"SellButton", true},
        {"BuyButton", true},          {"AcceptSellOfferButton", false},
        {"DeclineSellOfferButton", false}, {"CustomServeButton", true},
        {"ActiveFeature1Button", true}, {"ActiveFeature2Button", true},
        {"ActiveFeature3Button", true},
    };
    PanelsWorld w;
    w.startWith(someLots());
    // A ruin is present but nothing is focused, so even CustomServe must start nothing.
    w.lotNamed("Ruin")->setProblemState(BuildingProblemRuin);
    const f32 money = w.level->Money;
    // The first pass keeps the level but has no focused lot. The second clears m_levelScene with
    // an empty ref pointer. w.level still holds the level, so the checks below can read it.
    for (bool withLevel : {true, false}) {
        w.play->m_levelScene = withLevel ? w.level : CRefPtr<GGameLevelScene>();
        for (const auto& [button, consumed] : rows)
            EXPECT_EQ(w.press(button), consumed) << button << " level " << withLevel;
    }
    // No press may spend money, put Camp on sale or start any process. The tooltips stay visible
    // because only an action hides them.
    EXPECT_EQ(w.level->Money, money);
    EXPECT_FALSE(w.lotNamed("Camp")->isForSale());
    for (const CRefPtr<GBuildingNode>& lot : w.level->getBuildings())
        EXPECT_EQ(lot->getProcessKind(), BuildingProcessNone) << lot->getNodeName().c_str();
    EXPECT_TRUE(w.play->m_materialsWorkersTooltipNode->isVisible());
    EXPECT_TRUE(w.play->m_moneyInfoNode->isVisible());
    // A name no handler knows is not consumed.
    EXPECT_FALSE(w.press("SomeOtherButton"));
}

TEST(PlayScreenParts, AbortStopsConstructionDemolitionAndMaintenanceOnly) {
    PanelsWorld w;
    w.startWith(someLots());
    GBuildingNode* camp = w.focus("Camp");
    // The upgrade must succeed so a construction is running for Abort to stop.
    ASSERT_TRUE(w.level->upgradeBuilding(camp));
    // A preview is planted so the test can see Abort clear it. The Hotels tab is selected so the
    // switch back to the building page is observable.
    w.play->m_previewedPlace = camp;
    w.tabs->selectTab(playnames::TabHotels, true);
    EXPECT_TRUE(w.press("AbortButton"));
    EXPECT_EQ(camp->getProcessKind(), BuildingProcessNone);
    EXPECT_EQ(w.play->m_previewedPlace, nullptr);
    // The lot is selected again: its page comes back.
    EXPECT_EQ(w.tabs->getActiveTabIndex(), playnames::TabBuilding);

    // Timed services and features survive Abort, yet the press is still consumed. Each is reset
    // before the next kind is tried.
    for (s32 kind : {BuildingProcessTimedService, BuildingProcessFeature}) {
        camp->setProcess(kind, nullptr);
        EXPECT_TRUE(w.press("AbortButton"));
        EXPECT_EQ(camp->getProcessKind(), kind);
        camp->setProcess(BuildingProcessNone, nullptr);
    }
}

// Statue and Ruin are both in BuildingProblemRuin, but only Ruin gets maintenance and hides the
// tooltip. For Statue the press is consumed, no process starts and the tooltip stays shown.
TEST(PlayScreenParts, CustomServeRestoresARuinOfType3ButServesAType2InState3) {
    PanelsWorld w;
    w.startWith(someLots());
    for (const char* name : {"Ruin", "Statue"})
        w.lotNamed(name)->setProblemState(BuildingProblemRuin);
    w.focus("Statue");
    EXPECT_TRUE(w.press("CustomServeButton"));
    EXPECT_EQ(w.lotNamed("Statue")->getProcessKind(), BuildingProcessNone);
    EXPECT_TRUE(w.play->m_materialsWorkersTooltipNode->isVisible());

    w.focus("Ruin");
    EXPECT_TRUE(w.press("CustomServeButton"));
    EXPECT_EQ(w.lotNamed("Ruin")->getProcessKind(), BuildingProcessMaintenance);
    EXPECT_FALSE(w.play->m_materialsWorkersTooltipNode->isVisible());
}

// ---- Panels ----

TEST(PlayScreenParts, TheRechargeFillSplitsTheCard) {
    PanelsWorld w;
    w.startWith(someLots());
    // Card takes a feature-button template, whose instance must hold at least the face and the
    // fill sprites.
    ButtonNode* button = w.button(w.play->m_tabs[5], "Card");
    button->setTemplateByName("Game_MallFeature1Button");
    ASSERT_NE(cardPart(button, 1), nullptr);
    struct Case {
        f32 fraction;
        f32 faceHeight;
        bool fillShown;
        f32 fillY, fillHeight;
    };
    // In every case the face and fill heights add up to 101, and the fill starts where the face
    // ends. For example 0.5 gives a face of 50 and a fill at 50 of height 51, and 1.0 gives 5 and
    // 96. A negative fraction hides the fill and leaves the face at the full 101.
    for (const Case& c : {Case{-1.0f, 101, false, 0, 0}, Case{0.0f, 96, true, 96, 5},
                          Case{0.5f, 50, true, 50, 51}, Case{1.0f, 5, true, 5, 96}}) {
        GPlayLotPanels::setRechargeOverlay(button, c.fraction);
        SpriteNode* face = cardPart(button, 0);
        SpriteNode* fill = cardPart(button, 1);
        // The width stays 119 and the face keeps StretchCrop whatever the fraction.
        EXPECT_EQ(face->getBounds().X, 119.0f) << c.fraction;
        EXPECT_EQ(face->getBounds().Y, c.faceHeight) << c.fraction;
        EXPECT_EQ(face->getImageStretchY(), SpriteNode::StretchCrop) << c.fraction;
        EXPECT_EQ(fill->isVisible(), c.fillShown) << c.fraction;
        if (!c.fillShown) continue;
        EXPECT_EQ(fill->getPosition().Y, c.fillY) << c.fraction;
        EXPECT_EQ(fill->getBounds().Y, c.fillHeight) << c.fraction;
        // The fill's pivot Y follows its position Y.
        EXPECT_EQ(fill->getImagePivotPoint().Y, c.fillY) << c.fraction;
    }
    // A card of fewer than two sprites is left alone.
    ButtonNode* plain = w.button(w.play->m_tabs[5], "Plain");
    GPlayLotPanels::setRechargeOverlay(plain, 0.5f);
    GPlayLotPanels::setRechargeOverlay(nullptr, 0.5f);
    EXPECT_EQ(plain->getTemplateInstance() ? plain->getTemplateInstance()->getChildCount() : 0u,
              0u);
}

TEST(PlayScreenParts, FeatureButtonsFollowTheFeatureCount) {
    PanelsWorld w;
    // The second map grants Statue its feature 2; without it the second button shows the lock, as
    // the next test checks.
    w.allow({}, {{"Statue", 2}});
    w.startWith(someLots());
    BaseNode* joy = w.play->m_tabs[5]->findChildByName("JoyButtonsNode", 1);
    auto* first = asButtonNode(joy->findChildByName("ActiveFeature1Button", 1));
    auto* second = asButtonNode(joy->findChildByName("ActiveFeature2Button", 1));

    // The Mall has one feature, so only the first button shows, at x 625, and the joy panel's
    // SellButton is hidden.
    w.play->lotPanels().refreshFeatureButtons(w.lotNamed("Mall"), joy);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(first->getPosition(), vector3df(625, 10, 0));
    EXPECT_EQ(first->getTemplateName(), CNameId("Game_MallFeature1Button").getId());
    EXPECT_TRUE(first->isEnabled());
    EXPECT_FALSE(joy->findChildByName("SellButton", 1)->isVisible());

    GBuildingNode* statue = w.lotNamed("Statue");
    // With two features the buttons sit at 564 and 685, 121 apart around about the old 625 middle.
    // The second takes the statue's feature-2 template.
    w.play->lotPanels().refreshFeatureButtons(statue, joy);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(first->getPosition(), vector3df(564, 10, 0));
    EXPECT_EQ(second->getPosition(), vector3df(685, 10, 0));
    EXPECT_EQ(second->getTemplateName(), CNameId("Game_StatueFeature2Button").getId());
    EXPECT_TRUE(first->isEnabled());
    EXPECT_TRUE(second->isEnabled());

    // While feature 1 runs, neither can be pressed; the running one shows its fill.
    statue->startFeature(0);
    w.play->lotPanels().refreshFeatureButtons(statue, joy);
    EXPECT_FALSE(first->isEnabled());
    EXPECT_FALSE(second->isEnabled());
    EXPECT_TRUE(cardPart(first, 1)->isVisible());
    EXPECT_FALSE(cardPart(second, 1)->isVisible());
}

TEST(PlayScreenParts, ALockedSecondFeatureShowsTheLockUntilItIsUnlocked) {
    PanelsWorld w;
    w.startWith(someLots());
    BaseNode* joy = w.play->m_tabs[5]->findChildByName("JoyButtonsNode", 1);
    auto* second = asButtonNode(joy->findChildByName("ActiveFeature2Button", 1));
    auto* badge = static_cast<SpriteNode*>(second->findChildByName("AddImage", 1));
    GBuildingNode* statue = w.lotNamed("Statue");

    // Not yet allowed, the second feature shows the Game_U template, cannot be pressed, and its
    // AddImage badge carries a texture.
    w.play->lotPanels().refreshFeatureButtons(statue, joy);
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(second->isEnabled());
    EXPECT_EQ(second->getTemplateName(), CNameId("Game_U").getId());
    EXPECT_NE(badge->getAtlasTexture(), nullptr);

    // The new allowance reaches the running level through setUpgradeEffects before the refresh.
    // After it the badge texture is cleared and the real template is set.
    w.allow({}, {{"Statue", 2}});
    w.level->setUpgradeEffects(w.upgrades.get());
    w.play->lotPanels().refreshFeatureButtons(statue, joy);
    EXPECT_EQ(second->getTemplateName(), CNameId("Game_StatueFeature2Button").getId());
    EXPECT_EQ(badge->getAtlasTexture(), nullptr);
    EXPECT_TRUE(second->isEnabled());
}

// ---- HUD ----

TEST(PlayScreenParts, CountersTruncateMoneyAndRoundIncome) {
    PanelsWorld w;
    w.startWith(someLots());
    // Money 1234567.9 shows truncated as $1,234,567, while income 2499.5 rounds up to $2,500.
    // Materials 1500.7 shows as 1500, truncated and without a group separator.
    w.level->Money = 1234567.9f;
    w.level->Income = 2499.5f;
    w.level->Materials = 1500.7f;
    w.level->Workers = 3;
    w.level->WorkersTotal = 5;
    // onLevelChanged takes a null event and still reports it handled.
    EXPECT_TRUE(w.play->onLevelChanged(nullptr));
    EXPECT_EQ(PanelsWorld::textOf(w.play->m_moneyText), "$1,234,567");
    EXPECT_EQ(PanelsWorld::textOf(w.play->m_incomeText), "$2,500");
    EXPECT_EQ(PanelsWorld::textOf(w.play->m_materialsAmountTabText), "1500");
    EXPECT_EQ(PanelsWorld::textOf(w.play->m_workersAmountTabText), "3/5");
    // Tab 7 repeats money and income with a word prefix and no currency sign.
    BaseNode* status = w.play->m_tabs[7];
    EXPECT_EQ(PanelsWorld::textOf(status->findChildByName("MoneyText", 1)), "Money 1,234,567");
    EXPECT_EQ(PanelsWorld::textOf(status->findChildByName("IncomeText", 1)), "Income 2,500");
}

TEST(PlayScreenParts, CountersBeyondTheIntRangeAreHeldAtItsEnds) {
    PanelsWorld w;
    w.startWith(someLots());
    // Values outside the 32-bit int range are clamped before formatting. 1e12 shows 2,147,483,647,
    // and -1e12 shows $-2,147,483,648 with the sign after the dollar. TotalIncome feeds the
    // Possible line.
    w.level->Money = 1.0e12f;
    w.level->Income = -1.0e12f;
    w.level->TotalIncome = 3.0e15f;
    w.play->onLevelChanged(nullptr);
    EXPECT_EQ(PanelsWorld::textOf(w.play->m_moneyText), "$2,147,483,647");
    EXPECT_EQ(PanelsWorld::textOf(w.play->m_incomeText), "$-2,147,483,648");
    EXPECT_EQ(PanelsWorld::textOf(w.play->m_tabs[7]->findChildByName("PossibleIncomeText", 1)),
              "Possible 2,147,483,647");
}

TEST(PlayScreenParts, TheRatingBarShowsTheWayToTheNextLevel) {
    struct Case {
        std::vector<s32> thresholds;
        f32 rating;
        s32 fullStars;
        // thresholds replaces the configured rating table, and fullStars is how many leading stars
        // in each row must read Full.
        f32 value, maximum;  // a maximum of 0: the bar is full, whatever its maximum
    };
    const Case cases[] = {
        {{0, 50}, 120.0f, 2, 20.0f, 50.0f},
        {{0, 50}, 0.0f, 0, 0.0f, 50.0f},
        // A rating below 0 (a level that starts there) is level 0: the bar empty, no star.
        {{0, 50}, -30.0f, 0, 0.0f, 50.0f},
        // The last threshold is 0: nothing more to reach, the bar stays full.
        {{0, 50, 0}, 120.0f, 2, 0.0f, 0.0f},
        // A rating far past the table ends at once with every star full.
        {{0, 50}, 1.0e9f, 6, 0.0f, 50.0f},
    };
    for (const Case& c : cases) {
        PanelsWorld w;
        // The table is refilled before the level starts.
        w.configuration->RatingThresholds.clear();
        for (s32 t : c.thresholds) w.configuration->RatingThresholds.push_back(t);
        w.startWith(someLots());
        w.level->Rating = c.rating;
        // Guests is fixed at 1234 so every case also checks the grouped guests line.
        w.level->Guests = 1234;
        w.play->onLevelChanged(nullptr);
        // A zero maximum in the case means only that the bar is full, so value is compared to
        // whatever maximum the bar has.
        if (c.maximum > 0.0f) {
            EXPECT_EQ(w.play->m_ratingBar->getMaxValue(), c.maximum) << c.rating;
            EXPECT_EQ(w.play->m_ratingBar->getValue(), c.value) << c.rating;
        } else {
            EXPECT_EQ(w.play->m_ratingBar->getValue(), w.play->m_ratingBar->getMaxValue());
        }
        EXPECT_EQ(PanelsWorld::textOf(w.play->m_ratingText), "1,234 guests");
        // Both the HUD stars and the summary stars must agree on the same count.
        for (const auto* row : {&w.play->m_ratingStars, &w.play->m_summaryStars})
            for (size_t i = 0; i < row->size(); ++i)
                EXPECT_EQ(LotWorld::runningState((*row)[i]),
                          static_cast<s32>(i) < c.fullStars ? "Full" : "Empty")
                    << c.rating << " star " << i;
    }
}

// ---- Lists ----

TEST(PlayScreenParts, OfferListsTakeNumberedTemplatesAndFollowTheDelivery) {
    PanelsWorld w;
    // Offer 0 gives 1250.5 materials, the others 200 to 700, and each costs 200. The 5000 matches
    // the 5 s delivery named in the next test.
    for (int i = 0; i < 7; ++i)
        w.configuration->MaterialsOffers.push_back(
            makeRef<GLevelOffer>(i == 0 ? 1250.5f : 100.0f * (i + 1), 200.0f, 5000.0f));
    w.startWith(someLots());
    w.play->offerTabs().fillMaterialsList();
    ListNode* list = w.offerList(false);
    ASSERT_EQ(list->getItemsCount(), 7u);
    // Offers past the fourth reuse template 5, so seven offers map to suffixes 1, 2, 3, 4, 5, 5,
    // 5.
    const char* suffixes = "1234555";
    for (s32 i = 0; i < 7; ++i)
        EXPECT_EQ(list->getItemTemplate(i),
                  CNameId((std::string("Game_MaterialsButton") + suffixes[i]).c_str()).getId());
    EXPECT_EQ(PanelsWorld::textOf(w.play->m_materialsHintText), "Buy materials");

    // Money exactly the cost: enabled; a cent less: not.
    w.level->Money = 200.0f;
    w.play->offerTabs().refreshMaterialsTab();
    EXPECT_TRUE(list->isItemEnabled(0));
    // The list shows the amount 1250.5 truncated to 1,250, and the cost as $200.
    EXPECT_EQ(toUtf8(list->getItemText(0, 0).c_str()), "1,250");
    EXPECT_EQ(toUtf8(list->getItemText(0, 1).c_str()), "$200");
    w.level->Money = 199.99f;
    w.play->offerTabs().refreshMaterialsTab();
    EXPECT_FALSE(list->isItemEnabled(0));

    // The order on its way: every offer disabled, the progress shown rounded.
    w.level->Money = 1000.0f;
    // Ordering with 1000 pays the 200 at once, leaving 800.
    EXPECT_TRUE(w.pressItem(list, 0));
    EXPECT_EQ(w.level->Money, 800.0f);
    w.play->offerTabs().refreshMaterialsTab();
    EXPECT_TRUE(w.play->m_materialsProgressNode->isVisible());
    // The progress line rounds the same 1250.5 up to 1,251, unlike the list's 1,250.
    EXPECT_EQ(PanelsWorld::textOf(w.play->m_materialsProgressNode->findChildByName("Text", 1)),
              "1,251 materials coming");
    for (s32 i = 0; i < 7; ++i) EXPECT_FALSE(list->isItemEnabled(i)) << i;
    const std::string hint = PanelsWorld::textOf(w.play->m_materialsHintText);
    // While a delivery runs, hovering an offer is still handled but leaves the hint line
    // unchanged.
    EXPECT_TRUE(w.hoverItem(list, 1));
    EXPECT_EQ(PanelsWorld::textOf(w.play->m_materialsHintText), hint);

    // A second press while it comes keeps the paid order.
    EXPECT_TRUE(w.pressItem(list, 3));
    EXPECT_EQ(w.level->Money, 800.0f);
    EXPECT_EQ(w.level->MaterialsOrdered, 1250.5f);
}

// An offer's hint under a resting pointer follows the money at each refresh, and an order that
// arrives gives the line back: to the offer the pointer rests on, or, once it has left the list,
// to the tab's own line (it said the order was on its way).
TEST(PlayScreenParts, AnOffersHintFollowsTheMoneyAndTheOrder) {
    PanelsWorld w;
    w.configuration->MaterialsOffers.push_back(makeRef<GLevelOffer>(100.0f, 200.0f, 5000.0f));
    // Goals the level never meets: a level that is won stands still, and its orders never come.
    w.objectives(kGoalsNeverMet);
    w.startWith(someLots());
    w.play->offerTabs().fillMaterialsList();
    ListNode* list = w.offerList(false);
    const auto hint = [&] { return PanelsWorld::textOf(w.play->m_materialsHintText); };
    // 199 is one short of the 200 cost, so the hovered offer reads as too dear. At exactly 200 it
    // reads as buyable.
    w.level->Money = 199.0f;
    w.play->offerTabs().refreshMaterialsTab();
    list->setHovered(true);
    w.deliver();
    EXPECT_TRUE(w.hoverItem(list, 0));
    EXPECT_EQ(hint(), "100: too dear");
    w.level->Money = 200.0f;
    w.play->offerTabs().refreshMaterialsTab();
    EXPECT_EQ(hint(), "100 for 200");

    // The offer ordered: the line says it is on its way until it arrives (a 5 s delivery).
    const auto orderArrives = [&] {
        EXPECT_TRUE(w.pressItem(list, 0));
        w.play->offerTabs().refreshMaterialsTab();
        // The in-progress hint is expected as its raw %-wrapped key, not as replaced text.
        EXPECT_EQ(hint(), "%InProgress_MaterialsHint%");
        // 260 steps carry the level past the delivery time, which the next check confirms.
        w.steps(260);
        EXPECT_FALSE(w.level->isMaterialsDeliveryInProgress());
        w.play->offerTabs().refreshMaterialsTab();
    };
    // Arrived: the offer under the pointer, which the money no longer covers.
    orderArrives();
    // Paying 200 out of 200 left 0 money, so the offer still under the pointer is too dear again.
    EXPECT_EQ(hint(), "100: too dear");

    // The pointer gone: the money changes nothing; a second order's arrival gives the tab's line.
    list->setHovered(false);
    w.deliver();
    // With the pointer off the list the tab's own line returns. Later money changes and a second
    // arrival, paid from 1000, keep it.
    EXPECT_EQ(hint(), "Buy materials");
    w.level->Money = 1000.0f;
    w.play->offerTabs().refreshMaterialsTab();
    EXPECT_EQ(hint(), "Buy materials");
    orderArrives();
    EXPECT_EQ(hint(), "Buy materials");
}

TEST(PlayScreenParts, TheWorkersProgressNamesOneWorkerOrMany) {
    // A count of 1 takes the singular word, and 2 the plural.
    for (const auto& [count, text] :
         {std::pair<f32, const char*>{1.0f, "1 worker coming"}, {2.0f, "2 workers coming"}}) {
        PanelsWorld w;
        w.configuration->WorkersOffers.push_back(makeRef<GLevelOffer>(count, 100.0f, 5000.0f));
        w.startWith(someLots());
        w.play->offerTabs().fillWorkersList();
        // offerList(true) selects the workers list and false the materials list.
        ListNode* list = w.offerList(true);
        ASSERT_EQ(list->getItemsCount(), 1u);
        EXPECT_EQ(list->getItemTemplate(0), CNameId("Game_WorkersButton1").getId());
        EXPECT_TRUE(w.pressItem(list, 0));
        w.play->offerTabs().refreshWorkersTab();
        EXPECT_EQ(PanelsWorld::textOf(w.play->m_workersProgressNode->findChildByName("Text", 1)),
                  text);
    }
}

TEST(PlayScreenParts, BuildListsLockTypesTheUpgradesDoNotAllowAndBuildOnThePlace) {
    PanelsWorld w;
    w.allow({"Camping1"});
    w.startWith(someLots());
    w.play->buildMenus().fillHotelsBuildList();
    ListNode* hotels = w.play->m_hotelsBuildList;
    // The list always holds all six hotel table entries, allowed or not.
    ASSERT_EQ(hotels->getItemsCount(), 6u);
    EXPECT_EQ(hotels->getItemTemplate(0), CNameId("Game_CampingButton").getId());
    EXPECT_TRUE(hotels->isItemEnabled(0));
    EXPECT_NE(hotels->getItemData(0), nullptr);
    // Hostel1 is in the catalogue but not allowed: its lock picture, no type.
    EXPECT_FALSE(hotels->isItemEnabled(1));
    EXPECT_EQ(hotels->getItemData(1), nullptr);
    EXPECT_EQ(hotels->getItemTemplate(1), -1);
    EXPECT_NE(hotels->getItemImage(1, 0), nullptr);

    // Hovering previews the type on the focused place; a locked entry clears it.
    GBuildingNode* place = w.focus("Place");
    // The preview needs a focused place. Hovering the allowed entry records that place and the
    // Camping1 type.
    EXPECT_TRUE(w.hoverItem(hotels, 0));
    EXPECT_EQ(w.play->m_previewedPlace, place);
    EXPECT_EQ(w.play->m_previewedType, w.type("Camping1"));
    // Hovering a locked entry drops the preview and hides the income and guests info.
    EXPECT_TRUE(w.hoverItem(hotels, 1));
    EXPECT_EQ(w.play->m_previewedPlace, nullptr);
    EXPECT_FALSE(w.play->m_incomeGuestsInfoNode->isVisible());

    // A build on the focused place opens the building page.
    w.tabs->selectTab(playnames::TabHotels, true);
    EXPECT_TRUE(w.pressItem(hotels, 0));
    EXPECT_EQ(place->getProcessKind(), BuildingProcessConstruction);
    EXPECT_EQ(w.tabs->getActiveTabIndex(), playnames::TabBuilding);
    EXPECT_FALSE(w.play->m_materialsWorkersTooltipNode->isVisible());
    // The construction hides the materials and workers tooltip and shows the building progress.
    EXPECT_TRUE(w.play->m_buildingProgressNode->isVisible());
}

TEST(PlayScreenParts, AType1BuildingStandsOncePerLevel) {
    PanelsWorld w;
    w.allow({"Cafe", "CityMall"});
    w.startWith(someLots());  // an owned CityMall stands
    w.play->buildMenus().fillJoysBuildList();
    w.play->buildMenus().refreshBuildList(playnames::BuildListJoys);
    ListNode* joys = w.play->m_joysBuildList;
    EXPECT_TRUE(joys->isItemEnabled(0));   // Cafe
    // CityMall is allowed but one already stands, so its entry is disabled yet keeps its type
    // data, unlike a locked entry.
    EXPECT_FALSE(joys->isItemEnabled(1));  // CityMall
    EXPECT_NE(joys->getItemData(1), nullptr);
    // With no materials even the allowed Cafe entry is disabled.
    w.level->Materials = 0.0f;
    w.play->buildMenus().refreshBuildList(playnames::BuildListJoys);
    EXPECT_FALSE(joys->isItemEnabled(0));
    // Another kind changes nothing.
    w.level->Materials = 100.0f;
    // Kind 3 has no table (buildingTypesOfKind returns null for it), so refreshing it leaves the
    // joys list as it was, even with materials back.
    w.play->buildMenus().refreshBuildList(3);
    EXPECT_FALSE(joys->isItemEnabled(0));
}

// ---- Pages and menus ----

TEST(PlayScreenParts, TheSelectedLotChoosesItsPage) {
    struct Case {
        const char* name;
        // A null lot sends an event with no building.
        const char* lot;  // none: no lot
        std::function<void(GBuildingNode*)> state;
        s32 page;
    };
    const auto none = [](GBuildingNode*) {};
    const Case cases[] = {
        {"no lot", nullptr, none, playnames::TabStatus},
        {"not owned", "Foreign", none, playnames::TabBuy},
        {"offer", "Camp",
         [](GBuildingNode* l) {
             l->setForSale(true);
             l->showBuyOffer(true);
         },
         playnames::TabBuyRequest},
        {"for sale, no offer", "Camp", [](GBuildingNode* l) { l->setForSale(true); },
         playnames::TabBuilding},
        {"empty place", "Place", none, playnames::TabBuildingPlace},
        {"empty place for sale", "Place", [](GBuildingNode* l) { l->setForSale(true); },
         playnames::TabBuildingPlace},
        {"place being built", "Place",
         [](GBuildingNode* l) { l->setProcess(BuildingProcessConstruction, nullptr); },
         playnames::TabBuilding},
        {"building", "Camp", none, playnames::TabBuilding},
    };
    for (const Case& c : cases) {
        PanelsWorld w;
        w.startWith(someLots());
        GBuildingNode* lot = c.lot ? w.focus(c.lot) : nullptr;
        if (lot) c.state(lot);
        // Each case starts on Hotels, so a page change or its absence shows.
        w.tabs->selectTab(playnames::TabHotels, true);
        auto event = makeEvent<GEventBuildingSelected>(lot, nullptr);
        EXPECT_TRUE(w.play->onBuildingSelected(event.get())) << c.name;
        EXPECT_EQ(w.tabs->getActiveTabIndex(), c.page) << c.name;
        // The process is cleared for tidiness; each case already uses a fresh world.
        if (lot) lot->setProcess(BuildingProcessNone, nullptr);
    }
}

TEST(PlayScreenParts, TheBuildingPageShowsOnePanelForTheLotsState) {
    PanelsWorld w;
    w.startWith(someLots());
    BaseNode* page = w.play->m_tabs[5];
    // The names of the visible panels are concatenated, so an expected single name proves the
    // other three are hidden.
    auto shown = [&] {
        std::string panels;
        for (const char* name : {"HotelButtonsNode", "JoyButtonsNode", "CustomServiceButtonsNode",
                                 "ProgressNode"})
            if (page->findChildByName(name, 1)->isVisible()) panels += name;
        return panels;
    };
    w.focus("Camp");
    w.play->lotPanels().refreshBuildingTab();
    EXPECT_EQ(shown(), "HotelButtonsNode");
    w.focus("Mall");
    w.play->lotPanels().refreshBuildingTab();
    EXPECT_EQ(shown(), "JoyButtonsNode");
    GBuildingNode* camp = w.focus("Camp");
    // A ServiceB problem turns the hotel buttons into the custom service panel. Its serve button
    // takes the cafe order template.
    camp->setProblemState(BuildingProblemServiceB);
    w.play->lotPanels().refreshBuildingTab();
    EXPECT_EQ(shown(), "CustomServiceButtonsNode");
    auto* serve = static_cast<ControlNode*>(
        page->findChildByName("CustomServiceButtonsNode", 1)->findChildByName("CustomServeButton", 1));
    EXPECT_EQ(serve->getTemplateName(), CNameId("Game_CafeOrderButton").getId());
    camp->setProblemState(BuildingProblemNone);
    // Demolition and feature processes both show progress, but only demolition offers Abort,
    // matching what Abort stops.
    for (const auto& [kind, abortShown] :
         {std::pair<s32, bool>{BuildingProcessDemolition, true}, {BuildingProcessFeature, false}}) {
        camp->setProcess(kind, nullptr);
        w.play->lotPanels().refreshBuildingTab();
        EXPECT_EQ(shown(), "ProgressNode") << kind;
        EXPECT_EQ(w.play->m_buildingProgressNode->findChildByName("AbortButton", 1)->isVisible(),
                  abortShown);
    }
    // A timed service keeps the normal hotel buttons rather than the progress panel.
    camp->setProcess(BuildingProcessTimedService, nullptr);
    w.play->lotPanels().refreshBuildingTab();
    EXPECT_EQ(shown(), "HotelButtonsNode");
    camp->setProcess(BuildingProcessNone, nullptr);
}

TEST(PlayScreenParts, ACategoryOpensWhenItsFirstTypeIsAllowed) {
    PanelsWorld w;
    // Hostel1 is allowed but is not the hotel table's first entry (Camping1 is), so Hotels stays
    // closed. Cafe heads the joys table and opens Joys.
    w.allow({"Hostel1", "Cafe"});
    w.startWith(someLots());
    w.play->buildMenus().refreshCategoryButtons();
    BaseNode* page = w.play->m_tabs[9];
    auto enabled = [&](const char* name) {
        return static_cast<ControlNode*>(page->findChildByName(name, 1))->isEnabled();
    };
    EXPECT_FALSE(enabled("HotelsButton"));
    EXPECT_TRUE(enabled("JoysButton"));
    EXPECT_FALSE(enabled("FactoriesButton"));
    EXPECT_TRUE(w.press("JoysButton"));
    EXPECT_EQ(w.tabs->getActiveTabIndex(), playnames::TabJoys);
    // BackToBuildButton returns to the empty place's page, not to the page the category was opened
    // from.
    EXPECT_TRUE(w.press("BackToBuildButton"));
    EXPECT_EQ(w.tabs->getActiveTabIndex(), playnames::TabBuildingPlace);
}

TEST(PlayScreenParts, TheTablesHoldTheMenusTypesInOrder) {
    // The sizes match the hotel and joys lists of six entries and the factories list of three.
    ASSERT_EQ(hotelBuildingTypes().size(), 6u);
    ASSERT_EQ(joyBuildingTypes().size(), 6u);
    ASSERT_EQ(factoryBuildingTypes().size(), 3u);
    // Entry 4 of the hotel table pairs its type name with its own lock image path.
    EXPECT_EQ(hotelBuildingTypes()[4].name, CNameId("HotelN51"));
    EXPECT_EQ(hotelBuildingTypes()[4].lockImage,
              stringc("scenes/images/GameMenu/Buttons/HotelN5ButtonLock.png"));
    EXPECT_EQ(joyBuildingTypes()[5].name, CNameId("Memorial"));
    EXPECT_EQ(factoryBuildingTypes()[2].name, CNameId("PRAgency"));
    // buildingTypesOfKind returns the shared tables themselves, compared by address, and null for
    // kind 3.
    EXPECT_EQ(buildingTypesOfKind(playnames::BuildListFactories), &factoryBuildingTypes());
    EXPECT_EQ(buildingTypesOfKind(playnames::BuildListJoys), &joyBuildingTypes());
    EXPECT_EQ(buildingTypesOfKind(3), nullptr);
}
