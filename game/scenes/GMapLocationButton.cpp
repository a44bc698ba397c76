/*
 * A map button for one level. It extends ButtonNode with an AssociatedLevelName property and keeps
 * handles to four parts of its template instance: the selector, the star group, the star sprite
 * and the platform sprite. applyTemplate and copyFrom look these parts up again. The setters
 * change the parts' looks by swapping atlas pictures loaded by path, toggling visibility or
 * playing the star group's wave at a phase. A setter whose part is missing changes nothing.
 */
#include "game/scenes/GMapLocationButton.h"

#include "engine/content/IContentManager.h"
#include "engine/nodes/NodeResources.h"
#include "engine/nodes/SpriteNode.h"
#include "engine/properties/CPropertySet.h"
#include "engine/properties/PropertyTableBuilder.h"
#include "engine/scene/animation/Animator.h"
#include "engine/video/render2d/CAtlasTexture.h"
#include "game/config/GNodeTypeIds.h"
#include "game/scenes/GIntroScene.h"
#include "game/scenes/GSceneSupport.h"

namespace brasquel {

using namespace oskel;

namespace {

const char* const LevelNameProperty = "AssociatedLevelName";

}  // namespace

// A null node or a node of another kind gives null.
GMapLocationButton* asMapLocationButton(BaseNode* node) {
    return node && node->isKindOf(GameNodeTypeMapLocationButton)
               ? static_cast<GMapLocationButton*>(node)
               : nullptr;
}

GMapLocationButton::GMapLocationButton(const CCreationContext& context, BaseNode* parent,
                                       SceneManager* manager)
    : ButtonNode(context, parent, manager) {}

const CPropertyTable& GMapLocationButton::getPropertyTable() const {
    // The table is built on the first call, from the base table of the first button that asks, and
    // is then shared by every button.
    static const CPropertyTable table = [this] {
        CPropertyTable t = ButtonNode::getPropertyTable();
        TPropertyTableBuilder<GMapLocationButton>(t).field<&GMapLocationButton::m_levelName>(
            LevelNameProperty);
        return t;
    }();
    return table;
}

BRASQUEL_DEFINE_NODE_CLASS(GMapLocationButton, GameNodeTypeMapLocationButton, ButtonNode)

const SSceneContract& GMapLocationButton::templateContract() {
    static const SSceneContract contract = [] {
        const char* star = scenes::contractPath({StarGroupNode, StarNode});
        const char* platform = scenes::contractPath({StarGroupNode, PlatformNode});
        return SSceneContract{GIntroScene::MenuTemplatesFile,
                              nullptr,  // any class
                              {{SelectorNode, NodeTypeBase},
                               {StarGroupNode, NodeTypeBase},
                               {star, NodeTypeSprite},
                               {platform, NodeTypeSprite}},
                              {{StarGroupNode, {WaveState}}}};
    }();
    return contract;
}

void GMapLocationButton::copyFrom(const BaseNode* source, SceneManager* manager) {
    ButtonNode::copyFrom(source, manager);
    // The copy's own template instance holds its own parts.
    findParts();
    // asMapLocationButton takes a non-const pointer, hence the cast; copying a button from itself
    // leaves its name untouched.
    const GMapLocationButton* button = asMapLocationButton(const_cast<BaseNode*>(source));
    if (button && button != this) m_levelName = button->m_levelName;
}

void GMapLocationButton::applyTemplate() {
    ButtonNode::applyTemplate();
    findParts();
}

void GMapLocationButton::findParts() {
    // Every handle is cleared first, so a button without a template instance keeps no pointers to
    // an old instance's parts.
    m_selector = nullptr;
    m_starGroup = nullptr;
    m_starSprite = nullptr;
    m_platformSprite = nullptr;
    ControlNode* instance = getTemplateInstance();
    if (!instance) return;
    m_selector = instance->findChildByName(SelectorNode, 1);
    m_starGroup = instance->findChildByName(StarGroupNode, 1);
    m_starSprite = scenes::spriteChildOf(m_starGroup, StarNode);
    m_platformSprite = scenes::spriteChildOf(m_starGroup, PlatformNode);
}

void GMapLocationButton::saveProperties(CPropertySet* set) const {
    if (!set) return;
    ButtonNode::saveProperties(set);
    // An empty name is not written, and loading keeps the current name when the property is
    // absent, so an empty name survives a save and load.
    if (!m_levelName.empty()) set->addString(LevelNameProperty, m_levelName);
}

void GMapLocationButton::loadProperties(const CPropertySet* set) {
    if (!set) return;
    ButtonNode::loadProperties(set);
    if (hasNodeProperty(set, LevelNameProperty))
        m_levelName = getPropertyString(set->getProperty(LevelNameProperty).get());
}

void GMapLocationButton::showPicture(SpriteNode* sprite, const char* path) {
    if (!sprite) return;
    IContentManager* content = getContentManager();
    CResource* loaded = content && path
                            ? content->getContentByPath(TypeCodeAtlasTexture, stringc(path), true)
                            : nullptr;
    // A resource of another type is not used, and the sprite is left with no picture.
    CAtlasTexture* texture = loaded && loaded->getTypeCode() == TypeCodeAtlasTexture
                                 ? static_cast<CAtlasTexture*>(loaded)
                                 : nullptr;
    sprite->setAtlasTexture(texture);
    if (loaded) loaded->drop();  // the sprite holds its own reference
}

void GMapLocationButton::setEnabled(bool enabled) {
    ControlNode::setEnabled(enabled);
    if (!m_starSprite || !m_platformSprite) return;
    m_starSprite->setVisible(enabled);
    // Disabling hides the star and greys the platform; enabling shows the star with the plain
    // platform.
    showPicture(m_platformSprite, enabled ? PlatformImage : GreyPlatformImage);
}

void GMapLocationButton::setPlayable(bool playable) {
    // A disabled button keeps its grey platform: calling setEnabled(false) and then
    // setPlayable(true) still shows grey.
    if (!m_platformSprite || !isEnabled()) return;
    showPicture(m_platformSprite, playable ? PlatformImage : RedPlatformImage);
}

void GMapLocationButton::setMiniGameLocation(bool miniGame) {
    // A false flag leaves the current platform picture as it is; only true switches it to green.
    if (!m_platformSprite || !isEnabled() || !miniGame) return;
    showPicture(m_platformSprite, GreenPlatformImage);
}

void GMapLocationButton::setRank(s32 rank) {
    if (!m_starSprite) return;
    // Ranks other than expert and gamer leave the star with no picture.
    if (rank == RankExpert)
        showPicture(m_starSprite, GoldStarImage);
    else if (rank == RankGamer)
        showPicture(m_starSprite, SilverStarImage);
    else
        m_starSprite->setAtlasTexture(nullptr);
}

void GMapLocationButton::setSelected(bool selected) {
    if (m_selector) m_selector->setVisible(selected);
}

void GMapLocationButton::startWave(f32 phase) {
    if (!m_starGroup) return;
    const s32 wave = CNameId(WaveState).getId();
    m_starGroup->playState(wave);
    Animator* animator = m_starGroup->findState(wave);
    // Without the wave state or any animation in it, the wave still plays but its phase is not
    // set.
    if (!animator || animator->getAnimationCount() == 0) return;
    animation::Base* first = animator->getAnimation(0);
    // The phase is taken as a share of the first animation's duration: a phase of 0.25 on a 2000
    // ms animation starts it at 500 ms.
    first->setTime(static_cast<u32>(phase * static_cast<f32>(first->getDuration())), true);
}

}  // namespace brasquel
