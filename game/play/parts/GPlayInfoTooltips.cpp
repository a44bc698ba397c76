// The play screen's cost, money and workers tooltips and feature pop-up, and the hover handlers
// that open them.

#include "game/play/parts/GPlayInfo.h"

#include <algorithm>
#include <iterator>

#include "engine/content/CResource.h"
#include "engine/content/IContentManager.h"
#include "engine/core/CNameTable.h"
#include "engine/nodes/ListNode.h"
#include "engine/nodes/SpriteNode.h"
#include "engine/scene/ControlNode.h"
#include "engine/video/render2d/CAtlasTexture.h"
#include "game/config/GNodeTypeIds.h"
#include "game/level/GBuildingNode.h"
#include "game/level/GBuildingProcess.h"
#include "game/level/model/GLevelConfiguration.h"
#include "game/play/GPlayPartSupport.h"
#include "game/play/GPlayScreenNames.h"
#include "game/play/GPlayTexts.h"
#include "game/play/parts/GPlayBinding.h"

namespace brasquel {

using namespace oskel;
using namespace playsupport;

namespace {

// The slots of the remembered tooltip values: the materials cost or money amount, the workers
// cost, and the money tooltip's check flag.
constexpr u32 AmountSlot = 0;
constexpr u32 WorkersSlot = 1;
// The check slot holds 1 or 0 in the same s32 array, so refreshTooltip can pass it back to
// showMoneyTooltip as a bool.
constexpr u32 CheckSlot = 2;
// Kept apart from AmountSlot so that a cost tooltip can remember both its materials and its money.
// The feature pop-up shares this slot for its own price.
constexpr u32 MoneySlot = 3;

// A value line of a tooltip: "x " and the value, tinted by whether the level covers it.
void setValueLine(BaseNode* tooltip, const char* name, const stringw& value, bool short_) {
    // A tooltip without the named text child is left untouched, and so is its tint.
    TextNode* line = scenes::textChildOf(tooltip, name);
    if (!line) return;
    line->setText(stringw(L"x ") + value);
    line->setTintColor(short_ ? GPlayInfo::TooltipShortColor : GPlayInfo::TooltipCoveredColor);
}

// A tooltip's price at the end of its title line: the money text, tinted as a value line; empty
// for work that costs no money.
void setPriceLine(BaseNode* tooltip, const CTextDictionary* texts, s32 money, bool short_) {
    TextNode* line = scenes::textChildOf(tooltip, playnames::MoneyText);
    if (!line) return;
    // NoMoney clears the line instead of printing a sum, so work that costs no money shows only
    // its title.
    line->setText(money == GPlayInfo::NoMoney ? stringw() : moneyText(texts, grouped(money)));
    line->setTintColor(short_ ? GPlayInfo::TooltipShortColor : GPlayInfo::TooltipCoveredColor);
}

}  // namespace

// ---- Tooltips ----

void GPlayInfo::showCostTooltip(const vector3df& position, const stringw& title, s32 materials,
                                s32 workers, s32 money) {
    // openTooltip returns null when the node or the dictionary is missing. In that case no amount
    // is remembered and the last values stay for refreshTooltip.
    BaseNode* tooltip = openTooltip(m_materialsWorkersTooltipNode, position, title);
    if (!tooltip) return;
    // These amounts are stored so that refreshTooltip can redraw the same tooltip later from them,
    // for example once the level's stock has changed.
    m_tooltipAmounts[AmountSlot] = materials;
    m_tooltipAmounts[WorkersSlot] = workers;
    m_tooltipAmounts[MoneySlot] = money;
    const GGameLevelScene* level = levelScene();
    // The price turns short only for a real sum above the level's money. For example, Money 90
    // against money 100 tints it short, and Money 100 leaves it covered. A NoMoney price is never
    // short.
    setPriceLine(tooltip, dictionary(), money,
                 money != NoMoney && level && level->Money < static_cast<f32>(money));
    setValueLine(tooltip, playnames::MaterialsText, plain(materials),
                 level && level->Materials < static_cast<f32>(materials));
    setWorkersLine(tooltip, workers);
}

// The check flag decides whether the amount can be tinted short at all. The buy tooltip passes
// true, while the sale tooltip passes false, since selling needs no money.
void GPlayInfo::showMoneyTooltip(const vector3df& position, const stringw& title, bool check,
                                 s32 amount) {
    BaseNode* tooltip = openTooltip(m_moneyInfoNode, position, title);
    if (!tooltip) return;
    m_tooltipAmounts[AmountSlot] = amount;
    m_tooltipAmounts[CheckSlot] = check ? 1 : 0;
    const GGameLevelScene* level = levelScene();
    setValueLine(tooltip, playnames::MoneyText, moneyText(dictionary(), grouped(amount)),
                 check && level && level->Money < static_cast<f32>(amount));
}

// Only the workers slot is written here. The other slots keep what earlier tooltips stored, and
// refreshTooltip reads just this one for the workers tooltip.
void GPlayInfo::showWorkersTooltip(const vector3df& position, const stringw& title, s32 workers) {
    BaseNode* tooltip = openTooltip(m_workersInfoNode, position, title);
    if (!tooltip) return;
    m_tooltipAmounts[WorkersSlot] = workers;
    setWorkersLine(tooltip, workers);
}

// Shared by the cost, money and workers tooltips. It remembers the title for refreshTooltip, hands
// the node to takeTooltip, then places it and writes its name line.
BaseNode* GPlayInfo::openTooltip(BaseNode* tooltip, const vector3df& position,
                                 const stringw& title) {
    if (!tooltip || !dictionary()) return nullptr;
    m_tooltipTitle = title;
    takeTooltip(tooltip);
    tooltip->setPosition(position);
    setText(scenes::textChildOf(tooltip, playnames::NameText), title);
    return tooltip;
}

void GPlayInfo::setWorkersLine(BaseNode* tooltip, s32 workers) const {
    const GGameLevelScene* level = levelScene();
    // The tint is short only when more workers are needed than the level has. For example, 3
    // needed against 3 available stays covered.
    setValueLine(tooltip, playnames::WorkersText, plain(workers),
                 level && workers > level->Workers);
}

// Opens without openTooltip, so it writes its own title and money slot. It has no dictionary check
// of its own, and setPriceLine gets whatever dictionary() returns.
void GPlayInfo::showFeatureInfo(const vector3df& position, const stringw& text, s32 money) {
    if (!m_featureInfoNode) return;
    m_tooltipTitle = text;
    m_tooltipAmounts[MoneySlot] = money;
    takeTooltip(m_featureInfoNode);
    m_featureInfoNode->setPosition(position);
    setText(scenes::textChildOf(m_featureInfoNode, playnames::NameText), text);
    const GGameLevelScene* level = levelScene();
    setPriceLine(m_featureInfoNode, dictionary(), money,
                 money != NoMoney && level && level->Money < static_cast<f32>(money));
}

void GPlayInfo::showEntryCostTooltip(ListNode* list, s32 item, const GBuildingConfig* type) {
    CTextDictionary* texts = dictionary();
    if (!list || !type || !texts) return;
    const GLevelConfiguration* config =
        levelScene() ? levelScene()->getLevelConfiguration() : nullptr;
    // The element index is counted from the list's top visible item. For example, item 7 with top
    // item 5 takes the x of element 2, added to the list's own x.
    const f32 x = list->getPosition().X + list->getElementPosition(item - list->getTopItem()).X;
    showCostTooltip(vector3df(x, TooltipY, TooltipZ), texts->getText(type->DisplayName),
                    roundedHalfUp(type->getBuildMaterialsCost(config)),
                    type->getBuildWorkersCost(config));
}

void GPlayInfo::refreshTooltip() {
    // The title is copied: each show writes it again; the tooltip stays its control's.
    const stringw title = m_tooltipTitle;
    // The owner is saved here and restored at the end, so a redraw leaves the tooltip with the
    // control that opened it, whatever the show calls below set.
    const CRefPtr<BaseNode> owner = m_tooltipOwner;
    // Only the first visible tooltip in this order is redrawn: cost, feature, workers, money.
    if (m_materialsWorkersTooltipNode && m_materialsWorkersTooltipNode->isVisible())
        showCostTooltip(m_materialsWorkersTooltipNode->getPosition(), title,
                        m_tooltipAmounts[AmountSlot], m_tooltipAmounts[WorkersSlot],
                        m_tooltipAmounts[MoneySlot]);
    else if (m_featureInfoNode && m_featureInfoNode->isVisible())
        showFeatureInfo(m_featureInfoNode->getPosition(), title, m_tooltipAmounts[MoneySlot]);
    else if (m_workersInfoNode && m_workersInfoNode->isVisible())
        showWorkersTooltip(m_workersInfoNode->getPosition(), title, m_tooltipAmounts[WorkersSlot]);
    else if (m_moneyInfoNode && m_moneyInfoNode->isVisible())
        showMoneyTooltip(m_moneyInfoNode->getPosition(), title, m_tooltipAmounts[CheckSlot] != 0,
                         m_tooltipAmounts[AmountSlot]);
    m_tooltipOwner = owner;
}

// ---- Hover ----

bool GPlayInfo::updateControlHints(BaseNode* control) {
    // Returns whether the control is one whose hint this method handles. showButtonTooltip relies
    // on that answer to decide whether to look for a tooltip.
    const GPlayNameIds& n = playNameIds();
    const s32 name = control->getNameId();
    if (isName(name, n.BuyButton)) {
        updateBuyTabHint(control);
    } else if (isName(name, n.AcceptSellOfferButton) || isName(name, n.DeclineSellOfferButton)) {
        updateBuyRequestTabHint(control);
    } else if (isName(name, n.SellButton)) {
        // The sell button writes both the place hint and the building tab hint.
        updateBuildingPlaceHint(control);
        updateBuildingTabHint(control);
    } else if (isName(name, n.HotelsButton) || isName(name, n.JoysButton) ||
               isName(name, n.FactoriesButton)) {
        updateBuildingPlaceHint(control);
    } else if (isName(name, n.BackToBuildButton)) {
        // Leaving the build view by this button resets the tab hints for the focused lot, or for
        // none when there is no level.
        resetBuildTabHints(levelScene() ? levelScene()->getFocusedBuilding() : nullptr);
    } else if (isName(name, n.UpgradeButton) || isName(name, n.RepairButton) ||
               isName(name, n.CleanButton) || isName(name, n.DestroyButton) ||
               isName(name, n.CustomServeButton) || isName(name, n.ActiveFeatureButtons[0]) ||
               isName(name, n.ActiveFeatureButtons[1])) {
        updateBuildingTabHint(control);
    } else {
        // Other controls get no hint here, and showButtonTooltip then treats them as no button.
        return false;
    }
    return true;
}

bool GPlayInfo::showButtonTooltip(s32 name, BaseNode* control, GBuildingNode* place) {
    const GPlayNameIds& n = playNameIds();
    // The hint first: the tooltips below show nothing it writes.
    if (!updateControlHints(control)) return isName(name, n.SkipTutorialButton);
    GBuildingConfig* type = place ? place->getCurrentType() : nullptr;
    const GLevelConfiguration* config =
        levelScene() ? levelScene()->getLevelConfiguration() : nullptr;
    const vector3df at(control->getPosition().X, TooltipY, TooltipZ);
    // Calls place only when invoked. Every caller invokes it after checking type, and type is
    // non-null only when place is.
    const auto price = [&]() { return roundedHalfUp(place->getPrice(nullptr)); };
    // The money a work costs, named on its tooltip (none when it costs nothing).
    const auto cost = [](f32 money) { return money > 0.0f ? truncated(money) : NoMoney; };

    // A free next type passes NoMoney through the cost lambda, so the tooltip shows materials and
    // workers with no price. For example, a next type with Cost 0 gets no money line.
    if (isName(name, n.UpgradeButton)) {
        // The upgrade's money too: the level charges the next type's cost.
        if (GBuildingConfig* next = type ? nextTypeOf(levelScene(), type) : nullptr)
            showCostTooltip(at, stringw(playtexts::HintUpgradeBuildingTitle),
                            truncated(next->getBuildMaterialsCost(config)),
                            next->getBuildWorkersCost(config), cost(next->Cost));
    } else if (isName(name, n.RepairButton)) {
        // Repair names no money, so showCostTooltip gets no money argument here.
        if (type)
            showCostTooltip(at, stringw(playtexts::HintRepairBuildingTitle),
                            truncated(type->getRepairMaterialsCost(config)),
                            type->getRepairWorkersCost(config));
    } else if (isName(name, n.CleanButton)) {
        // Cleaning is priced with the repair workers cost.
        if (type)
            showWorkersTooltip(at, stringw(playtexts::HintCleanBuildingTitle),
                               type->getRepairWorkersCost(config));
    } else if (isName(name, n.DestroyButton)) {
        if (type)
            showWorkersTooltip(at, stringw(playtexts::HintDestroyBuildingTitle),
                               type->getDestroyWorkersCost(config));
    } else if (isName(name, n.BuyButton)) {
        // A place its owner does not sell has no price to show; the hint line says why.
        if (type && levelScene() && levelScene()->isSoldToThePlayer(place))
            showMoneyTooltip(at, stringw(playtexts::HintBuyBuildingTitle), true, price());
    } else if (isName(name, n.SellButton)) {
        // Sale passes false as the check flag, so its amount is never tinted short.
        if (type) showMoneyTooltip(at, stringw(playtexts::HintSaleBuildingTitle), false, price());
    } else if (isName(name, n.ActiveFeatureButtons[0])) {
        // A feature with an empty name opens no pop-up.
        if (type && !type->Features.empty() && !type->Features[0].Name.empty())
            showFeatureInfo(at, type->Features[0].Name, cost(type->Features[0].MoneyCost));
    } else if (isName(name, n.ActiveFeatureButtons[1])) {
        // The second feature also needs to be unlocked on the place before its pop-up shows.
        if (type && type->Features.size() >= 2 && place->isFeatureUnlocked(1) &&
            !type->Features[1].Name.empty())
            showFeatureInfo(at, type->Features[1].Name, cost(type->Features[1].MoneyCost));
    } else if (isName(name, n.CustomServeButton) && type) {
        // This condition picks between a money tooltip for the first feature's cost and a cost
        // tooltip built from the type's build costs.
        if (traitsOf(type->Type).serviceRunsFeature &&
            place->getProblemState() != BuildingProblemRuin && !type->Features.empty())
            showMoneyTooltip(at, stringw(playtexts::HintActivateFeatureTitle), true,
                             truncated(type->Features[0].MoneyCost));
        else
            showCostTooltip(at, stringw(traitsOf(type->Type).serviceCostTitle),
                            truncated(type->getBuildMaterialsCost(config)),
                            type->getBuildWorkersCost(config));
    }
    // The result is true for any handled button, even when a missing type left it without a
    // tooltip.
    return true;
}

// Returns true when the node is a tooltip button. Returns false otherwise, including for a hovered
// building.
bool GPlayInfo::hover(BaseNode* node) {
    GBuildingNode* focused = levelScene() ? levelScene()->getFocusedBuilding() : nullptr;
    // The node stands as the hover source only while the tooltip is chosen, then it is cleared.
    m_hoverSource = node;
    const bool button = showButtonTooltip(node->getNameId(), node, focused);
    m_hoverSource = nullptr;
    if (button) {
        m_hoveredControl = CRefPtr<BaseNode>(node);
        return true;
    }
    // A hovered lot takes over the preview. It opens its income box and shows its serve area and
    // highlight, and m_hoveredLot marks that this hover opened them.
    if (node->isKindOf(GameNodeTypeBuildingNode)) {
        auto* building = static_cast<GBuildingNode*>(node);
        m_hoveredLot = CRefPtr<BaseNode>(building);
        m_previewedPlace = building;
        m_previewedType = building->getCurrentType();
        showBuildingIncomeInfo(m_previewedType, m_previewedPlace);
        showBuildPreview(m_previewedType, m_previewedPlace);
    }
    return false;
}

bool GPlayInfo::unhover(BaseNode* node) {
    const GPlayNameIds& n = playNameIds();
    const s32 name = node->getNameId();
    // The hovered control and the hovered build entry are forgotten before the name decides what
    // else closes.
    if (node == m_hoveredControl.get()) m_hoveredControl = nullptr;
    if (node == m_hoveredEntryList) forgetHoveredEntry();
    // Leaving a build list closes both income boxes and the lot's building preview, and clears the
    // highlight and tab hints. hoverBuildEntry does the same when it gets no type.
    if (isName(name, n.HotelsBuildList) || isName(name, n.JoysBuildList) ||
        isName(name, n.FactoriesBuildList)) {
        showNode(m_incomeGuestsInfoNode, false);
        showNode(m_guestsInfoNode, false);
        if (m_previewedPlace) m_previewedPlace->getView().previewBuilding(nullptr);
        m_previewedPlace = nullptr;
        m_previewedType = nullptr;
        showBuildPreview(nullptr, nullptr);
        resetBuildTabHints(nullptr);
    } else if (isName(name, n.SellButton)) {
        updateBuildingPlaceHint(nullptr);
        updateBuildingTabHint(nullptr);
    } else if (isName(name, n.BuyButton)) {
        updateBuyTabHint(nullptr);
    } else if (isName(name, n.AcceptSellOfferButton) || isName(name, n.DeclineSellOfferButton)) {
        updateBuyRequestTabHint(nullptr);
    } else if (isName(name, n.UpgradeButton) || isName(name, n.RepairButton) ||
               isName(name, n.CleanButton) || isName(name, n.DestroyButton) ||
               isName(name, n.CustomServeButton) || isName(name, n.ActiveFeatureButtons[0]) ||
               isName(name, n.ActiveFeatureButtons[1])) {
        updateBuildingTabHint(nullptr);
    } else if (isName(name, n.BackToBuildButton)) {
        resetBuildTabHints(nullptr);
    } else if (isName(name, n.HotelsButton) || isName(name, n.JoysButton) ||
               isName(name, n.FactoriesButton)) {
        updateBuildingPlaceHint(nullptr);
    } else if (node->isKindOf(GameNodeTypeBuildingNode)) {
        auto* building = static_cast<GBuildingNode*>(node);
        // The lot's leave closes what its own hover opened; a preview a build entry has shown
        // since (the pointer gone from the lot onto the list) stays.
        if (node == m_hoveredLot.get()) {
            m_hoveredLot = nullptr;
            hideIncomeInfo();
            m_previewedPlace = nullptr;
            m_previewedType = nullptr;
            showBuildPreview(nullptr, nullptr);
        }
        // A left lot hides its serve area unless it is still previewed or focused, since
        // showBuildPreview keeps the focused lot's own area in view.
        if (building != m_previewedPlace &&
            (!levelScene() || building != levelScene()->getFocusedBuilding()))
            building->getView().showServeArea(nullptr);
    } else {
        // False tells the caller that this node was none the unhover handles.
        return false;
    }
    return true;
}

}  // namespace brasquel
