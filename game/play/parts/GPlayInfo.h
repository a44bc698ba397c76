#pragma once

#include "engine/core/CRefPtr.h"
#include "engine/scene/BaseNode.h"
#include "game/play/parts/GPlayPart.h"
#include "game/play/parts/IPlayInfo.h"

namespace oskel {
class TextNode;
}  // namespace oskel

namespace brasquel {

// The play screen's info and hover: the info panel about a building type on a lot, the income
// box over a hovered building, the cost, money and workers tooltips and the feature pop-up of
// hovered buttons, the hint lines of the pages, which follow the pointer, the texts naming a
// lot's running work, and the preview of a type hovered in a build list (its serve area and
// highlight on the lot).
class GPlayInfo : public GPlayPart, public IPlayInfo {
public:
    using GPlayPart::GPlayPart;

    // The tint of a tooltip's value line that the level cannot cover, and of one it can.
    static constexpr oskel::u32 TooltipShortColor = 0xFFFF8888u;
    static constexpr oskel::u32 TooltipCoveredColor = 0xFFFFFFFFu;
    // Where the tooltips of hovered buttons and build entries stand (y, z).
    static constexpr oskel::f32 TooltipY = 632.0f;
    static constexpr oskel::f32 TooltipZ = 0.0f;
    // How far everything the card over a hovered building draws keeps inside the screen's edges
    // (its outline whole, with air beside it), and the card's depth.
    static constexpr oskel::f32 CardScreenMargin = 4.0f;
    static constexpr oskel::f32 IncomeInfoZ = 100.0f;
    // The panel's pictures: a type's icon (its snow icon in the snowy setting) and the stars
    // below a lodging's icon.
    static constexpr const char* TypeIconFolder = "scenes/images/GameMenu/Icons/";
    static constexpr const char* SnowIconSuffix = "_snow";
    static constexpr const char* IconExtension = ".png";
    static constexpr const char* FilledStarPicture = "levels/common/Stars/FilledStar.png";
    static constexpr const char* EmptyStarPicture = "levels/common/Stars/EmptyStar.png";
    static oskel::stringc typeIconPath(const oskel::CNameId& type, bool snow);

    void bind(oskel::BaseNode* menu) override;
    // The income box, the preview and the visible tooltip shown again for the level, and the
    // hint lines written again for what the pointer rests on.
    void onLevelChanged() override;
    // The tooltips and hints of a hovered button of the pages, and the income box and serve
    // area of a hovered building (never taken).
    bool hover(oskel::BaseNode* node) override;
    bool unhover(oskel::BaseNode* node) override;
    // The income box closed.
    void hideIncomeInfo();
    // The pointer has gone over the node: the income box closes, unless the node holds the lot
    // the box is about (a layer around it, whose notice may come after the lot's).
    void hoverOver(oskel::BaseNode* node);
    // Every tooltip and the feature pop-up closed.
    void hideTooltips();
    // The pointer has left the node: the tooltip shown for it (or for a control within it)
    // closes. One shown since for another control stays: a tooltip follows the control under the
    // pointer, whatever order the notices of two layers come in (a lot's leave after the card's
    // hover). A tooltip shown for no control closes at any leave.
    void leaveTooltipOf(oskel::BaseNode* node);

    // Fills a "BuildingInfoNode" panel about the type on the lot; the flag picks the type's full
    // description over its short one.
    void fillBuildingInfo(oskel::BaseNode* panel, const GBuildingConfig* type, GBuildingNode* place,
                          bool fullDescription) override;
    // The income and guests box over a hovered building, kept whole on the screen.
    void showBuildingIncomeInfo(const GBuildingConfig* type, GBuildingNode* place);
    // No money line on a tooltip: work that costs no money.
    static constexpr oskel::s32 NoMoney = -1;
    // The floating cost, money and workers tooltips; the title may hold %key% markers. The cost
    // tooltip names the money the work costs too, when it costs any.
    void showCostTooltip(const oskel::vector3df& position, const oskel::stringw& title,
                         oskel::s32 materials, oskel::s32 workers, oskel::s32 money = NoMoney);
    void showMoneyTooltip(const oskel::vector3df& position, const oskel::stringw& title, bool check,
                          oskel::s32 amount);
    void showWorkersTooltip(const oskel::vector3df& position, const oskel::stringw& title,
                            oskel::s32 workers);
    // The feature pop-up with its text and, when given, its price.
    void showFeatureInfo(const oskel::vector3df& position, const oskel::stringw& text,
                         oskel::s32 money = NoMoney);
    void hidePopup(EPopup popup) override;
    // The title and hint naming the lot's running work; both left alone when nothing runs
    // that has a name.
    void getProcessTexts(const GBuildingNode* place, oskel::stringw& title,
                         oskel::stringw& hint) const override;

