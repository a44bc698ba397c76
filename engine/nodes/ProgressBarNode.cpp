/*
 * Keeps a value inside a range and shows it with a template's knob. BaseProgressBarNode's setters
 * enforce the range rules and call the virtual updateBar after each change, while loading writes
 * the raw numbers straight into the members. ProgressBarNode looks up "SlidingArea" and "Knob" in
 * its template instance whenever the template is applied. In fill mode it stretches the knob along
 * the area's longer side.
 */
#include "engine/nodes/ProgressBarNode.h"

#include <algorithm>

#include "engine/nodes/NodeResources.h"
#include "engine/properties/CPropertySet.h"
#include "engine/scene/SceneManager.h"

namespace oskel {

// ---- BaseProgressBarNode ----

BaseProgressBarNode::BaseProgressBarNode(const CCreationContext& context, BaseNode* parent,
                                         SceneManager* manager)
    : ControlNode(context, parent, manager) {}

const CPropertyTable& BaseProgressBarNode::getPropertyTable() const {
    static const CPropertyTable table = [this] {
        CPropertyTable t = ControlNode::getPropertyTable();
        // Files set the values as they stand, without the setters' checks against one another.
        TPropertyTableBuilder<BaseProgressBarNode>(t)
            .field<&BaseProgressBarNode::m_min, &BaseProgressBarNode::setMinValue>("MinValue")
                .saved(DefaultMinValue).loadedIntoMember()
            .field<&BaseProgressBarNode::m_max, &BaseProgressBarNode::setMaxValue>("MaxValue")
                .saved(DefaultMaxValue).loadedIntoMember()
            .field<&BaseProgressBarNode::m_value, &BaseProgressBarNode::setValue>("Value")
                .saved(DefaultValue).loadedIntoMember();
        return t;
    }();
    return table;
}

BaseNode* BaseProgressBarNode::clone(BaseNode*, SceneManager*) const { return nullptr; }

OSKEL_DEFINE_NODE_IDENTITY(BaseProgressBarNode, NodeTypeBaseProgressBar, ControlNode)

void BaseProgressBarNode::setMinValue(f32 value) {
    // Written as a negated comparison, so NaN is rejected too.
    if (!(value < m_max)) return;
    m_min = value;
    // Pulls Value up when the new minimum passes it.
    if (value > m_value) m_value = value;
    updateBar();
}

void BaseProgressBarNode::setMaxValue(f32 value) {
    if (!(value > m_min)) return;
    m_max = value;
    // Pulls Value down when the new maximum falls below it.
    if (value < m_value) m_value = value;
    updateBar();
}

void BaseProgressBarNode::setValue(f32 value) {
    // NaN passes both clamps unchanged and is caught by the self-comparison below.
    if (value < m_min) value = m_min;
    if (value > m_max) value = m_max;
    // A value that is not a number stays out.
    if (value == value) m_value = value;
    updateBar();
}

// ---- ProgressBarNode ----

ProgressBarNode::ProgressBarNode(const CCreationContext& context, BaseNode* parent,
                                 SceneManager* manager)
    : BaseProgressBarNode(context, parent, manager) {}

ProgressBarNode::~ProgressBarNode() {
    m_area = nullptr;
    m_knob = nullptr;
}

const CPropertyTable& ProgressBarNode::getPropertyTable() const {
    static const CPropertyTable table = [this] {
        CPropertyTable t = BaseProgressBarNode::getPropertyTable();
        TPropertyTableBuilder<ProgressBarNode>(t).field<&ProgressBarNode::m_knobType>("KnobType").saved(KnobKeep);
        return t;
    }();
    return table;
}

OSKEL_DEFINE_NODE_CLASS(ProgressBarNode, NodeTypeProgressBar, BaseProgressBarNode)

void ProgressBarNode::applyTemplate() {
    if (!getSceneManager()) return;
    // The local reference keeps the node alive while the template is reapplied.
    CRefPtr<BaseNode> self(this);
    ControlNode::applyTemplate();
    // The old references are dropped first, so a template without these children leaves none.
    m_area = nullptr;
    m_knob = nullptr;
    if (ControlNode* instance = getTemplateInstance()) {
        m_area.assign(instance->findChildByName(CNameId("SlidingArea").getId(), 1));
        m_knob.assign(instance->findChildByName(CNameId("Knob").getId(), 1));
    }
    updateBar();
}

void ProgressBarNode::updateBar() {
    if (!m_knob || !m_area) return;
    if (m_knobType != KnobFill) return;
    // For example, min 0, max 100 and value 25 give 0.25; over an area 200 wide the knob becomes
    // 50 wide.
    f32 fraction = m_max > m_min ? (m_value - m_min) / (m_max - m_min) : 0.0f;
    // A value outside the range (loaded as it stands) fills no more than the area.
    if (!(fraction > 0.0f)) fraction = 0.0f;
    if (fraction > 1.0f) fraction = 1.0f;
    const vector3df& area = m_area->getBounds();
    const vector3df& areaAt = m_area->getPosition();
    vector3df knobAt = m_knob->getPosition();
    vector3df knob = m_knob->getBounds();
    // A square area counts as horizontal.
    if (area.Y <= area.X) {
        knob.X = fraction * area.X;
        knobAt.X = areaAt.X;
    } else {
        knob.Y = fraction * area.Y;
        knobAt.Y = areaAt.Y;
    }
    // Only the stretched side changes; the knob keeps its other bound and position coordinate.
    m_knob->setBounds(knob.X, knob.Y);
    m_knob->setPosition(knobAt);
}

}  // namespace oskel
