// What the play screen offers in a level's state, asked without the screen: for a table of lot
// states the page, the panel and the pressable buttons the questions answer are the ones the
// screen shows once the lot is selected; the build menus' entries and the resource offers follow
// the upgrades, the money and the deliveries as the screen's lists do.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "game/play/GPlayOffers.h"
#include "tests/game/play/PlayWorld.h"

using namespace oskel;
using namespace brasquel;
using namespace brasquel::test;

namespace {

using Names = std::set<std::string>;

// An owned camping, an owned place, a camping of another owner, a mall with one feature, a
// statue with two, a truck station (a kind that starts as a ruin), a garden that can be cleaned.
std::string offerLots() {
    return LotWorld::lot("Camp", "Camping1", 100, 100, true) +
           LotWorld::lot("Place", "BuildingPlace", 300, 100, true) +
           LotWorld::lot("Foreign", "Camping1", 500, 100, false) +
           LotWorld::lot("Mall", "CityMall", 100, 300, true) +
           LotWorld::lot("Statue", "Statue", 300, 300, true) +
           LotWorld::lot("Truck", "TruckStation", 500, 300, true) +
           LotWorld::lot("Garden", "Garden", 700, 500, true);
}

// The buttons of the building page's shown panel that can be pressed, by name.
Names pressableOnScreen(PanelsWorld& w) {
    // Collects from the live screen. A panel whose node is hidden is skipped, so only the panel
    // the selection shows contributes. Only direct children that are controls, visible and
    // enabled, count, by node name, so the result can be compared with pressableByQuestions.
    Names names;
    BaseNode* page = w.play->m_tabs[playnames::TabBuilding];
    for (const char* panel : {"HotelButtonsNode", "JoyButtonsNode", "CustomServiceButtonsNode"}) {
        BaseNode* node = page->findChildByName(panel, 1);
        if (!node->isVisible()) continue;
        for (BaseNode* child : node->getChildren()) {
            // The static_cast below relies on this kind check; any child that is not a control is
            // ignored.
            if (!child->isKindOf(NodeTypeControl)) continue;
            const auto* control = static_cast<ControlNode*>(child);
            if (control->isVisible() && control->isEnabled())
                names.insert(control->getNodeName().c_str());
        }
    }
    return names;
}

// The same buttons as the questions answer them.
Names pressableByQuestions(const GGameLevelScene& level, const GBuildingNode& lot) {
    Names names;
    // A button enters the set only when the question reports it offered, under the same node name
    // the screen uses, so equal sets mean the two sources agree button for button.
    auto add = [&](const char* name, const playoffers::SButton& button) {
        if (button.offered()) names.insert(name);
    };
    // The panel answer picks which button group is asked; the progress panel and any other value
    // fall to the default and give an empty set, as the case table expects for an upgrading
    // camping.
    switch (playoffers::buildingPanelOf(lot)) {
        case playoffers::BuildingPanelHotel: {
            const playoffers::SHotelButtons b = playoffers::hotelButtonsOf(level, lot);
            add("UpgradeButton", b.upgrade);
            add("DestroyButton", b.destroy);
            add("SellButton", b.sell);
            add("RepairButton", b.repair);
            break;
        }
        case playoffers::BuildingPanelFeatures: {
            const playoffers::SFeatureButtons b = playoffers::featureButtonsOf(level, lot);
            add("DestroyButton", b.destroy);
            // The features array maps by index to the numbered buttons: element 0 to
            // ActiveFeature1Button and element 1 to ActiveFeature2Button.
            add("ActiveFeature1Button", b.features[0]);
            add("ActiveFeature2Button", b.features[1]);
            add("CleanButton", b.clean);
            break;
        }
        case playoffers::BuildingPanelService:
            add("CustomServeButton", playoffers::serveButtonOf(level, lot));
            break;
        default:
            break;
    }
    return names;
}

// Maps each panel answer to the node the building page should show for it. ProgressNode is looked
// up here but is not among the panels pressableOnScreen searches, and an unknown value gives an
// empty name.
const char* panelName(playoffers::EBuildingPanel panel) {
    switch (panel) {
        case playoffers::BuildingPanelHotel:
            return "HotelButtonsNode";
        case playoffers::BuildingPanelFeatures:
            return "JoyButtonsNode";
        case playoffers::BuildingPanelService:
            return "CustomServiceButtonsNode";
        case playoffers::BuildingPanelProgress:
            return "ProgressNode";
        default:
            return "";
    }
}

}  // namespace

