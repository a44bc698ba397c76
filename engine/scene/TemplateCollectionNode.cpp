/*
 * Holds templates in a map from name id to node, and each entry keeps a reference of its own: it
 * is taken on entry and given back by clear. A template therefore stays alive apart from its place
 * as a child. findNamedTemplate adds a once-per-name warning to a plain lookup. applyTemplate
 * empties a target and refills it with clones of a template's children and states.
 */
#include "engine/scene/TemplateCollectionNode.h"

#include "engine/core/CLogger.h"
#include "engine/scene/animation/Animator.h"

namespace oskel {

TemplateCollectionNode::TemplateCollectionNode(const CCreationContext& context, BaseNode* parent,
                                               SceneManager* manager)
    : BaseNode(context, parent, manager) {
    setSharingFlags(ERF_SHARED);
}

TemplateCollectionNode::~TemplateCollectionNode() { clear(); }

OSKEL_DEFINE_NODE_CLASS(TemplateCollectionNode, NodeTypeTemplateCollection, BaseNode)

bool TemplateCollectionNode::enter(BaseNode* node) {
    // Null and a name already held are refused, so the first node entered under a name stays;
    // count is used so the check itself adds no map entry.
    if (!node || m_templates.count(node->getNameId())) return false;
    node->grab();
    m_templates[node->getNameId()] = node;
    return true;
}

void TemplateCollectionNode::onLoaded() {
    for (BaseNode* child : getChildren()) enter(child);
}

bool TemplateCollectionNode::addTemplate(BaseNode* node) { return enter(node); }

BaseNode* TemplateCollectionNode::findTemplate(s32 nameId) const {
    auto found = m_templates.find(nameId);
    return found == m_templates.end() ? nullptr : found->second;
}

BaseNode* TemplateCollectionNode::findNamedTemplate(s32 nameId, s32 kind) const {
    BaseNode* found = findTemplate(nameId);
    if (found && found->isKindOf(kind)) return found;
    // insert answers true only for a name not yet logged, so each missing or mismatched name warns
    // once per collection; the set is mutable so this const lookup can record it.
    if (m_namedMissing.insert(nameId).second) {
        stringc hint = getCreationContext().getName();
        if (!hint.empty()) hint += ": ";
        hint += CNameTable::instance().getName(nameId);
        CLogger::instance().logHint(found ? "Template of another kind in its collection"
                                          : "Template missing from its collection",
                                    hint.c_str(), LogWarning);
    }
    return nullptr;
}

void TemplateCollectionNode::clear() {
    std::map<s32, BaseNode*> templates;
    // The member map is already empty when the drops run, so nothing reached through a drop finds
    // the entries still held.
    templates.swap(m_templates);
    for (auto& entry : templates) entry.second->drop();
}

bool TemplateCollectionNode::applyTemplate(s32 nameId, BaseNode* target) const {
    if (!target) return false;
    CRefPtr<BaseNode> keep(target);
    {
        // The child list is copied into held references first, because stopping states may change
        // the list or release a child.
        std::vector<CRefPtr<BaseNode>> children(target->getChildren().begin(), target->getChildren().end());
        for (const CRefPtr<BaseNode>& child : children) child->stopAllStates(false);
    }
    target->stopAllStates(false);
    // Emptied before the name is checked, so -1 and an unknown name both leave the target bare.
    target->removeAllChildren();
    target->clearStates();
    if (nameId == -1) return true;
    BaseNode* source = findTemplate(nameId);
    if (!source) return false;
    CRefPtr<BaseNode> keepSource(source);

    for (BaseNode* child : std::vector<BaseNode*>(source->getChildren()))
        if (!child->isInternal()) child->clone(target, target->getSceneManager());
    for (const auto& entry : source->getStates()) {
        // Each animator is cloned. A cloned SetProps still shares its property set with the
        // template's until either asks for it through getProperties.
        CRefPtr<Animator> copy = CRefPtr<Animator>::fromRaw(entry.second->clone());
        target->addState(copy.get());
    }
    target->setDefaultState(source->getDefaultState());
    // A default state of -1 is stored but not played.
    if (source->getDefaultState() != -1) target->playState(source->getDefaultState(), nullptr, -1);
    return true;
}

}  // namespace oskel
