/*
 * Reads the building catalogue from XML and gives each type's costs adjusted by the level's
 * factors. GBuildingsConfiguration::read clears the catalogue and walks the document, handing each
 * "Building" element to GBuildingConfig::read. That method reads "Properties" values through the
 * FileValues range rules, takes a modifier list, and reads "ActiveFeature" children with
 * GBuildingFeature::read; a bad or missing cost marks the record damaged. Damaged records are
 * refused by name, the first record of each name goes into m_types, and the read state keeps the
 * file, whether the read ended early, and the refused names with their places. copy gives a lot
 * its own record, and the cost getters pass the stored numbers through discountedWorkers or the
 * economy functions.
 */
#include "game/level/model/GBuildingsConfiguration.h"

#include <cmath>

#include "engine/io/CXmlReader.h"
#include "engine/properties/CPropertyData.h"
#include "engine/properties/CPropertySet.h"
#include "game/config/ConfigurationXml.h"
#include "game/config/FileValues.h"
#include "game/level/model/GLevelConfiguration.h"
#include "game/level/model/GLevelEconomy.h"

namespace brasquel {

using namespace oskel;
using config::isElement;
using config::isElementEnd;
using config::narrowAttribute;

namespace {

// Used when DurationTime is absent, and through it as RechargeTime's default too; read always
// overwrites the header's member default.
constexpr s32 kDefaultFeatureDurationMs = 15000;

// The ranges of a building type's numbers.
constexpr config::SIntBounds kBuildingLevelBounds{0, 100};
// Bounds both Type and ProvidedService; ProvidedService is narrowed further after the element is
// read.
constexpr config::SIntBounds kKindBounds{0, 100};

// An absent key keeps the field's current value, so a Properties block changes only what it names;
// readWide works the same way.
void readName(const CPropertySet& set, const char* key, CNameId& field) {
    if (config::hasKey(set, key)) field = CNameId(set.getString(key));
}

void readWide(const CPropertySet& set, const char* key, stringw& field) {
    if (config::hasKey(set, key)) field = set.getStringW(key);
}

// A worker cost less the level's discount: never below 1; without a level, the cost itself.
s32 discountedWorkers(s32 cost, const GLevelConfiguration* level) {
    // Without a level, the raw cost; with one, the discount is subtracted in floats.
    if (!level) return cost;
    const f32 result = static_cast<f32>(cost) - level->Factors.WorkersCostA;
    // Written as !(result >= 1) so that a NaN also gives 1. Example: cost 3 less a discount of 2.5
    // gives 0.5, which becomes 1; cost 5 less 1.5 gives 3.5, which the cast below truncates to 3.
    if (!(result >= 1.0f)) return 1;
    // Clamps before the cast, because converting a float at or above 2^31 to s32 is undefined.
    if (result >= 2147483647.0f) return 2147483647;
    return static_cast<s32>(result);
}

}  // namespace

bool GBuildingFeature::read(CXmlReader* reader, bool& costDamaged) {
    // Only FeatureTypes is cleared; the attribute fields below are assigned on every read.
    FeatureTypes.clear();
    ButtonName = CNameId(narrowAttribute(reader, L"ButtonName"));
    // When the attribute's value is empty, ButtonName is reset to the default CNameId.
    if (reader->getAttributeValue(L"ButtonName").empty()) ButtonName = CNameId();
    const config::FileValues values(reader);
    DurationTime = values.intAttribute(reader, L"DurationTime", config::MillisecondBounds,
                                       kDefaultFeatureDurationMs);
    // Defaults to the DurationTime just read, so these two reads must stay in this order. Example:
    // DurationTime 8000 and no RechargeTime gives a RechargeTime of 8000.
    RechargeTime =
        values.intAttribute(reader, L"RechargeTime", config::MillisecondBounds, DurationTime);
    MoneyCost = 0.0f;
    // A missing cost would read as 0: the feature for nothing.
    if (!values.requireFloatAttribute(reader, L"MoneyCost", config::AmountBounds, MoneyCost))
        costDamaged = true;
    Name = reader->getAttributeValue(L"Name");
    InfoText = reader->getAttributeValue(L"InfoText");
    ButtonInfoText = reader->getAttributeValue(L"ButtonInfoText");
    // A self-closing element has no children and no end tag to wait for.
    if (reader->isEmptyElement()) return true;
    // Children other than LevelModifiers and Feature are skipped; a later LevelModifiers child
    // replaces an earlier one.
    while (reader->read()) {
        if (isElementEnd(reader, L"ActiveFeature")) return true;
        if (isElement(reader, L"LevelModifiers")) {
            LevelModifiers = makeRef<GLevelModifierList>();
            LevelModifiers->read(reader);
        } else if (isElement(reader, L"Feature")) {
            FeatureTypes.push_back(CNameId(narrowAttribute(reader, L"Type")));
        }
    }
    // The document ended before the end of "ActiveFeature".
    return false;
}

GBuildingConfig::GBuildingConfig() = default;
GBuildingConfig::~GBuildingConfig() = default;

// Resets only the modifiers, the features and the damage flag; every Properties value is read over
// the record's current one.
bool GBuildingConfig::read(CXmlReader* reader) {
    LevelModifiers = nullptr;
    Features.clear();
    m_damaged = false;
    const config::FileValues values(reader);
    bool costGiven = false;
    // A self-closing Building has nothing to read and counts as complete.
    bool ended = reader->isEmptyElement();
    while (!ended && reader->read()) {
        if (isElementEnd(reader, L"Building")) {
            ended = true;
        } else if (isElement(reader, L"Properties")) {
            CRefPtr<CPropertySet> set = makeRef<CPropertySet>();
            set->readXml(reader);
            const CPropertySet& p = *set;
            const config::FileValues& v = values;
            if (config::hasKey(p, "DisplayName")) DisplayName = p.getString("DisplayName");
            readWide(p, "Description", Description);
            readWide(p, "FullDescription", FullDescription);
            v.readFloat(p, "PreviewScale", PreviewScale, config::FactorBounds);
            readName(p, "BuiltSoundCueName", BuiltSoundCueName);
            readName(p, "SelectedSoundCueName", SelectedSoundCueName);
            readName(p, "Name", Name);
            readName(p, "NextLevelName", NextLevelName);
            v.readInt(p, "Level", Level, kBuildingLevelBounds);
            v.readInt(p, "Type", Type, kKindBounds);
            readName(p, "ButtonTemplate", ButtonTemplate);
            v.readFloat(p, "BuildTime", BuildTime, config::MillisecondFloatBounds);
            v.readFloat(p, "RepairTime", RepairTime, config::MillisecondFloatBounds);
            v.readFloat(p, "DestroyTime", DestroyTime, config::MillisecondFloatBounds);
            v.readInt(p, "ProvidedService", ProvidedService, kKindBounds);
            v.readPair(p, "ServeArea", ServeArea.X, ServeArea.Y, config::DistanceBounds);
            v.readPair(p, "BoostedServeArea", BoostedServeArea.X, BoostedServeArea.Y,
                       config::DistanceBounds);
            v.readFloat(p, "ServeAreaIncomeBonus", ServeAreaIncomeBonus, config::PercentBounds);
            v.readFloat(p, "ServeTime", ServeTime, config::MillisecondFloatBounds);
            v.readFloat(p, "ServeIncome", ServeIncome, config::AmountBounds);
            v.readFloat(p, "ServeBoostedIncome", ServeBoostedIncome, config::AmountBounds);
            v.readFloat(p, "Income", Income, config::AmountBounds);
            v.readFloat(p, "SellPrice", SellPrice, config::AmountBounds);
            // A cost the range rule would leave at 0 makes the building free.
            if (!v.requireFloat(p, "Cost", Cost, config::AmountBounds)) m_damaged = true;
            // Or-ed across Properties blocks, so a Cost in any block satisfies the check after the
            // loop.
            costGiven |= config::hasKey(p, "Cost");
            v.readFloat(p, "BrokenServeAreaIncomeBonus", BrokenServeAreaIncomeBonus,
                        config::PercentBounds);
            v.readFloat(p, "BuildMaterialsCost", BuildMaterialsCost, config::AmountBounds);
            v.readInt(p, "BuildWorkersCost", BuildWorkersCost, config::CountBounds);
            v.readFloat(p, "RepairMaterialsCost", RepairMaterialsCost, config::AmountBounds);
            v.readInt(p, "RepairWorkersCost", RepairWorkersCost, config::CountBounds);
            v.readInt(p, "DestroyWorkersCost", DestroyWorkersCost, config::CountBounds);
            v.readInt(p, "GuestsCount", GuestsCount, config::CountBounds);
        } else if (isElement(reader, L"LevelModifiers")) {
            LevelModifiers = makeRef<GLevelModifierList>();
            LevelModifiers->read(reader);
        } else if (isElement(reader, L"ActiveFeature")) {
            // The feature is appended before it is read, and m_damaged is passed in, so a bad
            // money cost damages the whole building. If the document ends first, the partly read
            // feature stays and ended remains false.
            Features.push_back(GBuildingFeature());
            if (!Features[Features.size() - 1].read(reader, m_damaged)) break;
        }
    }
    // A type the build menu offers without its cost would be built for nothing (the empty lot
    // is offered by no button and costs nothing).
    if (!ButtonTemplate.isEmpty() && !costGiven) {
        // Reported through FileValues, like the range errors.
        values.damaged("Cost", "is missing");
        m_damaged = true;
    }
    // Example: a value of 3 passes kKindBounds but lies outside 4 to 5, so it is stored as
    // BuildingNoService.
    if (ProvidedService < BuildingFirstCustomService || ProvidedService > BuildingLastCustomService)
        ProvidedService = BuildingNoService;
    // Both components at zero means no boosted area was given, or one of zero; either way it falls
    // back to ServeArea. Example: ServeArea (3, 2) with no BoostedServeArea gives (3, 2).
    if (BoostedServeArea.X == 0.0f && BoostedServeArea.Y == 0.0f) BoostedServeArea = ServeArea;
    // True only when the end of "Building" was reached or the element was self-closing.
    return ended;
}

GBuildingConfig* GBuildingConfig::copy() const {
    // Returned holding one reference, which belongs to the caller. m_damaged is not copied, so the
    // copy reports itself undamaged.
    auto* c = new GBuildingConfig();
    c->DisplayName = DisplayName;
    c->Description = Description;
    c->FullDescription = FullDescription;
    c->PreviewScale = PreviewScale;
    c->BuiltSoundCueName = BuiltSoundCueName;
    c->SelectedSoundCueName = SelectedSoundCueName;
    c->Name = Name;
    c->NextLevelName = NextLevelName;
    c->Level = Level;
    c->Type = Type;
    c->ButtonTemplate = ButtonTemplate;
    c->BuildTime = BuildTime;
    c->RepairTime = RepairTime;
    c->DestroyTime = DestroyTime;
    c->ProvidedService = ProvidedService;
    c->ServeArea = ServeArea;
    c->BoostedServeArea = BoostedServeArea;
    c->ServeAreaIncomeBonus = ServeAreaIncomeBonus;
    c->ServeTime = ServeTime;
    // Copied even though read never sets it, so any value set in code carries over.
    c->ServiceDuration = ServiceDuration;
    c->ServeIncome = ServeIncome;
    c->ServeBoostedIncome = ServeBoostedIncome;
    c->Income = Income;
    c->SellPrice = SellPrice;
    c->Cost = Cost;
    // The list pointer is shared; the features array is copied element by element, and each
    // feature copy shares its own modifier list.
    c->LevelModifiers = LevelModifiers;
    c->Features = Features;
    c->BrokenServeAreaIncomeBonus = BrokenServeAreaIncomeBonus;
    c->BuildMaterialsCost = BuildMaterialsCost;
    c->BuildWorkersCost = BuildWorkersCost;
    c->RepairMaterialsCost = RepairMaterialsCost;
    c->RepairWorkersCost = RepairWorkersCost;
    c->DestroyWorkersCost = DestroyWorkersCost;
    c->GuestsCount = GuestsCount;
    return c;
}

// The level is ignored: material costs and repair workers get no discount here; only build and
// destroy workers go through discountedWorkers.
f32 GBuildingConfig::getBuildMaterialsCost(const GLevelConfiguration*) const {
    return BuildMaterialsCost;
}

s32 GBuildingConfig::getBuildWorkersCost(const GLevelConfiguration* level) const {
    return discountedWorkers(BuildWorkersCost, level);
}

f32 GBuildingConfig::getRepairMaterialsCost(const GLevelConfiguration*) const {
    return RepairMaterialsCost;
}

s32 GBuildingConfig::getRepairWorkersCost(const GLevelConfiguration*) const {
    return RepairWorkersCost;
}

s32 GBuildingConfig::getDestroyWorkersCost(const GLevelConfiguration* level) const {
    return discountedWorkers(DestroyWorkersCost, level);
}

s32 GBuildingConfig::getGuestsCount(const GLevelConfiguration* level) const {
    return economy::guestsOf(*this, level);
}

f32 GBuildingConfig::getServeAreaIncomeBonus(bool servingLotRunsProcess,
                                             bool servingLotHasProblem) const {
    return economy::serveAreaBonusOf(*this, servingLotRunsProcess, servingLotHasProblem);
}

// Refused is cleared before readTypes adds names to it. The result is false when the document
// ended early or any type was refused.
bool GBuildingsConfiguration::read(CXmlReader* reader) {
    m_readState.Refused.clear();
    const bool ended = readTypes(reader);
    // Without a reader, the recorded file name is empty.
    m_readState.File = reader ? reader->getFileName() : stringc();
    m_readState.Damaged = !ended;
    return ended && m_readState.Refused.empty();
}

// Leaves the same empty catalogue as a read that found nothing, but marked damaged as a whole.
void GBuildingsConfiguration::markUnread(const stringc& file) {
    m_types.clear();
    m_refused.clear();
    m_readState.File = file;
    m_readState.Damaged = true;
    m_readState.Refused.clear();
}

bool GBuildingsConfiguration::readTypes(CXmlReader* reader) {
    m_types.clear();
    m_refused.clear();
    if (!reader) return false;
    // Counts Building elements from 1, refused ones included, so each refused name carries its
    // element's position in the file.
    u32 place = 0;
    while (reader->read()) {
        if (isElementEnd(reader, L"BuildingsConfiguration")) return true;
        // A self-closing root holds no types and ends the read successfully.
        if (isElement(reader, L"BuildingsConfiguration") && reader->isEmptyElement()) return true;
        if (!isElement(reader, L"Building")) continue;
        ++place;
        CRefPtr<GBuildingConfig> type = makeRef<GBuildingConfig>();
        const bool complete = type->read(reader);
        // The first type of a name wins (a type without a name goes under none), refused or not.
        const bool first = m_types.find(type->Name) == m_types.end() && !isRefused(type->Name);
        // Example with two types named A: if the first is damaged it is refused, and the second is
        // skipped because isRefused(A) is then true. If the first is good and the second damaged,
        // the second is dropped without being listed.
        if (type->isDamaged()) {
            if (first) {
                m_refused.insert(type->Name);
                m_readState.refuse(type->Name.getName(), place);
            }
        } else if (first) {
            m_types[type->Name] = type;
        }
        // A Building element cut off by the end of the document stops the whole read; the types
        // taken before it stay.
        if (!complete) return false;
    }
    // The document ended without the end of "BuildingsConfiguration".
    return false;
}

GBuildingConfig* GBuildingsConfiguration::find(CNameId name) const {
    auto found = m_types.find(name);
    // Returns the raw pointer without adding a reference.
    return found == m_types.end() ? nullptr : found->second.get();
}

}  // namespace brasquel