// Table driven: each case names a lot from offerLots, a change to apply to it and the world, and
// the expected page, panel and pressable buttons.
TEST(PlayOffers, TheQuestionsAnswerWhatTheScreenShowsForEachLotState) {
    struct Case {
        const char* name;
        const char* lot;
        // Runs after the lot is focused and before the selection is refreshed, so it can change
        // the lot's state or the level's stocks.
        std::function<void(PanelsWorld&, GBuildingNode*)> state;
        s32 page;
        playoffers::EBuildingPanel panel;
        Names pressable;
    };
    // Leaves the lot as startWith made it, so a Truck case using it still sees the ruin state its
    // kind starts in.
    const auto none = [](PanelsWorld&, GBuildingNode*) {};
    const Case cases[] = {
        {"idle camping",
         "Camp",
         none,
         playnames::TabBuilding,
         playoffers::BuildingPanelHotel,
         {"UpgradeButton", "DestroyButton", "SellButton"}},
        {"broken camping",
         "Camp",
         [](PanelsWorld&, GBuildingNode* l) { l->setProblemState(BuildingProblemBroken); },
         playnames::TabBuilding,
         playoffers::BuildingPanelHotel,
         {"DestroyButton", "RepairButton"}},
        {"broken camping without materials",
         "Camp",
         [](PanelsWorld& w, GBuildingNode* l) {
             // With materials lowered to 1, this case expects the repair button to drop out while
             // destroy stays, unlike the plain broken case.
             l->setProblemState(BuildingProblemBroken);
             w.level->Materials = 1.0f;
         },
         playnames::TabBuilding,
         playoffers::BuildingPanelHotel,
         {"DestroyButton"}},
        {"camping on sale",
         "Camp",
         [](PanelsWorld&, GBuildingNode* l) { l->setForSale(true); },
         playnames::TabBuilding,
         playoffers::BuildingPanelHotel,
         {"DestroyButton", "SellButton"}},
        {"camping without workers",
         "Camp",
         [](PanelsWorld& w, GBuildingNode*) { w.level->Workers = 0; },
         playnames::TabBuilding,
         playoffers::BuildingPanelHotel,
         {"SellButton"}},
        {"camping asking for a service",
         "Camp",
         [](PanelsWorld&, GBuildingNode* l) { l->setProblemState(BuildingProblemServiceB); },
         playnames::TabBuilding,
         playoffers::BuildingPanelService,
         {}},
        {"camping being upgraded",
         "Camp",
         [](PanelsWorld&, GBuildingNode* l) {
             // A construction process puts the lot on the progress panel; that panel has no
             // buttons here, so the expected set is empty.
             l->setProcess(BuildingProcessConstruction, nullptr);
         },
         playnames::TabBuilding,
         playoffers::BuildingPanelProgress,
         {}},
        {"mall",
         "Mall",
         none,
         playnames::TabBuilding,
         playoffers::BuildingPanelFeatures,
         {"DestroyButton", "ActiveFeature1Button"}},
        {"mall whose feature the money does not cover",
         "Mall",
         [](PanelsWorld& w, GBuildingNode* l) {
             // Money one below the first feature's money cost, e.g. a cost of 300 leaves 299, so
             // the feature button is no longer offered while destroy still is.
             w.level->Money = l->getCurrentType()->Features[0].MoneyCost - 1.0f;
         },
         playnames::TabBuilding,
         playoffers::BuildingPanelFeatures,
         {"DestroyButton"}},
        {"mall with its feature on",
         "Mall",
         [](PanelsWorld&, GBuildingNode* l) { l->startFeature(0); },
         playnames::TabBuilding,
         playoffers::BuildingPanelFeatures,
         {"DestroyButton"}},
        {"statue with a locked second feature",
         "Statue",
         none,
         playnames::TabBuilding,
         playoffers::BuildingPanelFeatures,
         {"DestroyButton", "ActiveFeature1Button"}},
        {"dirty garden",
         "Garden",
         [](PanelsWorld&, GBuildingNode* l) { l->setProblemState(BuildingProblemDirty); },
         playnames::TabBuilding,
         playoffers::BuildingPanelFeatures,
         {"DestroyButton", "CleanButton"}},
        {"restored truck station",
         "Truck",
         [](PanelsWorld&, GBuildingNode* l) { l->setProblemState(BuildingProblemNone); },
         playnames::TabBuilding,
         playoffers::BuildingPanelService,
         {"CustomServeButton"}},
        {"restored truck station too dear to use",
         "Truck",
         [](PanelsWorld& w, GBuildingNode* l) {
             // Restored, with money set to 100; the case expects the serve button not to be
             // offered.
             l->setProblemState(BuildingProblemNone);
             w.level->Money = 100.0f;
         },
         playnames::TabBuilding,
         playoffers::BuildingPanelService,
         {}},
        {"truck station to restore",
         "Truck",
         none,
         playnames::TabBuilding,
         playoffers::BuildingPanelService,
         {"CustomServeButton"}},
        {"truck station to restore without workers",
         "Truck",
         [](PanelsWorld& w, GBuildingNode*) { w.level->Workers = 0; },
         playnames::TabBuilding,
         playoffers::BuildingPanelService,
         {}},
        {"empty place",
         "Place",
         none,
         playnames::TabBuildingPlace,
         playoffers::BuildingPanelHotel,
         {}},
        {"lot of another owner",
         "Foreign",
         none,
         playnames::TabBuy,
         playoffers::BuildingPanelHotel,
         {}},
        {"offer for the camping",
         "Camp",
         [](PanelsWorld&, GBuildingNode* l) {
             // On sale with a buy offer shown, this lot is expected on the buy request page
             // instead of the building page.
             l->setForSale(true);
             l->showBuyOffer(true);
         },
         playnames::TabBuyRequest,
         playoffers::BuildingPanelHotel,
         {}},
    };
    // Every case builds a fresh world, so one case's state changes cannot leak into the next.
    for (const Case& c : cases) {
        PanelsWorld w;
        w.startWith(offerLots());
        GBuildingNode* lot = w.focus(c.lot);
        // The state is changed after focusing, so the selection is refreshed afterwards. Both the
        // screen and the questions are then read from the same state.
        c.state(w, lot);
        w.play->reselectBuilding(lot);

        // The page is checked twice: from the question and from the tabs' active index. The panel
        // answer is checked even for lots whose page is not the building page.
        EXPECT_EQ(playoffers::pageOfLot(lot), c.page) << c.name;
        EXPECT_EQ(w.tabs->getActiveTabIndex(), c.page) << c.name;
        EXPECT_EQ(playoffers::buildingPanelOf(*lot), c.panel) << c.name;
        // For other pages the building panel's buttons are not compared; the process is cleared,
        // as at the end of the loop, before moving on.
        if (c.page != playnames::TabBuilding) {
            lot->setProcess(BuildingProcessNone, nullptr);
            continue;
        }
        BaseNode* page = w.play->m_tabs[playnames::TabBuilding];
        // The panel named for the answer must exist and be visible. ASSERT_NE ends the test here
        // if the node is missing, instead of dereferencing null.
        const BaseNode* panel = page->findChildByName(panelName(c.panel), 1);
        ASSERT_NE(panel, nullptr) << c.name;
        EXPECT_TRUE(panel->isVisible()) << c.name;
        // The questions are always compared with the expected set. The screen comparison below is
        // limited to panels where the screen's own button state can be read.
        EXPECT_EQ(pressableByQuestions(*w.level, *lot), c.pressable) << c.name;
        // Skipped for the progress panel and for service panels of kinds that do not start as
        // ruins, such as the camping asking for a service. In those cases only the questions'
        // answer is checked.
        if (c.panel != playoffers::BuildingPanelProgress &&
            !(c.panel == playoffers::BuildingPanelService &&
              !traitsOf(lot->getCurrentType()->Type).startsAsRuin)) {
            EXPECT_EQ(pressableOnScreen(w), c.pressable) << c.name;
        }
        lot->setProcess(BuildingProcessNone, nullptr);
    }
}

