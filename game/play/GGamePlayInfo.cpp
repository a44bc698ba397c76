// The play screen's info panel about a building type on a lot, the income box over a hovered
// building, the cost, money and workers tooltips, the feature pop-up and the texts that name a
// lot's running work.

#include <algorithm>

#include "engine/content/CResource.h"
#include "engine/content/IContentManager.h"
#include "engine/nodes/ListNode.h"
#include "engine/nodes/SpriteNode.h"
#include "engine/video/render2d/CAtlasTexture.h"
#include "game/level/GBuildingNode.h"
#include "game/level/GBuildingProcess.h"
#include "game/level/GLevelConfiguration.h"
#include "game/play/GGamePlayInfoSupport.h"
#include "game/play/GGamePlayScene.h"

namespace brasquel {

using namespace oskel;
using namespace playinfo;

namespace {

const char* const IconFolder = "scenes/images/GameMenu/Icons/";
const char* const SnowIconSuffix = "_snow";
const char* const IconExtension = ".png";
const char* const FilledStarPicture = "levels/common/Stars/FilledStar.png";
const char* const EmptyStarPicture = "levels/common/Stars/EmptyStar.png";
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

// The slots of the remembered tooltip values: the materials cost or money amount, the workers
// cost, and the money tooltip's check flag.
constexpr u32 AmountSlot = 0;
constexpr u32 WorkersSlot = 1;
constexpr u32 CheckSlot = 2;

// A value line of a tooltip: "x " and the value, tinted by whether the level covers it.
void setValueLine(BaseNode* tooltip, const char* name, const stringw& value, bool short_) {
    TextNode* line = scenes::textChildOf(tooltip, name);
    if (!line) return;
    line->setText(stringw(L"x ") + value);
    line->setTintColor(short_ ? GGamePlayScene::TooltipShortColor
                              : GGamePlayScene::TooltipCoveredColor);
}

// The keys naming the work running on a lot of the type; none for work without a name.
const GKindWorkKeys* processKeys(s32 process, const GBuildingConfig& type) {
    static const GKindWorkKeys Upgrade{"InProgress_Upgrade", "InProgress_UpgradeHint"};
    static const GKindWorkKeys Building{"InProgress_Building", "InProgress_BuildingHint"};
    static const GKindWorkKeys Destroy{"InProgress_Destroy", "InProgress_DestroyHint"};
    switch (process) {
        case BuildingProcessConstruction:
            return type.Level > 1 ? &Upgrade : &Building;
        case BuildingProcessDemolition:
            return &Destroy;
        case BuildingProcessMaintenance:
            return &traitsOf(type.Type).maintenanceWork;
        case BuildingProcessFeature:
            return &traitsOf(type.Type).featureWork;
        default:
            return nullptr;
    }
}

}  // namespace

// Fills an info panel for type as it would stand on place. Each part is looked up by its child
// name, and a missing part is skipped. fullDescription chooses FullDescription over Description,
// unless a valid m_describedFeature selects a feature's InfoText instead.
void GGamePlayScene::fillBuildingInfo(BaseNode* panel, const GBuildingConfig* type,
                                      GBuildingNode* place, bool fullDescription) {
    CTextDictionary* texts = dictionary();
    // All four are needed. When one is missing nothing is hidden or written, so the panel keeps
    // what an earlier fill put there.
    if (!texts || !panel || !place || !type) return;
    // Holds a reference to the scene until the method returns.
    CRefPtr<BaseNode> self(this);
    TextNode* nameText = scenes::textChildOf(panel, "NameText");
    TextNode* statsText = scenes::textChildOf(panel, "StatsText");
    BaseNode* afterUpgrade = scenes::childOf(panel, "AfterUpgradeNode");
    BaseNode* broken = scenes::childOf(panel, "BrokenNode");
    BaseNode* description = scenes::childOf(panel, "DescriptionNode");
    BaseNode* preview = scenes::childOf(panel, "Preview");
    // Every optional part is hidden first, so each block below only has to show what applies now.
    // A part that no longer applies does not keep showing from an earlier fill.
    for (BaseNode* optional :
         {static_cast<BaseNode*>(statsText), afterUpgrade, broken, description})
        showNode(optional, false);
    // Uses the running level's configuration when the scene has one, else the lot's own. The
    // result may still be null, and the snow check below allows for that.
    const GLevelConfiguration* config =
        m_levelScene ? m_levelScene->getLevelConfiguration() : place->getLevelConfiguration();

    if (nameText) {
        const stringw name = texts->getText(type->DisplayName);
        // The sum beside a name is what the player pays for it: the price of the place's own
        // type (as the buy tab shows it), the cost of building any other type on it (the
        // catalogue's sale price of a type is what a lot of it is worth, not what it costs).
        const GBuildingConfig* own = place->getCurrentType();
        // For example, if the lot holds "Hotel" and the panel describes "Hotel", the sum is
        // place->getPrice(). Describing any other type on that lot shows type->Cost.
        const f32 amount = own && own->Name == type->Name ? place->getPrice() : type->Cost;
        // The amount is rounded half up before grouping, so 1234.5 becomes 1235.
        const stringw price = moneyText(texts, grouped(roundedHalfUp(amount)));
        nameText->setText(name + L": " + price);
        // A name that wraps puts the price on a line of its own.
        if (nameText->getLineCount() > 1) nameText->setText(name + L":\n" + price);
    }

    // A type of Level 0 or below gets no figures, description, outlook or broken marker. Only its
    // name line and icon are filled.
    if (type->Level > 0) {
        stringw stats;
        if (statsText) {
            // Each added line also makes the stats text visible, so the stats text stays hidden
            // when no line is added.
            const auto addLine = [&](const char* key, const stringw& value) {
                stats += keyText(texts, key, value);
                stats += L"\n";
                statsText->setVisible(true);
            };
            const s32 income = roundedHalfUp(place->getIncome(type));
            const s32 boost = roundedHalfUp(place->getBoostIncome());
            // A line shows whenever either value is non-zero. With income 0 and boost 12 it reads
            // "0 + " followed by the money text of 12. A boost of zero or below is not appended.
            if (income != 0 || boost != 0) {
                stringw value = grouped(income);
                if (boost > 0) value += stringw(L" + ") + moneyText(texts, grouped(boost));
                addLine("GamePlay_Income", value);
            }
            // The count without a configuration is the type's base, and the count with one is what
            // this level gives. Base 10 and level 13 show "10 + 3" as guest texts.
            const s32 baseGuests = type->getGuestsCount(nullptr);
            const s32 levelGuests = type->getGuestsCount(config);
            if (baseGuests > 0) {
                stringw value = guestsText(texts, grouped(baseGuests));
                if (levelGuests != baseGuests)
                    value += stringw(L" + ") + guestsText(texts, grouped(levelGuests - baseGuests));
                addLine("GamePlay_Guests", value);
            }
            // Only types with a positive ServeIncome list the guests the lot serves.
            if (type->ServeIncome > 0.0f)
                addLine("GamePlay_ServedGuests",
                        guestsText(texts, grouped(place->countServedGuests(type))));
            // The text is written even when empty, which clears an earlier fill. The node then
            // stays hidden because no line was added.
            statsText->setText(stats);
        }

        TextNode* descriptionText = scenes::textChildOf(description, "Text");
        // A type with an empty Description shows no description at all, even if it has feature
        // texts or a FullDescription.
        if (descriptionText && !type->Description.empty()) {
            const s32 feature = m_describedFeature;
            // A negative or out-of-range m_describedFeature falls back to the type's own
            // description.
            if (feature >= 0 && static_cast<u32>(feature) < type->Features.size())
                descriptionText->setText(type->Features[static_cast<u32>(feature)].InfoText);
            else
                descriptionText->setText(fullDescription ? type->FullDescription
                                                         : type->Description);
            description->setVisible(true);
        }

        // The description is placed after both texts are set, because its Y is built from their
        // heights. With the stats text at Y 100 and 40 high, a top-aligned description goes to 123
        // and one below stats goes to 134. With no stats it goes under the name, or to 122 when
        // there is no name text.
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
            // Only Y changes; the description keeps the X and Z from the scene file.
            description->setPosition(vector3df(at.X, y, at.Z));
        }

        // The upgrade outlook and the broken marker are shown only for lots the player owns.
        if (place->isOwnedByThePlayer()) {
            if (place->isWorking()) {
                // Only kinds whose traits ask for an outlook look up the next type. A null next
                // type, or no AfterUpgradeNode, leaves the outlook hidden.
                GBuildingConfig* next = traitsOf(type->Type).showsUpgradeOutlook
                                            ? nextTypeOf(m_levelScene.get(), type)
                                            : nullptr;
                if (next && afterUpgrade) {
                    setText(
                        scenes::textChildOf(scenes::childOf(afterUpgrade, "IncomeNode"), "Text"),
                        keyText(texts, "GamePlay_Income",
                                grouped(roundedHalfUp(place->getIncome(next)))));
                    setText(
                        scenes::textChildOf(scenes::childOf(afterUpgrade, "GuestsNode"), "Text"),
                        keyText(texts, "GamePlay_Guests", plain(next->getGuestsCount(config))));
                    afterUpgrade->setVisible(true);
                }
            } else if (place->getProblemState() == BuildingProblemBroken) {
                // The broken marker appears only on an owned lot that is not working and whose
                // problem state is broken.
                showNode(broken, true);
            }
        }
    }

