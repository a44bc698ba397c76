#pragma once

#include "game/play/parts/GPlayPart.h"

namespace oskel {
class TextNode;
}  // namespace oskel

namespace brasquel {

class GLevelOffer;

// The offer tabs: the materials the level sells and the workers it trains, each a list of the
// level's offers with their prices, a progress panel while an order is on its way, and a hint
// line for the hovered offer. A press of an offer orders it.
class GPlayOfferTabs : public GPlayPart {
public:
    using GPlayPart::GPlayPart;

    void bind(oskel::BaseNode* menu) override;
    // Both tabs refreshed.
    void onLevelChanged() override;
    bool pressListItem(oskel::ListNode* list, oskel::s32 item) override;
    bool hoverListItem(oskel::ListNode* list, oskel::s32 item) override;
    bool unhover(oskel::BaseNode* node) override;

    void fillMaterialsList();
    void fillWorkersList();
    void refreshMaterialsTab();
    void refreshWorkersTab();
    void updateMaterialsHint(const GLevelOffer* offer, bool affordable);
    void updateWorkersHint(const GLevelOffer* offer, bool affordable);
    // The materials (false) or workers (true) offer list, or none.
    oskel::ListNode* getOfferList(bool workers) const;

    // ---- Bound nodes (borrowed from the scene tree; null when missing) ----
    oskel::BaseNode* m_materialsProgressNode = nullptr;
    oskel::BaseNode* m_materialsButtonsNode = nullptr;
    oskel::TextNode* m_materialsHintText = nullptr;
    oskel::BaseNode* m_workersProgressNode = nullptr;
    oskel::BaseNode* m_workersButtonsNode = nullptr;
    oskel::TextNode* m_workersHintText = nullptr;

private:
    // The offer of each list the pointer went over last (the materials' first), -1 once it has
    // left the list.
    oskel::s32 m_hoveredOffer[2] = {-1, -1};

    void fillOfferList(bool workers);
    void refreshOfferTab(bool workers);
    void updateOfferHint(bool workers, const GLevelOffer* offer, bool affordable);
    void pressOffer(bool workers, oskel::ListNode* list, oskel::s32 item);
    // Whether the list is the workers' (true) or the materials' (false); -1 for another list.
    oskel::s32 offerListKind(const oskel::ListNode* list) const;
};

}  // namespace brasquel
