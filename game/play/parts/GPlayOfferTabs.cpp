/*
 * Runs the play screen's two offer tabs, materials and workers, through one code path chosen by a
 * workers flag and the OfferTabNames that offerTab picks. bind finds each page's progress panel,
 * buttons node and hint text. fillOfferList then places the level configuration's offers into the
 * tab's list, and refreshOfferTab works on those items to show delivery progress, enabled state,
 * cost and amount. Presses and hovers reach a tab only when their list is one of its two offer
 * lists, and a press orders the offer through the level. The hovered item is remembered per tab,
 * so a refresh can rewrite the hint line once a delivery ends or the money changes.
 */
#include "game/play/parts/GPlayOfferTabs.h"

#include <algorithm>

#include "engine/core/CNameTable.h"
#include "engine/io/CTextDictionary.h"
#include "engine/nodes/ListNode.h"
#include "engine/nodes/ProgressBarNode.h"
#include "engine/nodes/TextNode.h"
#include "game/config/GNodeTypeIds.h"
#include "game/level/GGameLevelScene.h"
#include "game/level/model/GLevelConfiguration.h"
#include "game/play/GPlayOffers.h"
#include "game/play/GPlayPartSupport.h"
#include "game/play/GPlayScreenNames.h"
#include "game/play/parts/GPlayBinding.h"
#include "game/scenes/GSceneSupport.h"

