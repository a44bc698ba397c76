// The play screen's hint lines, which follow the pointer over the pages of the actions tabs, and
// the hover handlers that drive them, show the tooltips of hovered buttons and the income box
// and serve area of a hovered building.

#include <algorithm>
#include <iterator>

#include "engine/core/CNameTable.h"
#include "engine/nodes/TabSceneNode.h"
#include "engine/scene/ControlNode.h"
#include "game/config/GNodeTypeIds.h"
#include "game/level/GBuildingNode.h"
#include "game/level/GBuildingProcess.h"
#include "game/level/GLevelConfiguration.h"
#include "game/play/GGamePlayInfoSupport.h"
#include "game/play/GGamePlayScene.h"

namespace brasquel {

using namespace oskel;
using namespace playinfo;

namespace {

// Below this bonus a lot that is not for sale cannot be bought.
constexpr f32 FullNotForSaleBonus = 1.0f;

// The names the hover handlers compare, interned once.
struct HintNames {
    CNameId SellButton{"SellButton"};
    CNameId HotelsButton{"HotelsButton"};
    CNameId JoysButton{"JoysButton"};
    CNameId FactoriesButton{"FactoriesButton"};
    CNameId BuyButton{"BuyButton"};
    CNameId AcceptSellOfferButton{"AcceptSellOfferButton"};
    CNameId DeclineSellOfferButton{"DeclineSellOfferButton"};
    CNameId UpgradeButton{"UpgradeButton"};
    CNameId RepairButton{"RepairButton"};
    CNameId CleanButton{"CleanButton"};
    CNameId DestroyButton{"DestroyButton"};
    CNameId CustomServeButton{"CustomServeButton"};
    // Index 0 and 1 match the feature slots of a building type, and both the tab hint and the
    // tooltip code rely on that pairing.
    CNameId FeatureButtons[2] = {CNameId("ActiveFeature1Button"), CNameId("ActiveFeature2Button")};
    CNameId BackToBuildButton{"BackToBuildButton"};
    CNameId SkipTutorialButton{"SkipTutorialButton"};
    CNameId HotelsBuildList{"HotelsBuildList"};
    CNameId JoysBuildList{"JoysBuildList"};
    CNameId FactoriesBuildList{"FactoriesBuildList"};
    CNameId BuyMaterialsList{"BuyMaterialsList"};
    CNameId TrainWorkersList{"TrainWorkersList"};
    // Compared with a control's template name, not its own name, by isUnSellButton.
    CNameId GameUnSellButton{"Game_UnSellButton"};
};

// A function-local static, so every name is interned once, on the first call, and then shared by
// all the handlers.
const HintNames& names() {
    static const HintNames table;
    return table;
}

bool isName(s32 name, const CNameId& id) { return name == id.getId(); }
bool isEnabled(BaseNode* control) {
    // A node that is not a control counts as disabled, so byEnabled picks the disabled text for
    // it.
    const ControlNode* c = ControlNode::asControlNode(control);
    return c && c->isEnabled();
}
// Whether the control is a sell button that takes the lot off the market.
bool isUnSellButton(BaseNode* control) {
    const ControlNode* c = ControlNode::asControlNode(control);
    // The sell button and the button that takes the lot off the market both carry the name
    // "SellButton"; only their template tells them apart.
    return c && c->getTemplateName() == names().GameUnSellButton.getId();
}
// The hint of an enabled or disabled control.
const char* byEnabled(BaseNode* control, const char* enabled, const char* disabled) {
    return isEnabled(control) ? enabled : disabled;
}

// The pages of the build lists with their kinds, in the order the hints reset them.
struct BuildPage {
    s32 kind;
    s32 tab;
};
// Each kind is paired with the tab index of its page, and this order is the order in which
// resetBuildTabHints visits the pages.
const BuildPage BuildPages[] = {
    {GGamePlayScene::BuildListHotels, GGamePlayScene::TabHotels},
    {GGamePlayScene::BuildListJoys, GGamePlayScene::TabJoys},
    {GGamePlayScene::BuildListFactories, GGamePlayScene::TabFactories},
};

}  // namespace

// ---- Hint lines ----

void GGamePlayScene::updateBuildingPlaceHint(BaseNode* control) {
    // Nothing changes when the tab has no "HintText" child or no dictionary is loaded.
    TextNode* hint = scenes::textChildOf(m_tabs[TabBuildingPlace], "HintText");
    if (!hint || !dictionary()) return;
    const HintNames& n = names();
    // A null control means the pointer has left the buttons, so the tab's general hint comes back.
    if (!control) {
        hint->setText(L"%Hint_BuildingPlace%");
        return;
    }
    const s32 name = control->getNameId();
    // A control that is not in this chain leaves the current text as it is.
    if (isName(name, n.SellButton))
        hint->setText(isUnSellButton(control) ? L"%Hint_BuildingPlaceUnSellButton%"
                                              : L"%Hint_BuildingPlaceSellButton%");
    else if (isName(name, n.HotelsButton))
        hint->setText(L"%Hint_BuildingPlaceHotels%");
    else if (isName(name, n.JoysButton))
        hint->setText(L"%Hint_BuildingPlaceJoys%");
    else if (isName(name, n.FactoriesButton))
        hint->setText(L"%Hint_BuildingPlaceFactories%");
}

void GGamePlayScene::updateBuyTabHint(BaseNode* control) {
    TextNode* hint = scenes::textChildOf(m_tabs[TabBuy], "HintText");
    if (!hint || !dictionary()) return;
    if (!control) {
        hint->setText(L"%Hint_BuyTab%");
        return;
    }
    GBuildingNode* place = m_levelScene ? m_levelScene->getFocusedBuilding() : nullptr;
    // Only the buy button, hovered while a lot is focused, changes the text; any other control
    // leaves the hint unchanged.
    if (!place || !isName(control->getNameId(), names().BuyButton)) return;
    const GLevelConfiguration* config = m_levelScene->getLevelConfiguration();
    // Without a configuration the bonus is 0, so a lot that is not for sale always gets the
    // can't-buy hint. With a bonus of 0.5 such a lot gets that hint too; with 1.0 it falls through
    // to the price check, where a price of 900 against 1000 money gives the buy hint.
    const f32 bonus = config ? config->Factors.BuyNotForSaleBuildingPriceBonus : 0.0f;
    if (!place->isForSale() && bonus < FullNotForSaleBonus)
        hint->setText(L"%Hint_CantBuyNotForSaleButton%");
    else if (place->getPrice(nullptr) <= m_levelScene->Money)
        hint->setText(L"%Hint_BuyButton%");
    else
        hint->setText(L"%Hint_CantBuyButton%");
}

void GGamePlayScene::updateBuyRequestTabHint(BaseNode* control) {
    TextNode* hint = scenes::textChildOf(m_tabs[TabBuyRequest], "HintText");
    if (!hint || !dictionary()) return;
    const HintNames& n = names();
    if (!control)
        hint->setText(L"%Hint_BuyRequestTab%");
    else if (isName(control->getNameId(), n.AcceptSellOfferButton))
        hint->setText(L"%Hint_BuyRequestAcceptButton%");
    else if (isName(control->getNameId(), n.DeclineSellOfferButton))
        hint->setText(L"%Hint_BuyRequestDeclineButton%");
}

void GGamePlayScene::updateBuildingTabHint(BaseNode* control) {
    // Cleared first, so an early return leaves no feature marked as described; only the
    // feature-button loop below sets it again.
    m_describedFeature = -1;
    TextNode* hint = m_buildingHintText;
    CTextDictionary* texts = dictionary();
    GBuildingNode* place = m_levelScene ? m_levelScene->getFocusedBuilding() : nullptr;
    GBuildingConfig* type = place ? place->getCurrentType() : nullptr;
    if (!hint || !texts || !type) return;
    // Holds a reference to this scene while the hint and info updates below run.
    CRefPtr<BaseNode> self(this);
    const HintNames& n = names();
    const s32 process = place->getProcessKind();
    // While any process other than a timed service is running, the process text replaces every
    // button hint, whatever is hovered.
    if (process != BuildingProcessNone && process != BuildingProcessTimedService) {
        // The work's own hint stays whatever is hovered.
        stringw title;
        stringw text;
        getProcessTexts(place, title, text);
        hint->setText(text);
    } else if (!control) {
        // A kind that starts as a ruin, is working and has no features shows an empty hint when
        // nothing is hovered.
        const bool quiet =
            traitsOf(type->Type).startsAsRuin && place->isWorking() && type->Features.empty();
        hint->setText(quiet ? stringw() : stringw(L"%Hint_BuildingTab%"));
    } else {
        const s32 name = control->getNameId();
        const s32 problem = place->getProblemState();
        const char* text = nullptr;
        if (isName(name, n.SellButton)) {
            text = isUnSellButton(control) ? "%Hint_BuildingUnSellButton%"
                                           : "%Hint_BuildingSellButton%";
        } else if (isName(name, n.UpgradeButton)) {
            // When there is no next type the hint says no upgrade is possible, whatever the
            // button's state; otherwise the enabled state picks between the upgrade and
            // can't-upgrade hints.
            text = nextTypeOf(m_levelScene.get(), type)
                       ? byEnabled(control, "%Hint_BuildingTabUpgrade%",
                                   "%Hint_BuildingTabCantUpgrade%")
                       : "%Hint_BuildingTabNoUpgrade%";
        } else if (isName(name, n.RepairButton)) {
            // The repair hint depends on the problem state: hovering repair on a dirty building
            // gives the no-repair hint.
            text = problem == BuildingProblemBroken ? byEnabled(control, "%Hint_BuildingTabRepare%",
                                                                "%Hint_BuildingTabCantRepare%")
                                                    : "%Hint_BuildingTabNoRepare%";
        } else if (isName(name, n.CleanButton)) {
            text = problem == BuildingProblemDirty ? byEnabled(control, "%Hint_BuildingTabClean%",
                                                               "%Hint_BuildingTabCantClean%")
                                                   : "%Hint_BuildingTabNoClean%";
        } else if (isName(name, n.DestroyButton)) {
            text = byEnabled(control, "%Hint_BuildingTabDestroy%", "%Hint_BuildingTabCantDestroy%");
        } else if (isName(name, n.CustomServeButton)) {
            const GBuildingKindTraits& kind = traitsOf(type->Type);
            // A ruin uses the kind's restore hint and any other building its service hint. A kind
            // whose hint has no enabled text leaves text null, so the current hint stays.
            const GKindHint& hints =
                problem == BuildingProblemRuin ? kind.restoreHint : kind.serviceHint;
            if (hints.enabled) text = byEnabled(control, hints.enabled, hints.disabled);
        } else {
            // The button index doubles as the feature slot. A locked slot, or one beyond the
            // type's features, is unavailable. An idle feature writes its own button text directly
            // and leaves text null, so the generic set below does not overwrite it.
            for (s32 index = 0; index < 2; ++index) {
                if (!isName(name, n.FeatureButtons[index])) continue;
                const u32 slot = static_cast<u32>(index);
                if (!place->isFeatureUnlocked(index) || slot >= type->Features.size())
                    text = "%Hint_BuildingTabFeatureUnavailable%";
                else if (place->getFeatureState(index) == GBuildingFeatureState::Recharging)
                    text = "%Hint_BuildingTabFeatureRecharging%";
                else if (place->getFeatureState(index) == GBuildingFeatureState::Active)
                    text = "%Hint_BuildingTabFeatureActive%";
                else
                    hint->setText(type->Features[slot].ButtonInfoText);
                // Set for every matched feature button, including an unavailable one.
                m_describedFeature = index;
            }
        }
        if (text) hint->setText(stringw(text));
    }
    // The info box is refreshed on every path past the early return, the process branch included.
    fillBuildingInfo(scenes::childOf(m_tabs[TabBuilding], "BuildingInfoNode"), type, place, true);
}

void GGamePlayScene::updateBuildTabHint(s32 kind, BaseNode* page, GBuildingConfig* type,
                                        GBuildingNode* place) {
    if (!page) return;
    TextNode* hint = scenes::textChildOf(page, "HintText");
    TextNode* label = scenes::textChildOf(page, "Label");
    TextNode* labelText = scenes::textChildOf(page, "LabelText");
    BaseNode* info = scenes::childOf(page, "BuildingInfoNode");
    // Applied before the null checks, so even an incomplete page ends with the label text shown
    // and the info hidden.
    showNode(labelText, true);
    showNode(info, false);
    CTextDictionary* texts = dictionary();
    if (!hint || !label || !labelText || !info || !texts) return;
    // Without a place each page shows its general hint; only the leisure page also rewrites its
    // label, and the hotel and factory pages keep theirs.
    if (!place) {
        if (kind == BuildListHotels) {
            hint->setText(L"%Hint_BuildTab_Hotels%");
        } else if (kind == BuildListFactories) {
            hint->setText(L"%Hint_BuildTab_Factories%");
        } else if (kind == BuildListJoys) {
            hint->setText(L"%Hint_BuildTab_Joys%");
            label->setText(L"%Hint_BuildTabJoys%");
            labelText->setText(L"%Hint_BuildTabJoysTip%");
        }
        return;
    }
    // A place with no type gives the back hint.
    if (!type) {
        hint->setText(L"%Hint_BuildTabBack%");
        return;
    }
    if (kind == BuildListJoys) {
        // Separates leisure types that raise the income of their serve area from those that do
        // not; a bonus of 0.2 picks the "Joys2" texts and 0 picks "Joys1".
        const bool bonus = type->ServeAreaIncomeBonus > 0.0f;
        label->setText(bonus ? L"%Hint_BuildTabJoys2%" : L"%Hint_BuildTabJoys1%");
        labelText->setText(bonus ? L"%Hint_BuildTabJoys2Tip%" : L"%Hint_BuildTabJoys1Tip%");
    }
    // The label text and the info box trade places: the info, filled for the type, is shown
    // instead.
    labelText->setVisible(false);
    info->setVisible(true);
    fillBuildingInfo(info, type, place, false);
    // The build hint is filled in with the type's display name, looked up in the dictionary.
    hint->setText(keyText(texts, "Hint_BuildTabBuild", texts->getText(type->DisplayName)));
}

void GGamePlayScene::resetBuildTabHints(GBuildingNode* place) {
    // Every page gets a null type and the same place, so with a place each page shows its back
    // hint, and without one its general hint.
    for (const BuildPage& page : BuildPages)
        updateBuildTabHint(page.kind, m_tabs[page.tab], nullptr, place);
}

// ---- Hover ----

bool GGamePlayScene::showButtonTooltip(s32 name, BaseNode* control, GBuildingNode* place) {
    // True means the name was handled, even when no tooltip appears; false lets the caller go on
    // to building hover. SkipTutorialButton is claimed but does nothing.
    const HintNames& n = names();
    GBuildingConfig* type = place ? place->getCurrentType() : nullptr;
    const GLevelConfiguration* config =
        m_levelScene ? m_levelScene->getLevelConfiguration() : nullptr;
    // The tooltip sits above the control's x, at a fixed y and z.
    const vector3df at(control->getPosition().X, TooltipY, TooltipZ);
    // Called only in branches that have already checked type, and type is non-null only when place
    // is.
    const auto price = [&]() { return roundedHalfUp(place->getPrice(nullptr)); };

    if (isName(name, n.UpgradeButton)) {
        updateBuildingTabHint(control);
        // Costs shown are those of the next type; when there is none the hint is still updated but
        // no tooltip opens.
        if (GBuildingConfig* next = type ? nextTypeOf(m_levelScene.get(), type) : nullptr)
            showCostTooltip(at, L"%Hint_UpgradeBuildingTitle%",
                            truncated(next->getBuildMaterialsCost(config)),
                            next->getBuildWorkersCost(config));
    } else if (isName(name, n.RepairButton)) {
        updateBuildingTabHint(control);
        if (type)
            showCostTooltip(at, L"%Hint_RepairBuildingTitle%",
                            truncated(type->getRepairMaterialsCost(config)),
                            type->getRepairWorkersCost(config));
    } else if (isName(name, n.CleanButton)) {
        updateBuildingTabHint(control);
        if (type)
            showWorkersTooltip(at, L"%Hint_CleanBuildingTitle%",
                               type->getRepairWorkersCost(config));
    } else if (isName(name, n.DestroyButton)) {
        updateBuildingTabHint(control);
        if (type)
            showWorkersTooltip(at, L"%Hint_DestroyBuildingTitle%",
                               type->getDestroyWorkersCost(config));
    } else if (isName(name, n.BuyButton)) {
        if (type) showMoneyTooltip(at, L"%Hint_BuyBuildingTitle%", true, price());
        updateBuyTabHint(control);
    } else if (isName(name, n.AcceptSellOfferButton) || isName(name, n.DeclineSellOfferButton)) {
        updateBuyRequestTabHint(control);
    } else if (isName(name, n.SellButton)) {
        if (type) showMoneyTooltip(at, L"%Hint_SaleBuildingTitle%", false, price());
        updateBuildingPlaceHint(control);
        updateBuildingTabHint(control);
    } else if (isName(name, n.FeatureButtons[0])) {
        updateBuildingTabHint(control);
        if (type && !type->Features.empty() && !type->Features[0].Name.empty())
            showFeatureInfo(at, type->Features[0].Name);
    } else if (isName(name, n.FeatureButtons[1])) {
        updateBuildingTabHint(control);
        // Unlike the first slot, the second needs to be unlocked before its name is shown.
        if (type && type->Features.size() >= 2 && place->isFeatureUnlocked(1) &&
            !type->Features[1].Name.empty())
            showFeatureInfo(at, type->Features[1].Name);
    } else if (isName(name, n.CustomServeButton)) {
        updateBuildingTabHint(control);
        // Still counts as handled when no building type is focused.
        if (!type) return true;
        // When the kind's service runs a feature and the building is not a ruin, the first
        // feature's money cost is shown; otherwise the build costs are shown under the kind's own
        // title.
        if (traitsOf(type->Type).serviceRunsFeature &&
            place->getProblemState() != BuildingProblemRuin && !type->Features.empty())
            showMoneyTooltip(at, L"%Hint_ActivateFeatureTitle%", true,
                             truncated(type->Features[0].MoneyCost));
        else
            showCostTooltip(at, stringw(traitsOf(type->Type).serviceCostTitle),
                            truncated(type->getBuildMaterialsCost(config)),
                            type->getBuildWorkersCost(config));
    } else if (isName(name, n.BackToBuildButton)) {
        // Resets the pages with the focused place, so they show their back hints.
        resetBuildTabHints(place);
    } else if (isName(name, n.HotelsButton) || isName(name, n.JoysButton) ||
               isName(name, n.FactoriesButton)) {
        updateBuildingPlaceHint(control);
    } else if (!isName(name, n.SkipTutorialButton)) {
        return false;
    }
    return true;
}

bool GGamePlayScene::onNodeHovered(CEvent* event) {
    // The base handler comes first. The two income popups are closed on every hover that reaches
    // this point, before the hovered node is looked at.
    if (GBaseSceneNode::onNodeHovered(event)) return true;
    CRefPtr<BaseNode> self(this);
    showNode(m_incomeGuestsInfoNode, false);
    showNode(m_guestsInfoNode, false);
    BaseNode* node = scenes::noticeNode(event);
    if (!node) return false;
    GBuildingNode* focused = m_levelScene ? m_levelScene->getFocusedBuilding() : nullptr;
    // Buttons take precedence over building nodes.
    if (showButtonTooltip(node->getNameId(), node, focused)) return true;
    if (node->isKindOf(GameNodeTypeBuildingNode)) {
        auto* building = static_cast<GBuildingNode*>(node);
        // Remembered so that unhovering the build lists or the building can clear the preview.
        m_previewedPlace = building;
        m_previewedType = building->getCurrentType();
        showBuildingIncomeInfo(m_previewedType, m_previewedPlace);
        showBuildPreview(m_previewedType, m_previewedPlace);
    }
    return false;
}

bool GGamePlayScene::onNodeUnhovered(CEvent* event) {
    // The four cost and feature popups are closed on every unhover that reaches this point,
    // whatever node it is.
    if (GBaseSceneNode::onNodeUnhovered(event)) return true;
    CRefPtr<BaseNode> self(this);
    for (BaseNode* popup :
         {m_moneyInfoNode, m_materialsWorkersTooltipNode, m_workersInfoNode, m_featureInfoNode})
        showNode(popup, false);
    BaseNode* node = scenes::noticeNode(event);
    if (!node) return false;
    const HintNames& n = names();
    const s32 name = node->getNameId();
    if (isName(name, n.HotelsBuildList) || isName(name, n.JoysBuildList) ||
        isName(name, n.FactoriesBuildList)) {
        showNode(m_incomeGuestsInfoNode, false);
        showNode(m_guestsInfoNode, false);
        // Only the previewed place gets its preview cleared, and only before the pointer to it is
        // dropped.
        if (m_previewedPlace) m_previewedPlace->previewBuilding(nullptr);
        m_previewedPlace = nullptr;
        m_previewedType = nullptr;
        showBuildPreview(nullptr, nullptr);
        // With no place the pages return to their general hints.
        resetBuildTabHints(nullptr);
    } else if (isName(name, n.BuyMaterialsList)) {
        updateMaterialsHint(nullptr, false);
    } else if (isName(name, n.TrainWorkersList)) {
        updateWorkersHint(nullptr, false);
    } else if (isName(name, n.SellButton)) {
        updateBuildingPlaceHint(nullptr);
        updateBuildingTabHint(nullptr);
    } else if (isName(name, n.BuyButton)) {
        updateBuyTabHint(nullptr);
    } else if (isName(name, n.AcceptSellOfferButton) || isName(name, n.DeclineSellOfferButton)) {
        updateBuyRequestTabHint(nullptr);
    } else if (isName(name, n.UpgradeButton) || isName(name, n.RepairButton) ||
               isName(name, n.CleanButton) || isName(name, n.DestroyButton) ||
               isName(name, n.CustomServeButton) || isName(name, n.FeatureButtons[0]) ||
               isName(name, n.FeatureButtons[1])) {
        updateBuildingTabHint(nullptr);
    } else if (isName(name, n.BackToBuildButton)) {
        resetBuildTabHints(nullptr);
    } else if (isName(name, n.HotelsButton) || isName(name, n.JoysButton) ||
               isName(name, n.FactoriesButton)) {
        updateBuildingPlaceHint(nullptr);
    } else if (node->isKindOf(GameNodeTypeBuildingNode)) {
        auto* building = static_cast<GBuildingNode*>(node);
        showNode(m_incomeGuestsInfoNode, false);
        showNode(m_guestsInfoNode, false);
        m_previewedPlace = nullptr;
        m_previewedType = nullptr;
        showBuildPreview(nullptr, nullptr);
        // The serve area is hidden unless this is the focused building, whose area stays shown.
        if (!m_levelScene || building != m_levelScene->getFocusedBuilding())
            building->showServeArea(nullptr);
    } else {
        // Other nodes are left to the caller.
        return false;
    }
    return true;
}

}  // namespace brasquel
