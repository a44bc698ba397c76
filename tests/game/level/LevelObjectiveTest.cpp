// Level objectives: the eight kinds as read from their elements, the list reader and the texts.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/CRefPtr.h"
#include "engine/io/CTextDictionary.h"
#include "game/level/model/GLevelObjective.h"
#include "game/level/model/GLevelText.h"
#include "tests/io/XmlTestUtils.h"
#include "tests/support/TestSupport.h"

using namespace oskel;
using namespace brasquel;
using oskel::test::nameIdsOf;

namespace {

// Wraps the given elements in an Objectives root and moves the reader onto that root's start
// element. It then hands the reader to a fresh list and reports the list's answer through complete
// when a pointer is passed. In these tests that answer is false both for a refused list and for a
// file that breaks off.
CRefPtr<GLevelObjectiveList> readObjectives(const std::string& objectives,
                                            bool* complete = nullptr) {
    CRefPtr<CXmlReader> reader = test::readerOf("<Objectives>" + objectives + "</Objectives>");
    // The loop stops on the Objectives element, so the list's read starts on its own root, as the
    // single read() at the end of this file also does. If no such element exists, the loop simply
    // drains the reader.
    while (reader->read())
        if (reader->getNodeType() == XmlNodeElement &&
            reader->getNodeName() == stringw(L"Objectives"))
            break;
    auto list = makeRef<GLevelObjectiveList>();
    const bool ended = list->read(reader.get());
    if (complete) *complete = ended;
    return list;
}

// Replaces holder with the list read from one element and returns its only objective cast to T. It
// returns null if the list holds a count other than one, or if the objective is of another kind.
// The list stays referenced through holder after the call, so callers pass a holder in and keep it
// while they use the pointer.
template <class T>
T* readOne(CRefPtr<GLevelObjectiveList>& holder, const std::string& element) {
    holder = readObjectives(element);
    // Null on any count other than one lets the caller's ASSERT_TRUE catch a missing objective and
    // extra ones alike.
    if (holder->size() != 1) return nullptr;
    return dynamic_cast<T*>(holder->get(0));
}

}  // namespace

// Walks every kind index from 0 to LevelObjectiveKindCount - 1 and turns its type name back into
// an objective through the factory. Each objective made must report the kind it was named from.
TEST(LevelObjectives, EachTypeNameCreatesItsKindAndOthersNothing) {
    for (s32 kind = 0; kind < LevelObjectiveKindCount; ++kind) {
        const wchar_t* name = GLevelObjective::typeNameOf(static_cast<ELevelObjectiveKind>(kind));
        CRefPtr<GLevelObjective> objective =
            CRefPtr<GLevelObjective>::fromRaw(createLevelObjective(name));
        ASSERT_TRUE(objective) << kind;
        EXPECT_EQ(objective->getKind(), kind);
    }
    // "money" differs only in case and "Money " only by a trailing space, and both must give null,
    // so the name lookup is exact; the empty name gives null too.
    for (const wchar_t* other : {L"", L"money", L"Money ", L"Objective"})
        EXPECT_EQ(createLevelObjective(other), nullptr);
}

// With no attributes, numeric targets are 0, the lists and InfoStr are empty and MustOwn is false.
// MinIncomeBonus is the exception and is set to the LevelObjectiveNoMinIncomeBonus constant rather
// than 0.
TEST(LevelObjectives, ReadingWithoutAttributesGivesTheDefaults) {
    CRefPtr<GLevelObjectiveList> h;
    auto* money = readOne<GLevelObjectiveMoney>(h, "<Objective Type=\"Money\"/>");
    ASSERT_TRUE(money);
    EXPECT_EQ(money->Value, 0.0f);
    EXPECT_TRUE(money->InfoStr.empty());
    auto* typed = readOne<GLevelObjectiveHaveTypedBuildingsCount>(
        h, "<Objective Type=\"HaveTypedBuildingsCount\"/>");
    ASSERT_TRUE(typed);
    EXPECT_TRUE(typed->BuildingTypes.empty());
    EXPECT_TRUE(typed->PlaceNames.empty());
    EXPECT_EQ(typed->Value, 0);
    EXPECT_EQ(typed->MinIncomeBonus, LevelObjectiveNoMinIncomeBonus);
    EXPECT_EQ(typed->MinServedGuests, 0);
    EXPECT_FALSE(typed->MustOwn);
    auto* history = readOne<GLevelObjectiveTypedHistoryActionsCount>(
        h, "<Objective Type=\"TypedHistoryActionsCount\"/>");
    ASSERT_TRUE(history);
    EXPECT_EQ(history->Action, 0);
    EXPECT_EQ(history->Value, 0);
}

