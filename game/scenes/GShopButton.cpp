/*
 * A shop button carrying an upgrade name, with two condition states over the ordinary button
 * states. The upgrade name is one extra property: added to the button's table, and kept by copy,
 * save and load. Loading binds the price text and the bought child. setBought and setLocked store
 * the condition, adjust what shows and rerun the enabled handling. Hover and focus changes enter
 * Bought or Locked while either applies, and otherwise go to the base button.
 */
#include "game/scenes/GShopButton.h"

#include "engine/core/StringUtils.h"
#include "engine/nodes/NodeResources.h"
#include "engine/nodes/TextNode.h"
#include "engine/properties/CPropertySet.h"
#include "engine/properties/PropertyTableBuilder.h"
#include "game/scenes/GSceneSupport.h"
#include "game/scenes/GShopScene.h"

namespace brasquel {

using namespace oskel;

namespace {

constexpr const char* UpgradeNameProperty = "UpgradeName";

}  // namespace

s32 GShopButton::boughtState() {
    // The name id is looked up once and reused on every later call.
    static const CNameId name("Bought");
    return name.getId();
}

s32 GShopButton::lockedState() {
    static const CNameId name("Locked");
    return name.getId();
}

GShopButton::GShopButton(const CCreationContext& context, BaseNode* parent, SceneManager* manager)
    : ButtonNode(context, parent, manager) {}

const CPropertyTable& GShopButton::getPropertyTable() const {
    // Built on the first call from whichever instance, then shared by all shop buttons: the base
    // table plus UpgradeName.
    static const CPropertyTable table = [this] {
        CPropertyTable t = ButtonNode::getPropertyTable();
        TPropertyTableBuilder<GShopButton>(t).field<&GShopButton::m_upgradeName, CNameIdBox>(
            UpgradeNameProperty);
        return t;
    }();
    return table;
}

BRASQUEL_DEFINE_NODE_CLASS(GShopButton, GameNodeTypeShopButton, ButtonNode)

const SSceneContract& GShopButton::contract() {
    static const SSceneContract contract = {
        GShopScene::SceneFile,
        scenes::contractClass(staticClassName()),
        {{PriceTextNode, NodeTypeText}, {BoughtNode, NodeTypeBase}},
        {}};
    return contract;
}

void GShopButton::onLoaded() {
    ButtonNode::onLoaded();
    m_priceText = asTextNode(findChildByName(CNameId(PriceTextNode).getId(), 1));
    m_boughtNode = findChildByName(CNameId(BoughtNode).getId(), 1);
}

void GShopButton::copyFrom(const BaseNode* source, SceneManager* manager) {
    ButtonNode::copyFrom(source, manager);
    // A source that is not a shop button, or this button itself, leaves the upgrade name
    // unchanged.
    const GShopButton* button = asShopButton(const_cast<BaseNode*>(source));
    if (button && button != this) m_upgradeName = button->m_upgradeName;
}

void GShopButton::saveProperties(CPropertySet* set) const {
    if (!set) return;
    ButtonNode::saveProperties(set);
    // -1 marks no upgrade and is not written, so loading such a set keeps the default -1.
    if (m_upgradeName != -1)
        set->addString(UpgradeNameProperty, CNameId::fromId(m_upgradeName).getName());
}

void GShopButton::loadProperties(const CPropertySet* set) {
    if (!set) return;
    ButtonNode::loadProperties(set);
    // An absent property keeps the current upgrade name.
    if (hasNodeProperty(set, UpgradeNameProperty))
        m_upgradeName = CNameIdBox::unbox(set->getProperty(UpgradeNameProperty).get());
}

s32 GShopButton::resolveStateTransition(s32 state) const {
    // Asked only for a child that has no animation of the state.
    if (state == boughtState()) return visualStates().Normal;
    return ButtonNode::resolveStateTransition(state);
}

bool GShopButton::enterConditionState() {
    // Bought wins over locked: a button that is both shows Bought.
    if (m_bought) {
        setState(boughtState(), this);
        return true;
    }
    if (m_locked) {
        setState(lockedState(), this);
        return true;
    }
    return false;
}

void GShopButton::onHoveredChanged() {
    // While a condition applies, hover and focus changes only re-enter that condition's state.
    if (!enterConditionState()) ButtonNode::onHoveredChanged();
}

void GShopButton::onFocusedChanged() {
    if (!enterConditionState()) ButtonNode::onFocusedChanged();
}

void GShopButton::setBought(bool bought) {
    m_bought = bought;
    if (m_priceText) m_priceText->setVisible(!m_bought);
    if (m_boughtNode) m_boughtNode->setVisible(m_bought);
    onEnabledChanged();
}

void GShopButton::setLocked(bool locked) {
    m_locked = locked;
    // Visibility follows bought, not locked, so a locked button still shows its price.
    if (m_priceText) m_priceText->setVisible(!m_bought);
    onEnabledChanged();
}

void GShopButton::setPrice(s32 price) {
    m_price = price;
    // While bought, the price is stored but the text is left as it was.
    if (!m_priceText || m_bought) return;
    if (price <= 0) {
        m_priceText->setVisible(false);
        return;
    }
    m_priceText->setVisible(true);
    // For example, 12500 shows as "12,500".
    m_priceText->setText(groupDigits(price, L','));
}

}  // namespace brasquel
