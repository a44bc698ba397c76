#pragma once

#include <vector>

#include "game/play/parts/GPlayPart.h"

namespace oskel {
class CheckBoxNode;
}  // namespace oskel

namespace brasquel {

// The level's goals: a row of check boxes with their progress on the HUD, and the goal boxes of
// the status page, laid out when the level is shown and ticked as the goals are met.
class GPlayGoals : public GPlayPart {
public:
    using GPlayPart::GPlayPart;

    void bind(oskel::BaseNode* menu) override;
    // The goals ticked and their progress written again.
    void onLevelChanged() override { refreshGoals(); }
    // Both rows laid out for the level's goals (nothing without a level).
    void initGoals();
    void layoutGoals(const std::vector<oskel::CheckBoxNode*>& boxes, bool withProgress);
    void refreshGoals();

    // ---- Bound nodes (borrowed from the scene tree; null when missing) ----
    std::vector<oskel::CheckBoxNode*> m_goalBoxes;
    std::vector<oskel::CheckBoxNode*> m_summaryGoalBoxes;
};

}  // namespace brasquel
