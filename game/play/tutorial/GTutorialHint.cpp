/*
 * Reads the tutorial steps of a step file through an XML reader. readTutorialSteps walks the input
 * and hands each "Hint" element to GTutorialHint::read. That method takes the step's flags from
 * the element's attributes, then its child elements up to the end of "Hint". It hands positions to
 * readTutorialPosition, which parses three numbers and checks each one, whole numbers to
 * readTruncatedInt, and the "Actions" and "Arrows" children to their own readers. Each reader
 * returns false when the input ends before its closing element, and that false is passed up to the
 * caller.
 */
#include "game/play/tutorial/GTutorialHint.h"

#include <cmath>
#include <string>

#include "engine/core/StringUtils.h"
#include "engine/io/CXmlReader.h"
#include "game/config/ConfigurationXml.h"

namespace brasquel {

using namespace oskel;
using irr::core::vector3df;

namespace {

// A flag attribute: set only by the exact text "true".
bool readFlag(const CXmlReader* reader, const wchar_t* name) {
    // The comparison is exact, so "True", "1" or any other text gives false.
    return reader->getAttributeValue(name) == stringw(L"true");
}

// The text's background: 0 its first look, any other number its second.
constexpr config::SIntBounds kTextBgTypeBounds{-1000000, 1000000};
// An arrow turns by at most a full turn either way, in degrees.
constexpr config::SFloatBounds kRotationBounds{-360.0f, 360.0f};

bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// A number starts at a digit, or at a '-' before a digit.
bool startsNumber(const wchar_t* p) { return isDigit(p[0]) || (p[0] == L'-' && isDigit(p[1])); }

}  // namespace

vector3df parseTutorialVector(const stringw& text) {
    f32 values[3] = {0.0f, 0.0f, 0.0f};
    const wchar_t* p = text.c_str();
    u32 found = 0;
    // For "12, -3.5 x7" the loop reads 12, skips ", ", reads -3.5, skips " x" and reads 7. For "5"
    // the result is (5, 0, 0), because the slots not found keep their 0.
    while (p && *p && found < 3) {
        if (!startsNumber(p)) {
            ++p;
            continue;
        }
        f32 value = 0.0f;
        const wchar_t* after = parseWideFloat(p, value);
        // If the parse fails or does not advance, the loop stops instead of spinning on the same
        // character. The numbers found so far are kept.
        if (!after || after == p) break;
        values[found++] = value;
        p = after;
    }
    return vector3df(values[0], values[1], values[2]);
}

s32 readTruncatedInt(const CXmlReader* reader, const wchar_t* name, config::SIntBounds range,
                     s32 defaultValue) {
    const config::FileValues values(reader);
    const f32 value = values.floatAttribute(reader, name, config::wholeNumberBounds(range),
                                            static_cast<f32>(defaultValue));
    // Truncation goes towards zero, so 2.9 gives 2 and -2.9 gives -2.
    return static_cast<s32>(std::trunc(static_cast<f64>(value)));
}

vector3df readTutorialPosition(const CXmlReader* reader, const wchar_t* name) {
    const vector3df read = parseTutorialVector(reader->getAttributeValue(name));
    const config::FileValues values(reader);
    // The warning label joins the node name and the attribute name. An <Arrow Position="...">
    // element is labelled "Arrow Position".
    const std::string element = toUtf8(reader->getNodeName().c_str()) + " " + toUtf8(name);
    // One check a statement, so that the warnings follow the file's order of x, y, z.
    const f32 x = values.check(element.c_str(), read.X, config::CoordinateBounds, 0.0f);
    const f32 y = values.check(element.c_str(), read.Y, config::CoordinateBounds, 0.0f);
    const f32 z = values.check(element.c_str(), read.Z, config::CoordinateBounds, 0.0f);
    return vector3df(x, y, z);
}

bool readTutorialArrows(CXmlReader* reader, array<STutorialArrow>& arrows) {
    // A self-closed <Arrows/> has no end tag to wait for, so it succeeds at once. Arrows are
    // appended and the list is never cleared here.
    if (reader->isEmptyElement()) return true;
    while (reader->read()) {
        if (config::isElement(reader, L"Arrow")) {
            STutorialArrow arrow;
            arrow.Position = readTutorialPosition(reader, L"Position");
            // Only the z component comes from the file; x and y stay 0.
            arrow.Rotation = vector3df(0.0f, 0.0f,
                                       config::FileValues(reader).floatAttribute(
                                           reader, L"Rotation", kRotationBounds, 0.0f));
            arrows.push_back(arrow);
        } else if (config::isElementEnd(reader, L"Arrows")) {
            return true;
        }
    }
    // The input ended before </Arrows>.
    return false;
}

bool GTutorialHint::read(CXmlReader* reader) {
    // The flags are read while the reader still stands on "Hint", before read() moves it to the
    // children.
    Tip = readFlag(reader, L"Tip");
    MessageBox = readFlag(reader, L"MessageBox");
    Linnet = readFlag(reader, L"Linnet");
    if (reader->isEmptyElement()) return true;
    while (reader->read()) {
        // Unknown child elements are ignored. The Actions and Arrows readers consume their own
        // children up to their end tags, so those children never reach this loop.
        if (reader->getNodeType() == XmlNodeElement) {
            const stringw& name = reader->getNodeName();
            if (name == stringw(L"Position")) {
                Position = readTutorialPosition(reader, L"Value");
            } else if (name == stringw(L"TextBgType")) {
                // The default is 0, taken from the declaration's default argument.
                TextBgType = readTruncatedInt(reader, L"Value", kTextBgTypeBounds);
            } else if (name == stringw(L"TextPosition")) {
                TextPosition = readTutorialPosition(reader, L"Value");
            } else if (name == stringw(L"Text")) {
                Text = reader->getAttributeValue(L"Value");
            } else if (name == stringw(L"ImageFilename")) {
                ImageFilename = config::narrowAttribute(reader, L"Value");
            } else if (name == stringw(L"Actions")) {
                if (!readTutorialActions(reader, Actions)) return false;
            } else if (name == stringw(L"Arrows")) {
                if (!readTutorialArrows(reader, Arrows)) return false;
            }
        } else if (config::isElementEnd(reader, L"Hint")) {
            return true;
        }
    }
    return false;
}

bool readTutorialSteps(CXmlReader* reader, array<CRefPtr<GTutorialHint>>& steps) {
    // Cleared first, so a null reader returns false with an empty list.
    steps.clear();
    if (!reader) return false;
    while (reader->read()) {
        if (config::isElement(reader, L"Hint")) {
            auto step = makeRef<GTutorialHint>();
            const bool complete = step->read(reader);
            // The step is kept even when its read ended early, so a partly read step stays as the
            // last entry.
            steps.push_back(step);
            if (!complete) return false;
        } else if (config::isElementEnd(reader, L"Tutorial")) {
            return true;
        }
    }
    return false;
}

}  // namespace brasquel
