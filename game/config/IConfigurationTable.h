#pragma once

#include <vector>

#include "engine/core/OskelTypes.h"

namespace oskel {
class CXmlReader;
}

namespace brasquel {

// How the last read of a table's file went: the file, whether the file is damaged as a whole (the
// read did not take the whole file, or the file did not open: none of its records can be trusted),
// and the records the read refused, each named on an error line of its own (the rest of the
// file is taken).
struct STableReadState {
    oskel::stringc File;
    bool Damaged = false;
    // The refused records in file order: each by its name, one without a name by its place among
    // the file's records ("#3").
    std::vector<oskel::stringc> Refused;

    // Notes a refused record: its name, or without one its place (from 1) among the file's
    // records.
    void refuse(const oskel::stringc& name, oskel::u32 place) {
        Refused.push_back(name.empty() ? oskel::stringc("#") + oskel::stringc(place) : name);
    }
};

// A configuration table read from an XML file, and read again from it on the reload key.
class IConfigurationTable {
public:
    virtual ~IConfigurationTable() = default;
    // Replaces the table's contents with the file's; false when the file ended before the
    // table's end (what was read stays).
    virtual bool read(oskel::CXmlReader* reader) = 0;
};

}  // namespace brasquel
