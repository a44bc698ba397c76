/*
 * Builds the test world for the play screen's panels on top of the level world. It extends the
 * catalogue with the build-menu types, gives their buttons template looks and hit areas, loads a
 * dictionary that shows its parameters and sets the starting resources. It also makes a play
 * screen whose protected panel pointers are filled with nodes made here. The constructor runs
 * everything up to buildScreen, so a fresh world has the screen but no running level. A test may
 * call allow to set the upgrades, then startWith, which calls allow({}) itself when no upgrades
 * exist yet and hands the level to the screen last. press, pressItem and hoverItem feed events
 * straight into the screen's handlers, while textOf and offerList read back what the screen wrote.
 */
#pragma once

// The world of the panel tests: a running level (the lots' world of the level tests) and, in
// the same shown scene, a play screen whose panel nodes are built here and handed to it
// directly, with the templates its buttons and lists take, a dictionary whose texts show their
// parameters, and the upgrades that allow the build menus' types.

#include <initializer_list>
#include <string>
#include <utility>

#include "engine/nodes/ButtonNode.h"
#include "engine/nodes/ListNode.h"
#include "engine/nodes/ProgressBarNode.h"
#include "engine/nodes/TabSceneNode.h"
#include "engine/profiles/CProfileManager.h"
#include "game/level/UpgradesConfiguration.h"
#include "game/level/GLevelUpgrades.h"
#include "game/play/GGamePlayScene.h"
#include "tests/game/level/LevelWorld.h"

namespace brasquel::test {

// The play screen with the nodes it binds open to the tests.
class PanelsScreen : public GGamePlayScene {
public:
    using GGamePlayScene::GGamePlayScene;
    using GGamePlayScene::m_actionsTabScene;
    using GGamePlayScene::m_buildingHintText;
    using GGamePlayScene::m_buildingProgressNode;
    using GGamePlayScene::m_factoriesBuildList;
    using GGamePlayScene::m_guestsInfoNode;
    using GGamePlayScene::m_hotelsBuildList;
    using GGamePlayScene::m_incomeGuestsInfoNode;
    using GGamePlayScene::m_incomeText;
    using GGamePlayScene::m_joysBuildList;
    using GGamePlayScene::m_levelScene;
    using GGamePlayScene::m_materialsAmountTabText;
    using GGamePlayScene::m_materialsButtonsNode;
    using GGamePlayScene::m_materialsHintText;
    using GGamePlayScene::m_materialsProgressNode;
    using GGamePlayScene::m_materialsWorkersTooltipNode;
    using GGamePlayScene::m_moneyInfoNode;
    using GGamePlayScene::m_moneyText;
    using GGamePlayScene::m_previewedPlace;
    using GGamePlayScene::m_previewedType;
    using GGamePlayScene::m_ratingBar;
    using GGamePlayScene::m_ratingStars;
    using GGamePlayScene::m_ratingText;
    using GGamePlayScene::m_summaryStars;
    using GGamePlayScene::m_tabs;
    using GGamePlayScene::m_workersAmountTabText;
    using GGamePlayScene::m_workersButtonsNode;
    using GGamePlayScene::m_workersHintText;
    using GGamePlayScene::m_workersInfoNode;
    using GGamePlayScene::m_workersProgressNode;
};

// The catalogue of the panel tests: the lots' own types and the types of the build menus.
inline std::string panelCatalogue() {
    // Starts from the level tests' catalogue; the new types are spliced in before its closing tag,
    // so the result stays one BuildingsConfiguration.
    std::string text = lotCatalogue();
    // Cuts from the last closing tag to the end. The lot catalogue must contain that tag:
    // otherwise rfind gives npos and erase(npos) throws std::out_of_range.
    text.erase(text.rfind("</BuildingsConfiguration>"));
    // Only Camping1 names a next level (Camping2). The ButtonName of each ActiveFeature matches
    // one of the card templates that the constructor gives Face and Fill sprites.
    text += R"(
 <Building><Properties><string Name="Name" Value="BuildingPlace"/><int Name="Level" Value="0"/>
  </Properties></Building>
 <Building><Properties><string Name="Name" Value="Camping1"/><int Name="Level" Value="1"/>
  <int Name="Type" Value="0"/><float Name="Cost" Value="300"/><string Name="NextLevelName"
  Value="Camping2"/><float Name="BuildMaterialsCost" Value="10"/><int Name="BuildWorkersCost"
  Value="1"/><string Name="ButtonTemplate" Value="Game_CampingButton"/>
  <int Name="DestroyWorkersCost" Value="1"/><float Name="SellPrice" Value="1000"/>
  <float Name="RepairMaterialsCost" Value="5"/><int Name="RepairWorkersCost" Value="1"/>
  </Properties></Building>
 <Building><Properties><string Name="Name" Value="Camping2"/><int Name="Level" Value="2"/>
  <int Name="Type" Value="0"/><float Name="Cost" Value="600"/></Properties></Building>
 <Building><Properties><string Name="Name" Value="Hostel1"/><int Name="Level" Value="1"/>
  <int Name="Type" Value="0"/><float Name="Cost" Value="400"/>
  <string Name="ButtonTemplate" Value="Game_HostelButton"/></Properties></Building>
 <Building><Properties><string Name="Name" Value="CityMall"/><int Name="Level" Value="1"/>
  <int Name="Type" Value="1"/><float Name="Cost" Value="200"/>
  <string Name="ButtonTemplate" Value="Game_CityMallButton"/></Properties>
  <ActiveFeature ButtonName="Game_MallFeature1Button" MoneyCost="50"/></Building>
 <Building><Properties><string Name="Name" Value="Statue"/><int Name="Level" Value="1"/>
  <int Name="Type" Value="2"/><float Name="Cost" Value="200"/><string Name="DisplayName"
  Value="Statue"/><string Name="ButtonTemplate" Value="Game_StatueButton"/></Properties>
  <ActiveFeature ButtonName="Game_StatueFeature1Button" DurationTime="1000" RechargeTime="1000"/>
  <ActiveFeature ButtonName="Game_StatueFeature2Button" DurationTime="1000" RechargeTime="1000"/>
 </Building>
 <Building><Properties><string Name="Name" Value="TruckStation"/><int Name="Level" Value="1"/>
  <int Name="Type" Value="4"/><float Name="Cost" Value="100"/><float Name="SellPrice"
  Value="2500"/><float Name="BuildMaterialsCost" Value="10"/><int Name="BuildWorkersCost"
  Value="1"/><string Name="ButtonTemplate" Value="Game_TruckStationButton"/></Properties>
  <ActiveFeature ButtonName="Game_TruckFeature1Button" MoneyCost="150"/></Building>
</BuildingsConfiguration>
)";
    return text;
}