    SpriteNode* icon = asSprite(preview);
    // A panel whose Preview is missing or is not a sprite ends here, after its texts are done.
    if (!icon) return;
    stringc path(IconFolder);
    path += type->Name.getName();
    // For example, a type named "Inn" on a level with SettingIndex 4 loads IconFolder +
    // "Inn_snow.png".
    if (config && config->SettingIndex == SnowSetting) path += SnowIconSuffix;
    path += IconExtension;
    IContentManager* content = getContentManager();
    icon->setAtlasTexture(loadPicture(content, path).get());
    // A lodging of level L shows L - 1 filled stars; other kinds show none.
    const bool starred = traitsOf(type->Type).showsStars && type->Level > 0;
    // The index k counts every child of the icon, sprites or not. A non-sprite child therefore
    // still takes up a star position.
    const std::vector<BaseNode*> children(icon->getChildren().begin(), icon->getChildren().end());
    for (size_t k = 0; k < children.size(); ++k) {
        SpriteNode* star = asSprite(children[k]);
        if (!star) continue;
        if (!starred) {
            // For kinds without stars, every star sprite's picture is cleared.
            star->setAtlasTexture(nullptr);
            continue;
        }
        const bool filled = static_cast<long long>(k) + 1 < static_cast<long long>(type->Level);
        star->setAtlasTexture(
            loadPicture(content, stringc(filled ? FilledStarPicture : EmptyStarPicture)).get());
    }
}

