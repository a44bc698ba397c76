#pragma once

#include <map>
#include <new>

#include "engine/content/CResource.h"
#include "engine/core/Singleton.h"
#include "engine/scene/NodeClass.h"

namespace oskel {

class BaseNode;

// Makes node classes by class name (scene files) and plain objects, the animation types, by
// type name (animator XML). Names match exactly, case-sensitively. The scene layer's own node
// classes and the animation types are registered when the factory is made, the node library's
// with them by registerEngineNodes (engine/nodes); a name registered twice keeps its first
// creator.
class CNodeFactory : public CEventReceiver, public TSingleton<CNodeFactory> {
public:
    using NodeCreator = BaseNode* (*)(const CCreationContext& context);
    using ObjectCreator = IReferenceCounted* (*)();

    CNodeFactory();
    ~CNodeFactory() override;

    void registerNodeClass(const stringw& className, NodeCreator creator);
    void registerObjectClass(const stringw& typeName, ObjectCreator creator);
    // A new node (one reference, no parent, no scene manager) or none.
    [[nodiscard]] BaseNode* createNode(const stringw& className, const CCreationContext& context) const;
    // A new object (one reference) or none; the context is not passed on.
    [[nodiscard]] IReferenceCounted* createObject(const stringw& typeName, const CCreationContext& context) const;

    bool isNodeClassRegistered(const stringw& className) const { return m_nodeCreators.count(className) != 0; }
    // The node class names in registration order.
    const array<stringw>& getNodeClassOrder() const { return m_nodeOrder; }
    const array<stringw>& getObjectClassOrder() const { return m_objectOrder; }

private:
    std::map<stringw, NodeCreator> m_nodeCreators;
    std::map<stringw, ObjectCreator> m_objectCreators;
    array<stringw> m_nodeOrder;
    array<stringw> m_objectOrder;
};

// One node class as a registration table lists it: its class name (the name scene files use), its
// node type id, the ids its kind test answers true for (its own first, its bases' after it, ended
// by -1) and its creator. A row without a creator is skipped by the registration.
struct SNodeClass {
    static constexpr u32 MaxKinds = 7;
    const wchar_t* name;
    s32 typeId;
    s32 kindOf[MaxKinds];
    CNodeFactory::NodeCreator creator;
};

// A new node of the class, made with the context, no parent and no scene manager; none when the
// allocation fails.
template <class T>
BaseNode* createNodeOf(const CCreationContext& context) {
    return new (std::nothrow) T(context, nullptr, nullptr);
}

// The row of a class that follows the node class pattern (engine/scene/NodeClass.h): its name,
// type id and kinds as the class itself gives them.
template <class T>
SNodeClass nodeClassOf() {
    SNodeClass row{T::staticClassName(), T::staticTypeId(), {}, &createNodeOf<T>};
    const SNodeKinds kinds = T::staticKinds();
    u32 count = 0;
    for (; count < kinds.count && count + 1 < SNodeClass::MaxKinds; ++count) row.kindOf[count] = kinds.ids[count];
    for (; count < SNodeClass::MaxKinds; ++count) row.kindOf[count] = -1;
    return row;
}

// Registers the rows that have a creator, in order (a name registered before keeps its first
// creator); the number of rows registered.
u32 registerNodeClasses(CNodeFactory& factory, const SNodeClass* rows, u32 count);

}  // namespace oskel
