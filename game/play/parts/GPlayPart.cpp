/*
 * Text helpers the play screen's parts share, each formatting through the context's dictionary or
 * the one handed in.
 */
#include "game/play/parts/GPlayPart.h"

#include "game/config/GMoneyText.h"
#include "game/play/GPlayPartSupport.h"

namespace brasquel {

using namespace oskel;

stringw GPlayPart::keyText(const char* key, const stringw& first, const stringw& second) const {
    CTextDictionary* texts = dictionary();
    if (!texts) return first;
    // The dictionary takes four parameters; the third and fourth are left empty.
    return texts->getTextWithParams(stringc(key), first, second, stringw(), stringw());
}

stringw GPlayPart::keyText(const CTextDictionary* texts, const char* key,
                           const stringw& parameter) {
    return playsupport::keyText(texts, key, parameter);
}

stringw GPlayPart::moneyText(s32 amount) const {
    return brasquel::moneyText(dictionary(), amount);
}

stringw GPlayPart::moneyText(const CTextDictionary* texts, const stringw& n) {
    return playsupport::moneyText(texts, n);
}

}  // namespace brasquel
