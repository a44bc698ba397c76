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
#include "game/level/model/GLevelConfiguration.h"
#include "game/play/GPlayPartSupport.h"
#include "game/play/GPlayScreenNames.h"
#include "game/play/GPlayTexts.h"
#include "game/play/parts/GPlayBinding.h"

namespace brasquel {

using namespace oskel;
using namespace playsupport;

// ---- Binding, refresh and the requests of the other parts ----

stringc GPlayInfo::typeIconPath(const CNameId& type, bool snow) {
    stringc path(TypeIconFolder);
    path += type.getName();
    if (snow) path += SnowIconSuffix;
    path += IconExtension;
    return path;
}

void GPlayInfo::bind(BaseNode* menu) {
    if (BaseNode* page = this->page(playnames::TabBuilding))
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
    // A lot under the resting pointer is shown with the type it has now: a work begun or undone
    // gives the lot a new copy of its type and lets an older one go.
    if (m_previewedPlace && m_hoveredLot.get() == m_previewedPlace)
        m_previewedType = m_previewedPlace->getCurrentType();
    refreshIncomeInfo();
    if (m_previewedPlace) showBuildPreview(m_previewedType, m_previewedPlace);
    refreshTooltip();
    refreshHoveredHints();
}

void GPlayInfo::hideIncomeInfo() {
    showNode(m_incomeGuestsInfoNode, false);
    showNode(m_guestsInfoNode, false);
}

void GPlayInfo::hoverOver(BaseNode* node) {
    for (const BaseNode* at = m_hoveredLot.get(); node && at; at = at->getParent())
        if (at == node) return;
    hideIncomeInfo();
}

void GPlayInfo::hideTooltips() {
    for (BaseNode* popup :
         {m_moneyInfoNode, m_materialsWorkersTooltipNode, m_workersInfoNode, m_featureInfoNode})
        showNode(popup, false);
    m_tooltipOwner = nullptr;
}

void GPlayInfo::leaveTooltipOf(BaseNode* node) {
    if (node && m_tooltipOwner) {
        bool left = false;
        for (const BaseNode* at = m_tooltipOwner.get(); at && !left; at = at->getParent())
            left = at == node;
        if (!left) return;
    }
    hideTooltips();
}

void GPlayInfo::takeTooltip(BaseNode* popup) {
    for (BaseNode* other :
         {m_moneyInfoNode, m_materialsWorkersTooltipNode, m_workersInfoNode, m_featureInfoNode})
        if (other != popup) showNode(other, false);
    showNode(popup, true);
    m_tooltipOwner = CRefPtr<BaseNode>(m_hoverSource);
}

void GPlayInfo::hidePopup(IPlayInfo::EPopup popup) {
    switch (popup) {
        case IPlayInfo::PopupCost:
            showNode(m_materialsWorkersTooltipNode, false);
            break;
        case IPlayInfo::PopupWorkers:
            showNode(m_workersInfoNode, false);
            break;
        case IPlayInfo::PopupMoney:
            showNode(m_moneyInfoNode, false);
            break;
    }
}

}  // namespace brasquel
