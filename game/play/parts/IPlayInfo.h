#pragma once

#include "engine/core/OskelTypes.h"

namespace oskel {
class BaseNode;
class ListNode;
}  // namespace oskel

namespace brasquel {

class GBuildingConfig;
class GBuildingNode;

// What the lot pages and the build menus ask of the play screen's info part: the info panel,
// the hint lines, the tooltips they close and the preview of a hovered build entry. The info
// part answers; the screen hands it to the two parts that ask.
class IPlayInfo {
public:
    virtual ~IPlayInfo() = default;

    // The floating boxes a part may close.
    enum EPopup : oskel::s32 {
        PopupCost = 0,     // the materials and workers cost tooltip
        PopupWorkers = 1,  // the workers tooltip
        PopupMoney = 2,    // the money tooltip
    };
    virtual void hidePopup(EPopup popup) = 0;
    // The remembered preview forgotten, and the focused lot's serve area shown alone.
    virtual void clearBuildPreview() = 0;
    // The pointer over an entry of a build list of the kind (its type none for a locked one).
    virtual void hoverBuildEntry(oskel::ListNode* list, oskel::s32 kind, GBuildingConfig* type,
                                 oskel::s32 item) = 0;
    // The info panel about a type on a lot; the flag picks the type's full description.
    virtual void fillBuildingInfo(oskel::BaseNode* panel, const GBuildingConfig* type,
                                  GBuildingNode* place, bool fullDescription) = 0;
    // The title and hint naming the lot's running work; both left alone when nothing runs that
    // has a name.
    virtual void getProcessTexts(const GBuildingNode* place, oskel::stringw& title,
                                 oskel::stringw& hint) const = 0;
    // The hint line of a lot's page (building place, building, buy, buy request) for the
    // hovered control (none: the page's own hint).
    virtual void updatePageHint(oskel::s32 tab, oskel::BaseNode* control) = 0;
    // A build list page's hint, label and panel for the hovered type on the lot.
    virtual void updateBuildTabHint(oskel::s32 kind, oskel::BaseNode* page, GBuildingConfig* type,
                                    GBuildingNode* place) = 0;
};

}  // namespace brasquel
