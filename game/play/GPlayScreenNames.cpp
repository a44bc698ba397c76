/*
 * Builds, once each, the tables of names the play screen binds and makes: the interned button and
 * template ids, the slash-joined path of every bound node with the node kind it must have, the
 * template names, and the lists with their element parts. makeBoundNodes and makeTemplates compose
 * the strings from the playnames constants through path and numbered. The public accessors keep
 * each table in a function-local static, so it is built on its first call and the same object is
 * returned after that.
 */
#include "game/play/GPlayScreenNames.h"

#include <initializer_list>

#include "engine/scene/BaseNode.h"
#include "game/config/GNodeTypeIds.h"
#include "game/scenes/GSceneSupport.h"

namespace brasquel {

using namespace oskel;
using namespace playnames;

namespace {

// Joins the names with '/' and puts none before the first: path({"A", "B", "C"}) gives "A/B/C" and
// path({"A"}) gives "A". The test is on the joined text, so a leading empty name also leaves the
// next name without a slash.
std::string path(std::initializer_list<std::string> names) {
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : "/") + name;
    return joined;
}

// Appends the decimal number with no padding: numbered(StarPrefix, 3) gives "Star3" and
// numbered(TabPrefix, 10) gives "Tab10".
std::string numbered(const char* prefix, s32 number) { return prefix + std::to_string(number); }

// A page of the actions tab scene by its index (playnames::EActionsTab).
std::string tab(s32 index) { return numbered(TabPrefix, index + 1); }

// A bound node as the table is made: its path of names and its kind.
struct SBoundNode {
    std::string path;
    // A node type id from the engine or the game, the kind the bound node must be.
    s32 kind;
    // Filled unless an entry says otherwise; in this table only the menu button asks for KeyedWay.
    EContractNeed need = EContractNeed::Filled;
};

// Adds the nodes in a fixed order: first the body, the menu bar and its counters and the tab
// scene's lists, then the per-page parts from the loops. Every path starts at
// InternalGamePlayScene; menu is "InternalGamePlayScene/GameMenu" and tabs appends
// "/ActionsTabScene" to it.
std::vector<SBoundNode> makeBoundNodes() {
    const std::string menu = path({InternalGamePlayScene, GameMenu});
    const std::string tabs = path({menu, ActionsTabScene});
    std::vector<SBoundNode> nodes = {
        {InternalGamePlayScene, NodeTypeControl},
        {menu, NodeTypeControl},
        {path({menu, MoneyNode, MoneyText}), NodeTypeText},
        {path({menu, MoneyNode, IncomeText}), NodeTypeText},
        {path({menu, MoneyNode, ProgressBar}), NodeTypeBaseProgressBar},
        {path({menu, RatingNode, ProgressBarText}), NodeTypeText},
        {path({menu, RatingNode, ProgressBar}), NodeTypeBaseProgressBar},
        {path({menu, TimeNode, Ellipse}), GameNodeTypeEllipseSectorNode},
        {path({menu, TimeNode, TimeText}), NodeTypeText},
        {path({menu, TimeNode, TargetTimeText}), NodeTypeText},
        {path({menu, TimeNode, LongArrow}), NodeTypeBase},
        {path({menu, GoalsNode}), NodeTypeBase},
        {tabs, NodeTypeTabScene},
        {path({menu, MaterialsAmountTabText}), NodeTypeText},
        {path({menu, WorkersAmountTabText}), NodeTypeText},
        {path({menu, MenuButton}), NodeTypeButton, EContractNeed::KeyedWay},
        {path({menu, HelpButton}), NodeTypeButton},
        {path({menu, GoalsButton}), NodeTypeButton},
        {path({tabs, tab(TabHotels), HotelsBuildList}), NodeTypeList},
        {path({tabs, tab(TabFactories), FactoriesBuildList}), NodeTypeList},
        {path({tabs, tab(TabJoys), JoysBuildList}), NodeTypeList},
        {path({tabs, tab(TabMaterials), ButtonsNode, BuyMaterialsList}), NodeTypeList},
        {path({tabs, tab(TabWorkers), ButtonsNode, TrainWorkersList}), NodeTypeList},
    };
    // Only the materials and workers pages get a progress node and a buttons node. Their tab
    // buttons are spelt by plain concatenation, so TabMaterials (3) gives
    // ".../ActionsTabScene/Tab4Button", a sibling of the page and not its child.
    for (s32 page : {TabMaterials, TabWorkers}) {
        nodes.push_back({path({tabs, tab(page), ProgressNode}), NodeTypeBase});
        nodes.push_back({path({tabs, tab(page), ButtonsNode}), NodeTypeControl});
        nodes.push_back(
            {path({tabs, tab(page), ProgressNode, ProgressBar}), NodeTypeBaseProgressBar});
        nodes.push_back({path({tabs, tab(page), ProgressNode, Text}), NodeTypeText});
        nodes.push_back({tabs + "/" + tab(page) + "Button", NodeTypeButton});
    }
    // The status page's button is Tab8Button; the other pages' tab buttons are not bound.
    nodes.push_back({tabs + "/" + tab(TabStatus) + "Button", NodeTypeButton});
    const std::string building = path({tabs, tab(TabBuilding)});
    for (const char* part :
         {ProgressNode, HotelButtonsNode, JoyButtonsNode, CustomServiceButtonsNode})
        nodes.push_back({path({building, part}), NodeTypeControl});
    for (const char* part : {HintText, Text})
        nodes.push_back({path({building, ProgressNode, part}), NodeTypeText});
    nodes.push_back({path({building, ProgressNode, ProgressBar}), NodeTypeBaseProgressBar});
    nodes.push_back({path({building, ProgressNode, AbortButton}), NodeTypeControl});
    nodes.push_back(
        {path({building, CustomServiceButtonsNode, CustomServeButton}), NodeTypeControl});
    // The hotel row's buttons are bound as plain controls and the joy row's as buttons, so
    // DestroyButton and SellButton appear under both rows with different kinds.
    for (const char* button :
         {UpgradeButton, DestroyButton, SellButton, RepairButton, CustomAction1Button})
        nodes.push_back({path({building, HotelButtonsNode, button}), NodeTypeControl});
    for (const char* button :
         {DestroyButton, SellButton, CleanButton, ActiveFeature1Button, ActiveFeature2Button})
        nodes.push_back({path({building, JoyButtonsNode, button}), NodeTypeButton});
    // Only the second feature button has its AddImage sprite bound; ActiveFeature3Button is
    // interned in GPlayNameIds but is not bound here.
    nodes.push_back(
        {path({building, JoyButtonsNode, ActiveFeature2Button, AddImage}), NodeTypeSprite});
    const std::string buy = path({tabs, tab(TabBuy)});
    nodes.push_back({path({buy, BuyButton}), NodeTypeControl});
    nodes.push_back({path({buy, PriceText}), NodeTypeText});
    const std::string request = path({tabs, tab(TabBuyRequest)});
    nodes.push_back({path({request, OfferPriceText}), NodeTypeText});
    nodes.push_back({path({request, AcceptSellOfferButton}), NodeTypeButton});
    nodes.push_back({path({request, DeclineSellOfferButton}), NodeTypeButton});
    for (const char* button : {SellButton, HotelsButton, JoysButton, FactoriesButton})
        nodes.push_back({path({tabs, tab(TabBuildingPlace), button}), NodeTypeControl});
    // Depends on the page indices running without gaps from TabHotels (0) to TabBuildingPlace (9):
    // each of the ten pages and its HintText get bound.
    for (s32 page = TabHotels; page <= TabBuildingPlace; ++page) {
        nodes.push_back({path({tabs, tab(page)}), NodeTypeControl});
        nodes.push_back({path({tabs, tab(page), HintText}), NodeTypeText});
    }
    // The kind comes from comparing part's pointer with the BackToBuildButton constant. part is
    // taken from those same constants, so the back button becomes a button, and Label and
    // LabelText become text nodes.
    for (s32 page : {TabHotels, TabFactories, TabJoys})
        for (const char* part : {Label, LabelText, BackToBuildButton})
            nodes.push_back({path({tabs, tab(page), part}),
                             part == BackToBuildButton ? NodeTypeButton : NodeTypeText});
    // Each of the seven pages that shows a building's info panel gets the same five texts, the
    // BrokenNode and the Preview sprite; the materials, workers and status pages get none of
    // these.
    for (s32 page : {TabHotels, TabFactories, TabJoys, TabBuilding,
                     TabBuy, TabBuyRequest, TabBuildingPlace}) {
        const std::string info = path({tabs, tab(page), BuildingInfoNode});
        // Each entry is a path relative to the info node and is joined onto info below.
        // path({NameText}) is just "NameText", which lets single names and deeper paths share one
        // list.
        for (const std::string& text :
             {path({NameText}), path({StatsText}), path({AfterUpgradeNode, IncomeNode, Text}),
              path({AfterUpgradeNode, GuestsNode, Text}), path({DescriptionNode, Text})})
            nodes.push_back({path({info, text}), NodeTypeText});
        nodes.push_back({path({info, BrokenNode}), NodeTypeBase});
        nodes.push_back({path({info, Preview}), NodeTypeSprite});
    }
    const std::string status = path({tabs, tab(TabStatus)});
    for (const char* text :
         {LevelText, MoneyText, IncomeText, GuestsText, PossibleIncomeText, PossibleGuestsText})
        nodes.push_back({path({status, text}), NodeTypeText});
    // Star1 to Star6 are bound twice, once under the menu bar's rating row and once under the
    // status page's; n starts at 1 because the names do.
    for (u32 n = 1; n <= StarCount; ++n) {
        const std::string star = numbered(StarPrefix, static_cast<s32>(n));
        nodes.push_back({path({menu, RatingNode, star}), NodeTypeBase});
        nodes.push_back({path({status, RatingNode, star}), NodeTypeBase});
    }
    // Goal1 to Goal4 on the status page are bound as check boxes.
    for (u32 n = 1; n <= SummaryGoalCount; ++n)
        nodes.push_back({path({status, GoalsNode, numbered(GoalPrefix, static_cast<s32>(n))}),
                         NodeTypeCheckBox});
    // Each pop-up of the menu bar paired with the texts it holds; NameText is in every one of
    // them.
    const std::pair<const char*, std::vector<const char*>> popups[] = {
        {IncomeGuestsInfoNode, {NameText, IncomeText, GuestsText}},
        {GuestsInfoNode, {NameText, IncomeText, GuestsText}},
        {MaterialsWorkersTooltipNode, {NameText, MaterialsText, WorkersText}},
        {WorkersInfoNode, {NameText, WorkersText}},
        {MoneyInfoNode, {NameText, MoneyText}},
        {FeatureInfoNode, {NameText}}};
    for (const auto& [popup, texts] : popups)
        for (const char* text : texts) nodes.push_back({path({menu, popup, text}), NodeTypeText});
    return nodes;
}

// The eight fixed template names come first, then each offer list's five numbered entry templates
// with materials first: Game_MaterialsButton1 to 5, then Game_WorkersButton1 to 5, eighteen names
// in all.
std::vector<std::string> makeTemplates() {
    std::vector<std::string> names = {TutorialWindowTemplate, ObjectiveHintTemplate,
                                      MoneyStarTemplate,      SellButtonTemplate,
                                      UnSellButtonTemplate,   CafeOrderButtonTemplate,
                                      RestoreButtonTemplate,  UpgradeMarkTemplate};
    for (const SOfferList& offers : OfferLists)
        for (u32 n = 1; n <= OfferTemplateCount; ++n)
            names.push_back(numbered(offers.templatePrefix, static_cast<s32>(n)));
    return names;
}

}  // namespace

