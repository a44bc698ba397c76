#pragma once

#include "game/play/parts/GPlayPart.h"
#include "game/play/parts/IPlayInfo.h"

namespace oskel {
class ButtonNode;
class ControlNode;
class TextNode;
}  // namespace oskel

namespace brasquel {

// The pages about the focused lot: the building page (its hotel, feature and service button
// panels, or the progress of the work that runs), the buy page, the page of a buy request and
// the page of a building place; the presses of their buttons act on the focused lot.
class GPlayLotPanels : public GPlayPart {
public:
    // The info part answers the panels' and hints' requests.
    GPlayLotPanels(IPlayContext& context, IPlayInfo& info) : GPlayPart(context), m_info(info) {}

    void bind(oskel::BaseNode* menu) override;
    // The building, buy and buy-request pages refreshed.
    void onLevelChanged() override;
    // The back button of the build lists and the buttons that act on the focused lot.
    bool press(oskel::s32 name, bool& consumed) override;

    // The page (playnames::EActionsTab) refreshed with its own hint, as a selection of the
    // lot shows it; other pages are left alone.
    void showLotPage(oskel::s32 tab);
    void refreshBuildingTab();
    void refreshBuyTab();
    void refreshBuyRequestTab();
    void refreshBuildingPlaceTab();
    void refreshBuildingButtons(GBuildingNode* building, oskel::BaseNode* container);
    void refreshFeatureButtons(GBuildingNode* building, oskel::BaseNode* container);
    void refreshCustomServeButton(GBuildingNode* building, oskel::BaseNode* container);
    // Shows the control and enables it, or hides and disables it; nothing for none.
    static void setControlEnabled(oskel::ControlNode* control, bool on);
    // Draws the recharge fill over a feature button; a negative fraction removes it.
    static void setRechargeOverlay(oskel::ButtonNode* button, oskel::f32 fraction);

    // ---- Bound nodes (borrowed from the scene tree; null when missing) ----
    oskel::ControlNode* m_buildingProgressNode = nullptr;
    oskel::TextNode* m_buildingProgressHintText = nullptr;

private:
    // The press of a button that acts on the focused lot; false when the name is none of them.
    // The consumed flag is the button's own, also when there is no level or lot to act on.
    bool pressBuildingButton(oskel::s32 name, GBuildingNode* building, bool& consumed);
    void pressAbort(GBuildingNode* building);
    void pressCustomServe(GBuildingNode* building);

    IPlayInfo& m_info;
};

}  // namespace brasquel
