#pragma once

// Whole numbers held to the range of an int, for the sums, products and conversions of values
// that come from files and profiles: beyond the range a value takes its nearest end, never wraps.

#include <cmath>
#include <limits>

#include "engine/core/OskelTypes.h"

namespace brasquel {

// The value as an int, held to the int range (not a number gives 0); the fraction is cut off.
inline oskel::s32 clampToInt(oskel::f64 value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<oskel::f64>(std::numeric_limits<oskel::s32>::max()))
        return std::numeric_limits<oskel::s32>::max();
    if (value <= static_cast<oskel::f64>(std::numeric_limits<oskel::s32>::min()))
        return std::numeric_limits<oskel::s32>::min();
    return static_cast<oskel::s32>(value);
}
inline oskel::s32 clampToInt(long long value) {
    if (value > std::numeric_limits<oskel::s32>::max())
        return std::numeric_limits<oskel::s32>::max();
    if (value < std::numeric_limits<oskel::s32>::min())
        return std::numeric_limits<oskel::s32>::min();
    return static_cast<oskel::s32>(value);
}

// A time in whole seconds as milliseconds: a negative time is 0, a longer one than the int
// range holds in milliseconds is its end.
inline oskel::s32 secondsToMs(oskel::s32 seconds) {
    return seconds <= 0 ? 0 : clampToInt(static_cast<long long>(seconds) * 1000);
}

}  // namespace brasquel