// Reads one element per kind with every attribute set and checks the members they land in.
TEST(LevelObjectives, EachKindReadsItsAttributes) {
    CRefPtr<GLevelObjectiveList> h;
    auto* money = readOne<GLevelObjectiveMoney>(
        h, "<Objective Type=\"Money\" Value=\"150000.5\" InfoStr=\"%Obj_M%\"/>");
    ASSERT_TRUE(money);
    EXPECT_FLOAT_EQ(money->Value, 150000.5f);
    EXPECT_EQ(money->InfoStr, stringw(L"%Obj_M%"));
    auto* income = readOne<GLevelObjectiveIncome>(
        h, "<Objective Type=\"Income\" Value=\"2500.5\" InfoStr=\"x\"/>");
    ASSERT_TRUE(income);
    EXPECT_FLOAT_EQ(income->Value, 2500.5f);
    auto* workers =
        readOne<GLevelObjectiveWorkers>(h, "<Objective Type=\"Workers\" Value=\"5.9\"/>");
    ASSERT_TRUE(workers);
    // "5.9" read into an int target gives 5: the fraction is cut off, not rounded.
    EXPECT_EQ(workers->Value, 5);
    auto* guests =
        readOne<GLevelObjectiveGuestsCount>(h, "<Objective Type=\"GuestsCount\" Value=\"40\"/>");
    ASSERT_TRUE(guests);
    EXPECT_EQ(guests->Value, 40);
    auto* typed = readOne<GLevelObjectiveHaveTypedBuildingsCount>(
        h,
        "<Objective Type=\"HaveTypedBuildingsCount\" BuildingTypes=\" Cafe ;; Statue\" "
        "PlaceNames=\"Place1\" "
        "InfoStr=\"t\" Value=\"2\" MinIncomeBonus=\"15\" MinServedGuests=\"8\" MustOwn=\"true\"/>");
    ASSERT_TRUE(typed);
    // " Cafe ;; Statue" gives exactly Cafe and Statue: spaces around each name are trimmed and the
    // empty entry between the two semicolons is dropped.
    EXPECT_EQ(typed->BuildingTypes, nameIdsOf({"Cafe", "Statue"}));
    EXPECT_EQ(typed->PlaceNames, nameIdsOf({"Place1"}));
    EXPECT_EQ(typed->InfoStr, stringw(L"t"));
    EXPECT_EQ(typed->Value, 2);
    EXPECT_EQ(typed->MinIncomeBonus, 15.0f);
    EXPECT_EQ(typed->MinServedGuests, 8);
    EXPECT_TRUE(typed->MustOwn);
    auto* each = readOne<GLevelObjectiveHaveEachTypeBuildingsCount>(
        h,
        "<Objective Type=\"HaveEachTypeBuildingsCount\" BuildingTypes=\"A;B\" Value=\"2\" "
        "MustOwn=\"True\"/>");
    ASSERT_TRUE(each);
    EXPECT_EQ(each->BuildingTypes, nameIdsOf({"A", "B"}));
    EXPECT_EQ(each->Value, 2);
    EXPECT_FALSE(each->MustOwn);  // only the exact text "true" says yes
    auto* history = readOne<GLevelObjectiveTypedHistoryActionsCount>(
        h,
        "<Objective Type=\"TypedHistoryActionsCount\" BuildingTypes=\"Hostel1\" Action=\"3\" "
        "Value=\"2\"/>");
    ASSERT_TRUE(history);
    EXPECT_EQ(history->Action, 3);
    EXPECT_EQ(history->Value, 2);
    auto* features = readOne<GLevelObjectiveHaveConcurrentFeatures>(
        h,
        "<Objective Type=\"HaveConcurrentFeatures\" "
        "BuildingTypes=\"CityMall;TruckStation;AquaPark\" "
        "FeatureIndices=\"1;2\" InfoStr=\"f\"/>");
    ASSERT_TRUE(features);
    // Three building types but only two feature indices: the list keeps CityMall and TruckStation,
    // so the types are cut to the number of indices and AquaPark is dropped.
    EXPECT_EQ(features->BuildingTypes, nameIdsOf({"CityMall", "TruckStation"}));
    ASSERT_EQ(features->FeatureIndices.size(), 2u);
    EXPECT_EQ(features->FeatureIndices[0], 1);
    EXPECT_EQ(features->FeatureIndices[1], 2);
}

