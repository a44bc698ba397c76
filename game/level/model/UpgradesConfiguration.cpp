#include "game/level/model/UpgradesConfiguration.h"

#include "engine/core/CLogger.h"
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
// The file counts the features from 1.
constexpr config::SIntBounds kFileFeatureBounds{config::FeatureIndexBounds.min + 1,
                                                config::FeatureIndexBounds.max + 1};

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
    // level would stop the map asking for the upgrade where a level needs what it allows, and a
    // damaged feature index would unlock no feature: either leaves a level that cannot be won.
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
            // Counted from 1 in the file; a missing index unlocks nothing.
            s32 index = 0;
            if (!values.requireIntAttribute(reader, L"FeatureIndex", kFileFeatureBounds, index,
                                            true))
                damaged = true;
            feature.FeatureIndex = index - 1;
            AllowsBuildingFeature.push_back(feature);
        } else if (element == stringw(L"LevelModifiers")) {
            LevelModifiers->read(reader);
        }
    }
    return false;
}

bool UpgradesConfiguration::load(CXmlReader* reader) {
    const bool whole = readRecords(reader);
    m_readState.File = reader ? reader->getFileName() : stringc();
    m_readState.Damaged = !whole;
    return whole;
}

void UpgradesConfiguration::markUnread(const stringc& file) {
    m_records.clear();
    m_readState.File = file;
    m_readState.Damaged = true;
}

bool UpgradesConfiguration::readRecords(CXmlReader* reader) {
    m_records.clear();
    if (!reader) return false;
    bool whole = true;
    while (reader->read()) {
        if (isElementEnd(reader, L"UpgradesConfiguration")) return whole;
        if (!isElement(reader, L"Upgrade")) continue;
        CRefPtr<UpgradeRecord> record = makeRef<UpgradeRecord>();
        if (!record->read(reader)) {
            whole = false;
            continue;
        }
        if (record->Name.isEmpty()) {
            // Nothing could find it by name, but the shop and the map would list it.
            CLogger::instance().log("Upgrade without a name is left out", LogWarning);
            continue;
        }
        m_records.emplace(record->Name, record);  // a name already present keeps its first record
    }
    return false;
}

UpgradeRecord* UpgradesConfiguration::find(const CNameId& name) const {
    auto found = m_records.find(name);
    return found == m_records.end() ? nullptr : found->second.get();
}

}  // namespace brasquel
