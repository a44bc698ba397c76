// The preview of a type hovered in a build list: its serve area and highlight on the lot.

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
#include "game/level/GBuildingView.h"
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

// The highlight of a lot that nothing highlights.
constexpr u32 NoHighlight = 0xFF000000u;

}  // namespace

// ---- Preview ----

void GPlayInfo::clearBuildPreview() {
    m_hoveredLot = nullptr;
    m_previewedPlace = nullptr;
    m_previewedType = nullptr;
    showBuildPreview(nullptr, nullptr);
}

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
        forgetHoveredEntry();
        m_hoveredLot = nullptr;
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
    m_hoveredEntryList = list;
    m_hoveredEntryKind = kind;
    m_hoveredEntryType = type;
    // The entry takes the preview over from a lot the pointer has come from.
    m_hoveredLot = nullptr;
    m_previewedPlace = place;
    m_previewedType = type;
    // The cost tooltip is the entry's, under the pointer.
    m_hoverSource = list->getElement(static_cast<u32>(std::max(0, item - list->getTopItem())));
    if (!m_hoverSource) m_hoverSource = list;
    showEntryCostTooltip(list, item, type);
    m_hoverSource = nullptr;
    showBuildPreview(type, place);
    place->getView().previewBuilding(type);
    updateBuildTabHint(kind, list->getParent(), type, place);
}

void GPlayInfo::forgetHoveredEntry() {
    m_hoveredEntryList = nullptr;
    m_hoveredEntryKind = -1;
    m_hoveredEntryType = nullptr;
}

}  // namespace brasquel
