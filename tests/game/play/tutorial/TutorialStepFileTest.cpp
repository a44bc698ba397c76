/*
 * Checks how readTutorialSteps turns a tutorial step file's XML into GTutorialHint objects, and
 * how createTutorialAction makes an action from its type text. Most tests build a small document,
 * read it with readSteps and check the fields of the steps that come back: flags, vectors,
 * defaults, repeated elements, nesting, self-closing elements, out-of-range warnings and input
 * that ends early. parseTutorialVector is also called on its own for number cases that an
 * attribute can't easily show. Each test makes its own reader and array, so no state carries from
 * one test to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/StringUtils.h"
#include "game/play/tutorial/GTutorialHint.h"
#include "tests/io/XmlTestUtils.h"
#include "tests/support/TestSupport.h"

namespace brasquel::test {
namespace {

using namespace oskel;
using irr::core::vector3df;

// Holds the answer of readTutorialSteps together with the steps it filled, so one call gives a
// test both to check.
struct Read {
    bool complete = false;
    array<CRefPtr<GTutorialHint>> steps;
};

// A fresh reader and an empty array on each call; complete is false when the input ends before the
// document closes, as InputEndingEarlyStopsTheReadersAndAnswersFalse shows.
Read readSteps(const std::string& xml) {
    Read result;
    CRefPtr<CXmlReader> reader = oskel::test::readerOf(xml);
    result.complete = readTutorialSteps(reader.get(), result.steps);
    return result;
}

// EXPECT_FLOAT_EQ allows a few units of rounding; the label marks which vector or case failed
// inside a loop.
void expectVector(const vector3df& v, f32 x, f32 y, f32 z, const std::string& label) {
    EXPECT_FLOAT_EQ(v.X, x) << label;
    EXPECT_FLOAT_EQ(v.Y, y) << label;
    EXPECT_FLOAT_EQ(v.Z, z) << label;
}

// The same text goes into all three attributes, and only the exact lowercase "true" may set them;
// other case, "1", a leading or trailing space and empty text all leave false.
TEST(TutorialStepFile, FlagsAreSetOnlyByTheExactTextTrue) {
    const struct {
        const char* value;
        bool expected;
    } cases[] = {{"true", true},   {"True", false}, {"1", false},   {" true", false},
                 {"true ", false}, {"", false},     {"TRUE", false}};
    for (const auto& c : cases) {
        const std::string v = c.value;
        Read read = readSteps("<Tutorial><Hint Tip=\"" + v + "\" MessageBox=\"" + v +
                              "\" Linnet=\"" + v + "\"></Hint></Tutorial>");
        ASSERT_TRUE(read.complete) << v;
        ASSERT_EQ(read.steps.size(), 1u) << v;
        // The brackets make leading and trailing spaces visible in a failure message.
        EXPECT_EQ(read.steps[0]->Tip, c.expected) << "[" << v << "]";
        EXPECT_EQ(read.steps[0]->MessageBox, c.expected) << "[" << v << "]";
        EXPECT_EQ(read.steps[0]->Linnet, c.expected) << "[" << v << "]";
    }
    // A Hint with no attributes at all must also leave every flag false.
    Read missing = readSteps("<Tutorial><Hint></Hint></Tutorial>");
    ASSERT_EQ(missing.steps.size(), 1u);
    EXPECT_FALSE(missing.steps[0]->Tip);
    EXPECT_FALSE(missing.steps[0]->MessageBox);
    EXPECT_FALSE(missing.steps[0]->Linnet);
}

TEST(TutorialStepFile, StepsWithoutFieldsKeepTheDefaults) {
    Read read = readSteps("<Tutorial><Hint></Hint></Tutorial>");
    ASSERT_EQ(read.steps.size(), 1u);
    const GTutorialHint& step = *read.steps[0];
    // These are the values a step keeps when the file gives none: Position 570,516,0 and
    // TextPosition -35,-11,1.
    expectVector(step.Position, 570, 516, 0, "Position");
    expectVector(step.TextPosition, -35, -11, 1, "TextPosition");
    EXPECT_EQ(step.TextBgType, 0);
    EXPECT_TRUE(step.Text.empty());
    EXPECT_TRUE(step.ImageFilename.empty());
    EXPECT_EQ(step.Arrows.size(), 0u);
    EXPECT_EQ(step.Actions.size(), 0u);
}

// Cases: no Value or an empty one gives zeros, two numbers leave Z at 0, ';', ',' and spaces all
// separate, a fourth number is ignored, and text that is not a number is skipped, so "x=4 y=-5"
// gives 4,-5,0.
TEST(TutorialStepFile, VectorsReadRealNumbersAndFillMissingOnesWithZero) {
    const struct {
        const char* element;
        f32 x, y, z;
    } cases[] = {
        {"<Position/>", 0, 0, 0},
        {"<Position Value=\"\"/>", 0, 0, 0},
        {"<Position Value=\"10;20\"/>", 10, 20, 0},
        {"<Position Value=\"12.5, -7.25 3\"/>", 12.5f, -7.25f, 3},
        {"<Position Value=\"1;2;3;4\"/>", 1, 2, 3},
        {"<Position Value=\"x=4 y=-5\"/>", 4, -5, 0},
    };
    for (const auto& c : cases) {
        Read read = readSteps(std::string("<Tutorial><Hint>") + c.element + "</Hint></Tutorial>");
        ASSERT_EQ(read.steps.size(), 1u) << c.element;
        expectVector(read.steps[0]->Position, c.x, c.y, c.z, c.element);
    }
    // A minus with no digits is no number: "-" gives zeros, and in "1e2 - 3" the exponent gives
    // 100, the lone minus is skipped, and 3 becomes Y.
    expectVector(parseTutorialVector(L"-"), 0, 0, 0, "a lone minus");
    expectVector(parseTutorialVector(L"1e2 - 3"), 100, 3, 0, "exponent and lone minus");
}

// A field given twice keeps the last value (Position 100;200 with Z back at 0, Text the second),
// while Arrows and Actions elements add to the lists. TextBgType "2.9" ends as 2, and the unknown
// element is ignored.
TEST(TutorialStepFile, ReadsEveryFieldAndTheLastOfTwice) {
    Read read = readSteps(
        "<?xml version=\"1.0\"?><Tutorial><Hint Tip=\"true\">"
        "<Position Value=\"1;2;3\"/><Position Value=\"100;200\"/>"
        "<TextBgType Value=\"2.9\"/><TextPosition Value=\"5.5;6\"/>"
        "<Text Value=\"first\"/><Text Value=\"%Tut_Welcome%\"/>"
        "<ImageFilename Value=\"images/Guide.png\"/>"
        "<Arrows><Arrow Position=\"10;20\" Rotation=\"90.5\"/></Arrows>"
        "<Arrows><Arrow Position=\"30.5;40;7\"/></Arrows>"
        "<Actions><Action Type=\"Timed\" Time=\"3000\"/></Actions>"
        "<Actions><Action Type=\"NoSuchKind\"/><Action Type=\"MouseClick\"/></Actions>"
        "<Unknown Value=\"9\"/></Hint></Tutorial>");
    ASSERT_TRUE(read.complete);
    ASSERT_EQ(read.steps.size(), 1u);
    const GTutorialHint& step = *read.steps[0];
    EXPECT_TRUE(step.Tip);
    expectVector(step.Position, 100, 200, 0, "Position");
    EXPECT_EQ(step.TextBgType, 2);
    expectVector(step.TextPosition, 5.5f, 6, 0, "TextPosition");
    EXPECT_EQ(toUtf8(step.Text.c_str()), "%Tut_Welcome%");
    EXPECT_STREQ(step.ImageFilename.c_str(), "images/Guide.png");
    ASSERT_EQ(step.Arrows.size(), 2u);
    expectVector(step.Arrows[0].Position, 10, 20, 0, "arrow 1");
    // Rotation is read into Z only; the second arrow, with no Rotation, keeps zero.
    expectVector(step.Arrows[0].Rotation, 0, 0, 90.5f, "arrow 1 rotation");
    expectVector(step.Arrows[1].Position, 30.5f, 40, 7, "arrow 2");
    expectVector(step.Arrows[1].Rotation, 0, 0, 0, "arrow 2 rotation");
    // The unknown kind is passed over; the lists grow with every element.
    ASSERT_EQ(step.Actions.size(), 2u);
    // The dynamic_cast proves the kind before the static_cast below relies on it; Time 3000 comes
    // back as 3000 remaining milliseconds.
    EXPECT_NE(dynamic_cast<GTimedAction*>(step.Actions[0].get()), nullptr);
    EXPECT_EQ(static_cast<GTimedAction*>(step.Actions[0].get())->getRemainingMs(), 3000);
    EXPECT_NE(dynamic_cast<GMouseClickAction*>(step.Actions[1].get()), nullptr);
}

// A Hint inside another element is still read, in document order. A second read into the same
// array replaces its steps, so 2 steps become 1 rather than 3.
TEST(TutorialStepFile, NestedStepsAreReadAndReadingAgainReplacesTheSteps) {
    CRefPtr<CXmlReader> first = oskel::test::readerOf(
        "<Tutorial><Group><Hint><Text Value=\"a\"/></Hint></Group>"
        "<Hint><Text Value=\"b\"/></Hint></Tutorial>");
    array<CRefPtr<GTutorialHint>> steps;
    ASSERT_TRUE(readTutorialSteps(first.get(), steps));
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(toUtf8(steps[0]->Text.c_str()), "a");
    EXPECT_EQ(toUtf8(steps[1]->Text.c_str()), "b");
    CRefPtr<CXmlReader> second =
        oskel::test::readerOf("<Tutorial><Hint><Text Value=\"c\"/></Hint></Tutorial>");
    ASSERT_TRUE(readTutorialSteps(second.get(), steps));
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(toUtf8(steps[0]->Text.c_str()), "c");
}

// A self-closing Hint, Actions or Arrows element has no end tag; if the reader waited for one, the
// following Hints would be read as its children. Three Hints must give three steps.
TEST(TutorialStepFile, SelfClosingElementsDoNotSwallowTheNextSteps) {
    Read read = readSteps(
        "<Tutorial><Hint Tip=\"true\"/>"
        "<Hint><Actions/><Arrows/><Text Value=\"second\"/></Hint>"
        "<Hint><Text Value=\"third\"/><Arrows><Arrow Position=\"1;2\"/></Arrows></Hint>"
        "</Tutorial>");
    ASSERT_TRUE(read.complete);
    ASSERT_EQ(read.steps.size(), 3u);
    EXPECT_TRUE(read.steps[0]->Tip);
    EXPECT_EQ(toUtf8(read.steps[1]->Text.c_str()), "second");
    EXPECT_EQ(read.steps[1]->Actions.size(), 0u);
    EXPECT_EQ(read.steps[1]->Arrows.size(), 0u);
    EXPECT_EQ(toUtf8(read.steps[2]->Text.c_str()), "third");
    EXPECT_EQ(read.steps[2]->Arrows.size(), 1u);
}

// Each coordinate beyond the world keeps 0 with a warning of its own, in the file's order.
TEST(TutorialStepFile, CoordinatesBeyondTheWorldWarnInTheirOrder) {
    // Collects the log lines written during the read so the warnings can be checked after it.
    oskel::test::LogCapture logs;
    Read read = readSteps(
        "<Tutorial><Hint><Position Value=\"2e6;-3e6;4e6\"/>"
        "<Arrows><Arrow Position=\"5e6;6e6\"/></Arrows></Hint></Tutorial>");
    ASSERT_EQ(read.steps.size(), 1u);
    // Every component in this file is rejected as out of range, so each vector stays all zero.
    expectVector(read.steps[0]->Position, 0, 0, 0, "Position");
    ASSERT_EQ(read.steps[0]->Arrows.size(), 1u);
    expectVector(read.steps[0]->Arrows[0].Position, 0, 0, 0, "arrow");
    std::vector<std::string> values;
    // Only the out-of-range warnings count; the part of each hint after ": " names the element and
    // attribute, the value read and the 0 taken. This gives five entries in file order: three for
    // Position, then two for the arrow.
    for (const auto& line : logs.lines())
        if (line.text == "Value out of range, the default is kept")
            values.push_back(line.hint.substr(line.hint.find(": ") + 2));
    EXPECT_EQ(values, (std::vector<std::string>{
                          "Position Value 2000000 (0 taken)", "Position Value -3000000 (0 taken)",
                          "Position Value 4000000 (0 taken)", "Arrow Position 5000000 (0 taken)",
                          "Arrow Position 6000000 (0 taken)"}));
}

// Each document stops before its closing tags, and the answer is false. Steps begun before the end
// are still kept, so the second case gives 2 steps even though its second Hint never closes. Empty
// text or another root gives none, while an empty Tutorial is complete with no steps.
TEST(TutorialStepFile, InputEndingEarlyStopsTheReadersAndAnswersFalse) {
    const struct {
        const char* xml;
        u32 steps;
    } cases[] = {
        {"<Tutorial><Hint><Text Value=\"a\"/></Hint>", 1},
        {"<Tutorial><Hint><Text Value=\"a\"/></Hint><Hint><Text Value=\"b\"/>", 2},
        {"<Tutorial><Hint><Actions><Action Type=\"Timed\" Time=\"5\"/>", 1},
        {"<Tutorial><Hint><Arrows><Arrow Position=\"1;2\"/>", 1},
        {"", 0},
        {"<Other></Other>", 0},
    };
    for (const auto& c : cases) {
        Read read = readSteps(c.xml);
        EXPECT_FALSE(read.complete) << c.xml;
        EXPECT_EQ(read.steps.size(), c.steps) << c.xml;
    }
    Read empty = readSteps("<Tutorial></Tutorial>");
    EXPECT_TRUE(empty.complete);
    EXPECT_EQ(empty.steps.size(), 0u);
}

// All 15 type names must make an action; after sorting, std::unique finding no equal neighbours
// shows that each name makes a class of its own. Other case, a trailing space, empty text and a
// bare prefix give null.
TEST(TutorialStepFile, EveryKindIsMadeByItsTypeText) {
    const char* kinds[] = {"Timed",
                           "MouseClick",
                           "BuildingPress",
                           "ControlPress",
                           "ListItemPress",
                           "ListItemHovered",
                           "BuildingCompleted",
                           "BuildingCompletedOrExist",
                           "WaitDirty",
                           "WaitLetter",
                           "GenerateSellBuildingRequest",
                           "GenerateBrokenBuildingRequest",
                           "GenerateDirtyBuildingRequest",
                           "GenerateLetterRequest",
                           "GeneratePauseRequest"};
    std::vector<std::string> classes;
    for (const char* kind : kinds) {
        CRefPtr<GTutorialAction> action =
            CRefPtr<GTutorialAction>::fromRaw(createTutorialAction(widenLatin1(kind)));
        ASSERT_NE(action, nullptr) << kind;
        const GTutorialAction& made = *action;
        // typeid on a reference to the object gives its dynamic class; typeid of the pointer would
        // name the same pointer type every time.
        classes.push_back(typeid(made).name());
    }
    std::sort(classes.begin(), classes.end());
    EXPECT_EQ(std::unique(classes.begin(), classes.end()), classes.end());
    for (const char* other : {"timed", "Timed ", "", "Generate"})
        EXPECT_EQ(createTutorialAction(widenLatin1(other)), nullptr) << other;
}

}  // namespace
}  // namespace brasquel::test