// Three lot states give three serve actions: a ruin is restored, a restored truck station uses its
// feature, and a camping with a service problem asks for the custom service.
TEST(PlayOffers, TheServiceButtonsPressRestoresUsesTheFeatureOrAsksForTheService) {
    PanelsWorld w;
    w.startWith(offerLots());
    GBuildingNode* truck = w.lotNamed("Truck");
    GBuildingNode* camp = w.lotNamed("Camp");
    // A kind that starts as a ruin must be restored first.
    ASSERT_EQ(truck->getProblemState(), BuildingProblemRuin);
    EXPECT_EQ(playoffers::serveActionOf(*truck), playoffers::ServeActionRestore);
    truck->setProblemState(BuildingProblemNone);
    EXPECT_EQ(playoffers::serveActionOf(*truck), playoffers::ServeActionFeature);
    // The truck is put back into ruin before the press, so pressing the serve button should start
    // a restoration, which shows as a maintenance process.
    truck->setProblemState(BuildingProblemRuin);
    camp->setProblemState(BuildingProblemServiceA);
    EXPECT_EQ(playoffers::serveActionOf(*camp), playoffers::ServeActionCustom);
    // The screen's press does what the answer names.
    w.focus("Truck");
    EXPECT_TRUE(w.press("CustomServeButton"));
    EXPECT_EQ(truck->getProcessKind(), BuildingProcessMaintenance);
    // Construction, demolition and maintenance count as abortable, while none, timed service and
    // feature do not.
    for (s32 kind :
         {BuildingProcessConstruction, BuildingProcessDemolition, BuildingProcessMaintenance})
        EXPECT_TRUE(playoffers::canAbort(kind)) << kind;
    for (s32 kind : {BuildingProcessNone, BuildingProcessTimedService, BuildingProcessFeature})
        EXPECT_FALSE(playoffers::canAbort(kind)) << kind;
}

