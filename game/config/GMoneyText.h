#pragma once

#include "engine/core/OskelTypes.h"

namespace oskel {
class CTextDictionary;
}

namespace brasquel {

// How the game writes an amount of money, on every screen alike: the digits grouped by
// thousands ("81,000") inside the dictionary's money text ("$81,000"); the bare digits when
// there is no dictionary.
constexpr const char* MoneyTextKey = "MoneyDollar";

oskel::stringw moneyText(const oskel::CTextDictionary* dictionary, oskel::s32 amount);
// The money the player holds as every screen shows it (the top bar, the goals): the fraction
// cut off, held to the int range. One amount, one figure wherever it is read.
oskel::s32 heldMoney(oskel::f32 amount);
// The money text around a number already written (a range, a grouped figure).
oskel::stringw moneyTextAround(const oskel::CTextDictionary* dictionary,
                               const oskel::stringw& number);

}  // namespace brasquel
