#include "game/config/FileValues.h"

#include <cstdio>
#include <string>

#include "engine/core/CLogger.h"
#include "engine/core/StringUtils.h"
#include "engine/io/CXmlReader.h"
#include "engine/properties/CPropertyData.h"
#include "engine/properties/CPropertySet.h"
#include "game/config/GListTexts.h"

namespace brasquel::config {

using namespace oskel;

namespace {

stringc floatText(f32 value) {
    char text[48];
    std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(value));
    return stringc(text);
}

// Whether the number lies in the range (a float that is no number lies in none).
bool inside(f32 value, SFloatBounds range) { return value >= range.min && value <= range.max; }
bool inside(s32 value, SIntBounds range) { return value >= range.min && value <= range.max; }

// An attribute's number as the reader reads it.
s32 attributeNumber(const CXmlReader* reader, const wchar_t* name, s32) {
    return reader->getAttributeValueAsInt(name, 0);
}
f32 attributeNumber(const CXmlReader* reader, const wchar_t* name, f32) {
    return reader->getAttributeValueAsFloat(name, 0.0f);
}

// "Element Attribute", the attribute's name as narrow text.
std::string attributeName(const CXmlReader* reader, const wchar_t* name) {
    std::string text = toUtf8(reader->getNodeName().c_str());
    text += ' ';
    text += toUtf8(name);
    return text;
}

// Whether an attribute's text starts as a number does: the reader takes other text as 0.
bool looksLikeNumber(const stringw& text) {
    u32 i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) ++i;
    if (i < text.size() && text[i] == L'.') ++i;
    return i < text.size() && text[i] >= L'0' && text[i] <= L'9';
}

// The body of the require...Attribute readers, for an int or a float and its range.
template <typename Number, typename Bounds>
bool requireAttribute(const FileValues& values, const CXmlReader* reader, const wchar_t* name,
                      Bounds range, Number& member, bool optional) {
    if (!reader) return false;
    const stringw& text = reader->getAttributeValue(name);
    const std::string element = attributeName(reader, name);
    if (text.empty()) {
        if (optional) return true;
        values.damaged(element.c_str(), "is missing");
        return false;
    }
    const Number value = attributeNumber(reader, name, Number());
    if (!looksLikeNumber(text) || !inside(value, range)) {
        values.damaged(element.c_str(), stringc(toUtf8(text.c_str()).c_str()));
        return false;
    }
    member = value;
    return true;
}

}  // namespace

FileValues::FileValues(const CXmlReader* reader) {
    if (reader) m_file = reader->getFileName();
}

void FileValues::warn(const char* text, const char* element, const stringc& value,
                      const stringc& taken) const {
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

s32 FileValues::check(const char* element, s32 value, SIntBounds range, s32 fallback) const {
    if (inside(value, range)) return value;
    warn(element, decimalText(value), decimalText(fallback));
    return fallback;
}

s32 FileValues::clamp(const char* element, s32 value, SIntBounds range) const {
    if (inside(value, range)) return value;
    const s32 taken = value < range.min ? range.min : range.max;
    warn("Value out of range, the nearest sound value is taken", element, decimalText(value),
         decimalText(taken));
    return taken;
}

f32 FileValues::check(const char* element, f32 value, SFloatBounds range, f32 fallback) const {
    if (inside(value, range)) return value;
    warn(element, floatText(value), floatText(fallback));
    return fallback;
}

s32 FileValues::intAttribute(const CXmlReader* reader, const wchar_t* name, SIntBounds range,
                             s32 fallback) const {
    if (!reader || reader->getAttributeValue(name).empty()) return fallback;
    return check(attributeName(reader, name).c_str(),
                 reader->getAttributeValueAsInt(name, fallback), range, fallback);
}

f32 FileValues::floatAttribute(const CXmlReader* reader, const wchar_t* name, SFloatBounds range,
                               f32 fallback) const {
    if (!reader || reader->getAttributeValue(name).empty()) return fallback;
    return check(attributeName(reader, name).c_str(),
                 reader->getAttributeValueAsFloat(name, fallback), range, fallback);
}

void FileValues::damaged(const char* element, const stringc& detail) const {
    stringc hint = m_file.empty() ? stringc("(no file name)") : m_file;
    hint += ": ";
    hint += element ? element : "";
    hint += " ";
    hint += detail;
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

bool FileValues::requireInt(const CPropertySet& set, const char* key, s32& member,
                            SIntBounds range) const {
    if (!hasKey(set, key)) return true;
    const s32 value = unboxPropertyInt(set.getProperty(key).get());
    if (!inside(value, range)) {
        damaged(key, decimalText(value));
        return false;
    }
    member = value;
    return true;
}

bool FileValues::requireFloat(const CPropertySet& set, const char* key, f32& member,
                              SFloatBounds range) const {
    if (!hasKey(set, key)) return true;
    const f32 value = unboxPropertyFloat(set.getProperty(key).get());
    if (!inside(value, range)) {
        damaged(key, floatText(value));
        return false;
    }
    member = value;
    return true;
}

bool hasKey(const CPropertySet& set, const char* key) { return set.getPropertyIndex(key) >= 0; }

void FileValues::readInt(const CPropertySet& set, const char* key, s32& member,
                         SIntBounds range) const {
    if (hasKey(set, key))
        member = check(key, unboxPropertyInt(set.getProperty(key).get()), range, member);
}

void FileValues::readFloat(const CPropertySet& set, const char* key, f32& member,
                           SFloatBounds range) const {
    if (hasKey(set, key))
        member = check(key, unboxPropertyFloat(set.getProperty(key).get()), range, member);
}

void FileValues::readPair(const CPropertySet& set, const char* key, f32& first, f32& second,
                          SFloatBounds range) const {
    if (!hasKey(set, key)) return;
    const vector2df value = unboxPropertyVector2d(set.getProperty(key).get());
    if (inside(value.X, range) && inside(value.Y, range)) {
        first = value.X;
        second = value.Y;
        return;
    }
    stringc text = floatText(value.X);
    text += ";";
    text += floatText(value.Y);
    stringc fallback = floatText(first);
    fallback += ";";
    fallback += floatText(second);
    warn(key, text, fallback);
}

}  // namespace brasquel::config
