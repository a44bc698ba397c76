/*
 * Answers the scene's timed requests: some put a random lot up for sale, break it, make it dirty
 * or send it a money letter, and one starts weather. Each lot request filters m_lots by the lot's
 * state, its type's traits and matchesRequest, then lets drawLot pick one candidate. When nothing
 * is drawn, nothing changes. Money letters are cloned from the "MoneyLetter" template and kept in
 * m_letters with their amount, wait time and lot. Weather adds time to m_weatherTime. Every
 * handler returns true, whether or not it acted.
 */
#include "game/level/GGameLevelScene.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/CSoundGroupManager.h"
#include "engine/core/CRandom.h"
#include "engine/nodes/TextNode.h"
#include "engine/properties/CPropertyData.h"
#include "game/config/GMoneyText.h"
#include "game/config/GSoundCueIds.h"
#include "game/config/IGameServices.h"
#include "game/level/GBuildingNode.h"
#include "game/level/GBuildingProcess.h"
#include "game/level/model/GBuildingsConfiguration.h"
#include "game/level/GGameLevelSceneSupport.h"
#include "game/level/model/GLevelConfiguration.h"
#include "game/level/model/GLevelEconomy.h"
#include "game/level/model/GLevelWeatherFiles.h"
#include "game/level/model/GRandomEventRequest.h"

