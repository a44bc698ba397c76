#pragma once

#include "game/play/parts/GPlayPart.h"
#include "game/play/parts/IPlayInfo.h"

namespace brasquel {

// The build menus: the category buttons of an empty place's page (hotels, joys, factories) and
// the three build lists of the building types the level allows, each entry enabled while the
// level can build it. A press of an entry builds its type on the focused place.
class GPlayBuildMenus : public GPlayPart {
public:
    // The info part answers the panels' and hints' requests.
    GPlayBuildMenus(IPlayContext& context, IPlayInfo& info) : GPlayPart(context), m_info(info) {}

    void bind(oskel::BaseNode* menu) override;
    // The lists' entries enabled again.
    void onLevelChanged() override;
    // The category buttons open their build lists.
    bool press(oskel::s32 name, bool& consumed) override;
    bool pressListItem(oskel::ListNode* list, oskel::s32 item) override;
    bool hoverListItem(oskel::ListNode* list, oskel::s32 item) override;

    void refreshCategoryButtons();
    void refreshBuildList(oskel::s32 kind);
    void fillHotelsBuildList();
    void fillJoysBuildList();
    void fillFactoriesBuildList();
    // The list of a build-list kind (playnames::EBuildListKind), or none.
    oskel::ListNode* getBuildList(oskel::s32 kind) const;
    // The kind of the build list, or -1 for another list.
    oskel::s32 getBuildListKind(const oskel::BaseNode* list) const;

    // ---- Bound nodes (borrowed from the scene tree; null when missing) ----
    oskel::ListNode* m_hotelsBuildList = nullptr;
    oskel::ListNode* m_joysBuildList = nullptr;
    oskel::ListNode* m_factoriesBuildList = nullptr;

private:
    // Opens a build menu's page and refreshes its entries.
    void openBuildList(oskel::s32 kind);
    void fillBuildList(oskel::s32 kind);

    IPlayInfo& m_info;
};

}  // namespace brasquel
