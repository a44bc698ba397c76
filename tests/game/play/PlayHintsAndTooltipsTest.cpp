// The hint lines of the play screen's pages as tables (page, control, state -> hint), the
// tooltips of hovered buttons, the feature pop-up and description, and the hints that must hold
// still while work runs on a lot.

#include <gtest/gtest.h>

#include <string>

#include "game/level/GBuildingProcess.h"
#include "game/play/GPlayOffers.h"
#include "tests/game/play/PlayWorld.h"

namespace brasquel::test {
namespace {

// A control of that name, enabled or not, with a template when one is named.
CRefPtr<ControlNode> control(InfoWorld& w, const char* name, bool enabled = true,
                             const char* templateName = nullptr) {
    CRefPtr<ControlNode> made = makeRef<ControlNode>(w.context(""));
    made->setNameId(id(name));
    made->setEnabled(enabled);
    if (templateName) made->setTemplateName(id(templateName));
    return made;
}

std::string hintOf(const InfoWorld& w, int page) {
    return InfoWorld::textOf(w.page(page)->findChildByName("HintText", 1));
}

TEST(BuildingPlaceHintTest, HintByHoveredControl) {
    InfoWorld w;
    w.startInfo(LotWorld::lot("P1", "BuildingPlace", 100, 100, true));
    w.focus("P1");
    struct Row {
        const char* control;
        const char* templateName;
        const char* hint;
    } rows[] = {
        {nullptr, nullptr, "%Hint_BuildingPlace%"},
        {"SellButton", "Game_UnSellButton", "%Hint_BuildingPlaceUnSellButton%"},
        {"SellButton", "Game_SellButton", "%Hint_BuildingPlaceSellButton%"},
        {"HotelsButton", nullptr, "%Hint_BuildingPlaceHotels%"},
        {"JoysButton", nullptr, "%Hint_BuildingPlaceJoys%"},
        {"FactoriesButton", nullptr, "%Hint_BuildingPlaceFactories%"},
        // Any other control leaves the text as it was.
        {"MenuButton", nullptr, "%Hint_BuildingPlaceFactories%"},
    };
    for (const Row& row : rows) {
        CRefPtr<ControlNode> hovered =
            row.control ? control(w, row.control, true, row.templateName) : nullptr;
        w.info->info().updateBuildingPlaceHint(hovered.get());
        EXPECT_EQ(hintOf(w, 10), row.hint) << (row.control ? row.control : "none");
    }
    // Hovering the page's own buttons and leaving them.
    EXPECT_TRUE(w.hover(w.page(10)->findChildByName("JoysButton", 1)));
    EXPECT_EQ(hintOf(w, 10), "%Hint_BuildingPlaceJoys%");
    EXPECT_TRUE(w.unhover(w.page(10)->findChildByName("JoysButton", 1)));
    EXPECT_EQ(hintOf(w, 10), "%Hint_BuildingPlace%");
}

// The texts of a place to buy agree with each other. A place its owner does not sell says so on
// its page's line and over its Buy button, and names no price anywhere (its price line, its name
// line, no money tooltip under the pointer), even with the money enough; a place on sale (or any,
// with the level's full bonus) names its price everywhere, and its line says what buying it
// gives: an empty place to build on, a built one as it stands.
TEST(BuyHintTest, TheTextsOfAPlaceToBuyAgree) {
    InfoWorld w;
    w.startInfo(LotWorld::lot("M", "Palace1", 100, 100, false) +
                LotWorld::lot("E", "BuildingPlace", 400, 100, false));
    struct Row {
        const char* lot;
        bool forSale;
        f32 bonus;
        f32 money;
        bool sold;
        const char* page;
        const char* button;
    } rows[] = {
        // Not for sale and no full bonus: never, even with money enough.
        {"M", false, 0.5f, 100000.0f, false, "%Hint_BuyTabNotSold%",
         "%Hint_CantBuyNotForSaleButton%"},
        {"M", true, 0.0f, 100000.0f, true, "%Hint_BuyTabBuilt%", "%Hint_BuyButton%"},
        {"M", true, 0.0f, 100.0f, true, "%Hint_BuyTabBuilt%", "%Hint_CantBuyButton%"},
        {"M", false, 1.0f, 100000.0f, true, "%Hint_BuyTabBuilt%", "%Hint_BuyButton%"},
        {"E", true, 0.0f, 100000.0f, true, "%Hint_BuyTab%", "%Hint_BuyButton%"},
        {"E", false, 0.0f, 100000.0f, false, "%Hint_BuyTabNotSold%",
         "%Hint_CantBuyNotForSaleButton%"},
    };
    auto* buy = static_cast<ControlNode*>(w.page(7)->findChildByName("BuyButton", 1));
    for (const Row& row : rows) {
        for (const char* other : {"M", "E"}) w.lotNamed(other)->setFocused(false);
        GBuildingNode* lot = w.focus(row.lot);
        lot->setForSale(row.forSale);
        w.configuration->Factors.BuyNotForSaleBuildingPriceBonus = row.bonus;
        w.level->Money = row.money;
        w.info->reselectBuilding(lot);
        const std::string where = std::string(row.lot) + " " + std::to_string(row.forSale) + " " +
                                  std::to_string(row.bonus) + " " + std::to_string(row.money);
        ASSERT_EQ(w.level->isSoldToThePlayer(lot), row.sold) << where;
        const s32 price = static_cast<s32>(std::floor(lot->getPrice(nullptr) + 0.5f));
        const std::string money = "$" + toUtf8(groupDigits(price, L',').c_str());
        EXPECT_EQ(hintOf(w, 7), row.page) << where;
        EXPECT_EQ(InfoWorld::textOf(w.page(7)->findChildByName("PriceText", 1)),
                  row.sold ? money : "%GamePlay_NotForSale%")
            << where;
        const std::string name = w.textAt("ActionsTabScene/Tab7/BuildingInfoNode/NameText");
        EXPECT_EQ(name.find('$') != std::string::npos, row.sold) << where << ": " << name;
        if (std::string(row.lot) == "M")
            EXPECT_EQ(name, row.sold ? "Palace: " + money : std::string("Palace")) << where;
        EXPECT_EQ(buy->isEnabled(), row.sold && row.money >= static_cast<f32>(price)) << where;

        EXPECT_TRUE(w.hover(buy));
        EXPECT_EQ(hintOf(w, 7), row.button) << where;
        EXPECT_EQ(w.visibleAt("MoneyInfoNode"), row.sold) << where;
        if (row.sold) {
            EXPECT_EQ(w.textAt("MoneyInfoNode/MoneyText"), "x " + money) << where;
            EXPECT_EQ(w.tintAt("MoneyInfoNode/MoneyText"), row.money < price
                                                               ? GPlayInfo::TooltipShortColor
                                                               : GPlayInfo::TooltipCoveredColor)
                << where;
        }
        EXPECT_TRUE(w.unhover(buy));
        EXPECT_EQ(hintOf(w, 7), row.page) << where;
        EXPECT_FALSE(w.visibleAt("MoneyInfoNode")) << where;
    }
}

TEST(BuyRequestHintTest, HintByHoveredControl) {
    InfoWorld w;
    w.startInfo(LotWorld::lot("H", "Palace1", 100, 100, true));
    w.focus("H");
    for (const auto& [name, hint] :
         {std::pair<const char*, const char*>{"AcceptSellOfferButton",
                                              "%Hint_BuyRequestAcceptButton%"},
          {"DeclineSellOfferButton", "%Hint_BuyRequestDeclineButton%"}}) {
        EXPECT_TRUE(w.hover(w.page(9)->findChildByName(name, 1)));
        EXPECT_EQ(hintOf(w, 9), hint);
        EXPECT_TRUE(w.unhover(w.page(9)->findChildByName(name, 1)));
        EXPECT_EQ(hintOf(w, 9), "%Hint_BuyRequestTab%");
    }
}

TEST(BuildingTabHintTest, HintByControlEnabledFlagAndProblem) {
    InfoWorld w;
    w.startInfo(LotWorld::lot("H", "Palace1", 100, 100, true));
    GBuildingNode* hotel = w.focus("H");
    struct Row {
        const char* control;
        const char* templateName;
        bool enabled;
        s32 problem;
        const char* hint;
    } rows[] = {
        {"SellButton", "Game_UnSellButton", false, BuildingProblemNone,
         "%Hint_BuildingUnSellButton%"},
        {"SellButton", "Game_SellButton", true, BuildingProblemNone, "%Hint_BuildingSellButton%"},
        {"UpgradeButton", nullptr, true, BuildingProblemNone, "%Hint_BuildingTabUpgrade%"},
        {"UpgradeButton", nullptr, false, BuildingProblemNone, "%Hint_BuildingTabCantUpgrade%"},
        {"RepairButton", nullptr, true, BuildingProblemBroken, "%Hint_BuildingTabRepare%"},
        {"RepairButton", nullptr, false, BuildingProblemBroken, "%Hint_BuildingTabCantRepare%"},
        {"RepairButton", nullptr, true, BuildingProblemNone, "%Hint_BuildingTabNoRepare%"},
        {"RepairButton", nullptr, false, BuildingProblemNone, "%Hint_BuildingTabNoRepare%"},
        {"CleanButton", nullptr, true, BuildingProblemDirty, "%Hint_BuildingTabClean%"},
        {"CleanButton", nullptr, false, BuildingProblemDirty, "%Hint_BuildingTabCantClean%"},
        {"CleanButton", nullptr, true, BuildingProblemBroken, "%Hint_BuildingTabNoClean%"},
        {"DestroyButton", nullptr, true, BuildingProblemNone, "%Hint_BuildingTabDestroy%"},
        {"DestroyButton", nullptr, false, BuildingProblemNone, "%Hint_BuildingTabCantDestroy%"},
        // A lodging's service button has no hint: the text stays.
        {"CustomServeButton", nullptr, true, BuildingProblemNone, "%Hint_BuildingTabCantDestroy%"},
    };
    for (const Row& row : rows) {
        hotel->setProblemState(row.problem);
        CRefPtr<ControlNode> hovered = control(w, row.control, row.enabled, row.templateName);
        w.info->info().updateBuildingTabHint(hovered.get());
        EXPECT_EQ(hintOf(w, 6), row.hint)
            << row.control << " " << row.enabled << " " << row.problem;
        EXPECT_EQ(w.info->info().getDescribedFeature(), -1);
    }
    hotel->setProblemState(BuildingProblemNone);
    w.info->info().updateBuildingTabHint(nullptr);
    EXPECT_EQ(hintOf(w, 6), "%Hint_BuildingTab%");
}

TEST(BuildingTabHintTest, ServiceButtonHintByKindAndRuin) {
    InfoWorld w;
    w.startInfo(LotWorld::lot("Ruin", "Ruin", 0, 0, true) +
                LotWorld::lot("Tower", "Tower", 0, 0, true) +
                LotWorld::lot("Pyramid", "Pyramid", 0, 0, true) +
                LotWorld::lot("Station", "Station", 0, 0, true) +
                LotWorld::lot("Quarters", "Quarters", 0, 0, true));
    struct Row {
        const char* lot;
        s32 problem;
        const char* enabled;
        const char* disabled;
    } rows[] = {
        {"Ruin", BuildingProblemRuin, "%Hint_BuildingTabRestoreFishingCenter%",
         "%Hint_BuildingTabCantRestoreFishingCenter%"},
        {"Tower", BuildingProblemRuin, "%Hint_BuildingTabObservationBuild%",
         "%Hint_BuildingTabObservationCantBuild%"},
        {"Pyramid", BuildingProblemRuin, "%Hint_BuildingTabPyramidClean%",
         "%Hint_BuildingTabCantPyramidClean%"},
        {"Pyramid", BuildingProblemNone, "%Hint_BuildingTabPyramidShow%",
         "%Hint_BuildingTabCantPyramidShow%"},
        {"Station", BuildingProblemRuin, "%Hint_BuildingTabStationBuild%",
         "%Hint_BuildingTabStationCantBuild%"},
        {"Quarters", BuildingProblemRuin, "%Hint_BuildingTabHQBuild%",
         "%Hint_BuildingTabHQCantBuild%"},
    };
    for (const Row& row : rows) {
        GBuildingNode* lot = w.focus(row.lot);
        lot->setProblemState(row.problem);
        for (bool enabled : {true, false}) {
            CRefPtr<ControlNode> hovered = control(w, "CustomServeButton", enabled);
            w.info->info().updateBuildingTabHint(hovered.get());
            EXPECT_EQ(hintOf(w, 6), enabled ? row.enabled : row.disabled)
                << row.lot << " " << enabled;
        }
        lot->setFocused(false);
    }
}

TEST(BuildingTabHintTest, WorkingServiceBuildingWithoutFeaturesHasNoHint) {
    InfoWorld w;
    w.startInfo(LotWorld::lot("Tower", "Tower", 0, 0, true) +
                LotWorld::lot("Pyramid", "Pyramid", 300, 0, true));
    GBuildingNode* tower = w.focus("Tower");
    tower->setProblemState(BuildingProblemNone);
    ASSERT_TRUE(tower->isWorking());
    w.info->info().updateBuildingTabHint(nullptr);
    EXPECT_EQ(hintOf(w, 6), "");
    // One with a feature keeps the page's hint.
    tower->setFocused(false);
    w.focus("Pyramid")->setProblemState(BuildingProblemNone);
    w.info->info().updateBuildingTabHint(nullptr);
    EXPECT_EQ(hintOf(w, 6), "%Hint_BuildingTab%");
}

// ---- Hovered buttons: hints and tooltips ----

BaseNode* hotelButton(const InfoWorld& w, const char* name) {
    return w.page(6)->findChildByName("HotelButtonsNode", 1)->findChildByName(name, 1);
}

TEST(ButtonHoverTest, UpgradeOnTheLastLevelShowsNoUpgradeAndNoTooltip) {
    InfoWorld w;
    w.startInfo(LotWorld::lot("H", "Palace1", 100, 100, true) +
                LotWorld::lot("V", "Palace2", 400, 100, true));
    w.focus("H");
    BaseNode* upgrade = hotelButton(w, "UpgradeButton");
    static_cast<ControlNode*>(upgrade)->setEnabled(true);
    EXPECT_TRUE(w.hover(upgrade));
    EXPECT_EQ(hintOf(w, 6), "%Hint_BuildingTabUpgrade%");
    EXPECT_TRUE(w.visibleAt("MaterialsWorkersTooltipNode"));
    EXPECT_EQ(w.textAt("MaterialsWorkersTooltipNode/NameText"), "%Hint_UpgradeBuildingTitle%");
    EXPECT_EQ(w.textAt("MaterialsWorkersTooltipNode/MaterialsText"), "x 100");
    EXPECT_EQ(w.textAt("MaterialsWorkersTooltipNode/WorkersText"), "x 5");
    // The upgrade's money too: the next level's cost, which the upgrade takes.
    EXPECT_EQ(w.textAt("MaterialsWorkersTooltipNode/MoneyText"), "$700");
    const vector3df at = w.at("MaterialsWorkersTooltipNode")->getPosition();
    EXPECT_FLOAT_EQ(at.X, upgrade->getPosition().X);
    EXPECT_FLOAT_EQ(at.Y, 632.0f);
    EXPECT_TRUE(w.unhover(upgrade));
    EXPECT_FALSE(w.visibleAt("MaterialsWorkersTooltipNode"));
    EXPECT_EQ(hintOf(w, 6), "%Hint_BuildingTab%");

    w.lotNamed("H")->setFocused(false);
    w.focus("V");
    EXPECT_TRUE(w.hover(upgrade));
    EXPECT_EQ(hintOf(w, 6), "%Hint_BuildingTabNoUpgrade%");
    EXPECT_FALSE(w.visibleAt("MaterialsWorkersTooltipNode"));
}

TEST(ButtonHoverTest, RepairCleanDestroyAndSellShowTheirCosts) {
    InfoWorld w;
    w.startInfo(LotWorld::lot("H", "Palace1", 100, 100, true));
    w.focus("H");
    EXPECT_TRUE(w.hover(hotelButton(w, "RepairButton")));
    EXPECT_EQ(w.textAt("MaterialsWorkersTooltipNode/MaterialsText"), "x 7");
    EXPECT_EQ(w.textAt("MaterialsWorkersTooltipNode/WorkersText"), "x 3");
    EXPECT_TRUE(w.unhover(hotelButton(w, "RepairButton")));
    CRefPtr<ControlNode> clean = control(w, "CleanButton");
    EXPECT_TRUE(w.hover(clean.get()));
    EXPECT_EQ(w.textAt("WorkersInfoNode/NameText"), "%Hint_CleanBuildingTitle%");
    EXPECT_EQ(w.textAt("WorkersInfoNode/WorkersText"), "x 3");
    EXPECT_TRUE(w.hover(hotelButton(w, "DestroyButton")));
    EXPECT_EQ(w.textAt("WorkersInfoNode/NameText"), "%Hint_DestroyBuildingTitle%");
    EXPECT_EQ(w.textAt("WorkersInfoNode/WorkersText"), "x 4");
    EXPECT_TRUE(w.unhover(hotelButton(w, "DestroyButton")));
    EXPECT_FALSE(w.visibleAt("WorkersInfoNode"));
    // Selling: no money check, whatever the money.
    w.level->Money = 0.0f;
    EXPECT_TRUE(w.hover(hotelButton(w, "SellButton")));
    EXPECT_EQ(w.textAt("MoneyInfoNode/NameText"), "%Hint_SaleBuildingTitle%");
    EXPECT_EQ(w.tintAt("MoneyInfoNode/MoneyText"), GPlayInfo::TooltipCoveredColor);
}

// A tooltip follows the control under the pointer, whatever order the notices of the town's layer
// and of the menu come in: the pointer gone from a lot straight onto a card, the lot's leave that
// arrives after the card's hover leaves the card's tooltip, and so does another card's late
// leave; the card's own leave, or its panel's, closes it. A lot's leave likewise closes only the
// box and the preview of its own hover, not those of a lot hovered since.
TEST(ButtonHoverTest, ATooltipFollowsTheControlUnderThePointer) {
    InfoWorld w;
    w.startInfo(LotWorld::lot("H", "Palace1", 100, 100, true) +
                LotWorld::lot("R", "Resort3", 400, 100, true));
    GBuildingNode* palace = w.focus("H");
    GBuildingNode* resort = w.lotNamed("R");
    BaseNode* upgrade = hotelButton(w, "UpgradeButton");
    BaseNode* destroy = hotelButton(w, "DestroyButton");
    BaseNode* panel = w.page(6)->findChildByName("HotelButtonsNode", 1);
    static_cast<ControlNode*>(upgrade)->setEnabled(true);
    // From the lot onto the upgrade card, the lot's leave last.
    EXPECT_FALSE(w.hover(palace));
    EXPECT_TRUE(w.visibleAt("IncomeGuestsInfoNode"));
    EXPECT_TRUE(w.hover(upgrade));
    EXPECT_FALSE(w.visibleAt("IncomeGuestsInfoNode"));
    ASSERT_TRUE(w.visibleAt("MaterialsWorkersTooltipNode"));
    EXPECT_TRUE(w.unhover(palace));
    EXPECT_TRUE(w.visibleAt("MaterialsWorkersTooltipNode"));
    // On to the demolish card, the upgrade card's leave last: the one tooltip is the new card's.
    EXPECT_TRUE(w.hover(destroy));
    EXPECT_TRUE(w.visibleAt("WorkersInfoNode"));
    EXPECT_FALSE(w.visibleAt("MaterialsWorkersTooltipNode"));
    EXPECT_TRUE(w.unhover(upgrade));
    EXPECT_TRUE(w.visibleAt("WorkersInfoNode"));
    // The panel left: its card's tooltip goes.
    w.unhover(panel);
    EXPECT_FALSE(w.visibleAt("WorkersInfoNode"));
    // The card's own leave.
    EXPECT_TRUE(w.hover(upgrade));
    EXPECT_TRUE(w.visibleAt("MaterialsWorkersTooltipNode"));
    EXPECT_TRUE(w.unhover(upgrade));
    EXPECT_FALSE(w.visibleAt("MaterialsWorkersTooltipNode"));
    // From lot to lot, the first lot's leave last: the second lot's box and preview stay until
    // its own leave.
    EXPECT_FALSE(w.hover(palace));
    EXPECT_FALSE(w.hover(resort));
    EXPECT_TRUE(w.unhover(palace));
    EXPECT_TRUE(w.visibleAt("IncomeGuestsInfoNode"));
    EXPECT_EQ(w.textAt("IncomeGuestsInfoNode/NameText"), "Resort");
    EXPECT_EQ(w.info->m_previewedPlace, resort);
    EXPECT_TRUE(w.unhover(resort));
    EXPECT_FALSE(w.visibleAt("IncomeGuestsInfoNode"));
    EXPECT_EQ(w.info->m_previewedPlace, nullptr);
}

// The pointer gone from an empty place straight onto an entry of the build list: the place's
// leave, arriving after the entry's hover, leaves the entry's cost tooltip and its preview on the
// place; leaving the list closes both.
TEST(ButtonHoverTest, ABuildEntrysTooltipAndPreviewOutlastTheLeaveOfTheLotBefore) {
    InfoWorld w;
    ListNode* list = w.startOnHotelsList({"Camping1", "Hostel1"});
    ASSERT_NE(list, nullptr);
    GBuildingNode* place = w.lotNamed("P1");
    EXPECT_FALSE(w.hover(place));
    EXPECT_TRUE(w.info->onListItemHovered(makeEvent<CEventNodeListItemHovered>(list, 0).get()));
    ASSERT_TRUE(w.visibleAt("MaterialsWorkersTooltipNode"));
    ASSERT_EQ(w.info->m_previewedType, w.type("Camping1"));
    EXPECT_TRUE(w.unhover(place));
    EXPECT_TRUE(w.visibleAt("MaterialsWorkersTooltipNode"));
    EXPECT_EQ(w.info->m_previewedPlace, place);
    EXPECT_EQ(w.info->m_previewedType, w.type("Camping1"));
    EXPECT_TRUE(w.unhover(list));
    EXPECT_FALSE(w.visibleAt("MaterialsWorkersTooltipNode"));
    EXPECT_EQ(w.info->m_previewedPlace, nullptr);
}

// The sell button takes the "Keep" look under the pointer: the sale's tooltip goes with the look
// it stood for, and the next move over the button shows what the new look does.
TEST(ButtonHoverTest, ATooltipGoesWithTheLookItWasShownFor) {
    InfoWorld w;
    w.startInfo(LotWorld::lot("H", "Palace1", 100, 100, true));
    w.focus("H");
    auto* sell = static_cast<ControlNode*>(hotelButton(w, "SellButton"));
    sell->setTemplateName(id("Game_SellButton"));
    sell->setEnabled(true);
    sell->setHovered(true);
    w.deliver();
    EXPECT_TRUE(w.visibleAt("MoneyInfoNode"));
    EXPECT_EQ(w.textAt("MoneyInfoNode/NameText"), "%Hint_SaleBuildingTitle%");
    EXPECT_TRUE(w.info->onNodePressed(makeEvent<CEventNodePressed>(sell).get()));
    w.info->lotPanels().refreshBuildingTab();
    w.deliver();
    EXPECT_EQ(sell->getTemplateName(), id("Game_UnSellButton"));
    EXPECT_FALSE(w.visibleAt("MoneyInfoNode"));
    EXPECT_FALSE(sell->isHovered());
    sell->setHovered(true);
    w.deliver();
    EXPECT_EQ(hintOf(w, 6), "%Hint_BuildingUnSellButton%");
}

// A panel that gives way under the pointer (work started on the lot: the progress takes the
// page) takes the tooltip of its hovered button with it.
TEST(ButtonHoverTest, APanelTakenAwayUnderThePointerTakesItsTooltip) {
    InfoWorld w;
    w.startInfo(LotWorld::lot("H", "Palace1", 100, 100, true));
    w.focus("H");
    auto* repair = static_cast<ControlNode*>(hotelButton(w, "RepairButton"));
    repair->setEnabled(true);
    repair->setHovered(true);
    w.deliver();
    ASSERT_TRUE(w.visibleAt("MaterialsWorkersTooltipNode"));
    // A refresh that keeps the panel keeps the tooltip.
    w.info->lotPanels().refreshBuildingTab();
    w.deliver();
    EXPECT_TRUE(repair->isHovered());
    EXPECT_TRUE(w.visibleAt("MaterialsWorkersTooltipNode"));
    w.lotNamed("H")->setProcess(BuildingProcessMaintenance, nullptr);
    w.info->lotPanels().refreshBuildingTab();
    w.deliver();
    EXPECT_FALSE(repair->isHovered());
    EXPECT_FALSE(w.visibleAt("MaterialsWorkersTooltipNode"));
    w.lotNamed("H")->setProcess(BuildingProcessNone, nullptr);
}

TEST(ButtonHoverTest, ServiceButtonTooltipByKind) {
    InfoWorld w;
    w.startInfo(LotWorld::lot("Pyramid", "Pyramid", 0, 0, true) +
                LotWorld::lot("Ruin", "Ruin", 300, 0, true));
    GBuildingNode* pyramid = w.focus("Pyramid");
    pyramid->setProblemState(BuildingProblemNone);
    CRefPtr<ControlNode> serve = control(w, "CustomServeButton");
    EXPECT_TRUE(w.hover(serve.get()));
    EXPECT_TRUE(w.visibleAt("MoneyInfoNode"));
    EXPECT_EQ(w.textAt("MoneyInfoNode/NameText"), "%Hint_ActivateFeatureTitle%");
    EXPECT_EQ(w.textAt("MoneyInfoNode/MoneyText"), "x $150");
    EXPECT_TRUE(w.unhover(serve.get()));
    pyramid->setFocused(false);
    w.focus("Ruin")->setProblemState(BuildingProblemRuin);
    EXPECT_TRUE(w.hover(serve.get()));
    EXPECT_TRUE(w.visibleAt("MaterialsWorkersTooltipNode"));
    EXPECT_EQ(w.textAt("MaterialsWorkersTooltipNode/NameText"), "%Hint_BuildingTabRestore%");
}

TEST(ButtonHoverTest, ReadyFeatureShowsItsTextsAndLeavingRestoresTheDescription) {
    InfoWorld w;
    w.allow({}, {{"Fountain", 0}});
    w.startInfo(LotWorld::lot("F", "Fountain", 100, 100, true));
    GBuildingNode* fountain = w.focus("F");
    BaseNode* description = w.at("ActionsTabScene/Tab6/BuildingInfoNode/DescriptionNode/Text");
    ASSERT_NE(description, nullptr);
    CRefPtr<ControlNode> first = control(w, "ActiveFeature1Button");
    EXPECT_TRUE(w.hover(first.get()));
    EXPECT_EQ(hintOf(w, 6), "Press to splash");
    EXPECT_EQ(InfoWorld::textOf(description), "Splashes the guests.");
    EXPECT_TRUE(w.visibleAt("FeatureInfoNode"));
    EXPECT_EQ(w.textAt("FeatureInfoNode/NameText"), "Splash");
    EXPECT_EQ(w.textAt("FeatureInfoNode/MoneyText"), "");  // a feature that costs nothing
    fountain->getCurrentType()->Features[0].MoneyCost = 2500.0f;
    EXPECT_TRUE(w.hover(first.get()));
    EXPECT_EQ(w.textAt("FeatureInfoNode/MoneyText"), "$2,500");
    EXPECT_EQ(w.info->info().getDescribedFeature(), 0);
    EXPECT_TRUE(w.unhover(first.get()));
    EXPECT_EQ(hintOf(w, 6), "%Hint_BuildingTab%");
    EXPECT_EQ(InfoWorld::textOf(description), "Water!");
    EXPECT_FALSE(w.visibleAt("FeatureInfoNode"));
    EXPECT_EQ(w.info->info().getDescribedFeature(), -1);

    // The second feature is locked: unavailable, and no pop-up.
    CRefPtr<ControlNode> second = control(w, "ActiveFeature2Button");
    EXPECT_TRUE(w.hover(second.get()));
    EXPECT_EQ(hintOf(w, 6), "%Hint_BuildingTabFeatureUnavailable%");
    EXPECT_EQ(InfoWorld::textOf(description), "Lights at night.");
    EXPECT_FALSE(w.visibleAt("FeatureInfoNode"));

    // A running feature, then its recharge.
    fountain->startFeature(0);
    EXPECT_TRUE(w.hover(first.get()));
    EXPECT_EQ(hintOf(w, 6), "%Hint_BuildingTabFeatureActive%");
    fountain->advanceFeatures(1000);
    ASSERT_EQ(fountain->getFeatureState(0), GBuildingFeatureState::Recharging);
    EXPECT_TRUE(w.hover(first.get()));
    EXPECT_EQ(hintOf(w, 6), "%Hint_BuildingTabFeatureRecharging%");
}

// A disabled button, hovered, says what stands in its way: each of money, materials and workers
// the level lacks for the work (one short of each alone, and together), a lot on the market or
// with a problem, another feature running; its enabled flag is the panel's own rule. The palace's
// upgrade asks for $700, 100 materials and 5 workers; its repair and cleaning for 7 and 3.
TEST(ButtonHoverTest, ADisabledButtonNamesWhatStandsInItsWay) {
    InfoWorld w;
    w.allow({}, {{"Fountain", 1}, {"Fountain", 2}});
    w.startInfo(LotWorld::lot("H", "Palace1", 100, 100, true) +
                LotWorld::lot("F", "Fountain", 400, 100, true));
    GBuildingNode* hotel = w.focus("H");
    struct Row {
        const char* button;
        f32 money;
        f32 materials;
        s32 workers;
        bool forSale;
        s32 problem;
        bool enabled;
        const char* hint;
    } rows[] = {
        {"UpgradeButton", 700, 100, 5, false, BuildingProblemNone, true,
         "%Hint_BuildingTabUpgrade%"},
        {"UpgradeButton", 699, 100, 5, false, BuildingProblemNone, false, "Upgrade needs money"},
        {"UpgradeButton", 700, 99, 5, false, BuildingProblemNone, false,
         "Upgrade needs materials"},
        {"UpgradeButton", 700, 100, 4, false, BuildingProblemNone, false, "Upgrade needs workers"},
        {"UpgradeButton", 699, 100, 4, false, BuildingProblemNone, false,
         "Upgrade needs money and workers"},
        {"UpgradeButton", 0, 0, 0, false, BuildingProblemNone, false,
         "Upgrade needs money, materials and workers"},
        {"UpgradeButton", 700, 100, 5, true, BuildingProblemNone, false,
         "%Hint_BuildingTabCantUpgradeForSale%"},
        {"UpgradeButton", 700, 100, 5, false, BuildingProblemBroken, false,
         "%Hint_BuildingTabCantUpgradeProblem%"},
        {"RepairButton", 0, 7, 3, false, BuildingProblemBroken, true, "%Hint_BuildingTabRepare%"},
        {"RepairButton", 0, 6, 3, false, BuildingProblemBroken, false, "Repair needs materials"},
        {"RepairButton", 0, 7, 2, false, BuildingProblemBroken, false, "Repair needs workers"},
    };
    for (const Row& row : rows) {
        w.level->Money = row.money;
        w.level->Materials = row.materials;
        w.level->Workers = row.workers;
        hotel->setForSale(row.forSale);
        hotel->setProblemState(row.problem);
        const playoffers::SHotelButtons buttons = playoffers::hotelButtonsOf(*w.level, *hotel);
        const bool enabled = std::string(row.button) == "UpgradeButton" ? buttons.upgrade.enabled
                                                                          : buttons.repair.enabled;
        ASSERT_EQ(enabled, row.enabled) << row.button << " " << row.hint;
        auto* button = static_cast<ControlNode*>(hotelButton(w, row.button));
        button->setEnabled(enabled);
        EXPECT_TRUE(w.hover(button));
        EXPECT_EQ(hintOf(w, 6), row.hint) << row.button;
        EXPECT_TRUE(w.unhover(button));
    }
    hotel->setForSale(false);

    // Cleaning a dirty lot asks for the repair's materials and workers.
    hotel->setProblemState(BuildingProblemDirty);
    w.level->Materials = 7;
    w.level->Workers = 0;
    CRefPtr<ControlNode> clean = control(w, "CleanButton", false);
    EXPECT_TRUE(w.hover(clean.get()));
    EXPECT_EQ(hintOf(w, 6), "Cleaning needs workers");
    hotel->setProblemState(BuildingProblemNone);

    // A ready feature: the money short of its price, then another feature of the lot running.
    hotel->setFocused(false);
    GBuildingNode* fountain = w.focus("F");
    fountain->getCurrentType()->Features[0].MoneyCost = 2500.0f;
    fountain->getCurrentType()->Features[1].MoneyCost = 0.0f;
    w.level->Money = 2499.0f;
    playoffers::SFeatureButtons features = playoffers::featureButtonsOf(*w.level, *fountain);
    ASSERT_FALSE(features.features[0].enabled);
    CRefPtr<ControlNode> first = control(w, "ActiveFeature1Button", false);
    EXPECT_TRUE(w.hover(first.get()));
    EXPECT_EQ(hintOf(w, 6), "%Hint_BuildingTabFeatureCantAfford%");
    w.level->Money = 2500.0f;
    ASSERT_TRUE(playoffers::featureButtonsOf(*w.level, *fountain).features[0].enabled);
    first->setEnabled(true);
    EXPECT_TRUE(w.hover(first.get()));
    EXPECT_EQ(hintOf(w, 6), "Press to splash");
    fountain->startFeature(0);
    ASSERT_FALSE(playoffers::featureButtonsOf(*w.level, *fountain).features[1].enabled);
    CRefPtr<ControlNode> second = control(w, "ActiveFeature2Button", false);
    EXPECT_TRUE(w.hover(second.get()));
    EXPECT_EQ(hintOf(w, 6), "%Hint_BuildingTabFeatureBusy%");
}

// The work's hint holds whatever is hovered while the work runs, and through every frame's
// refresh: the page's hint line names the work for as long as it runs (after a selection as
// after a press that started it). Once the work has ended the line says again what the page
// offers.
TEST(ButtonHoverTest, ConstructionHintSurvivesHoversAndGivesWayWhenTheWorkEnds) {
    InfoWorld w;
    w.startInfo(LotWorld::lot("P1", "BuildingPlace", 100, 100, true));
    GBuildingNode* place = w.focus("P1");
    ASSERT_TRUE(w.level->buildBuilding(place, w.type("Palace1")));
    w.info->reselectBuilding(place);
    ASSERT_EQ(hintOf(w, 6), "Workers are building");
    for (const char* name : {"UpgradeButton", "RepairButton", "DestroyButton", "SellButton",
                             "CleanButton", "CustomServeButton", "ActiveFeature1Button"}) {
        CRefPtr<ControlNode> hovered = control(w, name);
        EXPECT_TRUE(w.hover(hovered.get())) << name;
        EXPECT_EQ(hintOf(w, 6), "Workers are building") << name;
        EXPECT_TRUE(w.unhover(hovered.get())) << name;
        EXPECT_EQ(hintOf(w, 6), "Workers are building") << name;
    }
    // The frames' refreshes while the work runs.
    for (int frame = 0; frame < 3; ++frame) {
        w.info->lotPanels().refreshBuildingTab();
        EXPECT_EQ(hintOf(w, 6), "Workers are building") << frame;
    }
    EXPECT_EQ(w.textAt("ActionsTabScene/Tab6/ProgressNode/HintText"), "Workers are building");
    // The work ends (the lot of its new type, its process let go), and the level's change
    // refreshes the panels.
    place->setType(w.type("Palace1"), false);
    place->setProcess(BuildingProcessNone, nullptr);
    w.info->onLevelChanged(nullptr);
    EXPECT_EQ(hintOf(w, 6), "%Hint_BuildingTab%");
    EXPECT_FALSE(w.page(6)->findChildByName("ProgressNode", 1)->isVisible());
}

// ---- Hints under a resting pointer ----

// A hint under a resting pointer follows the state it describes at each change of the level: the
// feature button's, pressed, says the feature runs, then that it recharges, then what it does
// again. Once the pointer has left, or the page has gone with the button still taken as hovered
// (a hidden page takes no pointer moves), a change leaves the line as it is.
TEST(RestingPointerHintTest, AFeatureButtonsHintFollowsTheFeature) {
    InfoWorld w;
    w.allow({}, {{"Fountain", 0}});
    w.startInfo(LotWorld::lot("F", "Fountain", 100, 100, true));
    GBuildingNode* fountain = w.focus("F");
    w.info->reselectBuilding(fountain);
    auto* first = static_cast<ControlNode*>(
        w.page(6)->findChildByName("JoyButtonsNode", 1)->findChildByName("ActiveFeature1Button",
                                                                          1));
    ASSERT_TRUE(first->isVisible() && first->isEnabled());
    first->setHovered(true);
    w.deliver();
    EXPECT_EQ(hintOf(w, 6), "Press to splash");
    EXPECT_TRUE(w.info->onNodePressed(makeEvent<CEventNodePressed>(first).get()));
    ASSERT_EQ(fountain->getFeatureState(0), GBuildingFeatureState::Active);
    w.info->onLevelChanged(nullptr);
    EXPECT_EQ(hintOf(w, 6), "%Hint_BuildingTabFeatureActive%");
    fountain->advanceFeatures(1000);
    ASSERT_EQ(fountain->getFeatureState(0), GBuildingFeatureState::Recharging);
    w.info->onLevelChanged(nullptr);
    EXPECT_EQ(hintOf(w, 6), "%Hint_BuildingTabFeatureRecharging%");
    fountain->advanceFeatures(1000);
    ASSERT_EQ(fountain->getFeatureState(0), GBuildingFeatureState::Ready);
    w.info->onLevelChanged(nullptr);
    EXPECT_EQ(hintOf(w, 6), "Press to splash");

    // The page gone from under the pointer.
    w.page(6)->setVisible(false);
    fountain->startFeature(0);
    w.info->onLevelChanged(nullptr);
    EXPECT_EQ(hintOf(w, 6), "Press to splash");
    w.page(6)->setVisible(true);
    // The pointer gone.
    first->setHovered(false);
    w.deliver();
    EXPECT_EQ(hintOf(w, 6), "%Hint_BuildingTab%");
    fountain->advanceFeatures(1000);
    w.info->onLevelChanged(nullptr);
    EXPECT_EQ(hintOf(w, 6), "%Hint_BuildingTab%");
}

// A build entry's hint under a resting pointer follows the money: the camping ($300) one short
// names the money, and the day's pay that covers it lets the entry say it builds; the pointer off
// the list, the list's own line stays.
TEST(RestingPointerHintTest, ABuildEntrysHintFollowsTheMoney) {
    InfoWorld w;
    ListNode* list = w.startOnHotelsList({"Camping1", "Hostel1"});
    ASSERT_NE(list, nullptr);
    w.level->Money = 299.0f;
    list->setHovered(true);
    w.deliver();
    EXPECT_TRUE(w.info->onListItemHovered(makeEvent<CEventNodeListItemHovered>(list, 0).get()));
    EXPECT_EQ(hintOf(w, 1), "Building needs money");
    w.level->Money = 300.0f;
    w.info->onLevelChanged(nullptr);
    EXPECT_EQ(hintOf(w, 1).rfind("Build a ", 0), 0u) << hintOf(w, 1);
    w.level->Money = 299.0f;
    w.info->onLevelChanged(nullptr);
    EXPECT_EQ(hintOf(w, 1), "Building needs money");
    list->setHovered(false);
    w.deliver();
    EXPECT_EQ(hintOf(w, 1), "%Hint_BuildTab_Hotels%");
    w.level->Money = 300.0f;
    w.info->onLevelChanged(nullptr);
    EXPECT_EQ(hintOf(w, 1), "%Hint_BuildTab_Hotels%");
}

// ---- The build pages ----

TEST(BuildTabHintTest, HintAndLabelByKindTypeAndLot) {
    InfoWorld w;
    w.startInfo(LotWorld::lot("P1", "BuildingPlace", 100, 100, true));
    GBuildingNode* place = w.lotNamed("P1");
    // The level can build every type (what it lacks is the next test's).
    w.level->Money = 1.0e6f;
    w.level->Materials = 1000.0f;
    w.level->Workers = 100;
    BaseNode* joys = w.page(3);
    const auto label = [&](const char* name) {
        return InfoWorld::textOf(joys->findChildByName(name, 1));
    };
    struct Row {
        s32 kind;
        int page;
        bool withPlace;
        const char* type;
        const char* hint;
    } rows[] = {
        {playnames::BuildListHotels, 1, false, nullptr, "%Hint_BuildTab_Hotels%"},
        {playnames::BuildListFactories, 2, false, nullptr, "%Hint_BuildTab_Factories%"},
        {playnames::BuildListJoys, 3, false, nullptr, "%Hint_BuildTab_Joys%"},
        {playnames::BuildListHotels, 1, true, nullptr, "%Hint_BuildTabBack%"},
        {playnames::BuildListHotels, 1, true, "Palace1", "Build a Palace here"},
    };
    for (const Row& row : rows) {
        w.info->info().updateBuildTabHint(row.kind, w.page(row.page),
                                   row.type ? w.type(row.type) : nullptr,
                                   row.withPlace ? place : nullptr);
        EXPECT_EQ(hintOf(w, row.page), row.hint) << row.kind << " " << row.withPlace;
        const bool typed = row.type != nullptr;
        EXPECT_EQ(w.page(row.page)->findChildByName("BuildingInfoNode", 1)->isVisible(), typed);
        EXPECT_EQ(w.page(row.page)->findChildByName("LabelText", 1)->isVisible(), !typed);
    }
    EXPECT_EQ(label("Label"), "%Hint_BuildTabJoys%");
    EXPECT_EQ(label("LabelText"), "%Hint_BuildTabJoysTip%");
    // A joy whose serve area raises income, and one whose does not.
    w.info->info().updateBuildTabHint(playnames::BuildListJoys, joys, w.type("Garden"), place);
    EXPECT_EQ(label("Label"), "%Hint_BuildTabJoys2%");
    EXPECT_EQ(label("LabelText"), "%Hint_BuildTabJoys2Tip%");
    EXPECT_FALSE(joys->findChildByName("LabelText", 1)->isVisible());
    w.info->info().updateBuildTabHint(playnames::BuildListJoys, joys, w.type("Fountain"),
                                      place);
    EXPECT_EQ(label("Label"), "%Hint_BuildTabJoys1%");
    EXPECT_EQ(label("LabelText"), "%Hint_BuildTabJoys1Tip%");
    // The back button points the three pages back at the lot.
    w.focus("P1");
    EXPECT_TRUE(w.hover(w.page(2)->findChildByName("BackToBuildButton", 1)));
    for (int page : {1, 2, 3}) EXPECT_EQ(hintOf(w, page), "%Hint_BuildTabBack%") << page;
    EXPECT_TRUE(w.unhover(w.page(2)->findChildByName("BackToBuildButton", 1)));
    EXPECT_EQ(hintOf(w, 2), "%Hint_BuildTab_Factories%");
}

// A build entry the level cannot build says on its page's hint what stands in its way: each of
// money, materials and workers it lacks (one short of each), or a kind that stands once already
// standing. The palace asks for $700, 100 materials and 5 workers.
TEST(BuildTabHintTest, AnEntryThatCannotBeBuiltNamesWhatStandsInItsWay) {
    InfoWorld w;
    w.startInfo(LotWorld::lot("P1", "BuildingPlace", 100, 100, true) +
                LotWorld::lot("A", "Agency", 400, 100, true));
    GBuildingNode* place = w.lotNamed("P1");
    struct Row {
        f32 money;
        f32 materials;
        s32 workers;
        const char* hint;
    } rows[] = {
        {700, 100, 5, "Build a Palace here"},
        {699, 100, 5, "Building needs money"},
        {700, 99, 5, "Building needs materials"},
        {700, 100, 4, "Building needs workers"},
        {0, 0, 0, "Building needs money, materials and workers"},
    };
    for (const Row& row : rows) {
        w.level->Money = row.money;
        w.level->Materials = row.materials;
        w.level->Workers = row.workers;
        w.info->info().updateBuildTabHint(playnames::BuildListHotels, w.page(1), w.type("Palace2"),
                                          place);
        EXPECT_EQ(hintOf(w, 1), row.hint) << row.money << " " << row.materials << " "
                                          << row.workers;
        EXPECT_EQ(playoffers::isEntryEnabled(*w.level, *w.type("Palace2")),
                  std::string(row.hint) == "Build a Palace here");
    }
    // An agency stands once a level, and one stands already, whatever the money.
    w.level->Money = 1.0e6f;
    w.level->Materials = 1000.0f;
    w.level->Workers = 100;
    ASSERT_FALSE(playoffers::isEntryEnabled(*w.level, *w.type("Agency")));
    w.info->info().updateBuildTabHint(playnames::BuildListFactories, w.page(2), w.type("Agency"),
                                      place);
    EXPECT_EQ(hintOf(w, 2), "%Hint_BuildTabCantBuildOnce%");
}

TEST(BuildTabHintTest, PageWithoutItsLabelOrPanelIsLeftAlone) {
    InfoWorld w;
    w.startInfo(LotWorld::lot("P1", "BuildingPlace", 100, 100, true));
    // A page with its hint and tip line only.
    BaseNode* bare = w.base(w.page(7), "Bare");
    TextNode* hint = w.label(bare, "HintText", false, 0, 0, 300, 20);
    TextNode* tip = w.label(bare, "LabelText", false, 0, 30, 300, 20);
    hint->setText(L"unchanged");
    tip->setVisible(false);
    w.info->info().updateBuildTabHint(playnames::BuildListJoys, bare, w.type("Fountain"),
                               w.lotNamed("P1"));
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(InfoWorld::textOf(hint), "unchanged");
    // A page with none of them, and no page at all.
    BaseNode* empty = w.base(w.page(7), "Empty");
    w.info->info().updateBuildTabHint(playnames::BuildListHotels, empty, nullptr, nullptr);
    w.info->info().updateBuildTabHint(playnames::BuildListHotels, nullptr, nullptr, nullptr);
    EXPECT_EQ(InfoWorld::textOf(hint), "unchanged");
}

TEST(BuildTabHintTest, OpeningAMenuWritesItsHint) {
    InfoWorld w;
    w.allow({"Camping1"});
    w.startInfo(LotWorld::lot("P1", "BuildingPlace", 100, 100, true));
    w.focus("P1");
    CRefPtr<ControlNode> joys = control(w, "JoysButton");
    EXPECT_TRUE(w.info->onNodePressed(makeEvent<CEventNodePressed>(joys.get()).get()));
    EXPECT_EQ(hintOf(w, 3), "%Hint_BuildTab_Joys%");
    CRefPtr<ControlNode> back = control(w, "BackToBuildButton");
    w.page(10)->findChildByName("HintText", 1)->setVisible(true);
    static_cast<TextNode*>(w.page(10)->findChildByName("HintText", 1))->setText(L"old");
    EXPECT_TRUE(w.info->onNodePressed(makeEvent<CEventNodePressed>(back.get()).get()));
    EXPECT_EQ(hintOf(w, 10), "%Hint_BuildingPlace%");
}

}  // namespace
}  // namespace brasquel::test
