/*
 * Builds level modifiers from XML and applies them to a configuration's Factors. The kKinds table
 * ties each kind to its type name, its effect and the factor it changes. Each kind has its own
 * TLevelModifier class, created through kCreators, which holds one function pointer per kind.
 * GLevelModifierList::read makes one modifier per "Modifier" element of a known type and reads its
 * Value. applyAll then multiplies, adds to or switches each factor in list order, building on
 * whatever Factors already hold.
 */
#include "game/level/model/GLevelModifier.h"

#include <array>
#include <string>
#include <utility>

#include "engine/core/CLogger.h"
#include "engine/core/StringUtils.h"
#include "engine/io/CXmlReader.h"
#include "game/config/FileValues.h"
#include "game/level/model/GLevelConfiguration.h"

namespace brasquel {

using namespace oskel;

namespace {

// What an adding modifier (a bonus in percent, workers, a flag) may add.
constexpr config::SFloatBounds kAddedBounds{-config::MaxFileAmount, config::MaxFileAmount};

// Each kind: its name, how it changes its factor, and the factor (a float or a flag).
struct SKindInfo {
    // Matched exactly against the "Type" attribute by createLevelModifier.
    const wchar_t* name;
    ELevelModifierEffect effect;
    // Set for kinds that multiply or add; null for kinds that switch.
    f32 GLevelFactors::*value;
    // Set only for kinds that switch, which use flag instead of value.
    bool GLevelFactors::*flag;
};

// Indexed by ELevelModifierKind in apply, effectOf, typeNameOf and createLevelModifier, so the
// rows must follow the enum's order.
const SKindInfo kKinds[LevelModifierKindCount] = {
    {L"MaterialDeliveryTimeM", LevelModifierMultiplies, &GLevelFactors::MaterialDeliveryTimeM,
     nullptr},
    {L"WorkerDeliveryTimeM", LevelModifierMultiplies, &GLevelFactors::WorkerDeliveryTimeM, nullptr},
    {L"MaterialPriceM", LevelModifierMultiplies, &GLevelFactors::MaterialPriceM, nullptr},
    {L"WorkerPriceM", LevelModifierMultiplies, &GLevelFactors::WorkerPriceM, nullptr},
    {L"GuestsCountM", LevelModifierMultiplies, &GLevelFactors::GuestsCountM, nullptr},
    {L"BuildTimeM", LevelModifierMultiplies, &GLevelFactors::BuildTimeM, nullptr},
    {L"WorkersCostA", LevelModifierAdds, &GLevelFactors::WorkersCostA, nullptr},
    {L"PyramidIncomeBonus", LevelModifierAdds, &GLevelFactors::PyramidIncomeBonus, nullptr},
    {L"StationIncomeBonus1", LevelModifierAdds, &GLevelFactors::StationIncomeBonus1, nullptr},
    {L"StationIncomeBonus2", LevelModifierAdds, &GLevelFactors::StationIncomeBonus2, nullptr},
    {L"AquaParkIncomeBonus", LevelModifierAdds, &GLevelFactors::AquaParkIncomeBonus, nullptr},
    {L"PRIncomeBonus", LevelModifierAdds, &GLevelFactors::PRIncomeBonus, nullptr},
    {L"BuyNotForSaleBuildingPriceBonus", LevelModifierAdds,
     &GLevelFactors::BuyNotForSaleBuildingPriceBonus, nullptr},
    {L"BuyBuildingPriceDiscount", LevelModifierAdds, &GLevelFactors::BuyBuildingPriceDiscount,
     nullptr},
    {L"OwnedBuildingPriceBonus", LevelModifierAdds, &GLevelFactors::OwnedBuildingPriceBonus,
     nullptr},
    {L"CanReceiveMoneyLetters", LevelModifierSwitches, nullptr,
     &GLevelFactors::CanReceiveMoneyLetters},
    {L"CanBuildingsBroke", LevelModifierSwitches, nullptr, &GLevelFactors::CanBuildingsBroke},
};

// One class per kind.
template <ELevelModifierKind Kind>
class TLevelModifier final : public GLevelModifier {
public:
    ELevelModifierKind getKind() const override { return Kind; }

