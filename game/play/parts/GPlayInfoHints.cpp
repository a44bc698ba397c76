// The hint lines of the pages of the play screen's actions tabs, which follow the pointer.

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
#include "game/play/GPlayOffers.h"
#include "game/play/GPlayPartSupport.h"
#include "game/play/GPlayScreenNames.h"
#include "game/play/GPlayTexts.h"
#include "game/play/parts/GPlayBinding.h"

namespace brasquel {

using namespace oskel;
using namespace playsupport;

namespace {

// A node that is not a control counts as disabled, since asControlNode gives null for it.
bool isEnabled(BaseNode* control) {
    const ControlNode* c = ControlNode::asControlNode(control);
    return c && c->isEnabled();
}
// Whether the control is a sell button that takes the lot off the market.
bool isUnSellButton(BaseNode* control) {
    // The unsell button is told apart from the plain sell button by its template name; both share
    // the SellButton name.
    const ControlNode* c = ControlNode::asControlNode(control);
    return c && c->getTemplateName() == playNameIds().GameUnSellButton.getId();
}
// The hint of an enabled or disabled control.
const char* byEnabled(BaseNode* control, const char* enabled, const char* disabled) {
    return isEnabled(control) ? enabled : disabled;
}

// The short words of what the level lacks, listed as "a", "a and b" or "a, b and c".
stringw shortList(const CTextDictionary* texts, const playoffers::SShortfall& shortfall) {
    // The words come in a fixed order: money, materials, workers. Each is looked up in the
    // dictionary. With one word there is no separator. With two, " and " goes before the last.
    // With three, ", " follows the first. A shortfall with nothing set gives an empty list.
    std::vector<const char*> words;
    if (shortfall.money) words.push_back(playtexts::HintShortMoney);
    if (shortfall.materials) words.push_back(playtexts::HintShortMaterials);
    if (shortfall.workers) words.push_back(playtexts::HintShortWorkers);
    stringw list;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i > 0 && i + 1 == words.size()) {
            list += L" ";
            list += texts->getText(stringc(playtexts::HintShortAnd));
            list += L" ";
        } else if (i > 0) {
            list += L", ";
        }
        list += texts->getText(stringc(words[i]));
    }
    return list;
}

// The keyed text naming what is short, or the plain text when nothing is.
stringw shortOr(const CTextDictionary* texts, const playoffers::SShortfall& shortfall,
                const char* shortKey, const char* plainText) {
    // The plain text is wrapped as it is and is not looked up here. Only the short key gets the
    // list filled in.
    return shortfall.any() ? keyText(texts, shortKey, shortList(texts, shortfall))
                           : stringw(plainText);
}

// The pages of the build lists with their kinds, in the order the hints reset them.
struct BuildPage {
    s32 kind;
    s32 tab;
};
// resetBuildTabHints walks this table in order, resetting hotels, then joys, then factories.
const BuildPage BuildPages[] = {
    {playnames::BuildListHotels, playnames::TabHotels},
    {playnames::BuildListJoys, playnames::TabJoys},
    {playnames::BuildListFactories, playnames::TabFactories},
};

}  // namespace

// ---- Hint lines ----

void GPlayInfo::updatePageHint(s32 tab, BaseNode* control) {
    // Tabs with no hint line, such as the build lists, fall to default and leave their texts
    // alone.
    switch (tab) {
        case playnames::TabBuildingPlace:
            updateBuildingPlaceHint(control);
            break;
        case playnames::TabBuilding:
            updateBuildingTabHint(control);
            break;
        case playnames::TabBuy:
            updateBuyTabHint(control);
            break;
        case playnames::TabBuyRequest:
            updateBuyRequestTabHint(control);
            break;
        default:
            break;
    }
}

