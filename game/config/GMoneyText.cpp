/*
 * Writes money amounts inside the dictionary's money text and turns a float balance into the whole
 * figure every screen shows.
 */
#include "game/config/GMoneyText.h"

#include <cmath>

#include "engine/core/StringUtils.h"
#include "engine/io/CTextDictionary.h"
#include "game/config/GNumbers.h"

using namespace oskel;

namespace brasquel {

stringw moneyText(const CTextDictionary* dictionary, s32 amount) {
    return moneyTextAround(dictionary, groupDigits(amount, L','));
}

// Truncation in double precision: 81000.9 shows as 81000, and -0.5 as 0 rather than -1.
s32 heldMoney(f32 amount) { return clampToInt(std::trunc(static_cast<f64>(amount))); }

stringw moneyTextAround(const CTextDictionary* dictionary, const stringw& number) {
    if (!dictionary) return number;
    return dictionary->getTextWithParams(MoneyTextKey, number, stringw(), stringw(), stringw());
}

}  // namespace brasquel
