// The range rule of the game's file readers: a number outside its range keeps the default (or,
// clamped, the nearest end) with one warning that names the file, the element and the value;
// a text that is not wholly a number keeps it with a warning that names the text; a missing
// attribute is no damage; numbers of the wrong property type read as 0 and are judged as 0, but
// refuse the file where the number decides the game.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/StringUtils.h"
#include "engine/properties/CPropertySet.h"
#include "game/config/FileValues.h"
#include "tests/io/XmlTestUtils.h"
#include "tests/support/TestSupport.h"

using namespace oskel;
using namespace brasquel;
using oskel::test::LogCapture;

namespace {

const char* const kWarning = "Value out of range, the default is kept";
const char* const kNotNumber = "Value is not a number, the default is kept";
const char* const kRefused = "Value that decides the game is damaged: the file is refused";
const char* const kNearest = "Value out of range, the nearest sound value is taken";

// The hints of the lines of the text logged at the level.
std::vector<std::string> hintsOf(const LogCapture& log, const char* text, s32 level) {
    std::vector<std::string> hints;
    for (const auto& line : log.lines())
        if (line.level == level && line.text == text) hints.push_back(line.hint);
    return hints;
}

// The property set of the "Properties" element in the text, as a level's file is read.
CRefPtr<CPropertySet> propertiesOf(const std::string& xml) {
    CRefPtr<CXmlReader> reader = oskel::test::readerOf(xml);
    while (reader->read() && reader->getNodeType() != XmlNodeElement) {
    }
    auto set = makeRef<CPropertySet>();
    set->readXml(reader.get());
    return set;
}

// The hints of the range warnings logged.
std::vector<std::string> warnings(const LogCapture& log) {
    std::vector<std::string> hints;
    for (const auto& line : log.lines())
        if (line.level == LogWarning && line.text.find("Value out of range") == 0)
            hints.push_back(line.hint);
    return hints;
}

// A reader standing on the first element of the text, read from a file of the name.
CRefPtr<CXmlReader> elementReader(const std::string& xml, const char* name) {
    CRefPtr<CMemoryFile> file = makeRef<CMemoryFile>(const_cast<char*>(xml.data()),
                                                     static_cast<s32>(xml.size()), name, false);
    CRefPtr<CXmlReader> reader = makeRef<CXmlReader>(file.get());
    while (reader->read() && reader->getNodeType() != XmlNodeElement) {
    }
    return reader;
}

}  // namespace

TEST(FileValues, NumbersOutsideTheirRangeKeepTheDefaultAndNameFileElementAndValue) {
    const config::FileValues values(stringc("levels/x/LevelConfiguration.xml"));
    const f32 inf = std::numeric_limits<f32>::infinity();
    const struct {
        f32 value;
        f32 expected;
        const char* hint;  // null: taken without a word
    } floats[] = {
        {5.0f, 5.0f, nullptr},
        {0.0f, 0.0f, nullptr},
        {1.0e9f, 1.0e9f, nullptr},
        {-0.5f, 7.0f, "levels/x/LevelConfiguration.xml: InitMoney -0.5 (7 taken)"},
        {inf, 7.0f, "levels/x/LevelConfiguration.xml: InitMoney inf (7 taken)"},
        {std::nanf(""), 7.0f, "levels/x/LevelConfiguration.xml: InitMoney nan (7 taken)"},
    };
    for (const auto& c : floats) {
        LogCapture log;
        EXPECT_EQ(values.check("InitMoney", c.value, config::AmountBounds, 7.0f), c.expected);
        EXPECT_EQ(warnings(log),
                  c.hint ? std::vector<std::string>{c.hint} : std::vector<std::string>{});
        if (c.hint) {
            EXPECT_TRUE(log.contains(kWarning, LogWarning));
        }
    }
    const struct {
        s32 value;
        s32 expected;
    } ints[] = {{0, 0}, {1000000, 1000000}, {-1, 3}, {-2147483647 - 1, 3}, {2147483647, 3}};
    for (const auto& c : ints) {
        LogCapture log;
        EXPECT_EQ(values.check("Objective Value", c.value, config::CountBounds, 3), c.expected);
        EXPECT_EQ(warnings(log).size(), c.value == c.expected ? 0u : 1u) << c.value;
    }
    // Clamped: the nearest end, for a number that must always be sound.
    LogCapture log;
    EXPECT_EQ(values.clamp("MaxLevelTime Value", -20, config::SIntBounds{5000, 9000}), 5000);
    EXPECT_EQ(values.clamp("MaxLevelTime Value", 2147483647, config::SIntBounds{5000, 9000}), 9000);
    EXPECT_EQ(values.clamp("MaxLevelTime Value", 6000, config::SIntBounds{5000, 9000}), 6000);
    EXPECT_EQ(warnings(log),
              (std::vector<std::string>{
                  "levels/x/LevelConfiguration.xml: MaxLevelTime Value -20 (5000 taken)",
                  "levels/x/LevelConfiguration.xml: MaxLevelTime Value 2147483647 (9000 taken)"}));
}