void GPlayInfo::updateBuildingPlaceHint(BaseNode* control) {
    TextNode* hint =
        scenes::textChildOf(page(playnames::TabBuildingPlace), playnames::HintText);
    // Without the page's hint node or the dictionary, nothing is written.
    if (!hint || !dictionary()) return;
    const GPlayNameIds& n = playNameIds();
    // A null control means the pointer rests on no button, so the page's own line is shown.
    if (!control) {
        hint->setText(stringw(playtexts::HintBuildingPlace));
        return;
    }
    const s32 name = control->getNameId();
    // Only the listed buttons rewrite the line. Any other control leaves the previous hint in
    // place.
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
    TextNode* hint = scenes::textChildOf(page(playnames::TabBuy), playnames::HintText);
    if (!hint || !dictionary()) return;
    // sold is true only when there is a focused lot and the scene reports it as sold to the
    // player.
    GBuildingNode* place = levelScene() ? levelScene()->getFocusedBuilding() : nullptr;
    const bool sold = place && levelScene()->isSoldToThePlayer(place);
    if (!control) {
        // The page's line says what the player may do with this place: nothing where its owner
        // does not sell it, buy it to build on an empty one, buy it as it stands otherwise.
        const GBuildingConfig* type = place ? place->getCurrentType() : nullptr;
        // The order matters. A lot that is neither the player's nor for sale says NotSold even
        // when built. Only after that does a type Level above 0 select the built text.
        if (place && !place->isOwnedByThePlayer() && !sold)
            hint->setText(stringw(playtexts::HintBuyTabNotSold));
        else if (type && type->Level > 0)
            hint->setText(stringw(playtexts::HintBuyTabBuilt));
        else
            hint->setText(stringw(playtexts::HintBuyTab));
        return;
    }
    // Only the buy button of a focused lot changes the line. Other controls, or no lot, leave it
    // as it is.
    if (!place || !isName(control->getNameId(), playNameIds().BuyButton)) return;
    // A price equal to the money held counts as affordable.
    if (!sold)
        hint->setText(stringw(playtexts::HintCantBuyNotForSaleButton));
    else if (place->getPrice(nullptr) <= levelScene()->Money)
        hint->setText(stringw(playtexts::HintBuyButton));
    else
        hint->setText(stringw(playtexts::HintCantBuyButton));
}

void GPlayInfo::updateBuyRequestTabHint(BaseNode* control) {
    TextNode* hint = scenes::textChildOf(page(playnames::TabBuyRequest), playnames::HintText);
    if (!hint || !dictionary()) return;
    const GPlayNameIds& n = playNameIds();
    // Controls other than the two offer buttons leave the line unchanged.
    if (!control)
        hint->setText(stringw(playtexts::HintBuyRequestTab));
    else if (isName(control->getNameId(), n.AcceptSellOfferButton))
        hint->setText(stringw(playtexts::HintBuyRequestAcceptButton));
    else if (isName(control->getNameId(), n.DeclineSellOfferButton))
        hint->setText(stringw(playtexts::HintBuyRequestDeclineButton));
}

void GPlayInfo::updateBuildingTabHint(BaseNode* control) {
    // The reset on every call means only a hovered feature button, matched in buildingControlHint,
    // leaves a feature index set.
    m_describedFeature = -1;
    TextNode* hint = m_buildingHintText;
    CTextDictionary* texts = dictionary();
    GBuildingNode* place = levelScene() ? levelScene()->getFocusedBuilding() : nullptr;
    GBuildingConfig* type = place ? place->getCurrentType() : nullptr;
    // Without a focused lot with a type, nothing changes, not even the info panel.
    if (!hint || !texts || !type) return;
    const s32 process = place->getProcessKind();
    // During a named process the process's hint overrides every control. The title from
    // getProcessTexts is discarded here.
    if (process != BuildingProcessNone && process != BuildingProcessTimedService) {
        // The work's own hint stays whatever is hovered.
        stringw title;
        stringw text;
        getProcessTexts(place, title, text);
        hint->setText(text);
    } else if (!control) {
        // A kind that starts as a ruin, now working and with no features, gets an empty line
        // instead of the page's hint.
        const bool quiet =
            traitsOf(type->Type).startsAsRuin && place->isWorking() && type->Features.empty();
        hint->setText(quiet ? stringw() : stringw(playtexts::HintBuildingTab));
    } else {
        stringw text;
        // When the control has no hint on this tab, the false result keeps the previous text.
        if (buildingControlHint(control, place, type, text)) hint->setText(text);
    }
    // The panel is refilled with the full description on every path that got past the type check,
    // including a running process.
    fillBuildingInfo(
        scenes::childOf(page(playnames::TabBuilding), playnames::BuildingInfoNode), type,
        place, true);
}

