#pragma once

// Class property tables declared one row per property: a row binds a name to a member or to a
// getter and setter, and the boxing of the value type decides the value class. A class builds its
// table in its getPropertyTable:
//
//     const CPropertyTable& MyNode::getPropertyTable() const {
//         static const CPropertyTable table = [this] {
//             CPropertyTable t = ParentNode::getPropertyTable();
//             TPropertyTableBuilder<MyNode>(t)
//                 .field<&MyNode::m_speed>("Speed").saved(DefaultSpeed)
//                 .field<&MyNode::m_size, &MyNode::setSize>("Size").saved()
//                 .field<&MyNode::m_target, CNameIdBox>("TargetName");
//             return t;
//         }();
//         return table;
//     }
//
// Setters follow the tables' convention: a value of another type, or none, sets zero of the type.
//
// A row marked saved is the property's whole file form: the node's saveProperties writes it when
// it differs from the default (saved(), the zero of its type; saved(value); savedAlways();
// savedIf<test>()), its loadProperties applies it through the row's setter, and its copyFrom
// copies it from a source of the class (a member is copied as it is, a value behind accessors
// through the setter). So a property is its member and one row. The facets after saved... say
// where a property's file form differs from that (the names in files, the order, how a file or a
// copy sets it); a class that copies a row itself marks it copiedByHand().
//
// A class that writes the file form of its own properties by hand (saveProperties and
// loadProperties of its own, after its parent's) marks none of its rows saved; the classes
// derived from it do the same, since the walk of the saved rows runs in BaseNode, before the
// hand-written parts.

#include <cstddef>
#include <type_traits>
#include <utility>

#include "engine/core/CNameTable.h"
#include "engine/properties/CPropertyData.h"
#include "engine/properties/IPropertyTableSource.h"