TEST(FileValues, AttributesAreJudgedAsReadAndAMissingOneIsNoDamage) {
    CRefPtr<CXmlReader> reader =
        elementReader("<Objective Value=\"-2147483648\" Big=\"1e39\" Fine=\"12.5\" Word=\"many\"/>",
                      "levels/y/LevelConfiguration.xml");
    const config::FileValues values(reader.get());
    EXPECT_EQ(values.getFile(), stringc("levels/y/LevelConfiguration.xml"));
    LogCapture log;
    EXPECT_EQ(values.intAttribute(reader.get(), L"Value", config::CountBounds, 0), 0);
    EXPECT_EQ(values.floatAttribute(reader.get(), L"Big", config::AmountBounds, 1.0f), 1.0f);
    EXPECT_EQ(values.floatAttribute(reader.get(), L"Fine", config::AmountBounds, 1.0f), 12.5f);
    EXPECT_EQ(values.intAttribute(reader.get(), L"Missing", config::CountBounds, 4), 4);
    // A word is no number, whether or not 0 (which the reader would take) lies in the range.
    EXPECT_EQ(values.intAttribute(reader.get(), L"Word", config::SIntBounds{1, 9}, 4), 4);
    EXPECT_EQ(warnings(log),
              (std::vector<std::string>{
                  "levels/y/LevelConfiguration.xml: Objective Value -2147483648 (0 taken)",
                  "levels/y/LevelConfiguration.xml: Objective Big inf (1 taken)"}));
    EXPECT_EQ(hintsOf(log, kNotNumber, LogWarning),
              (std::vector<std::string>{
                  "levels/y/LevelConfiguration.xml: Objective Word \"many\" (4 taken)"}));
}