// An index no type can have would ask for another feature than the goal's: the list is
// refused with one error per index, and the index is kept at the first feature so that nothing
// reads past a type's features.
TEST(LevelObjectives, FeatureIndicesNoTypeCanHaveRefuseTheList) {
    test::LogCapture log;
    bool complete = true;
    CRefPtr<GLevelObjectiveList> h = readObjectives(
        "<Objective Type=\"HaveConcurrentFeatures\" BuildingTypes=\"A;B;C\" "
        "FeatureIndices=\"99999999999 -99999999999 x1\"/>",
        &complete);
    EXPECT_FALSE(complete);
    ASSERT_EQ(h->size(), 1u);
    auto* features = dynamic_cast<GLevelObjectiveHaveConcurrentFeatures*>(h->get(0));
    ASSERT_TRUE(features);
    // All three entries stay in place. The two numbers that overflow an int are set to 0, and "x1"
    // is read as 1 because the letter before the digit is skipped.
    ASSERT_EQ(features->FeatureIndices.size(), 3u);
    EXPECT_EQ(features->FeatureIndices[0], 0);
    EXPECT_EQ(features->FeatureIndices[1], 0);
    EXPECT_EQ(features->FeatureIndices[2], 1);
    u32 errors = 0;
    for (const auto& line : log.lines())
        if (line.text == "Value that decides the game is damaged: the file is refused" &&
            line.level == LogError)
            ++errors;
    // Only the two overflowing entries raise the refusal error, once each; "x1" adds none.
    EXPECT_EQ(errors, 2u);
    // The same list with sound indices is taken.
    h = readObjectives(
        "<Objective Type=\"HaveConcurrentFeatures\" BuildingTypes=\"A;B;C\" "
        "FeatureIndices=\"99 0 x1\"/>",
        &complete);
    // 99 fits an int and is taken here, so this refusal turns on a value that overflows while
    // being read, not on how many features a type has.
    EXPECT_TRUE(complete);
}

// Targets no level can have (the smallest int, the float beyond every amount) would be read as
// 0 and met at once: each refuses the list with an error, the member stays at 0, and the texts
// that show them stay within the int range.
TEST(LevelObjectives, TargetsOutOfRangeRefuseTheListAndAreShownSafely) {
    test::LogCapture log;
    bool complete = true;
    CRefPtr<GLevelObjectiveList> list = readObjectives(
        "<Objective Type=\"Workers\" Value=\"-2147483648\"/>"
        "<Objective Type=\"GuestsCount\" Value=\"2147483647\"/>"
        "<Objective Type=\"Money\" Value=\"1e39\"/>"
        "<Objective Type=\"Income\" Value=\"-5\"/>"
        "<Objective Type=\"HaveTypedBuildingsCount\" Value=\"-1\" MinServedGuests=\"-7\" "
        "MinIncomeBonus=\"-1e30\"/>"
        "<Objective Type=\"TypedHistoryActionsCount\" Action=\"-2147483648\" Value=\"2\"/>",
        &complete);
    // Counting one error per refused attribute gives eight in all. Workers, GuestsCount, Money and
    // Income each give one. HaveTypedBuildingsCount gives three, for Value, MinServedGuests and
    // MinIncomeBonus, and TypedHistoryActionsCount gives one, for Action.
    EXPECT_FALSE(complete);
    ASSERT_EQ(list->size(), 6u);
    EXPECT_EQ(static_cast<GLevelObjectiveWorkers*>(list->get(0))->Value, 0);
    EXPECT_EQ(static_cast<GLevelObjectiveGuestsCount*>(list->get(1))->Value, 0);
    EXPECT_EQ(static_cast<GLevelObjectiveMoney*>(list->get(2))->Value, 0.0f);
    EXPECT_EQ(static_cast<GLevelObjectiveIncome*>(list->get(3))->Value, 0.0f);
    auto* typed = static_cast<GLevelObjectiveHaveTypedBuildingsCount*>(list->get(4));
    EXPECT_EQ(typed->Value, 0);
    EXPECT_EQ(typed->MinServedGuests, 0);
    EXPECT_EQ(typed->MinIncomeBonus, LevelObjectiveNoMinIncomeBonus);
    auto* history = static_cast<GLevelObjectiveTypedHistoryActionsCount*>(list->get(5));
    EXPECT_EQ(history->Action, 0);
    // The valid Value of 2 next to the refused Action is still read, so a refusal resets only the
    // offending member.
    EXPECT_EQ(history->Value, 2);
    u32 errors = 0;
    for (const auto& line : log.lines())
        if (line.text == "Value that decides the game is damaged: the file is refused") ++errors;
    EXPECT_EQ(errors, 8u);
    // The refused targets go through the refusing path alone; none also falls back to the warning
    // that keeps a default.
    EXPECT_FALSE(log.contains("Value out of range, the default is kept"));
    // The smallest int as a target, set by hand: its text is its own (no negation overflows).
    auto* workers = static_cast<GLevelObjectiveWorkers*>(list->get(0));
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit an int before it is
    // negated.
    workers->Value = -2147483647 - 1;
    auto dictionary = makeRef<CTextDictionary>();
    CRefPtr<CXmlReader> texts =
        test::readerOf("<Dictionary><s n=\"Obj_Workers\">Hire #p workers</s></Dictionary>");
    ASSERT_TRUE(dictionary->load(texts.get()));
    // #p in the dictionary entry is replaced by the target. For Workers the number is printed in
    // full without group separators, as it is for 12000 further down.
    EXPECT_EQ(workers->getInfoText(dictionary.get(), false), stringw(L"Hire -2147483648 workers"));
}

