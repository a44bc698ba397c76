// The play screen's level end (score, the player's progress, the level achievements, the
// level-completed scene) and its queue of achievement pop-ups with the money achievements.

#include "game/play/parts/GPlayEnd.h"

#include <cmath>

#include "engine/audio/CSoundGroupManager.h"
#include "engine/core/CLogger.h"
#include "engine/core/event/DeviceEvents.h"
#include "engine/profiles/CProfileManager.h"
#include "engine/scene/SceneManager.h"
#include "game/config/GAchievementsProgress.h"
#include "game/config/GCompletionRules.h"
#include "game/config/GExternalHooks.h"
#include "game/config/GListTexts.h"
#include "game/config/GNodeTypeIds.h"
#include "game/config/GNumbers.h"
#include "game/config/GProfileKeys.h"
#include "game/config/GSoundCueIds.h"
#include "game/config/IGameServices.h"
#include "game/level/model/GGameEvents.h"
#include "game/level/GGameLevelScene.h"
#include "game/level/model/GLevelConfiguration.h"
#include "game/scenes/GAchievementsScene.h"
#include "game/scenes/GLevelCompletedScene.h"
#include "game/scenes/GLoadingLevelScene.h"
#include "game/scenes/GSceneSupport.h"

namespace brasquel {

using namespace oskel;

namespace {

// The achievement counters that follow the level's money, in the order they are fed.
constexpr u32 MoneyCounters[] = {GAchievementsProgress::MoneyLow,
                                 GAchievementsProgress::MoneyMiddle,
                                 GAchievementsProgress::MoneyHigh};

// The amount rounded half up, held within the range of an int.
s32 roundedMoney(f32 amount) { return clampToInt(std::floor(static_cast<f64>(amount) + 0.5)); }

}  // namespace

GAchievementsProgress* GPlayEnd::achievements() const {
    IGameServices* s = m_context.gameServices();
    return s ? s->getAchievementsProgress() : nullptr;
}

void GPlayEnd::resetLevelEnd() {
    m_levelCompleted = false;
    m_forcedEnd = false;
    m_bestBefore = 0;
    m_tellingSaveFailure = false;
    m_toldResultsMissing = false;
}

bool GPlayEnd::owesLevelEnd() const {
    return !m_levelCompleted && levelScene() && levelScene()->isReadyToComplete();
}

bool GPlayEnd::completeLevel(bool forced) {
    // A level ends once: a repeated notice or the developer key after it changes nothing.
    if (m_levelCompleted) return true;
    m_levelCompleted = true;
    // Nothing of the town changes after its end: no request fires and no figure or goal moves
    // under what the end shows (a box, a pop-up, the results).
    if (GGameLevelScene* level = levelScene()) level->endRun();
    // The results and pop-ups lie over the screen from now on: no hint, tooltip or card is left
    // under them.
    m_context.closeObjectiveHint();
    m_context.closePointerPopups();

    if (CSoundGroupManager* sounds = m_context.sounds()) {
        sounds->stopGroup(LevelSoundGroup);
        m_context.stopLevelMusic();
        sounds->playCue(GSoundCueIds::get().LevelCompleted, false, 0);
    }

    GGameLevelScene* level = levelScene();
    const GLevelConfiguration* configuration = level ? level->getLevelConfiguration() : nullptr;
    const f32 levelTimeMs = level ? level->LevelTimeMs : 0.0f;
    s32 base = configuration ? configuration->Score : 0;
    if (!forced && configuration && configuration->isWithinExpertTime(levelTimeMs))
        base = configuration->ExpertScore;
    const f32 gain = level ? level->ScoreGain : 0.0f;
    // A damaged score table or a long level must not leave the int range.
    const s32 score = clampToInt(static_cast<f64>(base) + static_cast<f64>(gain));

    s32 old = 0;
    if (CProfile* profile = scenes::activeProfile()) {
        GAchievementsProgress* progress = achievements();
        const SCompletionResult result = applyPlayScreenCompletion(
            profile, score, configuration ? configuration->ExpertScore : 0,
            clampToInt(static_cast<f64>(levelTimeMs)), progress, m_achievementQueue);
        // A refused level index wrote nothing: the whole score is this completion's gain.
        if (result.applied) old = result.previousScore;
        const bool saved = progress ? progress->save() : profile->save();
        // A save that fails (a full disk, a folder turned read-only) must not pass for one that
        // worked: the player is told, with the cause the save met. Where nothing can be saved at
        // all the player was told at the start, once.
        const CProfileManager& profiles = CProfileManager::instance();
        const EProfileStorage storage = profiles.getStorage();
        if (!saved && storage != ProfileStorageMemory) {
            CLogger::instance().log("The progress of the level could not be saved", LogError);
            if (storage == ProfileStorageFolder)
                m_tellingSaveFailure = m_context.tellPlayer(scenes::dictionaryText(
                    scenes::saveFailedTextOf(profiles.getLastSaveFailure()), oskel::stringw()));
        }
        IGameServices* s = m_context.gameServices();
        if (GExternalHooks* hooks = s ? s->getExternalHooks() : nullptr)
            hooks->onLevelCompleted(
                profile->getString(ProfileKeyLevelName),
                decimalText(clampToInt(static_cast<f64>(levelTimeMs) / 1000.0)));
    }
    if (level) level->ScoreGain = score > old ? static_cast<f32>(score - old) : 0.0f;
    m_bestBefore = old;

    if (m_tellingSaveFailure) return true;
    if (!showNextAchievement()) static_cast<void>(showLevelCompleted());
    return true;
}

void GPlayEnd::continueAfterSaveFailure() {
    if (!m_tellingSaveFailure) return;
    m_tellingSaveFailure = false;
    if (!showNextAchievement()) static_cast<void>(showLevelCompleted());
}

bool GPlayEnd::showNextAchievement() {
    while (!m_achievementQueue.empty()) {
        const s32 index = m_achievementQueue.front();
        m_achievementQueue.erase(m_achievementQueue.begin());
        CRefPtr<SceneNode> popUp = m_context.loadScene(GAchievementUnlockedScene::SceneFile,
                                                       GameNodeTypeAchievementUnlockedScene);
        // A pop-up that cannot be shown drops its achievement; the next one is tried.
        if (!popUp || index < 0 ||
            index >= static_cast<s32>(GAchievementsProgress::AchievementCount))
            continue;
        static_cast<GAchievementUnlockedScene*>(popUp.get())
            ->setAchievement(static_cast<u32>(index));
        if (CSoundGroupManager* sounds = m_context.sounds())
            sounds->playCue(GSoundCueIds::get().AchievementUnlocked, false, 0);
        return m_context.switchToScene(popUp.get());
    }
    return false;
}

bool GPlayEnd::checkMoneyAchievements() {
    GAchievementsProgress* progress = achievements();
    if (progress && levelScene()) {
        const s32 money = roundedMoney(levelScene()->Money);
        bool updated = false;
        for (u32 counter : MoneyCounters) {
            if (money <= progress->getCounter(counter)) continue;
            updated = true;
            if (progress->addProgress(counter, money))
                m_achievementQueue.push_back(static_cast<s32>(counter));
        }
        if (updated) progress->save();
    }
    return showNextAchievement();
}

bool GPlayEnd::showLevelCompleted() {
    CRefPtr<SceneNode> completed =
        m_context.loadScene(GLevelCompletedScene::SceneFile, GameNodeTypeLevelCompletedScene);
    if (!completed) {
        if (!m_toldResultsMissing)
            m_toldResultsMissing = m_context.tellPlayer(scenes::dictionaryText(
                GBaseSceneNode::ScreenFileText, stringw(GLevelCompletedScene::SceneFile)));
        return false;
    }
    auto* results = static_cast<GLevelCompletedScene*>(completed.get());
    results->setLevelScene(levelScene());
    results->setBestBefore(m_bestBefore);
    return m_context.switchToScene(completed.get());
}

}  // namespace brasquel