// Shows the income box over a hovered lot. An owned lot uses the income-and-guests box; any other
// lot uses the guests-only box. The box is moved over the lot and its three lines are rewritten.
void GGamePlayScene::showBuildingIncomeInfo(const GBuildingConfig* type, GBuildingNode* place) {
    CTextDictionary* texts = dictionary();
    if (!texts || !m_levelScene || !type || !place) return;
    const bool owned = place->isOwnedByThePlayer();
    BaseNode* box = owned ? m_incomeGuestsInfoNode : m_guestsInfoNode;
    // Kinds that house guests show the box when Level is above 0. Other kinds show it only when
    // ServeIncome is positive.
    const bool shows =
        traitsOf(type->Type).housesGuests ? type->Level > 0 : type->ServeIncome > 0.0f;
    // When the box does not apply it is left as it was, so a box shown earlier is not hidden here.
    if (!box || !shows) return;
    const vector3df at = place->getPosition();
    box->setVisible(true);
    // X is clamped into [IncomeInfoMinX, IncomeInfoMaxX], Y follows the lot, and Z is fixed at
    // IncomeInfoZ.
    box->setPosition(
        vector3df(std::clamp(at.X, IncomeInfoMinX, IncomeInfoMaxX), at.Y, IncomeInfoZ));
    setText(scenes::textChildOf(box, "NameText"), texts->getText(type->DisplayName));
    stringw income;
    stringw guests;
    if (type->Level > 0) {
        // Only owned lots get an income value, so an unowned lot's income line reads just "x ".
        if (owned) income = moneyText(texts, place->formatIncomeText(nullptr));
        if (traitsOf(type->Type).housesGuests)
            guests = guestsText(texts,
                                plain(type->getGuestsCount(m_levelScene->getLevelConfiguration())));
        else if (type->ServeIncome > 0.0f)
            guests = guestsText(texts, plain(place->countServedGuests(type)));
    }
    // Both lines are always written. A value left empty turns an older line into a bare "x ".
    setText(scenes::textChildOf(box, "IncomeText"), stringw(L"x ") + income);
    setText(scenes::textChildOf(box, "GuestsText"), stringw(L"x ") + guests);
}

