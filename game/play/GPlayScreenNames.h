#pragma once

#include <string>
#include <vector>

#include "engine/core/CNameTable.h"
#include "engine/core/OskelTypes.h"
#include "engine/scene/SceneContract.h"

// The names the play screen's code looks up in its scene file ("scenes/GamePlayScene.oscn") and
// in the menus' template collection: the one place they are spelt. The code binds each node as a
// child of the one named before it (see playScreenBoundNodes for the whole paths); the asset lint
// checks the content against these tables.
namespace brasquel::playnames {

// The screen's body and its menu bar.
constexpr const char* InternalGamePlayScene = "InternalGamePlayScene";
constexpr const char* GameMenu = "GameMenu";

// The menu bar's counters, clock, goals and buttons.
constexpr const char* MoneyNode = "MoneyNode";
constexpr const char* MoneyText = "MoneyText";
constexpr const char* IncomeText = "IncomeText";
constexpr const char* ProgressBar = "ProgressBar";
constexpr const char* RatingNode = "RatingNode";
constexpr const char* ProgressBarText = "ProgressBarText";
constexpr const char* StarPrefix = "Star";  // Star1 .. Star6
constexpr const char* TimeNode = "TimeNode";
constexpr const char* Ellipse = "Ellipse";
constexpr const char* TimeText = "TimeText";
constexpr const char* TargetTimeText = "TargetTimeText";
constexpr const char* LongArrow = "LongArrow";
constexpr const char* GoalsNode = "GoalsNode";
constexpr const char* GoalPrefix = "Goal";  // Goal1 .. of the status page
constexpr const char* ActionsTabScene = "ActionsTabScene";
constexpr const char* TabPrefix = "Tab";  // Tab1 .. Tab10, their buttons Tab4Button ..
constexpr const char* MaterialsAmountTabText = "MaterialsAmountTabText";
constexpr const char* WorkersAmountTabText = "WorkersAmountTabText";
constexpr const char* MenuButton = "MenuButton";
constexpr const char* HelpButton = "HelpButton";
constexpr const char* GoalsButton = "GoalsButton";

// The pages of the actions tab scene, by index (page n is named "Tab" n + 1).
enum EActionsTab : oskel::s32 {
    TabHotels = 0,
    TabFactories = 1,
    TabJoys = 2,
    TabMaterials = 3,
    TabWorkers = 4,
    TabBuilding = 5,
    TabBuy = 6,
    TabStatus = 7,
    TabBuyRequest = 8,
    TabBuildingPlace = 9,
};
// The number of pages of the actions tab scene.
constexpr oskel::u32 TabCount = 10;
// The build lists (and their pages' tab indices).
enum EBuildListKind : oskel::s32 {
    BuildListHotels = 0,
    BuildListFactories = 1,
    BuildListJoys = 2,
};
// The number of stars in a rating row.
constexpr oskel::u32 StarCount = 6;
// The number of goal boxes on the status page.
constexpr oskel::u32 SummaryGoalCount = 4;

// The menu bar's pop-ups and their texts.
constexpr const char* IncomeGuestsInfoNode = "IncomeGuestsInfoNode";
constexpr const char* GuestsInfoNode = "GuestsInfoNode";
constexpr const char* MaterialsWorkersTooltipNode = "MaterialsWorkersTooltipNode";
constexpr const char* WorkersInfoNode = "WorkersInfoNode";
constexpr const char* MoneyInfoNode = "MoneyInfoNode";
constexpr const char* FeatureInfoNode = "FeatureInfoNode";
constexpr const char* NameText = "NameText";
constexpr const char* GuestsText = "GuestsText";
constexpr const char* MaterialsText = "MaterialsText";
constexpr const char* WorkersText = "WorkersText";

// The lists of the build, materials and workers tabs.
constexpr const char* HotelsBuildList = "HotelsBuildList";
constexpr const char* JoysBuildList = "JoysBuildList";
constexpr const char* FactoriesBuildList = "FactoriesBuildList";
constexpr const char* BuyMaterialsList = "BuyMaterialsList";
constexpr const char* TrainWorkersList = "TrainWorkersList";

// The parts of the tabs' pages.
constexpr const char* ProgressNode = "ProgressNode";
constexpr const char* ButtonsNode = "ButtonsNode";
constexpr const char* HintText = "HintText";
constexpr const char* Text = "Text";  // a progress node's, a description's, a caption's text
constexpr const char* AbortButton = "AbortButton";
constexpr const char* Label = "Label";
constexpr const char* LabelText = "LabelText";
constexpr const char* BackToBuildButton = "BackToBuildButton";
constexpr const char* HotelButtonsNode = "HotelButtonsNode";
constexpr const char* JoyButtonsNode = "JoyButtonsNode";
constexpr const char* CustomServiceButtonsNode = "CustomServiceButtonsNode";
constexpr const char* UpgradeButton = "UpgradeButton";
constexpr const char* DestroyButton = "DestroyButton";
constexpr const char* SellButton = "SellButton";
constexpr const char* RepairButton = "RepairButton";
constexpr const char* CustomAction1Button = "CustomAction1Button";
constexpr const char* CleanButton = "CleanButton";
constexpr const char* CustomServeButton = "CustomServeButton";
constexpr const char* ActiveFeature1Button = "ActiveFeature1Button";
constexpr const char* ActiveFeature2Button = "ActiveFeature2Button";
constexpr const char* ActiveFeature3Button = "ActiveFeature3Button";
constexpr const char* AddImage = "AddImage";
constexpr const char* BuyButton = "BuyButton";
constexpr const char* PriceText = "PriceText";
constexpr const char* OfferPriceText = "OfferPriceText";
constexpr const char* AcceptSellOfferButton = "AcceptSellOfferButton";
constexpr const char* DeclineSellOfferButton = "DeclineSellOfferButton";
constexpr const char* HotelsButton = "HotelsButton";
constexpr const char* JoysButton = "JoysButton";
constexpr const char* FactoriesButton = "FactoriesButton";
constexpr const char* LevelText = "LevelText";
constexpr const char* PossibleIncomeText = "PossibleIncomeText";
constexpr const char* PossibleGuestsText = "PossibleGuestsText";

// A building's info panel (on the build tabs and the lot's pages).
constexpr const char* BuildingInfoNode = "BuildingInfoNode";
constexpr const char* StatsText = "StatsText";
constexpr const char* AfterUpgradeNode = "AfterUpgradeNode";
constexpr const char* IncomeNode = "IncomeNode";
constexpr const char* GuestsNode = "GuestsNode";
constexpr const char* BrokenNode = "BrokenNode";
constexpr const char* DescriptionNode = "DescriptionNode";
constexpr const char* Preview = "Preview";

// The templates the code makes from the menus' collection.
constexpr const char* TutorialWindowTemplate = "TutorialWindow";
// The level's objective hint, which stands where its template puts it.
constexpr const char* ObjectiveHintTemplate = "ObjectiveHintWindow";
// The windows' speech bubble and the guide beside it: what a press on the hint lands on.
constexpr const char* HintBubble = "Bg";
constexpr const char* HintGuide = "Guide";
constexpr const char* SkipTutorialButton = "SkipTutorialButton";  // a part of it
constexpr const char* MoneyStarTemplate = "MoneyStar";
constexpr const char* SellButtonTemplate = "Game_SellButton";
constexpr const char* UnSellButtonTemplate = "Game_UnSellButton";
constexpr const char* CafeOrderButtonTemplate = "Game_CafeOrderButton";
constexpr const char* RestoreButtonTemplate = "Game_RestoreButton";
constexpr const char* UpgradeMarkTemplate = "Game_U";
constexpr const char* MaterialsButtonTemplatePrefix = "Game_MaterialsButton";  // 1 .. 5
constexpr const char* WorkersButtonTemplatePrefix = "Game_WorkersButton";      // 1 .. 5
constexpr oskel::u32 OfferTemplateCount = 5;

// The offer lists, each with the prefix of its entries' templates: the materials', the workers'.
struct SOfferList {
    const char* list;
    const char* templatePrefix;
};
inline constexpr SOfferList OfferLists[] = {{BuyMaterialsList, MaterialsButtonTemplatePrefix},
                                            {TrainWorkersList, WorkersButtonTemplatePrefix}};
inline constexpr const SOfferList& MaterialsOffers = OfferLists[0];
inline constexpr const SOfferList& WorkersOffers = OfferLists[1];

// The engine's list parts the lists' element templates must have for what the code writes.
constexpr const char* ListImagePart = "Image";
constexpr const char* ListTextPart = "Text";

}  // namespace brasquel::playnames

