// The pages about the focused lot: the choice and filling of the page, the action-button panels
// of the building page with their recharge fills, and the presses of those buttons.

#include "game/play/parts/GPlayLotPanels.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/CNameTable.h"
#include "engine/nodes/ButtonNode.h"
#include "engine/nodes/ProgressBarNode.h"
#include "engine/nodes/SpriteNode.h"
#include "engine/nodes/TextNode.h"
#include "engine/video/render2d/CAtlasTexture.h"
#include "game/config/GNodeTypeIds.h"
#include "game/level/GBuildingNode.h"
#include "game/level/model/GBuildingsConfiguration.h"
#include "game/level/GGameLevelScene.h"
#include "game/level/model/GLevelConfiguration.h"
#include "game/play/GPlayOffers.h"
#include "game/play/GPlayPartSupport.h"
#include "game/play/GPlayScreenNames.h"
#include "game/play/parts/GPlayBinding.h"
#include "game/scenes/GSceneSupport.h"

namespace brasquel {

using namespace oskel;

namespace {

// ---- Layout of the feature panel and of a feature button's recharge fill ----
constexpr f32 FeatureCardWidth = 119.0f;
// The card is 119 by 101; the fill sweeps 91 of those 101, and the 5-margin below bounds the
// face's height at its short end.
constexpr f32 FeatureCardHeight = 101.0f;
// The part of the card the fill sweeps, and the face kept above and the fill kept below it.
constexpr f32 RechargeSpan = 91.0f;
constexpr f32 RechargeMargin = 5.0f;
constexpr f32 RechargeFillDepth = 0.01f;
// Two cards sit 121 apart (685 - 564), leaving 2 between cards 119 wide; a single card goes to
// 625, about the midpoint of the two places (624.5).
const vector3df TwoFeaturesFirst(564.0f, 10.0f, 0.0f);
const vector3df TwoFeaturesSecond(685.0f, 10.0f, 0.0f);
const vector3df OneFeature(625.0f, 10.0f, 0.0f);
// The lock picture's path is this folder, the lot type's display name and the suffix joined, so a
// type named X gives "scenes/images/GameMenu/Buttons/XFeature2ButtonLock.png".
const char* const FeatureLockFolder = "scenes/images/GameMenu/Buttons/";
const char* const FeatureLockSuffix = "Feature2ButtonLock.png";

using playoffers::isFeatureReady;
using playsupport::asSprite;
using playsupport::loadPicture;
using playsupport::roundedHalfUp;
using playsupport::setText;

// A missing node is skipped; only visibility changes, the enabled state is left as it was.
void hide(BaseNode* node) {
    if (node) node->setVisible(false);
}

// Gives the control a template; a template it already has is not made again. A control whose
// look is replaced under the pointer is left first, as if the pointer had moved off it: the
// tooltip and the hint of the old look go at once (a cost tooltip would otherwise stay over the
// new look, re-drawn at every level change), and the next move over the control hovers the new
// look.
void setTemplate(ControlNode* control, const CNameId& name) {
    // An unchanged template returns before the hover is touched, so refreshing the same look keeps
    // its tooltip and hint.
    if (!control || control->getTemplateName() == name.getId()) return;
    if (control->isHovered()) control->setHovered(false);
    control->setTemplateName(name.getId());
}

// A panel taken away under the pointer leaves its hovered controls first, as the pointer moving
// off them would: a tooltip shown for one of them goes with the panel (a hidden panel takes no
// pointer moves, so nothing else would leave it).
void leaveHovered(BaseNode* node) {
    // The walk runs over a copy of the child list, so a change to the list made while a control is
    // left does not disturb the loop.
    const std::vector<BaseNode*> children(node->getChildren().begin(), node->getChildren().end());
    for (BaseNode* child : children) {
        if (child->isKindOf(NodeTypeControl)) {
            auto* control = static_cast<ControlNode*>(child);
            if (control->isHovered()) control->setHovered(false);
        }
        // The walk goes through the whole subtree, into controls too, but only descendants are
        // left: the node first passed in keeps its own hover.
        leaveHovered(child);
    }
}

}  // namespace

// The progress panel is looked up only inside the building page, and its hint text only inside
// that panel; either stays null when missing, and refreshBuildingTab then does nothing.
void GPlayLotPanels::bind(BaseNode*) {
    if (BaseNode* page = this->page(playnames::TabBuilding)) {
        m_buildingProgressNode =
            playbind::childOfKind<ControlNode>(page, playnames::ProgressNode, NodeTypeControl);
        if (m_buildingProgressNode)
            m_buildingProgressHintText = playbind::childOfKind<TextNode>(
                m_buildingProgressNode, playnames::HintText, NodeTypeText);
    }
}

// The building place page is not refreshed here; each of these refreshes returns early without a
// level, its page or a focused lot.
void GPlayLotPanels::onLevelChanged() {
    refreshBuildingTab();
    refreshBuyTab();
    refreshBuyRequestTab();
}

// True means the name was one this part handles; the back button shows the building place page,
// fills it and then sets its hint, while every other name goes on with the focused lot, which may
// be null.
bool GPlayLotPanels::press(s32 name, bool& consumed) {
    if (name == playNameIds().BackToBuildButton.getId()) {
        m_context.showPage(playnames::TabBuildingPlace);
        refreshBuildingPlaceTab();
        m_info.updatePageHint(playnames::TabBuildingPlace, nullptr);
        consumed = true;
        return true;
    }
    GBuildingNode* building = levelScene() ? levelScene()->getFocusedBuilding() : nullptr;
    return pressBuildingButton(name, building, consumed);
}

// Only refreshes the page and its hint; it does not show the page. An unknown tab returns before
// the hint is touched.
void GPlayLotPanels::showLotPage(s32 tab) {
    switch (tab) {
        case playnames::TabBuy:
            refreshBuyTab();
            break;
        case playnames::TabBuyRequest:
            refreshBuyRequestTab();
            break;
        case playnames::TabBuildingPlace:
            refreshBuildingPlaceTab();
            break;
        case playnames::TabBuilding:
            refreshBuildingTab();
            break;
        default:
            return;
    }
    m_info.updatePageHint(tab, nullptr);
}

bool GPlayLotPanels::pressBuildingButton(s32 name, GBuildingNode* building, bool& consumed) {
    // The consumed flag is written before the level and lot are checked, so a press with nothing
    // to act on still reports its own flag and returns true.
    const GPlayNameIds& n = playNameIds();
    // The buttons that act on the focused lot, with the consumed flag of each.
    const struct {
        const CNameId& name;
        bool consumed;
    } rows[] = {
        {n.DestroyButton, true},
        {n.UpgradeButton, true},
        {n.AbortButton, true},
        {n.RepairButton, true},
        {n.CleanButton, true},
        {n.SellButton, true},
        {n.BuyButton, true},
        {n.AcceptSellOfferButton, false},
        {n.DeclineSellOfferButton, false},
        {n.CustomServeButton, true},
        {n.ActiveFeatureButtons[0], true},
        {n.ActiveFeatureButtons[1], true},
        {n.ActiveFeatureButtons[2], true},
    };
    // The first row whose id matches wins; a name outside the table leaves consumed untouched and
    // returns false.
    const auto* row = std::find_if(std::begin(rows), std::end(rows),
                                   [name](const auto& r) { return r.name.getId() == name; });
    if (row == std::end(rows)) return false;
    consumed = row->consumed;
    // Every building action needs the level and a lot to act on.
    GGameLevelScene* level = levelScene();
    if (!level || !building) return true;

    // Each action closes its pop-up only when the level reports success; a failed destroy,
    // upgrade, repair or clean keeps the pop-up open.
    if (name == n.DestroyButton.getId()) {
        if (level->destroyBuilding(building)) m_info.hidePopup(IPlayInfo::PopupWorkers);
    } else if (name == n.UpgradeButton.getId()) {
        if (level->upgradeBuilding(building)) m_info.hidePopup(IPlayInfo::PopupCost);
    } else if (name == n.AbortButton.getId()) {
        pressAbort(building);
    } else if (name == n.RepairButton.getId()) {
        if (level->repairBuilding(building)) m_info.hidePopup(IPlayInfo::PopupCost);
    } else if (name == n.CleanButton.getId()) {
        if (level->cleanBuilding(building)) m_info.hidePopup(IPlayInfo::PopupCost);
    } else if (name == n.SellButton.getId()) {
        playoffers::toggleSale(*level, *building);
    } else if (name == n.BuyButton.getId()) {
        // Buying is tried only when the level allows it, the same check that enables the buy
        // page's button.
        if (level->canBuyBuilding(building) && level->buyBuilding(building)) {
            m_info.hidePopup(IPlayInfo::PopupMoney);
            m_context.reselectBuilding(building);
        }
    } else if (name == n.AcceptSellOfferButton.getId()) {
        // Only a lot the player owns can take or decline an offer; the achievements check runs
        // after a taken offer and its answer is not used.
        if (building->isOwnedByThePlayer() && level->acceptSellOffer(building)) {
            m_context.reselectBuilding(building);
            static_cast<void>(m_context.checkMoneyAchievements());
        }
    } else if (name == n.DeclineSellOfferButton.getId()) {
        if (building->isOwnedByThePlayer()) {
            // Declining restarts the lot's buy-offer timer, so a new offer follows on that timer's
            // schedule.
            building->restartBuyOfferTimer();
            m_context.reselectBuilding(building);
        }
    } else if (name == n.CustomServeButton.getId()) {
        pressCustomServe(building);
    } else {
        // The feature index is the button's position in the table (0 to 2); the building page is
        // refreshed after each activation so the recharge fill and buttons show the new state.
        for (s32 index = 0; index < 3; ++index)
            if (name == n.ActiveFeatureButtons[index].getId()) {
                level->activateFeature(building, index);
                refreshBuildingTab();
            }
    }
    return true;
}

// Aborting clears the build preview, reselects the lot and recalculates the economy last, after
// the process and selection have changed.
void GPlayLotPanels::pressAbort(GBuildingNode* building) {
    // A timed serve or a feature runs to its end.
    if (!playoffers::canAbort(building->getProcessKind())) return;
    // The level is held by a CRefPtr across the steps below, so it is still referenced when the
    // economy is recalculated.
    CRefPtr<GGameLevelScene> level(levelScene());
    building->abortProcess();
    m_info.clearBuildPreview();
    m_context.reselectBuilding(building);
    level->recalculateEconomy();
}

void GPlayLotPanels::pressCustomServe(GBuildingNode* building) {
    // The pop-up closes whatever the level answers.
    switch (playoffers::serveActionOf(*building)) {
        case playoffers::ServeActionRestore:
            levelScene()->restoreBuilding(building);
            m_info.hidePopup(IPlayInfo::PopupCost);
            break;
        case playoffers::ServeActionFeature:
            levelScene()->activateFeature(building, 0);
            m_info.hidePopup(IPlayInfo::PopupMoney);
            break;
        // A custom serve closes no pop-up, unlike the restore and feature cases.
        case playoffers::ServeActionCustom:
            levelScene()->customServeBuilding(building);
            break;
    }
}

// ---- Building action panels ----

void GPlayLotPanels::refreshBuildingButtons(GBuildingNode* building, BaseNode* container) {
    GGameLevelScene* level = levelScene();
    if (!building || !container || !level) return;
    if (!building->getCurrentType()) return;
    // The whole button state is computed once from the level and lot, then applied control by
    // control.
    const playoffers::SHotelButtons buttons = playoffers::hotelButtonsOf(*level, *building);

    if (ControlNode* upgrade = scenes::controlChildOf(container, playnames::UpgradeButton)) {
        upgrade->setEnabled(buttons.upgrade.enabled);
        upgrade->setVisible(buttons.upgrade.visible);
    }
    if (ControlNode* destroy = scenes::controlChildOf(container, playnames::DestroyButton)) {
        destroy->setVisible(buttons.destroy.visible);
        destroy->setEnabled(buttons.destroy.enabled);
    }
    if (ControlNode* sell = scenes::controlChildOf(container, playnames::SellButton)) {
        // The sell button's look follows the sale state: a lot already for sale shows the unsell
        // look.
        setTemplate(sell,
                    building->isForSale() ? playNameIds().GameUnSellButton : playNameIds().GameSellButton);
        sell->setEnabled(buttons.sell.enabled);
        sell->setVisible(buttons.sell.visible);
    }
    // The repair button keeps the visibility the scene file gives it.
    if (ControlNode* repair = scenes::controlChildOf(container, playnames::RepairButton))
        repair->setEnabled(buttons.repair.enabled);
    // The first custom action button is always hidden and disabled, leaving its hovered
    // descendants first.
    if (ControlNode* custom = scenes::controlChildOf(container, playnames::CustomAction1Button))
        setControlEnabled(custom, false);
}

// The sell button is only hidden here, not disabled; the destroy and clean buttons follow the
// computed state.
void GPlayLotPanels::refreshFeatureButtons(GBuildingNode* building, BaseNode* container) {
    GGameLevelScene* level = levelScene();
    if (!building || !container || !level) return;
    const GBuildingConfig* type = building->getCurrentType();
    if (!type) return;
    const playoffers::SFeatureButtons buttons = playoffers::featureButtonsOf(*level, *building);

    if (ControlNode* destroy = scenes::controlChildOf(container, playnames::DestroyButton)) {
        destroy->setVisible(buttons.destroy.visible);
        destroy->setEnabled(buttons.destroy.enabled);
    }
    hide(scenes::controlChildOf(container, playnames::SellButton));

    ButtonNode* first = scenes::buttonChildOf(container, playnames::ActiveFeature1Button);
    if (first) {
        first->setVisible(buttons.features[0].visible);
        if (buttons.features[0].visible) {
            // The template is set before the recharge fill, since the fill is drawn on the card
            // the template makes; a ready feature passes -1 and shows the full face.
            setTemplate(first, type->Features[0].ButtonName);
            first->setEnabled(buttons.features[0].enabled);
            if (building->isFeatureUnlocked(0))
                setRechargeOverlay(
                    first, isFeatureReady(*building, 0) ? -1.0f : building->getFeatureProgress(0));
        }
    }
    ButtonNode* second = scenes::buttonChildOf(container, playnames::ActiveFeature2Button);
    if (second) {
        second->setVisible(buttons.features[1].visible);
        if (buttons.features[1].visible) {
            SpriteNode* badge = asSprite(scenes::childOf(second, playnames::AddImage));
            // An unlocked second feature shows its own look with the recharge fill and loses the
            // lock badge; a locked one shows the GameU look with the type's lock picture as its
            // badge.
            if (building->isFeatureUnlocked(1)) {
                setTemplate(second, type->Features[1].ButtonName);
                second->setEnabled(buttons.features[1].enabled);
                setRechargeOverlay(
                    second, isFeatureReady(*building, 1) ? -1.0f : building->getFeatureProgress(1));
                if (badge) badge->setAtlasTexture(nullptr);
            } else {
                setTemplate(second, playNameIds().GameU);
                if (badge) {
                    stringc path(FeatureLockFolder);
                    path += type->DisplayName;
                    path += FeatureLockSuffix;
                    CRefPtr<CAtlasTexture> lock = loadPicture(getContentManager(), path);
                    badge->setAtlasTexture(lock.get());
                    badge->setPosition(badge->getPosition());
                }
                second->setEnabled(buttons.features[1].enabled);
            }
        }
    }
    // Layout happens only when both buttons exist and the first is shown: both shown go to 564 and
    // 685, the first alone to 625; a hidden first leaves positions as they are.
    if (first && second && first->isVisible()) {
        if (second->isVisible()) {
            first->setPosition(TwoFeaturesFirst);
            second->setPosition(TwoFeaturesSecond);
        } else {
            first->setPosition(OneFeature);
        }
    }
    if (ControlNode* clean = scenes::controlChildOf(container, playnames::CleanButton)) {
        clean->setVisible(buttons.clean.visible);
        clean->setEnabled(buttons.clean.enabled);
    }
}

// Nothing changes without a level, lot, type or serve button.
void GPlayLotPanels::refreshCustomServeButton(GBuildingNode* building, BaseNode* container) {
    GGameLevelScene* level = levelScene();
    if (!building || !container || !level) return;
    const GBuildingConfig* type = building->getCurrentType();
    ControlNode* button = scenes::controlChildOf(container, playnames::CustomServeButton);
    if (!type || !button) return;
    const playoffers::SButton state = playoffers::serveButtonOf(*level, *building);
    // The restore button keeps the visibility the scene file gives it.
    if (building->getProblemState() == BuildingProblemRuin) {
        setTemplate(button, playNameIds().GameRestoreButton);
        button->setEnabled(state.enabled);
        return;
    }
    button->setVisible(state.visible);
    // A hidden serve button keeps its old look and enabled state.
    if (!state.visible) return;
    setTemplate(button, type->Features[0].ButtonName);
    button->setEnabled(state.enabled);
}

void GPlayLotPanels::setControlEnabled(ControlNode* control, bool on) {
    if (!control) return;
    // Hover is left only when a visible control is being hidden; showing, or hiding an already
    // hidden control, skips the walk.
    if (!on && control->isVisible()) leaveHovered(control);
    control->setVisible(on);
    control->setEnabled(on);
}

void GPlayLotPanels::setRechargeOverlay(ButtonNode* button, f32 fraction) {
    if (!button) return;
    // The card's first child is taken as the face and its second as the fill; a card with fewer
    // than two children, or children that are not sprites, is left as it is.
    const ControlNode* card = button->getTemplateInstance();
    if (!card || card->getChildCount() < 2) return;
    SpriteNode* face = asSprite(card->getChildren()[0]);
    SpriteNode* fill = asSprite(card->getChildren()[1]);
    if (!face || !fill) return;
    if (fraction < 0.0f) {
        face->setBounds(FeatureCardWidth, FeatureCardHeight);
        fill->setVisible(false);
        face->setImageStretchY(SpriteNode::StretchCrop);
        return;
    }
    // Fractions above 1 are clamped to 1.
    const f32 charged = std::min(fraction, 1.0f);
    // The face shrinks as the charge grows: fraction 0 gives h = 96 (face 96, fill 5), 0.5 gives
    // floor(45.5) + 5 = 50 (face 50, fill 51), 1 gives h = 5 (face 5, fill 96).
    const f32 h = std::floor((1.0f - charged) * RechargeSpan) + RechargeMargin;
    face->setBounds(FeatureCardWidth, h);
    fill->setVisible(true);
    // The fill starts where the face ends, at y = h, and takes the rest of the card's height.
    fill->setPosition(vector3df(0.0f, h, RechargeFillDepth));
    fill->setBounds(FeatureCardWidth, FeatureCardHeight - h);
    // The fill image's pivot follows the same h the fill node is placed at.
    fill->setImagePivotPoint(vector2df(0.0f, h));
    fill->setImageStretchY(SpriteNode::StretchCrop);
    face->setImageStretchY(SpriteNode::StretchCrop);
}

void GPlayLotPanels::refreshBuildingTab() {
    BaseNode* page = this->page(playnames::TabBuilding);
    // Nothing changes without a level, the building page, the bound progress panel, a level
    // configuration or a focused lot.
    if (!levelScene() || !page || !m_buildingProgressNode) return;
    if (!levelScene()->getLevelConfiguration()) return;
    GBuildingNode* place = levelScene()->getFocusedBuilding();
    if (!place) return;
    const GBuildingConfig* type = place->getCurrentType();
    ControlNode* hotel = scenes::controlChildOf(page, playnames::HotelButtonsNode);
    ControlNode* joy = scenes::controlChildOf(page, playnames::JoyButtonsNode);
    ControlNode* custom = scenes::controlChildOf(page, playnames::CustomServiceButtonsNode);
    // The one panel the lot's state shows; each panel is switched once.
    ControlNode* shown = nullptr;
    // The lot's state picks one panel; a picked panel missing from the page leaves nothing shown,
    // so every panel is hidden.
    const playoffers::EBuildingPanel panel = playoffers::buildingPanelOf(*place);
    if (panel == playoffers::BuildingPanelProgress) {
        ControlNode* progress = m_buildingProgressNode;
        if (ControlNode* abort = scenes::controlChildOf(progress, playnames::AbortButton))
            abort->setVisible(playoffers::canAbort(place->getProcessKind()));
        // The bar runs from 0 to 1, and the process progress is written as that fraction.
        if (BaseProgressBarNode* bar = asProgressBarNode(scenes::childOf(progress, playnames::ProgressBar))) {
            bar->setMaxValue(1.0f);
            bar->setValue(place->getProcessProgress());
        }
        stringw title;
        stringw hint;
        m_info.getProcessTexts(place, title, hint);
        setText(scenes::textChildOf(progress, playnames::Text), title);
        setText(scenes::textChildOf(progress, playnames::HintText), hint);
        // The page's hint line names the work for as long as it runs, as a selection of the lot
        // writes it (and the materials and workers pages name their deliveries).
        setText(scenes::textChildOf(page, playnames::HintText), hint);
        shown = progress;
    } else if (panel == playoffers::BuildingPanelFeatures) {
        if (joy) {
            refreshFeatureButtons(place, joy);
            shown = joy;
        }
    } else if (panel == playoffers::BuildingPanelHotel) {
        if (hotel) {
            refreshBuildingButtons(place, hotel);
            shown = hotel;
        }
    } else if (panel == playoffers::BuildingPanelService && custom) {
        // A service lot that starts as a ruin gets its serve button refreshed; one in problem
        // state ServiceB shows the cafe-order look instead; any other service lot leaves the
        // button as it is.
        if (traitsOf(type->Type).startsAsRuin)
            refreshCustomServeButton(place, custom);
        else if (place->getProblemState() == BuildingProblemServiceB)
            setTemplate(scenes::controlChildOf(custom, playnames::CustomServeButton),
                        playNameIds().GameCafeOrderButton);
        shown = custom;
    }
    // While work runs the page's hint line names the work: once the work has ended it says again
    // what the page offers, as a selection of the lot would.
    const bool workEnded = shown != m_buildingProgressNode && m_buildingProgressNode->isEnabled();
    // Each of the four panels is shown and enabled only when it is the one picked; null panels are
    // skipped.
    for (ControlNode* panel : {hotel, joy, custom, m_buildingProgressNode})
        setControlEnabled(panel, panel == shown);
    m_info.fillBuildingInfo(scenes::childOf(page, playnames::BuildingInfoNode), type, place,
                               true);
    if (workEnded) m_info.updatePageHint(playnames::TabBuilding, nullptr);
}

void GPlayLotPanels::refreshBuyTab() {
    BaseNode* page = this->page(playnames::TabBuy);
    if (!levelScene() || !page || !levelScene()->getLevelConfiguration()) return;
    GBuildingNode* place = levelScene()->getFocusedBuilding();
    if (!place) return;
    if (ControlNode* buy = scenes::controlChildOf(page, playnames::BuyButton))
        buy->setEnabled(levelScene()->canBuyBuilding(place));
    // A place its owner does not sell has no price to pay.
    setText(scenes::textChildOf(page, playnames::PriceText),
            levelScene()->isSoldToThePlayer(place)
                ? moneyText(roundedHalfUp(place->getPrice(nullptr)))
                : stringw(playtexts::NotForSale));
    m_info.fillBuildingInfo(scenes::childOf(page, playnames::BuildingInfoNode),
                               place->getCurrentType(), place, true);
}

void GPlayLotPanels::refreshBuyRequestTab() {
    BaseNode* page = this->page(playnames::TabBuyRequest);
    if (!levelScene() || !page || !levelScene()->getLevelConfiguration()) return;
    GBuildingNode* place = levelScene()->getFocusedBuilding();
    if (!place) return;
    // The offer amount is shown as the lot gives it, with no rounding.
    setText(scenes::textChildOf(page, playnames::OfferPriceText),
            moneyText(place->getOfferAmount()));
    m_info.fillBuildingInfo(scenes::childOf(page, playnames::BuildingInfoNode),
                               place->getCurrentType(), place, true);
}

void GPlayLotPanels::refreshBuildingPlaceTab() {
    BaseNode* page = this->page(playnames::TabBuildingPlace);
    if (!levelScene() || !page) return;
    const GLevelConfiguration* config = levelScene()->getLevelConfiguration();
    GBuildingNode* place = levelScene()->getFocusedBuilding();
    // Nothing changes without a level configuration, a focused lot or its type.
    if (!config || !place || !place->getCurrentType()) return;
    if (ControlNode* sell = scenes::controlChildOf(page, playnames::SellButton)) {
        setTemplate(sell, place->isForSale() ? playNameIds().GameUnSellButton : playNameIds().GameSellButton);
        // The sell button's enabled state comes from the level alone, not from this lot, while its
        // look follows the lot's sale state.
        sell->setEnabled(playoffers::placeSellButtonOf(*levelScene()).enabled);
    }
    m_info.fillBuildingInfo(scenes::childOf(page, playnames::BuildingInfoNode),
                               place->getCurrentType(), place, true);
}

}  // namespace brasquel
