#pragma once

#include "engine/core/OskelTypes.h"
#include "game/play/parts/IPlayContext.h"

namespace oskel {
class ListNode;
}  // namespace oskel

namespace brasquel {

// A part of the play screen: it binds its own nodes below the game menu, refreshes them on the
// level's changes, and is offered the presses and hovers of the screen in turn (the first part
// that takes one ends the turn). It reaches the rest of the screen through its context only.
class GPlayPart {
public:
    explicit GPlayPart(IPlayContext& context) : m_context(context) {}
    virtual ~GPlayPart() = default;
    GPlayPart(const GPlayPart&) = delete;
    GPlayPart& operator=(const GPlayPart&) = delete;

    // Binds the part's nodes below the game menu (none: nothing is bound; missing nodes stay
    // none).
    virtual void bind(oskel::BaseNode* /*menu*/) {}
    // The level's counters, lots or goals changed.
    virtual void onLevelChanged() {}
    // The press of a control of that name: true when the part takes it, with the press's
    // consumed flag in `consumed`.
    virtual bool press(oskel::s32 /*name*/, bool& /*consumed*/) { return false; }
    // A press or hover of an item of a list: true when the list is the part's.
    virtual bool pressListItem(oskel::ListNode* /*list*/, oskel::s32 /*item*/) { return false; }
    virtual bool hoverListItem(oskel::ListNode* /*list*/, oskel::s32 /*item*/) { return false; }
    // The pointer moved over or off the node: true when the part takes it.
    virtual bool hover(oskel::BaseNode* /*node*/) { return false; }
    virtual bool unhover(oskel::BaseNode* /*node*/) { return false; }

protected:
    GGameLevelScene* levelScene() const { return m_context.levelScene(); }
    oskel::CTextDictionary* dictionary() const { return m_context.texts(); }
    oskel::IContentManager* getContentManager() const { return m_context.content(); }
    oskel::BaseNode* page(oskel::s32 tab) const { return m_context.page(tab); }

    // The key's text with its first two markers replaced; without a dictionary the first
    // parameter. The dictionary is the context's, or the one handed in.
    oskel::stringw keyText(const char* key, const oskel::stringw& first,
                           const oskel::stringw& second = oskel::stringw()) const;
    static oskel::stringw keyText(const oskel::CTextDictionary* texts, const char* key,
                                  const oskel::stringw& parameter);
    // The amount as the game writes money (GMoneyText), or the money text around a number text.
    oskel::stringw moneyText(oskel::s32 amount) const;
    static oskel::stringw moneyText(const oskel::CTextDictionary* texts, const oskel::stringw& n);

    IPlayContext& m_context;
};

}  // namespace brasquel
