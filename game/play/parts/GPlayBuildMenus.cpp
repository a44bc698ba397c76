/*
 * Keeps the play screen's three build lists (hotels, joys, factories) in step with the level. bind
 * finds each list on its tab page, fillBuildList fills a list from its building-type table and the
 * level's upgrades, and refreshBuildList updates which entries are enabled. Each open entry
 * carries its GBuildingConfig as item data, so a later press or hover gets the type back from the
 * item; locked entries carry null. A list's kind is found by comparing it against the three bound
 * pointers, so press and hover act only on these lists.
 */
#include "game/play/parts/GPlayBuildMenus.h"

#include "engine/core/CNameTable.h"
#include "engine/nodes/ListNode.h"
#include "engine/video/render2d/CAtlasTexture.h"
#include "game/config/GNodeTypeIds.h"
#include "game/level/GBuildingNode.h"
#include "game/level/model/GBuildingsConfiguration.h"
#include "game/level/GGameLevelScene.h"
#include "game/level/model/GLevelConfiguration.h"
#include "game/level/model/GLevelUpgrades.h"
#include "game/play/GBuildingTypeTables.h"
#include "game/play/GPlayOffers.h"
#include "game/play/GPlayPartSupport.h"
#include "game/play/GPlayScreenNames.h"
#include "game/play/parts/GPlayBinding.h"
#include "game/scenes/GSceneSupport.h"

