/*
 * Acts as one scene in a manager's tree: it holds a counted link to the scene shown before it, and
 * the chain of these links forms the scene stack that going back walks. Scene changes, going back
 * and message boxes are all handed to the SceneManager the node reports, and a node without one
 * refuses them. A state that ends anywhere in the scene is passed on to the manager.
 */
#include "engine/scene/SceneNode.h"

#include "engine/content/IContentManager.h"
#include "engine/scene/SceneManager.h"

namespace oskel {

// The four transition state ids are worked out from their names on the first call and reused
// afterwards.
const SceneNode::STransitionStates& SceneNode::transitionStates() {
    static const STransitionStates states{
        CNameId(NavToState).getId(), CNameId(NavFromState).getId(),
        CNameId(NavBackToState).getId(), CNameId(NavBackFromState).getId()};
    return states;
}

SceneNode::SceneNode(const CCreationContext& context, BaseNode* parent, SceneManager* manager)
    : ControlNode(context, parent, manager) {}

// Releases the hold on the previous scene, so a stack stays alive only as long as a scene above it
// does.
SceneNode::~SceneNode() { setPreviousScene(nullptr); }

const CPropertyTable& SceneNode::getPropertyTable() const { return ControlNode::getPropertyTable(); }

OSKEL_DEFINE_NODE_CLASS(SceneNode, NodeTypeScene, ControlNode)

void SceneNode::copyFrom(const BaseNode* source, SceneManager* manager) { ControlNode::copyFrom(source, manager); }

// Fails on a link that would close a loop: if this scene is met within MaxStackWalk steps down
// from the new one, the link is refused. The new scene is grabbed before the old one is dropped,
// so a scene held only through the old link survives.
bool SceneNode::setPreviousScene(SceneNode* scene) {
    if (scene == m_previousScene) return true;
    u32 walked = 0;
    for (const SceneNode* s = scene; s && walked < SceneManager::MaxStackWalk; s = s->m_previousScene, ++walked)
        if (s == this) return false;
    if (scene) scene->grab();
    SceneNode* old = m_previousScene;
    m_previousScene = scene;
    if (old) old->drop();
    return true;
}

bool SceneNode::onStateFinished(CEvent* event) {
    if (ControlNode::onStateFinished(event)) return true;
    // The manager (this scene's parent) learns that a state has ended in the whole scene.
    routeToParent(DispatchSelfThenParents, event);
    return true;
}

bool SceneNode::switchTo(SceneNode* scene, bool keepPrevious, s32 leaveState, s32 enterState) {
    SceneManager* manager = getSceneManager();
    if (!scene || !manager) return false;
    return manager->switchFromCurrent(scene, leaveState, enterState, keepPrevious);
}

SceneNode* SceneNode::switchToFile(const stringc& path, bool keepPrevious, s32 leaveState, s32 enterState) {
    IContentManager* content = getContentManager();
    if (path.empty() || !content) return nullptr;
    CResource* loaded = content->getContentByPath(TypeCodeSceneNode, path, true);
    if (!loaded) return nullptr;
    SceneNode* scene = nullptr;
    if (loaded->getTypeCode() == TypeCodeSceneNode) scene = asSceneNode(static_cast<BaseNode*>(loaded));
    if (!scene) {
        loaded->drop();
        return nullptr;
    }
    const bool switched = switchTo(scene, keepPrevious, leaveState, enterState);
    // The manager's tree holds the scene once the switch has taken it.
    const bool alive = scene->getReferenceCount() > 1;
    // Drops the load's reference after the count has been read, since this may free a scene no
    // switch took.
    loaded->drop();
    return switched && alive ? scene : nullptr;
}

// Zero steps targets the previous scene; with a stack of C over B over A, goBack(1) from C reaches
// A.
bool SceneNode::goBack(u32 steps, s32 leaveState, s32 enterState) {
    SceneManager* manager = getSceneManager();
    SceneNode* target = m_previousScene;
    for (u32 i = 0; i < steps && target; ++i) target = target->m_previousScene;
    if (!manager || !target) return false;
    return manager->goBackTo(this, target, leaveState, enterState);
}

bool SceneNode::goBackToType(s32 typeId, s32 leaveState, s32 enterState) {
    SceneManager* manager = getSceneManager();
    if (!manager) return false;
    u32 walked = 0;
    // The nearest scene of the type wins.
    for (SceneNode* s = m_previousScene; s && walked < SceneManager::MaxStackWalk; s = s->m_previousScene, ++walked)
        if (s->getTypeId() == typeId) return manager->goBackTo(this, s, leaveState, enterState);
    return false;
}

SceneNode* SceneNode::showMessageBox(s32 templateName, const array<stringw>& buttonTexts, const stringw& title,
                                     const stringw& body) {
    SceneManager* manager = getSceneManager();
    if (!manager) return nullptr;
    return manager->showMessageBox(this, templateName, buttonTexts, title, body);
}

// Children, including those of a template instance, are held in a copy first, so stopping a state
// may change the child list or release this node.
void SceneNode::stopChildrenState(s32 state) {
    CRefPtr<BaseNode> self(this);
    std::vector<CRefPtr<BaseNode>> nodes(getChildren().begin(), getChildren().end());
    if (ControlNode* instance = getTemplateInstance())
        for (BaseNode* child : instance->getChildren()) nodes.emplace_back(child);
    for (const CRefPtr<BaseNode>& node : nodes) node->stopState(state, true);
}

}  // namespace oskel
