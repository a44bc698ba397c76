/*
 * Reads numbers from XML attributes and property sets in configuration files and checks them
 * against ranges, logging each problem with the file name taken when the object is made. The
 * lenient readers (intAttribute, floatAttribute, readInt, readFloat, readPair, check) never fail:
 * a bad value is replaced by the fallback, or by the member's current value, and is logged as a
 * warning. A value past the max of a saturating range is instead clamped to that max. The strict
 * readers (requireIntAttribute, requireFloatAttribute, requireInt, requireFloat) write the member
 * only when the value is fully valid; otherwise they log an error through damaged and return
 * false, so the caller can refuse the whole file.
 */
#include "game/config/FileValues.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/core/CLogger.h"
#include "engine/core/StringUtils.h"
#include "engine/io/CXmlReader.h"
#include "engine/properties/CPropertyData.h"
#include "engine/properties/CPropertySet.h"
#include "engine/properties/PropertyText.h"
#include "game/config/GListTexts.h"

namespace brasquel::config {

using namespace oskel;

namespace {

// Whether the number lies in the range (a float that is no number lies in none).
bool inside(f32 value, SFloatBounds range) { return value >= range.min && value <= range.max; }
// Both ends are inclusive: with the range {1, 10}, 10 lies inside and 11 does not.
bool inside(s32 value, SIntBounds range) { return value >= range.min && value <= range.max; }

// Whether the number lies past the max of a saturating range (infinity does; no number does not).
template <typename Number, typename Bounds>
bool pastSaturatingMax(Number value, Bounds range) {
    // Only values above the max saturate. A value below the min never does, and neither does a
    // non-number float, since every comparison with it is false.
    return range.saturating && value > range.max;
}

const char* const kNearestTaken = "Value out of range, the nearest sound value is taken";

// An attribute's number as the reader reads it.
s32 attributeNumber(const CXmlReader* reader, const wchar_t* name, s32) {
    // The third parameter only picks the overload; the reader's fallback of 0 is never seen,
    // because callers check the text with isNumber first.
    return reader->getAttributeValueAsInt(name, 0);
}
f32 attributeNumber(const CXmlReader* reader, const wchar_t* name, f32) {
    return reader->getAttributeValueAsFloat(name, 0.0f);
}

// "Element Attribute", the attribute's name as narrow text.
std::string attributeName(const CXmlReader* reader, const wchar_t* name) {
    // Example: for the element Comics and the name L"Value", this gives "Comics Value".
    std::string text = toUtf8(reader->getNodeName().c_str());
    text += ' ';
    text += toUtf8(name);
    return text;
}

// Whether an attribute's whole text is a number: the reader reads any other text as the number
// it starts with, or as 0.
bool isNumber(const stringw& text) {
    return isWholeNumberText(narrowNumberText(text.c_str()).c_str(), 1);
}

// A text of the file quoted in a log line.
stringc quoted(const stringw& text) {
    stringc result("\"");
    result += toUtf8(text.c_str()).c_str();
    result += "\"";
    return result;
}

// A property value whose text was not wholly its number.
bool readFromOtherText(const IPropertyData* value) {
    // Data that is not numeric gives a null cast, so it never counts as damaged text here.
    const auto* numeric = dynamic_cast<const CPropertyDataNumeric*>(value);
    return numeric && !numeric->isTextWhole();
}

// What a property value of a damaged text reads as, for the log line.
stringc notNumberDetail(const stringc& read) {
    stringc detail("is not a number (it reads as ");
    detail += read;
    detail += ")";
    return detail;
}

// The body of the require...Attribute readers, for an int or a float and its range.
template <typename Number, typename Bounds>
bool requireAttribute(const FileValues& values, const CXmlReader* reader, const wchar_t* name,
                      Bounds range, Number& member, bool optional) {
    if (!reader) return false;
    const stringw& text = reader->getAttributeValue(name);
    const std::string element = attributeName(reader, name);
    // An empty value counts as missing. An optional attribute then succeeds and leaves the member
    // unchanged.
    if (text.empty()) {
        if (optional) return true;
        values.damaged(element.c_str(), "is missing");
        return false;
    }
    const Number value = attributeNumber(reader, name, Number());
    // The log detail depends on the case. A number out of range logs its own text, so with range
    // {1, 30}, "45" logs "... Value 45". A non-number logs, for example, "\"4x\" is not a number".
    if (!isNumber(text) || !inside(value, range)) {
        values.damaged(element.c_str(), isNumber(text) ? stringc(toUtf8(text.c_str()).c_str())
                                                       : quoted(text) + " is not a number");
        return false;
    }
    // The member is written only here, so every failure path leaves it as it was.
    member = value;
    return true;
}

}  // namespace

FileValues::FileValues(const CXmlReader* reader) {
    // With no reader, m_file stays empty, and the log lines say "(no file name)" instead.
    if (reader) m_file = reader->getFileName();
}

void FileValues::warn(const char* text, const char* element, const stringc& value,
                      const stringc& taken) const {
    // Example hint: "levels.xml: Comics Value 45 (0 taken)".
    stringc hint = m_file.empty() ? stringc("(no file name)") : m_file;
    hint += ": ";
    hint += element ? element : "";
    hint += " ";
    hint += value;
    hint += " (";
    hint += taken;
    hint += " taken)";
    CLogger::instance().logHint(text, hint.c_str(), LogWarning);
}

void FileValues::warn(const char* element, const stringc& value, const stringc& fallback) const {
    warn("Value out of range, the default is kept", element, value, fallback);
}

void FileValues::warnNotNumber(const char* element, const stringc& what,
                               const stringc& fallback) const {
    warn("Value is not a number, the default is kept", element, what, fallback);
}

s32 FileValues::check(const char* element, s32 value, SIntBounds range, s32 fallback) const {
    if (inside(value, range)) return value;
    // The order is: a value in range is returned as it is, a value above a saturating max goes to
    // clamp, and anything else becomes the fallback. With the range {0, 100, saturating}, 150
    // gives 100 and -5 gives the fallback.
    if (pastSaturatingMax(value, range)) return clamp(element, value, range);
    warn(element, decimalText(value), decimalText(fallback));
    return fallback;
}

s32 FileValues::clamp(const char* element, s32 value, SIntBounds range) const {
    if (inside(value, range)) return value;
    // Picks the bound on the side the value fell out of.
    const s32 taken = value < range.min ? range.min : range.max;
    warn(kNearestTaken, element, decimalText(value), decimalText(taken));
    return taken;
}

f32 FileValues::check(const char* element, f32 value, SFloatBounds range, f32 fallback) const {
    if (inside(value, range)) return value;
    // Unlike the int version, this takes range.max directly. A non-number fails both tests and
    // gets the fallback.
    if (pastSaturatingMax(value, range)) {
        warn(kNearestTaken, element, numberText(value), numberText(range.max));
        return range.max;
    }
    warn(element, numberText(value), numberText(fallback));
    return fallback;
}

s32 FileValues::intAttribute(const CXmlReader* reader, const wchar_t* name, SIntBounds range,
                             s32 fallback) const {
    // A missing or empty attribute returns the fallback without logging anything.
    if (!reader || reader->getAttributeValue(name).empty()) return fallback;
    const std::string element = attributeName(reader, name);
    if (!isNumber(reader->getAttributeValue(name))) {
        warnNotNumber(element.c_str(), quoted(reader->getAttributeValue(name)),
                      decimalText(fallback));
        return fallback;
    }
    // The text is known to be a number here, so the reader's fallback argument does not come into
    // play; only the range check remains.
    return check(element.c_str(), reader->getAttributeValueAsInt(name, fallback), range, fallback);
}

f32 FileValues::floatAttribute(const CXmlReader* reader, const wchar_t* name, SFloatBounds range,
                               f32 fallback) const {
    if (!reader || reader->getAttributeValue(name).empty()) return fallback;
    const std::string element = attributeName(reader, name);
    if (!isNumber(reader->getAttributeValue(name))) {
        warnNotNumber(element.c_str(), quoted(reader->getAttributeValue(name)),
                      numberText(fallback));
        return fallback;
    }
    return check(element.c_str(), reader->getAttributeValueAsFloat(name, fallback), range,
                 fallback);
}

bool FileValues::isNumberAttribute(const CXmlReader* reader, const wchar_t* name) const {
    if (!reader) return false;
    const stringw& text = reader->getAttributeValue(name);
    // Empty text passes, so an absent attribute is not reported.
    if (text.empty() || isNumber(text)) return true;
    warnNotNumber(attributeName(reader, name).c_str(), quoted(text), "none");
    return false;
}

void FileValues::damaged(const char* element, const stringc& detail) const {
    stringc hint = m_file.empty() ? stringc("(no file name)") : m_file;
    hint += ": ";
    hint += element ? element : "";
    hint += " ";
    hint += detail;
    // Logged at error level, unlike the warnings of the lenient readers.
    CLogger::instance().logHint("Value that decides the game is damaged: the file is refused",
                                hint.c_str(), LogError);
}

bool FileValues::requireIntAttribute(const CXmlReader* reader, const wchar_t* name,
                                     SIntBounds range, s32& member, bool optional) const {
    return requireAttribute(*this, reader, name, range, member, optional);
}

bool FileValues::requireFloatAttribute(const CXmlReader* reader, const wchar_t* name,
                                       SFloatBounds range, f32& member, bool optional) const {
    return requireAttribute(*this, reader, name, range, member, optional);
}

namespace {

// The body of requireInt and requireFloat: a value of another type would read as 0.
template <typename Number, typename Bounds>
bool requireProperty(const FileValues& values, const CPropertySet& set, const char* key,
                     Number& member, Bounds range, u32 typeId,
                     Number (*unbox)(const IPropertyData*), stringc (*text)(Number)) {
    // A key that is absent is accepted and the member is left unchanged; there is no required-key
    // check here.
    if (!hasKey(set, key)) return true;
    const CRefPtr<IPropertyData> property = set.getProperty(key);
    // Example details: "is no value", or "is no number of its type (" followed by the property's
    // type name and ")".
    if (!property || property->getTypeId() != typeId) {
        stringc detail("is no ");
        detail += property ? "number of its type" : "value";
        if (property) {
            detail += " (";
            detail += toUtf8(property->getTypeName().c_str()).c_str();
            detail += ")";
        }
        values.damaged(key, detail);
        return false;
    }
    const Number value = unbox(property.get());
    // Text that was not wholly a number is refused even when the number it reads as lies in range.
    if (readFromOtherText(property.get())) {
        values.damaged(key, notNumberDetail(text(value)));
        return false;
    }
    if (!inside(value, range)) {
        values.damaged(key, text(value));
        return false;
    }
    member = value;
    return true;
}

}  // namespace

bool FileValues::requireInt(const CPropertySet& set, const char* key, s32& member,
                            SIntBounds range) const {
    return requireProperty(*this, set, key, member, range, PropertyTypeInt, &unboxPropertyInt,
                           &decimalText);
}

bool FileValues::requireFloat(const CPropertySet& set, const char* key, f32& member,
                              SFloatBounds range) const {
    return requireProperty(*this, set, key, member, range, PropertyTypeFloat, &unboxPropertyFloat,
                           &numberText);
}

bool hasKey(const CPropertySet& set, const char* key) { return set.getPropertyIndex(key) >= 0; }

SFloatBounds wholeNumberBounds(SIntBounds range) {
    // Converting an int bound to a float can round it outward. nextafter then steps the bound one
    // float inward, so any float inside the returned range also lies inside the int range.
    // Example: a max of 2147483647 becomes 2147483648.0f, which is too large, so the max becomes
    // 2147483520.0f.
    f32 min = static_cast<f32>(range.min);
    if (static_cast<f64>(min) < range.min)
        min = std::nextafter(min, std::numeric_limits<f32>::max());
    f32 max = static_cast<f32>(range.max);
    if (static_cast<f64>(max) > range.max)
        max = std::nextafter(max, -std::numeric_limits<f32>::max());
    return SFloatBounds{min, max, range.saturating};
}

stringc numberText(f32 value) {
    char text[48];
    // Nine significant digits are enough to write any f32 so that it reads back as the same value.
    std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(value));
    return stringc(text);
}