namespace brasquel {

using namespace oskel;
using namespace levelscene;

// The level scene's answers to its timed requests (the rest of the scene: GGameLevelScene.cpp).

namespace {

// A money letter waits until its lot has gone this long without one.
constexpr s32 LetterPauseMs = 5000;
// A lot maintained this recently neither breaks nor gets dirty.
constexpr s32 MaintenanceGraceMs = 10000;

}  // namespace

// ---- Requests ----

bool GGameLevelScene::onSellRequest(CEvent* event) {
    auto* request = static_cast<GEventRequest*>(event);
    std::vector<GBuildingNode*> candidates;
    // Only visible lots that the player does not own and that are not already for sale can be
    // offered.
    for (const CRefPtr<GBuildingNode>& lot : m_lots)
        if (lot->isVisible() && !lot->isOwnedByThePlayer() && !lot->isForSale() &&
            matchesRequest(lot.get(), request))
            candidates.push_back(lot.get());
    if (GBuildingNode* lot = drawLot(candidates)) {
        CRefPtr<GGameLevelScene> self(this);
        lot->setForSale(true);
        lot->notifyChanged();
    }
    return true;
}

bool GGameLevelScene::onBrokenRequest(CEvent* event) {
    // Breakdowns happen only when a configuration is loaded and its CanBuildingsBroke factor is
    // set.
    if (!m_configuration || !m_configuration->Factors.CanBuildingsBroke) return true;
    auto* request = static_cast<GEventRequest*>(event);
    std::vector<GBuildingNode*> candidates;
    // A lot maintained less than MaintenanceGraceMs ago is skipped: 9999 ms is skipped, 10000 ms
    // qualifies.
    for (const CRefPtr<GBuildingNode>& lot : m_lots)
        if (lot->isWorking() && traitsOf(lot->getCurrentType()->Type).breaksDown &&
            lot->getMsSinceMaintenance() >= MaintenanceGraceMs &&
            matchesRequest(lot.get(), request))
            candidates.push_back(lot.get());
    if (GBuildingNode* lot = drawLot(candidates)) {
        CRefPtr<GGameLevelScene> self(this);
        playCue(GSoundCueIds::get().Broken);
        lot->setProblemState(BuildingProblemBroken);
        recalculateEconomy();
        routeToParent(DispatchSelfThenParents, makeEvent<GEventLevelChanged>().get());
    }
    return true;
}

bool GGameLevelScene::onDirtyRequest(CEvent* event) {
    // Dirt has no factor switch; it needs only a loaded configuration.
    if (!m_configuration) return true;
    auto* request = static_cast<GEventRequest*>(event);
    std::vector<GBuildingNode*> candidates;
    for (const CRefPtr<GBuildingNode>& lot : m_lots)
        if (lot->isWorking() && traitsOf(lot->getCurrentType()->Type).getsDirty &&
            lot->getMsSinceMaintenance() >= MaintenanceGraceMs &&
            matchesRequest(lot.get(), request))
            candidates.push_back(lot.get());
    if (GBuildingNode* lot = drawLot(candidates)) {
        CRefPtr<GGameLevelScene> self(this);
        playCue(GSoundCueIds::get().Dirty);
        lot->setProblemState(BuildingProblemDirty);
        recalculateEconomy();
        routeToParent(DispatchSelfThenParents, makeEvent<GEventLevelChanged>().get());
    }
    return true;
}

bool GGameLevelScene::onLetterRequest(CEvent* event) {
    if (!m_configuration || !m_configuration->Factors.CanReceiveMoneyLetters) return true;
    auto* request = static_cast<GEventLetterRequest*>(event);
    std::vector<GBuildingNode*> candidates;
    for (const CRefPtr<GBuildingNode>& lot : m_lots) {
        const GBuildingConfig* type = lot->getCurrentType();
        // A lot qualifies when it is working, at Level 1 or above, and its type receives letters.
        // At least LetterPauseMs must also have passed since its last letter.
        if (!lot->isWorking() || type->Level < 1 || !traitsOf(type->Type).receivesLetters ||
            lot->getMsSinceMoneyLetter() < LetterPauseMs || !matchesRequest(lot.get(), request))
            continue;
        bool showing = false;
        // A lot that already shows a letter in m_letters is skipped, so each lot carries at most
        // one letter.
        for (const GMoneyLetter& letter : m_letters) showing = showing || letter.lot == lot.get();
        if (!showing) candidates.push_back(lot.get());
    }
    if (candidates.empty()) return true;
    BaseNode* source = GBuildingProcess::findTemplate(templates(), "MoneyLetter");
    if (!source) return true;
    CRefPtr<GGameLevelScene> self(this);
    playCue(GSoundCueIds::get().MoneyLetter);
    GBuildingNode* lot = drawLot(candidates);
    CRandom& random = CRandom::instance();
    // The amount is a random factor from MoneyRange applied to the lot's income through
    // economy::letterAmountOf.
    const f32 p = random.nextFloatRange(request->MoneyRange.first, request->MoneyRange.second);
    const s32 amount = economy::letterAmountOf(lot->getIncome(), p);
    const f32 w =
        random.nextFloatRange(request->WaitTimeRange.first, request->WaitTimeRange.second);
    // The wait is rounded half up to whole units: 2.5 becomes 3 and 2.4 becomes 2.
    const s32 wait = static_cast<s32>(std::floor(static_cast<f64>(w) + 0.5));

    GMoneyLetter letter;
    letter.node = GBuildingProcess::cloneInto(source, lot, true);
    // If the clone fails, no letter is recorded.
    if (!letter.node) return true;
    letter.amount = amount;
    letter.waitTime = wait;
    letter.lot = lot;
    // The letter enters its "Appear" state before it is stored.
    enterState(letter.node.get(), nameIdOf("Appear"));
    m_letters.push_back(letter);
    lot->setWantFocus(false);
    if (auto* text = dynamic_cast<TextNode*>(letter.node->findChildByName(LetterTextNode, 1))) {
        IGameServices* services = IGameServices::get();
        text->setText(moneyText(services ? services->getTextDictionary() : nullptr, amount));
    }
    // The letter's countdown clock starts at 0.
    GBuildingView::setCountdownClock(letter.node->findChildByName(LetterClockNode, 1), 0.0f);
    return true;
}

bool GGameLevelScene::onWeatherRequest(CEvent* event) {
    if (!m_weatherNode) return true;
    auto* request = static_cast<GEventWeatherRequest*>(event);
    m_weatherNode->setPropertyByName("Enabled", makeRef<CPropertyDataBool>(true));
    // Weather on weather adds up, to the longest time the clock holds.
    const s64 weather = static_cast<s64>(m_weatherTime) +
                        CRandom::instance().nextInt(request->MinimumMs, request->MaximumMs);
    m_weatherTime = static_cast<s32>(std::min<s64>(weather, std::numeric_limits<s32>::max()));
    // Rain is not played in the winter setting, and it is not restarted while its cue is already
    // playing.
    if (m_configuration && m_configuration->SettingIndex != WinterSettingIndex) {
        IGameServices* services = IGameServices::get();
        CSoundGroupManager* groups = services ? services->getSoundGroupManager() : nullptr;
        const CNameId& rain = GSoundCueIds::get().Rain;
        if (groups && !groups->isCuePlaying(rain)) playCue(rain);
    }
    return true;
}

}  // namespace brasquel
