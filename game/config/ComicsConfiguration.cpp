/*
 * Reads the comics configuration from XML into a map from level number to entry, where each entry
 * names a scene path. find looks an entry up by level. load starts by clearing the map. It returns
 * true only when it reaches the closing ComicsConfiguration tag; if the reader runs out first, it
 * returns false and keeps the entries read so far.
 */
#include "game/config/ComicsConfiguration.h"

#include "game/config/ConfigurationXml.h"
#include "game/config/FileValues.h"

namespace brasquel {

using namespace oskel;
using config::isElement;
using config::isElementEnd;

void ComicsEntry::read(CXmlReader* reader) {
    // A self-closing Comics element has no children, so reading on would consume the elements that
    // follow it; the entry keeps its defaults.
    if (!reader || reader->isEmptyElement()) return;
    while (reader->read()) {
        if (isElementEnd(reader, L"Comics")) return;
        // A Level outside LevelNumberBounds, or one that is not a number, becomes 0 with a logged
        // warning. A Level that is missing or empty becomes 0 with no warning.
        if (isElement(reader, L"Level"))
            Level = config::FileValues(reader).intAttribute(reader, L"Value",
                                                            config::LevelNumberBounds, 0);
        else if (isElement(reader, L"ScenePath"))
            ScenePath = reader->getAttributeValue(L"Value");
    }
}

bool ComicsConfiguration::load(CXmlReader* reader) {
    m_entries.clear();
    if (!reader) return false;
    while (reader->read()) {
        if (isElementEnd(reader, L"ComicsConfiguration")) return true;
        if (!isElement(reader, L"Comics")) continue;
        CRefPtr<ComicsEntry> entry = makeRef<ComicsEntry>();
        entry->read(reader);
        // Entries with no Level element share the map key of whatever Level holds by default, so
        // only the first of them is kept.
        m_entries.emplace(entry->Level, entry);  // a level already present keeps its first entry
    }
    return false;
}

ComicsEntry* ComicsConfiguration::find(s32 level) const {
    auto found = m_entries.find(level);
    // Returns null when no entry has that level.
    return found == m_entries.end() ? nullptr : found->second.get();
}

}  // namespace brasquel
