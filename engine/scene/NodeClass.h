#pragma once

// The class pattern of a node class: its class name (spelt once, from the class itself), its node
// type id and the kinds its nodes answer to (its own id, then its base's kinds) as static members
// for the registration tables, the name getters, the kind-of test over the base's kinds and the
// clone.
//
//     class MyNode : public BaseNode {
//     public:
//         OSKEL_NODE_CLASS()
//         ...
//     };
//
//     OSKEL_DEFINE_NODE_CLASS(MyNode, NodeTypeMy, BaseNode)   // in its source file
//
// OSKEL_NODE_IDENTITY() and OSKEL_DEFINE_NODE_IDENTITY(Class, TypeId, Base) declare and define all
// but the clone, for a class that clones in a way of its own (or not at all: a base that only
// its derived classes complete). The definitions need BaseNode (for cloneAs).

#include "engine/core/OskelTypes.h"

namespace oskel {

// The type ids the nodes of a class are kinds of: the class's own first, then its base's, down to
// BaseNode's.
struct SNodeKinds {
    static constexpr u32 Max = 8;
    s32 ids[Max] = {};
    u32 count = 0;

    // These kinds below a class's own id (the deepest are dropped when they do not fit).
    SNodeKinds below(s32 typeId) const {
        SNodeKinds kinds;
        kinds.ids[kinds.count++] = typeId;
        for (u32 i = 0; i < count && kinds.count < Max; ++i) kinds.ids[kinds.count++] = ids[i];
        return kinds;
    }
    bool contains(s32 typeId) const {
        for (u32 i = 0; i < count; ++i)
            if (ids[i] == typeId) return true;
        return false;
    }
};

}  // namespace oskel

#define OSKEL_NODE_IDENTITY()                                    \
    static const wchar_t* staticClassName();                     \
    static oskel::s32 staticTypeId();                            \
    static oskel::SNodeKinds staticKinds();                      \
    const oskel::stringw& getClassName() const override;         \
    const oskel::stringw& getThisClassName() const override;     \
    oskel::s32 getTypeId() const override;                       \
    bool isKindOf(oskel::s32 typeId) const override;

#define OSKEL_NODE_CLASS() \
    OSKEL_NODE_IDENTITY()  \
    oskel::BaseNode* clone(oskel::BaseNode* parent, oskel::SceneManager* manager) const override;

#define OSKEL_DEFINE_NODE_IDENTITY(Class, TypeId, Base)                                            \
    const wchar_t* Class::staticClassName() { return L## #Class; }                                 \
    oskel::s32 Class::staticTypeId() { return TypeId; }                                            \
    oskel::SNodeKinds Class::staticKinds() { return Base::staticKinds().below(TypeId); }           \
    const oskel::stringw& Class::getClassName() const {                                            \
        static const oskel::stringw name(staticClassName());                                       \
        return name;                                                                               \
    }                                                                                              \
    const oskel::stringw& Class::getThisClassName() const { return Class::getClassName(); }        \
    oskel::s32 Class::getTypeId() const { return TypeId; }                                         \
    bool Class::isKindOf(oskel::s32 typeId) const { return typeId == TypeId || Base::isKindOf(typeId); }

#define OSKEL_DEFINE_NODE_CLASS(Class, TypeId, Base)                                             \
    OSKEL_DEFINE_NODE_IDENTITY(Class, TypeId, Base)                                              \
    oskel::BaseNode* Class::clone(oskel::BaseNode* parent, oskel::SceneManager* manager) const { \
        return cloneAs<Class>(this, parent, manager);                                            \
    }
