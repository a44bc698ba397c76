#pragma once

#include <vector>

#include "engine/core/CRefPtr.h"
#include "engine/core/OskelTypes.h"
#include "engine/scene/BaseNode.h"

namespace brasquel {

class GBuildingConfig;
class GBuildingNode;

// The look of one building lot: its parts on the screen (stars, smile, workers count, feature
// icons, price tag, buy offer, problem icon, serve area, money burst), the states the lot's
// template enters, the preview of another type and the highlight. It draws what its lot's model
// holds; the lot owns it and tells it when that changes.
class GBuildingView {
public:
    // The icons of the feature charge: two sprites together this wide and high.
    static constexpr oskel::f32 FeatureIconWidth = 28.0f;
    static constexpr oskel::f32 FeatureIconHeight = 26.0f;
    // Highlight colours: serve areas that give a bonus, serve areas that give guests, and the
    // focus tint of the play screen.
    static constexpr oskel::u32 HighlightBonus = 0xFF000030u;
    static constexpr oskel::u32 HighlightGuests = 0xFF003000u;
    static constexpr oskel::u32 HighlightFocus = 0xFF202020u;

    explicit GBuildingView(GBuildingNode& lot) : m_lot(lot) {}
    GBuildingView(const GBuildingView&) = delete;
    GBuildingView& operator=(const GBuildingView&) = delete;

    // ---- The template and its parts ----
    // The states of a template just applied: the level's setting, then "Done".
    void enterTemplateStates();
    // Finds the parts in the lot and its template instance, or makes them from the scene's
    // templates (all hidden until shown).
    void findParts();
    // The lot's tint and its "Owned" or "NotOwned" state.
    void showOwnership(bool owned);

    // ---- Stars, smile, workers, feature icons ----
    // The stars of the level (-1: the lot's own, or the one before its construction), one of
    // them hidden (-1: none).
    void showStars(oskel::s32 level, oskel::s32 hiddenStar);
    // The middle of the star of the lot's level (none: the origin).
    oskel::vector3df getStarPosition() const;
    void showWorkersCount(oskel::s32 count);
    void updateSmile();
    void updateFeatureIcons();
    // The lot enters the state of its feature (index from 0) running or stopped.
    void showFeatureRunning(oskel::s32 index, bool stop);
    // The feature's icon enters the state ("Ready", "Active", "Recharging").
    void showFeatureIconState(oskel::s32 index, const char* state);
    void showFeatureCharge(oskel::s32 index, oskel::f32 fraction);
    // Both icons full and ready.
    void resetFeatureIcons();

    // ---- Sale, offers, problems ----
    // The price tag shown with the price, or hidden; its clock and background hidden.
    void showForSaleTag(bool forSale, oskel::s32 price);
    // The tag's clock started from nothing, with its background.
    void startSaleClock();
    void showSaleClock(oskel::f32 fraction);
    void showBuyOffer(bool offer);
    void showOfferClock(oskel::f32 fraction);
    void setPriceText(oskel::s32 amount);
    // The icon of the problem (none for a state without one).
    void showProblem(oskel::s32 state);

    // ---- Preview, serve area, highlight ----
    // The type's look on an empty lot, translucent (none: the lot's own look back).
    void previewBuilding(GBuildingConfig* type);
    // The serve area of the type drawn around the lot and the lots it serves highlighted; a
    // type that shows its served lots highlights the lots that serve it instead. None hides it.
    void showServeArea(const GBuildingConfig* type);
    // Every sprite among the lot's children and its look's children gets additive blending and
    // the colour (black once a highlight ends), but the parts that the highlight passes over.
    void setHighlightColor(oskel::u32 color);
    // Whether the highlight passes over a direct child: not a sprite, or one of the parts.
    static bool isPassedOverByHighlight(const oskel::BaseNode* child);

    // A countdown clock (face, sector, hand) showing the fraction: the sector's sweep and
    // colour, the hand's turn, and the alert once past three quarters.
    static void setCountdownClock(oskel::BaseNode* clock, oskel::f32 fraction);
    // A feature icon (an upper and a filled sprite) showing the charge.
    static void setFeatureIconCharge(oskel::BaseNode* icon, oskel::f32 fraction);

    // The parts (none when absent).
    oskel::BaseNode* getSmileIcon() const { return m_smileIcon.get(); }
    oskel::BaseNode* getForSaleNode() const { return m_forSaleNode.get(); }
    oskel::BaseNode* getPriceText() const { return m_priceText.get(); }
    oskel::BaseNode* getPhoneIcon() const { return m_phoneIcon.get(); }
    oskel::BaseNode* getProblemIcon() const { return m_problemIcon.get(); }
    oskel::BaseNode* getSelector() const { return m_selector.get(); }
    oskel::BaseNode* getServeAreaNode() const { return m_serveArea.get(); }
    oskel::BaseNode* getStarIcons() const { return m_starIcons.get(); }
    const std::vector<oskel::CRefPtr<oskel::BaseNode>>& getStars() const { return m_stars; }
    oskel::BaseNode* getWorkersText() const { return m_workersText.get(); }
    oskel::BaseNode* getFeatureIcon(oskel::s32 index) const;
    oskel::BaseNode* getMoneyBurst() const { return m_moneyBurst.get(); }

private:
    oskel::BaseNode* makePart(const char* templateName, oskel::BaseNode* parent);
    void arrangeSmileAndWorkers();

    GBuildingNode& m_lot;
    oskel::vector3df m_workersTextHome{0.0f, 0.0f, 0.0f};
    oskel::vector3df m_smileHome{0.0f, 0.0f, 0.0f};
    oskel::CRefPtr<oskel::BaseNode> m_starIcons;
    std::vector<oskel::CRefPtr<oskel::BaseNode>> m_stars;
    oskel::CRefPtr<oskel::BaseNode> m_smileIcon;
    oskel::CRefPtr<oskel::BaseNode> m_forSaleNode;
    oskel::CRefPtr<oskel::BaseNode> m_priceText;
    oskel::CRefPtr<oskel::BaseNode> m_phoneIcon;
    oskel::CRefPtr<oskel::BaseNode> m_problemIcon;
    oskel::CRefPtr<oskel::BaseNode> m_selector;
    oskel::CRefPtr<oskel::BaseNode> m_serveArea;
    oskel::CRefPtr<oskel::BaseNode> m_workersText;
    oskel::CRefPtr<oskel::BaseNode> m_feature1Icon;
    oskel::CRefPtr<oskel::BaseNode> m_feature2Icon;
    oskel::vector3df m_feature1Home{0.0f, 0.0f, 0.0f};
    oskel::vector3df m_feature2Home{0.0f, 0.0f, 0.0f};
    oskel::CRefPtr<oskel::BaseNode> m_moneyBurst;
};

}  // namespace brasquel
