#pragma once

// The class pattern of the game's node classes: the class's name (spelt here, from the class
// itself, once) and type id, also as static members for the registration, the name getters, the
// kind-of test over the base's kinds and the clone. BRASQUEL_NODE_CLASS() declares them inside the
// class; BRASQUEL_DEFINE_NODE_CLASS(Class, TypeId, Base) defines them in its source, where the
// engine's BaseNode (for cloneAs) and oskel's string and integer types are known.
// BRASQUEL_DEFINE_NODE_CLASS_NAME(Class, TypeId) defines all but the kind-of test, for a class that
// writes its own.
#define BRASQUEL_NODE_CLASS()                                                                     \
    static const wchar_t* staticClassName();                                                      \
    static oskel::s32 staticTypeId();                                                             \
    oskel::BaseNode* clone(oskel::BaseNode* parent, oskel::SceneManager* manager) const override; \
    const oskel::stringw& getClassName() const override;                                          \
    const oskel::stringw& getThisClassName() const override;                                      \
    oskel::s32 getTypeId() const override;                                                        \
    bool isKindOf(oskel::s32 typeId) const override;

#define BRASQUEL_DEFINE_NODE_CLASS_NAME(Class, TypeId)                                           \
    const wchar_t* Class::staticClassName() { return L## #Class; }                               \
    oskel::s32 Class::staticTypeId() { return TypeId; }                                          \
    oskel::BaseNode* Class::clone(oskel::BaseNode* parent, oskel::SceneManager* manager) const { \
        return cloneAs<Class>(this, parent, manager);                                            \
    }                                                                                            \
    const oskel::stringw& Class::getClassName() const {                                          \
        static const oskel::stringw name(staticClassName());                                     \
        return name;                                                                             \
    }                                                                                            \
    const oskel::stringw& Class::getThisClassName() const { return getClassName(); }             \
    oskel::s32 Class::getTypeId() const { return TypeId; }

#define BRASQUEL_DEFINE_NODE_CLASS(Class, TypeId, Base)    \
    BRASQUEL_DEFINE_NODE_CLASS_NAME(Class, TypeId)         \
    bool Class::isKindOf(oskel::s32 typeId) const {        \
        return typeId == TypeId || Base::isKindOf(typeId); \
    }