    void apply(GLevelConfiguration* configuration) const override {
        if (!configuration) return;
        GLevelFactors& factors = configuration->Factors;
        const SKindInfo& kind = kKinds[Kind];
        switch (kind.effect) {
            case LevelModifierMultiplies:
                // Not above 0 (or not a number): the factor stays; read() has said so.
                if (Value > 0.0f) factors.*kind.value *= Value;
                break;
            case LevelModifierAdds:
                // Adds accumulate: two PRIncomeBonus modifiers of 5 and 10 leave 15 on top of what
                // the factor held.
                factors.*kind.value += Value;
                break;
            case LevelModifierSwitches:
                // Above 0 sets the flag and anything else clears it, so among several modifiers of
                // one kind the last one applied decides.
                factors.*kind.flag = Value > 0.0f;
                break;
        }
    }
};

// Returns a new object for the caller to take over; GLevelModifierList::read wraps it with
// fromRaw.
template <ELevelModifierKind Kind>
GLevelModifier* createKind() {
    return new TLevelModifier<Kind>();
}

using Creator = GLevelModifier* (*)();

// Expands to one createKind pointer per index, so kCreators[k] builds a TLevelModifier<k>.
template <size_t... I>
constexpr std::array<Creator, sizeof...(I)> makeCreators(std::index_sequence<I...>) {
    return {&createKind<static_cast<ELevelModifierKind>(I)>...};
}

const std::array<Creator, LevelModifierKindCount> kCreators =
    makeCreators(std::make_index_sequence<LevelModifierKindCount>());

}  // namespace

// An out-of-range kind gives LevelModifierAdds here and an empty name in typeNameOf.
ELevelModifierEffect GLevelModifier::effectOf(ELevelModifierKind kind) {
    return kind >= 0 && kind < LevelModifierKindCount ? kKinds[kind].effect : LevelModifierAdds;
}

const wchar_t* GLevelModifier::typeNameOf(ELevelModifierKind kind) {
    return kind >= 0 && kind < LevelModifierKindCount ? kKinds[kind].name : L"";
}

void GLevelModifier::read(CXmlReader* reader) {
    if (!reader) return;
    // A text that is not a number would be read for the number it starts with.
    Value = config::FileValues(reader).isNumberAttribute(reader, L"Value")
                ? reader->getAttributeValueAsFloat(L"Value", 0.0f)
                : 0.0f;
    // A multiplier of 0 or less, or NaN, is logged together with the attribute's raw text and left
    // as it is; apply then skips it.
    const bool multiplies = getEffect() == LevelModifierMultiplies;
    if (multiplies && !(Value > 0.0f)) {
        const stringw& text = reader->getAttributeValue(L"Value");
        const std::string hint = toUtf8(getTypeName()) + " = " +
                                 (text.empty() ? std::string("(none)") : toUtf8(text.c_str()));
        CLogger::instance().logHint("Level modifier without a value above 0 is ignored",
                                    hint.c_str(), LogWarning);
        return;
    }
    const std::string element = "Modifier " + toUtf8(getTypeName()) + " Value";
    // A value outside its bounds falls back to 0, which for an adding or switching kind changes
    // nothing or clears the flag.
    Value = config::FileValues(reader).check(
        element.c_str(), Value, multiplies ? config::FactorBounds : kAddedBounds, 0.0f);
}

// An unknown name gives nullptr, which the list passes over without a warning.
GLevelModifier* createLevelModifier(const stringw& typeName) {
    for (s32 kind = 0; kind < LevelModifierKindCount; ++kind)
        if (typeName == stringw(kKinds[kind].name)) return kCreators[static_cast<size_t>(kind)]();
    return nullptr;
}

void GLevelModifierList::append(GLevelModifier* modifier) {
    if (modifier) m_modifiers.push_back(CRefPtr<GLevelModifier>(modifier));
}

void GLevelModifierList::read(CXmlReader* reader) {
    // Cleared first, so reading again replaces the list; an empty "LevelModifiers" element leaves
    // it empty.
    m_modifiers.clear();
    if (!reader || reader->isEmptyElement()) return;
    // Reads until the end of "LevelModifiers" or of the document; elements other than "Modifier"
    // are passed over.
    while (reader->read()) {
        const EXmlNodeType type = reader->getNodeType();
        if (type == XmlNodeElementEnd && reader->getNodeName() == stringw(L"LevelModifiers"))
            return;
        if (type != XmlNodeElement || reader->getNodeName() != stringw(L"Modifier")) continue;
        CRefPtr<GLevelModifier> modifier = CRefPtr<GLevelModifier>::fromRaw(
            createLevelModifier(reader->getAttributeValue(L"Type")));
        if (!modifier) continue;
        modifier->read(reader);
        m_modifiers.push_back(modifier);
    }
}

// Factors are not reset here, so a second call without a reset applies every modifier twice.
void GLevelModifierList::applyAll(GLevelConfiguration* configuration) const {
    for (u32 i = 0; i < m_modifiers.size(); ++i) m_modifiers[i]->apply(configuration);
}

}  // namespace brasquel
