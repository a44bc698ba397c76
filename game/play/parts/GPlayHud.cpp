/*
 * Finds the play screen's counter, rating, time and tab nodes by name under the menu and keeps
 * them as borrowed pointers, each checked for null before use. onLevelChanged rewrites money,
 * income, materials and workers from the level scene, then calls refreshRating and
 * refreshStatusTexts. The rating bar shows progress from the summed thresholds already reached
 * toward the next threshold. Two star rows, on the HUD and on the status page, are lit the same
 * way. The show methods are called from outside for a level's start, its entry, the day bar and
 * each clock tick.
 */
#include "game/play/parts/GPlayHud.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/CRefPtr.h"
#include "engine/core/StringUtils.h"
#include "engine/nodes/ProgressBarNode.h"
#include "engine/nodes/TextNode.h"
#include "game/config/GMoneyText.h"
#include "game/config/GNodeTypeIds.h"
#include "game/config/GNumbers.h"
#include "game/level/GEllipseSectorNode.h"
#include "game/level/GGameLevelScene.h"
#include "game/level/model/GLevelConfiguration.h"
#include "game/play/GPlayPartSupport.h"
#include "game/play/GPlayScreenNames.h"
#include "game/play/parts/GPlayBinding.h"

namespace brasquel {

using namespace oskel;
using playbind::anyChild;
using playbind::childOfKind;
using playsupport::grouped;
using playsupport::plain;
using playsupport::roundedHalfUp;
using playsupport::setText;
using playsupport::truncated;

namespace {

// Every star row is looked up under the same StarCount name, so the HUD row and the status page's
// row are bound the same way.
void bindStars(const BaseNode* parent, std::vector<BaseNode*>& stars) {
    playbind::bindStars(parent, stars, playnames::StarCount);
}

// A function-local static is built on first use and then reused, so each call does not build the
// state name again.
const CNameId& fullState() {
    static const CNameId name("Full");
    return name;
}
const CNameId& emptyState() {
    static const CNameId name("Empty");
    return name;
}

// A null slot in a star row is skipped, so a row with gaps still works.
void playStar(BaseNode* star, bool full) {
    if (star) star->playState(full ? fullState().getId() : emptyState().getId(), nullptr, -1);
}

// The sum of the rating thresholds 0 to level; the last threshold repeats past the table's end,
// so a long run of it is added at once.
f64 ratingBase(const GLevelConfiguration* config, s32 level) {
    // Example: thresholds {10, 20, 30} and level 4 give listed = min(4, 2) = 2 and a sum of 60,
    // plus (4 - 2) * 30 = 120. An empty table or a negative level gives 0. The 64-bit counts keep
    // count - 1 and level - listed from wrapping.
    const std::int64_t count = static_cast<std::int64_t>(config->RatingThresholds.size());
    if (count == 0 || level < 0) return 0.0;
    const std::int64_t listed = std::min<std::int64_t>(level, count - 1);
    f64 sum = 0.0;
    for (std::int64_t i = 0; i <= listed; ++i)
        sum += config->getRatingThreshold(static_cast<u32>(i));
    // This adds only when level is past the last index of the table.
    if (level > listed)
        sum += static_cast<f64>(level - listed) *
               config->getRatingThreshold(static_cast<u32>(count - 1));
    return sum;
}

}  // namespace

// With a null menu nothing is bound. A field whose parent node is not found is left as it was,
// which is null from its initializer.
void GPlayHud::bind(BaseNode* menu) {
    if (!menu) return;
    if (BaseNode* money = anyChild(menu, playnames::MoneyNode)) {
        m_moneyText = childOfKind<TextNode>(money, playnames::MoneyText, NodeTypeText);
        m_incomeText = childOfKind<TextNode>(money, playnames::IncomeText, NodeTypeText);
        m_dayBar = childOfKind<BaseProgressBarNode>(money, playnames::ProgressBar,
                                                    NodeTypeBaseProgressBar);
    }
    m_ratingNode = anyChild(menu, playnames::RatingNode);
    if (m_ratingNode) {
        m_ratingText =
            childOfKind<TextNode>(m_ratingNode, playnames::ProgressBarText, NodeTypeText);
        m_ratingBar = childOfKind<BaseProgressBarNode>(m_ratingNode, playnames::ProgressBar,
                                                       NodeTypeBaseProgressBar);
        bindStars(m_ratingNode, m_ratingStars);
    }
    m_timeNode = anyChild(menu, playnames::TimeNode);
    if (m_timeNode) {
        m_timeSector = childOfKind<GEllipseSectorNode>(m_timeNode, playnames::Ellipse,
                                                       GameNodeTypeEllipseSectorNode);
        m_timeText = childOfKind<TextNode>(m_timeNode, playnames::TimeText, NodeTypeText);
        m_targetTimeText =
            childOfKind<TextNode>(m_timeNode, playnames::TargetTimeText, NodeTypeText);
        m_clockHand = anyChild(m_timeNode, playnames::LongArrow);
    }
    // The status page's stars sit under that page's own rating node. They are bound apart from the
    // HUD row, and refreshRating lights both rows.
    if (BaseNode* page = this->page(playnames::TabStatus))
        if (BaseNode* rating = anyChild(page, playnames::RatingNode))
            bindStars(rating, m_summaryStars);
    // The tab counters are looked up directly under the menu, not under the money node.
    m_materialsAmountTabText =
        childOfKind<TextNode>(menu, playnames::MaterialsAmountTabText, NodeTypeText);
    m_workersAmountTabText =
        childOfKind<TextNode>(menu, playnames::WorkersAmountTabText, NodeTypeText);
}

void GPlayHud::onLevelChanged() {
    if (!levelScene()) return;
    CRefPtr<GGameLevelScene> level(levelScene());
    setText(m_moneyText, moneyText(heldMoney(level->Money)));
    setText(m_incomeText, moneyText(roundedHalfUp(level->Income)));
    setText(m_materialsAmountTabText, plain(truncated(level->Materials)));
    setText(m_workersAmountTabText, plain(level->Workers) + L"/" + plain(level->WorkersTotal));
    // The rating and the status texts run after the counters. Each does its own checks for the
    // scene and its configuration.
    refreshRating();
    refreshStatusTexts();
}

void GPlayHud::refreshStatusTexts() {
    BaseNode* page = this->page(playnames::TabStatus);
    // If the status page or the scene is missing, or the level has no configuration (checked
    // below), the texts keep their old values.
    if (!levelScene() || !page) return;
    const GGameLevelScene* level = levelScene();
    const GLevelConfiguration* config = level->getLevelConfiguration();
    if (!config) return;
    setText(scenes::textChildOf(page, playnames::LevelText),
            keyText("GamePlay_LEVEL", config->Name));
    setText(scenes::textChildOf(page, playnames::MoneyText),
            keyText("GamePlay_MONEY", grouped(heldMoney(level->Money))));
    setText(scenes::textChildOf(page, playnames::IncomeText),
            keyText("GamePlay_INCOME", grouped(roundedHalfUp(level->Income))));
    setText(scenes::textChildOf(page, playnames::GuestsText),
            keyText("GamePlay_GUESTS", grouped(level->Guests)));
    setText(scenes::textChildOf(page, playnames::PossibleIncomeText),
            keyText("GamePlay_POSSIBLE_INCOME", grouped(truncated(level->TotalIncome))));
    setText(scenes::textChildOf(page, playnames::PossibleGuestsText),
            keyText("GamePlay_POSSIBLE_GUESTS", grouped(level->TotalGuests)));
}

void GPlayHud::refreshRating() {
    if (!levelScene()) return;
    const GGameLevelScene* level = levelScene();
    const GLevelConfiguration* config = level->getLevelConfiguration();
    if (!config) return;
    // A rating below the first threshold (a negative start) is level 0: an empty bar, no star.
    const s32 reached = std::max(0, level->getRatingLevel());
    // Example: thresholds {10, 20, 30}, Rating 45 and reached level 1 give base = 10 + 20 = 30 and
    // next = threshold 2 = 30, so the bar shows 15 of 30.
    const f64 base = ratingBase(config, reached);
    // The guard keeps reached + 1 from overflowing. At the s32 maximum, next is 0 and the bar
    // stays full.
    const s32 next = reached < std::numeric_limits<s32>::max()
                         ? config->getRatingThreshold(static_cast<u32>(reached) + 1u)
                         : 0;
    setText(m_ratingText, keyText(playtexts::GuestsSign, grouped(level->Guests)));
    if (m_ratingBar) {
        // A zero or negative next threshold falls to the full bar below, which keeps whatever
        // maximum it already has.
        if (next > 0) {
            m_ratingBar->setMaxValue(static_cast<f32>(next));
            m_ratingBar->setValue(static_cast<f32>(static_cast<f64>(level->Rating) - base));
        } else {
            // Nothing is left to reach: the bar stays full.
            m_ratingBar->setValue(m_ratingBar->getMaxValue());
        }
    }
    // Star i is full when i < reached. With reached 2, stars 0 and 1 are full and the rest are
    // empty, in both rows.
    for (const std::vector<BaseNode*>* row : {&m_ratingStars, &m_summaryStars})
        for (size_t i = 0; i < row->size(); ++i)
            playStar((*row)[i], static_cast<std::int64_t>(i) < static_cast<std::int64_t>(reached));
}

void GPlayHud::showLevelStart(const GLevelConfiguration& configuration) {
    // Both nodes are only shown or hidden here. Their values come from refreshRating and
    // showClock.
    if (m_ratingNode) m_ratingNode->setVisible(configuration.IsRatingOn);
    if (m_timeText) m_timeText->setVisible(configuration.IsClockOn);
    if (m_timeSector) m_timeSector->Angle1 = 0;
}

void GPlayHud::showEntry(const GLevelConfiguration* configuration) {
    if (m_targetTimeText && configuration)
        m_targetTimeText->setText(
            formatMinutesSeconds(static_cast<u32>(secondsToMs(configuration->LevelTime))));
    if (m_timeText) m_timeText->setText(formatMinutesSeconds(0));
}

void GPlayHud::showDay() {
    const GGameLevelScene* level = levelScene();
    if (m_dayBar && level && level->getLevelConfiguration()) {
        // The bar's maximum is the configured day length and its value is the scene's DayTime, so
        // the bar fills across one day.
        m_dayBar->setMaxValue(static_cast<f32>(level->getLevelConfiguration()->DayLength));
        m_dayBar->setValue(level->DayTime);
    }
}

void GPlayHud::showClock(f32 fraction, f32 levelTimeMs) {
    if (!m_clockHand) return;
    // A fraction of 0.25 turns the hand 90 degrees about z. The sector's Angle1 gets the same
    // angle, truncated to s32. A negative time is clamped to 0 before the u32 cast.
    m_clockHand->setRotation(vector3df(0.0f, 0.0f, fraction * 360.0f));
    if (m_timeText)
        m_timeText->setText(
            formatMinutesSeconds(static_cast<u32>(levelTimeMs > 0.0f ? levelTimeMs : 0.0f)));
    if (m_timeSector) m_timeSector->Angle1 = static_cast<s32>(fraction * 360.0f);
}

}  // namespace brasquel
