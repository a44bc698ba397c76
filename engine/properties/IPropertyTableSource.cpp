#include "engine/properties/IPropertyTableSource.h"

#include <algorithm>

#include "engine/properties/CPropertySet.h"

namespace oskel {

void appendPropertyDescriptors(CPropertyTable& destination, const CPropertyTable& source) {
    if (&destination == &source) {
        const CPropertyTable copy(source);
        destination.insert(destination.end(), copy.begin(), copy.end());
        return;
    }
    destination.insert(destination.end(), source.begin(), source.end());
}

namespace {

// The positions of the rows that have a file name, in table order, but each row that names
// another (savedAfter or loadedAfter) right after that row; a row that names no row of the table
// keeps its own place.
std::vector<size_t> fileOrder(const CPropertyTable& table, stringc CPropertyDescriptor::*after) {
    const size_t count = table.size();
    std::vector<size_t> order;
    std::vector<bool> placed(count, false);
    auto inFiles = [&table](size_t i) { return !table[i].fileName.empty(); };
    auto named = [&table](const stringc& name) {
        return std::any_of(table.begin(), table.end(),
                           [&name](const CPropertyDescriptor& row) { return row.name == name; });
    };
    // Places a row, then every row that waits for it (and those waiting for them).
    auto place = [&](size_t first) {
        std::vector<size_t> pending{first};
        placed[first] = true;
        while (!pending.empty()) {
            const size_t i = pending.back();
            pending.pop_back();
            order.push_back(i);
            // The rows waiting for this one, last first, so that they come out in table order.
            for (size_t j = count; j-- > 0;)
                if (!placed[j] && inFiles(j) && table[j].*after == table[i].name) {
                    placed[j] = true;
                    pending.push_back(j);
                }
        }
    };
    for (size_t i = 0; i < count; ++i)
        if (inFiles(i) && !placed[i] && ((table[i].*after).empty() || !named(table[i].*after)))
            place(i);
    // Rows that wait for one another in a circle, or for a row without a file name.
    for (size_t i = 0; i < count; ++i)
        if (inFiles(i) && !placed[i]) place(i);
    return order;
}

}  // namespace

void savePropertyRows(const IPropertyTableSource& object, CPropertySet& set) {
    const CPropertyTable& table = object.getPropertyTable();
    for (size_t i : fileOrder(table, &CPropertyDescriptor::savedAfter)) {
        const CPropertyDescriptor& row = table[i];
        const PropertyGetter getter = row.fileGetter ? row.fileGetter : row.getter;
        if (!getter) continue;
        CRefPtr<IPropertyData> value = getter(&object);
        if (!value) continue;
        const bool written = row.saveTest ? row.saveTest(&object)
                                          : !(row.defaultValue && value->equals(row.defaultValue.get()));
        if (written) set.addProperty(row.fileName, value);
    }
}

void loadPropertyRows(IPropertyTableSource& object, const CPropertySet& set) {
    const CPropertyTable& table = object.getPropertyTable();
    for (size_t i : fileOrder(table, &CPropertyDescriptor::loadedAfter)) {
        const CPropertyDescriptor& row = table[i];
        const PropertySetter loader = row.loader ? row.loader : row.setter;
        if (loader && set.getPropertyIndex(row.fileName) >= 0) loader(&object, set.getProperty(row.fileName));
    }
}

void copyPropertyRows(IPropertyTableSource& object, const IPropertyTableSource& source, size_t first,
                      size_t end) {
    const CPropertyTable& table = object.getPropertyTable();
    end = std::min(end, table.size());
    // Consecutive rows of one class share the answer of its class test.
    PropertyClassTest tested = nullptr;
    bool ofClass = false;
    for (size_t i = first; i < end; ++i) {
        const CPropertyDescriptor& row = table[i];
        if (row.fileName.empty() || !row.copier || !row.ofClass) continue;
        if (row.ofClass != tested) {
            tested = row.ofClass;
            ofClass = row.ofClass(&source);
        }
        if (ofClass) row.copier(&object, &source);
    }
}

const CPropertyTable& IPropertyTableSource::getPropertyTable() const {
    static const CPropertyTable empty;
    return empty;
}

void IPropertyTableSource::setPropertyByIndex(s32 position, const CRefPtr<IPropertyData>& value) {
    const CPropertyTable& table = getPropertyTable();
    if (position < 0 || static_cast<size_t>(position) >= table.size()) return;
    const CPropertyDescriptor& row = table[static_cast<size_t>(position)];
    if (row.setter) row.setter(this, value);
}

void IPropertyTableSource::setPropertyByName(const stringc& name, const CRefPtr<IPropertyData>& value) {
    setPropertyByIndex(findPropertyIndex(name), value);
}

s32 IPropertyTableSource::findPropertyIndex(const stringc& name) const {
    const CPropertyTable& table = getPropertyTable();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].name == name) return static_cast<s32>(i);
    return -1;
}

CRefPtr<IPropertyData> IPropertyTableSource::getPropertyByIndex(s32 position) const {
    const CPropertyTable& table = getPropertyTable();
    if (position < 0 || static_cast<size_t>(position) >= table.size()) return CRefPtr<IPropertyData>();
    const CPropertyDescriptor& row = table[static_cast<size_t>(position)];
    return row.getter ? row.getter(this) : CRefPtr<IPropertyData>();
}

CRefPtr<IPropertyData> IPropertyTableSource::getPropertyByName(const stringc& name) const {
    return getPropertyByIndex(findPropertyIndex(name));
}

void IPropertyHolder::saveProperties(CPropertySet*) const {}

void IPropertyHolder::loadProperties(const CPropertySet*) {}

}  // namespace oskel
