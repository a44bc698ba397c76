#pragma once

#include <vector>

#include "game/config/GMoneyText.h"
#include "game/level/model/GBuildingKindTraits.h"

// The dictionary texts the play screen's info panel, tooltips and hint lines show, as its code
// names them: the one place they are spelt. "%Key%" is a marked text (a text node shows the
// key's dictionary text); a bare key is looked up with a parameter. The asset lint checks the
// dictionary against these tables and the building kinds' traits.
namespace brasquel::playtexts {

// The figures of the info panel and the income box (bare keys, around a number).
constexpr const char* MoneyDollar = MoneyTextKey;
constexpr const char* GuestsSign = "GuestsSign";
constexpr const char* Income = "GamePlay_Income";
constexpr const char* Guests = "GamePlay_Guests";
constexpr const char* ServedGuests = "GamePlay_ServedGuests";
// What an owned place is worth, beside its name.
constexpr const char* Worth = "GamePlay_Worth";
// The buy tab's price of a place its owner does not sell.
constexpr const char* NotForSale = "%GamePlay_NotForSale%";
// The build tab's hint line over a type (a bare key around the type's name).
constexpr const char* HintBuildTabBuild = "Hint_BuildTabBuild";

// The works of a lot that every kind names alike: an upgrade, a first building, a demolition.
constexpr GKindWorkKeys UpgradeWork{"InProgress_Upgrade", "InProgress_UpgradeHint"};
constexpr GKindWorkKeys BuildingWork{"InProgress_Building", "InProgress_BuildingHint"};
constexpr GKindWorkKeys DestroyWork{"InProgress_Destroy", "InProgress_DestroyHint"};

// The tooltips' titles.
constexpr const char* HintUpgradeBuildingTitle = "%Hint_UpgradeBuildingTitle%";
constexpr const char* HintRepairBuildingTitle = "%Hint_RepairBuildingTitle%";
constexpr const char* HintCleanBuildingTitle = "%Hint_CleanBuildingTitle%";
constexpr const char* HintDestroyBuildingTitle = "%Hint_DestroyBuildingTitle%";
constexpr const char* HintBuyBuildingTitle = "%Hint_BuyBuildingTitle%";
constexpr const char* HintSaleBuildingTitle = "%Hint_SaleBuildingTitle%";
constexpr const char* HintActivateFeatureTitle = "%Hint_ActivateFeatureTitle%";

// The hint lines of the pages: the building place, the buy and buy request tabs, the building
// tab and the build tabs (a build list's own line, the joys' label and tip, over a type).
constexpr const char* HintBuildingPlace = "%Hint_BuildingPlace%";
constexpr const char* HintBuildingPlaceUnSellButton = "%Hint_BuildingPlaceUnSellButton%";
constexpr const char* HintBuildingPlaceSellButton = "%Hint_BuildingPlaceSellButton%";
constexpr const char* HintBuildingPlaceHotels = "%Hint_BuildingPlaceHotels%";
constexpr const char* HintBuildingPlaceJoys = "%Hint_BuildingPlaceJoys%";
constexpr const char* HintBuildingPlaceFactories = "%Hint_BuildingPlaceFactories%";
// The buy tab's line: an empty place on sale, a built one, one its owner does not sell.
constexpr const char* HintBuyTab = "%Hint_BuyTab%";
constexpr const char* HintBuyTabBuilt = "%Hint_BuyTabBuilt%";
constexpr const char* HintBuyTabNotSold = "%Hint_BuyTabNotSold%";
constexpr const char* HintCantBuyNotForSaleButton = "%Hint_CantBuyNotForSaleButton%";
constexpr const char* HintBuyButton = "%Hint_BuyButton%";
constexpr const char* HintCantBuyButton = "%Hint_CantBuyButton%";
constexpr const char* HintBuyRequestTab = "%Hint_BuyRequestTab%";
constexpr const char* HintBuyRequestAcceptButton = "%Hint_BuyRequestAcceptButton%";
constexpr const char* HintBuyRequestDeclineButton = "%Hint_BuyRequestDeclineButton%";
constexpr const char* HintBuildingTab = "%Hint_BuildingTab%";
constexpr const char* HintBuildingUnSellButton = "%Hint_BuildingUnSellButton%";
constexpr const char* HintBuildingSellButton = "%Hint_BuildingSellButton%";
constexpr const char* HintBuildingTabUpgrade = "%Hint_BuildingTabUpgrade%";
constexpr const char* HintBuildingTabCantUpgrade = "%Hint_BuildingTabCantUpgrade%";
constexpr const char* HintBuildingTabNoUpgrade = "%Hint_BuildingTabNoUpgrade%";
// Why a disabled button cannot be pressed: the upgrade of a lot on the market or with a problem,
// a feature while another runs or without the money; the keyed texts name what is short in their
// marker (a list of the short words below).
constexpr const char* HintBuildingTabCantUpgradeForSale = "%Hint_BuildingTabCantUpgradeForSale%";
constexpr const char* HintBuildingTabCantUpgradeProblem = "%Hint_BuildingTabCantUpgradeProblem%";
constexpr const char* HintBuildingTabCantUpgradeShort = "Hint_BuildingTabCantUpgradeShort";
constexpr const char* HintBuildingTabCantRepareShort = "Hint_BuildingTabCantRepareShort";
constexpr const char* HintBuildingTabCantCleanShort = "Hint_BuildingTabCantCleanShort";
constexpr const char* HintBuildingTabCantServeShort = "Hint_BuildingTabCantServeShort";
constexpr const char* HintBuildingTabFeatureBusy = "%Hint_BuildingTabFeatureBusy%";
constexpr const char* HintBuildingTabFeatureCantAfford = "%Hint_BuildingTabFeatureCantAfford%";
constexpr const char* HintShortMoney = "Hint_ShortMoney";
constexpr const char* HintShortMaterials = "Hint_ShortMaterials";
constexpr const char* HintShortWorkers = "Hint_ShortWorkers";
constexpr const char* HintShortAnd = "Hint_ShortAnd";
constexpr const char* HintBuildingTabRepare = "%Hint_BuildingTabRepare%";
constexpr const char* HintBuildingTabCantRepare = "%Hint_BuildingTabCantRepare%";
constexpr const char* HintBuildingTabNoRepare = "%Hint_BuildingTabNoRepare%";
constexpr const char* HintBuildingTabClean = "%Hint_BuildingTabClean%";
constexpr const char* HintBuildingTabCantClean = "%Hint_BuildingTabCantClean%";
constexpr const char* HintBuildingTabNoClean = "%Hint_BuildingTabNoClean%";
constexpr const char* HintBuildingTabDestroy = "%Hint_BuildingTabDestroy%";
constexpr const char* HintBuildingTabCantDestroy = "%Hint_BuildingTabCantDestroy%";
constexpr const char* HintBuildingTabFeatureUnavailable = "%Hint_BuildingTabFeatureUnavailable%";
constexpr const char* HintBuildingTabFeatureRecharging = "%Hint_BuildingTabFeatureRecharging%";
constexpr const char* HintBuildingTabFeatureActive = "%Hint_BuildingTabFeatureActive%";
constexpr const char* HintBuildListHotels = "%Hint_BuildTab_Hotels%";
constexpr const char* HintBuildListFactories = "%Hint_BuildTab_Factories%";
constexpr const char* HintBuildListJoys = "%Hint_BuildTab_Joys%";
constexpr const char* HintBuildTabJoys = "%Hint_BuildTabJoys%";
constexpr const char* HintBuildTabJoysTip = "%Hint_BuildTabJoysTip%";
constexpr const char* HintBuildTabBack = "%Hint_BuildTabBack%";
// A build entry that cannot be pressed: what the level lacks (keyed), or its kind already standing.
constexpr const char* HintBuildTabCantBuildShort = "Hint_BuildTabCantBuildShort";
constexpr const char* HintBuildTabCantBuildOnce = "%Hint_BuildTabCantBuildOnce%";
constexpr const char* HintBuildTabJoys2 = "%Hint_BuildTabJoys2%";
constexpr const char* HintBuildTabJoys2Tip = "%Hint_BuildTabJoys2Tip%";
constexpr const char* HintBuildTabJoys1 = "%Hint_BuildTabJoys1%";
constexpr const char* HintBuildTabJoys1Tip = "%Hint_BuildTabJoys1Tip%";

// Every text above that the panel, the income box and the tooltips show, and every hint line.
const std::vector<const char*>& infoTexts();
const std::vector<const char*>& hintTexts();

}  // namespace brasquel::playtexts