namespace oskel {

// The value class of each C++ type the tables bind (declarations only, for the type).
CPropertyDataInt* propertyValueClassOf(s32*);
CPropertyDataBool* propertyValueClassOf(bool*);
CPropertyDataFloat* propertyValueClassOf(f32*);
CPropertyDataColor* propertyValueClassOf(irr::video::SColor*);
CPropertyDataColorf* propertyValueClassOf(irr::video::SColorf*);
CPropertyDataVector2d* propertyValueClassOf(vector2df*);
CPropertyDataVector3d* propertyValueClassOf(vector3df*);
CPropertyDataRect* propertyValueClassOf(rectf*);
CPropertyDataString* propertyValueClassOf(stringc*);
CPropertyDataStringW* propertyValueClassOf(stringw*);

template <class T>
using TPropertyValueClass = std::remove_pointer_t<decltype(propertyValueClassOf(static_cast<T*>(nullptr)))>;

// A value boxed in its own value class.
template <class T>
struct TValueBox {
    using Value = TPropertyValueClass<T>;
    static T unbox(const IPropertyData* value) {
        const Value* typed = dynamic_cast<const Value*>(value);
        return typed && typed->getTypeId() == Value::TypeId ? T(typed->getValue()) : zeroPropertyValue<T>();
    }
    static CRefPtr<IPropertyData> box(const T& value) { return makeRef<Value>(value); }
    static const stringw& typeName() { return Value::staticTypeName(); }
};

// A name id (s32) boxed as its name's text; an empty text is no name (-1).
struct CNameIdBox {
    static s32 unbox(const IPropertyData* value) {
        const stringc text = getPropertyString(value);
        return text.empty() ? -1 : CNameId(text).getId();
    }
    static CRefPtr<IPropertyData> box(s32 nameId) { return makePropertyDataFromNameId(CNameId::fromId(nameId)); }
    static const stringw& typeName() { return CPropertyDataString::staticTypeName(); }
};

// A 32-bit ARGB colour (u32) boxed as a colour value.
struct CColorBox {
    static u32 unbox(const IPropertyData* value) { return TValueBox<irr::video::SColor>::unbox(value).color; }
    static CRefPtr<IPropertyData> box(u32 argb) { return makePropertyDataColor(argb); }
    static const stringw& typeName() { return CPropertyDataColor::staticTypeName(); }
};

// The narrow text of a value of any type (empty for none), boxed as a "string" value.
struct CNarrowTextBox {
    static stringc unbox(const IPropertyData* value) { return getPropertyString(value); }
    static CRefPtr<IPropertyData> box(const stringc& text) { return makeStringProperty(text); }
    static const stringw& typeName() { return CPropertyDataString::staticTypeName(); }
};

// A property set held by a counted reference (none for none), boxed as a "properties" value that
// shares it.
struct CPropertySetBox {
    static CPropertySet* unbox(const IPropertyData* value) {
        const auto* typed = dynamic_cast<const CPropertyDataProperties*>(value);
        return typed && typed->getTypeId() == PropertyTypeProperties ? typed->getProperties() : nullptr;
    }
    static CRefPtr<IPropertyData> box(CPropertySet* set) { return makeRef<CPropertyDataProperties>(set); }
    static const stringw& typeName() { return CPropertyDataProperties::staticTypeName(); }
};

namespace detail {

template <class M>
struct TMemberValue;
template <class C, class T>
struct TMemberValue<T C::*> {
    using Type = T;
};

template <class G>
struct TGetterValue;
template <class C, class T>
struct TGetterValue<T (C::*)() const> {
    using Type = std::decay_t<T>;
};

template <class Class>
Class* self(IPropertyTableSource* object) {
    return static_cast<Class*>(object);
}
template <class Class>
const Class* self(const IPropertyTableSource* object) {
    return static_cast<const Class*>(object);
}

// A member takes an unboxed value (a counted pointer holds the plain pointer it is given) and
// gives its value for boxing (a counted pointer as its plain pointer).
template <class T, class U>
void store(T& member, U&& value) {
    member = std::forward<U>(value);
}
template <class T>
void store(CRefPtr<T>& member, T* value) {
    member.assign(value);
}
template <class T>
const T& plain(const T& value) {
    return value;
}
template <class T>
T* plain(const CRefPtr<T>& value) {
    return value.get();
}

// How a row reaches the value: a member (set directly or through a setter), a getter and a
// setter, or a getter and a setter of one index. Each gives the value, sets it, and copies it
// from another object of the class as copies do by default (a member as it is, else through
// the setter).
template <class Class, auto Member, auto Setter, class RowBox>
struct TFieldAccess {
    using Box = RowBox;
    using Value = typename TMemberValue<decltype(Member)>::Type;
    static constexpr bool HasMember = true;
    static decltype(auto) get(const Class* object) { return plain(object->*Member); }
    template <class V>
    static void set(Class* object, V&& value) {
        if constexpr (std::is_same_v<decltype(Setter), std::nullptr_t>)
            store(object->*Member, std::forward<V>(value));
        else
            (object->*Setter)(std::forward<V>(value));
    }
    template <class V>
    static void storeMember(Class* object, V&& value) {
        store(object->*Member, std::forward<V>(value));
    }
    static void copy(Class* object, const Class* source) { object->*Member = source->*Member; }
};

template <class Class, auto Getter, auto Setter, class RowBox>
struct TAccessorAccess {
    using Box = RowBox;
    static constexpr bool HasMember = false;
    static decltype(auto) get(const Class* object) { return (object->*Getter)(); }
    template <class V>
    static void set(Class* object, V&& value) {
        (object->*Setter)(std::forward<V>(value));
    }
    static void copy(Class* object, const Class* source) { set(object, get(source)); }
};

template <class Class, auto Getter, auto Setter, auto Index, class RowBox>
struct TIndexedAccess {
    using Box = RowBox;
    static constexpr bool HasMember = false;
    static decltype(auto) get(const Class* object) { return (object->*Getter)(Index); }
    template <class V>
    static void set(Class* object, V&& value) {
        (object->*Setter)(Index, std::forward<V>(value));
    }
    static void copy(Class* object, const Class* source) { set(object, get(source)); }
};

template <class Class, class Access, class UnBox = typename Access::Box>
void setRow(IPropertyTableSource* object, const CRefPtr<IPropertyData>& value) {
    Access::set(self<Class>(object), UnBox::unbox(value.get()));
}
template <class Class, class Access>
CRefPtr<IPropertyData> getRow(const IPropertyTableSource* object) {
    return Access::Box::box(Access::get(self<Class>(object)));
}
template <class Class, class Access>
void storeRow(IPropertyTableSource* object, const CRefPtr<IPropertyData>& value) {
    Access::storeMember(self<Class>(object), Access::Box::unbox(value.get()));
}
template <class Class, class Access>
void copyRow(IPropertyTableSource* object, const IPropertyTableSource* source) {
    Access::copy(self<Class>(object), self<Class>(source));
}
template <class Class, class Access>
void copyRowBySetter(IPropertyTableSource* object, const IPropertyTableSource* source) {
    Access::set(self<Class>(object), Access::get(self<Class>(source)));
}
template <class Class>
bool isOfClass(const IPropertyTableSource* object) {
    return dynamic_cast<const Class*>(object) != nullptr;
}

// Facets' functions: a test of the class (bool () const) or of the row's value.
template <class Class, class Access, auto Test>
bool testRow(const IPropertyTableSource* object) {
    const Class* typed = self<Class>(object);
    if constexpr (std::is_member_function_pointer_v<decltype(Test)>)
        return (typed->*Test)();
    else
        return Test(Access::get(typed));
}
template <class Class, class Access, auto Loader>
void loadRowBy(IPropertyTableSource* object, const CRefPtr<IPropertyData>& value) {
    (self<Class>(object)->*Loader)(Access::Box::unbox(value.get()));
}
template <class Class, auto Copier>
void copyRowBy(IPropertyTableSource* object, const IPropertyTableSource* source) {
    (self<Class>(object)->*Copier)(*self<Class>(source));
}
template <class Class, class RowBox, auto Member>
CRefPtr<IPropertyData> getStored(const IPropertyTableSource* object) {
    return RowBox::box(plain(self<Class>(object)->*Member));
}
template <class Class, auto Member>
void copyStored(IPropertyTableSource* object, const IPropertyTableSource* source) {
    self<Class>(object)->*Member = self<Class>(source)->*Member;
}

}  // namespace detail

template <auto Member>
using TBoxOfMember = TValueBox<typename detail::TMemberValue<decltype(Member)>::Type>;
template <auto Getter>
using TBoxOfGetter = TValueBox<typename detail::TGetterValue<decltype(Getter)>::Type>;

template <class Class, class Access>
class TPropertyRow;

// Appends rows to a class's table. Members named here may be private: the table is built inside
// the class.
template <class Class>
class TPropertyTableBuilder {
public:
    explicit TPropertyTableBuilder(CPropertyTable& table) : m_table(table) {}