bool GPlayInfo::buildingControlHint(BaseNode* control, GBuildingNode* place,
                                    GBuildingConfig* type, stringw& text) {
    const GPlayNameIds& n = playNameIds();
    const GGameLevelScene* level = levelScene();
    const CTextDictionary* texts = dictionary();
    const s32 name = control->getNameId();
    // The problem state decides the repair, clean and serve buttons below.
    const s32 problem = place->getProblemState();
    const bool enabled = isEnabled(control);
    if (isName(name, n.SellButton)) {
        text = isUnSellButton(control) ? playtexts::HintBuildingUnSellButton
                                       : playtexts::HintBuildingSellButton;
    } else if (isName(name, n.UpgradeButton)) {
        // A type with no next type in the level gets the no-upgrade hint whether or not the button
        // is enabled.
        const GBuildingConfig* next = nextTypeOf(level, type);
        if (!next) {
            text = playtexts::HintBuildingTabNoUpgrade;
        } else if (enabled) {
            text = playtexts::HintBuildingTabUpgrade;
        } else {
            // A disabled upgrade says what stands in its way.
            switch (playoffers::upgradeBlockOf(*level, *place)) {
                case playoffers::UpgradeForSale:
                    text = playtexts::HintBuildingTabCantUpgradeForSale;
                    break;
                case playoffers::UpgradeProblem:
                    text = playtexts::HintBuildingTabCantUpgradeProblem;
                    break;
                default:
                    text = shortOr(texts, playoffers::buildShortfallOf(*level, *next),
                                   playtexts::HintBuildingTabCantUpgradeShort,
                                   playtexts::HintBuildingTabCantUpgrade);
                    break;
            }
        }
    } else if (isName(name, n.RepairButton) || isName(name, n.CleanButton)) {
        const bool repair = isName(name, n.RepairButton);
        // Each button only applies to its own problem. Repair needs Broken and clean needs Dirty;
        // any other state gives the no-repair or no-clean text.
        const s32 wanted = repair ? BuildingProblemBroken : BuildingProblemDirty;
        if (problem != wanted)
            text = repair ? playtexts::HintBuildingTabNoRepare : playtexts::HintBuildingTabNoClean;
        else if (enabled)
            text = repair ? playtexts::HintBuildingTabRepare : playtexts::HintBuildingTabClean;
        else
            text = shortOr(texts, playoffers::repairShortfallOf(*level, *type),
                           repair ? playtexts::HintBuildingTabCantRepareShort
                                  : playtexts::HintBuildingTabCantCleanShort,
                           repair ? playtexts::HintBuildingTabCantRepare
                                  : playtexts::HintBuildingTabCantClean);
    } else if (isName(name, n.DestroyButton)) {
        // Demolishing asks only for workers, which its disabled text names.
        text = byEnabled(control, playtexts::HintBuildingTabDestroy,
                         playtexts::HintBuildingTabCantDestroy);
    } else if (isName(name, n.CustomServeButton)) {
        const GBuildingKindTraits& kind = traitsOf(type->Type);
        const bool ruin = problem == BuildingProblemRuin;
        const GKindHint& hints = ruin ? kind.restoreHint : kind.serviceHint;
        // A kind with no enabled text for this state, restore on a ruin or service otherwise,
        // returns false and leaves the hint.
        if (!hints.enabled) return false;
        if (enabled) {
            text = hints.enabled;
        } else {
            // A restoration costs what building the type costs; the service, its feature's money.
            playoffers::SShortfall shortfall;
            // On a ruin the shortfall is the build cost of the current type. Otherwise only money
            // is compared with the first feature's MoneyCost. With no features the shortfall is
            // empty, so hints.disabled is used as plain text.
            if (ruin)
                shortfall = playoffers::buildShortfallOf(*level, *type);
            else if (!type->Features.empty())
                shortfall.money = level->Money < type->Features[0].MoneyCost;
            text = shortOr(texts, shortfall, playtexts::HintBuildingTabCantServeShort,
                           hints.disabled);
        }
    } else {
        // Only two feature buttons are checked. A match records its index in m_describedFeature
        // before the state checks. The checks go in order: locked or no such feature, recharging,
        // active, enabled, then the block reason. An unknown block falls back to the feature's own
        // text.
        for (s32 index = 0; index < 2; ++index) {
            if (!isName(name, n.ActiveFeatureButtons[index])) continue;
            const u32 slot = static_cast<u32>(index);
            m_describedFeature = index;
            if (!place->isFeatureUnlocked(index) || slot >= type->Features.size())
                text = playtexts::HintBuildingTabFeatureUnavailable;
            else if (place->getFeatureState(index) == GBuildingFeatureState::Recharging)
                text = playtexts::HintBuildingTabFeatureRecharging;
            else if (place->getFeatureState(index) == GBuildingFeatureState::Active)
                text = playtexts::HintBuildingTabFeatureActive;
            else if (enabled)
                text = type->Features[slot].ButtonInfoText;
            // A ready feature that cannot start says why: another runs, or the money is short.
            else if (playoffers::featureBlockOf(*level, *place, index) == playoffers::FeatureBusy)
                text = playtexts::HintBuildingTabFeatureBusy;
            else if (playoffers::featureBlockOf(*level, *place, index) == playoffers::FeatureShort)
                text = playtexts::HintBuildingTabFeatureCantAfford;
            else
                text = type->Features[slot].ButtonInfoText;
            return true;
        }
        // A name that matches no known button returns false, so the caller keeps the current hint.
        return false;
    }
    return true;
}

