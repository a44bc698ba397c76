/*
 * Converts property values to and from text: floats, integers, ARGB colours and lists of floats.
 * formatPropertyFloat writes fixed notation and checks with parsePropertyFloat that the text reads
 * back to the same value. The parsers take null text as zero, clamp values out of range instead of
 * failing, and report through optional valid flags and end pointers. isWholeNumberText is
 * stricter: the whole text must be numbers separated by ';'.
 */
#include "engine/properties/PropertyText.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace oskel {

namespace {

bool isDigit(c8 c) { return c >= '0' && c <= '9'; }
bool isBlank(c8 c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

s32 hexDigit(c8 c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Writes the float in fixed notation; precision < 0 asks for the shortest text that reads back.
stringc toFixed(f32 value, int precision) {
    // to_chars gets one byte less than the buffer, so the terminator written at r.ptr always fits.
    char buffer[128];
    const std::to_chars_result r =
        precision < 0 ? std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::fixed)
                      : std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::fixed,
                                      precision);
    if (r.ec != std::errc()) return stringc("0.000000");
    *r.ptr = 0;
    return stringc(buffer);
}

}  // namespace

stringc formatPropertyFloat(f32 value) {
    // NaN is written as 0 and infinities as plus or minus FLT_MAX, so the text always reads back
    // as a finite number.
    if (std::isnan(value)) value = 0.0f;
    if (std::isinf(value)) value = value > 0 ? FLT_MAX : -FLT_MAX;
    stringc text = toFixed(value, 6);
    // 0.1f gives "0.100000", which reads back as 0.1f and is kept; 1e-7f gives "0.000000", which
    // reads back as 0, so the shortest exact form is written instead.
    if (parsePropertyFloat(text.c_str()) == value) return text;
    // Six digits lose this value: write as many as it needs.
    text = toFixed(value, -1);
    // The shortest fixed text of a whole number has no point; ".0" is added so the text still
    // reads as a float.
    if (text.findFirst('.') < 0) text += ".0";
    return text;
}

f32 parsePropertyFloat(const c8* text, const c8** end, bool* valid) {
    if (valid) *valid = false;
    if (!text) {
        if (end) *end = nullptr;
        return 0.0f;
    }
    const c8* p = text;
    // Only '-' is taken as a sign here; unlike parsePropertyInt, no '+' and no leading blanks are
    // accepted.
    const bool negative = *p == '-';
    if (negative) ++p;
    const c8* mantissaBegin = p;
    // Counts used to tell an overflow from an underflow when the number is out of range.
    std::int64_t significantIntegerDigits = 0;
    std::int64_t leadingFractionZeros = 0;
    bool nonZero = false;
    bool anyDigit = false;
    while (isDigit(*p)) {
        anyDigit = true;
        if (*p != '0' || nonZero) {
            nonZero = true;
            ++significantIntegerDigits;
        }
        ++p;
    }
    if (*p == '.') {
        ++p;
        while (isDigit(*p)) {
            anyDigit = true;
            if (!nonZero) {
                if (*p == '0')
                    ++leadingFractionZeros;
                else
                    nonZero = true;
            }
            ++p;
        }
    }
    const c8* mantissaEnd = p;
    std::int64_t exponent = 0;
    if (*p == 'e' || *p == 'E') {
        ++p;
        bool negativeExponent = false;
        if (*p == '-' || *p == '+') {
            negativeExponent = *p == '-';
            ++p;
        }
        while (isDigit(*p)) {
            // The exponent stops growing past 1e8, so its int64 cannot overflow; beyond that only
            // its sign matters to the range decision.
            if (exponent < 100000000) exponent = exponent * 10 + (*p - '0');
            ++p;
        }
        if (negativeExponent) exponent = -exponent;
    }
    if (end) *end = p;
    // With no digit the result is invalid, yet end has already moved past any sign, point and
    // exponent that were read.
    if (!anyDigit) return 0.0f;
    if (valid) *valid = true;
    // An all-zero mantissa returns a signed zero without conversion, so "0e999" never counts as
    // out of range.
    if (!nonZero) return negative ? -0.0f : 0.0f;

    // The digits (and an exponent that has digits) are converted by the standard library, which
    // rounds to the nearest float and does not depend on the locale.
    const c8* convertEnd = p;
    // When the exponent has no digits, only the mantissa is converted, so "1e-" reads as 1 while
    // end still lies past "e-".
    if (convertEnd > mantissaEnd && !isDigit(convertEnd[-1])) convertEnd = mantissaEnd;  // "1e", "1e-"
    f32 magnitude = 0.0f;
    const std::from_chars_result r =
        std::from_chars(mantissaBegin, convertEnd, magnitude, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // For "123e40" the scale is 3 + 40 > 0, giving FLT_MAX; for "0.001e-50" it is -2 - 50,
        // giving 0.
        const std::int64_t scale = (significantIntegerDigits > 0 ? significantIntegerDigits : -leadingFractionZeros) + exponent;
        magnitude = scale > 0 ? FLT_MAX : 0.0f;
    } else if (r.ec != std::errc()) {
        magnitude = 0.0f;
    } else if (std::isinf(magnitude)) {
        magnitude = FLT_MAX;
    }
    return negative ? -magnitude : magnitude;
}

