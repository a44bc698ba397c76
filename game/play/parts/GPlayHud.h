#pragma once

#include <vector>

#include "game/play/parts/GPlayPart.h"

namespace oskel {
class BaseProgressBarNode;
class TextNode;
}  // namespace oskel

namespace brasquel {

class GEllipseSectorNode;
class GLevelConfiguration;

// The play screen's counters: money and income, the materials and workers at hand, the rating
// with its bar and stars (on the HUD and the status page), the status page's texts, the day bar
// and the clock's face (the flow keeps the clock's alarms).
class GPlayHud : public GPlayPart {
public:
    using GPlayPart::GPlayPart;

    void bind(oskel::BaseNode* menu) override;
    // The counters, the rating and the status page's texts.
    void onLevelChanged() override;
    void refreshRating();
    void refreshStatusTexts();
    // The rating and the clock's time shown as the level asks; the clock's sector at zero.
    void showLevelStart(const GLevelConfiguration& configuration);
    // The target time of the level and a time of zero.
    void showEntry(const GLevelConfiguration* configuration);
    // The day bar for the level's day.
    void showDay();
    // Whether the screen has a clock hand to turn.
    bool hasClock() const { return m_clockHand != nullptr; }
    // The clock's hand and sector at the fraction of the level's time, and the time played.
    void showClock(oskel::f32 fraction, oskel::f32 levelTimeMs);

    // ---- Bound nodes (borrowed from the scene tree; null when missing) ----
    oskel::TextNode* m_moneyText = nullptr;
    oskel::TextNode* m_incomeText = nullptr;
    oskel::BaseProgressBarNode* m_dayBar = nullptr;
    oskel::BaseNode* m_ratingNode = nullptr;
    oskel::TextNode* m_ratingText = nullptr;
    oskel::BaseProgressBarNode* m_ratingBar = nullptr;
    std::vector<oskel::BaseNode*> m_ratingStars;
    oskel::BaseNode* m_timeNode = nullptr;
    GEllipseSectorNode* m_timeSector = nullptr;
    oskel::TextNode* m_timeText = nullptr;
    oskel::TextNode* m_targetTimeText = nullptr;
    oskel::BaseNode* m_clockHand = nullptr;
    std::vector<oskel::BaseNode*> m_summaryStars;
    oskel::TextNode* m_materialsAmountTabText = nullptr;
    oskel::TextNode* m_workersAmountTabText = nullptr;
};

}  // namespace brasquel
