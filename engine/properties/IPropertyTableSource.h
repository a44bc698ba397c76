#pragma once

#include <vector>

#include "engine/core/CRefPtr.h"
#include "engine/core/OskelTypes.h"
#include "engine/properties/IPropertyData.h"

namespace oskel {

class CPropertySet;
class IPropertyTableSource;

// Writes a value into the object. By convention a setter unboxes only a value of its own type
// and gives the member zero of its type for a missing or differently typed value.
using PropertySetter = void (*)(IPropertyTableSource* object, const CRefPtr<IPropertyData>& value);
// Boxes the object's current member into a new value owned by the caller.
using PropertyGetter = CRefPtr<IPropertyData> (*)(const IPropertyTableSource* object);
// The name of a value type as property sets write it ("int", "atlasTexture", ...).
using PropertyTypeName = const stringw& (*)();
// Whether the object's value is written to a file.
using PropertySaveTest = bool (*)(const IPropertyTableSource* object);
// Whether the object is of the class that declares a row.
using PropertyClassTest = bool (*)(const IPropertyTableSource* object);
// Copies the row's value from the source, of the row's class, into the object.
using PropertyCopier = void (*)(IPropertyTableSource* object, const IPropertyTableSource* source);

// One row of a class property table: the property as animations, property lists and spawners set
// it at run time, and, for a row with a file name, as scene files hold it and copies take it
// (savePropertyRows, loadPropertyRows, copyPropertyRows below).
struct CPropertyDescriptor {
    CPropertyDescriptor() = default;
    // A run-time row.
    CPropertyDescriptor(const stringc& rowName, PropertySetter rowSetter, PropertyGetter rowGetter)
        : name(rowName), setter(rowSetter), getter(rowGetter) {}

    stringc name;
    PropertySetter setter = nullptr;
    PropertyGetter getter = nullptr;
    // The value type; none when the row does not say.
    PropertyTypeName typeName = nullptr;

    // The name in files; empty: the row is not saved, loaded or copied by the walks.
    stringc fileName;
    // Saving: the value (boxed by the file getter, else by the getter) is written unless it
    // equals the default value (by the value type's equality); a save test decides instead when
    // there is one; with neither the value is always written.
    PropertyGetter fileGetter = nullptr;
    CRefPtr<IPropertyData> defaultValue;
    PropertySaveTest saveTest = nullptr;
    // Written right after the row of that name instead of at the row's own place.
    stringc savedAfter;
    // Loading: a value the set holds goes through the loader (the setter when there is none),
    // right after the row named here when one is.
    PropertySetter loader = nullptr;
    stringc loadedAfter;
    // Copying: from a source of the row's class only; no copier: the class copies it itself.
    PropertyClassTest ofClass = nullptr;
    PropertyCopier copier = nullptr;
};

// A class's properties in a fixed order: the parent class's rows first, then its own.
using CPropertyTable = std::vector<CPropertyDescriptor>;

// Appends copies of all source rows to the destination, in order.
void appendPropertyDescriptors(CPropertyTable& destination, const CPropertyTable& source);

// The file form of an object, walked over its table's rows that have a file name. Saving adds the
// values not at their defaults to the set, in table order but for rows written after another;
// loading applies every value the set holds (an entry without a value applies as none), in table
// order but for rows loaded after another; copying takes the rows from first to end (the end of
// the table at most) from the source, each when the source is of the row's class.
void savePropertyRows(const IPropertyTableSource& object, CPropertySet& set);
void loadPropertyRows(IPropertyTableSource& object, const CPropertySet& set);
void copyPropertyRows(IPropertyTableSource& object, const IPropertyTableSource& source, size_t first,
                      size_t end);

// A class that exposes its properties through a static table, so that they can be set at run
// time by name or by position (animations, property lists, spawners).
//
// A class builds its table on the first call of its getPropertyTable, once for the run:
//
//     const CPropertyTable& MyNode::getPropertyTable() const {
//         static const CPropertyTable table = [this] {
//             CPropertyTable t;
//             appendPropertyDescriptors(t, ParentNode::getPropertyTable());  // not virtual
//             t.push_back({"Speed", &setSpeed, &getSpeed});
//             return t;
//         }();
//         return table;
//     }
//
// Tables never change after they are built, so positions stay valid for the whole run.
class IPropertyTableSource {
public:
    virtual ~IPropertyTableSource() = default;

    // The class's table; the root's is empty.
    virtual const CPropertyTable& getPropertyTable() const;

    // Calls the setter at the position; nothing when the position is outside the table.
    void setPropertyByIndex(s32 position, const CRefPtr<IPropertyData>& value);
    // Calls the setter of the first row with exactly that name; nothing when no row has it.
    void setPropertyByName(const stringc& name, const CRefPtr<IPropertyData>& value);
    // The position of the first row with exactly that name, or -1. Callers that set the same
    // names repeatedly resolve them once and then set by position.
    s32 findPropertyIndex(const stringc& name) const;
    // The current value of the property at the position (boxed by its getter), null outside the
    // table or without a getter.
    CRefPtr<IPropertyData> getPropertyByIndex(s32 position) const;
    CRefPtr<IPropertyData> getPropertyByName(const stringc& name) const;
};

// Moves a whole object to and from a property set (scene files). The defaults do nothing.
class IPropertyHolder {
public:
    virtual ~IPropertyHolder() = default;

    // Adds the object's properties to the set.
    virtual void saveProperties(CPropertySet* set) const;
    // Applies the properties found in the set to the object.
    virtual void loadProperties(const CPropertySet* set);
};

}  // namespace oskel