void GPlayInfo::updateBuildTabHint(s32 kind, BaseNode* page, GBuildingConfig* type,
                                   GBuildingNode* place) {
    // A null page does nothing, so a build list whose page is missing is skipped.
    if (!page) return;
    TextNode* hint = scenes::textChildOf(page, playnames::HintText);
    TextNode* label = scenes::textChildOf(page, playnames::Label);
    TextNode* labelText = scenes::textChildOf(page, playnames::LabelText);
    BaseNode* info = scenes::childOf(page, playnames::BuildingInfoNode);
    // The visibility is set before the node checks. Even when a node is missing, the label text is
    // shown and the info panel is hidden.
    showNode(labelText, true);
    showNode(info, false);
    CTextDictionary* texts = dictionary();
    if (!hint || !label || !labelText || !info || !texts) return;
    // Without a lot, each list shows its default line. Only the joys list also rewrites its label
    // and label text. An unknown kind writes nothing.
    if (!place) {
        if (kind == playnames::BuildListHotels) {
            hint->setText(stringw(playtexts::HintBuildListHotels));
        } else if (kind == playnames::BuildListFactories) {
            hint->setText(stringw(playtexts::HintBuildListFactories));
        } else if (kind == playnames::BuildListJoys) {
            hint->setText(stringw(playtexts::HintBuildListJoys));
            label->setText(stringw(playtexts::HintBuildTabJoys));
            labelText->setText(stringw(playtexts::HintBuildTabJoysTip));
        }
        return;
    }
    // A locked entry has no type. It gets the back hint, with the label text left visible and the
    // panel hidden.
    if (!type) {
        hint->setText(stringw(playtexts::HintBuildTabBack));
        return;
    }
    // A joys entry's label depends on whether the type adds a serve-area income bonus (greater
    // than 0).
    if (kind == playnames::BuildListJoys) {
        const bool bonus = type->ServeAreaIncomeBonus > 0.0f;
        label->setText(bonus ? stringw(playtexts::HintBuildTabJoys2)
                             : stringw(playtexts::HintBuildTabJoys1));
        labelText->setText(bonus ? stringw(playtexts::HintBuildTabJoys2Tip)
                                 : stringw(playtexts::HintBuildTabJoys1Tip));
    }
    // With a type, the label text gives way to the info panel, which is filled with the short
    // description.
    labelText->setVisible(false);
    info->setVisible(true);
    fillBuildingInfo(info, type, place, false);
    const GGameLevelScene* level = levelScene();
    // An entry that cannot be pressed names what the level lacks. If nothing is lacking, it gets
    // the build-once text.
    if (level && !playoffers::isEntryEnabled(*level, *type)) {
        // An entry that cannot be pressed says what stands in its way: what the level lacks,
        // or a kind that stands once already standing.
        hint->setText(shortOr(texts, playoffers::buildShortfallOf(*level, *type),
                              playtexts::HintBuildTabCantBuildShort,
                              playtexts::HintBuildTabCantBuildOnce));
        return;
    }
    // The type's display name is looked up in the dictionary and filled into the build hint.
    hint->setText(keyText(texts, playtexts::HintBuildTabBuild, texts->getText(type->DisplayName)));
}

void GPlayInfo::refreshHoveredHints() {
    // The result is ignored: a control that writes no hint simply leaves the line.
    if (m_hoveredControl && restsUnderPointer(m_hoveredControl.get()))
        static_cast<void>(updateControlHints(m_hoveredControl.get()));
    // Entry hints are redone only while the remembered list still rests under the pointer.
    if (!m_hoveredEntryList || !restsUnderPointer(m_hoveredEntryList)) return;
    // An entry's hint is about building on the focused empty place.
    GBuildingNode* place = levelScene() ? levelScene()->getFocusedBuilding() : nullptr;
    const GBuildingConfig* own = place ? place->getCurrentType() : nullptr;
    // Only an empty lot (type Level 0) gets entry hints. The page passed is the list's parent
    // node.
    if (own && own->Level == 0)
        updateBuildTabHint(m_hoveredEntryKind, m_hoveredEntryList->getParent(),
                           m_hoveredEntryType, place);
}

void GPlayInfo::resetBuildTabHints(GBuildingNode* place) {
    // With no type, each page gets its default line when place is null, or the back hint when
    // there is a lot.
    for (const BuildPage& page : BuildPages)
        updateBuildTabHint(page.kind, this->page(page.tab), nullptr, place);
}

}  // namespace brasquel