    // The member, read and written directly.
    template <auto Member, class Box = TBoxOfMember<Member>>
    TPropertyRow<Class, detail::TFieldAccess<Class, Member, nullptr, Box>> field(const char* name) {
        return row<detail::TFieldAccess<Class, Member, nullptr, Box>>(name);
    }
    // The member, read directly and written through the setter.
    template <auto Member, auto Setter, class Box = TBoxOfMember<Member>>
    TPropertyRow<Class, detail::TFieldAccess<Class, Member, Setter, Box>> field(const char* name) {
        return row<detail::TFieldAccess<Class, Member, Setter, Box>>(name);
    }
    // Read through the getter, written through the setter.
    template <auto Getter, auto Setter, class Box = TBoxOfGetter<Getter>>
    TPropertyRow<Class, detail::TAccessorAccess<Class, Getter, Setter, Box>> accessors(const char* name) {
        return row<detail::TAccessorAccess<Class, Getter, Setter, Box>>(name);
    }
    // Read through getter (index) and written through setter (index, value), for one index.
    template <auto Getter, auto Setter, auto Index, class Box>
    TPropertyRow<Class, detail::TIndexedAccess<Class, Getter, Setter, Index, Box>> indexed(const char* name) {
        return row<detail::TIndexedAccess<Class, Getter, Setter, Index, Box>>(name);
    }
    // A row with functions of its own (a run-time row only).
    TPropertyTableBuilder& add(const char* name, PropertySetter setter, PropertyGetter getter) {
        m_table.push_back(CPropertyDescriptor(name, setter, getter));
        return *this;
    }

protected:
    template <class Access>
    TPropertyRow<Class, Access> row(const char* name) {
        CPropertyDescriptor descriptor(name, &detail::setRow<Class, Access>, &detail::getRow<Class, Access>);
        descriptor.typeName = &Access::Box::typeName;
        descriptor.ofClass = &detail::isOfClass<Class>;
        descriptor.copier = &detail::copyRow<Class, Access>;
        m_table.push_back(descriptor);
        return TPropertyRow<Class, Access>(m_table);
    }

