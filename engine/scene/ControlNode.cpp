/*
 * A control node that reacts to mouse, keyboard and node events and keeps hover, press, focus and
 * enabled flags, each change of which becomes a named visual state played on its children and its
 * template instance. The flag setters route some events at once and post others through the scene
 * manager's queue, then call an onXChanged hook that picks the state. resolveStateTransition gives
 * the fallback state for a child that lacks one. A press is latched: press plays Press, and when
 * Press finishes on this node the latch clears, the look is recomputed and PressDone follows. The
 * look itself comes from a template, copied by applyTemplate from the scene manager's collection
 * into an internal TemplateRoot child, with a per-thread stack that stops templates from
 * containing themselves.
 */
#include "engine/scene/ControlNode.h"

#include <algorithm>
#include <vector>

#include "engine/core/CLogger.h"
#include "engine/core/event/DeviceEvents.h"
#include "engine/core/event/VirtualKeys.h"
#include "engine/scene/animation/Animator.h"
#include "engine/properties/CPropertyData.h"
#include "engine/properties/CPropertySet.h"
#include "engine/properties/PropertyTableBuilder.h"
#include "engine/scene/RenderChildren.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateCollectionNode.h"

namespace oskel {

namespace {

// The templates being applied, outermost first: a template that contains (directly or through
// other templates) a control naming itself would otherwise be copied without end.
std::vector<s32>& templatesBeingApplied() {
    // One stack per thread; applyTemplate pushes a name only while it routes TemplatesChanged into
    // the instance it just filled.
    static thread_local std::vector<s32> names;
    return names;
}

}  // namespace

OSKEL_BEGIN_EVENT_MAP(ControlNode, BaseNode)
OSKEL_EVENT_HANDLER(EventNodeHoverEnter, onHoverEnter)
OSKEL_EVENT_HANDLER(EventNodeHoverLeaveOthers, onHoverLeaveOthers)
OSKEL_EVENT_HANDLER(EventNodeFocusEnter, onFocusEnter)
OSKEL_EVENT_HANDLER(EventNodeFocusLeaveOthers, onFocusLeaveOthers)
OSKEL_EVENT_HANDLER(EventNodePushRequest, onPushRequest)
OSKEL_EVENT_HANDLER(EventNodeReleaseOthers, onReleaseOthers)
OSKEL_EVENT_HANDLER(EventNodePressDone, onPressDone)
OSKEL_EVENT_HANDLER(EventMouseMove, onMouseMove)
OSKEL_EVENT_HANDLER(EventMouseLeftDown, onMouseLeftDown)
OSKEL_EVENT_HANDLER(EventMouseLeftUp, onMouseLeftUp)
OSKEL_EVENT_HANDLER(EventKeyboardKeyDown, onKeyDown)
OSKEL_EVENT_HANDLER(EventKeyboardKeyUp, onKeyUp)
OSKEL_END_EVENT_MAP()

const ControlNode::SVisualStates& ControlNode::visualStates() {
    // Built on the first call; the ids are given in the order of SVisualStates' fields, which
    // aggregate initialization follows.
    static const SVisualStates states{
        CNameId("Normal").getId(),          CNameId("Focus").getId(),          CNameId("KillFocus").getId(),
        CNameId("Press").getId(),           CNameId("NormalHover").getId(),    CNameId("NormalKillHover").getId(),
        CNameId("FocusHover").getId(),      CNameId("FocusKillHover").getId(), CNameId("Pressed").getId(),
        CNameId("NormalDisable").getId(),   CNameId("FocusDisable").getId(),   CNameId("KillPressed").getId(),
    };
    return states;
}

ControlNode::ControlNode(const CCreationContext& context, BaseNode* parent, SceneManager* manager)
    : BaseNode(context, parent, manager) {
    // The keyboard category is not set here: setFocused adds it while the control has focus and
    // removes it when focus is lost.
    addCategory(CategoryMouse | CategoryNode);
}

ControlNode::~ControlNode() { dropTemplateInstance(); }

const CPropertyTable& ControlNode::getPropertyTable() const {
    // Built once on the first call and shared by every ControlNode; it is the base table with the
    // control's rows added, and saved(-1) or saved(true) names the default that keeps a row out of
    // the file.
    static const CPropertyTable table = [this] {
        CPropertyTable t = BaseNode::getPropertyTable();
        // Files write Enabled before the focus switches and always write IsFocusOnHover; they
        // set the template last, once the switches are in place.
        TPropertyTableBuilder<ControlNode>(t)
            .field<&ControlNode::m_defaultFocusObject, CNameIdBox>("DefaultFocusObject")
                .saved(-1).savedAs("DefaultFocusObjectName")
            .indexed<&ControlNode::getNavObject, &ControlNode::setNavObject, NavLeft, CNameIdBox>("NavLeftObjectName")
                .saved(-1)
            .indexed<&ControlNode::getNavObject, &ControlNode::setNavObject, NavRight, CNameIdBox>("NavRightObjectName")
                .saved(-1)
            .indexed<&ControlNode::getNavObject, &ControlNode::setNavObject, NavDown, CNameIdBox>("NavDownObjectName")
                .saved(-1)
            .indexed<&ControlNode::getNavObject, &ControlNode::setNavObject, NavUp, CNameIdBox>("NavUpObjectName")
                .saved(-1)
            .field<&ControlNode::m_templateName, &ControlNode::setTemplateName, CNameIdBox>("TemplateName")
                .saved(-1).loadedAfter("Enabled")
            .field<&ControlNode::m_wantFocus>("WantFocus").saved(true).savedAfter("Enabled")
            .field<&ControlNode::m_focusOnHover>("IsFocusOnHover").savedAlways().savedAfter("WantFocus")
            .field<&ControlNode::m_enabled, &ControlNode::setEnabled>("Enabled").saved(true)
                .loadedAfter("HoverTrack")
            .field<&ControlNode::m_hoverTrack>("HoverTrack").saved(true);
        return t;
    }();
    return table;
}

OSKEL_DEFINE_NODE_CLASS(ControlNode, NodeTypeControl, BaseNode)

// ---- Helpers ----

bool ControlNode::isAncestorOf(const BaseNode* node) const {
    // The walk starts at the node's parent, so a control is not its own ancestor, and a null node
    // gives false.
    for (const BaseNode* p = node ? node->getParent() : nullptr; p; p = p->getParent())
        if (p == this) return true;
    return false;
}

bool ControlNode::hits(s32 x, s32 y) {
    // Mouse coordinates arrive as integers and are turned into floats for the node search from
    // this control.
    return findNodeAt(vector2df(static_cast<f32>(x), static_cast<f32>(y))) != nullptr;
}

BaseNode* ControlNode::getFocusedChild() const {
    // The remembered child is held by reference, but it counts only while it is still somewhere
    // below this control; a node moved elsewhere gives null.
    BaseNode* child = m_focusedChild.get();
    return isAncestorOf(child) ? child : nullptr;
}

// The control passes itself as the resolver, so a child without the state plays its fallback from
// resolveStateTransition.
void ControlNode::enterVisualState(s32 state) { setState(state, this); }

s32 ControlNode::resolveStateTransition(s32 state) const {
    // One step of fallback per state: FocusDisable maps to NormalDisable, whose own entry is
    // Normal; Normal, NormalHover and any unknown id give -1.
    static const std::map<s32, s32> fallbacks = [] {
        const SVisualStates& s = visualStates();
        return std::map<s32, s32>{
            {s.Focus, s.Normal},         {s.KillFocus, s.Normal},         {s.NormalDisable, s.Normal},
            {s.FocusDisable, s.NormalDisable}, {s.Pressed, s.Focus},      {s.KillPressed, s.Focus},
            {s.Press, s.Focus},          {s.NormalKillHover, s.Normal},   {s.FocusHover, s.NormalHover},
            {s.FocusKillHover, s.Focus},
        };
    }();
    auto found = fallbacks.find(state);
    return found == fallbacks.end() ? -1 : found->second;
}

// ---- Flags ----

void ControlNode::setEnabled(bool enabled) {
    // An unchanged value calls no hook, so no state is played again.
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    onEnabledChanged();
}

void ControlNode::setHovered(bool hovered) {
    if (m_hovered == hovered) return;
    // The reference keeps the node alive while events are routed, since a handler may remove it
    // from its parent.
    CRefPtr<BaseNode> self(this);
    m_hovered = hovered;
    if (hovered) {
        // HoverEnter is routed at once, so ancestors mark themselves hovered and unhover their
        // other children before the queued Hovered notice is delivered.
        routeToParent(DispatchSelfThenParents, makeEvent<CEventNodeHoverEnter>(nullptr, this).get());
        postEvent(this, DispatchSelfThenParents, makeEvent<CEventNodeHovered>(nullptr, this).get());
        // Focus follows hover only after the hover events; setFocused still refuses a control that
        // does not want focus.
        if (m_focusOnHover) setFocused(true);
    } else {
        postEvent(this, DispatchSelfThenParents, makeEvent<CEventNodeUnhovered>(this, nullptr).get());
    }
    onHoveredChanged();
}

void ControlNode::setPressed(bool pressed) {
    if (m_pressed == pressed) return;
    CRefPtr<BaseNode> self(this);
    // The flag is set before the event is posted and the hook runs, so both see the new value.
    m_pressed = pressed;
    if (pressed)
        postEvent(this, DispatchSelfThenParents, makeEvent<CEventNodePushed>(nullptr, this).get());
    else
        postEvent(this, DispatchSelfThenParents, makeEvent<CEventNodeReleased>(this, nullptr).get());
    onPressedChanged();
}

void ControlNode::setFocused(bool focused) {
    if (m_focused == focused) return;
    // Losing focus is always allowed; gaining it needs WantFocus.
    if (focused && !m_wantFocus) return;
    CRefPtr<BaseNode> self(this);
    m_focused = focused;
    if (focused) {
        // While the control has focus it takes keyboard events, so onKeyDown can move focus among
        // its children.
        addCategory(CategoryKeyboard);
        routeToParent(DispatchSelfThenParents, makeEvent<CEventNodeFocusEnter>(nullptr, this).get());
        postEvent(this, DispatchSelfThenParents, makeEvent<CEventNodeFocused>(nullptr, this).get());
        BaseNode* child = getFocusedChild();
        // The default object is focused when no focused descendant is remembered or when the
        // remembered one is not a direct child.
        if (!child || child->getParent() != this) focusDefaultObject();
    } else {
        removeCategory(CategoryKeyboard);
        postEvent(this, DispatchSelfThenParents, makeEvent<CEventNodeUnfocused>(this, nullptr).get());
    }
    onFocusedChanged();
}

bool ControlNode::press() {
    // A press that comes before Press has finished is refused and returns false.
    if (m_pressLatch) return false;
    CRefPtr<BaseNode> self(this);
    m_pressLatch = true;
    // The pressed flag is cleared directly, so no Released event is posted and onPressedChanged
    // does not run; the latch now owns the look.
    m_pressed = false;
    postEvent(this, DispatchSelfThenParents, makeEvent<CEventNodePressPreview>(this).get());
    playPressState();
    return true;
}

void ControlNode::playPressState() { enterVisualState(visualStates().Press); }

// ---- Visual state ----

void ControlNode::updateVisualState() {
    const SVisualStates& s = visualStates();
    // Pressed wins over hover, and hover over plain focus.
    if (m_pressed)
        enterVisualState(s.Pressed);
    else if (m_hovered)
        enterVisualState(m_focused ? s.FocusHover : s.NormalHover);
    else
        enterVisualState(m_focused ? s.FocusKillHover : s.NormalKillHover);
}

void ControlNode::onPressedChanged() {
    // During a latched press the Press state owns the look, so Pressed is not entered.
    if (m_pressed && !m_pressLatch) enterVisualState(visualStates().Pressed);
}

void ControlNode::onHoveredChanged() {
    // A disabled or latched control keeps its look when the hover changes; the flag itself was
    // already updated.
    if (!m_enabled || m_pressLatch) return;
    const SVisualStates& s = visualStates();
    if (m_hovered)
        enterVisualState(m_pressed ? s.Pressed : m_focused ? s.FocusHover : s.NormalHover);
    else
        enterVisualState(m_pressed ? s.KillPressed : m_focused ? s.FocusKillHover : s.NormalKillHover);
}

void ControlNode::onFocusedChanged() {
    const SVisualStates& s = visualStates();
    if (m_focused) {
        // Disabled comes first; while the control is pressed or latched a focus change leaves the
        // look alone.
        if (!m_enabled)
            enterVisualState(s.FocusDisable);
        else if (!m_pressLatch && !m_pressed)
            enterVisualState(m_hovered ? s.FocusHover : s.Focus);
    } else {
        if (!m_enabled)
            enterVisualState(s.NormalDisable);
        else if (!m_pressLatch && !m_pressed)
            enterVisualState(m_hovered ? s.NormalHover : s.KillFocus);
    }
}

// A change of enabled reuses the focus logic: disabling enters the Disable state for the current
// focus, and enabling enters Focus, KillFocus or a hover state.
void ControlNode::onEnabledChanged() { onFocusedChanged(); }

// ---- Focus and hover propagation ----

void ControlNode::focusDefaultObject() {
    CRefPtr<BaseNode> self(this);
    // An event without a node is what onFocusEnter treats as a request to focus itself.
    CRefPtr<CEventNodeFocusEnter> event = makeEvent<CEventNodeFocusEnter>(nullptr, nullptr);
    if (m_defaultFocusObject != -1) {
        // Depth 1 finds direct children only; if that child handles the event, no other child is
        // asked.
        if (BaseNode* child = findChildByName(m_defaultFocusObject, 1)) {
            CRefPtr<BaseNode> keep(child);
            if (child->onEvent(event.get())) return;
        }
    }
    // Otherwise the same event goes to the children, and each control among them takes it as a
    // request to focus itself.
    routeToChildren(DispatchSelf, event.get());
}

bool ControlNode::onHoverEnter(CEvent* event) {
    BaseNode* node = static_cast<CEventNodeHoverEnter*>(event)->getNode();
    // Two cases: hover on this control marks it hovered, while hover on a descendant also marks it
    // hovered and unhovers every other child.
    if (node == this) {
        setHovered(true);
    } else if (isAncestorOf(node)) {
        CRefPtr<BaseNode> self(this);
        setHovered(true);
        routeToChildren(DispatchSelf, makeEvent<CEventNodeHoverLeaveOthers>(nullptr, node).get());
    }
    return true;
}

bool ControlNode::onHoverLeaveOthers(CEvent* event) {
    auto* e = static_cast<CEventNodeHoverLeaveOthers*>(event);
    // The kept node ignores the event; a null target means every other node, and returning false
    // lets the route go on.
    if (e->getKeptNode() == this) return false;
    if (e->getTarget() == this || !e->getTarget()) setHovered(false);
    return false;
}

bool ControlNode::onFocusEnter(CEvent* event) {
    BaseNode* node = static_cast<CEventNodeFocusEnter*>(event)->getNode();
    // A null node is the default-focus request that focusDefaultObject sends.
    if (!node || node == this) {
        setFocused(true);
    } else if (isAncestorOf(node)) {
        CRefPtr<BaseNode> self(this);
        // The child is remembered before setFocused, so when it is a direct child setFocused does
        // not also focus the default object.
        m_focusedChild = CRefPtr<BaseNode>(node);
        setFocused(true);
        routeToChildren(DispatchSelf, makeEvent<CEventNodeFocusLeaveOthers>(nullptr, node).get());
    }
    return true;
}

bool ControlNode::onFocusLeaveOthers(CEvent* event) {
    auto* e = static_cast<CEventNodeFocusLeaveOthers*>(event);
    if (e->getKeptNode() == this) return false;
    if (e->getTarget() == this || !e->getTarget()) setFocused(false);
    return false;
}

bool ControlNode::onPushRequest(CEvent* event) {
    // Only the named node becomes pressed, but the event counts as handled wherever it arrives.
    if (static_cast<CEventNodePushRequest*>(event)->getNode() == this) setPressed(true);
    return true;
}

bool ControlNode::onReleaseOthers(CEvent* event) {
    auto* e = static_cast<CEventNodeReleaseOthers*>(event);
    if (e->getKeptNode() == this) return false;
    if (e->getTarget() == this || !e->getTarget()) setPressed(false);
    return false;
}

bool ControlNode::onPressDone(CEvent*) {
    // PressDone becomes a queued Pressed event for listeners on this control and its parents.
    postEvent(this, DispatchSelfThenParents, makeEvent<CEventNodePressed>(this).get());
    return true;
}

// ---- Input ----

bool ControlNode::onMouseMove(CEvent* event) {
    // With hover tracking off, move events are ignored and the hover flag is left as it is.
    if (!m_hoverTrack) return false;
    auto* e = static_cast<CEventMouseMove*>(event);
    const bool hit = hits(e->getX(), e->getY());
    setHovered(hit);
    // Returns true only for a hit, so a move outside the control is left for others.
    return hit;
}

bool ControlNode::onMouseLeftDown(CEvent* event) {
    auto* e = static_cast<CEventMouseLeftDown*>(event);
    // A disabled control, or a click that misses, does not take the event.
    if (!m_enabled || !hits(e->getX(), e->getY())) return false;
    CRefPtr<BaseNode> self(this);
    // During a latch the pressed flag is not set again, but focus is still taken.
    if (!m_pressLatch) setPressed(true);
    setFocused(true);
    return true;
}

bool ControlNode::onMouseLeftUp(CEvent* event) {
    auto* e = static_cast<CEventMouseLeftUp*>(event);
    // A click completes only when the button is released over the enabled control while it is
    // still pressed; a release elsewhere only clears the pressed flag. Returning false lets other
    // nodes see the release too.
    if (m_enabled && hits(e->getX(), e->getY())) {
        if (m_pressed) press();
    } else {
        setPressed(false);
    }
    return false;
}

bool ControlNode::onKeyDown(CEvent* event) {
    ENavDirection direction;
    // Only the four arrow keys move focus; any other key is left for others.
    switch (static_cast<CEventKeyboardKey*>(event)->getKey()) {
        case VirtualKeyLeft: direction = NavLeft; break;
        case VirtualKeyRight: direction = NavRight; break;
        case VirtualKeyUp: direction = NavUp; break;
        case VirtualKeyDown: direction = NavDown; break;
        default: return false;
    }
    // The name comes from the focused descendant's nav entry and is looked up among this control's
    // direct children: if that child's NavRight names Ok, a direct child named Ok that wants focus
    // gets it.
    ControlNode* focused = asControlNode(getFocusedChild());
    if (!focused) return false;
    const s32 name = focused->m_nav[direction];
    if (name == -1) return false;
    ControlNode* target = asControlNode(findChildByName(name, 1));
    if (!target || !target->m_wantFocus) return false;
    target->setFocused(true);
    return true;
}

bool ControlNode::onKeyUp(CEvent*) { return false; }

bool ControlNode::routeToChildren(u32 mode, CEvent* event) {
    // A disabled control keeps input events from its subtree; other events still pass down.
    if (!m_enabled && event && event->isKindOf(EventTypeInput)) return false;
    return BaseNode::routeToChildren(mode, event);
}

// ---- States ----

void ControlNode::setState(s32 state, const IStateResolver* resolver) {
    CRefPtr<BaseNode> self(this);
    // An instance with no children is not counted, since it has nothing to play.
    CRefPtr<ControlNode> instance(m_templateInstance && m_templateInstance->getChildCount() > 0 ? m_templateInstance
                                                                                                 : nullptr);
    const s32 participants = static_cast<s32>(getChildCount()) + (instance ? 1 : 0);
    // With no participants the state starts and finishes at once, both events going straight to
    // this node.
    if (participants == 0) {
        onEvent(makeEvent<CEventNodeStateStarted>(this, state).get());
        onEvent(makeEvent<CEventNodeStateFinished>(this, state).get());
        return;
    }
    onEvent(makeEvent<CEventNodeStateStarted>(this, state).get());
    setStateCounter(state, participants);
    // The children are copied with references, so a child removed by a state handler stays alive
    // during the loop and is skipped by the parent check.
    std::vector<CRefPtr<BaseNode>> children(getChildren().begin(), getChildren().end());
    if (instance) instance->setState(state, resolver);
    for (const CRefPtr<BaseNode>& child : children)
        if (child->getParent() == this) child->playState(state, resolver, -1);
}

bool ControlNode::onStateFinished(CEvent* event) {
    auto* e = static_cast<CEventNodeStateFinished*>(event);
    if (e->getNode() == this) {
        // Only the end of Press during a latched press ends the press; other finishes on this node
        // are not handled here.
        if (e->getStateId() != visualStates().Press || !m_pressLatch) return false;
        CRefPtr<BaseNode> self(this);
        // The latch is cleared before updateVisualState, so the look is recomputed from the flags.
        m_pressLatch = false;
        updateVisualState();
        CRefPtr<CEventNodePressDone> done = makeEvent<CEventNodePressDone>(this);
        // PressDone is offered to this node first and goes up to the parents only when this node
        // does not handle it.
        if (!onEvent(done.get())) routeToParent(DispatchSelfThenParents, done.get());
        return true;
    }
    // A state that finishes on the instance is reported as a child's finish, so it is counted
    // against the participants set in setState.
    if (m_templateInstance && e->getNode() == m_templateInstance) {
        onEvent(makeEvent<CEventNodeChildStateFinished>(m_templateInstance, e->getStateId()).get());
        return true;
    }
    return false;
}

// ---- Templates ----

ControlNode* ControlNode::makeTemplateInstance() {
    // One instance per control, reused by every later application of a template.
    if (m_templateInstance) return m_templateInstance;
    auto* instance = new ControlNode(CCreationContext(getContentManager(), "TemplateRoot"), nullptr, nullptr);
    instance->setNameId(CNameId("TemplateRoot").getId());
    instance->setInternal(true);
    addChild(instance);  // the parent link holds the instance from here on
    // From here m_templateInstance is a plain pointer; the reference is held through the child
    // list.
    instance->drop();
    m_templateInstance = instance;
    return instance;
}

void ControlNode::bindInternalChildren(const SSceneBinding& binding) {
    // The instance is passed the binding explicitly, as it is an internal child.
    if (m_templateInstance) m_templateInstance->setSceneBinding(binding);
}

void ControlNode::dropTemplateInstance() {
    if (!m_templateInstance) return;
    ControlNode* instance = m_templateInstance;
    // The pointer is cleared before removal, so code that runs during removal no longer sees the
    // instance.
    m_templateInstance = nullptr;
    removeChild(instance);
}

void ControlNode::applyTemplate() {
    SceneManager* manager = getSceneManager();
    TemplateCollectionNode* templates = manager ? manager->getTemplateCollection() : nullptr;
    // Without a scene manager or a template collection nothing changes and no instance is made.
    if (!templates) return;
    CRefPtr<BaseNode> self(this);
    CRefPtr<TemplateCollectionNode> keep(templates);
    std::vector<s32>& applying = templatesBeingApplied();
    s32 name = m_templateName;
    // If template A holds a control that also names A, that inner control finds A on the stack,
    // logs a warning and applies -1 instead.
    if (name != -1 && std::find(applying.begin(), applying.end(), name) != applying.end()) {
        const std::string hint =
            "template " + quotedForLog(CNameId::fromId(name).getName().c_str());
        CLogger::instance().logHint("A template contains a control that uses the same template: left empty",
                                    hint.c_str(), LogWarning);
        name = -1;
    }
    // The instance is made even when the name is -1.
    ControlNode* instance = makeTemplateInstance();
    CRefPtr<ControlNode> keepInstance(instance);
    templates->applyTemplate(name, instance);
    // The copied nodes get their absolute transform and color at once, under the control's current
    // place and tint.
    instance->updateAbsoluteTransform();
    instance->updateAbsoluteColor();
    if (name != -1) {
        // Pushed only while TemplatesChanged runs through the copy, because nested controls apply
        // their own templates from that event.
        applying.push_back(name);
        instance->routeToChildren(DispatchSelfThenChildren, makeEvent<CEventNodeTemplatesChanged>(templates).get());
        applying.pop_back();
    }
    // The copy starts in the template's own (enabled) look: a disabled control enters its
    // disabled state again, also when it was disabled before it had a template (scene files).
    if (!m_enabled) onEnabledChanged();
}

void ControlNode::setTemplateName(s32 nameId) {
    // The template is applied at once; the table loads this row after Enabled, so applyTemplate
    // sees the loaded enabled flag.
    m_templateName = nameId;
    applyTemplate();
}

bool ControlNode::onSceneActivated(CEvent*) {
    // Entering a scene applies the template again, now with the scene's manager and collection.
    applyTemplate();
    return false;
}

bool ControlNode::onTemplatesChanged(CEvent*) {
    // A change of the templates applies the current name again; the event stays open to other
    // handlers.
    applyTemplate();
    return false;
}

bool ControlNode::onEvent36(CEvent*) {
    // Applies the template again as well, and returns false like the other two.
    applyTemplate();
    return false;
}

// ---- Drawing and hits ----

bool ControlNode::hitTest(const vector2df& point) const {
    // Hits are tested only against the template's content, and only while the control is visible.
    if (!isVisible() || !m_templateInstance) return false;
    return m_templateInstance->findNodeAt(point) != nullptr;
}

void ControlNode::render(DrawList& list) {
    if (!isVisible()) return;
    // The transform and color are refreshed lazily, only when marked dirty, before anything is
    // drawn.
    if (isTransformDirty()) updateAbsoluteTransform();
    if (isColorDirty()) updateAbsoluteColor();
    if (m_templateInstance) m_templateInstance->render(list);
    renderChildren(getChildren(), list);
}

void ControlNode::updateAbsoluteTransform() {
    BaseNode::updateAbsoluteTransform();
    // The instance is refreshed after the control, so it is placed from the control's new
    // transform.
    if (m_templateInstance) m_templateInstance->updateAbsoluteTransform();
}

void ControlNode::updateAbsoluteColor() {
    BaseNode::updateAbsoluteColor();
    if (m_templateInstance) m_templateInstance->updateAbsoluteColor();
}

// ---- Copy and properties ----

void ControlNode::copyFrom(const BaseNode* source, SceneManager* manager) {
    BaseNode::copyFrom(source, manager);
    // A source that is not a control gets only the base copy, and copying a control from itself
    // stops here.
    const ControlNode* control = asControlNode(const_cast<BaseNode*>(source));
    if (!control || control == this) return;
    // The old instance is dropped before the source's instance is copied.
    dropTemplateInstance();
    if (ControlNode* from = control->m_templateInstance) {
        ControlNode* instance = makeTemplateInstance();
        for (BaseNode* child : from->getChildren())
            if (!child->isInternal()) child->clone(instance, getSceneManager());
        for (const auto& entry : from->getStates()) {
            // fromRaw takes over the clone's reference, addState grabs its own, and the local
            // reference is released at the end of each step.
            CRefPtr<Animator> copy = CRefPtr<Animator>::fromRaw(entry.second->clone());
            instance->addState(copy.get());
        }
        // The default state is copied last, after the states it can name are in place.
        instance->setDefaultState(from->getDefaultState());
    }
}

}  // namespace oskel