// parseIntList splits on ';', ',' and spaces and skips letters, so " 3 , -4 ;x5" gives 3, -4 and
// 5. In "2.9;-" the digits after the dot give no second number and the lone minus gives 0. A
// non-ASCII digit between letters yields nothing, and an empty text gives an empty list.
TEST(LevelObjectives, TheIntListReaderSkipsEverythingButNumbers) {
    struct {
        const wchar_t* text;
        std::vector<s32> values;
    } cases[] = {{L"", {}},
                 {L"1;2", {1, 2}},
                 {L" 3 , -4 ;x5", {3, -4, 5}},
                 {L"2.9;-", {2, 0}},
                 {L"a\u0661b", {}}};
    for (const auto& c : cases) {
        const array<s32> values = parseIntList(c.text);
        std::vector<s32> got;
        for (u32 i = 0; i < values.size(); ++i) got.push_back(values[i]);
        EXPECT_EQ(got, c.values);
    }
}

// An objective of an unknown type (or of none) is left out with an error naming it, and the
// list is refused: a level without one of its goals would be won without it. The known ones keep
// the file's order; other elements are passed over.
TEST(LevelObjectives, TheListRefusesUnknownTypesAndKeepsTheFileOrder) {
    test::LogCapture log;
    bool complete = true;
    CRefPtr<GLevelObjectiveList> list = readObjectives(
        "<Objective Type=\"Workers\" Value=\"1\"/><Objective Type=\"Fame\" Value=\"3\"/><Note/>"
        "<Objective Value=\"4\"/><Objective Type=\"Money\" Value=\"2\"/>",
        &complete);
    EXPECT_FALSE(complete);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ(list->get(0)->getKind(), LevelObjectiveWorkers);
    EXPECT_EQ(list->get(1)->getKind(), LevelObjectiveMoney);
    u32 named = 0;
    for (const auto& line : log.lines())
        if (line.level == LogError &&
            (line.hint == "test.xml: Objective Type \"Fame\" is of no known type" ||
             line.hint == "test.xml: Objective Type \"\" is of no known type"))
            ++named;
    // On failure the log's warnings are printed to show what was reported instead.
    EXPECT_EQ(named, 2u) << test::joined(log.warningsSince(0));
    // Without the unknown ones, and with nothing else changed, the list is taken.
    list = readObjectives(
        "<Objective Type=\"Workers\" Value=\"1\"/><Note/><Objective Type=\"Money\" Value=\"2\"/>",
        &complete);
    EXPECT_TRUE(complete);
}

