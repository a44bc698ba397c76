#pragma once

#include "engine/core/OskelTypes.h"

namespace oskel {
class CXmlReader;
}

namespace brasquel {

// How the last read of a table's file went: the file, and whether the table is damaged (the read
// did not take the whole file, a record was refused, or the file did not open).
struct STableReadState {
    oskel::stringc File;
    bool Damaged = false;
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
