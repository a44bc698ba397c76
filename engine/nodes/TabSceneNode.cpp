/*
 * Keeps a set of tab pages and their buttons among its children and switches between them.
 * onLoaded collects pages and buttons by their numbered names. selectTab starts a switch: it sets
 * the transition state on the leaving and entering pages and counts the finishes it waits for in
 * m_pending. onStateFinished counts those finishes down, and finishSwitch posts the end notices.
 * While m_pending is above 0, routeToChildren holds input back; it first calls endOverdueSwitch,
 * which ends a switch that has run past its deadline on the scene clock. render draws the shown
 * page and button over their siblings.
 */
#include "engine/nodes/TabSceneNode.h"

#include <algorithm>
#include <string>

#include "engine/core/CLogger.h"
#include "engine/core/CTimerScheduler.h"
#include "engine/nodes/NodeResources.h"
#include "engine/properties/CPropertySet.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/animation/Animator.h"

namespace oskel {

namespace {

// For example, (2, "Button") gives the id of "Tab2Button".
s32 tabNameId(s32 number, const char* suffix) {
    std::string name = "Tab" + std::to_string(number);
    name += suffix;
    return CNameId(name.c_str()).getId();
}

// The longest the state plays on the node and the nodes below it: its longest main animation
// (one pass of a looping one).
u32 longestPlay(const BaseNode* node, s32 state) {
    // A node without the state adds 0, but its children are still searched.
    u32 longest = 0;
    if (const Animator* animator = node->findState(state))
        for (u32 i = 0; i < animator->getAnimationCount(); ++i)
            if (const animation::Base* a = animator->getAnimation(i))
                longest = std::max(longest, a->getDuration());
    // Recursion takes the maximum over the whole subtree.
    for (const BaseNode* child : node->getChildren()) longest = std::max(longest, longestPlay(child, state));
    return longest;
}

// Time given beyond a switch's longest play for the pages' notices to arrive.
constexpr f64 SwitchGraceMs = 250.0;

}  // namespace

// Routes the three node events to their handlers; other events fall to SceneNode's map.
OSKEL_BEGIN_EVENT_MAP(TabSceneNode, SceneNode)
OSKEL_EVENT_HANDLER(EventNodeStateFinished, onStateFinished)
OSKEL_EVENT_HANDLER(EventNodePressPreview, onNodePressedPreview)
OSKEL_EVENT_HANDLER(EventNodePressed, onNodePressed)
OSKEL_END_EVENT_MAP()

s32 TabSceneNode::defaultStateId() {
    // Computed once, on the first call.
    static const s32 id = CNameId("Default").getId();
    return id;
}

TabSceneNode::TabSceneNode(const CCreationContext& context, BaseNode* parent, SceneManager* manager)
    : SceneNode(context, parent, manager) {}

TabSceneNode::~TabSceneNode() {
    // Releases the references held on the pages and buttons.
    m_pages.clear();
    m_buttons.clear();
}

const CPropertyTable& TabSceneNode::getPropertyTable() const {
    // ActiveTabIndex loads into the member without the setter, so loading starts no switch; the
    // stored tab is shown by onSceneActivated.
    static const CPropertyTable table = [this] {
        CPropertyTable t = SceneNode::getPropertyTable();
        TPropertyTableBuilder<TabSceneNode>(t)
            .field<&TabSceneNode::m_tabsCount>("TabsCount").saved(0)
            .field<&TabSceneNode::m_activeTab, &TabSceneNode::setActiveTabIndex>("ActiveTabIndex")
                .saved(-1).loadedIntoMember()
            .field<&TabSceneNode::m_hideButton>("HideTabButtonOnSelect").saved();
        return t;
    }();
    return table;
}

OSKEL_DEFINE_NODE_CLASS(TabSceneNode, NodeTypeTabScene, SceneNode)

// ---- Pages ----

void TabSceneNode::onLoaded() {
    SceneNode::onLoaded();
    // The lists are rebuilt on every load.
    m_pages.clear();
    m_buttons.clear();
    // No more pages than children can exist: a damaged count does not make names without end.
    const s32 count = std::min<s32>(m_tabsCount, static_cast<s32>(getChildCount()));
    for (s32 k = 1; k <= count; ++k) {
        // A name that is not found leaves a null entry, so entry k still belongs to tab k + 1.
        m_pages.emplace_back(findChildByName(tabNameId(k, ""), 1));
        m_buttons.emplace_back(findChildByName(tabNameId(k, "Button"), 1));
    }
    // These hold the highest child index that is a page or a button, or -1 when there is none;
    // render uses them for stacking.
    m_lastPagePosition = -1;
    m_lastButtonPosition = -1;
    const std::vector<BaseNode*>& children = getChildren();
    for (s32 i = 0; i < static_cast<s32>(children.size()); ++i) {
        const BaseNode* child = children[static_cast<u32>(i)];
        auto holds = [child](const std::vector<CRefPtr<BaseNode>>& nodes) {
            return std::find(nodes.begin(), nodes.end(), child) != nodes.end();
        };
        if (holds(m_pages)) m_lastPagePosition = i;
        if (holds(m_buttons)) m_lastButtonPosition = i;
    }
}

void TabSceneNode::postTabEvent(BaseNode* page, CEvent* event) {
    // A null page gets nothing. The notice goes to the page and then up through its parents.
    if (page) postEvent(page, DispatchSelfThenParents, event);
}

void TabSceneNode::selectTab(s32 index, bool force) {
    // Out-of-range indices, including -1, are ignored, as is the shown tab unless forced, and an
    // index whose page was not found.
    if (index < 0 || index >= static_cast<s32>(m_pages.size())) return;
    if (index == m_activeTab && !force) return;
    CRefPtr<BaseNode> page(m_pages[static_cast<u32>(index)]);
    if (!page) return;
    // Keeps this node alive while the event handlers below run.
    CRefPtr<BaseNode> self(this);

    // Stopping both pages' states cuts off any switch still running.
    if (BaseNode* previous = pageAt(m_previousTab)) previous->stopAllStates(true);
    if (BaseNode* current = pageAt(m_activeTab)) current->stopAllStates(true);

    // The page being left, taken before the indices move.
    CRefPtr<BaseNode> old(pageAt(m_activeTab));
    m_previousTab = m_activeTab;
    m_activeTab = index;
    // Only a forced re-selection reaches this with the same index, and it takes the "Default"
    // branch below.
    if (index == m_previousTab) {
        // A forced re-selection: no page is left.
        m_previousTab = -1;
        old = nullptr;
    }

    if (old) {
        // The change notice is handed straight to each page, while the start notice is posted so
        // it also travels upwards.
        old->onEvent(makeEvent<CEventNodeTabChange>(old.get(), page.get()).get());
        postTabEvent(old.get(), makeEvent<CEventNodeTabChangeStarted>(old.get(), page.get()).get());
    }
    page->onEvent(makeEvent<CEventNodeTabChange>(old.get(), page.get()).get());
    postTabEvent(page.get(), makeEvent<CEventNodeTabChangeStarted>(old.get(), page.get()).get());

    page->setVisible(true);
    if (m_hideButton)
        if (BaseNode* button = buttonAt(index)) button->setVisible(false);

    // A real switch waits for two finishes, one from each page. For example, going from index 0 to
    // 2 plays the state "1To3".
    if (old) {
        m_pending = 2;
        const std::string name =
            std::to_string(m_previousTab + 1) + "To" + std::to_string(index + 1);
        m_transitionState = CNameId(name.c_str()).getId();
        // The left tab's button shows again when buttons hide on selection.
        if (m_hideButton)
            if (BaseNode* button = buttonAt(m_previousTab)) button->setVisible(true);
        const s32 state = m_transitionState;
        // Without a scheduler the deadline stays -1, and endOverdueSwitch never ends the switch.
        m_switchDeadline = -1.0;
        if (const CTimerScheduler* clock = getSceneBinding().scheduler) {
            m_switchDeadline = clock->getClock() + SwitchGraceMs +
                               std::max(longestPlay(old.get(), state), longestPlay(page.get(), state));
        }
        // m_pending and the transition state are set before the states start, so a finish reported
        // at once is already counted.
        old->setState(state);
        page->setState(state);
    } else {
        // No page is left, so only the shown page's finish of "Default" is awaited; m_previousTab
        // is -1 here, so onStateFinished matches that page alone.
        m_pending = 1;
        m_transitionState = defaultStateId();
        // A copy, so the loops hold their own references while visibility and state handlers run.
        std::vector<CRefPtr<BaseNode>> pages = m_pages;
        for (const CRefPtr<BaseNode>& each : pages)
            if (each && each != page) each->setVisible(false);
        // Every button shows except the selected tab's.
        if (m_hideButton)
            for (u32 k = 0; k < m_buttons.size(); ++k)
                if (m_buttons[k]) m_buttons[k]->setVisible(static_cast<s32>(k) != index);
        for (const CRefPtr<BaseNode>& each : pages)
            if (each) each->setState(defaultStateId());
    }
}

bool TabSceneNode::onStateFinished(CEvent* event) {
    auto* e = static_cast<CEventNodeStateFinished*>(event);
    // The node whose state finished.
    BaseNode* node = e->getNode();
    // The node's own states and its template's (a tab scene shown as a scene) are a scene's.
    if (node == this || (node && node == getTemplateInstance()))
        return SceneNode::onStateFinished(event);
    // Only a direct child that finishes the running transition state counts.
    if (!node || node->getParent() != this || m_transitionState == -1 ||
        e->getStateId() != m_transitionState)
        return false;
    BaseNode* page = pageAt(m_activeTab);
    BaseNode* previous = pageAt(m_previousTab);
    // The page must be the shown one or the one being left.
    if (node != page && node != previous) return false;
    if (m_pending <= 0) return false;
    CRefPtr<BaseNode> self(this);
    --m_pending;
    // The left page is hidden as soon as it finishes.
    if (node == previous) previous->setVisible(false);
    // True marks the notice as taken, even while the other page is still playing.
    if (m_pending > 0) return true;
    finishSwitch();
    return true;
}

void TabSceneNode::finishSwitch() {
    // References are taken so both pages stay alive through the posted notices.
    CRefPtr<BaseNode> page(pageAt(m_activeTab));
    CRefPtr<BaseNode> previous(pageAt(m_previousTab));
    // The switch is cleared before the notices go out, so input is accepted again by the time they
    // are handled.
    m_pending = 0;
    m_transitionState = -1;
    m_switchDeadline = -1.0;
    // A null previous page, as after a first or forced selection, gets no notice.
    postTabEvent(previous.get(), makeEvent<CEventNodeTabChangeFinished>(previous.get(), page.get()).get());
    postTabEvent(page.get(), makeEvent<CEventNodeTabChangeFinished>(previous.get(), page.get()).get());
}

void TabSceneNode::endOverdueSwitch() {
    // Nothing to do without a running switch or a deadline.
    if (m_pending <= 0 || m_switchDeadline < 0.0) return;
    const CTimerScheduler* clock = getSceneBinding().scheduler;
    // A missing clock, or a clock not yet past the deadline, leaves the switch running.
    if (!clock || clock->getClock() <= m_switchDeadline) return;
    CLogger::instance().logHint("A tab switch did not end within its longest play: the tab takes "
                                "input again",
                                getNodeName().c_str(), LogWarning);
    CRefPtr<BaseNode> self(this);
    // The notices of the states stopped here are not the switch's any more.
    m_pending = 0;
    m_transitionState = -1;
    if (BaseNode* previous = pageAt(m_previousTab)) {
        previous->stopAllStates(true);
        previous->setVisible(false);
    }
    if (BaseNode* page = pageAt(m_activeTab)) page->stopAllStates(true);
    finishSwitch();
}

bool TabSceneNode::onSceneActivated(CEvent* event) {
    SceneNode::onSceneActivated(event);
    // Forced, so every page replays "Default". An ActiveTabIndex of -1 selects nothing.
    selectTab(m_activeTab, true);
    return false;
}

bool TabSceneNode::onNodePressed(CEvent* event) {
    BaseNode* sender = static_cast<CEventNodePressed*>(event)->getNode();
    if (!sender) return false;
    // The first matching button selects its tab. The shown tab's own button changes nothing, as
    // the selection is not forced.
    for (u32 k = 0; k < m_buttons.size(); ++k) {
        if (m_buttons[k].get() != sender) continue;
        selectTab(static_cast<s32>(k), false);
        break;
    }
    // Returns false, so the pressed notice keeps travelling.
    return false;
}

// ---- Routing and drawing ----

bool TabSceneNode::routeToChildren(u32 mode, CEvent* event) {
    if (!event) return false;
    CRefPtr<BaseNode> self(this);
    // Non-input events go to a snapshot of all children in order, until one takes the event.
    if (!event->isKindOf(EventTypeInput)) {
        std::vector<CRefPtr<BaseNode>> children(getChildren().begin(), getChildren().end());
        for (const CRefPtr<BaseNode>& child : children)
            if (child->acceptsEvent(event) && child->dispatchEvent(mode, event)) return true;
        return false;
    }
    // Nothing can be clicked or typed into while a switch runs.
    endOverdueSwitch();
    // Input is held back during a switch or while disabled, and only after an overdue switch has
    // been ended. Other children and hidden pages get no input.
    if (m_pending > 0 || !isEnabled()) return false;
    CRefPtr<BaseNode> page(pageAt(m_activeTab));
    CRefPtr<BaseNode> shownButton(buttonAt(m_activeTab));
    // The shown page is offered the input first, children before itself.
    const bool pageTook =
        page && page->acceptsEvent(event) && page->dispatchEvent(DispatchChildrenThenSelf, event);
    // When the shown tab has a button, the buttons are still offered the event after the page took
    // it, and the buttons' result is the one returned.
    if (!shownButton && pageTook) return true;
    // The buttons always see the pointer, so that their hover states stay right.
    std::vector<CRefPtr<BaseNode>> buttons;
    // The shown tab's button is asked first, then the rest in tab order.
    if (shownButton) buttons.push_back(shownButton);
    for (const CRefPtr<BaseNode>& button : m_buttons)
        if (button && button != shownButton) buttons.push_back(button);
    for (const CRefPtr<BaseNode>& button : buttons)
        if (button->acceptsEvent(event) && button->dispatchEvent(DispatchChildrenThenSelf, event))
            return true;
    return false;
}

void TabSceneNode::render(DrawList& list) {
    if (!isVisible()) return;
    if (isTransformDirty()) updateAbsoluteTransform();
    if (isColorDirty()) updateAbsoluteColor();
    // The template instance draws first, behind every child.
    if (ControlNode* instance = getTemplateInstance()) instance->render(list);
    BaseNode* page = pageAt(m_activeTab);
    BaseNode* button = buttonAt(m_activeTab);
    // A missing page or button counts as drawn, so it is never dereferenced.
    bool pageDrawn = !page, buttonDrawn = !button;
    const std::vector<BaseNode*>& children = getChildren();
    for (s32 i = 0; i < static_cast<s32>(children.size()); ++i) {
        BaseNode* child = children[static_cast<u32>(i)];
        // For example, with children Tab1, Tab1Button, Tab2, Tab2Button and tab 0 shown, the order
        // is Tab2, Tab1, Tab2Button, Tab1Button.
        if (child != page && child != button) child->render(list);
        // The shown page over the other pages, its button over the other buttons.
        if (i == m_lastPagePosition && !pageDrawn) {
            page->render(list);
            pageDrawn = true;
        }
        if (i == m_lastButtonPosition && !buttonDrawn) {
            button->render(list);
            buttonDrawn = true;
        }
    }
    // The fallback draws the shown page or button at the end when the stored positions were never
    // reached, but only while it is still a child.
    if (!pageDrawn && page->getParent() == this) page->render(list);
    if (!buttonDrawn && button->getParent() == this) button->render(list);
}

// ---- Copy and properties ----

}  // namespace oskel
