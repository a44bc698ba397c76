#include "game/level/model/UpgradesConfiguration.h"

#include "engine/core/CLogger.h"
#include "engine/core/StringUtils.h"
#include "engine/properties/PropertyText.h"
#include "game/config/ConfigurationXml.h"
#include "game/config/FileValues.h"
#include "game/level/model/GLevelModifier.h"

namespace brasquel {

using namespace oskel;
using config::isElement;
using config::isElementEnd;
using config::narrowAttribute;

namespace {

// An obligatory level of -1 or 0 is none.
constexpr config::SIntBounds kObligatoryLevelBounds{-1, config::LevelNumberBounds.max};

// The feature an "AllowsBuildingFeature" element names, from 0: the file counts a type's
// features from 1. A number below 1, a text that is no number, or none names no feature:
// -1, which unlocks nothing, with a warning naming the file. (Whether the type has the feature
// is the catalogue's to say: warnFeaturesNoTypeHas.)
s32 allowedFeatureIndex(const CXmlReader* reader, const stringc& file) {
    const stringw& text = reader->getAttributeValue(L"FeatureIndex");
    if (!text.empty() && isWholeNumberText(narrowNumberText(text.c_str()).c_str(), 1)) {
        const s32 number = reader->getAttributeValueAsInt(L"FeatureIndex", 0);
        if (number >= 1) return number - 1;
    }
    stringc hint = file;
    hint += ": AllowsBuildingFeature FeatureIndex ";
    if (text.empty()) {
        hint += "is missing";
    } else {
        hint += "\"";
        hint += toUtf8(text.c_str()).c_str();
        hint += "\"";
    }
    hint += " (Building \"";
    hint += narrowAttribute(reader, L"Building");
    hint += "\")";
    CLogger::instance().logHint("Upgrade names no feature of its building: it unlocks none",
                                hint.c_str(), LogWarning);
    return -1;
}

}  // namespace

UpgradeRecord::UpgradeRecord() : LevelModifiers(makeRef<GLevelModifierList>()) {}
UpgradeRecord::~UpgradeRecord() = default;

bool UpgradeRecord::read(CXmlReader* reader) {
    AllowsBuilding.clear();
    AllowsBuildingFeature.clear();
    if (!reader) return false;
    const config::FileValues values(reader);
    if (reader->isEmptyElement()) return true;
    // A damaged or missing price would read as 0: owned from the start. A damaged obligatory
    // level would stop the map asking for the upgrade where a level needs what it allows: a
    // level that cannot be won.
    bool damaged = false;
    bool priceGiven = false;
    while (reader->read()) {
        if (isElementEnd(reader, L"Upgrade")) {
            if (!priceGiven) values.damaged("Upgrade Price", "is missing");
            return priceGiven && !damaged;
        }
        if (reader->getNodeType() != XmlNodeElement) continue;
        const stringw& element = reader->getNodeName();
        if (element == stringw(L"Name")) {
            Name = CNameId(narrowAttribute(reader, L"Value"));
        } else if (element == stringw(L"Info")) {
            Info = reader->getAttributeValue(L"Value");
        } else if (element == stringw(L"Price")) {
            Price = 0;
            priceGiven = true;
            if (!values.requireIntAttribute(reader, L"Value", config::ScoreBounds, Price))
                damaged = true;
        } else if (element == stringw(L"Level")) {
            Level = values.intAttribute(reader, L"Value", config::LevelNumberBounds, 0);
        } else if (element == stringw(L"ObligatoryLevel")) {
            ObligatoryLevel = 0;  // the element without its value: none
            if (!values.requireIntAttribute(reader, L"Value", kObligatoryLevelBounds,
                                            ObligatoryLevel, true))
                damaged = true;
        } else if (element == stringw(L"AllowsBuilding")) {
            AllowsBuilding.push_back(CNameId(narrowAttribute(reader, L"Value")));
        } else if (element == stringw(L"AllowsBuildingFeature")) {
            SAllowedBuildingFeature feature;
            feature.Building = CNameId(narrowAttribute(reader, L"Building"));
            feature.FeatureIndex = allowedFeatureIndex(reader, values.getFile());
            AllowsBuildingFeature.push_back(feature);
        } else if (element == stringw(L"LevelModifiers")) {
            LevelModifiers->read(reader);
        }
    }
    return false;
}

bool UpgradesConfiguration::load(CXmlReader* reader) {
    m_readState.Refused.clear();
    const bool ended = readRecords(reader);
    m_readState.File = reader ? reader->getFileName() : stringc();
    m_readState.Damaged = !ended;
    return ended && m_readState.Refused.empty();
}

void UpgradesConfiguration::markUnread(const stringc& file) {
    m_records.clear();
    m_refused.clear();
    m_readState.File = file;
    m_readState.Damaged = true;
    m_readState.Refused.clear();
}

bool UpgradesConfiguration::readRecords(CXmlReader* reader) {
    m_records.clear();
    m_refused.clear();
    if (!reader) return false;
    u32 place = 0;
    while (reader->read()) {
        if (isElementEnd(reader, L"UpgradesConfiguration")) return true;
        if (!isElement(reader, L"Upgrade")) continue;
        ++place;
        CRefPtr<UpgradeRecord> record = makeRef<UpgradeRecord>();
        const bool whole = record->read(reader);
        // The first record of a name stays, refused or not.
        const bool first = !find(record->Name) && !isRefused(record->Name);
        if (!whole) {
            // Each refused record without a name is one of its own: what it allows still counts.
            if (first || record->Name.isEmpty()) {
                m_refused.push_back(record);
                m_readState.refuse(record->Name.getName(), place);
            }
            continue;
        }
        if (record->Name.isEmpty()) {
            // Nothing could find it by name, but the shop and the map would list it.
            CLogger::instance().log("Upgrade without a name is left out", LogWarning);
            continue;
        }
        if (first) m_records.emplace(record->Name, record);
    }
    return false;
}

bool UpgradesConfiguration::isRefused(const CNameId& name) const {
    for (const CRefPtr<UpgradeRecord>& record : m_refused)
        if (record->Name == name) return true;
    return false;
}

UpgradeRecord* UpgradesConfiguration::find(const CNameId& name) const {
    auto found = m_records.find(name);
    return found == m_records.end() ? nullptr : found->second.get();
}

}  // namespace brasquel
