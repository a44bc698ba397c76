/*
 * Implements three controls. A button shows a caption and an atlas image through the "Text" and
 * "Image" parts of its template instance; a back button sends the current scene back when pressed;
 * a check box toggles on press and chooses its visual state from its checked, focused, hovered and
 * enabled flags. ButtonNode keeps the caption and the image in its own members and pushes them
 * into the bound parts when they change, after each template application and after a copy.
 * bindTemplateChildren clears the part pointers first, so it must run again whenever the template
 * instance changes. CheckBoxNode gives its check states fallbacks for templates that lack them,
 * and holds back state changes while a press runs, catching up when that press finishes.
 */
#include "engine/nodes/ButtonNode.h"

#include <map>

#include "engine/nodes/NodeResources.h"
#include "engine/nodes/SpriteNode.h"
#include "engine/nodes/TextNode.h"
#include "engine/properties/CPropertySet.h"
#include "engine/scene/SceneManager.h"
#include "engine/video/render2d/CAtlasTexture.h"

namespace oskel {

namespace {

const CNameId& textPartName() {
    // A function-local static, built on the first call rather than during static initialisation.
    static const CNameId name("Text");
    return name;
}

const CNameId& imagePartName() {
    static const CNameId name("Image");
    return name;
}

}  // namespace

// ---- ButtonNode ----

ButtonNode::ButtonNode(const CCreationContext& context, BaseNode* parent, SceneManager* manager)
    : ControlNode(context, parent, manager) {
    setFocusOnHover(true);
}

ButtonNode::~ButtonNode() {
    m_image = nullptr;
    m_textChild = nullptr;
    m_imageChild = nullptr;
}

const CPropertyTable& ButtonNode::getPropertyTable() const {
    // Built once, on the first call: a copy of the base table extended with the saved Text and
    // Image rows.
    static const CPropertyTable table = [this] {
        CPropertyTable t = ControlNode::getPropertyTable();
        TPropertyTableBuilder<ButtonNode>(t)
            .field<&ButtonNode::m_caption, &ButtonNode::setText, CWideTextBox>("Text").saved()
            .accessors<&ButtonNode::getImage, &ButtonNode::setImage, CAtlasTextureBox>("Image").saved();
        return t;
    }();
    return table;
}

OSKEL_DEFINE_NODE_CLASS(ButtonNode, NodeTypeButton, ControlNode)

void ButtonNode::setText(const stringw& text) {
    // The caption is kept even with no bound part, so applyTemplate can show it later.
    m_caption = text;
    if (m_textChild) m_textChild->setText(m_caption);
}

void ButtonNode::setImage(CAtlasTexture* image) {
    if (image != m_image.get()) m_image.assign(image);
    // The image is pushed to the part even when unchanged, so setImage(m_image.get()) refreshes
    // what the part shows.
    if (m_imageChild) m_imageChild->setAtlasTexture(m_image.get());
}

void ButtonNode::bindTemplateChildren() {
    // Cleared first, so a lookup that finds nothing leaves no pointer into an earlier template
    // instance.
    m_textChild = nullptr;
    m_imageChild = nullptr;
    ControlNode* instance = getTemplateInstance();
    if (!instance) return;
    // Direct children only; a child of the name but of another class binds nothing.
    m_textChild.assign(asTextNode(instance->findChildByName(textPartName().getId(), 1)));
    BaseNode* image = instance->findChildByName(imagePartName().getId(), 1);
    if (image && image->isKindOf(NodeTypeSprite))
        m_imageChild.assign(static_cast<SpriteNode*>(image));
}

void ButtonNode::applyTemplate() {
    if (!getSceneManager()) return;
    // Holds a reference to the node for the whole call.
    CRefPtr<BaseNode> self(this);
    ControlNode::applyTemplate();
    // Order matters: the base applies the template, the new parts are bound, then the caption and
    // the image are pushed into them.
    bindTemplateChildren();
    if (m_textChild) m_textChild->setText(m_caption);
    setImage(m_image.get());
}

void ButtonNode::copyFrom(const BaseNode* source, SceneManager* manager) {
    ControlNode::copyFrom(source, manager);
    // The copy's own template instance (copied above) holds its parts; they show the caption
    // and the image the rows copied.
    bindTemplateChildren();
    // The parts are refreshed only when the source is a different button node.
    if (!asButtonNode(const_cast<BaseNode*>(source)) || source == this) return;
    setText(m_caption);
    setImage(m_image.get());
}

// ---- BackButtonNode ----

OSKEL_BEGIN_EVENT_MAP(BackButtonNode, ButtonNode)
OSKEL_EVENT_HANDLER(EventNodePressed, onNodePressed)
OSKEL_END_EVENT_MAP()

BackButtonNode::BackButtonNode(const CCreationContext& context, BaseNode* parent,
                               SceneManager* manager)
    : ButtonNode(context, parent, manager) {}

OSKEL_DEFINE_NODE_CLASS(BackButtonNode, NodeTypeBackButton, ButtonNode)

bool BackButtonNode::onNodePressed(CEvent*) {
    SceneManager* manager = getSceneManager();
    SceneNode* current = manager ? manager->getCurrentScene() : nullptr;
    if (current) {
        // Keeps the current scene alive while goBack runs, with transition 0 and the NavBack
        // states.
        CRefPtr<SceneNode> keep(current);
        const SceneNode::STransitionStates& states = SceneNode::transitionStates();
        current->goBack(0, states.NavBackFrom, states.NavBackTo);
    }
    // The notice goes on to the parents and the scene.
    return false;
}

// ---- CheckBoxNode ----

const CheckBoxNode::SCheckStates& CheckBoxNode::checkStates() {
    // The ids of the eight check states, built once on the first call.
    static const SCheckStates states{
        CNameId("NormalCheck").getId(),          CNameId("FocusCheck").getId(),
        CNameId("NormalCheckHover").getId(),     CNameId("FocusCheckHover").getId(),
        CNameId("NormalCheckKillHover").getId(), CNameId("FocusCheckKillHover").getId(),
        CNameId("NormalCheckDisable").getId(),   CNameId("FocusCheckDisable").getId(),
    };
    return states;
}

CheckBoxNode::CheckBoxNode(const CCreationContext& context, BaseNode* parent, SceneManager* manager)
    : ButtonNode(context, parent, manager) {}

const CPropertyTable& CheckBoxNode::getPropertyTable() const {
    static const CPropertyTable table = [this] {
        CPropertyTable t = ButtonNode::getPropertyTable();
        TPropertyTableBuilder<CheckBoxNode>(t)
            .field<&CheckBoxNode::m_checked, &CheckBoxNode::setChecked>("IsChecked").saved().loadedIntoMember();
        return t;
    }();
    return table;
}

OSKEL_DEFINE_NODE_CLASS(CheckBoxNode, NodeTypeCheckBox, ButtonNode)

s32 CheckBoxNode::resolveStateTransition(s32 state) const {
    // A fallback chain for states the template lacks. Example: FocusCheckHover gives
    // NormalCheckHover, then NormalCheck, then Normal, and Normal goes on to ControlNode's own
    // rule.
    static const std::map<s32, s32> substitutes = [] {
        const SCheckStates& c = checkStates();
        return std::map<s32, s32>{
            {c.FocusCheck, c.NormalCheck},
            {c.NormalCheckDisable, c.NormalCheck},
            {c.FocusCheckDisable, c.FocusCheck},
            {c.NormalCheckHover, c.NormalCheck},
            {c.NormalCheckKillHover, c.NormalCheck},
            {c.FocusCheckHover, c.NormalCheckHover},
            {c.FocusCheckKillHover, c.FocusCheck},
            // A template without checked states shows the plain ones.
            {c.NormalCheck, visualStates().Normal},
        };
    }();
    auto found = substitutes.find(state);
    // States outside the table get the base class's substitute.
    return found == substitutes.end() ? ControlNode::resolveStateTransition(state) : found->second;
}

void CheckBoxNode::updateCheckState() {
    // A running click keeps its "Press": the state that the flags select follows when it ends
    // (a check state entered meanwhile would cut the press short on a shared child).
    if (isPressRunning()) return;
    const SCheckStates& c = checkStates();
    const SVisualStates& v = visualStates();
    const bool focused = isFocused();
    const bool hovered = isHovered();
    s32 state;
    // Example: checked, enabled, focused and not hovered gives FocusCheck; unchecked, disabled and
    // not focused gives NormalDisable.
    if (m_checked) {
        if (isEnabled())
            state = focused ? (hovered ? c.FocusCheckHover : c.FocusCheck)
                            : (hovered ? c.NormalCheckHover : c.NormalCheck);
        else
            state = focused ? c.FocusCheckDisable : c.NormalCheckDisable;
    } else {
        if (isEnabled())
            state =
                focused ? (hovered ? v.FocusHover : v.Focus) : (hovered ? v.NormalHover : v.Normal);
        else
            state = focused ? v.FocusDisable : v.NormalDisable;
    }
    setState(state, this);
}

void CheckBoxNode::onHoveredChanged() {
    // A disabled box, or one with a press running, keeps its state. Otherwise entering hover plays
    // a Hover state and leaving it plays a KillHover state.
    if (!isEnabled() || isPressRunning()) return;
    const SCheckStates& c = checkStates();
    const SVisualStates& v = visualStates();
    const bool focused = isFocused();
    s32 state;
    if (isHovered())
        state = m_checked ? (focused ? c.FocusCheckHover : c.NormalCheckHover)
                          : (focused ? v.FocusHover : v.NormalHover);
    else
        state = m_checked ? (focused ? c.FocusCheckKillHover : c.NormalCheckKillHover)
                          : (focused ? v.FocusKillHover : v.NormalKillHover);
    setState(state, this);
}

void CheckBoxNode::onFocusedChanged() { updateCheckState(); }

bool CheckBoxNode::onStateFinished(CEvent* event) {
    CRefPtr<BaseNode> self(this);
    // Read before the base handler, so that afterwards it shows whether this finished state ended
    // a press.
    const bool running = isPressRunning();
    const bool consumed = ButtonNode::onStateFinished(event);
    // The click has ended: the look catches up with the flags.
    if (running && !isPressRunning()) updateCheckState();
    return consumed;
}

void CheckBoxNode::playPressState() { setState(visualStates().Press, this); }

bool CheckBoxNode::press() {
    CRefPtr<BaseNode> self(this);
    if (!ButtonNode::press()) return false;
    // The flag toggles only when the base press went through.
    m_checked = !m_checked;
    updateCheckState();
    // The value-changed event goes out after the look is updated, first to this node and then to
    // its parents.
    postEventToParent(DispatchSelfThenParents, makeEvent<CEventNodeValueChanged>(this).get());
    return true;
}

void CheckBoxNode::applyTemplate() {
    if (!getSceneManager()) return;
    ButtonNode::applyTemplate();
    // Run after the template is applied, so a checked box shows a checked state from the start.
    updateCheckState();
}

void CheckBoxNode::setChecked(bool checked) {
    m_checked = checked;
    updateCheckState();
}

void CheckBoxNode::loadProperties(const CPropertySet* set) {
    if (!set) return;
    ButtonNode::loadProperties(set);
    // The state is updated once after all properties have loaded, so a loaded IsChecked value
    // shows.
    updateCheckState();
}

}  // namespace oskel