void FileValues::readInt(const CPropertySet& set, const char* key, s32& member,
                         SIntBounds range) const {
    if (!hasKey(set, key)) return;
    const CRefPtr<IPropertyData> property = set.getProperty(key);
    const s32 value = unboxPropertyInt(property.get());
    // Damaged text keeps the member, and the member's value is logged as the one kept.
    if (readFromOtherText(property.get()))
        warnNotNumber(key, notNumberDetail(decimalText(value)), decimalText(member));
    else
        member = check(key, value, range, member);
}

void FileValues::readFloat(const CPropertySet& set, const char* key, f32& member,
                           SFloatBounds range) const {
    if (!hasKey(set, key)) return;
    const CRefPtr<IPropertyData> property = set.getProperty(key);
    const f32 value = unboxPropertyFloat(property.get());
    if (readFromOtherText(property.get()))
        warnNotNumber(key, notNumberDetail(numberText(value)), numberText(member));
    else
        member = check(key, value, range, member);
}

void FileValues::readPair(const CPropertySet& set, const char* key, f32& first, f32& second,
                          SFloatBounds range) const {
    if (!hasKey(set, key)) return;
    const CRefPtr<IPropertyData> property = set.getProperty(key);
    const vector2df value = unboxPropertyVector2d(property.get());
    const bool whole = !readFromOtherText(property.get());
    stringc text = numberText(value.X);
    text += ";";
    text += numberText(value.Y);
    if (!whole) {
        stringc kept = numberText(first);
        kept += ";";
        kept += numberText(second);
        warnNotNumber(key, notNumberDetail(text), kept);
        return;
    }
    const bool longX = pastSaturatingMax(value.X, range);
    const bool longY = pastSaturatingMax(value.Y, range);
    // The pair is taken only if each half lies in range or past a saturating max. Otherwise both
    // halves keep their old values, apart from the saturation below.
    const bool fits = (inside(value.X, range) || longX) && (inside(value.Y, range) || longY);
    if (fits) {
        first = value.X;
        second = value.Y;
    }
    // A number past a saturating max is the max, whatever becomes of the other.
    if (longX) first = range.max;
    // Example with the range {0, 10, saturating}: (20;-1) does not fit, yet the first half still
    // becomes 10, while the second keeps its old value.
    if (longY) second = range.max;
    // A pair fully in range is taken silently.
    if (fits && !longX && !longY) return;
    stringc taken = numberText(first);
    taken += ";";
    taken += numberText(second);
    // The log line gives the pair as it was read and as it ends up, both written with a semicolon
    // between the halves.
    if (fits)
        warn(kNearestTaken, key, text, taken);
    else
        warn(key, text, taken);
}

}  // namespace brasquel::config
