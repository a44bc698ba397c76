/*
 * Tests how engine property values are turned into text and read back: floats, integers, colours,
 * lists of floats, wide text, and the check that a text holds only numbers. The float tests cover
 * three things: six-decimal output when that is exact, round trips that keep every bit over
 * pseudo-random bit patterns, and agreement with strtof. Each parse test first sets the valid flag
 * to the opposite of the expected answer, so a parser that never writes the flag fails. The
 * table-driven cases stream their input text when they fail.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/properties/PropertyText.h"

using namespace oskel;

namespace {

// Copies the float's bytes into an integer, so comparisons tell -0 from 0 and match denormals
// exactly; memcpy avoids breaking strict aliasing.
std::uint32_t bitsOf(f32 v) {
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// The inverse of bitsOf, so the round-trip loop can turn any 32-bit pattern into a float,
// including NaN and infinity patterns.
f32 floatOf(std::uint32_t b) {
    f32 v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

}  // namespace

// Values that six decimals show exactly print in fixed notation. Negative zero keeps its sign, and
// FLT_MAX prints all of its integer digits.
TEST(PropertyText, FloatsAreWrittenWithSixDecimalsWhenThatIsExact) {
    const struct {
        f32 value;
        const char* text;
    } cases[] = {
        {1.0f, "1.000000"},      {-0.5f, "-0.500000"},   {2.5f, "2.500000"},   {0.0f, "0.000000"},
        {100.0f, "100.000000"},  {0.1f, "0.100000"},     {-0.0f, "-0.000000"}, {1024.25f, "1024.250000"},
        {FLT_MAX, "340282346638528859811704183484516925440.000000"},
    };
    for (const auto& c : cases) EXPECT_STREQ(formatPropertyFloat(c.value).c_str(), c.text) << c.value;
}

// Six decimals would print 0.1234567f as 0.123457, which reads back as a different float, so the
// formatter writes the extra digits needed to read back the same value.
TEST(PropertyText, FloatsThatSixDecimalsWouldChangeGetTheDigitsTheyNeed) {
    const struct {
        f32 value;
        const char* text;
    } cases[] = {
        {0.1234567f, "0.1234567"},
        {1e-7f, "0.0000001"},
        {-3.0517578125e-05f, "-0.000030517578"},
    };
    for (const auto& c : cases) EXPECT_STREQ(formatPropertyFloat(c.value).c_str(), c.text) << c.value;
}

TEST(PropertyText, EveryFiniteFloatReadsBackBitForBit) {
    // A spread of bit patterns over the whole range, denormals and the extremes included.
    std::uint32_t x = 12345u;
    for (int i = 0; i < 200000; ++i) {
        // A linear congruential step that wraps modulo 2^32 through unsigned overflow, so a seed
        // of 12345 always gives the same sequence and the test repeats exactly.
        x = x * 1664525u + 1013904223u;
        const f32 v = floatOf(x);
        // NaN and infinity patterns are skipped because they do not round-trip;
        // NonFiniteFloatsAreWrittenAsNumbers covers them.
        if (!std::isfinite(v)) continue;
        const stringc text = formatPropertyFloat(v);
        const f32 back = parsePropertyFloat(text.c_str());
        ASSERT_EQ(bitsOf(back), bitsOf(v)) << text.c_str();
    }
    // Named extremes are checked directly because random draws may miss them. 16777217.0f is
    // already rounded to 16777216 in float.
    for (f32 v : {FLT_MAX, -FLT_MAX, FLT_MIN, -FLT_MIN, std::numeric_limits<f32>::denorm_min(), 16777217.0f,
                  0.3f, 0.7f, 1.0f / 3.0f}) {
        const stringc text = formatPropertyFloat(v);
        EXPECT_EQ(bitsOf(parsePropertyFloat(text.c_str())), bitsOf(v)) << text.c_str();
    }
}

// NaN is written as zero, and the infinities are written as text that reads back as plus or minus
// FLT_MAX.
TEST(PropertyText, NonFiniteFloatsAreWrittenAsNumbers) {
    EXPECT_STREQ(formatPropertyFloat(NAN).c_str(), "0.000000");
    EXPECT_EQ(parsePropertyFloat(formatPropertyFloat(INFINITY).c_str()), FLT_MAX);
    EXPECT_EQ(parsePropertyFloat(formatPropertyFloat(-INFINITY).c_str()), -FLT_MAX);
}

TEST(PropertyText, FloatTexts) {
    // 500 zeros and a final 1 after "1.": the parser must consume all 503 characters and still
    // round to exactly 1.0f.
    const std::string manyZeros = "1." + std::string(500, '0') + "1";
    const struct {
        const char* text;
        f32 value;
        bool valid;
        // used is the number of characters consumed, measured through the end pointer.
        size_t used;
    } cases[] = {
        {"1.5", 1.5f, true, 3},
        {"-2", -2.0f, true, 2},
        {"1e3", 1000.0f, true, 3},
        {"1E-2", 0.01f, true, 4},
        {"2.5e+1x", 25.0f, true, 6},
        {"1e", 1.0f, true, 2},
        {".5", 0.5f, true, 2},
        {"-.25", -0.25f, true, 4},
        {"7.", 7.0f, true, 2},
        {"12abc", 12.0f, true, 2},
        {" 1", 0.0f, false, 0},
        {"+1", 0.0f, false, 0},
        {"abc", 0.0f, false, 0},
        {"", 0.0f, false, 0},
        {"-", 0.0f, false, 1},
        {"1e39", FLT_MAX, true, 4},
        {"-1e39", -FLT_MAX, true, 5},
        {"123456789012345678901234567890123456789012345", FLT_MAX, true, 45},
        {"1e-50", 0.0f, true, 5},
        {"0.00000000000000000000000000000000000000000000140129846", std::numeric_limits<f32>::denorm_min(), true,
         55},
        {"1e99999999999999999999", FLT_MAX, true, 22},
        {"1e-99999999999999999999", 0.0f, true, 23},
        {manyZeros.c_str(), 1.0f, true, manyZeros.size()},
    };
    for (const auto& c : cases) {
        const c8* end = nullptr;
        // Setting the flag to the wrong answer first proves that the parser writes it in every
        // case.
        bool valid = !c.valid;
        const f32 v = parsePropertyFloat(c.text, &end, &valid);
        EXPECT_EQ(v, c.value) << c.text;
        EXPECT_EQ(valid, c.valid) << c.text;
        // "1e" stops before the bare exponent, and "-" is invalid but still consumes its sign.
        // Leading space and '+' are rejected. Overflow saturates to FLT_MAX and underflow gives 0.
        EXPECT_EQ(static_cast<size_t>(end - c.text), c.used) << c.text;
    }
    // A null text reads as 0.
    EXPECT_EQ(parsePropertyFloat(nullptr), 0.0f);
}

TEST(PropertyText, FloatsAreTheNearestToTheirDecimalText) {
    // The C library's reading (in the unchanged "C" locale) is the reference.
    std::uint32_t x = 777u;
    for (int i = 0; i < 20000; ++i) {
        x = x * 1664525u + 1013904223u;
        char text[64];
        // Builds texts such as "123.00456": two five-digit fields taken from different bits of x,
        // with the fraction padded with zeros.
        std::snprintf(text, sizeof text, "%u.%05u", (x >> 8) % 100000u, x % 100000u);
        // Exact equality with strtof shows that decimal input is rounded to the nearest float.
        ASSERT_EQ(parsePropertyFloat(text), std::strtof(text, nullptr)) << text;
    }
}

// Unlike the float parser, leading whitespace and '+' are accepted. Out-of-range values clamp to
// INT_MAX or INT_MIN instead of wrapping.
TEST(PropertyText, IntegersReadAsAtoiWithSaturation) {
    const struct {
        const char* text;
        s32 value;
        bool valid;
    } cases[] = {
        {"42", 42, true},
        {"  \t-17", -17, true},
        {"+5", 5, true},
        {"12abc", 12, true},
        {"-0", 0, true},
        {"abc", 0, false},
        {"", 0, false},
        {"-", 0, false},
        {"2147483647", INT_MAX, true},
        {"-2147483648", INT_MIN, true},
        {"99999999999999999999", INT_MAX, true},
        {"-99999999999999999999", INT_MIN, true},
    };
    for (const auto& c : cases) {
        bool valid = !c.valid;
        EXPECT_EQ(parsePropertyInt(c.text, &valid), c.value) << c.text;
        EXPECT_EQ(valid, c.valid) << c.text;
    }
    EXPECT_EQ(parsePropertyInt(nullptr), 0);
}

// At most eight hex digits are read, and a ninth digit is ignored. A 0x prefix does not count
// toward the eight. Fewer digits are allowed, and "-1" gives all ones. Output is always eight
// zero-padded lowercase digits.
TEST(PropertyText, ColoursReadAsEightHexDigits) {
    const struct {
        const char* text;
        u32 value;
        bool valid;
    } cases[] = {
        {"ff00ff00", 0xff00ff00u, true},
        {"  80FF0000", 0x80ff0000u, true},
        {"123456789", 0x12345678u, true},
        {"ff", 0xffu, true},
        {"0xff", 0xffu, true},
        {"0x123456789", 0x123456u, true},
        {"-1", 0xffffffffu, true},
        {"12zz", 0x12u, true},
        {"zz", 0u, false},
        {"", 0u, false},
    };
    for (const auto& c : cases) {
        bool valid = !c.valid;
        EXPECT_EQ(parsePropertyColor(c.text, &valid), c.value) << c.text;
        EXPECT_EQ(valid, c.valid) << c.text;
    }
    EXPECT_STREQ(formatPropertyColor(0xff0a0b0cu).c_str(), "ff0a0b0c");
    EXPECT_STREQ(formatPropertyColor(0u).c_str(), "00000000");
}

// Characters other than signs and digits separate numbers, so ".5" reads as 5. A lone '-' still
// counts as a component read as 0, so "-;5" reports 2. Components that are not read are zeroed,
// which the initial 9s reveal, and numbers beyond the count are ignored.
TEST(PropertyText, NumberScanSkipsEverythingButSignsAndDigits) {
    const struct {
        const char* text;
        f32 expected[3];
        u32 read;
    } cases[] = {
        {"1;2;3", {1, 2, 3}, 3},
        {"1, 2, 3", {1, 2, 3}, 3},
        {"(1 2 3)", {1, 2, 3}, 3},
        {"5", {5, 0, 0}, 1},
        {"a-1b2", {-1, 2, 0}, 2},
        {".5", {5, 0, 0}, 1},
        {"+1", {1, 0, 0}, 1},
        {"1;2;3;4", {1, 2, 3}, 3},
        {"-;5", {0, 5, 0}, 2},
        {"1.5e1;-2.25", {15, -2.25f, 0}, 2},
        {"", {0, 0, 0}, 0},
        {"x;y;z", {0, 0, 0}, 0},
    };
    for (const auto& c : cases) {
        f32 v[3] = {9, 9, 9};
        EXPECT_EQ(scanPropertyFloats(c.text, v, 3), c.read) << c.text;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(v[i], c.expected[i]) << c.text << " component " << i;
        // A sign with no digits, as in "-;5", must still leave a positive zero.
        EXPECT_FALSE(std::signbit(v[0]) && v[0] == 0.0f) << c.text;
    }
}

TEST(PropertyText, WideCharactersBeyondLatin1NeverPassForDigits) {
    // U+0131 and U+0130 have the low bytes of '1' and '0'.
    EXPECT_STREQ(narrowNumberText(L"\u0131\u0130").c_str(), "??");
    EXPECT_STREQ(narrowNumberText(L"12.5").c_str(), "12.5");
    // A null wide text gives an empty string.
    EXPECT_STREQ(narrowNumberText(nullptr).c_str(), "");
}

// A text is a number only as a whole: the number a parser reads at its start, followed by
// nothing (or, in a list, by ';' and the next number). Floats as parsePropertyFloat reads them,
// integers as parsePropertyInt does; lists of the count asked for, or of any count (0).
TEST(PropertyText, WholeNumberTextsHoldNothingButTheirNumbers) {
    // In integer mode a leading '+' is accepted while the float mode rejects it, which matches the
    // two parsers.
    const struct {
        const char* text;
        u32 count;
        bool integer;
        bool whole;
    } cases[] = {
        {"14000", 1, false, true},  {"-2.5", 1, false, true},       {".5", 1, false, true},
        {"3.", 1, false, true},     {"1e3", 1, false, true},        {"2E-1", 1, false, true},
        {"7e+2", 1, false, true},   {"14,000.00", 1, false, false}, {"abc", 1, false, false},
        {"12abc", 1, false, false}, {" 5", 1, false, false},        {"5 ", 1, false, false},
        {"+5", 1, false, false},    {"-", 1, false, false},         {".", 1, false, false},
        {"-.", 1, false, false},    {"1e", 1, false, false},        {"1e-", 1, false, false},
        {"", 1, false, false},      {"1;2", 1, false, false},       {"1;2", 2, false, true},
        {"1.5;-2", 2, false, true}, {"1;2;3", 2, false, false},     {"1;", 2, false, false},
        {";1", 2, false, false},    {"1,2", 2, false, false},       {"1; 2", 2, false, false},
        {"1;2;3", 0, false, true},  {"4", 0, false, true},          {"", 0, false, false},
        {"12", 1, true, true},      {"+12", 1, true, true},         {"-12", 1, true, true},
        {"12.0", 1, true, false},   {"1e3", 1, true, false},        {"2 men", 1, true, false},
        {"+", 1, true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isWholeNumberText(c.text, c.count, c.integer), c.whole)
            << '"' << c.text << "\" count " << c.count << (c.integer ? " integer" : "");
    // A null text is never a whole number.
    EXPECT_FALSE(isWholeNumberText(nullptr, 1));
}
