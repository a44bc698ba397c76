/*
 * Shows the level's objectives in two sets of check boxes: the boxes under the menu's goals node,
 * which carry progress text, and a fixed number of summary boxes on the status tab. bind collects
 * both sets once, initGoals lays them out once the level has a configuration, and refreshGoals
 * then updates texts and ticks. Box i shows objective i in both sets.
 */
#include "game/play/parts/GPlayGoals.h"

#include <string>

#include "engine/nodes/ButtonNode.h"
#include "engine/nodes/TextNode.h"
#include "game/level/GGameLevelScene.h"
#include "game/level/model/GLevelConfiguration.h"
#include "game/level/model/GLevelObjective.h"
#include "game/play/GPlayScreenNames.h"
#include "game/play/parts/GPlayBinding.h"

namespace brasquel {

using namespace oskel;
using playbind::anyChild;
using playbind::childOfKind;

void GPlayGoals::bind(BaseNode* menu) {
    // The menu boxes are the check-box children of the goals node, in child order.
    if (BaseNode* goals = anyChild(menu, playnames::GoalsNode))
        for (BaseNode* child : goals->getChildren())
            if (child->isKindOf(NodeTypeCheckBox))
                m_goalBoxes.push_back(static_cast<CheckBoxNode*>(child));
    if (BaseNode* page = this->page(playnames::TabStatus))
        if (BaseNode* goals = anyChild(page, playnames::GoalsNode))
            for (u32 i = 1; i <= playnames::SummaryGoalCount; ++i) {
                // A summary box that is missing is kept as null, so the indices stay aligned with
                // the objectives.
                const std::string name = playnames::GoalPrefix + std::to_string(i);
                m_summaryGoalBoxes.push_back(
                    childOfKind<CheckBoxNode>(goals, name.c_str(), NodeTypeCheckBox));
            }
}

void GPlayGoals::initGoals() {
    if (!levelScene() || !levelScene()->getLevelConfiguration()) return;
    layoutGoals(m_goalBoxes, true);
    layoutGoals(m_summaryGoalBoxes, false);
}

// Later boxes are moved to a running Y that starts at the first box's Y and grows by the caption
// height plus 1, and by 3 more for summary boxes. With the first box at Y 40 and captions 12 high,
// the menu boxes land at 40, 53 and 66. Boxes past the objective count are hidden.
void GPlayGoals::layoutGoals(const std::vector<CheckBoxNode*>& boxes, bool withProgress) {
    const GLevelConfiguration* configuration =
        levelScene() ? levelScene()->getLevelConfiguration() : nullptr;
    const GLevelObjectiveList* objectives =
        configuration ? configuration->Objectives.get() : nullptr;
    const u32 count = objectives ? objectives->size() : 0;
    f32 runningY = 0.0f;
    for (u32 j = 0; j < count && j < boxes.size(); ++j) {
        CheckBoxNode* box = boxes[j];
        if (!box) continue;
        GLevelObjective* objective = objectives->get(j);
        box->setVisible(true);
        stringw text = objective->getInfoText(dictionary(), false);
        if (withProgress) {
            text += L" (";
            text += objective->getProgressText(*levelScene(), dictionary());
            text += L")";
        }
        box->setText(text);
        ControlNode* instance = box->getTemplateInstance();
        if (!instance) continue;
        const vector3df& at = box->getPosition();
        // If box 0 is null or has no template instance, runningY stays 0 and the later boxes stack
        // from 0.
        if (j == 0)
            runningY = at.Y;
        else
            box->setPosition(vector3df(at.X, runningY, at.Z));
        // A caption that is no text node has no height: the box then takes no room of its own.
        const auto* caption = childOfKind<TextNode>(instance, playnames::Text, NodeTypeText);
        runningY += (caption ? caption->getTextHeight() : 0.0f) + 1.0f;
        if (!withProgress) runningY += 3.0f;
    }
    for (size_t j = count; j < boxes.size(); ++j)
        if (boxes[j]) boxes[j]->setVisible(false);
}

// A done goal drops its progress suffix. Summary boxes only get their tick, because their text
// comes from layoutGoals.
void GPlayGoals::refreshGoals() {
    const GLevelConfiguration* configuration =
        levelScene() ? levelScene()->getLevelConfiguration() : nullptr;
    const GLevelObjectiveList* objectives =
        configuration ? configuration->Objectives.get() : nullptr;
    if (!objectives) return;
    for (u32 i = 0; i < objectives->size(); ++i) {
        GLevelObjective* objective = objectives->get(i);
        const bool done = objective->isCompleted(*levelScene());
        if (i < m_goalBoxes.size() && m_goalBoxes[i]) {
            stringw text = objective->getInfoText(dictionary(), false);
            if (!done) {
                text += L" (";
                text += objective->getProgressText(*levelScene(), dictionary());
                text += L")";
            }
            m_goalBoxes[i]->setText(text);
            m_goalBoxes[i]->setChecked(done);
        }
        if (i < m_summaryGoalBoxes.size() && m_summaryGoalBoxes[i])
            m_summaryGoalBoxes[i]->setChecked(done);
    }
}

}  // namespace brasquel