// toggleSale flips the sale flag both ways for an owned lot, and the lot stops working while on
// sale. For a lot of another owner it leaves the flag false.
TEST(PlayOffers, TheSaleTogglesForOwnedLotsOnly) {
    PanelsWorld w;
    w.startWith(offerLots());
    GBuildingNode* camp = w.lotNamed("Camp");
    ASSERT_TRUE(camp->isWorking());
    playoffers::toggleSale(*w.level, *camp);
    EXPECT_TRUE(camp->isForSale());
    // A lot on sale does not work.
    EXPECT_FALSE(camp->isWorking());
    playoffers::toggleSale(*w.level, *camp);
    EXPECT_FALSE(camp->isForSale());
    EXPECT_TRUE(camp->isWorking());
    GBuildingNode* foreign = w.lotNamed("Foreign");
    playoffers::toggleSale(*w.level, *foreign);
    EXPECT_FALSE(foreign->isForSale());
    // The place sell button follows the level configuration's IsSellOn flag, read at the time it
    // is asked.
    EXPECT_TRUE(playoffers::placeSellButtonOf(*w.level).offered());
    w.level->getLevelConfiguration()->IsSellOn = false;
    EXPECT_FALSE(playoffers::placeSellButtonOf(*w.level).offered());
}

TEST(PlayOffers, BuildEntriesAndOffersFollowTheUpgradesMoneyAndDeliveries) {
    PanelsWorld w;
    // Three materials offers of rising prices and one workers offer.
    for (f32 price : {200.0f, 400.0f, 800.0f})
        w.configuration->MaterialsOffers.push_back(makeRef<GLevelOffer>(50.0f, price, 5000.0f));
    // The offers are added to the configuration before startWith, so the level starts with them.
    w.configuration->WorkersOffers.push_back(makeRef<GLevelOffer>(1.0f, 300.0f, 5000.0f));
    w.allow({"Camping1", "CityMall", "Statue"});
    w.startWith(offerLots());
    // The lists are filled explicitly before their item data and enabled flags are compared with
    // the questions.
    w.play->buildMenus().fillHotelsBuildList();
    w.play->buildMenus().fillJoysBuildList();
    w.play->offerTabs().fillMaterialsList();
    EXPECT_TRUE(playoffers::isCategoryOpen(*w.upgrades, playnames::BuildListHotels));
    EXPECT_FALSE(playoffers::isCategoryOpen(*w.upgrades, playnames::BuildListJoys));
    EXPECT_FALSE(playoffers::isCategoryOpen(*w.upgrades, playnames::BuildListFactories));
    // A category value of 3 also reads as not open.
    EXPECT_FALSE(playoffers::isCategoryOpen(*w.upgrades, 3));

    // Each entry: the type the list holds is the one the question names.
    for (s32 kind : {playnames::BuildListHotels, playnames::BuildListJoys}) {
        ListNode* list = kind == playnames::BuildListHotels ? w.play->m_hotelsBuildList
                                                                 : w.play->m_joysBuildList;
        const GBuildingTypeTable& table = *buildingTypesOfKind(kind);
        for (size_t i = 0; i < table.size(); ++i) {
            const GBuildingConfig* type =
                playoffers::entryTypeOf(*w.upgrades, *w.catalogue, table[i]);
            EXPECT_EQ(list->getItemData(static_cast<s32>(i)), type) << kind << " " << i;
        }
    }
    const GBuildingConfig* camping = w.catalogue->find(CNameId("Camping1"));
    const GBuildingConfig* mall = w.catalogue->find(CNameId("CityMall"));
    ASSERT_NE(camping, nullptr);
    ASSERT_NE(mall, nullptr);
    // The second hotel table type gives no entry, so item 1 of the hotels list holds null.
    EXPECT_EQ(playoffers::entryTypeOf(*w.upgrades, *w.catalogue, hotelBuildingTypes()[1]), nullptr);

    // Affordable types are enabled; a mall stands once.
    struct Row {
        f32 money;
        bool camping;
        bool mall;
    };
    // At 5000 the camping is enabled but the mall is not, because a Mall lot already stands. At
    // 250 neither is enabled. Camping is item 0 of the hotels list and mall is item 1 of the joys
    // list.
    for (const Row& row : {Row{5000.0f, true, false}, Row{250.0f, false, false}}) {
        w.level->Money = row.money;
        w.play->refreshPanels();
        EXPECT_EQ(playoffers::isEntryEnabled(*w.level, *camping), row.camping) << row.money;
        EXPECT_EQ(w.play->m_hotelsBuildList->isItemEnabled(0), row.camping) << row.money;
        EXPECT_EQ(playoffers::isEntryEnabled(*w.level, *mall), row.mall) << row.money;
        EXPECT_EQ(w.play->m_joysBuildList->isItemEnabled(1), row.mall) << row.money;
    }
    w.level->Money = 5000.0f;
    // Once the Mall lot is no longer owned, the mall entry is enabled again, so only owned lots
    // block the second mall.
    w.lotNamed("Mall")->setOwned(false);
    EXPECT_TRUE(playoffers::isEntryEnabled(*w.level, *mall));

    // The materials offers: the money covers the first only, then a delivery stops them all.
    const GLevelConfiguration& config = *w.level->getLevelConfiguration();
    ListNode* materials = w.offerList(false);
    // Money equals the first offer's price, 200. Equal money is enough for that offer, while 400
    // and 800 stay disabled.
    w.level->Money = config.MaterialsOffers[0]->Price;
    w.play->refreshPanels();
    for (u32 i = 0; i < config.MaterialsOffers.size(); ++i) {
        const bool enabled =
            playoffers::isOfferEnabled(*w.level, *config.MaterialsOffers[i], false);
        EXPECT_EQ(enabled, i == 0) << i;
        EXPECT_EQ(materials->isItemEnabled(static_cast<s32>(i)), enabled) << i;
    }
    EXPECT_FALSE(playoffers::isDeliveryRunning(*w.level, false));
    // Buying starts a materials delivery. Money is then raised to 1e7, so price cannot be what
    // disables the offers afterwards.
    ASSERT_TRUE(w.level->buyMaterials(config.MaterialsOffers[0].get()));
    w.level->Money = 1.0e7f;
    w.play->refreshPanels();
    // Only the materials delivery runs; the workers side is separate, so its offer stays enabled.
    EXPECT_TRUE(playoffers::isDeliveryRunning(*w.level, false));
    EXPECT_FALSE(playoffers::isDeliveryRunning(*w.level, true));
    EXPECT_FALSE(playoffers::isOfferEnabled(*w.level, *config.MaterialsOffers[0], false));
    EXPECT_FALSE(materials->isItemEnabled(0));
    EXPECT_TRUE(playoffers::isOfferEnabled(*w.level, *config.WorkersOffers[0], true));
    // The price factor counts.
    w.level->getLevelConfiguration()->Factors.WorkerPriceM = 0.5f;
    EXPECT_EQ(playoffers::offerCost(*w.level, *config.WorkersOffers[0], true),
              config.WorkersOffers[0]->Price * 0.5f);
}