TEST(LevelObjectives, ResetClearsTheConcurrentFeaturesFlagOnly) {
    CRefPtr<GLevelObjectiveList> list = readObjectives(
        "<Objective Type=\"HaveConcurrentFeatures\" BuildingTypes=\"A\" FeatureIndices=\"0\"/>");
    auto* features = dynamic_cast<GLevelObjectiveHaveConcurrentFeatures*>(list->get(0));
    ASSERT_TRUE(features);
    // Done is set by hand so that the effect of resetAll on it can be seen.
    features->Done = true;
    list->resetAll();
    EXPECT_FALSE(features->Done);
}

// Income picks the Obj_IncomeFull entry when asked for the full text and Obj_Income otherwise.
// 1234567.4 is shown as 1,234,567, grouped with commas and with the fraction dropped.
TEST(LevelObjectives, InfoTextsComeFromTheDictionaryWithTheTarget) {
    auto dictionary = makeRef<CTextDictionary>();
    CRefPtr<CXmlReader> texts = test::readerOf(
        "<Dictionary><s n=\"Obj_IncomeFull\">Earn #p a day</s><s n=\"Obj_Income\">Income #p</s>"
        "<s n=\"Obj_Workers\">Hire #p workers</s><s n=\"Obj_HaveGuests\">Host #p "
        "guests</s></Dictionary>");
    ASSERT_TRUE(dictionary->load(texts.get()));
    CRefPtr<GLevelObjectiveList> list = readObjectives(
        "<Objective Type=\"Income\" Value=\"1234567.4\"/><Objective Type=\"Workers\" "
        "Value=\"12000\"/>"
        "<Objective Type=\"GuestsCount\" Value=\"25\"/><Objective Type=\"Money\" Value=\"5\" "
        "InfoStr=\"%Obj_M%\"/>"
        "<Objective Type=\"HaveEachTypeBuildingsCount\" InfoStr=\"each\"/>");
    ASSERT_EQ(list->size(), 5u);
    EXPECT_EQ(list->get(0)->getInfoText(dictionary.get(), true), stringw(L"Earn 1,234,567 a day"));
    EXPECT_EQ(list->get(0)->getInfoText(dictionary.get(), false), stringw(L"Income 1,234,567"));
    EXPECT_EQ(list->get(1)->getInfoText(dictionary.get(), true), stringw(L"Hire 12000 workers"));
    EXPECT_EQ(list->get(2)->getInfoText(dictionary.get(), false), stringw(L"Host 25 guests"));
    // %Obj_M% has no entry in this dictionary, and the InfoStr comes back unchanged.
    // HaveEachTypeBuildingsCount likewise shows its InfoStr "each".
    EXPECT_EQ(list->get(3)->getInfoText(dictionary.get(), false), stringw(L"%Obj_M%"));
    EXPECT_EQ(list->get(4)->getInfoText(dictionary.get(), true), stringw(L"each"));
}

// Only Money, Income, Workers and GuestsCount return a completion hint key; the other four kinds
// return an empty string.
TEST(LevelObjectives, FourKindsGiveAHintKey) {
    CRefPtr<GLevelObjectiveList> list = readObjectives(
        "<Objective Type=\"Money\"/><Objective Type=\"Income\"/><Objective Type=\"Workers\"/>"
        "<Objective Type=\"GuestsCount\"/><Objective Type=\"HaveTypedBuildingsCount\"/>"
        "<Objective Type=\"HaveEachTypeBuildingsCount\"/><Objective "
        "Type=\"TypedHistoryActionsCount\"/>"
        "<Objective Type=\"HaveConcurrentFeatures\"/>");
    ASSERT_EQ(list->size(), 8u);
    const wchar_t* hints[] = {L"%GamePlay_CompleteHintMoney%",
                              L"%GamePlay_CompleteHintIncome%",
                              L"%GamePlay_CompleteHintWorkers%",
                              L"%GamePlay_CompleteHintGuests%",
                              L"",
                              L"",
                              L"",
                              L""};
    for (u32 i = 0; i < 8; ++i) EXPECT_EQ(list->get(i)->getHintText(), stringw(hints[i])) << i;
}

TEST(LevelObjectives, AListThatEndsEarlyKeepsWhatWasReadAndAnswersFalse) {
    CRefPtr<CXmlReader> reader =
        test::readerOf("<Objectives><Objective Type=\"Money\" Value=\"3\"/><Objective Type=\"Wor");
    reader->read();
    auto list = makeRef<GLevelObjectiveList>();
    // The cut-off read answers false but keeps the Money objective read before the break.
    EXPECT_FALSE(list->read(reader.get()));
    EXPECT_EQ(list->size(), 1u);
}