// A number's whole text is the number: one followed by more (the reader takes the number it
// starts with: "14,000.00" gives 14) or no number at all (the reader takes 0, inside most
// ranges) keeps the default with a warning naming the file, the element and the text; where the
// number decides the game the file is refused, naming the text.
TEST(FileValues, ATextThatIsNotWhollyANumberIsNoNumber) {
    const struct {
        const char* text;
        bool number;
        f32 read;  // as a float, when a number
    } cases[] = {
        {"14000", true, 14000.0f},  {"-2.5", true, -2.5f},  {".5", true, 0.5f},
        {"3.", true, 3.0f},         {"1e3", true, 1000.0f}, {"2E-1", true, 0.2f},
        {"14,000.00", false, 0.0f}, {"abc", false, 0.0f},   {"12abc", false, 0.0f},
        {" 5", false, 0.0f},        {"5 ", false, 0.0f},    {"+5", false, 0.0f},
        {"-", false, 0.0f},         {".", false, 0.0f},     {"1e", false, 0.0f},
        {"1e+", false, 0.0f},       {"0x10", false, 0.0f},  {"1;2", false, 0.0f},
        {"\xC2\xB2", false, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string xml = std::string("<Goal Value=\"") + c.text + "\"/>";
        CRefPtr<CXmlReader> reader = elementReader(xml, "levels/z/LevelConfiguration.xml");
        const config::FileValues values(reader.get());
        const std::string text = toUtf8(reader->getAttributeValue(L"Value").c_str());
        const config::SFloatBounds wide{-1.0e6f, 1.0e6f};
        LogCapture log;
        EXPECT_EQ(values.floatAttribute(reader.get(), L"Value", wide, 7.0f),
                  c.number ? c.read : 7.0f);
        EXPECT_EQ(
            values.intAttribute(reader.get(), L"Value", config::SIntBounds{-1000000, 1000000}, 7),
            c.number ? static_cast<s32>(c.read) : 7);
        EXPECT_EQ(values.isNumberAttribute(reader.get(), L"Value"), c.number);
        const std::string hint = "levels/z/LevelConfiguration.xml: Goal Value \"" + text + "\"";
        EXPECT_EQ(hintsOf(log, kNotNumber, LogWarning),
                  (c.number ? std::vector<std::string>{}
                            : std::vector<std::string>{hint + " (7 taken)", hint + " (7 taken)",
                                                       hint + " (none taken)"}));
        f32 amount = 3.0f;
        s32 count = 3;
        EXPECT_EQ(values.requireFloatAttribute(reader.get(), L"Value", wide, amount), c.number);
        EXPECT_EQ(values.requireIntAttribute(reader.get(), L"Value",
                                             config::SIntBounds{-9, 1000000}, count),
                  c.number && c.read >= -9.0f);
        EXPECT_EQ(amount, c.number ? c.read : 3.0f);
        EXPECT_EQ(hintsOf(log, kRefused, LogError),
                  (c.number ? std::vector<std::string>{}
                            : std::vector<std::string>{hint + " is not a number",
                                                       hint + " is not a number"}));
    }
}

// Keys of a property set whose text was more than their number (an int property "2 men" reads
// 2, a float "10,000.00" reads 10, a pair "1,5;2" reads 1 and 5) keep the member with the warning;
// where the number decides the game the file is refused, and so is a value of another property
// type, which would read as 0.
TEST(FileValues, PropertiesWhoseTextIsMoreThanTheirNumberAreNoNumber) {
    CRefPtr<CPropertySet> set = propertiesOf(
        "<Properties><int Name=\"Workers\" Value=\"2 men\"/><float Name=\"Cost\" "
        "Value=\"10,000.00\"/><vector2d Name=\"Range\" Value=\"1,5;2\"/>"
        "<int Name=\"Fine\" Value=\"4\"/><float Name=\"Price\" Value=\"12.5\"/>"
        "<vector2d Name=\"Pair\" Value=\"3;4.5\"/><int Name=\"Whole\" Value=\"900\"/>"
        "</Properties>");
    const config::FileValues values(stringc("levels/common/BuildingsConfiguration.xml"));
    LogCapture log;
    s32 workers = 1, fine = 1;
    f32 cost = 5.0f, price = 1.0f, low = 1.0f, high = 2.0f, pairLow = 0.0f, pairHigh = 0.0f;
    values.readInt(*set, "Workers", workers, config::CountBounds);
    values.readFloat(*set, "Cost", cost, config::AmountBounds);
    values.readPair(*set, "Range", low, high, config::DistanceBounds);
    values.readInt(*set, "Fine", fine, config::CountBounds);
    values.readFloat(*set, "Price", price, config::AmountBounds);
    values.readPair(*set, "Pair", pairLow, pairHigh, config::DistanceBounds);
    EXPECT_EQ(workers, 1);
    EXPECT_EQ(cost, 5.0f);
    EXPECT_EQ(low, 1.0f);
    EXPECT_EQ(high, 2.0f);
    EXPECT_EQ(fine, 4);
    EXPECT_EQ(price, 12.5f);
    EXPECT_EQ(pairLow, 3.0f);
    EXPECT_EQ(pairHigh, 4.5f);
    const std::string file = "levels/common/BuildingsConfiguration.xml: ";
    EXPECT_EQ(
        hintsOf(log, kNotNumber, LogWarning),
        (std::vector<std::string>{file + "Workers is not a number (it reads as 2) (1 taken)",
                                  file + "Cost is not a number (it reads as 10) (5 taken)",
                                  file + "Range is not a number (it reads as 1;5) (1;2 taken)"}));

    LogCapture refusals;
    f32 required = 8.0f;
    s32 requiredInt = 8;
    EXPECT_FALSE(values.requireFloat(*set, "Cost", required, config::AmountBounds));
    EXPECT_FALSE(values.requireInt(*set, "Workers", requiredInt, config::CountBounds));
    EXPECT_FALSE(values.requireFloat(*set, "Whole", required, config::AmountBounds));
    EXPECT_FALSE(values.requireInt(*set, "Price", requiredInt, config::CountBounds));
    EXPECT_EQ(required, 8.0f);
    EXPECT_EQ(requiredInt, 8);
    EXPECT_TRUE(values.requireFloat(*set, "Price", required, config::AmountBounds));
    EXPECT_TRUE(values.requireInt(*set, "Whole", requiredInt, config::CountBounds));
    EXPECT_TRUE(values.requireFloat(*set, "Absent", required, config::AmountBounds));
    EXPECT_EQ(required, 12.5f);
    EXPECT_EQ(requiredInt, 900);
    EXPECT_EQ(hintsOf(refusals, kRefused, LogError),
              (std::vector<std::string>{file + "Cost is not a number (it reads as 10)",
                                        file + "Workers is not a number (it reads as 2)",
                                        file + "Whole is no number of its type (int)",
                                        file + "Price is no number of its type (float)"}));
}

TEST(FileValues, PropertySetKeysKeepTheMemberWhenOutOfRangeAndPairsGoWhole) {
    auto set = makeRef<CPropertySet>();
    set->addInt("DayLength", 0);
    set->addFloat("Rate", 2.5f);
    set->addString("Typed", "12");  // another type: read as 0
    set->addVector2d("Range", vector2df(10.0f, -1.0f));
    set->addVector2d("Good", vector2df(10.0f, 20.0f));
    const config::FileValues values(stringc("f.xml"));
    LogCapture log;
    s32 day = 60, typed = 9;
    f32 rate = 1.0f, low = 1.0f, high = 2.0f, goodLow = 0.0f, goodHigh = 0.0f;
    values.readInt(*set, "DayLength", day, config::SIntBounds{1, 86400});
    values.readInt(*set, "Typed", typed, config::SIntBounds{1, 100});
    values.readInt(*set, "Absent", typed, config::SIntBounds{1, 100});
    values.readFloat(*set, "Rate", rate, config::FactorBounds);
    values.readPair(*set, "Range", low, high, config::DistanceBounds);
    values.readPair(*set, "Good", goodLow, goodHigh, config::DistanceBounds);
    EXPECT_EQ(day, 60);
    EXPECT_EQ(typed, 9);
    EXPECT_EQ(rate, 2.5f);
    EXPECT_EQ(low, 1.0f);
    EXPECT_EQ(high, 2.0f);
    EXPECT_EQ(goodLow, 10.0f);
    EXPECT_EQ(goodHigh, 20.0f);
    EXPECT_EQ(warnings(log),
              (std::vector<std::string>{"f.xml: DayLength 0 (60 taken)", "f.xml: Typed 0 (9 taken)",
                                        "f.xml: Range 10;-1 (1;2 taken)"}));
}

// A saturating range (a wait's) takes a value past its max as the max, with the warning that the
// nearest sound value is taken, never the fallback, which would be a shorter wait; below its min
// or no number, the value keeps the fallback as in any range. A range that does not saturate
// keeps the fallback past its max as well.
TEST(FileValues, ASaturatingRangeTakesAValuePastItsMaxAsTheMax) {
    const config::FileValues values(stringc("levels/x/LevelConfiguration.xml"));
    const f32 inf = std::numeric_limits<f32>::infinity();
    const config::SFloatBounds waits{0.0f, 100.0f, true};
    const config::SFloatBounds capped{0.0f, 100.0f};
    const std::string file = "levels/x/LevelConfiguration.xml: ";
    const struct {
        f32 value;
        bool saturating;
        f32 expected;
        const char* text;  // null: taken without a word
        const char* hint;
    } floats[] = {
        {50.0f, true, 50.0f, nullptr, nullptr},
        {100.0f, true, 100.0f, nullptr, nullptr},
        {100.5f, true, 100.0f, kNearest, "Wait 100.5 (100 taken)"},
        {inf, true, 100.0f, kNearest, "Wait inf (100 taken)"},
        {-1.0f, true, 7.0f, kWarning, "Wait -1 (7 taken)"},
        {-inf, true, 7.0f, kWarning, "Wait -inf (7 taken)"},
        {std::nanf(""), true, 7.0f, kWarning, "Wait nan (7 taken)"},
        {100.5f, false, 7.0f, kWarning, "Wait 100.5 (7 taken)"},
    };
    for (const auto& c : floats) {
        SCOPED_TRACE(c.value);
        LogCapture log;
        EXPECT_EQ(values.check("Wait", c.value, c.saturating ? waits : capped, 7.0f), c.expected);
        EXPECT_EQ(log.warningsSince(0),
                  c.text
                      ? std::vector<std::string>{std::string(c.text) + " [" + file + c.hint + "]"}
                      : std::vector<std::string>{});
    }
    const struct {
        s32 value;
        bool saturating;
        s32 expected;
        const char* text;
    } ints[] = {{100, true, 100, nullptr},
                {101, true, 100, kNearest},
                {2147483647, true, 100, kNearest},
                {-1, true, 3, kWarning},
                {101, false, 3, kWarning}};
    for (const auto& c : ints) {
        SCOPED_TRACE(c.value);
        LogCapture log;
        EXPECT_EQ(values.check("Wait", c.value, config::SIntBounds{0, 100, c.saturating}, 3),
                  c.expected);
        EXPECT_EQ(hintsOf(log, kNearest, LogWarning).size(), c.text == kNearest ? 1u : 0u);
        EXPECT_EQ(hintsOf(log, kWarning, LogWarning).size(), c.text == kWarning ? 1u : 0u);
    }
}

// A pair of a saturating range: a number past the max is the max, whatever becomes of the other;
// the pair is taken when both are sound or past the max, and otherwise keeps its members, but for
// the number past the max. A text that is more than its numbers keeps both members.
TEST(FileValues, APairOfASaturatingRangeTakesEachNumberPastItsMaxAsTheMax) {
    CRefPtr<CPropertySet> set = propertiesOf(
        "<Properties><vector2d Name=\"Good\" Value=\"10;20\"/>"
        "<vector2d Name=\"Long\" Value=\"50;1000\"/><vector2d Name=\"Both\" Value=\"200;1e30\"/>"
        "<vector2d Name=\"Mixed\" Value=\"-5;1000\"/><vector2d Name=\"Short\" Value=\"-5;50\"/>"
        "<vector2d Name=\"Grouped\" Value=\"1,5;1000\"/></Properties>");
    const config::FileValues values(stringc("f.xml"));
    const config::SFloatBounds waits{0.0f, 100.0f, true};
    const struct {
        const char* key;
        f32 first, second;
        const char* text;  // null: taken without a word
        const char* hint;
    } cases[] = {
        {"Good", 10.0f, 20.0f, nullptr, nullptr},
        {"Long", 50.0f, 100.0f, kNearest, "f.xml: Long 50;1000 (50;100 taken)"},
        {"Both", 100.0f, 100.0f, kNearest, "f.xml: Both 200;1.00000002e+30 (100;100 taken)"},
        {"Mixed", 1.0f, 100.0f, kWarning, "f.xml: Mixed -5;1000 (1;100 taken)"},
        {"Short", 1.0f, 2.0f, kWarning, "f.xml: Short -5;50 (1;2 taken)"},
        {"Grouped", 1.0f, 2.0f, kNotNumber,
         "f.xml: Grouped is not a number (it reads as 1;5) (1;2 taken)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        LogCapture log;
        f32 first = 1.0f, second = 2.0f;
        values.readPair(*set, c.key, first, second, waits);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
        EXPECT_EQ(log.warningsSince(0),
                  c.text ? std::vector<std::string>{std::string(c.text) + " [" + c.hint + "]"}
                         : std::vector<std::string>{});
    }
}

// A wait in float milliseconds is counted to the millisecond up to its longest: the millisecond
// before it is held and a step of the level's clock moves it by the step, and past it a millisecond
// is lost. An int written as a real number is bounded by the floats an int holds (the float
// nearest the largest int lies past it).
TEST(FileValues, TheLongestWaitsAreWhatTheirMembersHold) {
    const f32 longest = config::MillisecondFloatBounds.max;
    EXPECT_TRUE(config::MillisecondFloatBounds.saturating);
    EXPECT_NE(longest - 1.0f, longest);
    EXPECT_EQ(static_cast<s32>(longest - 20.0f), static_cast<s32>(longest) - 20);
    EXPECT_EQ(longest + 1.0f, longest);
    EXPECT_EQ(config::MillisecondBounds.max, std::numeric_limits<s32>::max());
    EXPECT_TRUE(config::MillisecondBounds.saturating);
    const struct {
        config::SIntBounds range;
        f32 min, max;
    } cases[] = {
        {{0, 2147483647, true}, 0.0f, 2147483520.0f},
        {{-2147483647 - 1, 5}, -2147483648.0f, 5.0f},
        {{-2147483647, 16777217}, -2147483520.0f, 16777216.0f},
    };
    for (const auto& c : cases) {
        const config::SFloatBounds bounds = config::wholeNumberBounds(c.range);
        EXPECT_EQ(bounds.min, c.min);
        EXPECT_EQ(bounds.max, c.max);
        EXPECT_EQ(bounds.saturating, c.range.saturating);
        EXPECT_LE(static_cast<f64>(bounds.max), c.range.max);
        EXPECT_GE(static_cast<f64>(bounds.min), c.range.min);
    }
}
