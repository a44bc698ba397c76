/*
 * Keeps a stack of scenes under one manager, linked through each scene's previous scene. setScene,
 * switchScene, switchFromCurrent, goBackTo and showMessageBox change it through runChange, which
 * queues changes asked for during another change until that change ends. Each change stores
 * SceneTransition records and starts leave and enter states; onStateFinished consumes the records
 * as those states end, focusing the arriving scene and hiding or removing the leaving one. Posted
 * events and node removals wait in queues that update drains, and each scene's timer scheduler
 * comes from the host and is retired, not freed, until the outermost update ends. Input reaches
 * only the current scene, and render gathers every draw item, sorts them and draws them as one
 * batch.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>

#include "engine/core/ICursorControl.h"
#include "engine/core/event/DeviceEvents.h"
#include "engine/scene/ISceneHost.h"
#include "engine/scene/TemplateCollectionNode.h"
#include "engine/video/CQuadBatcher.h"
#include "engine/video/IVideoDriver.h"

namespace oskel {

namespace {

bool isMessageBox(const BaseNode* node) { return node && node->isKindOf(NodeTypeMessageBox); }

// The record returned for a node with no transition: no scenes, both states -1, forward set and
// previous not kept.
const SceneTransition kNoTransition{nullptr, -1, nullptr, -1, 1, 0};

// The creator showMessageBox falls back on when the manager has none of its own.
SceneManager::MessageBoxCreator g_defaultMessageBoxCreator = nullptr;

}  // namespace

OSKEL_BEGIN_EVENT_MAP(SceneManager, BaseNode)
OSKEL_EVENT_HANDLER(EventNodeStateFinished, onStateFinished)
OSKEL_END_EVENT_MAP()

SceneManager::SceneManager(const CCreationContext& context, BaseNode* parent, SceneManager* manager)
    : BaseNode(context, parent, manager), IUpdateReceiver(0) {
    addCategory(CategoryKeyboard | CategoryMouse);
}

// Draw items and queued events hold nodes and receivers, so they are cleared first; removals are
// flushed while the scenes are still children, and the host releases each scheduler only after
// every scene is gone.
SceneManager::~SceneManager() {
    m_drawList.clear();
    m_queue.clear();
    m_pendingChanges.clear();
    flushRemovals();
    // The scenes go before their schedulers.
    removeAllChildren();
    m_currentScene = nullptr;
    m_transitions.clear();
    if (m_templates) m_templates->drop();
    m_templates = nullptr;
    for (SceneScheduler& entry : m_schedulers)
        if (m_host) m_host->releaseDrivenScheduler(entry.scheduler.get());
    m_schedulers.clear();
    m_retiredSchedulers.clear();
    setUpdateSource(nullptr);
}

OSKEL_DEFINE_NODE_CLASS(SceneManager, NodeTypeSceneManager, BaseNode)

void SceneManager::setDefaultMessageBoxCreator(MessageBoxCreator creator) { g_defaultMessageBoxCreator = creator; }

SceneManager::MessageBoxCreator SceneManager::getDefaultMessageBoxCreator() { return g_defaultMessageBoxCreator; }

// The copy takes its source's host but none of its scenes or states, so it starts as an empty
// manager.
void SceneManager::copyFrom(const BaseNode* source, SceneManager* manager) {
    BaseNode::copyFrom(source, manager);
    // A copy runs in the same program as its source.
    if (const SceneManager* other = dynamic_cast<const SceneManager*>(source)) m_host = other->m_host;
    removeAllChildren();
    clearStates();
}

// ---- Transitions ----

bool SceneManager::isInTransition(const BaseNode* node) const {
    if (!node) return false;
    for (const SceneTransition& t : m_transitions)
        if (t.leaving == node || t.entering == node) return true;
    return false;
}

// Returns the first matching record; a switch with a leaving scene stores two identical records,
// so either one serves.
SceneTransition SceneManager::findTransition(const BaseNode* node) const {
    for (const SceneTransition& t : m_transitions)
        if (node && (t.leaving == node || t.entering == node)) return t;
    return kNoTransition;
}

// Removes one record only, the first naming the node, by moving the last record into its place, so
// the order of the rest is not kept. With a switch's two records, the finished state of each scene
// removes one.
void SceneManager::removeTransition(const BaseNode* node) {
    for (size_t i = 0; i < m_transitions.size(); ++i) {
        if (m_transitions[i].leaving == node || m_transitions[i].entering == node) {
            m_transitions[i] = m_transitions.back();
            m_transitions.pop_back();
            return;
        }
    }
}

// Walks up from the node: at each level whose parent is a manager, the node must be that manager's
// current scene and not in a transition. Reaching the tree root, or MaxStackWalk levels, counts as
// on top; so does a null node.
bool SceneManager::isOnTop(const BaseNode* node) {
    u32 walked = 0;
    for (const BaseNode* at = node; at && walked < MaxStackWalk; at = at->getParent(), ++walked) {
        const BaseNode* parent = at->getParent();
        if (!parent || !parent->isKindOf(NodeTypeSceneManager)) continue;
        const auto* manager = static_cast<const SceneManager*>(parent);
        if (manager->m_currentScene.get() != at || manager->isInTransition(at)) return false;
    }
    return true;
}

// The walk starts at from itself, so doSwitchScene refuses a scene following itself; MaxStackWalk
// bounds it should the previous links loop.
bool SceneManager::isOnBackChain(const SceneNode* from, const SceneNode* scene) const {
    u32 walked = 0;
    for (const SceneNode* s = from; s && walked < MaxStackWalk; s = s->getPreviousScene(), ++walked)
        if (s == scene) return true;
    return false;
}

// ---- Removals and schedulers ----

void SceneManager::queueRemoval(BaseNode* node) {
    // The node stays attached until flushRemovals; a node queued twice is kept once.
    if (!node) return;
    for (const CRefPtr<BaseNode>& queued : m_removals)
        if (queued.get() == node) return;
    m_removals.emplace_back(node);
}

void SceneManager::flushRemovals() {
    // Swapped out first, so removals queued while this runs wait for the next flush.
    std::vector<CRefPtr<BaseNode>> removals;
    removals.swap(m_removals);
    for (const CRefPtr<BaseNode>& node : removals) {
        // A node that has since left this manager is not removed; a removed scene loses its
        // scheduler and stops being the current scene.
        if (node->getParent() != this) continue;
        if (SceneNode* scene = asSceneNode(node.get())) {
            releaseSceneScheduler(scene);
            if (m_currentScene.get() == scene) m_currentScene = nullptr;
        }
        removeChild(node.get());
    }
}

// The scheduler is disabled and handed back to the host. The retired list keeps it alive until the
// outermost update clears that list.
void SceneManager::releaseSceneScheduler(SceneNode* scene) {
    for (size_t i = 0; i < m_schedulers.size(); ++i) {
        if (m_schedulers[i].scene != scene) continue;
        CRefPtr<CTimerScheduler> scheduler = m_schedulers[i].scheduler;
        m_schedulers.erase(m_schedulers.begin() + static_cast<std::ptrdiff_t>(i));
        scheduler->setEnabled(false);
        if (m_host) m_host->releaseDrivenScheduler(scheduler.get());
        m_retiredSchedulers.push_back(scheduler);
        // The scene's pointer is cleared only while it still names this scheduler.
        if (scene->getTimerScheduler() == scheduler.get()) scene->setTimerScheduler(nullptr);
        return;
    }
}

// Any scheduler the scene already had is retired first. Without a host, or when the host creates
// none, the scene is left with no scheduler.
void SceneManager::createSceneScheduler(SceneNode* scene) {
    if (!scene) return;
    releaseSceneScheduler(scene);
    if (!m_host) return;
    // fromRaw adopts the reference the host returns instead of adding one.
    CRefPtr<CTimerScheduler> scheduler = CRefPtr<CTimerScheduler>::fromRaw(m_host->createDrivenScheduler());
    if (!scheduler) return;
    m_schedulers.push_back(SceneScheduler{scene, scheduler});
    scene->setTimerScheduler(scheduler.get());
}

void SceneManager::setHost(ISceneHost* host) { m_host = CRefPtr<ISceneHost>(host); }

void SceneManager::bindScene(SceneNode* scene) {
    scene->setSceneManager(this, scene, scene->getTimerScheduler(), this);
}

// ---- Changes ----

bool SceneManager::runChange(std::function<bool()> change) {
    // A change asked for while another runs is queued and reported as true at once; its own result
    // is dropped when it runs later.
    if (m_changeDepth > 0) {
        m_pendingChanges.push_back(std::move(change));
        return true;
    }
    // Keeps the manager alive even if a change detaches it from its tree.
    CRefPtr<BaseNode> self(this);
    ++m_changeDepth;
    const bool result = change();
    // Changes asked for from inside this one, in order.
    while (!m_pendingChanges.empty()) {
        std::function<bool()> next = std::move(m_pendingChanges.front());
        m_pendingChanges.pop_front();
        next();
    }
    --m_changeDepth;
    return result;
}

bool SceneManager::setScene(SceneNode* scene, s32 enterState) {
    CRefPtr<SceneNode> keep(scene);
    // The lambda holds the scene, so a deferred change still has it when it runs.
    return runChange([this, keep, enterState] { return doSetScene(keep.get(), enterState); });
}

bool SceneManager::switchScene(SceneNode* leaving, SceneNode* entering, s32 leaveState, s32 enterState,
                               bool keepPrevious) {
    CRefPtr<SceneNode> from(leaving), to(entering);
    return runChange([this, from, to, leaveState, enterState, keepPrevious] {
        return doSwitchScene(from.get(), to.get(), leaveState, enterState, keepPrevious);
    });
}

bool SceneManager::switchFromCurrent(SceneNode* entering, s32 leaveState, s32 enterState, bool keepPrevious) {
    CRefPtr<SceneNode> to(entering);
    return runChange([this, to, leaveState, enterState, keepPrevious] {
        // Read when the change runs, not when it was asked for, so a deferred call leaves
        // whichever scene is current by then.
        CRefPtr<SceneNode> from = m_currentScene;
        return doSwitchScene(from.get(), to.get(), leaveState, enterState, keepPrevious);
    });
}

bool SceneManager::goBackTo(SceneNode* leaving, SceneNode* target, s32 leaveState, s32 enterState) {
    CRefPtr<SceneNode> from(leaving), to(target);
    return runChange([this, from, to, leaveState, enterState] {
        return doGoBackTo(from.get(), to.get(), leaveState, enterState);
    });
}

// Replaces the whole stack: every other child is queued for removal, scenes among them are told of
// the switch, and running transitions are dropped without their ends. A null scene just empties
// the manager.
bool SceneManager::doSetScene(SceneNode* scene, s32 enterState) {
    if (isInTransition(scene)) return false;
    if (enterState == -1) enterState = SceneNode::transitionStates().NavTo;
    // A copy of the list, since events sent to the old scenes may change the children.
    std::vector<CRefPtr<BaseNode>> children(getChildren().begin(), getChildren().end());
    for (const CRefPtr<BaseNode>& child : children) {
        // The scene being set stays.
        if (child.get() == scene) continue;
        queueRemoval(child.get());
        if (SceneNode* old = asSceneNode(child.get())) {
            old->onEvent(makeEvent<CEventNodeSceneSwitch>(old, nullptr, true).get());
            old->onEvent(makeEvent<CEventNodeSceneSwitchBegin>(old, nullptr, true).get());
        }
    }
    m_transitions.clear();
    m_currentScene = nullptr;
    if (!scene) return true;

    // The stack is this scene alone.
    scene->setPreviousScene(nullptr);
    createSceneScheduler(scene);
    if (scene->getParent() != this) addChild(scene);
    bindScene(scene);
    scene->setFocused(false);
    CRefPtr<CEventNodeSceneActivated> activated = makeEvent<CEventNodeSceneActivated>(this);
    // When the scene's own handler returns false, activation is routed with
    // DispatchSelfThenChildren; the same pattern is used when switching and for message boxes.
    if (!scene->onEvent(activated.get())) scene->routeToChildren(DispatchSelfThenChildren, activated.get());
    scene->onEvent(makeEvent<CEventNodeSceneSwitch>(nullptr, scene, true).get());
    scene->dispatchEvent(DispatchSelfThenParents, makeEvent<CEventNodeSceneSwitchBegin>(nullptr, scene, true).get());
    m_currentScene = CRefPtr<SceneNode>(scene);
    // A single record with no leaving scene; it ends when the enter state finishes.
    m_transitions.push_back(SceneTransition{nullptr, -1, scene, enterState, 1, 0});
    scene->setState(enterState);
    return true;
}

bool SceneManager::doSwitchScene(SceneNode* leaving, SceneNode* entering, s32 leaveState, s32 enterState,
                                 bool keepPrevious) {
    // Fails without any change when the entering scene is missing or already in a transition.
    if (!entering || isInTransition(entering)) return false;
    // A scene cannot follow itself or a scene above which it already lies: the stack would
    // turn into a circle.
    if (leaving && isOnBackChain(leaving, entering)) return false;
    const SceneNode::STransitionStates& names = SceneNode::transitionStates();
    if (leaveState == -1) leaveState = names.NavFrom;
    if (enterState == -1) enterState = names.NavTo;

    // A leaving scene still in a transition has its running state stopped first: its leave or its
    // enter state, whichever the record gives it. When it was entering, the scene that was leaving
    // it has its leave state stopped as well.
    if (leaving && isInTransition(leaving)) {
        const SceneTransition t = findTransition(leaving);
        leaving->stopChildrenState(t.leaving == leaving ? t.leaveState : t.enterState);
        const SceneTransition after = findTransition(leaving);
        if (after.entering == leaving && after.leaving) after.leaving->stopChildrenState(after.leaveState);
    }

    CRefPtr<CEventNodeSceneSwitch> switched = makeEvent<CEventNodeSceneSwitch>(leaving, entering, true);
    CRefPtr<CEventNodeSceneSwitchBegin> begins = makeEvent<CEventNodeSceneSwitchBegin>(leaving, entering, true);
    // The entering scene joins the leaving scene's parent, so a stack may sit below a node other
    // than the manager; without a leaving scene it goes under the manager.
    BaseNode* parent = this;
    if (leaving) {
        if (leaving->getParent()) parent = leaving->getParent();
        leaving->setFocused(false);
        leaving->onEvent(switched.get());
        leaving->dispatchEvent(DispatchSelfThenParents, begins.get());
    }

    createSceneScheduler(entering);
    entering->setPreviousScene(leaving);
    if (leaving) {
        parent->insertChild(entering, leaving);
    } else if (!getChildren().empty()) {
        // With no leaving scene, it is inserted relative to the manager's last child.
        parent->insertChild(entering, getChildren().back());
    } else {
        parent->addChild(entering);
    }
    entering->setFocused(false);
    bindScene(entering);
    CRefPtr<CEventNodeSceneActivated> activated = makeEvent<CEventNodeSceneActivated>(this);
    if (!entering->onEvent(activated.get())) entering->routeToChildren(DispatchSelfThenChildren, activated.get());
    entering->onEvent(switched.get());
    entering->dispatchEvent(DispatchSelfThenParents, begins.get());

    // Without a leaving scene, the current scene is left as it was.
    if (leaving) m_currentScene = CRefPtr<SceneNode>(entering);
    const SceneTransition record{leaving, leaveState, entering, enterState, 1, static_cast<u8>(keepPrevious ? 1 : 0)};
    m_transitions.push_back(record);
    // Two identical records when a scene leaves: the leaving and the entering scene each remove
    // one as their states finish, so both stay in transition until each is done.
    if (leaving) {
        m_transitions.push_back(record);
        leaving->setState(leaveState);
    }
    entering->setState(enterState);
    return true;
}

// Returns to a scene further down the leaving scene's back chain. Example: with A <- B <- C <- D,
// goBackTo(D, A) collects C and B, queues both for removal and links D straight to A. D then plays
// NavBackFrom and A plays NavBackTo.
bool SceneManager::doGoBackTo(SceneNode* leaving, SceneNode* target, s32 leaveState, s32 enterState) {
    if (!leaving || !target || leaving == target || isInTransition(leaving) || isInTransition(target)) return false;
    std::vector<SceneNode*> between;
    bool found = false;
    u32 walked = 0;
    for (SceneNode* s = leaving->getPreviousScene(); s && walked < MaxStackWalk; s = s->getPreviousScene(), ++walked) {
        if (s == target) {
            found = true;
            break;
        }
        // A chain that loops back to the leaving scene before meeting the target fails.
        if (s == leaving) break;
        between.push_back(s);
    }
    if (!found) return false;
    const SceneNode::STransitionStates& names = SceneNode::transitionStates();
    if (leaveState == -1) leaveState = names.NavBackFrom;
    if (enterState == -1) enterState = names.NavBackTo;

    for (SceneNode* s : between) queueRemoval(s);
    leaving->setPreviousScene(target);
    leaving->setFocused(false);
    target->setFocused(false);
    // A forward switch without keepPrevious may have hidden the target and disabled its scheduler,
    // so both are restored.
    target->setVisible(true);
    if (CTimerScheduler* scheduler = target->getTimerScheduler()) scheduler->setEnabled(true);

    // Leaving a message box sends no switch events, stores a single record, and only the box plays
    // a state.
    const bool box = isMessageBox(leaving);
    if (!box) {
        CRefPtr<CEventNodeSceneSwitch> switched = makeEvent<CEventNodeSceneSwitch>(leaving, target, false);
        CRefPtr<CEventNodeSceneSwitchBegin> begins = makeEvent<CEventNodeSceneSwitchBegin>(leaving, target, false);
        leaving->onEvent(switched.get());
        target->onEvent(switched.get());
        leaving->dispatchEvent(DispatchSelfThenParents, begins.get());
        target->dispatchEvent(DispatchSelfThenParents, begins.get());
    }
    m_currentScene = CRefPtr<SceneNode>(target);
    // forward 0 makes onStateFinished queue the leaving scene for removal once its leave state
    // ends.
    const SceneTransition record{leaving, leaveState, target, enterState, 0, 0};
    m_transitions.push_back(record);
    if (!box) m_transitions.push_back(record);
    leaving->setState(leaveState);
    if (!box) target->setState(enterState);
    return true;
}

// Builds a message box sized from the named template and pushes it as the current scene above the
// owner, with keepPrevious set so the owner stays visible. Returns none when the owner is in a
// transition, when there are no templates or no template by that name, or when no message box is
// created.
SceneNode* SceneManager::showMessageBox(SceneNode* owner, s32 templateName, const array<stringw>& buttonTexts,
                                        const stringw& title, const stringw& body) {
    if (!owner || isInTransition(owner) || !m_templates) return nullptr;
    BaseNode* layout = m_templates->findTemplate(templateName);
    if (!layout) return nullptr;
    CRefPtr<SceneManager> self(this);
    CRefPtr<SceneNode> keepOwner(owner);

    const CCreationContext context(nullptr, "");
    // The manager's own creator wins over the global default; fromRaw adopts the created
    // reference.
    MessageBoxCreator creator = m_messageBoxCreator ? m_messageBoxCreator : g_defaultMessageBoxCreator;
    SceneNode* created = creator ? creator(context) : nullptr;
    CRefPtr<SceneNode> box = CRefPtr<SceneNode>::fromRaw(created);
    IMessageBox* contents = dynamic_cast<IMessageBox*>(box.get());
    if (!box || !box->isKindOf(NodeTypeMessageBox) || !contents) return nullptr;

    box->setBounds(layout->getBounds().X, layout->getBounds().Y);
    box->setTemplateName(templateName);
    contents->setButtonTexts(buttonTexts);
    contents->setTitleText(title);
    contents->setBodyText(body);

    // What the owner draws: a part nearer than the owner itself would cover the box.
    DrawList drawn;
    // Drawing into a scratch list gives the depth of each drawn part. Example: owner depth 2 with
    // parts up to 5 puts the box 3 plus MessageBoxDepthStep above the owner; with nothing above 2
    // it sits at the owner's depth.
    owner->render(drawn);
    const f32 ownDepth = owner->getDepth();
    f32 nearest = ownDepth;
    for (const SDrawItem& item : drawn) nearest = std::max(nearest, item.depth);
    const f32 above = nearest > ownDepth ? nearest - ownDepth + MessageBoxDepthStep : 0.0f;
    const vector3df& at = owner->getPosition();
    // Centred on the owner. Example: owner 800 wide and box 400 wide puts the box 200 right of the
    // owner's position.
    box->setPosition(vector3df(at.X + (owner->getBounds().X - box->getBounds().X) * 0.5f,
                               at.Y + (owner->getBounds().Y - box->getBounds().Y) * 0.5f,
                               at.Z + above));
    box->markTransformDirty();

    owner->setFocused(false);
    createSceneScheduler(box.get());
    box->setPreviousScene(owner);
    BaseNode* parent = owner->getParent() ? owner->getParent() : this;
    parent->insertChild(box.get(), owner);
    box->setFocused(false);
    bindScene(box.get());
    CRefPtr<CEventNodeSceneActivated> activated = makeEvent<CEventNodeSceneActivated>(this);
    if (!box->onEvent(activated.get())) box->routeToChildren(DispatchSelfThenChildren, activated.get());

    m_currentScene = box;
    const s32 navTo = SceneNode::transitionStates().NavTo;
    // Owner state -1 and a single record: the owner plays nothing, so only the box's NavTo ends
    // this transition.
    m_transitions.push_back(SceneTransition{owner, -1, box.get(), navTo, 1, 1});
    box->setState(navTo);
    return box.get();
}

// Acts only on this manager's scenes, and only on the state their record expects; any other state
// finishing on a scene is ignored.
bool SceneManager::onStateFinished(CEvent* event) {
    auto* e = static_cast<CEventNodeStateFinished*>(event);
    SceneNode* scene = asSceneNode(e->getNode());
    if (!scene || scene->getSceneManager() != this) return false;
    const SceneTransition t = findTransition(scene);
    s32 expected;
    if (t.leaving == scene)
        expected = t.leaveState;
    else if (t.entering == scene)
        expected = t.enterState;
    else
        return false;
    if (e->getStateId() != expected) return false;
    CRefPtr<SceneManager> self(this);
    CRefPtr<SceneNode> keep(scene);

    // The arriving scene gets the end event and focus. It also gets a mouse move at the cursor's
    // current position, so hover follows the pointer without waiting for it to move.
    if (t.entering == scene) {
        removeTransition(scene);
        postEvent(scene, DispatchSelfThenParents,
                  makeEvent<CEventNodeSceneSwitchEnd>(t.leaving, t.entering, t.forward != 0).get());
        scene->setFocused(true);
        if (ICursorControl* cursor = m_host ? m_host->getCursorControl() : nullptr) {
            const vector2di at = cursor->getPosition();
            postEvent(scene, DispatchChildrenThenSelf, makeEvent<CEventMouseMove>(at.X, at.Y).get());
        }
        return false;
    }

    removeTransition(scene);
    // A finished message box posts its result to the scene it returned to, instead of an end
    // event.
    if (!isMessageBox(scene)) {
        postEvent(scene, DispatchSelfThenParents,
                  makeEvent<CEventNodeSceneSwitchEnd>(t.leaving, t.entering, t.forward != 0).get());
    } else if (t.entering) {
        IMessageBox* box = dynamic_cast<IMessageBox*>(scene);
        postEvent(t.entering, DispatchSelf, makeEvent<CEventNodeMessageBoxResult>(box ? box->getResult() : -1).get());
    }
    // A backward leave queues the scene for removal, and a forward one with keepPrevious stays
    // visible. Otherwise the scene and everything below it on its back chain are hidden, and their
    // schedulers are disabled.
    if (!t.forward) {
        queueRemoval(scene);
    } else if (t.keepPrevious) {
        scene->setVisible(true);
    } else {
        u32 walked = 0;
        for (SceneNode* s = scene; s && walked < MaxStackWalk; s = s->getPreviousScene(), ++walked) {
            s->setVisible(false);
            if (CTimerScheduler* scheduler = s->getTimerScheduler()) scheduler->setEnabled(false);
        }
    }
    return false;
}

// ---- Queue ----

void SceneManager::postEvent(CEventReceiver* receiver, u32 mode, CEvent* event) {
    if (!receiver || !event) return;
    QueuedEvent entry{CRefPtr<CEventReceiver>(receiver), mode, CRefPtr<CEvent>(event)};
    // During delivery, a new event goes to the front so it runs next, ahead of older ones; several
    // posted from one handler therefore run last-posted first.
    if (m_delivering)
        m_queue.push_front(std::move(entry));
    else
        m_queue.push_back(std::move(entry));
}

// outer is false when update is re-entered from a handler. Only the outermost call clears the flag
// and frees retired schedulers, while every call flushes removals.
bool SceneManager::update(u32) {
    CRefPtr<SceneManager> self(this);
    const bool outer = !m_delivering;
    m_delivering = true;
    while (!m_queue.empty()) {
        QueuedEvent entry = std::move(m_queue.front());
        m_queue.pop_front();
        entry.receiver->dispatchEvent(entry.mode, entry.event.get());
    }
    if (outer) m_delivering = false;
    flushRemovals();
    if (outer) m_retiredSchedulers.clear();
    return true;
}

// ---- Routing ----

bool SceneManager::routeToChildren(u32 mode, CEvent* event) {
    // Input goes only to the current scene, children first, then the scene itself, and nowhere
    // while that scene is in a transition or is no longer a child here.
    if (!event) return false;
    if (event->isKindOf(EventTypeInput)) {
        CRefPtr<SceneNode> keep = m_currentScene;
        SceneNode* scene = keep.get();
        if (!scene || scene->getParent() != this || isInTransition(scene)) return false;
        return scene->routeToChildren(DispatchChildrenThenSelf, event) || scene->onEvent(event);
    }
    const u32 type = event->getTypeId();
    // A manager nested in another manager's tree stops activation and template events here, so
    // they do not reach its scenes from the outer tree.
    if (getSceneManager() &&
        (type == EventNodeSceneActivated || type == EventNodeTemplatesChanged || type == EventNodeTemplatesReapply))
        return false;
    // A snapshot, so handlers may add or remove scenes; delivery stops at the first child that
    // handles the event.
    std::vector<CRefPtr<BaseNode>> children(getChildren().begin(), getChildren().end());
    for (const CRefPtr<BaseNode>& child : children)
        if (child->acceptsEvent(event) && child->dispatchEvent(mode, event)) return true;
    return false;
}

bool SceneManager::routeToParent(u32 mode, CEvent* event) {
    BaseNode* parent = getParent();
    // With no parent, or one that does not accept the event, it reports true.
    if (parent && parent->acceptsEvent(event)) return parent->dispatchEvent(mode, event);
    return true;
}

// ---- Drawing ----

void SceneManager::render(IVideoDriver* driver) {
    // Children add draw items to the manager's list, which is sorted when sorting is on and it
    // holds at least two items. The items are drawn between a flush of the batcher and its render,
    // and the list is emptied for the next frame.
    if (!driver) return;
    CRefPtr<SceneManager> self(this);
    if (isTransformDirty()) updateAbsoluteTransform();
    if (isColorDirty()) updateAbsoluteColor();
    for (BaseNode* child : getChildren()) child->render(m_drawList);
    if (m_sortEnabled && m_drawList.size() >= 2) sortDrawList(m_drawList);
    CQuadBatcher* batcher = driver->getQuadBatcher();
    if (batcher) {
        batcher->flush();
        batcher->reset();
    }
    for (const SDrawItem& item : m_drawList) item.node->renderClipped(driver, nullptr);
    if (batcher) batcher->render();
    m_drawList.clear();
}

// Inside another tree, the manager adds itself as a single item; drawing that item calls
// renderClipped, which draws the manager's whole scene set through render(driver).
void SceneManager::render(DrawList& list) {
    if (!isVisible()) return;
    if (isTransformDirty()) updateAbsoluteTransform();
    if (isColorDirty()) updateAbsoluteColor();
    list.push_back(SDrawItem{this, getDepth(), 0});
}

void SceneManager::renderClipped(IVideoDriver* driver, const rectf*) { render(driver); }

// ---- Templates and source ----

void SceneManager::setTemplateCollection(TemplateCollectionNode* collection) {
    // Grabbed before the old one is dropped, so setting the same collection again does not free
    // it; null clears the collection and sends nothing.
    if (collection) collection->grab();
    if (m_templates) m_templates->drop();
    m_templates = collection;
    if (!collection) return;
    // Straight to the scenes: a manager nested in another tree keeps only the outer tree's 35
    // from its scenes, not its own.
    CRefPtr<CEventNodeTemplatesChanged> changed = makeEvent<CEventNodeTemplatesChanged>(collection);
    // Sent to the children directly rather than through routeToChildren, which stops it in a
    // nested manager; delivery ends at the first child that handles it.
    std::vector<CRefPtr<BaseNode>> children(getChildren().begin(), getChildren().end());
    for (const CRefPtr<BaseNode>& child : children)
        if (child->acceptsEvent(changed.get()) && child->dispatchEvent(DispatchChildrenThenSelf, changed.get())) return;
}

void SceneManager::setEventSource(CTimerScheduler* scheduler) {
    // The scheduler also becomes the source of this manager's update calls.
    m_eventSource = scheduler;
    setUpdateSource(scheduler);
}

}  // namespace oskel