// Extends LevelWorld; everything but the running level is made in the constructor.
struct PanelsWorld : LevelWorld {
    PanelsWorld() {
        // Replaces the level world's catalogue with the panel catalogue before any level loads;
        // the read result is discarded.
        catalogue = makeRef<GBuildingsConfiguration>();
        CRefPtr<CXmlReader> reader = oskel::test::readerOf(panelCatalogue());
        static_cast<void>(catalogue->read(reader.get()));
        // Gives each of the seven types' templates the same 135 by 60 hit area, named Image.
        for (const char* name : {"BuildingPlace", "Camping1", "Camping2", "Hostel1", "CityMall",
                                 "Statue", "TruckStation"})
            addHitNode(topTemplate(name), "Image", 0, 0, 135, 60);
        // Button looks: a card of two sprites (face, fill) for every feature and offer button.
        for (const char* card :
             {"Game_MallFeature1Button", "Game_StatueFeature1Button", "Game_StatueFeature2Button",
              "Game_TruckFeature1Button", "Game_U", "Game_SellButton", "Game_UnSellButton",
              "Game_CafeOrderButton", "Game_RestoreButton"}) {
            BaseNode* t = topTemplate(card);
            sprite(t, "Face");
            sprite(t, "Fill");
        }
        writePicture("scenes/images/GameMenu/Buttons/StatueFeature2ButtonLock.png", 4, 4, 90);
        writePicture("scenes/images/GameMenu/Buttons/CampingButtonLock.png", 4, 4, 90);
        writePicture("scenes/images/GameMenu/Buttons/HostelButtonLock.png", 4, 4, 90);
        // Texts that show their parameters.
        write("Dictionary.xml",
              "<Dictionary><s n=\"MoneyDollar\">$#p</s><s n=\"GuestsSign\">#p guests</s>"
              "<s n=\"GamePlay_LEVEL\">Level #p</s><s n=\"GamePlay_MONEY\">Money #p</s>"
              "<s n=\"GamePlay_INCOME\">Income #p</s><s n=\"GamePlay_GUESTS\">Guests #p</s>"
              "<s n=\"GamePlay_POSSIBLE_INCOME\">Possible #p</s>"
              "<s n=\"GamePlay_POSSIBLE_GUESTS\">Could host #p</s>"
              "<s n=\"InProgress_PBMaterials\">#p materials coming</s>"
              "<s n=\"InProgress_PBWorker\">#p worker coming</s>"
              "<s n=\"InProgress_PBWorkers\">#p workers coming</s>"
              "<s n=\"Hint_MaterialsTab\">Buy materials</s>"
              "<s n=\"Hint_MaterialsBuy\">#p for #p</s>"
              "<s n=\"Hint_MaterialsCantBuy\">#p: too dear</s>"
              "<s n=\"Hint_WorkersTab\">Train workers</s></Dictionary>");
        // Created only after Dictionary.xml is written, so the load reads it from the device's
        // file system; the load result is discarded.
        services.dictionary = makeRef<CTextDictionary>(device.getFileSystem());
        static_cast<void>(services.dictionary->load(stringc("Dictionary.xml")));
        // Starting resources for any level started later: $5000, 100 materials and 10 workers
        // exceed Camping1's listed 300 cost, 10 materials and 1 worker.
        configuration->InitMoney = 5000.0f;
        configuration->InitMaterialsCount = 100.0f;
        configuration->InitWorkersCount = 10;
        // Runs last, once the catalogue, templates and dictionary are in place.
        buildScreen();
    }
    // The play screen's panels, as its scene file lays them out.
    void buildScreen() {
        // The screen is made from the GamePlayScene.oscn context and put under the shown screen;
        // its panel pointers are then filled by hand below.
        play = CRefPtr<PanelsScreen>::fromRaw(new PanelsScreen(context("GamePlayScene.oscn")));
        play->setNameId(id("Play"));
        screen->addChild(play.get());
        PanelsScreen& p = *play;
        p.m_moneyText = static_cast<TextNode*>(text(play.get(), "MoneyText"));
        p.m_incomeText = static_cast<TextNode*>(text(play.get(), "IncomeText"));
        p.m_materialsAmountTabText =
            static_cast<TextNode*>(text(play.get(), "MaterialsAmountTabText"));
        p.m_workersAmountTabText = static_cast<TextNode*>(text(play.get(), "WorkersAmountTabText"));
        // The HUD rating node holds the rating text and bar here, and Star1 to Star6 further down.
        BaseNode* rating = base(play.get(), "RatingNode");
        p.m_ratingText = static_cast<TextNode*>(text(rating, "ProgressBarText"));
        p.m_ratingBar = static_cast<BaseProgressBarNode*>(
            add(rating, new ProgressBarNode(context("")), "ProgressBar"));
        // The five tooltip boxes start visible, so tests can see the screen hide them; each is
        // then looked up again by name to fill its pointer.
        for (const char* info : {"MaterialsWorkersTooltipNode", "WorkersInfoNode",
                                 "MoneyInfoNode", "IncomeGuestsInfoNode", "GuestsInfoNode"})
            base(play.get(), info)->setVisible(true);
        p.m_materialsWorkersTooltipNode = play->findChildByName("MaterialsWorkersTooltipNode", 1);
        p.m_workersInfoNode = play->findChildByName("WorkersInfoNode", 1);
        p.m_moneyInfoNode = play->findChildByName("MoneyInfoNode", 1);
        p.m_incomeGuestsInfoNode = play->findChildByName("IncomeGuestsInfoNode", 1);
        p.m_guestsInfoNode = play->findChildByName("GuestsInfoNode", 1);

        tabs = static_cast<TabSceneNode*>(
            add(play.get(), new TabSceneNode(context("")), "ActionsTabScene"));
        // Pages are named Tab1 to Tab10 and stored at index k - 1, so m_tabs[5] is Tab6, the
        // building page.
        for (int k = 1; k <= 10; ++k) {
            const std::string name = "Tab" + std::to_string(k);
            p.m_tabs[k - 1] = add(tabs, new ControlNode(context("")), name.c_str());
        }
        // All ten pages are added before the count is set and onLoaded runs.
        tabs->setTabsCount(10);
        tabs->onLoaded();
        p.m_actionsTabScene = tabs;
        // Indexes 0 to 2 take the hotel, factory and joy build lists; 3 and 4 become the materials
        // and workers offer pages.
        p.m_hotelsBuildList = list(p.m_tabs[0], "HotelsBuildList");
        p.m_factoriesBuildList = list(p.m_tabs[1], "FactoriesBuildList");
        p.m_joysBuildList = list(p.m_tabs[2], "JoysBuildList");
        offerTab(p.m_tabs[3], "BuyMaterialsList", p.m_materialsProgressNode,
                 p.m_materialsButtonsNode, p.m_materialsHintText);
        offerTab(p.m_tabs[4], "TrainWorkersList", p.m_workersProgressNode,
                 p.m_workersButtonsNode, p.m_workersHintText);
        // The building page: three button panels and the progress panel.
        BaseNode* building = p.m_tabs[5];
        // The hotel panel gets five controls. The joy panel below gets three controls plus two
        // ButtonNodes for the features, the second with an AddImage sprite.
        ControlNode* hotel = control(building, "HotelButtonsNode");
        for (const char* b : {"UpgradeButton", "DestroyButton", "SellButton", "RepairButton",
                              "CustomAction1Button"})
            control(hotel, b);
        ControlNode* joy = control(building, "JoyButtonsNode");
        for (const char* b : {"DestroyButton", "SellButton", "CleanButton"}) control(joy, b);
        button(joy, "ActiveFeature1Button");
        sprite(button(joy, "ActiveFeature2Button"), "AddImage");
        control(control(building, "CustomServiceButtonsNode"), "CustomServeButton");
        // The progress panel holds its abort control and a bar.
        p.m_buildingProgressNode = control(building, "ProgressNode");
        control(p.m_buildingProgressNode, "AbortButton");
        add(p.m_buildingProgressNode, new ProgressBarNode(context("")), "ProgressBar");
        p.m_buildingHintText = static_cast<TextNode*>(text(building, "HintText"));
        // Tab7 (index 6) is the buy page: its button and price line.
        control(p.m_tabs[6], "BuyButton");
        text(p.m_tabs[6], "PriceText");
        // Tab8 (index 7) is the summary page with six figure lines and its own rating node.
        for (const char* t : {"LevelText", "MoneyText", "IncomeText", "GuestsText",
                              "PossibleIncomeText", "PossibleGuestsText"})
            text(p.m_tabs[7], t);
        BaseNode* summary = base(p.m_tabs[7], "RatingNode");
        // Star1 to Star6 are made under both the HUD rating node and the summary's, each with Full
        // and Empty states. They are pushed in order, so index i - 1 is star i in both vectors.
        for (int i = 1; i <= 6; ++i) {
            const std::string star = "Star" + std::to_string(i);
            BaseNode* hud = base(rating, star.c_str());
            BaseNode* row = base(summary, star.c_str());
            states(hud, {"Full", "Empty"});
            states(row, {"Full", "Empty"});
            p.m_ratingStars.push_back(hud);
            p.m_summaryStars.push_back(row);
        }
        // Tab9 holds the offer price line. Tab10 holds the building place's sell button and its
        // three build-menu buttons.
        text(p.m_tabs[8], "OfferPriceText");
        for (const char* b : {"SellButton", "HotelsButton", "JoysButton", "FactoriesButton"})
            control(p.m_tabs[9], b);
    }
    // control, button and list each make a node of their kind under parent with the given name;
    // only list gets an explicit 600 by 100 area.
    ControlNode* control(BaseNode* parent, const char* name) {
        return static_cast<ControlNode*>(add(parent, new ControlNode(context("")), name));
    }
    ButtonNode* button(BaseNode* parent, const char* name) {
        return static_cast<ButtonNode*>(add(parent, new ButtonNode(context("")), name));
    }
    ListNode* list(BaseNode* parent, const char* name) {
        return static_cast<ListNode*>(add(parent, new ListNode(context("")), name, 0, 0, 600, 100));
    }
    // Fills the three reference arguments, so the caller's screen pointers point at the nodes made
    // here; the list sits inside the buttons node, where offerList looks for it.
    void offerTab(BaseNode* page, const char* listName, BaseNode*& progress, BaseNode*& buttons,
                  TextNode*& hint) {
        progress = base(page, "ProgressNode");
        add(progress, new ProgressBarNode(context("")), "ProgressBar");
        text(progress, "Text");
        buttons = base(page, "ButtonsNode");
        list(buttons, listName);
        hint = static_cast<TextNode*>(text(page, "HintText"));
    }

