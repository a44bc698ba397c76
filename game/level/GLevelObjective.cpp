/*
 * Reads a level's goals from an XML Objectives element and judges each one against the running
 * level scene. GLevelObjectiveList::read walks the Objective children, asks createLevelObjective
 * for the subclass named by each Type attribute, and lets that object read its own attributes. An
 * unknown type, a number out of range or an empty required list marks the list as not whole, but
 * reading goes on. Each goal then answers isCompleted and its progress, info and hint texts from
 * the scene's money, income, workers, guests, lots and history. The lot goals share
 * effectiveObjectiveType and isHealthyForObjectives to decide which type a lot counts as and
 * whether it may count.
 */
#include "game/level/model/GLevelObjective.h"

#include <cmath>
#include <string>

#include "engine/core/StringUtils.h"
#include "engine/io/CTextDictionary.h"
#include "engine/io/CXmlReader.h"
#include "game/config/ConfigurationXml.h"
#include "game/config/FileValues.h"
#include "game/config/GListTexts.h"
#include "game/config/GMoneyText.h"
#include "game/level/GBuildingNode.h"
#include "game/level/GGameLevelScene.h"
#include "game/level/model/GBuildingsConfiguration.h"
#include "game/level/model/GLevelText.h"

namespace brasquel {

using namespace oskel;
using config::isElement;
using config::isElementEnd;
using config::narrowAttribute;

namespace {

// Indexed by ELevelObjectiveKind: typeNameOf and createLevelObjective map names and kinds by
// position, so this order must follow the enum's.
const wchar_t* const kTypeNames[LevelObjectiveKindCount] = {
    L"Money",
    L"Income",
    L"Workers",
    L"GuestsCount",
    L"HaveTypedBuildingsCount",
    L"HaveEachTypeBuildingsCount",
    L"TypedHistoryActionsCount",
    L"HaveConcurrentFeatures",
};

// Callers take an empty list as "no filter", except where requireTypes asks for at least one name.
array<CNameId> nameListAttribute(const CXmlReader* reader, const wchar_t* name) {
    return parseNameIdList(narrowAttribute(reader, name));
}

// Turns decimalText's result into a stringw for the goals' progress and info texts.
stringw decimal(s32 value) { return stringw(decimalText(value).c_str()); }

// The ranges of the objectives' numbers.
constexpr config::SIntBounds kActionBounds{LevelHistoryBuilt, LevelHistoryCleaned};
// The lower end is the "no bonus" marker itself, so a file may name it outright; the upper end is
// the shared percent maximum.
constexpr config::SFloatBounds kMinIncomeBonusBounds{LevelObjectiveNoMinIncomeBonus,
                                                     config::PercentBounds.max};

// A goal's target asks for one at least: a target of 0 holds before the player does anything.
constexpr config::SIntBounds kTargetCountBounds{1, config::CountBounds.max};
// Money and Income targets are floats; 1.0 is the smallest one accepted.
constexpr config::SFloatBounds kTargetAmountBounds{1.0f, config::AmountBounds.max};

// Every number of a goal decides it: its default would meet the goal at once or count what the
// level does not ask for, so a damaged one refuses the file.
bool readCount(const CXmlReader* reader, const wchar_t* name, s32& member, bool optional = false) {
    // Callers preset member before an optional read, as
    // GLevelObjectiveHaveTypedBuildingsCount::read does with MinServedGuests.
    return config::FileValues(reader).requireIntAttribute(reader, name, config::CountBounds, member,
                                                          optional);
}

// A goal's "Value".
bool readTarget(const CXmlReader* reader, s32& member) {
    // Value is required, from 1 up to CountBounds.max.
    return config::FileValues(reader).requireIntAttribute(reader, L"Value", kTargetCountBounds,
                                                          member);
}

bool readTarget(const CXmlReader* reader, f32& member) {
    return config::FileValues(reader).requireFloatAttribute(reader, L"Value", kTargetAmountBounds,
                                                            member);
}

// A list of types the goal needs to mean something: an empty one makes a goal met from the start.
bool requireTypes(const CXmlReader* reader, const array<CNameId>& types, const char* what) {
    // The report names the element and its Type, for example "Objective
    // HaveEachTypeBuildingsCount", with the given reason; the false result marks the list as not
    // whole.
    if (!types.empty()) return true;
    std::string element = toUtf8(reader->getNodeName().c_str());
    element += " ";
    element += toUtf8(reader->getAttributeValue(L"Type").c_str());
    config::FileValues(reader).damaged(element.c_str(), what);
    return false;
}

// A money amount rounded as the player sees it, kept inside the int range.
s32 roundedAmount(f32 value) {
    // Rounds half up: 2.5 gives 3, and -2.5 gives floor(-2.0), so -2.
    const double rounded = std::floor(static_cast<double>(value) + 0.5);
    // A NaN fails every comparison, so this test catches NaN and anything at or below the int
    // minimum alike; rounded != rounded tells NaN (returned as 0) from a low value (the int
    // minimum, written as -2147483647 - 1 since 2147483648 does not fit an int).
    if (!(rounded > -2147483648.0)) return rounded != rounded ? 0 : -2147483647 - 1;
    // Large values are clamped before the cast, since casting a double outside the int range is
    // undefined.
    if (rounded > 2147483647.0) return 2147483647;
    return static_cast<s32>(rounded);
}

stringw textWithValue(const CTextDictionary* dictionary, const char* key, const stringw& value) {
    // Without a dictionary the text is empty rather than a bare key.
    if (!dictionary) return stringw();
    return dictionary->getTextWithParams(key, value, stringw(), stringw(), stringw());
}

// For example current 1200 and target 5000.4 give moneyText(1200) + "/" + moneyText(5000).
stringw moneyProgress(const CTextDictionary* dictionary, s32 current, f32 target) {
    stringw text = moneyText(dictionary, current);
    text += L"/";
    text += moneyText(dictionary, roundedAmount(target));
    return text;
}

// For example 3 and 10 give "3/10".
stringw countProgress(s32 current, s32 target) {
    stringw text = decimal(current);
    text += L"/";
    text += decimal(target);
    return text;
}

// A linear search comparing name ids.
bool holds(const array<CNameId>& list, s32 id) {
    for (u32 i = 0; i < list.size(); ++i)
        if (list[i].getId() == id) return true;
    return false;
}

}  // namespace

// A lot under construction still counts as the type it had before, which may be null; a lot being
// demolished counts as no type; any other lot counts as its current type. Callers also skip types
// of Level 0.
const GBuildingConfig* effectiveObjectiveType(const GBuildingNode& lot) {
    switch (lot.getProcessKind()) {
        case BuildingProcessConstruction:
            return lot.getPreviousType();
        case BuildingProcessDemolition:
            return nullptr;
        default:
            return lot.getCurrentType();
    }
}

// A lot counts only if the player owns it, it is not for sale, not under maintenance and has no
// problem. The typed and each-type counts apply this only when MustOwn is set.
bool isHealthyForObjectives(const GBuildingNode& lot) {
    return lot.isOwnedByThePlayer() && !lot.isForSale() &&
           lot.getProcessKind() != BuildingProcessMaintenance &&
           lot.getProblemState() == BuildingProblemNone;
}

const wchar_t* GLevelObjective::typeNameOf(ELevelObjectiveKind kind) {
    // A kind out of range gives an empty name instead of reading past the table.
    return kind >= 0 && kind < LevelObjectiveKindCount ? kTypeNames[kind] : L"";
}

GLevelObjective* createLevelObjective(const stringw& typeName) {
    // Stays -1 when no name matches, so the switch falls to default and returns nullptr, which the
    // list reader reports as an unknown type. Names compare exactly, case included.
    s32 kind = -1;
    for (s32 i = 0; i < LevelObjectiveKindCount; ++i)
        if (typeName == stringw(kTypeNames[i])) kind = i;
    switch (kind) {
        case LevelObjectiveMoney:
            return new GLevelObjectiveMoney();
        case LevelObjectiveIncome:
            return new GLevelObjectiveIncome();
        case LevelObjectiveWorkers:
            return new GLevelObjectiveWorkers();
        case LevelObjectiveGuestsCount:
            return new GLevelObjectiveGuestsCount();
        case LevelObjectiveHaveTypedBuildingsCount:
            return new GLevelObjectiveHaveTypedBuildingsCount();
        case LevelObjectiveHaveEachTypeBuildingsCount:
            return new GLevelObjectiveHaveEachTypeBuildingsCount();
        case LevelObjectiveTypedHistoryActionsCount:
            return new GLevelObjectiveTypedHistoryActionsCount();
        case LevelObjectiveHaveConcurrentFeatures:
            return new GLevelObjectiveHaveConcurrentFeatures();
        default:
            return nullptr;
    }
}

// Money.
bool GLevelObjectiveMoney::isCompleted(const GGameLevelScene& level) {
    // Met once the money reaches the target: Value 5000 and Money 5000 complete it.
    return Value <= level.Money;
}
stringw GLevelObjectiveMoney::getProgressText(const GGameLevelScene& level,
                                              const CTextDictionary* dictionary) const {
    // The money held reads as the top bar shows it.
    return moneyProgress(dictionary, heldMoney(level.Money), Value);
}
// The file's InfoStr is returned as written, with no dictionary lookup.
stringw GLevelObjectiveMoney::getInfoText(const CTextDictionary*, bool) const { return InfoStr; }
stringw GLevelObjectiveMoney::getHintText() const {
    return stringw(L"%GamePlay_CompleteHintMoney%");
}
// InfoStr is taken unchecked; only Value can make this read fail.
bool GLevelObjectiveMoney::read(CXmlReader* reader) {
    InfoStr = reader->getAttributeValue(L"InfoStr");
    return readTarget(reader, Value);
}

// Income.
bool GLevelObjectiveIncome::isCompleted(const GGameLevelScene& level) {
    // Compared as a float; the income is rounded only for display.
    return Value <= level.Income;
}
stringw GLevelObjectiveIncome::getProgressText(const GGameLevelScene& level,
                                               const CTextDictionary* dictionary) const {
    // The income reads as the top bar shows it, rounded.
    return moneyProgress(dictionary, roundedAmount(level.Income), Value);
}
stringw GLevelObjectiveIncome::getInfoText(const CTextDictionary* dictionary, bool full) const {
    // full picks the longer text key; the target is rounded as on screen and handed to groupDigits
    // with ',' as separator.
    return textWithValue(dictionary, full ? "Obj_IncomeFull" : "Obj_Income",
                         groupDigits(roundedAmount(Value), L','));
}
stringw GLevelObjectiveIncome::getHintText() const {
    return stringw(L"%GamePlay_CompleteHintIncome%");
}
bool GLevelObjectiveIncome::read(CXmlReader* reader) { return readTarget(reader, Value); }

// Workers: every worker the player has had, busy or not.
s32 GLevelObjectiveWorkers::current(const GGameLevelScene& level) const {
    return level.WorkersTotal;
}
bool GLevelObjectiveWorkers::isCompleted(const GGameLevelScene& level) {
    return current(level) >= Value;
}
stringw GLevelObjectiveWorkers::getProgressText(const GGameLevelScene& level,
                                                const CTextDictionary*) const {
    return countProgress(current(level), Value);
}
stringw GLevelObjectiveWorkers::getInfoText(const CTextDictionary* dictionary, bool) const {
    return textWithValue(dictionary, "Obj_Workers", decimal(Value));
}
stringw GLevelObjectiveWorkers::getHintText() const {
    return stringw(L"%GamePlay_CompleteHintWorkers%");
}
bool GLevelObjectiveWorkers::read(CXmlReader* reader) { return readTarget(reader, Value); }

// Guests of the working lots.
s32 GLevelObjectiveGuestsCount::current(const GGameLevelScene& level) const { return level.Guests; }
bool GLevelObjectiveGuestsCount::isCompleted(const GGameLevelScene& level) {
    return current(level) >= Value;
}
stringw GLevelObjectiveGuestsCount::getProgressText(const GGameLevelScene& level,
                                                    const CTextDictionary*) const {
    return countProgress(current(level), Value);
}
stringw GLevelObjectiveGuestsCount::getInfoText(const CTextDictionary* dictionary, bool) const {
    return textWithValue(dictionary, "Obj_HaveGuests", decimal(Value));
}
stringw GLevelObjectiveGuestsCount::getHintText() const {
    return stringw(L"%GamePlay_CompleteHintGuests%");
}
bool GLevelObjectiveGuestsCount::read(CXmlReader* reader) { return readTarget(reader, Value); }

// The typed, each-type, history and concurrent-feature goals all show their InfoStr as written.
stringw GLevelObjectiveWithInfo::getInfoText(const CTextDictionary*, bool) const { return InfoStr; }

// BuildingTypes and PlaceNames may be empty, meaning any type and any lot; see count below.
bool GLevelObjectiveHaveTypedBuildingsCount::read(CXmlReader* reader) {
    BuildingTypes = nameListAttribute(reader, L"BuildingTypes");
    PlaceNames = nameListAttribute(reader, L"PlaceNames");
    InfoStr = reader->getAttributeValue(L"InfoStr");
    // Only the exact text "true" sets MustOwn; any other value, or no attribute, leaves it false.
    MustOwn = reader->getAttributeValue(L"MustOwn") == stringw(L"true");
    // The two filters may be left out; a damaged one would count lots the goal does not ask for.
    MinIncomeBonus = LevelObjectiveNoMinIncomeBonus;
    MinServedGuests = 0;
    // The reads are joined with &= rather than &&, so every attribute is still read and each
    // damaged one reported after the first failure.
    bool whole = readTarget(reader, Value);
    whole &= config::FileValues(reader).requireFloatAttribute(
        reader, L"MinIncomeBonus", kMinIncomeBonusBounds, MinIncomeBonus, true);
    whole &= readCount(reader, L"MinServedGuests", MinServedGuests, true);
    return whole;
}

// Unlike the typed count, BuildingTypes is required here: the target is Value times the number of
// types.
bool GLevelObjectiveHaveEachTypeBuildingsCount::read(CXmlReader* reader) {
    BuildingTypes = nameListAttribute(reader, L"BuildingTypes");
    InfoStr = reader->getAttributeValue(L"InfoStr");
    MustOwn = reader->getAttributeValue(L"MustOwn") == stringw(L"true");
    bool whole = readTarget(reader, Value);
    whole &= requireTypes(reader, BuildingTypes, "BuildingTypes is empty");
    return whole;
}

bool GLevelObjectiveTypedHistoryActionsCount::read(CXmlReader* reader) {
    BuildingTypes = nameListAttribute(reader, L"BuildingTypes");
    PlaceNames = nameListAttribute(reader, L"PlaceNames");
    InfoStr = reader->getAttributeValue(L"InfoStr");
    bool whole = readTarget(reader, Value);
    // Another action would count deeds the goal does not ask for.
    whole &=
        config::FileValues(reader).requireIntAttribute(reader, L"Action", kActionBounds, Action);
    // Action must lie from LevelHistoryBuilt to LevelHistoryCleaned and may not be left out.
    return whole;
}

bool GLevelObjectiveHaveConcurrentFeatures::read(CXmlReader* reader) {
    BuildingTypes = nameListAttribute(reader, L"BuildingTypes");
    // Indices beyond the int range are kept at its ends (parseIntList clamps); an index no type
    // can have would ask for another feature than the goal's.
    FeatureIndices = parseIntList(reader->getAttributeValue(L"FeatureIndices"));
    // FeatureIndices pairs with BuildingTypes by position: the pair at i asks for a lot of type i
    // running feature i.
    const config::FileValues values(reader);
    bool whole = true;
    for (u32 i = 0; i < FeatureIndices.size(); ++i) {
        if (FeatureIndices[i] >= config::FeatureIndexBounds.min &&
            FeatureIndices[i] <= config::FeatureIndexBounds.max)
            continue;
        values.damaged("Objective FeatureIndices", decimalText(FeatureIndices[i]));
        FeatureIndices[i] = 0;  // never an index past a type's features, played or not
        whole = false;
    }
    InfoStr = reader->getAttributeValue(L"InfoStr");
    // A type without its feature (or a feature without its type) is a pair lost: the goal would
    // ask for less than it says.
    if (!BuildingTypes.empty() && BuildingTypes.size() != FeatureIndices.size()) {
        // A BuildingTypes list left empty skips this report; requireTypes below catches that case
        // once the lists are cut to zero pairs.
        stringc detail = decimalText(static_cast<s32>(FeatureIndices.size()));
        detail += " features for ";
        detail += decimalText(static_cast<s32>(BuildingTypes.size()));
        detail += " types";
        values.damaged("Objective FeatureIndices", detail);
        whole = false;
    }
    // Pairs: the longer list is cut to the shorter one's length.
    const u32 pairs =
        BuildingTypes.size() < FeatureIndices.size() ? BuildingTypes.size() : FeatureIndices.size();
    // For example 3 types and 2 indices report "2 features for 3 types" and keep the first two
    // pairs only.
    BuildingTypes.set_used(pairs);
    FeatureIndices.set_used(pairs);
    whole &= requireTypes(reader, BuildingTypes, "has no pair of type and feature");
    return whole;
}

// Typed lots.
s32 GLevelObjectiveHaveTypedBuildingsCount::count(const GGameLevelScene& level) const {
    s32 found = 0;
    // When a bonus threshold is given, MinServedGuests is not looked at (the else branch below).
    const bool bonusGiven = MinIncomeBonus != LevelObjectiveNoMinIncomeBonus;
    for (const CRefPtr<GBuildingNode>& lot : level.getBuildings()) {
        // Without MustOwn any lot counts, the player's or not, healthy or not.
        if (MustOwn && !isHealthyForObjectives(*lot)) continue;
        if (bonusGiven) {
            if (lot->getIncomeBonus() < MinIncomeBonus) continue;
        } else if (MinServedGuests > 0 &&
                   lot->countServedGuests(lot->getCurrentType()) < MinServedGuests) {
            continue;
        }
        const GBuildingConfig* type = effectiveObjectiveType(*lot);
        // With a bonus threshold and no type list, a lot under demolition or of a Level 0 type
        // still counts; in every other case such lots are skipped, which also keeps type non-null
        // for the type check below.
        if (!bonusGiven || BuildingTypes.size() > 0) {
            if (!type || type->Level == 0) continue;
        }
        if (BuildingTypes.size() > 0 && !holds(BuildingTypes, type->Name.getId())) continue;
        // PlaceNames matches the lot's own name id, not its type's.
        if (PlaceNames.size() > 0 && !holds(PlaceNames, lot->getNameId())) continue;
        ++found;
    }
    return found;
}
bool GLevelObjectiveHaveTypedBuildingsCount::isCompleted(const GGameLevelScene& level) {
    return count(level) >= Value;
}
stringw GLevelObjectiveHaveTypedBuildingsCount::getProgressText(const GGameLevelScene& level,
                                                                const CTextDictionary*) const {
    return countProgress(count(level), Value);
}

// Each listed type, capped.
s32 GLevelObjectiveHaveEachTypeBuildingsCount::count(const GGameLevelScene& level) const {
    // One counter per listed type, in list order.
    array<s32> counters;
    for (u32 i = 0; i < BuildingTypes.size(); ++i) counters.push_back(0);
    for (const CRefPtr<GBuildingNode>& lot : level.getBuildings()) {
        if (MustOwn && !isHealthyForObjectives(*lot)) continue;
        const GBuildingConfig* type = effectiveObjectiveType(*lot);
        if (!type || type->Level == 0) continue;
        for (u32 i = 0; i < BuildingTypes.size(); ++i) {
            // Only the first matching entry counts the lot, so a type named twice in the list
            // fills only its first counter.
            if (BuildingTypes[i].getId() != type->Name.getId()) continue;
            // Each counter stops at Value, so a surplus of one type cannot stand in for another:
            // Value 2, types A and B, three A lots and no B give 2+0 = 2 of a target of 4.
            if (counters[i] < Value) ++counters[i];
            break;
        }
    }
    s32 sum = 0;
    for (u32 i = 0; i < counters.size(); ++i) sum += counters[i];
    return sum;
}
s32 GLevelObjectiveHaveEachTypeBuildingsCount::target() const {
    // Worked out in 64 bits and clamped, so a large Value times several types cannot overflow s32.
    const long long product = static_cast<long long>(Value) * BuildingTypes.size();
    return product > 2147483647LL ? 2147483647 : static_cast<s32>(product);
}
bool GLevelObjectiveHaveEachTypeBuildingsCount::isCompleted(const GGameLevelScene& level) {
    return count(level) >= target();
}
stringw GLevelObjectiveHaveEachTypeBuildingsCount::getProgressText(const GGameLevelScene& level,
                                                                   const CTextDictionary*) const {
    return countProgress(count(level), target());
}

// History.
s32 GLevelObjectiveTypedHistoryActionsCount::count(const GGameLevelScene& level) const {
    s32 found = 0;
    for (const GLevelHistoryRecord& record : level.getHistory()) {
        // Records match on action first, then on the optional type and lot-name filters, which
        // compare the record's stored ids.
        if (record.action != Action) continue;
        if (BuildingTypes.size() > 0 && !holds(BuildingTypes, record.buildingType)) continue;
        if (PlaceNames.size() > 0 && !holds(PlaceNames, record.lotName)) continue;
        ++found;
    }
    return found;
}
bool GLevelObjectiveTypedHistoryActionsCount::isCompleted(const GGameLevelScene& level) {
    return count(level) >= Value;
}
stringw GLevelObjectiveTypedHistoryActionsCount::getProgressText(const GGameLevelScene& level,
                                                                 const CTextDictionary*) const {
    return countProgress(count(level), Value);
}

// Concurrent features: each pair takes the first free lot of its type running that feature.
s32 GLevelObjectiveHaveConcurrentFeatures::count(const GGameLevelScene& level) const {
    const std::vector<CRefPtr<GBuildingNode>>& lots = level.getBuildings();
    // A lot taken by one pair is skipped by the rest, so two pairs of the same type need two
    // different lots.
    std::vector<bool> taken(lots.size(), false);
    s32 found = 0;
    for (u32 pair = 0; pair < BuildingTypes.size() && pair < FeatureIndices.size(); ++pair) {
        for (std::size_t i = 0; i < lots.size(); ++i) {
            const GBuildingNode& lot = *lots[i];
            // These checks repeat isHealthyForObjectives and also leave out lots being demolished.
            if (taken[i] || !lot.isOwnedByThePlayer() || lot.isForSale() ||
                lot.getProblemState() != BuildingProblemNone ||
                lot.getProcessKind() == BuildingProcessMaintenance ||
                lot.getProcessKind() == BuildingProcessDemolition)
                continue;
            const GBuildingConfig* type = effectiveObjectiveType(lot);
            if (!type || type->Level == 0 || type->Name.getId() != BuildingTypes[pair].getId())
                continue;
            // The paired feature must be Active on this lot; other states do not count.
            if (lot.getFeatureState(FeatureIndices[pair]) != GBuildingFeatureState::Active)
                continue;
            taken[i] = true;
            ++found;
            break;
        }
    }
    return found;
}
bool GLevelObjectiveHaveConcurrentFeatures::isCompleted(const GGameLevelScene& level) {
    // Done latches: once every pair has been met, the goal stays met even if lots later lose their
    // features.
    if (Done) return true;
    // After read cuts the lists, the pair count equals BuildingTypes.size(), so every pair must be
    // matched.
    if (count(level) < static_cast<s32>(BuildingTypes.size())) return false;
    Done = true;
    return true;
}
stringw GLevelObjectiveHaveConcurrentFeatures::getProgressText(const GGameLevelScene& level,
                                                               const CTextDictionary*) const {
    return countProgress(count(level), static_cast<s32>(BuildingTypes.size()));
}

void GLevelObjectiveList::append(GLevelObjective* objective) {
    // A null objective is ignored.
    if (objective) m_objectives.push_back(CRefPtr<GLevelObjective>(objective));
}

bool GLevelObjectiveList::read(CXmlReader* reader) {
    // The old goals are dropped first, so a failed read leaves only what was read before the
    // failure.
    m_objectives.clear();
    if (!reader) return false;
    const config::FileValues values(reader);
    bool whole = true;
    // A self-closing <Objectives/> gives an empty, whole list without reading further.
    if (!(isElement(reader, L"Objectives") && reader->isEmptyElement())) {
        bool ended = false;
        // Reading stops after the pass that meets </Objectives>; that end tag is not an Objective
        // element, so it falls through the continue below.
        while (!ended && reader->read()) {
            if (isElementEnd(reader, L"Objectives")) ended = true;
            if (!isElement(reader, L"Objective")) continue;
            const stringw type = reader->getAttributeValue(L"Type");
            GLevelObjective* objective = createLevelObjective(type);
            if (!objective) {
                // Left out, the level would be won without the goal the file meant.
                stringc detail("\"");
                detail += toUtf8(type.c_str()).c_str();
                detail += "\" is of no known type";
                values.damaged("Objective Type", detail);
                whole = false;
                continue;
            }
            // The goal is kept even when its own read reports damage; the false result tells the
            // caller.
            whole &= objective->read(reader);
            m_objectives.push_back(CRefPtr<GLevelObjective>::fromRaw(objective));
        }
        // The input ran out before </Objectives>: the list keeps the goals read so far, but the
        // read fails.
        if (!ended) return false;
    }
    return whole;
}

void GLevelObjectiveList::resetAll() {
    // What reset clears is up to each goal; GLevelObjectiveHaveConcurrentFeatures keeps its Done
    // flag until then.
    for (u32 i = 0; i < m_objectives.size(); ++i) m_objectives[i]->reset();
}

}  // namespace brasquel
