// The play screen's info panel about a building type on a lot, the income box over a hovered
// building and the texts that name a lot's running work.

#include "game/play/parts/GPlayInfo.h"

#include <algorithm>
#include <iterator>

#include "engine/content/CResource.h"
#include "engine/content/IContentManager.h"
#include "engine/core/CNameTable.h"
#include "engine/nodes/ListNode.h"
#include "engine/nodes/SpriteNode.h"
#include "engine/scene/ControlNode.h"
#include "engine/video/render2d/CAtlasTexture.h"
#include "game/config/GDesignScreen.h"
#include "game/config/GNodeTypeIds.h"
#include "game/level/GBuildingNode.h"
#include "game/level/GBuildingProcess.h"
#include "game/level/model/GLevelConfiguration.h"
#include "game/play/GPlayPartSupport.h"
#include "game/play/GPlayScreenNames.h"
#include "game/play/GPlayTexts.h"
#include "game/play/parts/GPlayBinding.h"

namespace brasquel {

using namespace oskel;
using namespace playsupport;

namespace {

// The level setting whose icons wear snow.
constexpr s32 SnowSetting = 4;
// The vertical alignment that puts a text's first line at the node's top.
constexpr s32 DescriptionTopAligned = 1;
// Where the description goes under the figures: below the figures of a top-aligned description,
// below the name when there are no figures (or below the figures' top without a name), and
// below the figures otherwise.
constexpr f32 DescriptionBelowAlignedStats = -17.0f;
constexpr f32 DescriptionBelowName = 15.0f;
constexpr f32 DescriptionWithoutName = 22.0f;
constexpr f32 DescriptionBelowStats = -6.0f;

// The keys naming the work running on a lot of the type; none for work without a name.
const GKindWorkKeys* processKeys(s32 process, const GBuildingConfig& type) {
    switch (process) {
        case BuildingProcessConstruction:
            return type.Level > 1 ? &playtexts::UpgradeWork : &playtexts::BuildingWork;
        case BuildingProcessDemolition:
            return &playtexts::DestroyWork;
        case BuildingProcessMaintenance:
            return &traitsOf(type.Type).maintenanceWork;
        case BuildingProcessFeature:
            return &traitsOf(type.Type).featureWork;
        default:
            return nullptr;
    }
}

}  // namespace

// ---- Info panel ----

void GPlayInfo::fillBuildingInfo(BaseNode* panel, const GBuildingConfig* type, GBuildingNode* place,
                                 bool fullDescription) {
    CTextDictionary* texts = dictionary();
    if (!texts || !panel || !place || !type) return;
    TextNode* nameText = scenes::textChildOf(panel, playnames::NameText);
    TextNode* statsText = scenes::textChildOf(panel, playnames::StatsText);
    BaseNode* afterUpgrade = scenes::childOf(panel, playnames::AfterUpgradeNode);
    BaseNode* broken = scenes::childOf(panel, playnames::BrokenNode);
    BaseNode* description = scenes::childOf(panel, playnames::DescriptionNode);
    BaseNode* preview = scenes::childOf(panel, playnames::Preview);
    for (BaseNode* optional :
         {static_cast<BaseNode*>(statsText), afterUpgrade, broken, description})
        showNode(optional, false);
    const GLevelConfiguration* config =
        levelScene() ? levelScene()->getLevelConfiguration() : place->getLevelConfiguration();
    const GBuildingConfig* own = place->getCurrentType();
    const bool ownType = own && own->Name == type->Name;

    if (nameText) {
        const stringw name = texts->getText(type->DisplayName);
        // The sum beside a name is what the player pays for it: the price of the place's own
        // type (as the buy tab shows it), the cost of building any other type on it (the
        // catalogue's sale price of a type is what a lot of it is worth, not what it costs).
        const f32 amount = ownType ? place->getPrice() : type->Cost;
        const stringw price = moneyText(texts, grouped(roundedHalfUp(amount)));
        // The player's own place says the sum is what it is worth (its resale), not a price to
        // pay, where the line has room for the word. A place of another owner who does not sell
        // it has no price: its name stands alone, as its buy tab names no price either.
        const bool unsold = ownType && !place->isOwnedByThePlayer() && levelScene() &&
                            !levelScene()->isSoldToThePlayer(place);
        stringw line = unsold ? name : name + L": " + price;
        if (ownType && place->isOwnedByThePlayer()) {
            nameText->setText(name + L": " + keyText(texts, playtexts::Worth, price));
            if (nameText->getLineCount() <= 1) line = nameText->getText();
        }
        nameText->setText(line);
        // A name that wraps puts the price on a line of its own.
        if (!unsold && nameText->getLineCount() > 1) nameText->setText(name + L":\n" + price);
    }

    if (type->Level > 0) {
        stringw stats;
        if (statsText) {
            const auto addLine = [&](const char* key, const stringw& value) {
                stats += keyText(texts, key, value);
                stats += L"\n";
                statsText->setVisible(true);
            };
            // The player's own building earns what the level pays it now, as its card over the
            // town says (nothing while it is being built, upgraded, repaired or restored, while
            // it is broken, dirty, a ruin or for sale: its name and beds are those of the level
            // it is becoming, and no earnings of another level stand beside them); any other
            // type what it would earn there.
            const bool paidNow = place->isOwnedByThePlayer() && ownType;
            const s32 income =
                roundedHalfUp(paidNow ? place->getPaidIncome() : place->getIncome(type));
            const s32 boost = paidNow ? roundedHalfUp(place->getPaidBoostIncome()) : 0;
            if (income != 0 || boost != 0) {
                stringw value = grouped(income);
                if (boost > 0) value += stringw(L" + ") + moneyText(texts, grouped(boost));
                addLine(playtexts::Income, value);
            }
            const s32 baseGuests = type->getGuestsCount(nullptr);
            const s32 levelGuests = type->getGuestsCount(config);
            if (baseGuests > 0) {
                // "15 + 1 guests": the level's extra guests share the one word.
                stringw value = guestsText(texts, grouped(baseGuests));
                if (levelGuests != baseGuests)
                    value = grouped(baseGuests) + stringw(L" + ") +
                            guestsText(texts, grouped(levelGuests - baseGuests));
                addLine(playtexts::Guests, value);
            }
            if (type->ServeIncome > 0.0f)
                addLine(playtexts::ServedGuests,
                        guestsText(texts, grouped(paidNow ? place->countGuestsServedNow()
                                                          : place->countServedGuests(type))));
            statsText->setText(stats);
        }

        TextNode* descriptionText = scenes::textChildOf(description, playnames::Text);
        if (descriptionText && !type->Description.empty()) {
            const s32 feature = m_describedFeature;
            if (feature >= 0 && static_cast<u32>(feature) < type->Features.size())
                descriptionText->setText(type->Features[static_cast<u32>(feature)].InfoText);
            else
                descriptionText->setText(fullDescription ? type->FullDescription
                                                         : type->Description);
            description->setVisible(true);
        }

        if (statsText && description) {
            const f32 statsY = statsText->getPosition().Y;
            f32 y;
            if (descriptionText && descriptionText->getTextVAlign() == DescriptionTopAligned)
                y = statsY + statsText->getTextHeight() + DescriptionBelowAlignedStats;
            else if (stats.empty())
                y = nameText ? nameText->getPosition().Y + nameText->getTextHeight() +
                                   DescriptionBelowName
                             : statsY + DescriptionWithoutName;
            else
                y = statsY + statsText->getTextHeight() + DescriptionBelowStats;
            const vector3df at = description->getPosition();
            description->setPosition(vector3df(at.X, y, at.Z));
        }

        if (place->isOwnedByThePlayer()) {
            if (place->isWorking()) {
                GBuildingConfig* next = traitsOf(type->Type).showsUpgradeOutlook
                                            ? nextTypeOf(levelScene(), type)
                                            : nullptr;
                if (next && afterUpgrade) {
                    setText(
                        scenes::textChildOf(scenes::childOf(afterUpgrade, playnames::IncomeNode),
                                            playnames::Text),
                        keyText(texts, playtexts::Income,
                                grouped(roundedHalfUp(place->getIncome(next)))));
                    setText(
                        scenes::textChildOf(scenes::childOf(afterUpgrade, playnames::GuestsNode),
                                            playnames::Text),
                        keyText(texts, playtexts::Guests, plain(next->getGuestsCount(config))));
                    afterUpgrade->setVisible(true);
                }
            } else if (place->getProblemState() == BuildingProblemBroken) {
                showNode(broken, true);
            }
        }
    }

    SpriteNode* icon = asSprite(preview);
    if (!icon) return;
    const stringc path = typeIconPath(type->Name, config && config->SettingIndex == SnowSetting);
    IContentManager* content = getContentManager();
    icon->setAtlasTexture(loadPicture(content, path).get());
    // A lodging of level L shows L - 1 filled stars; other kinds show none.
    const bool starred = traitsOf(type->Type).showsStars && type->Level > 0;
    const std::vector<BaseNode*> children(icon->getChildren().begin(), icon->getChildren().end());
    for (size_t k = 0; k < children.size(); ++k) {
        SpriteNode* star = asSprite(children[k]);
        if (!star) continue;
        if (!starred) {
            star->setAtlasTexture(nullptr);
            continue;
        }
        const bool filled = static_cast<long long>(k) + 1 < static_cast<long long>(type->Level);
        star->setAtlasTexture(
            loadPicture(content, stringc(filled ? FilledStarPicture : EmptyStarPicture)).get());
    }
}

void GPlayInfo::showBuildingIncomeInfo(const GBuildingConfig* type, GBuildingNode* place) {
    CTextDictionary* texts = dictionary();
    if (!texts || !levelScene() || !type || !place) return;
    const bool owned = place->isOwnedByThePlayer();
    BaseNode* box = owned ? m_incomeGuestsInfoNode : m_guestsInfoNode;
    // One card at a time: shown again for a lot whose owner has changed under it (bought, sold),
    // the other owner's card closes.
    showNode(owned ? m_guestsInfoNode : m_incomeGuestsInfoNode, false);
    const bool shows =
        traitsOf(type->Type).housesGuests ? type->Level > 0 : type->ServeIncome > 0.0f;
    if (!shows) showNode(box, false);
    if (!box || !shows) return;
    const vector3df at = place->getPosition();
    box->setVisible(true);
    box->setPosition(vector3df(at.X, at.Y, IncomeInfoZ));
    setText(scenes::textChildOf(box, playnames::NameText), texts->getText(type->DisplayName));
    stringw income;
    stringw guests;
    if (type->Level > 0) {
        // The player's own lot: what the level pays it now, income and boost, and the guests it
        // serves for it, as its panel says.
        if (owned)
            income = moneyText(texts, grouped(roundedHalfUp(place->getPaidIncome() +
                                                            place->getPaidBoostIncome())));
        if (traitsOf(type->Type).housesGuests)
            guests = guestsText(texts,
                                plain(type->getGuestsCount(levelScene()->getLevelConfiguration())));
        else if (type->ServeIncome > 0.0f)
            guests = guestsText(texts, plain(owned ? place->countGuestsServedNow()
                                                   : place->countServedGuests(type)));
    }
    setText(scenes::textChildOf(box, playnames::IncomeText), stringw(L"x ") + income);
    setText(scenes::textChildOf(box, playnames::GuestsText), stringw(L"x ") + guests);
    keepCardOnScreen(box);
}

namespace {

// Adds the rectangles of the visible nodes below the node (each through its absolute transform)
// to `drawn`; `any` tells whether one was added.
void addDrawnBelow(const BaseNode* node, rectf& drawn, bool& any) {
    for (const BaseNode* child : node->getChildren()) {
        if (!child->isVisible()) continue;
        const rectf r = child->getAbsoluteBoundsRect();
        if (r.getWidth() > 0.0f && r.getHeight() > 0.0f) {
            if (!any) drawn = r;
            drawn.addInternalPoint(r.UpperLeftCorner);
            drawn.addInternalPoint(r.LowerRightCorner);
            any = true;
        }
        addDrawnBelow(child, drawn, any);
    }
}

}  // namespace

void GPlayInfo::keepCardOnScreen(BaseNode* card) {
    // What the card draws (its frame, name, icons and lines, as they stand now), measured from
    // where the card stands.
    card->updateAbsoluteTransform();
    const vector3df origin = card->transformPoint(vector3df(0.0f, 0.0f, 0.0f));
    rectf drawn;
    bool any = false;
    addDrawnBelow(card, drawn, any);
    if (!any) return;
    // The card stands in the play screen's menu, which covers the screen from its corner: moved
    // by as little as it takes for all it draws to keep the margin inside every edge (a card
    // larger than the screen keeps its top left corner in).
    vector3df at = card->getPosition();
    const auto inside = [](f32 position, f32 from, f32 to, f32 screen) {
        position = std::min(position, screen - CardScreenMargin - to);
        return std::max(position, CardScreenMargin - from);
    };
    at.X = inside(at.X, drawn.UpperLeftCorner.X - origin.X, drawn.LowerRightCorner.X - origin.X,
                  DesignScreenWidth);
    at.Y = inside(at.Y, drawn.UpperLeftCorner.Y - origin.Y, drawn.LowerRightCorner.Y - origin.Y,
                  DesignScreenHeight);
    card->setPosition(at);
}

void GPlayInfo::getProcessTexts(const GBuildingNode* place, stringw& title, stringw& hint) const {
    CTextDictionary* texts = dictionary();
    const GBuildingConfig* type = place ? place->getCurrentType() : nullptr;
    if (!texts || !type) return;
    const GKindWorkKeys* keys = processKeys(place->getProcessKind(), *type);
    if (!keys) return;
    title = texts->getText(stringc(keys->title));
    hint = texts->getText(stringc(keys->hint));
}

void GPlayInfo::refreshIncomeInfo() {
    if (!m_previewedPlace) return;
    const bool shown = (m_incomeGuestsInfoNode && m_incomeGuestsInfoNode->isVisible()) ||
                       (m_guestsInfoNode && m_guestsInfoNode->isVisible());
    if (shown) showBuildingIncomeInfo(m_previewedType, m_previewedPlace);
}

}  // namespace brasquel
