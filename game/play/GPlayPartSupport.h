#pragma once

// Small helpers shared by the play screen's parts (the info panel, tooltips, hints, lot pages,
// HUD and menus) and its offers: the dictionary's texts, the number formats of the panels, the
// lookups of named children and the loading of pictures.

#include <cmath>

#include "engine/content/CResource.h"
#include "engine/content/IContentManager.h"
#include "engine/core/CNameTable.h"
#include "engine/core/CRefPtr.h"
#include "engine/core/StringUtils.h"
#include "engine/io/CTextDictionary.h"
#include "engine/nodes/SpriteNode.h"
#include "engine/nodes/TextNode.h"
#include "engine/scene/ControlNode.h"
#include "engine/video/render2d/CAtlasTexture.h"
#include "game/config/GMoneyText.h"
#include "game/config/GNumbers.h"
#include "game/config/IGameServices.h"
#include "game/level/model/GBuildingsConfiguration.h"
#include "game/level/GGameLevelScene.h"
#include "game/play/GPlayTexts.h"
#include "game/scenes/GSceneSupport.h"

namespace brasquel::playsupport {

// The dictionary handed in with the game's services, or none.
using scenes::dictionary;

using brasquel::clampToInt;
inline oskel::s32 truncated(oskel::f32 value) {
    return clampToInt(std::trunc(static_cast<oskel::f64>(value)));
}
inline oskel::s32 roundedHalfUp(oskel::f32 value) {
    return clampToInt(std::floor(static_cast<oskel::f64>(value) + 0.5));
}

inline oskel::stringw grouped(oskel::s32 value) { return oskel::groupDigits(value, L','); }
inline oskel::stringw plain(oskel::s32 value) { return oskel::stringw(value); }

// The key's text with its first marker replaced (the bare parameter without a dictionary).
inline oskel::stringw keyText(const oskel::CTextDictionary* texts, const char* key,
                              const oskel::stringw& parameter) {
    if (!texts) return parameter;
    return texts->getTextWithParams(oskel::stringc(key), parameter, oskel::stringw(),
                                    oskel::stringw(), oskel::stringw());
}
// The money text and "GuestsSign" around a number text.
inline oskel::stringw moneyText(const oskel::CTextDictionary* texts, const oskel::stringw& n) {
    return moneyTextAround(texts, n);
}
inline oskel::stringw guestsText(const oskel::CTextDictionary* texts, const oskel::stringw& n) {
    return keyText(texts, playtexts::GuestsSign, n);
}

inline bool isName(oskel::s32 name, const oskel::CNameId& id) { return name == id.getId(); }

inline void setText(oskel::TextNode* node, const oskel::stringw& text) {
    if (node) node->setText(text);
}
inline void showNode(oskel::BaseNode* node, bool visible) {
    if (node) node->setVisible(visible);
}

// Whether the pointer rests on the control now: it is hovered and shown (it and every node above
// it visible; a page taken away takes no pointer moves, so its controls may stay hovered).
inline bool restsUnderPointer(oskel::BaseNode* node) {
    const oskel::ControlNode* control = oskel::ControlNode::asControlNode(node);
    if (!control || !control->isHovered()) return false;
    for (const oskel::BaseNode* at = node; at; at = at->getParent())
        if (!at->isVisible()) return false;
    return true;
}

inline oskel::SpriteNode* asSprite(oskel::BaseNode* node) {
    return node && node->isKindOf(oskel::NodeTypeSprite) ? static_cast<oskel::SpriteNode*>(node)
                                                         : nullptr;
}

// The atlas picture of the path, counted; none when it does not load as one.
inline oskel::CRefPtr<oskel::CAtlasTexture> loadPicture(oskel::IContentManager* content,
                                                        const oskel::stringc& path) {
    if (!content) return oskel::CRefPtr<oskel::CAtlasTexture>();
    oskel::CRefPtr<oskel::CResource> loaded = oskel::CRefPtr<oskel::CResource>::fromRaw(
        content->getContentByPath(oskel::TypeCodeAtlasTexture, path, false));
    auto* picture = loaded && loaded->getTypeCode() == oskel::TypeCodeAtlasTexture
                        ? static_cast<oskel::CAtlasTexture*>(loaded.get())
                        : nullptr;
    return oskel::CRefPtr<oskel::CAtlasTexture>(picture);
}

// The building-type catalogue of the level (the application's one without a level).
inline GBuildingsConfiguration* catalogueOf(const GGameLevelScene* level) {
    if (level && level->getBuildingsConfiguration()) return level->getBuildingsConfiguration();
    IGameServices* services = IGameServices::get();
    return services ? services->getBuildingsConfiguration() : nullptr;
}
// The type the type upgrades to, when the catalogue holds it.
inline GBuildingConfig* nextTypeOf(const GGameLevelScene* level, const GBuildingConfig* type) {
    if (!type || type->NextLevelName.isEmpty()) return nullptr;
    GBuildingsConfiguration* catalogue = catalogueOf(level);
    return catalogue ? catalogue->find(type->NextLevelName) : nullptr;
}

}  // namespace brasquel::playsupport