s32 parsePropertyInt(const c8* text, bool* valid) {
    if (valid) *valid = false;
    if (!text) return 0;
    const c8* p = text;
    while (isBlank(*p)) ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
    }
    std::int64_t value = 0;
    bool any = false;
    while (isDigit(*p)) {
        any = true;
        // The value stops growing once it passes INT_MAX + 1, which keeps it in range;
        // "-2147483648" still gives exactly INT_MIN.
        if (value <= static_cast<std::int64_t>(INT_MAX) + 1) value = value * 10 + (*p - '0');
        ++p;
    }
    // A single digit makes the text valid; any text after the digits is ignored.
    if (valid) *valid = any;
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<s32>(value);
}

stringc formatPropertyColor(u32 color) {
    static const char digits[] = "0123456789abcdef";
    char buffer[9];
    // Each of the eight lowercase hex digits is filled in from the end, so 0xff0000ff gives
    // "ff0000ff".
    for (int i = 7; i >= 0; --i) {
        buffer[i] = digits[color & 0xfu];
        color >>= 4;
    }
    buffer[8] = 0;
    return stringc(buffer);
}

u32 parsePropertyColor(const c8* text, bool* valid) {
    if (valid) *valid = false;
    if (!text) return 0;
    const c8* p = text;
    while (isBlank(*p)) ++p;
    // The sign, the "0x" prefix and the digits share eight characters, so "0xff00ff00" reads only
    // "ff00ff" and gives 0x00ff00ff.
    int width = 8;
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
        --width;
    }
    bool any = false;
    if (width >= 3 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && hexDigit(p[2]) >= 0) {
        p += 2;
        width -= 2;
        any = true;  // the prefix's zero counts as a digit
    }
    u32 value = 0;
    while (width > 0 && hexDigit(*p) >= 0) {
        value = (value << 4) | static_cast<u32>(hexDigit(*p));
        any = true;
        ++p;
        --width;
    }
    if (valid) *valid = any;
    // A minus sign wraps modulo 2^32, so "-1" gives 0xffffffff.
    return negative ? 0u - value : value;
}

u32 scanPropertyFloats(const c8* text, f32* components, u32 count) {
    // Components the text does not fill stay 0.
    for (u32 i = 0; i < count; ++i) components[i] = 0.0f;
    if (!text) return 0;
    u32 filled = 0;
    const c8* p = text;
    while (*p && filled < count) {
        // Every other character acts as a separator, including '+' and '.', so ".5" reads as 5.
        if (*p != '-' && !isDigit(*p)) {
            ++p;
            continue;
        }
        const c8* next = p;
        const f32 value = parsePropertyFloat(p, &next);
        // A lone "-" reads as 0 and still takes its component.
        components[filled++] = value == 0.0f ? 0.0f : value;
        // The scan moves at least one character, so it always ends.
        p = next > p ? next : p + 1;
    }
    return filled;
}

namespace {

// Moves past one number of the form isWholeNumberText reads; false when none stands there.
bool skipNumber(const c8*& p, bool integer) {
    // The integer form accepts '+' or '-', while the float form below accepts only '-'.
    if (integer) {
        if (*p == '-' || *p == '+') ++p;
        if (!isDigit(*p)) return false;
        while (isDigit(*p)) ++p;
        return true;
    }
    if (*p == '-') ++p;
    bool digits = false;
    while (isDigit(*p)) {
        digits = true;
        ++p;
    }
    if (*p == '.') {
        ++p;
        while (isDigit(*p)) {
            digits = true;
            ++p;
        }
    }
    if (!digits) return false;
    if (*p == 'e' || *p == 'E') {
        ++p;
        if (*p == '-' || *p == '+') ++p;
        // An 'e' must be followed by exponent digits, so "1e" is not a number here.
        if (!isDigit(*p)) return false;
        while (isDigit(*p)) ++p;
    }
    return true;
}

}  // namespace

bool isWholeNumberText(const c8* text, u32 count, bool integer) {
    if (!text) return false;
    const c8* p = text;
    u32 read = 0;
    while (true) {
        // "1;2;3" with count 3 is true; "1;2;" is false because no number follows the last ';'. A
        // count of 0 accepts any number of them.
        if (!skipNumber(p, integer)) return false;
        ++read;
        if (*p != ';') break;
        ++p;
    }
    return *p == 0 && (count == 0 || read == count);
}

stringc narrowNumberText(const wchar_t* text) {
    stringc result;
    if (!text) return result;
    for (const wchar_t* p = text; *p; ++p) {
        const u32 c = static_cast<u32>(*p);
        // Characters above 0xff become '?', which then fails any number check.
        result.append(c > 0xffu ? '?' : static_cast<c8>(c));
    }
    return result;
}

}  // namespace oskel