    // Free upgrades that allow the types and unlock the features (type, index).
    void allow(std::initializer_list<const char*> types,
               std::initializer_list<std::pair<const char*, int>> features = {}) {
        // Builds one upgrade named Free at level 0 and price 0. For example, allow({"Camping1"},
        // {{"Statue", 1}}) adds <AllowsBuilding Value="Camping1"/> and <AllowsBuildingFeature
        // Building="Statue" FeatureIndex="1"/>. Empty lists give an upgrade that allows nothing.
        std::string xml = "<UpgradesConfiguration><Upgrade><Name Value=\"Free\"/><Level "
                          "Value=\"0\"/><Price Value=\"0\"/>";
        for (const char* type : types)
            xml += std::string("<AllowsBuilding Value=\"") + type + "\"/>";
        for (const auto& [type, index] : features)
            xml += std::string("<AllowsBuildingFeature Building=\"") + type +
                   "\" FeatureIndex=\"" + std::to_string(index) + "\"/>";
        xml += "</Upgrade></UpgradesConfiguration>";
        auto table = makeRef<UpgradesConfiguration>();
        CRefPtr<CXmlReader> reader = oskel::test::readerOf(xml);
        // The load result is discarded.
        static_cast<void>(table->load(reader.get()));
        // The active profile is set to -1 before the upgrades are collected.
        CProfileManager::instance().setActiveProfile(-1);
        // A fresh GLevelUpgrades is made on each call, so a second allow replaces the first rather
        // than adding to it.
        upgrades = makeRef<GLevelUpgrades>();
        upgrades->collect(table.get(), nullptr, 0);
    }
    // The level of the lots started with the upgrades, handed to the play screen.
    void startWith(const std::string& lots) {
        // Without an earlier allow, the level gets an upgrade table that allows nothing. A failed
        // load stops only this helper, since ASSERT_TRUE returns from the function it is in.
        if (!upgrades) allow({});
        ASSERT_TRUE(loadLevel(lots));
        // Order: upgrade effects are set before start, the economy is recalculated after it, and
        // the level is handed to the screen last.
        level->setUpgradeEffects(upgrades.get());
        start();
        level->recalculateEconomy();
        play->m_levelScene = level;
    }
    GBuildingNode* focus(const char* name) {
        GBuildingNode* lot = lotNamed(name);
        lot->setFocused(true);
        return lot;
    }
    // A press of a control of that name, as its pressed notice reaches the screen.
    bool press(const char* name) {
        // A fresh, parentless control: the screen sees only its name, so a press works whether or
        // not the panels hold a node of that name; the handler's result is returned.
        CRefPtr<ControlNode> pressed = makeRef<ControlNode>(context(""));
        pressed->setNameId(id(name));
        return play->onNodePressed(makeEvent<CEventNodePressed>(pressed.get()).get());
    }
    // pressItem and hoverItem send the event for list item index item straight to the screen's
    // list handlers and return their result.
    bool pressItem(ListNode* list, s32 item) {
        return play->onListItemPressed(makeEvent<CEventNodeListItemPressed>(list, item).get());
    }
    bool hoverItem(ListNode* list, s32 item) {
        return play->onListItemHovered(makeEvent<CEventNodeListItemHovered>(list, item).get());
    }
    static std::string textOf(const BaseNode* node) {
        return node && node->isKindOf(NodeTypeText)
                   ? toUtf8(static_cast<const TextNode*>(node)->getText().c_str())
                   : std::string("<none>");
    }
    // Finds the list under the workers' or materials' buttons node by the names that buildScreen
    // passed to offerTab.
    ListNode* offerList(bool workers) const {
        return asListNode((workers ? play->m_workersButtonsNode : play->m_materialsButtonsNode)
                              ->findChildByName(workers ? "TrainWorkersList" : "BuyMaterialsList",
                                                1));
    }

    // play holds a reference to the screen; tabs points at the tab scene added under it; upgrades
    // stays empty until allow runs.
    CRefPtr<PanelsScreen> play;
    TabSceneNode* tabs = nullptr;
    CRefPtr<GLevelUpgrades> upgrades;
};

}  // namespace brasquel::test
