// The play screen's info and hover: the info panel about a building type on a lot, the income
// box over a hovered building, the cost, money and workers tooltips, the feature pop-up, the
// texts that name a lot's running work, the hint lines, which follow the pointer over the pages
// of the actions tabs, the hover handlers that drive them, and the preview of a hovered type.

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
#include "game/level/GLevelConfiguration.h"
#include "game/play/GGamePlayInfoSupport.h"
#include "game/play/GGamePlayScene.h"
#include "game/play/GPlayScreenNames.h"
#include "game/play/GPlayTexts.h"
#include "game/play/parts/GPlayBinding.h"

namespace brasquel {

using namespace oskel;
using namespace playinfo;

namespace {

// The level setting whose icons wear snow.
constexpr s32 SnowSetting = 4;
// The vertical alignment that puts a text's first line at the node's top.
constexpr s32 DescriptionTopAligned = 1;
// Where the description goes under the figures: below the figures of a top-aligned description,
// below the name when there are no figures (or below the figures' top without a name), and
// below the figures otherwise.
constexpr f32 DescriptionBelowAlignedStats = -17.0f;
constexpr f32 DescriptionBelowName = 15.0f;
constexpr f32 DescriptionWithoutName = 22.0f;
constexpr f32 DescriptionBelowStats = -6.0f;

// The slots of the remembered tooltip values: the materials cost or money amount, the workers
// cost, and the money tooltip's check flag.
constexpr u32 AmountSlot = 0;
constexpr u32 WorkersSlot = 1;
constexpr u32 CheckSlot = 2;
constexpr u32 MoneySlot = 3;

// A value line of a tooltip: "x " and the value, tinted by whether the level covers it.
void setValueLine(BaseNode* tooltip, const char* name, const stringw& value, bool short_) {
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
    line->setText(money == GPlayInfo::NoMoney ? stringw() : moneyText(texts, grouped(money)));
    line->setTintColor(short_ ? GPlayInfo::TooltipShortColor : GPlayInfo::TooltipCoveredColor);
}

// The keys naming the work running on a lot of the type; none for work without a name.
const GKindWorkKeys* processKeys(s32 process, const GBuildingConfig& type) {
    switch (process) {
        case BuildingProcessConstruction:
            return type.Level > 1 ? &playtexts::UpgradeWork : &playtexts::BuildingWork;
        case BuildingProcessDemolition:
            return &playtexts::DestroyWork;
        case BuildingProcessMaintenance:
            return &traitsOf(type.Type).maintenanceWork;
        case BuildingProcessFeature:
            return &traitsOf(type.Type).featureWork;
        default:
            return nullptr;
    }
}

// The highlight of a lot that nothing highlights.
constexpr u32 NoHighlight = 0xFF000000u;

// Below this bonus a lot that is not for sale cannot be bought.
constexpr f32 FullNotForSaleBonus = 1.0f;

bool isName(s32 name, const CNameId& id) { return name == id.getId(); }
bool isEnabled(BaseNode* control) {
    const ControlNode* c = ControlNode::asControlNode(control);
    return c && c->isEnabled();
}
// Whether the control is a sell button that takes the lot off the market.
bool isUnSellButton(BaseNode* control) {
    const ControlNode* c = ControlNode::asControlNode(control);
    return c && c->getTemplateName() == playNameIds().GameUnSellButton.getId();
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
const BuildPage BuildPages[] = {
    {GGamePlayScene::BuildListHotels, GGamePlayScene::TabHotels},
    {GGamePlayScene::BuildListJoys, GGamePlayScene::TabJoys},
    {GGamePlayScene::BuildListFactories, GGamePlayScene::TabFactories},
};

}  // namespace

// ---- Binding, refresh and the requests of the other parts ----

stringc GPlayInfo::typeIconPath(const CNameId& type, bool snow) {
    stringc path(TypeIconFolder);
    path += type.getName();
    if (snow) path += SnowIconSuffix;
    path += IconExtension;
    return path;
}

void GPlayInfo::bind(BaseNode* menu) {
    if (BaseNode* page = this->page(GGamePlayScene::TabBuilding))
        m_buildingHintText =
            playbind::childOfKind<TextNode>(page, playnames::HintText, NodeTypeText);
    m_incomeGuestsInfoNode = playbind::anyChild(menu, playnames::IncomeGuestsInfoNode);
    m_guestsInfoNode = playbind::anyChild(menu, playnames::GuestsInfoNode);
    m_materialsWorkersTooltipNode =
        playbind::anyChild(menu, playnames::MaterialsWorkersTooltipNode);
    m_workersInfoNode = playbind::anyChild(menu, playnames::WorkersInfoNode);
    m_moneyInfoNode = playbind::anyChild(menu, playnames::MoneyInfoNode);
    m_featureInfoNode = playbind::anyChild(menu, playnames::FeatureInfoNode);
}

void GPlayInfo::onLevelChanged() {
    refreshIncomeInfo();
    if (m_previewedPlace) showBuildPreview(m_previewedType, m_previewedPlace);
    refreshTooltip();
}

void GPlayInfo::hideIncomeInfo() {
    showNode(m_incomeGuestsInfoNode, false);
    showNode(m_guestsInfoNode, false);
}

void GPlayInfo::hideTooltips() {
    for (BaseNode* popup :
         {m_moneyInfoNode, m_materialsWorkersTooltipNode, m_workersInfoNode, m_featureInfoNode})
        showNode(popup, false);
}

void GPlayInfo::hidePopup(IPlayContext::EPopup popup) {
    switch (popup) {
        case IPlayContext::PopupCost:
            showNode(m_materialsWorkersTooltipNode, false);
            break;
        case IPlayContext::PopupWorkers:
            showNode(m_workersInfoNode, false);
            break;
        case IPlayContext::PopupMoney:
            showNode(m_moneyInfoNode, false);
            break;
    }
}

void GPlayInfo::updatePageHint(s32 tab, BaseNode* control) {
    switch (tab) {
        case GGamePlayScene::TabBuildingPlace:
            updateBuildingPlaceHint(control);
            break;
        case GGamePlayScene::TabBuilding:
            updateBuildingTabHint(control);
            break;
        case GGamePlayScene::TabBuy:
            updateBuyTabHint(control);
            break;
        case GGamePlayScene::TabBuyRequest:
            updateBuyRequestTabHint(control);
            break;
        default:
            break;
    }
}

void GPlayInfo::clearBuildPreview() {
    m_previewedPlace = nullptr;
    m_previewedType = nullptr;
    showBuildPreview(nullptr, nullptr);
}

void GPlayInfo::fillBuildingInfo(BaseNode* panel, const GBuildingConfig* type, GBuildingNode* place,
                                 bool fullDescription) {
    CTextDictionary* texts = dictionary();
    if (!texts || !panel || !place || !type) return;
    TextNode* nameText = scenes::textChildOf(panel, playnames::NameText);
    TextNode* statsText = scenes::textChildOf(panel, playnames::StatsText);
    BaseNode* afterUpgrade = scenes::childOf(panel, playnames::AfterUpgradeNode);
    BaseNode* broken = scenes::childOf(panel, playnames::BrokenNode);
    BaseNode* description = scenes::childOf(panel, playnames::DescriptionNode);
    BaseNode* preview = scenes::childOf(panel, playnames::Preview);
    for (BaseNode* optional :
         {static_cast<BaseNode*>(statsText), afterUpgrade, broken, description})
        showNode(optional, false);
    const GLevelConfiguration* config =
        levelScene() ? levelScene()->getLevelConfiguration() : place->getLevelConfiguration();
    const GBuildingConfig* own = place->getCurrentType();
    const bool ownType = own && own->Name == type->Name;

    if (nameText) {
        const stringw name = texts->getText(type->DisplayName);
        // The sum beside a name is what the player pays for it: the price of the place's own
        // type (as the buy tab shows it), the cost of building any other type on it (the
        // catalogue's sale price of a type is what a lot of it is worth, not what it costs).
        const f32 amount = ownType ? place->getPrice() : type->Cost;
        const stringw price = moneyText(texts, grouped(roundedHalfUp(amount)));
        // The player's own place says the sum is what it is worth (its resale), not a price to
        // pay, where the line has room for the word.
        stringw line = name + L": " + price;
        if (ownType && place->isOwnedByThePlayer()) {
            nameText->setText(name + L": " + keyText(texts, playtexts::Worth, price));
            if (nameText->getLineCount() <= 1) line = nameText->getText();
        }
        nameText->setText(line);
        // A name that wraps puts the price on a line of its own.
        if (nameText->getLineCount() > 1) nameText->setText(name + L":\n" + price);
    }

    if (type->Level > 0) {
        stringw stats;
        if (statsText) {
            const auto addLine = [&](const char* key, const stringw& value) {
                stats += keyText(texts, key, value);
                stats += L"\n";
                statsText->setVisible(true);
            };
            // The player's own building earns what its card over the town says (the lot's own
            // income: a lodging under repair nothing, one being upgraded its old level's); any
            // other type what it would earn there.
            const bool earnsNow = place->isOwnedByThePlayer() && ownType;
            const s32 income = roundedHalfUp(place->getIncome(earnsNow ? nullptr : type));
            const s32 boost = roundedHalfUp(place->getBoostIncome());
            if (income != 0 || boost != 0) {
                stringw value = grouped(income);
                if (boost > 0) value += stringw(L" + ") + moneyText(texts, grouped(boost));
                addLine(playtexts::Income, value);
            }
            const s32 baseGuests = type->getGuestsCount(nullptr);
            const s32 levelGuests = type->getGuestsCount(config);
            if (baseGuests > 0) {
                // "15 + 1 guests": the level's extra guests share the one word.
                stringw value = guestsText(texts, grouped(baseGuests));
                if (levelGuests != baseGuests)
                    value = grouped(baseGuests) + stringw(L" + ") +
                            guestsText(texts, grouped(levelGuests - baseGuests));
                addLine(playtexts::Guests, value);
            }
            if (type->ServeIncome > 0.0f)
                addLine(playtexts::ServedGuests,
                        guestsText(texts, grouped(place->countServedGuests(type))));
            statsText->setText(stats);
        }

        TextNode* descriptionText = scenes::textChildOf(description, playnames::Text);
        if (descriptionText && !type->Description.empty()) {
            const s32 feature = m_describedFeature;
            if (feature >= 0 && static_cast<u32>(feature) < type->Features.size())
                descriptionText->setText(type->Features[static_cast<u32>(feature)].InfoText);
            else
                descriptionText->setText(fullDescription ? type->FullDescription
                                                         : type->Description);
            description->setVisible(true);
        }

        if (statsText && description) {
            const f32 statsY = statsText->getPosition().Y;
            f32 y;
            if (descriptionText && descriptionText->getTextVAlign() == DescriptionTopAligned)
                y = statsY + statsText->getTextHeight() + DescriptionBelowAlignedStats;
            else if (stats.empty())
                y = nameText ? nameText->getPosition().Y + nameText->getTextHeight() +
                                   DescriptionBelowName
                             : statsY + DescriptionWithoutName;
            else
                y = statsY + statsText->getTextHeight() + DescriptionBelowStats;
            const vector3df at = description->getPosition();
            description->setPosition(vector3df(at.X, y, at.Z));
        }

        if (place->isOwnedByThePlayer()) {
            if (place->isWorking()) {
                GBuildingConfig* next = traitsOf(type->Type).showsUpgradeOutlook
                                            ? nextTypeOf(levelScene(), type)
                                            : nullptr;
                if (next && afterUpgrade) {
                    setText(
                        scenes::textChildOf(scenes::childOf(afterUpgrade, playnames::IncomeNode),
                                            playnames::Text),
                        keyText(texts, playtexts::Income,
                                grouped(roundedHalfUp(place->getIncome(next)))));
                    setText(
                        scenes::textChildOf(scenes::childOf(afterUpgrade, playnames::GuestsNode),
                                            playnames::Text),
                        keyText(texts, playtexts::Guests, plain(next->getGuestsCount(config))));
                    afterUpgrade->setVisible(true);
                }
            } else if (place->getProblemState() == BuildingProblemBroken) {
                showNode(broken, true);
            }
        }
    }

    SpriteNode* icon = asSprite(preview);
    if (!icon) return;
    const stringc path = typeIconPath(type->Name, config && config->SettingIndex == SnowSetting);
    IContentManager* content = getContentManager();
    icon->setAtlasTexture(loadPicture(content, path).get());
    // A lodging of level L shows L - 1 filled stars; other kinds show none.
    const bool starred = traitsOf(type->Type).showsStars && type->Level > 0;
    const std::vector<BaseNode*> children(icon->getChildren().begin(), icon->getChildren().end());
    for (size_t k = 0; k < children.size(); ++k) {
        SpriteNode* star = asSprite(children[k]);
        if (!star) continue;
        if (!starred) {
            star->setAtlasTexture(nullptr);
            continue;
        }
        const bool filled = static_cast<long long>(k) + 1 < static_cast<long long>(type->Level);
        star->setAtlasTexture(
            loadPicture(content, stringc(filled ? FilledStarPicture : EmptyStarPicture)).get());
    }
}

void GPlayInfo::showBuildingIncomeInfo(const GBuildingConfig* type, GBuildingNode* place) {
    CTextDictionary* texts = dictionary();
    if (!texts || !levelScene() || !type || !place) return;
    const bool owned = place->isOwnedByThePlayer();
    BaseNode* box = owned ? m_incomeGuestsInfoNode : m_guestsInfoNode;
    const bool shows =
        traitsOf(type->Type).housesGuests ? type->Level > 0 : type->ServeIncome > 0.0f;
    if (!box || !shows) return;
    const vector3df at = place->getPosition();
    box->setVisible(true);
    box->setPosition(
        vector3df(std::clamp(at.X, IncomeInfoMinX, IncomeInfoMaxX), at.Y, IncomeInfoZ));
    setText(scenes::textChildOf(box, playnames::NameText), texts->getText(type->DisplayName));
    stringw income;
    stringw guests;
    if (type->Level > 0) {
        if (owned) income = moneyText(texts, place->formatIncomeText(nullptr));
        if (traitsOf(type->Type).housesGuests)
            guests = guestsText(texts,
                                plain(type->getGuestsCount(levelScene()->getLevelConfiguration())));
        else if (type->ServeIncome > 0.0f)
            guests = guestsText(texts, plain(place->countServedGuests(type)));
    }
    setText(scenes::textChildOf(box, playnames::IncomeText), stringw(L"x ") + income);
    setText(scenes::textChildOf(box, playnames::GuestsText), stringw(L"x ") + guests);
}

void GPlayInfo::showCostTooltip(const vector3df& position, const stringw& title, s32 materials,
                                s32 workers, s32 money) {
    BaseNode* tooltip = openTooltip(m_materialsWorkersTooltipNode, position, title);
    if (!tooltip) return;
    m_tooltipAmounts[AmountSlot] = materials;
    m_tooltipAmounts[WorkersSlot] = workers;
    m_tooltipAmounts[MoneySlot] = money;
    const GGameLevelScene* level = levelScene();
    setPriceLine(tooltip, dictionary(), money,
                 money != NoMoney && level && level->Money < static_cast<f32>(money));
    setValueLine(tooltip, playnames::MaterialsText, plain(materials),
                 level && level->Materials < static_cast<f32>(materials));
    setWorkersLine(tooltip, workers);
}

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

void GPlayInfo::showWorkersTooltip(const vector3df& position, const stringw& title, s32 workers) {
    BaseNode* tooltip = openTooltip(m_workersInfoNode, position, title);
    if (!tooltip) return;
    m_tooltipAmounts[WorkersSlot] = workers;
    setWorkersLine(tooltip, workers);
}

BaseNode* GPlayInfo::openTooltip(BaseNode* tooltip, const vector3df& position,
                                 const stringw& title) {
    if (!tooltip || !dictionary()) return nullptr;
    m_tooltipTitle = title;
    tooltip->setVisible(true);
    tooltip->setPosition(position);
    setText(scenes::textChildOf(tooltip, playnames::NameText), title);
    return tooltip;
}

void GPlayInfo::setWorkersLine(BaseNode* tooltip, s32 workers) const {
    const GGameLevelScene* level = levelScene();
    setValueLine(tooltip, playnames::WorkersText, plain(workers),
                 level && workers > level->Workers);
}

void GPlayInfo::showFeatureInfo(const vector3df& position, const stringw& text, s32 money) {
    if (!m_featureInfoNode) return;
    m_tooltipTitle = text;
    m_tooltipAmounts[MoneySlot] = money;
    m_featureInfoNode->setVisible(true);
    m_featureInfoNode->setPosition(position);
    setText(scenes::textChildOf(m_featureInfoNode, playnames::NameText), text);
    const GGameLevelScene* level = levelScene();
    setPriceLine(m_featureInfoNode, dictionary(), money,
                 money != NoMoney && level && level->Money < static_cast<f32>(money));
}

void GPlayInfo::getProcessTexts(const GBuildingNode* place, stringw& title, stringw& hint) const {
    CTextDictionary* texts = dictionary();
    const GBuildingConfig* type = place ? place->getCurrentType() : nullptr;
    if (!texts || !type) return;
    const GKindWorkKeys* keys = processKeys(place->getProcessKind(), *type);
    if (!keys) return;
    title = texts->getText(stringc(keys->title));
    hint = texts->getText(stringc(keys->hint));
}

void GPlayInfo::showEntryCostTooltip(ListNode* list, s32 item, const GBuildingConfig* type) {
    CTextDictionary* texts = dictionary();
    if (!list || !type || !texts) return;
    const GLevelConfiguration* config =
        levelScene() ? levelScene()->getLevelConfiguration() : nullptr;
    const f32 x = list->getPosition().X + list->getElementPosition(item - list->getTopItem()).X;
    showCostTooltip(vector3df(x, TooltipY, TooltipZ), texts->getText(type->DisplayName),
                    roundedHalfUp(type->getBuildMaterialsCost(config)),
                    type->getBuildWorkersCost(config));
}

void GPlayInfo::refreshIncomeInfo() {
    if (!m_previewedPlace) return;
    const bool shown = (m_incomeGuestsInfoNode && m_incomeGuestsInfoNode->isVisible()) ||
                       (m_guestsInfoNode && m_guestsInfoNode->isVisible());
    if (shown) showBuildingIncomeInfo(m_previewedType, m_previewedPlace);
}

void GPlayInfo::refreshTooltip() {
    // The title is copied: each show writes it again.
    const stringw title = m_tooltipTitle;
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
}

// ---- Hint lines ----

void GPlayInfo::updateBuildingPlaceHint(BaseNode* control) {
    TextNode* hint =
        scenes::textChildOf(page(GGamePlayScene::TabBuildingPlace), playnames::HintText);
    if (!hint || !dictionary()) return;
    const GPlayNameIds& n = playNameIds();
    if (!control) {
        hint->setText(stringw(playtexts::HintBuildingPlace));
        return;
    }
    const s32 name = control->getNameId();
    if (isName(name, n.SellButton))
        hint->setText(isUnSellButton(control) ? stringw(playtexts::HintBuildingPlaceUnSellButton)
                                              : stringw(playtexts::HintBuildingPlaceSellButton));
    else if (isName(name, n.HotelsButton))
        hint->setText(stringw(playtexts::HintBuildingPlaceHotels));
    else if (isName(name, n.JoysButton))
        hint->setText(stringw(playtexts::HintBuildingPlaceJoys));
    else if (isName(name, n.FactoriesButton))
        hint->setText(stringw(playtexts::HintBuildingPlaceFactories));
}

void GPlayInfo::updateBuyTabHint(BaseNode* control) {
    TextNode* hint = scenes::textChildOf(page(GGamePlayScene::TabBuy), playnames::HintText);
    if (!hint || !dictionary()) return;
    if (!control) {
        hint->setText(stringw(playtexts::HintBuyTab));
        return;
    }
    GBuildingNode* place = levelScene() ? levelScene()->getFocusedBuilding() : nullptr;
    if (!place || !isName(control->getNameId(), playNameIds().BuyButton)) return;
    const GLevelConfiguration* config = levelScene()->getLevelConfiguration();
    const f32 bonus = config ? config->Factors.BuyNotForSaleBuildingPriceBonus : 0.0f;
    if (!place->isForSale() && bonus < FullNotForSaleBonus)
        hint->setText(stringw(playtexts::HintCantBuyNotForSaleButton));
    else if (place->getPrice(nullptr) <= levelScene()->Money)
        hint->setText(stringw(playtexts::HintBuyButton));
    else
        hint->setText(stringw(playtexts::HintCantBuyButton));
}

void GPlayInfo::updateBuyRequestTabHint(BaseNode* control) {
    TextNode* hint = scenes::textChildOf(page(GGamePlayScene::TabBuyRequest), playnames::HintText);
    if (!hint || !dictionary()) return;
    const GPlayNameIds& n = playNameIds();
    if (!control)
        hint->setText(stringw(playtexts::HintBuyRequestTab));
    else if (isName(control->getNameId(), n.AcceptSellOfferButton))
        hint->setText(stringw(playtexts::HintBuyRequestAcceptButton));
    else if (isName(control->getNameId(), n.DeclineSellOfferButton))
        hint->setText(stringw(playtexts::HintBuyRequestDeclineButton));
}

void GPlayInfo::updateBuildingTabHint(BaseNode* control) {
    m_describedFeature = -1;
    TextNode* hint = m_buildingHintText;
    CTextDictionary* texts = dictionary();
    GBuildingNode* place = levelScene() ? levelScene()->getFocusedBuilding() : nullptr;
    GBuildingConfig* type = place ? place->getCurrentType() : nullptr;
    if (!hint || !texts || !type) return;
    const GPlayNameIds& n = playNameIds();
    const s32 process = place->getProcessKind();
    if (process != BuildingProcessNone && process != BuildingProcessTimedService) {
        // The work's own hint stays whatever is hovered.
        stringw title;
        stringw text;
        getProcessTexts(place, title, text);
        hint->setText(text);
    } else if (!control) {
        const bool quiet =
            traitsOf(type->Type).startsAsRuin && place->isWorking() && type->Features.empty();
        hint->setText(quiet ? stringw() : stringw(playtexts::HintBuildingTab));
    } else {
        const s32 name = control->getNameId();
        const s32 problem = place->getProblemState();
        const char* text = nullptr;
        if (isName(name, n.SellButton)) {
            text = isUnSellButton(control) ? playtexts::HintBuildingUnSellButton
                                           : playtexts::HintBuildingSellButton;
        } else if (isName(name, n.UpgradeButton)) {
            text = nextTypeOf(levelScene(), type)
                       ? byEnabled(control, playtexts::HintBuildingTabUpgrade,
                                   playtexts::HintBuildingTabCantUpgrade)
                       : playtexts::HintBuildingTabNoUpgrade;
        } else if (isName(name, n.RepairButton)) {
            text = problem == BuildingProblemBroken
                       ? byEnabled(control, playtexts::HintBuildingTabRepare,
                                   playtexts::HintBuildingTabCantRepare)
                       : playtexts::HintBuildingTabNoRepare;
        } else if (isName(name, n.CleanButton)) {
            text = problem == BuildingProblemDirty
                       ? byEnabled(control, playtexts::HintBuildingTabClean,
                                   playtexts::HintBuildingTabCantClean)
                       : playtexts::HintBuildingTabNoClean;
        } else if (isName(name, n.DestroyButton)) {
            text = byEnabled(control, playtexts::HintBuildingTabDestroy,
                             playtexts::HintBuildingTabCantDestroy);
        } else if (isName(name, n.CustomServeButton)) {
            const GBuildingKindTraits& kind = traitsOf(type->Type);
            const GKindHint& hints =
                problem == BuildingProblemRuin ? kind.restoreHint : kind.serviceHint;
            if (hints.enabled) text = byEnabled(control, hints.enabled, hints.disabled);
        } else {
            for (s32 index = 0; index < 2; ++index) {
                if (!isName(name, n.ActiveFeatureButtons[index])) continue;
                const u32 slot = static_cast<u32>(index);
                if (!place->isFeatureUnlocked(index) || slot >= type->Features.size())
                    text = playtexts::HintBuildingTabFeatureUnavailable;
                else if (place->getFeatureState(index) == GBuildingFeatureState::Recharging)
                    text = playtexts::HintBuildingTabFeatureRecharging;
                else if (place->getFeatureState(index) == GBuildingFeatureState::Active)
                    text = playtexts::HintBuildingTabFeatureActive;
                else
                    hint->setText(type->Features[slot].ButtonInfoText);
                m_describedFeature = index;
            }
        }
        if (text) hint->setText(stringw(text));
    }
    fillBuildingInfo(
        scenes::childOf(page(GGamePlayScene::TabBuilding), playnames::BuildingInfoNode), type,
        place, true);
}

void GPlayInfo::updateBuildTabHint(s32 kind, BaseNode* page, GBuildingConfig* type,
                                   GBuildingNode* place) {
    if (!page) return;
    TextNode* hint = scenes::textChildOf(page, playnames::HintText);
    TextNode* label = scenes::textChildOf(page, playnames::Label);
    TextNode* labelText = scenes::textChildOf(page, playnames::LabelText);
    BaseNode* info = scenes::childOf(page, playnames::BuildingInfoNode);
    showNode(labelText, true);
    showNode(info, false);
    CTextDictionary* texts = dictionary();
    if (!hint || !label || !labelText || !info || !texts) return;
    if (!place) {
        if (kind == GGamePlayScene::BuildListHotels) {
            hint->setText(stringw(playtexts::HintBuildListHotels));
        } else if (kind == GGamePlayScene::BuildListFactories) {
            hint->setText(stringw(playtexts::HintBuildListFactories));
        } else if (kind == GGamePlayScene::BuildListJoys) {
            hint->setText(stringw(playtexts::HintBuildListJoys));
            label->setText(stringw(playtexts::HintBuildTabJoys));
            labelText->setText(stringw(playtexts::HintBuildTabJoysTip));
        }
        return;
    }
    if (!type) {
        hint->setText(stringw(playtexts::HintBuildTabBack));
        return;
    }
    if (kind == GGamePlayScene::BuildListJoys) {
        const bool bonus = type->ServeAreaIncomeBonus > 0.0f;
        label->setText(bonus ? stringw(playtexts::HintBuildTabJoys2)
                             : stringw(playtexts::HintBuildTabJoys1));
        labelText->setText(bonus ? stringw(playtexts::HintBuildTabJoys2Tip)
                                 : stringw(playtexts::HintBuildTabJoys1Tip));
    }
    labelText->setVisible(false);
    info->setVisible(true);
    fillBuildingInfo(info, type, place, false);
    hint->setText(keyText(texts, playtexts::HintBuildTabBuild, texts->getText(type->DisplayName)));
}

void GPlayInfo::resetBuildTabHints(GBuildingNode* place) {
    for (const BuildPage& page : BuildPages)
        updateBuildTabHint(page.kind, this->page(page.tab), nullptr, place);
}

// ---- Hover ----

bool GPlayInfo::showButtonTooltip(s32 name, BaseNode* control, GBuildingNode* place) {
    const GPlayNameIds& n = playNameIds();
    GBuildingConfig* type = place ? place->getCurrentType() : nullptr;
    const GLevelConfiguration* config =
        levelScene() ? levelScene()->getLevelConfiguration() : nullptr;
    const vector3df at(control->getPosition().X, TooltipY, TooltipZ);
    const auto price = [&]() { return roundedHalfUp(place->getPrice(nullptr)); };
    // The money a work costs, named on its tooltip (none when it costs nothing).
    const auto cost = [](f32 money) { return money > 0.0f ? truncated(money) : NoMoney; };

    if (isName(name, n.UpgradeButton)) {
        updateBuildingTabHint(control);
        // The upgrade's money too: the level charges the next type's cost.
        if (GBuildingConfig* next = type ? nextTypeOf(levelScene(), type) : nullptr)
            showCostTooltip(at, stringw(playtexts::HintUpgradeBuildingTitle),
                            truncated(next->getBuildMaterialsCost(config)),
                            next->getBuildWorkersCost(config), cost(next->Cost));
    } else if (isName(name, n.RepairButton)) {
        updateBuildingTabHint(control);
        if (type)
            showCostTooltip(at, stringw(playtexts::HintRepairBuildingTitle),
                            truncated(type->getRepairMaterialsCost(config)),
                            type->getRepairWorkersCost(config));
    } else if (isName(name, n.CleanButton)) {
        updateBuildingTabHint(control);
        if (type)
            showWorkersTooltip(at, stringw(playtexts::HintCleanBuildingTitle),
                               type->getRepairWorkersCost(config));
    } else if (isName(name, n.DestroyButton)) {
        updateBuildingTabHint(control);
        if (type)
            showWorkersTooltip(at, stringw(playtexts::HintDestroyBuildingTitle),
                               type->getDestroyWorkersCost(config));
    } else if (isName(name, n.BuyButton)) {
        if (type) showMoneyTooltip(at, stringw(playtexts::HintBuyBuildingTitle), true, price());
        updateBuyTabHint(control);
    } else if (isName(name, n.AcceptSellOfferButton) || isName(name, n.DeclineSellOfferButton)) {
        updateBuyRequestTabHint(control);
    } else if (isName(name, n.SellButton)) {
        if (type) showMoneyTooltip(at, stringw(playtexts::HintSaleBuildingTitle), false, price());
        updateBuildingPlaceHint(control);
        updateBuildingTabHint(control);
    } else if (isName(name, n.ActiveFeatureButtons[0])) {
        updateBuildingTabHint(control);
        if (type && !type->Features.empty() && !type->Features[0].Name.empty())
            showFeatureInfo(at, type->Features[0].Name, cost(type->Features[0].MoneyCost));
    } else if (isName(name, n.ActiveFeatureButtons[1])) {
        updateBuildingTabHint(control);
        if (type && type->Features.size() >= 2 && place->isFeatureUnlocked(1) &&
            !type->Features[1].Name.empty())
            showFeatureInfo(at, type->Features[1].Name, cost(type->Features[1].MoneyCost));
    } else if (isName(name, n.CustomServeButton)) {
        updateBuildingTabHint(control);
        if (!type) return true;
        if (traitsOf(type->Type).serviceRunsFeature &&
            place->getProblemState() != BuildingProblemRuin && !type->Features.empty())
            showMoneyTooltip(at, stringw(playtexts::HintActivateFeatureTitle), true,
                             truncated(type->Features[0].MoneyCost));
        else
            showCostTooltip(at, stringw(traitsOf(type->Type).serviceCostTitle),
                            truncated(type->getBuildMaterialsCost(config)),
                            type->getBuildWorkersCost(config));
    } else if (isName(name, n.BackToBuildButton)) {
        resetBuildTabHints(place);
    } else if (isName(name, n.HotelsButton) || isName(name, n.JoysButton) ||
               isName(name, n.FactoriesButton)) {
        updateBuildingPlaceHint(control);
    } else if (!isName(name, n.SkipTutorialButton)) {
        return false;
    }
    return true;
}

bool GPlayInfo::hover(BaseNode* node) {
    GBuildingNode* focused = levelScene() ? levelScene()->getFocusedBuilding() : nullptr;
    if (showButtonTooltip(node->getNameId(), node, focused)) return true;
    if (node->isKindOf(GameNodeTypeBuildingNode)) {
        auto* building = static_cast<GBuildingNode*>(node);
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
        showNode(m_incomeGuestsInfoNode, false);
        showNode(m_guestsInfoNode, false);
        m_previewedPlace = nullptr;
        m_previewedType = nullptr;
        showBuildPreview(nullptr, nullptr);
        if (!levelScene() || building != levelScene()->getFocusedBuilding())
            building->getView().showServeArea(nullptr);
    } else {
        return false;
    }
    return true;
}
// ---- Preview ----

void GPlayInfo::showBuildPreview(GBuildingConfig* type, GBuildingNode* place) {
    GGameLevelScene* level = levelScene();
    if (level)
        for (const CRefPtr<GBuildingNode>& lot : level->getBuildings())
            lot->getView().setHighlightColor(NoHighlight);
    if (place) place->getView().showServeArea(type);
    GBuildingNode* focused = level ? level->getFocusedBuilding() : nullptr;
    // The focused lot keeps its own serve area in view.
    if (focused && focused != place) focused->getView().showServeArea(focused->getCurrentType());
    if (place) place->getView().setHighlightColor(GBuildingView::HighlightFocus);
}

void GPlayInfo::hoverBuildEntry(ListNode* list, s32 kind, GBuildingConfig* type, s32 item) {
    GBuildingNode* place = levelScene() ? levelScene()->getFocusedBuilding() : nullptr;
    if (!place) return;
    if (!type) {
        showNode(m_incomeGuestsInfoNode, false);
        showNode(m_guestsInfoNode, false);
        if (m_previewedPlace) m_previewedPlace->getView().previewBuilding(nullptr);
        m_previewedPlace = nullptr;
        m_previewedType = nullptr;
        showBuildPreview(nullptr, nullptr);
        resetBuildTabHints(nullptr);
        return;
    }
    const GBuildingConfig* own = place->getCurrentType();
    if (own && own->Level != 0) return;
    m_previewedPlace = place;
    m_previewedType = type;
    showEntryCostTooltip(list, item, type);
    showBuildPreview(type, place);
    place->getView().previewBuilding(type);
    updateBuildTabHint(kind, list->getParent(), type, place);
}

}  // namespace brasquel
