#pragma once

// What the fuzz targets of the game's files share: a quiet log, and the input as an XML reader
// over a file of the name the game would read it under (the range rule's warnings name it).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/CLogger.h"
#include "engine/io/CMemoryFile.h"
#include "engine/io/CXmlReader.h"

namespace brasquel::fuzz {

inline void quietLog() {
    static const bool quiet = [] {
        oskel::CLogger::instance().setOutputHook([](const char*, const char*, oskel::s32) {});
        return true;
    }();
    (void)quiet;
}

inline oskel::CRefPtr<oskel::CXmlReader> readerOf(const uint8_t* data, size_t size,
                                                  const char* name) {
    std::vector<oskel::u8> bytes(data, data + size);
    oskel::CRefPtr<oskel::CMemoryFile> file = oskel::makeRef<oskel::CMemoryFile>(
        bytes.data(), static_cast<oskel::s32>(bytes.size()), name, false);
    return oskel::makeRef<oskel::CXmlReader>(file.get());
}

inline oskel::CRefPtr<oskel::CXmlReader> readerOf(const std::vector<oskel::u8>& bytes,
                                                  const char* name) {
    return readerOf(bytes.data(), bytes.size(), name);
}

}  // namespace brasquel::fuzz