    // The hint lines of the pages, for the hovered control (none: the page's own hint).
    void updateBuildingPlaceHint(oskel::BaseNode* control);
    void updateBuildingTabHint(oskel::BaseNode* control);
    void updateBuyTabHint(oskel::BaseNode* control);
    void updateBuyRequestTabHint(oskel::BaseNode* control);
    // One of the above by the page (playnames::EActionsTab); nothing for another page.
    void updatePageHint(oskel::s32 tab, oskel::BaseNode* control) override;
    // A build list page's hint, label and panel for the hovered type on the lot.
    void updateBuildTabHint(oskel::s32 kind, oskel::BaseNode* page, GBuildingConfig* type,
                            GBuildingNode* place) override;

    // The serve areas and highlight of a type on a lot (none: the focused lot's own only).
    void showBuildPreview(GBuildingConfig* type, GBuildingNode* place);
    // The remembered preview forgotten, and the focused lot's serve area shown alone.
    void clearBuildPreview() override;
    // The remembered preview shown again (after a selection changed the focused lot).
    void showRememberedPreview() { showBuildPreview(m_previewedType, m_previewedPlace); }
    // The pointer over an entry of a build list of the kind: its cost, preview and hint on the
    // focused place (a locked entry, of no type, closes them).
    void hoverBuildEntry(oskel::ListNode* list, oskel::s32 kind, GBuildingConfig* type,
                         oskel::s32 item) override;

    oskel::s32 getDescribedFeature() const { return m_describedFeature; }

    // The hint lines written again for what the pointer rests on, a button of the lot's pages or
    // an entry of a build list, so that they follow the state they describe (a button enabled
    // or disabled meanwhile, a feature started, money come in); nothing where the pointer has
    // left it or its page has gone.
    void refreshHoveredHints();

    // ---- Bound nodes (borrowed from the scene tree; null when missing) ----
    oskel::TextNode* m_buildingHintText = nullptr;
    oskel::BaseNode* m_incomeGuestsInfoNode = nullptr;
    oskel::BaseNode* m_guestsInfoNode = nullptr;
    oskel::BaseNode* m_materialsWorkersTooltipNode = nullptr;
    oskel::BaseNode* m_workersInfoNode = nullptr;
    oskel::BaseNode* m_moneyInfoNode = nullptr;
    oskel::BaseNode* m_featureInfoNode = nullptr;

    // ---- What the tooltips and previews show ----
    oskel::stringw m_tooltipTitle;
    oskel::s32 m_tooltipAmounts[4] = {0, 0, 0, NoMoney};
    oskel::s32 m_describedFeature = -1;
    GBuildingNode* m_previewedPlace = nullptr;
    GBuildingConfig* m_previewedType = nullptr;
    // The lot whose own hover shows the income box and the preview now (none once a build entry
    // has taken the preview over or the lot has been left).
    oskel::CRefPtr<oskel::BaseNode> m_hoveredLot;
    // The control the shown tooltip is about (none: shown by no hover).
    oskel::CRefPtr<oskel::BaseNode> m_tooltipOwner;
    // What the pointer went over last: a button with a hint, an entry of a build list (its
    // list, kind and type); none once it has left.
    oskel::CRefPtr<oskel::BaseNode> m_hoveredControl;
    oskel::ListNode* m_hoveredEntryList = nullptr;
    oskel::s32 m_hoveredEntryKind = -1;
    GBuildingConfig* m_hoveredEntryType = nullptr;

private:
    // The control being hovered while its hover runs, whose tooltip an opening one is.
    oskel::BaseNode* m_hoverSource = nullptr;
    // The pop-up made the one shown (the others close), for the control being hovered.
    void takeTooltip(oskel::BaseNode* popup);
    // The income box shown again for the previewed lot while it is visible, and the visible
    // tooltip shown again with what it showed, so its tints follow the level.
    void refreshIncomeInfo();
    // The card moved by as little as it takes for everything it draws to lie inside the screen,
    // CardScreenMargin clear of every edge.
    static void keepCardOnScreen(oskel::BaseNode* card);
    void refreshTooltip();
    // The tooltip shown at the position with its title (remembered); null when it is missing or
    // there is no dictionary, and nothing is shown.
    oskel::BaseNode* openTooltip(oskel::BaseNode* tooltip, const oskel::vector3df& position,
                                 const oskel::stringw& title);
    // The tooltip's workers line, tinted when the level has fewer workers.
    void setWorkersLine(oskel::BaseNode* tooltip, oskel::s32 workers) const;
    // The build pages' hints without a type or lot.
    void resetBuildTabHints(GBuildingNode* place);
    // The cost tooltip over a hovered build-list entry of the type.
    void showEntryCostTooltip(oskel::ListNode* list, oskel::s32 item, const GBuildingConfig* type);
    // The hints and tooltips of a hovered button of the lot's pages; false for another name.
    bool showButtonTooltip(oskel::s32 name, oskel::BaseNode* control, GBuildingNode* place);
    // The hint lines a hovered button of the lot's pages writes; false for a control that
    // writes none.
    bool updateControlHints(oskel::BaseNode* control);
    void forgetHoveredEntry();
    // The building tab's hint for a hovered control of the lot of that type (a disabled one
    // says what stands in its way); false for a control the tab has no hint for.
    bool buildingControlHint(oskel::BaseNode* control, GBuildingNode* place,
                             GBuildingConfig* type, oskel::stringw& text);
};

}  // namespace brasquel
