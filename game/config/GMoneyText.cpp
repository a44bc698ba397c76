#include "game/config/GMoneyText.h"

#include "engine/core/StringUtils.h"
#include "engine/io/CTextDictionary.h"

using namespace oskel;

namespace brasquel {

stringw moneyText(const CTextDictionary* dictionary, s32 amount) {
    return moneyTextAround(dictionary, groupDigits(amount, L','));
}

stringw moneyTextAround(const CTextDictionary* dictionary, const stringw& number) {
    if (!dictionary) return number;
    return dictionary->getTextWithParams(MoneyTextKey, number, stringw(), stringw(), stringw());
}

}  // namespace brasquel
