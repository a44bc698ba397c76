#pragma once

// The range rule of the game's file readers, the one home of what a number read from a game file
// may be. A value outside the range it can have (a day of no length, money no level could hold,
// a negative count, a float that is no number) is not taken: a warning names the file, the
// element and the value, and the member keeps its default. A wait past the longest its member
// holds is that longest instead, with the warning: its default would be a shorter wait than the
// file gives.

#include <limits>

#include "engine/core/OskelTypes.h"

namespace oskel {
class CPropertySet;
class CXmlReader;
}  // namespace oskel

namespace brasquel::config {

// The closed ranges of the numbers read from files. A saturating range takes a value past its
// max as the max (with the warning) rather than the fallback; below its min, or no number, the
// value still gives the fallback.
struct SIntBounds {
    oskel::s32 min;
    oskel::s32 max;
    bool saturating = false;
};
struct SFloatBounds {
    oskel::f32 min;
    oskel::f32 max;
    bool saturating = false;
};

// The ranges the game's files share. Amounts, counts and times of a level are the ranges a player
// can live with, not the ranges of their types; each keeps its sums and products (a day's income
// of every lot, the points of every level) inside the int and float ranges. Waits are the
// exception: they are bounded only by what their members hold.
// Money, materials and incomes.
constexpr oskel::f32 MaxFileAmount = 1.0e9f;
constexpr SFloatBounds AmountBounds{0.0f, MaxFileAmount};
// Workers, guests, lots, items.
constexpr SIntBounds CountBounds{0, 1000000};
// A level's score: the scores of every level still add up inside an int.
constexpr SIntBounds ScoreBounds{0, 1000000};
// A wait of a level, in milliseconds: a construction, a repair, a demolition, a service, a
// feature's run and recharge, a request's delays and lifetime, a weather's or a letter's time, a
// car's way across the town, a tutorial's pause, a lot's sale and offer times. A level may run an
// hour or more, and a level maker may mean a wait longer than the level: a wait is taken as
// written up to the longest its member holds, and a value past that is that longest (never the
// fallback, which would be shorter). Below 0, or no number, it keeps the reader's fallback.
// An int member holds 24 days: its counters only step down from it, and a sum of such waits (the
// weather's time) stops at it. The game's int parsers already read a longer text as that longest.
constexpr SIntBounds MillisecondBounds{0, std::numeric_limits<oskel::s32>::max(), true};
// A float member is counted down, or up to it, in steps of the level's 20 ms times its speed
// factors. A float holds every whole millisecond up to 2^24 (4 h 39 min); past that its steps are
// rounded, until past 2^29 a step of 20 ms no longer moves it at all and the wait never ends.
constexpr oskel::f32 MaxFloatMilliseconds = 16777216.0f;
constexpr SFloatBounds MillisecondFloatBounds{0.0f, MaxFloatMilliseconds, true};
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

// The range of an int member that the file writes as a real number (a path's time, a tutorial's
// pause), as floats: each end the nearest float inside the range (the float nearest the largest
// int, 2^31, lies past it), saturating as the range is.
SFloatBounds wholeNumberBounds(SIntBounds range);

// The numbers of one file, checked against their ranges.
class FileValues {
public:
    explicit FileValues(const oskel::stringc& file) : m_file(file) {}
    // The file the reader reads.
    explicit FileValues(const oskel::CXmlReader* reader);

    const oskel::stringc& getFile() const { return m_file; }

    // The value when it lies in the range; otherwise the fallback (past a saturating range's max,
    // the max), with the warning that names the element.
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
    // out of range, leaves the member, with the warning (past a saturating range's max, the
    // member takes the max). A pair is taken only when both its numbers lie in the range or past a
    // saturating max; otherwise it leaves both members, but for a number past a saturating max,
    // which is the max all the same.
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