    CPropertyDescriptor& last() { return m_table.back(); }

    CPropertyTable& m_table;
};

// The row just appended, with the facets of its file form and its copies; the rows after it
// follow on it as on the builder.
template <class Class, class Access>
class TPropertyRow : public TPropertyTableBuilder<Class> {
    using Box = typename Access::Box;
    using Value = std::decay_t<decltype(Access::get(std::declval<const Class*>()))>;

public:
    explicit TPropertyRow(CPropertyTable& table) : TPropertyTableBuilder<Class>(table) {}

    // In files, written when it differs from the zero of its type.
    TPropertyRow& saved() { return saved(Value{}); }
    // In files, written when it differs from the value.
    TPropertyRow& saved(const Value& defaultValue) {
        inFiles().defaultValue = Box::box(defaultValue);
        this->last().saveTest = nullptr;
        return *this;
    }
    // In files, always written.
    TPropertyRow& savedAlways() {
        inFiles().defaultValue = nullptr;
        this->last().saveTest = nullptr;
        return *this;
    }
    // In files, written when the test answers true: a test of the row's value, or a const
    // member function of the class.
    template <auto Test>
    TPropertyRow& savedIf() {
        inFiles().defaultValue = nullptr;
        this->last().saveTest = &detail::testRow<Class, Access, Test>;
        return *this;
    }
    // Its name in files, when it is not the row's.
    TPropertyRow& savedAs(const char* fileName) {
        inFiles().fileName = fileName;
        return *this;
    }
    // Written right after the row of that name.
    TPropertyRow& savedAfter(const char* rowName) {
        inFiles().savedAfter = rowName;
        return *this;
    }
    // Files and copies take the member that the row's setter keeps (the getter answers something
    // else at run time); loading still goes through the setter.
    template <auto Member>
    TPropertyRow& storedIn() {
        inFiles().fileGetter = &detail::getStored<Class, Box, Member>;
        this->last().copier = &detail::copyStored<Class, Member>;
        return *this;
    }
    // Loaded right after the row of that name.
    TPropertyRow& loadedAfter(const char* rowName) {
        inFiles().loadedAfter = rowName;
        return *this;
    }
    // Loaded through the member function (taking the unboxed value) instead of the setter.
    template <auto Loader>
    TPropertyRow& loadedBy() {
        inFiles().loader = &detail::loadRowBy<Class, Access, Loader>;
        return *this;
    }
    // Loaded through the setter, unboxed by another box (a file may give the value as another
    // type than the row's).
    template <class FileBox>
    TPropertyRow& loadedWith() {
        inFiles().loader = &detail::setRow<Class, Access, FileBox>;
        return *this;
    }
    // Loaded into the member as it is, without the setter's checks (the file's values stand
    // together: a class sets what follows from them when it has loaded).
    TPropertyRow& loadedIntoMember() {
        static_assert(Access::HasMember, "only a member row is loaded into its member");
        inFiles().loader = &detail::storeRow<Class, Access>;
        return *this;
    }
    // Copied through the member function, given the source (void (const Class&)).
    template <auto Copier>
    TPropertyRow& copiedBy() {
        inFiles().copier = &detail::copyRowBy<Class, Copier>;
        return *this;
    }
    // Copied through the setter (a member row is otherwise copied as it is).
    TPropertyRow& copiedBySetter() {
        inFiles().copier = &detail::copyRowBySetter<Class, Access>;
        return *this;
    }
    // Copied by the class's own copyFrom.
    TPropertyRow& copiedByHand() {
        inFiles().copier = nullptr;
        return *this;
    }

private:
    CPropertyDescriptor& inFiles() {
        CPropertyDescriptor& descriptor = this->last();
        if (descriptor.fileName.empty()) descriptor.fileName = descriptor.name;
        return descriptor;
    }
};

}  // namespace oskel