namespace brasquel {

// A list of the play screen with the parts its element template needs (a part twice: two of
// them), by the list's name.
struct GPlayScreenList {
    const char* list;
    std::vector<const char*> parts;
};

// The names of the buttons the screen's parts tell apart and of the templates they switch them to,
// interned once.
struct GPlayNameIds {
    oskel::CNameId SellButton{playnames::SellButton};
    oskel::CNameId HotelsButton{playnames::HotelsButton};
    oskel::CNameId JoysButton{playnames::JoysButton};
    oskel::CNameId FactoriesButton{playnames::FactoriesButton};
    oskel::CNameId BuyButton{playnames::BuyButton};
    oskel::CNameId AcceptSellOfferButton{playnames::AcceptSellOfferButton};
    oskel::CNameId DeclineSellOfferButton{playnames::DeclineSellOfferButton};
    oskel::CNameId UpgradeButton{playnames::UpgradeButton};
    oskel::CNameId RepairButton{playnames::RepairButton};
    oskel::CNameId CleanButton{playnames::CleanButton};
    oskel::CNameId DestroyButton{playnames::DestroyButton};
    oskel::CNameId AbortButton{playnames::AbortButton};
    oskel::CNameId CustomServeButton{playnames::CustomServeButton};
    oskel::CNameId ActiveFeatureButtons[3] = {oskel::CNameId(playnames::ActiveFeature1Button),
                                              oskel::CNameId(playnames::ActiveFeature2Button),
                                              oskel::CNameId(playnames::ActiveFeature3Button)};
    oskel::CNameId BackToBuildButton{playnames::BackToBuildButton};
    oskel::CNameId SkipTutorialButton{playnames::SkipTutorialButton};
    oskel::CNameId HotelsBuildList{playnames::HotelsBuildList};
    oskel::CNameId JoysBuildList{playnames::JoysBuildList};
    oskel::CNameId FactoriesBuildList{playnames::FactoriesBuildList};
    oskel::CNameId GameSellButton{playnames::SellButtonTemplate};
    oskel::CNameId GameUnSellButton{playnames::UnSellButtonTemplate};
    oskel::CNameId GameCafeOrderButton{playnames::CafeOrderButtonTemplate};
    oskel::CNameId GameRestoreButton{playnames::RestoreButtonTemplate};
    oskel::CNameId GameU{playnames::UpgradeMarkTemplate};
};

// The one table of interned names, made on first use.
const GPlayNameIds& playNameIds();

// Every node the code binds, with its kind (the nodes of the screen's contract).
const std::vector<oskel::SContractNode>& playScreenBoundNodes();
// Every template the code makes by name.
const std::vector<std::string>& playScreenTemplates();
// The lists and their elements' parts.
const std::vector<GPlayScreenList>& playScreenLists();

}  // namespace brasquel
