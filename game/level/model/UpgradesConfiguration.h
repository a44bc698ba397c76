#pragma once

#include <map>
#include <vector>

#include "engine/core/CNameTable.h"
#include "engine/core/CRefPtr.h"
#include "engine/core/OskelTypes.h"
#include "game/config/IConfigurationTable.h"

namespace brasquel {

class GLevelModifierList;

// A building feature an upgrade unlocks: the building type and the feature's index (from 0; -1
// unlocks nothing).
struct SAllowedBuildingFeature {
    oskel::CNameId Building;
    oskel::s32 FeatureIndex = -1;
};

// One upgrade of the shop: what it costs, when it is offered and what it unlocks or changes.
class UpgradeRecord : public virtual oskel::IReferenceCounted {
public:
    UpgradeRecord();
    ~UpgradeRecord() override;

    // Reads the child elements up to the end of the "Upgrade" element the reader stands on (a
    // repeated single-valued element overwrites; "AllowsBuilding" and "AllowsBuildingFeature"
    // add entries, emptied first). False when the price is damaged or missing (no "Price", no
    // number, or outside its range): read as 0 it would mean owned from the start; or when an
    // obligatory level is given but damaged (it then reads as none): the map would stop asking
    // for the upgrade. Such a record is refused, with an error naming the file; what else it
    // gives is kept, for what depends on it to be told. A feature index (counted from 1 in the
    // file) below 1, not a number or not given names no feature: the entry unlocks nothing
    // (index -1), with a warning naming the file.
    bool read(oskel::CXmlReader* reader);

    oskel::CNameId Name;  // unset: -1
    oskel::stringw Info;
    oskel::s32 Price = 0;
    // A regular level number (from 1, the mini-game locations not counted).
    oskel::s32 Level = 0;
    // The regular level whose location requires the upgrade; 0 or -1: none.
    oskel::s32 ObligatoryLevel = -1;
    oskel::array<oskel::CNameId> AllowsBuilding;
    oskel::array<SAllowedBuildingFeature> AllowsBuildingFeature;
    oskel::CRefPtr<GLevelModifierList> LevelModifiers;  // never none
};

// The upgrades table of "levels/common/UpgradesConfiguration.xml", keyed by upgrade name.
class UpgradesConfiguration : public virtual oskel::IReferenceCounted, public IConfigurationTable {
public:
    // Empties the table, then reads every "Upgrade" element up to the end of
    // "UpgradesConfiguration" (true) or of the file (false; the records read so far stay). Of two
    // records of one name the first stays, refused or not; a record without a name is left out
    // with a warning. A refused record (UpgradeRecord::read) is left out of the table and kept
    // among the refused, and the load is false.
    bool load(oskel::CXmlReader* reader);
    bool read(oskel::CXmlReader* reader) override { return load(reader); }

    // How the last load went: damaged as a whole when it did not take the whole file, or when the
    // file did not open (markUnread); and the records it refused.
    const STableReadState& getReadState() const { return m_readState; }
    // The file did not open: the table is left empty and damaged.
    void markUnread(const oskel::stringc& file);

    UpgradeRecord* find(const oskel::CNameId& name) const;
    // The records the last load refused, in file order, with what they gave as read (a damaged
    // obligatory level reads as none); find gives none for them.
    const std::vector<oskel::CRefPtr<UpgradeRecord>>& getRefused() const { return m_refused; }
    // Whether the last load refused the record of the name.
    bool isRefused(const oskel::CNameId& name) const;
    oskel::u32 size() const { return static_cast<oskel::u32>(m_records.size()); }
    // Every record in ascending order of its name id.
    const std::map<oskel::CNameId, oskel::CRefPtr<UpgradeRecord>>& getRecords() const { return m_records; }

private:
    bool readRecords(oskel::CXmlReader* reader);

    std::map<oskel::CNameId, oskel::CRefPtr<UpgradeRecord>> m_records;
    std::vector<oskel::CRefPtr<UpgradeRecord>> m_refused;
    STableReadState m_readState;
};

}  // namespace brasquel