// Remembers the title and both amounts, so refreshTooltip can redraw the tooltip at the same
// position after a level change.
void GGamePlayScene::showCostTooltip(const vector3df& position, const stringw& title, s32 materials,
                                     s32 workers) {
    BaseNode* tooltip = m_materialsWorkersTooltipNode;
    if (!tooltip || !dictionary()) return;
    m_tooltipTitle = title;
    m_tooltipAmounts[AmountSlot] = materials;
    m_tooltipAmounts[WorkersSlot] = workers;
    tooltip->setVisible(true);
    tooltip->setPosition(position);
    const GGameLevelScene* level = m_levelScene.get();
    setValueLine(tooltip, "MaterialsText", plain(materials),
                 level && level->Materials < static_cast<f32>(materials));
    // The workers line is short when more workers are needed than the level's Workers.
    setValueLine(tooltip, "WorkersText", plain(workers), level && workers > level->Workers);
    setText(scenes::textChildOf(tooltip, "NameText"), title);
}

void GGamePlayScene::showMoneyTooltip(const vector3df& position, const stringw& title, bool check,
                                      s32 amount) {
    BaseNode* tooltip = m_moneyInfoNode;
    CTextDictionary* texts = dictionary();
    if (!tooltip || !texts) return;
    m_tooltipTitle = title;
    m_tooltipAmounts[AmountSlot] = amount;
    // The check flag is kept as 0 or 1 in the shared integer slots.
    m_tooltipAmounts[CheckSlot] = check ? 1 : 0;
    tooltip->setVisible(true);
    tooltip->setPosition(position);
    const GGameLevelScene* level = m_levelScene.get();
    setValueLine(tooltip, "MoneyText", moneyText(texts, grouped(amount)),
                 check && level && level->Money < static_cast<f32>(amount));
    setText(scenes::textChildOf(tooltip, "NameText"), title);
}

void GGamePlayScene::showWorkersTooltip(const vector3df& position, const stringw& title,
                                        s32 workers) {
    BaseNode* tooltip = m_workersInfoNode;
    if (!tooltip || !dictionary()) return;
    m_tooltipTitle = title;
    // Only the workers slot changes. AmountSlot keeps whatever the last cost or money tooltip
    // stored.
    m_tooltipAmounts[WorkersSlot] = workers;
    tooltip->setVisible(true);
    tooltip->setPosition(position);
    const GGameLevelScene* level = m_levelScene.get();
    setValueLine(tooltip, "WorkersText", plain(workers), level && workers > level->Workers);
    setText(scenes::textChildOf(tooltip, "NameText"), title);
}