namespace brasquel {

using namespace oskel;
using playbind::anyChild;
using playbind::childOfKind;
using namespace playsupport;

namespace {

// Offer-list templates are numbered from 1; the last number serves every further offer.
using playnames::OfferTemplateCount;

BaseProgressBarNode* barChildOf(const BaseNode* parent, const char* name) {
    return asProgressBarNode(scenes::childOf(parent, name));
}
ListNode* listChildOf(const BaseNode* parent, const char* name) {
    return asListNode(scenes::childOf(parent, name));
}

// The offer that fillOfferList stored as the item's data; null when the item holds none or holds
// data of another type.
const GLevelOffer* offerOf(const ListNode* list, s32 item) {
    return dynamic_cast<const GLevelOffer*>(list->getItemData(item));
}

// What tells the materials tab from the workers tab.
struct OfferTabNames {
    const char* list;
    // Prefix of the item template names; fillOfferList appends a number to it.
    const char* templatePrefix;
    const char* tabHint;
    const char* buyHint;
    const char* cantBuyHint;
    // Set as the hint's text as it stands while a delivery runs, not looked up through keyText
    // like the other three hints.
    const char* progressHint;
};
const OfferTabNames MaterialsTab{playnames::MaterialsOffers.list,
                                 playnames::MaterialsOffers.templatePrefix,
                                 "Hint_MaterialsTab",
                                 "Hint_MaterialsBuy",
                                 "Hint_MaterialsCantBuy",
                                 "%InProgress_MaterialsHint%"};
const OfferTabNames WorkersTab{playnames::WorkersOffers.list,
                               playnames::WorkersOffers.templatePrefix,
                               "Hint_WorkersTab",
                               "Hint_WorkersBuy",
                               "Hint_WorkersCantBuy",
                               "%InProgress_WorkersHint%"};
// True picks the workers' names, false the materials'.
const OfferTabNames& offerTab(bool workers) { return workers ? WorkersTab : MaterialsTab; }

}  // namespace

// A missing page leaves its three nodes null, and fill and refresh of that tab then return at
// once.
void GPlayOfferTabs::bind(BaseNode*) {
    if (BaseNode* page = this->page(playnames::TabMaterials)) {
        m_materialsProgressNode = anyChild(page, playnames::ProgressNode);
        m_materialsButtonsNode = anyChild(page, playnames::ButtonsNode);
        m_materialsHintText = childOfKind<TextNode>(page, playnames::HintText, NodeTypeText);
    }
    if (BaseNode* page = this->page(playnames::TabWorkers)) {
        m_workersButtonsNode = anyChild(page, playnames::ButtonsNode);
        m_workersProgressNode = anyChild(page, playnames::ProgressNode);
        m_workersHintText = childOfKind<TextNode>(page, playnames::HintText, NodeTypeText);
    }
}

void GPlayOfferTabs::onLevelChanged() {
    refreshMaterialsTab();
    refreshWorkersTab();
}

// Compares the pointer with the two lists looked up at this moment: 0 for the materials list, 1
// for the workers list, -1 for null or any other list.
s32 GPlayOfferTabs::offerListKind(const ListNode* list) const {
    if (!list) return -1;
    for (bool workers : {false, true})
        if (list == getOfferList(workers)) return workers ? 1 : 0;
    return -1;
}

// Either offer list counts as taken even when pressOffer orders nothing, so no later part is
// offered the press.
bool GPlayOfferTabs::pressListItem(ListNode* list, s32 item) {
    const s32 kind = offerListKind(list);
    if (kind < 0) return false;
    pressOffer(kind == 1, list, item);
    return true;
}

bool GPlayOfferTabs::hoverListItem(ListNode* list, s32 item) {
    const s32 kind = offerListKind(list);
    if (kind < 0) return false;
    const bool workers = kind == 1;
    // Remembered even while a delivery runs, so refreshOfferTab can show this offer's hint once
    // the order has arrived.
    m_hoveredOffer[kind] = item;
    const GGameLevelScene* level = levelScene();
    // During a delivery the hint keeps the in-progress text that refreshOfferTab wrote.
    if (!level || !playoffers::isDeliveryRunning(*level, workers))
        updateOfferHint(workers, offerOf(list, item), list->isItemEnabled(item));
    return true;
}

// Matches the node by its name id, not by pointer; a node with any other name is left to the other
// parts.
bool GPlayOfferTabs::unhover(BaseNode* node) {
    static const CNameId BuyMaterialsList(playnames::BuyMaterialsList);
    static const CNameId TrainWorkersList(playnames::TrainWorkersList);
    const s32 name = node->getNameId();
    if (name == BuyMaterialsList.getId()) {
        m_hoveredOffer[0] = -1;
        updateMaterialsHint(nullptr, false);
    } else if (name == TrainWorkersList.getId()) {
        m_hoveredOffer[1] = -1;
        updateWorkersHint(nullptr, false);
    } else {
        return false;
    }
    return true;
}

void GPlayOfferTabs::pressOffer(bool workers, ListNode* list, s32 item) {
    GGameLevelScene* level = levelScene();
    const GLevelOffer* offer = offerOf(list, item);
    if (!level || !offer) return;
    // An order on its way is paid: a second one waits until it has arrived.
    if (playoffers::isDeliveryRunning(*level, workers)) return;
    if (workers)
        level->trainWorkers(offer);
    else
        level->buyMaterials(offer);
}

ListNode* GPlayOfferTabs::getOfferList(bool workers) const {
    BaseNode* buttons = workers ? m_workersButtonsNode : m_materialsButtonsNode;
    // Looked up below the bound buttons node on each call rather than kept.
    return listChildOf(buttons, offerTab(workers).list);
}

void GPlayOfferTabs::fillMaterialsList() { fillOfferList(false); }
void GPlayOfferTabs::fillWorkersList() { fillOfferList(true); }

void GPlayOfferTabs::fillOfferList(bool workers) {
    const BaseNode* page =
        this->page(workers ? playnames::TabWorkers : playnames::TabMaterials);
    const BaseNode* progress = workers ? m_workersProgressNode : m_materialsProgressNode;
    const BaseNode* buttons = workers ? m_workersButtonsNode : m_materialsButtonsNode;
    // Nothing is filled unless the level, the page, both bound nodes and the dictionary exist.
    if (!levelScene() || !page || !progress || !buttons || !dictionary()) return;
    const GLevelConfiguration* config = levelScene()->getLevelConfiguration();
    if (!config) return;
    const OfferTabNames& tab = offerTab(workers);
    if (ListNode* list = getOfferList(workers)) {
        const auto& offers = workers ? config->WorkersOffers : config->MaterialsOffers;
        // One item per configured offer, in the configuration's order; each item's data points at
        // the configuration's offer.
        list->setItemsCount(offers.size());
        for (u32 i = 0; i < offers.size(); ++i) {
            const s32 item = static_cast<s32>(i);
            list->setItemData(item, offers[i].get());
            stringc templateName(tab.templatePrefix);
            // The template number is the item's position counted from 1, capped at
            // OfferTemplateCount: were that 3, items 0 to 4 would take numbers 1, 2, 3, 3, 3.
            templateName += stringc(std::min(i + 1, OfferTemplateCount));
            list->setItemTemplate(item, CNameId(templateName).getId());
        }
        list->refreshElements();
    }
    // A refilled list starts with the tab's own hint.
    updateOfferHint(workers, nullptr, false);
}

void GPlayOfferTabs::refreshMaterialsTab() { refreshOfferTab(false); }
void GPlayOfferTabs::refreshWorkersTab() { refreshOfferTab(true); }

void GPlayOfferTabs::refreshOfferTab(bool workers) {
    const BaseNode* page =
        this->page(workers ? playnames::TabWorkers : playnames::TabMaterials);
    BaseNode* progress = workers ? m_workersProgressNode : m_materialsProgressNode;
    const BaseNode* buttons = workers ? m_workersButtonsNode : m_materialsButtonsNode;
    if (!levelScene() || !page || !progress || !buttons) return;
    const GGameLevelScene* level = levelScene();
    const GLevelConfiguration* config = level->getLevelConfiguration();
    if (!config) return;
    const OfferTabNames& tab = offerTab(workers);
    const bool delivering = playoffers::isDeliveryRunning(*level, workers);
    // The progress panel shown until now: an order that has just arrived.
    const bool arrived = !delivering && progress->isVisible();
    if (delivering) {
        progress->setVisible(true);
        const f32 total = workers ? level->WorkersDeliveryTotal : level->MaterialsDeliveryTotal;
        const f32 remaining =
            workers ? level->WorkersDeliveryRemaining : level->MaterialsDeliveryRemaining;
        if (BaseProgressBarNode* bar = barChildOf(progress, playnames::ProgressBar)) {
            bar->setMaxValue(total);
            // The bar fills with the part already delivered: total 10 and remaining 4 give 6 of
            // 10.
            bar->setValue(total - remaining);
        }
        stringw amount;
        if (workers)
            amount =
                keyText(level->WorkersOrdered == 1 ? "InProgress_PBWorker" : "InProgress_PBWorkers",
                        grouped(level->WorkersOrdered));
        else
            amount =
                keyText("InProgress_PBMaterials", grouped(roundedHalfUp(level->MaterialsOrdered)));
        setText(scenes::textChildOf(progress, playnames::Text), amount);
        // The hint line shows the in-progress text for as long as the delivery runs.
        setText(workers ? m_workersHintText : m_materialsHintText, stringw(tab.progressHint));
    } else {
        progress->setVisible(false);
    }
    ListNode* list = getOfferList(workers);
    if (!list) return;
    // Walks the items fillOfferList placed; items that carry no offer are skipped.
    const s32 count = static_cast<s32>(list->getItemsCount());
    for (s32 i = 0; i < count; ++i) {
        const GLevelOffer* offer = offerOf(list, i);
        if (!offer) continue;
        // Enabled state and cost come from playoffers for the level as it is now, so a refresh
        // after a money change disables or enables offers.
        list->setItemEnabled(i, playoffers::isOfferEnabled(*level, *offer, workers));
        // Column 1 holds the cost as money text, column 0 the amount, plain for workers and
        // grouped for materials.
        list->setItemText(i, 1,
                          moneyText(truncated(playoffers::offerCost(*level, *offer, workers))));
        const s32 amount = truncated(offer->Amount);
        list->setItemText(i, 0, workers ? plain(amount) : grouped(amount));
    }
    list->refreshElements();
    // The hint line says what is true now under a resting pointer: of the offer it rests on
    // (one the money covers now or no longer), or of the tab once the order on its way has come.
    if (delivering) return;
    const s32 hovered = m_hoveredOffer[workers ? 1 : 0];
    // The remembered index is checked against the current item count and used only while the list
    // rests under the pointer. Failing that, the tab's own hint returns only right after a
    // delivery has ended, replacing the in-progress text; any other refresh leaves the hint as it
    // is.
    if (hovered >= 0 && hovered < count && restsUnderPointer(list))
        updateOfferHint(workers, offerOf(list, hovered), list->isItemEnabled(hovered));
    else if (arrived)
        updateOfferHint(workers, nullptr, false);
}

void GPlayOfferTabs::updateMaterialsHint(const GLevelOffer* offer, bool affordable) {
    updateOfferHint(false, offer, affordable);
}
void GPlayOfferTabs::updateWorkersHint(const GLevelOffer* offer, bool affordable) {
    updateOfferHint(true, offer, affordable);
}

// Without an offer the hint is the tab's own text. With one, the cost is the truncated product of
// the offer's price and the level's price factor, or of the price alone without a configuration:
// price 120 and factor 1.25 give 150. This is computed here, not through playoffers::offerCost.
void GPlayOfferTabs::updateOfferHint(bool workers, const GLevelOffer* offer, bool affordable) {
    TextNode* hint = workers ? m_workersHintText : m_materialsHintText;
    CTextDictionary* texts = dictionary();
    if (!hint || !texts) return;
    const OfferTabNames& tab = offerTab(workers);
    if (!offer) {
        hint->setText(texts->getText(stringc(tab.tabHint)));
        return;
    }
    const GLevelConfiguration* config =
        levelScene() ? levelScene()->getLevelConfiguration() : nullptr;
    const f32 factor = !config   ? 1.0f
                       : workers ? config->Factors.WorkerPriceM
                                 : config->Factors.MaterialPriceM;
    const s32 cost = truncated(offer->Price * factor);
    const s32 count = truncated(offer->Amount);
    // An affordable offer's hint names its amount and cost; an unaffordable one names only the
    // amount.
    const stringw amount = workers ? plain(count) : grouped(count);
    if (affordable)
        hint->setText(keyText(tab.buyHint, amount, grouped(cost)));
    else
        hint->setText(keyText(tab.cantBuyHint, amount));
}

}  // namespace brasquel