namespace brasquel {

using namespace oskel;
using playbind::childOfKind;
using playsupport::catalogueOf;
using playsupport::loadPicture;

namespace {

// Null for a locked entry, which was filled with null data, or for data that is not a building
// type.
GBuildingConfig* entryTypeOf(const ListNode* list, s32 item) {
    return dynamic_cast<GBuildingConfig*>(list->getItemData(item));
}

}  // namespace

// A missing page, a missing node or a node that is not a list leaves its pointer null, and every
// later use checks for that.
void GPlayBuildMenus::bind(BaseNode*) {
    m_hotelsBuildList = childOfKind<ListNode>(page(playnames::TabHotels),
                                              playnames::HotelsBuildList, NodeTypeList);
    m_joysBuildList = childOfKind<ListNode>(page(playnames::TabJoys), playnames::JoysBuildList,
                                            NodeTypeList);
    m_factoriesBuildList = childOfKind<ListNode>(page(playnames::TabFactories),
                                                 playnames::FactoriesBuildList, NodeTypeList);
}

// Only the enabled flags of entries already filled are updated; the lists are not refilled and
// locks are not re-checked.
void GPlayBuildMenus::onLevelChanged() {
    refreshBuildList(playnames::BuildListHotels);
    refreshBuildList(playnames::BuildListJoys);
    refreshBuildList(playnames::BuildListFactories);
}

// The ids are built once, on the first call. A name that matches none returns false and leaves
// consumed as it was.
bool GPlayBuildMenus::press(s32 name, bool& consumed) {
    static const CNameId HotelsButton(playnames::HotelsButton);
    static const CNameId JoysButton(playnames::JoysButton);
    static const CNameId FactoriesButton(playnames::FactoriesButton);
    if (name == HotelsButton.getId())
        openBuildList(playnames::BuildListHotels);
    else if (name == JoysButton.getId())
        openBuildList(playnames::BuildListJoys);
    else if (name == FactoriesButton.getId())
        openBuildList(playnames::BuildListFactories);
    else
        return false;
    consumed = true;
    return true;
}

// Any item of the three lists is taken (true), even when nothing is built: a locked entry, no
// focused place or a refused build still swallows the press. Only a successful build closes the
// cost pop-up and moves to the building tab.
bool GPlayBuildMenus::pressListItem(ListNode* list, s32 item) {
    if (getBuildListKind(list) < 0) return false;
    GBuildingConfig* type = entryTypeOf(list, item);
    GBuildingNode* place = levelScene() ? levelScene()->getFocusedBuilding() : nullptr;
    if (type && place && levelScene()->buildBuilding(place, type)) {
        m_info.hidePopup(IPlayInfo::PopupCost);
        m_context.showPage(playnames::TabBuilding);
        m_context.refreshBuildingTab();
    }
    return true;
}

bool GPlayBuildMenus::hoverListItem(ListNode* list, s32 item) {
    const s32 kind = getBuildListKind(list);
    if (kind < 0) return false;
    // The type is null for a locked entry; the info part also gets the list, its kind and the
    // index.
    m_info.hoverBuildEntry(list, kind, entryTypeOf(list, item), item);
    return true;
}

// ---- Build menus ----

void GPlayBuildMenus::refreshCategoryButtons() {
    BaseNode* page = this->page(playnames::TabBuildingPlace);
    if (!levelScene() || !page || !levelScene()->getLevelConfiguration()) return;
    const GLevelUpgrades* upgrades = levelScene()->getUpgradeEffects();
    if (!upgrades) return;
    const struct {
        const char* button;
        s32 kind;
    } categories[] = {{playnames::HotelsButton, playnames::BuildListHotels},
                      {playnames::JoysButton, playnames::BuildListJoys},
                      {playnames::FactoriesButton, playnames::BuildListFactories}};
    for (const auto& category : categories) {
        // A category whose button is missing, or whose type table is empty, keeps the enabled
        // state it had.
        ControlNode* button = scenes::controlChildOf(page, category.button);
        const GBuildingTypeTable* table = buildingTypesOfKind(category.kind);
        if (button && table && !table->empty())
            button->setEnabled(playoffers::isCategoryOpen(*upgrades, category.kind));
    }
}

void GPlayBuildMenus::refreshBuildList(s32 kind) {
    if (!levelScene() || !levelScene()->getLevelConfiguration()) return;
    ListNode* list = getBuildList(kind);
    if (!list) return;
    const GGameLevelScene* level = levelScene();
    const s32 count = static_cast<s32>(list->getItemsCount());
    for (s32 i = 0; i < count; ++i) {
        const GBuildingConfig* type = entryTypeOf(list, i);
        // Entries without a type (the locked ones) stay disabled; the rest follow the level's
        // current state.
        if (type) list->setItemEnabled(i, playoffers::isEntryEnabled(*level, *type));
    }
    list->refreshElements();
}

ListNode* GPlayBuildMenus::getBuildList(s32 kind) const {
    switch (kind) {
        case playnames::BuildListHotels:
            return m_hotelsBuildList;
        case playnames::BuildListFactories:
            return m_factoriesBuildList;
        case playnames::BuildListJoys:
            return m_joysBuildList;
        default:
            return nullptr;
    }
}

// Null is rejected first, so an unbound list, whose pointer is null, never matches a null
// argument.
s32 GPlayBuildMenus::getBuildListKind(const BaseNode* list) const {
    if (!list) return -1;
    for (s32 kind : {playnames::BuildListHotels, playnames::BuildListFactories,
                     playnames::BuildListJoys})
        if (getBuildList(kind) == list) return kind;
    return -1;
}

void GPlayBuildMenus::openBuildList(s32 kind) {
    // Any kind other than hotels or factories opens the joys tab.
    const s32 page = kind == playnames::BuildListHotels      ? playnames::TabHotels
                     : kind == playnames::BuildListFactories ? playnames::TabFactories
                                                                  : playnames::TabJoys;
    m_context.showPage(page);
    refreshBuildList(kind);
    ListNode* list = getBuildList(kind);
    m_info.updateBuildTabHint(kind, list ? list->getParent() : nullptr, nullptr, nullptr);
}

void GPlayBuildMenus::fillHotelsBuildList() { fillBuildList(playnames::BuildListHotels); }
void GPlayBuildMenus::fillJoysBuildList() { fillBuildList(playnames::BuildListJoys); }
void GPlayBuildMenus::fillFactoriesBuildList() {
    fillBuildList(playnames::BuildListFactories);
}

// The list gets one item per table row. A row whose name is not in the catalogue is skipped and
// left as setItemsCount made it. A row is open only when the upgrades resolve it to the same type
// that was found by name. Otherwise it shows its lock picture and has no template and null data,
// so it can be neither pressed nor built.
void GPlayBuildMenus::fillBuildList(s32 kind) {
    const GBuildingTypeTable* table = buildingTypesOfKind(kind);
    ListNode* list = getBuildList(kind);
    if (!levelScene() || !table || !list || !list->getParent()) return;
    const GLevelUpgrades* upgrades = levelScene()->getUpgradeEffects();
    GBuildingsConfiguration* catalogue = catalogueOf(levelScene());
    if (!levelScene()->getLevelConfiguration() || !upgrades || !catalogue) return;
    list->setItemsCount(static_cast<u32>(table->size()));
    for (size_t i = 0; i < table->size(); ++i) {
        const GBuildingTypeEntry& entry = (*table)[i];
        const s32 item = static_cast<s32>(i);
        GBuildingConfig* type = catalogue->find(entry.name);
        if (!type) continue;
        if (playoffers::entryTypeOf(*upgrades, *catalogue, entry) == type) {
            list->setItemTemplate(item, type->ButtonTemplate.getId());
            list->setItemData(item, type);
            list->setItemEnabled(item, true);
        } else {
            CRefPtr<CAtlasTexture> lock = loadPicture(getContentManager(), entry.lockImage);
            list->setItemImage(item, 0, lock.get());
            list->setItemTemplate(item, -1);
            list->setItemData(item, nullptr);
            list->setItemEnabled(item, false);
        }
    }
    list->refreshElements();
    m_info.updatePageHint(playnames::TabBuilding, nullptr);
}

}  // namespace brasquel
