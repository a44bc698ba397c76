#pragma once

// The range rule of the game's file readers, the one home of what a number read from a game file
// may be. A value outside the range it can have (a day of no length, money no level could hold,
// a negative count, a float that is no number) is not taken: a warning names the file, the
// element and the value, and the member keeps its default.

#include "engine/core/OskelTypes.h"

namespace oskel {
class CPropertySet;
class CXmlReader;
}  // namespace oskel

namespace brasquel::config {

// The closed ranges of the numbers read from files.
struct SIntBounds {
    oskel::s32 min;
    oskel::s32 max;
};
struct SFloatBounds {
    oskel::f32 min;
    oskel::f32 max;
};

// The ranges the game's files share: each is the range a player can live with, not the range of
// its type. Each keeps its sums and products (a day's income of every lot, the points of every
// level, a time in milliseconds) inside the int and float ranges.
// Money, materials and incomes.
constexpr oskel::f32 MaxFileAmount = 1.0e9f;
constexpr SFloatBounds AmountBounds{0.0f, MaxFileAmount};
// Workers, guests, lots, items.
constexpr SIntBounds CountBounds{0, 1000000};
// A level's score: the scores of every level still add up inside an int.
constexpr SIntBounds ScoreBounds{0, 1000000};
// A wait the player sits through, in milliseconds: a logo, a construction, a feature's recharge,
// a request's delay, a car's way across the town, a tutorial's pause. Ten minutes is about a
// whole level; a longer one would hold the player, or a level's means, beyond its end.
constexpr oskel::s32 MaxFileMilliseconds = 10 * 60 * 1000;
constexpr SIntBounds MillisecondBounds{0, MaxFileMilliseconds};
constexpr SFloatBounds MillisecondFloatBounds{0.0f, static_cast<oskel::f32>(MaxFileMilliseconds)};
// A level's time in seconds (its time limit and the expert's time): at most an hour; a longer
// one has no clock to beat, and gives the expert's bonus away.
constexpr SIntBounds SecondBounds{0, 60 * 60};
// Places and distances in a level's world or on a screen, in pixels.
constexpr SFloatBounds CoordinateBounds{-1.0e6f, 1.0e6f};
constexpr SFloatBounds DistanceBounds{0.0f, 1.0e6f};
// Bonuses and discounts in percent: a malus takes at most everything.
constexpr SFloatBounds PercentBounds{-100.0f, 10000.0f};
// Factors that multiply a price, a time or a count.
constexpr SFloatBounds FactorBounds{0.0f, 1000.0f};
// A level or location number, an index into the campaign's lists.
constexpr SIntBounds LevelNumberBounds{0, 1000};
// A feature of a building type, counted from 0.
constexpr SIntBounds FeatureIndexBounds{0, 99};

// The numbers of one file, checked against their ranges.
class FileValues {
public:
    explicit FileValues(const oskel::stringc& file) : m_file(file) {}
    // The file the reader reads.
    explicit FileValues(const oskel::CXmlReader* reader);

    const oskel::stringc& getFile() const { return m_file; }

    // The value when it lies in the range; otherwise the fallback, with the warning that names
    // the element.
    oskel::s32 check(const char* element, oskel::s32 value, SIntBounds range,
                     oskel::s32 fallback) const;
    oskel::f32 check(const char* element, oskel::f32 value, SFloatBounds range,
                     oskel::f32 fallback) const;
    // For a number that must always be sound, even when the file gives none (a time limit): the
    // value, or the nearest end of the range with the warning.
    oskel::s32 clamp(const char* element, oskel::s32 value, SIntBounds range) const;

    // An attribute of the element the reader stands on, read as the reader reads numbers: a
    // missing attribute gives the fallback without a word; one whose whole text is not a number
    // ("abc", "14,000.00": the reader would take 0 and 14) or that lies out of range gives it with
    // the warning, which names the element, the attribute and the text.
    oskel::s32 intAttribute(const oskel::CXmlReader* reader, const wchar_t* name, SIntBounds range,
                            oskel::s32 fallback) const;
    oskel::f32 floatAttribute(const oskel::CXmlReader* reader, const wchar_t* name,
                              SFloatBounds range, oskel::f32 fallback) const;
    // Whether an attribute is missing or wholly a number, for a reader that reads it itself;
    // false, with the warning that the default is kept, when it holds anything else.
    bool isNumberAttribute(const oskel::CXmlReader* reader, const wchar_t* name) const;

    // A key of a property set into its member: a missing key leaves the member; a value of
    // another property type reads as 0 (or 0, 0); a value whose text was not wholly its number, or
    // out of range, leaves the member, with the warning. A pair is taken only when both its
    // numbers lie in the range.
    void readInt(const oskel::CPropertySet& set, const char* key, oskel::s32& member,
                 SIntBounds range) const;
    void readFloat(const oskel::CPropertySet& set, const char* key, oskel::f32& member,
                   SFloatBounds range) const;
    void readPair(const oskel::CPropertySet& set, const char* key, oskel::f32& first,
                  oskel::f32& second, SFloatBounds range) const;

    // The numbers whose default would decide the game: a goal met at once, something given as
    // owned, a bonus out of reach. Such a number that is missing (unless optional), whose whole
    // text is not a number, that is of another property type (which would read as 0) or that lies
    // outside its range makes the file damaged: false, with the error that names the file, the
    // element and what it holds; the member is left as it was.
    bool requireIntAttribute(const oskel::CXmlReader* reader, const wchar_t* name,
                             SIntBounds range, oskel::s32& member, bool optional = false) const;
    bool requireFloatAttribute(const oskel::CXmlReader* reader, const wchar_t* name,
                               SFloatBounds range, oskel::f32& member,
                               bool optional = false) const;
    // A key of a property set: a missing key leaves the member (true).
    bool requireInt(const oskel::CPropertySet& set, const char* key, oskel::s32& member,
                    SIntBounds range) const;
    bool requireFloat(const oskel::CPropertySet& set, const char* key, oskel::f32& member,
                      SFloatBounds range) const;
    // The error of damage a reader finds itself: the file, then what is damaged.
    void damaged(const char* element, const oskel::stringc& detail) const;

private:
    void warn(const char* element, const oskel::stringc& value,
              const oskel::stringc& fallback) const;
    // The warning of a text that is not a number, the default kept.
    void warnNotNumber(const char* element, const oskel::stringc& what,
                       const oskel::stringc& fallback) const;
    void warn(const char* text, const char* element, const oskel::stringc& value,
              const oskel::stringc& taken) const;

    oskel::stringc m_file;
};

// Whether a key is in the set.
bool hasKey(const oskel::CPropertySet& set, const char* key);

// A float as the lines of the range rule write it: the shortest text that reads back ("14000",
// "0.5", "inf").
oskel::stringc numberText(oskel::f32 value);

}  // namespace brasquel::config