// Stores the text as the tooltip title but no amounts, and refreshTooltip does not redraw this
// pop-up.
void GGamePlayScene::showFeatureInfo(const vector3df& position, const stringw& text) {
    if (!m_featureInfoNode) return;
    m_tooltipTitle = text;
    m_featureInfoNode->setVisible(true);
    m_featureInfoNode->setPosition(position);
    setText(scenes::textChildOf(m_featureInfoNode, "NameText"), text);
}

// When there is no dictionary, lot or current type, or the process has no keys, title and hint are
// left as the caller passed them in.
void GGamePlayScene::getProcessTexts(const GBuildingNode* place, stringw& title,
                                     stringw& hint) const {
    CTextDictionary* texts = dictionary();
    const GBuildingConfig* type = place ? place->getCurrentType() : nullptr;
    if (!texts || !type) return;
    const GKindWorkKeys* keys = processKeys(place->getProcessKind(), *type);
    if (!keys) return;
    // Both keys are looked up in the dictionary; only the lookups here read the key pair.
    title = texts->getText(stringc(keys->title));
    hint = texts->getText(stringc(keys->hint));
}

// Places the cost tooltip at the hovered list element's X, at the fixed TooltipY and TooltipZ.
void GGamePlayScene::showEntryCostTooltip(ListNode* list, s32 item, const GBuildingConfig* type) {
    CTextDictionary* texts = dictionary();
    if (!list || !type || !texts) return;
    const GLevelConfiguration* config =
        m_levelScene ? m_levelScene->getLevelConfiguration() : nullptr;
    // getElementPosition takes the index of a visible element, so the top item is subtracted. Item
    // 7 with top item 5 uses element 2.
    const f32 x = list->getPosition().X + list->getElementPosition(item - list->getTopItem()).X;
    // The materials cost is rounded half up; the workers cost is passed through as the type gives
    // it.
    showCostTooltip(vector3df(x, TooltipY, TooltipZ), texts->getText(type->DisplayName),
                    roundedHalfUp(type->getBuildMaterialsCost(config)),
                    type->getBuildWorkersCost(config));
}

// Redraws the income box only while one of the two boxes is visible, so a box that a hover hid is
// not brought back.
void GGamePlayScene::refreshIncomeInfo() {
    if (!m_previewedPlace) return;
    const bool shown = (m_incomeGuestsInfoNode && m_incomeGuestsInfoNode->isVisible()) ||
                       (m_guestsInfoNode && m_guestsInfoNode->isVisible());
    // A null m_previewedType makes showBuildingIncomeInfo return without change.
    if (shown) showBuildingIncomeInfo(m_previewedType, m_previewedPlace);
}

void GGamePlayScene::refreshTooltip() {
    // The title is copied: each show writes it again.
    const stringw title = m_tooltipTitle;
    // Only the first visible tooltip is redrawn, checked in this order: cost, then workers, then
    // money.
    if (m_materialsWorkersTooltipNode && m_materialsWorkersTooltipNode->isVisible())
        showCostTooltip(m_materialsWorkersTooltipNode->getPosition(), title,
                        m_tooltipAmounts[AmountSlot], m_tooltipAmounts[WorkersSlot]);
    else if (m_workersInfoNode && m_workersInfoNode->isVisible())
        showWorkersTooltip(m_workersInfoNode->getPosition(), title, m_tooltipAmounts[WorkersSlot]);
    else if (m_moneyInfoNode && m_moneyInfoNode->isVisible())
        showMoneyTooltip(m_moneyInfoNode->getPosition(), title, m_tooltipAmounts[CheckSlot] != 0,
                         m_tooltipAmounts[AmountSlot]);
}

}  // namespace brasquel
