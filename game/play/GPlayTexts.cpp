/*
 * Gathers the play screen's dictionary keys from GPlayTexts.h into two ordered lists: one for the
 * info panel, the income box and the tooltips, and one for the pages' hint lines. Each list is a
 * function-local static vector, built on its first call and returned by reference after that, so
 * all callers share one copy. The entries are the constants' pointers, not copies of the strings.
 * A key declared in the header is in a list only when it is written in that list here.
 */
#include "game/play/GPlayTexts.h"

namespace brasquel::playtexts {

// Eighteen entries. The bare keys that are looked up around a number come first (MoneyDollar,
// GuestsSign, Income, Guests, ServedGuests). Next come the title and hint of each of the three
// works that every kind names alike, read from their GKindWorkKeys fields. The seven tooltip
// titles, which are marked "%...%" texts, come last. Worth and NotForSale are declared in the
// header but are not among them.
const std::vector<const char*>& infoTexts() {
    static const std::vector<const char*> texts = {MoneyDollar,
                                                   GuestsSign,
                                                   Income,
                                                   Guests,
                                                   ServedGuests,
                                                   UpgradeWork.title,
                                                   UpgradeWork.hint,
                                                   BuildingWork.title,
                                                   BuildingWork.hint,
                                                   DestroyWork.title,
                                                   DestroyWork.hint,
                                                   HintUpgradeBuildingTitle,
                                                   HintRepairBuildingTitle,
                                                   HintCleanBuildingTitle,
                                                   HintDestroyBuildingTitle,
                                                   HintBuyBuildingTitle,
                                                   HintSaleBuildingTitle,
                                                   HintActivateFeatureTitle};
    return texts;
}

// Forty-one hint lines, in the order written. All are marked texts except the first,
// HintBuildTabBuild, which is a bare key looked up with a parameter. HintBuyTabBuilt and
// HintBuyTabNotSold, the CantUpgradeForSale, CantUpgradeProblem, FeatureBusy and FeatureCantAfford
// texts, the Short keys and the build tab's cannot-build keys are not in this list.
const std::vector<const char*>& hintTexts() {
    static const std::vector<const char*> texts = {HintBuildTabBuild,
                                                   HintBuildingPlace,
                                                   HintBuildingPlaceUnSellButton,
                                                   HintBuildingPlaceSellButton,
                                                   HintBuildingPlaceHotels,
                                                   HintBuildingPlaceJoys,
                                                   HintBuildingPlaceFactories,
                                                   HintBuyTab,
                                                   HintCantBuyNotForSaleButton,
                                                   HintBuyButton,
                                                   HintCantBuyButton,
                                                   HintBuyRequestTab,
                                                   HintBuyRequestAcceptButton,
                                                   HintBuyRequestDeclineButton,
                                                   HintBuildingTab,
                                                   HintBuildingUnSellButton,
                                                   HintBuildingSellButton,
                                                   HintBuildingTabUpgrade,
                                                   HintBuildingTabCantUpgrade,
                                                   HintBuildingTabNoUpgrade,
                                                   HintBuildingTabRepare,
                                                   HintBuildingTabCantRepare,
                                                   HintBuildingTabNoRepare,
                                                   HintBuildingTabClean,
                                                   HintBuildingTabCantClean,
                                                   HintBuildingTabNoClean,
                                                   HintBuildingTabDestroy,
                                                   HintBuildingTabCantDestroy,
                                                   HintBuildingTabFeatureUnavailable,
                                                   HintBuildingTabFeatureRecharging,
                                                   HintBuildingTabFeatureActive,
                                                   HintBuildListHotels,
                                                   HintBuildListFactories,
                                                   HintBuildListJoys,
                                                   HintBuildTabJoys,
                                                   HintBuildTabJoysTip,
                                                   HintBuildTabBack,
                                                   HintBuildTabJoys2,
                                                   HintBuildTabJoys2Tip,
                                                   HintBuildTabJoys1,
                                                   HintBuildTabJoys1Tip};
    return texts;
}

}  // namespace brasquel::playtexts