// A function-local static, so the ids are interned on the first call and every later call gets the
// same table.
const GPlayNameIds& playNameIds() {
    static const GPlayNameIds table;
    return table;
}

const std::vector<SContractNode>& playScreenBoundNodes() {
    // The lambda runs only on the first call. It passes each bound node's path through
    // scenes::contractPath, keeps the kind and need unchanged, and keeps makeBoundNodes' order.
    static const std::vector<SContractNode> nodes = [] {
        std::vector<SContractNode> kept;
        for (const SBoundNode& node : makeBoundNodes())
            kept.push_back({scenes::contractPath({node.path.c_str()}), node.kind, node.need});
        return kept;
    }();
    return nodes;
}

const std::vector<std::string>& playScreenTemplates() {
    static const std::vector<std::string> names = makeTemplates();
    return names;
}

// Built once on the first call, in this order: the three build lists, then the two offer lists.
const std::vector<GPlayScreenList>& playScreenLists() {
    // The build lists show a type's picture; the offer lists an offer's amount and price.
    static const std::vector<GPlayScreenList> lists = {
        {HotelsBuildList, {ListImagePart}},
        {JoysBuildList, {ListImagePart}},
        {FactoriesBuildList, {ListImagePart}},
        {BuyMaterialsList, {ListTextPart, ListTextPart}},
        {TrainWorkersList, {ListTextPart, ListTextPart}},
    };
    return lists;
}

}  // namespace brasquel
