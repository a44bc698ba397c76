/*
 * Keeps two name-to-creator maps, one for node classes and one for plain objects, each with an
 * array that records names in the order they were first registered. The constructor fills them
 * with this layer's node classes and the animation object types. createNode and createObject look
 * a name up and call its creator, giving null for a name nobody registered. registerNodeClasses
 * feeds table rows into the same registration path.
 */
#include "engine/scene/CNodeFactory.h"

#include <initializer_list>

#include "engine/scene/SceneNode.h"
#include "engine/scene/TemplateCollectionNode.h"

#include "engine/scene/BaseNode.h"
#include "engine/scene/animation/KeyFrame.h"
#include "engine/scene/animation/SetProps.h"

namespace oskel {

namespace {

// The creator of an object type that is built with no arguments; its address is the ObjectCreator
// stored under the type's name.
template <class T>
IReferenceCounted* createObjectOf() {
    return new T();
}

}  // namespace

CNodeFactory::CNodeFactory() {
    // The classes of this layer, so that a factory reads trees of plain nodes, controls and
    // scenes before the node library adds its own (its table lists these too, in its order).
    for (const SNodeClass& row : {nodeClassOf<BaseNode>(), nodeClassOf<TemplateCollectionNode>(),
                                  nodeClassOf<ControlNode>(), nodeClassOf<SceneNode>()})
        registerNodeClass(row.name, row.creator);
    // The animation types that animator XML names; createObject builds them through createObjectOf
    // with no context.
    registerObjectClass(animation::KeyFrame::staticTypeName(), &createObjectOf<animation::KeyFrame>);
    registerObjectClass(animation::SetProps::staticTypeName(), &createObjectOf<animation::SetProps>);
    registerObjectClass(animation::SetStates::staticTypeName(), &createObjectOf<animation::SetStates>);
}

CNodeFactory::~CNodeFactory() {
    m_nodeCreators.clear();
    m_objectCreators.clear();
}

void CNodeFactory::registerNodeClass(const stringw& className, NodeCreator creator) {
    // A null creator or an empty name is ignored without a log line.
    if (!creator || className.empty()) return;
    // emplace leaves an existing entry alone and reports false, so a second registration of a name
    // keeps the first creator and does not list the name twice in the order array.
    if (m_nodeCreators.emplace(className, creator).second) m_nodeOrder.push_back(className);
}

void CNodeFactory::registerObjectClass(const stringw& typeName, ObjectCreator creator) {
    if (!creator || typeName.empty()) return;
    if (m_objectCreators.emplace(typeName, creator).second) m_objectOrder.push_back(typeName);
}

BaseNode* CNodeFactory::createNode(const stringw& className, const CCreationContext& context) const {
    auto found = m_nodeCreators.find(className);
    // For a createNodeOf creator the result can also be null, when the nothrow allocation fails.
    return found == m_nodeCreators.end() ? nullptr : found->second(context);
}

IReferenceCounted* CNodeFactory::createObject(const stringw& typeName, const CCreationContext&) const {
    auto found = m_objectCreators.find(typeName);
    return found == m_objectCreators.end() ? nullptr : found->second();
}

u32 registerNodeClasses(CNodeFactory& factory, const SNodeClass* rows, u32 count) {
    u32 registered = 0;
    // A null rows pointer registers nothing. Every row with a creator is counted, also one whose
    // name was registered before and so kept its old creator: three rows, one without a creator,
    // give 2.
    for (u32 i = 0; rows && i < count; ++i) {
        if (!rows[i].creator) continue;
        factory.registerNodeClass(stringw(rows[i].name), rows[i].creator);
        ++registered;
    }
    return registered;
}

}  // namespace oskel
