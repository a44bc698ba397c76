/*
 * Two animations that act at once, with no time of their own: both report zero time and duration
 * and do their whole work whenever applied. SetProps writes its property set onto the target
 * through m_propertyMap, a cache of the target's property indices in the set's order. The map is
 * rebuilt whenever the target or the set changes. Clones share the set until one of them asks for
 * it (m_shared). SetStates puts the target, or its named direct children, into states.
 */
#include "engine/scene/animation/SetProps.h"

#include "engine/core/StringUtils.h"
#include "engine/io/CXmlReader.h"
#include "engine/io/CXmlWriter.h"
#include "engine/scene/BaseNode.h"

namespace oskel::animation {

// ---- SetProps ----

SetProps::SetProps() : m_properties(makeRef<CPropertySet>()) { setUpdatePeriod(1); }

SetProps::~SetProps() = default;

// Built once, on the first call.
const stringw& SetProps::staticTypeName() {
    static const stringw name(L"SetProps");
    return name;
}

CPropertySet* SetProps::getProperties() const {
    // Copy on write: a copy is taken only while another holder still has the set. Example: after
    // clone, source and copy hold it (count 2). The first to ask gets a copy, and the other,
    // asking later, finds count 1 and keeps the original. m_shared is cleared either way, so later
    // calls return the same set.
    if (m_shared) {
        if (m_properties->getReferenceCount() > 1) m_properties = m_properties->clone();
        m_shared = false;
    }
    return m_properties.get();
}

void SetProps::setProperties(CPropertySet* set) {
    m_shared = false;
    // A null set becomes an empty one, so m_properties is never null.
    m_properties = set ? CRefPtr<CPropertySet>(set) : makeRef<CPropertySet>();
    buildPropertyMap();
}

void SetProps::buildPropertyMap() {
    m_propertyMap.clear();
    // Without a target the map stays empty, and setTime writes nothing until setTarget is called.
    if (!m_target) return;
    const u32 count = m_properties->getPropertyCount();
    // One index per property, in the set's order; -1 for a name the target lacks, which setTime
    // skips.
    for (u32 i = 0; i < count; ++i) m_propertyMap.push_back(m_target->findPropertyIndex(m_properties->getPropertyName(i)));
}

void SetProps::setTarget(BaseNode* node) {
    m_target = node;
    buildPropertyMap();
}

void SetProps::setTime(u32, bool apply) {
    if (!apply || !m_target) return;
    // Held for the loop, since setting a property may release the target's last other reference.
    CRefPtr<BaseNode> target(m_target);
    // The map may be shorter or longer than the set if the set was changed through getProperties
    // after the map was built. Example: 3 properties and a map of 2 write only the first 2.
    const u32 count = std::min<u32>(m_properties->getPropertyCount(), static_cast<u32>(m_propertyMap.size()));
    for (u32 i = 0; i < count; ++i)
        if (m_propertyMap[i] != -1) target->setPropertyByIndex(m_propertyMap[i], m_properties->getPropertyAt(i));
}

void SetProps::readXml(CXmlReader* reader, IContentManager* contentManager, const stringw& elementName) {
    m_shared = false;
    // A fresh set replaces any shared one, bound to the content manager for reading values.
    m_properties = makeRef<CPropertySet>(contentManager);
    if (reader) m_properties->readXml(reader, true, elementName);
    buildPropertyMap();
}

void SetProps::writeXml(CXmlWriter* writer, const stringw& elementName) const {
    if (!writer) return;
    writeOpening(writer, elementName, array<stringw>(), array<stringw>());
    if (m_properties->getPropertyCount() > 0) m_properties->writeXml(writer, false, stringw(), false);
    writer->writeClosingTag(elementName.c_str());
    writer->writeLineBreak();
}

Base* SetProps::clone() const {
    auto* copy = new SetProps();
    // Only the name id and the set are taken. The copy has no target, and so no property map,
    // until setTarget.
    copy->m_nameId = m_nameId;
    // Copies share the set (most are made, drawn and dropped without a change to it).
    copy->m_properties = m_properties;
    copy->m_shared = true;
    // The source is marked too: the set now has two holders, and either one's next getProperties
    // must split it off.
    m_shared = true;
    return copy;
}

// ---- SetStates ----

SetStates::SetStates() { setUpdatePeriod(1); }

const stringw& SetStates::staticTypeName() {
    static const stringw name(L"SetStates");
    return name;
}

void SetStates::setTime(u32, bool apply) {
    if (!apply || !m_target) return;
    CRefPtr<BaseNode> target(m_target);
    // Since this is a copy, the loop runs over every entry even if a state changes m_entries.
    const std::vector<SetStatesEntry> entries = m_entries;  // a state may change this animation
    for (const SetStatesEntry& entry : entries) {
        // readXml never stores -1, but addEntry can.
        if (entry.state == -1) continue;
        if (entry.children.empty()) {
            // An entry without children names puts the target itself into the state.
            target->setState(entry.state, nullptr);
            continue;
        }
        for (u32 i = 0; i < entry.children.size(); ++i) {
            // Names that find no child are skipped; each found child is held while it plays the
            // state.
            BaseNode* child = target->findChildByName(entry.children[i].getId(), 1);
            if (child) CRefPtr<BaseNode>(child)->playState(entry.state, nullptr, -1);
        }
    }
}

void SetStates::readXml(CXmlReader* reader, IContentManager*, const stringw& elementName) {
    m_entries.clear();
    // An empty element has no content to read, and reading on would consume the elements after it.
    if (!reader || (reader->getNodeType() == XmlNodeElement && reader->isEmptyElement())) return;
    while (reader->read()) {
        const EXmlNodeType type = reader->getNodeType();
        // Reading stops at the end tag of this animation's own element.
        if (type == XmlNodeElementEnd && reader->getNodeName() == elementName) break;
        if (type != XmlNodeElement || !(reader->getNodeName() == L"State")) continue;
        SetStatesEntry entry;
        entry.state = CNameId(narrowLowBytes(reader->getAttributeValue(L"Name").c_str())).getId();
        // A Name whose id is -1 adds no entry.
        if (entry.state == -1) continue;
        // writeXml joins the children names with ';'.
        entry.children = parseNameIdList(narrowLowBytes(reader->getAttributeValue(L"Children").c_str()));
        m_entries.push_back(entry);
    }
}

void SetStates::writeXml(CXmlWriter* writer, const stringw& elementName) const {
    if (!writer) return;
    writeOpening(writer, elementName, array<stringw>(), array<stringw>());
    for (const SetStatesEntry& entry : m_entries) {
        if (entry.state == -1) continue;
        stringc children;
        for (u32 i = 0; i < entry.children.size(); ++i) {
            if (i > 0) children += ";";
            children += entry.children[i].getName();
        }
        const stringw name = widenLatin1(CNameId::fromId(entry.state).getName());
        const stringw childrenW = widenLatin1(children);
        // One self-closing State element per entry, with the state's and children's names widened
        // to wide strings.
        writer->writeElement(L"State", true, L"Name", name.c_str(), L"Children", childrenW.c_str());
        writer->writeLineBreak();
    }
    writer->writeClosingTag(elementName.c_str());
    writer->writeLineBreak();
}

Base* SetStates::clone() const {
    auto* copy = new SetStates();
    copy->m_nameId = m_nameId;
    // The entries are copied, but not the target.
    copy->m_entries = m_entries;
    return copy;
}

}  // namespace oskel::animation
