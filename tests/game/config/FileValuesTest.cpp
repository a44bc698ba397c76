// The range rule of the game's file readers: a number outside its range keeps the default (or,
// clamped, the nearest end) with one warning that names the file, the element and the value;
// a missing attribute is no damage; numbers of the wrong property type read as 0 and are judged
// as 0.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/properties/CPropertySet.h"
#include "game/config/FileValues.h"
#include "tests/io/XmlTestUtils.h"
#include "tests/support/TestSupport.h"

using namespace oskel;
using namespace brasquel;
using oskel::test::LogCapture;

namespace {

const char* const kWarning = "Value out of range, the default is kept";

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
    // A word reads as 0, which the range takes here.
    EXPECT_EQ(values.intAttribute(reader.get(), L"Word", config::SIntBounds{1, 9}, 4), 4);
    EXPECT_EQ(warnings(log),
              (std::vector<std::string>{
                  "levels/y/LevelConfiguration.xml: Objective Value -2147483648 (0 taken)",
                  "levels/y/LevelConfiguration.xml: Objective Big inf (1 taken)",
                  "levels/y/LevelConfiguration.xml: Objective Word 0 (4 taken)"}));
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
